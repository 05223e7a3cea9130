#pragma once
// The geometry helpers live in game/common; this header keeps the HUD's include working.
#include "game/common/Utilities.h"
