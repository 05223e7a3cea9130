#pragma once
// The sound manager of the game scene: a looping music source, an effects source, and the clips,
// which are made in code by the synthesiser.
#include "core/Core.h"

class SoundManager;

SoundManager& BuildSoundManager(rb::Scene& scene);
