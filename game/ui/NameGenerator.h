#pragma once
// NameGenerator: invents the player names shown on the leaderboard. It sits on the match
// controller's object, which takes it when it wakes; the leaderboard asks it for one name per row.
// Each name takes one of four forms, chosen with equal chance from the shared random source: a male
// or a female first name with one initial ("Tom K. "), or a male or a female first name alone
// ("Ann "). The pool entries are drawn by a generator seeded with the wall clock's current second,
// so two lists made within the same second draw the same entries (in different forms), and lists
// made at other moments differ.
#include <string>
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"

class RandomName;

class NameGenerator : public rb::Script<NameGenerator> {
  public:
    RandomName* nameGen = nullptr;

    std::string GetRandomName();
    // `count` names (none for 0 or less), one generator for the whole list.
    std::vector<std::string> GetRandomName(int count);
};
