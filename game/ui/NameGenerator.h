#pragma once
// NameGenerator: invents the player names shown on the leaderboard. It sits on the match
// controller's object, which takes it when it wakes; the leaderboard asks it for one name per row.
#include "core/Core.h"
#include "routine/Behaviour.h"

class NameGenerator : public rb::Script<NameGenerator> {};
