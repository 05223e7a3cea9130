#pragma once
// The looks of the two sides' ropes and of the opponent's hand: rope materials in each side's colour,
// chain link templates for chain levels, and the hand figure that pulls the opponent's ropes.
#include "core/Core.h"

class AIController;
class GameController;

void BuildRopeLooks(rb::Scene& scene, GameController& gc, AIController& ai);
