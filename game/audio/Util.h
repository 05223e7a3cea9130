#pragma once
// The class-wide helpers live in game/common; this header keeps the sound manager's include working.
#include "game/common/Util.h"
