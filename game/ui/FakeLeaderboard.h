#pragma once
// FakeLeaderboard: the leaderboard shown after every won level. The player's rank is a saved number
// that starts at _StartingRank and drops by a random number of places at each win (a few places
// once it is below 100); the screen shows "# <rank>". It sits on the HUD's object, where the match
// controller finds it when it wakes.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

namespace rb {
class Text;
}

class FakeLeaderboard : public rb::Script<FakeLeaderboard> {
  public:
    rb::GameObject* _Leaderboard = nullptr;
    int _StartingRank = 1000;
    // Places gained per win while the rank is 100 or more; the upper end is excluded.
    MinMaxInt _RankupDecrease;
    int _ListSizeInScreen = 7;
    rb::Text* _Rank = nullptr;
    rb::Text* _Name = nullptr;
    std::vector<std::string> names;

    // One win: the new rank is saved and shown, and the leaderboard screen opens.
    void FillScrollView();

    int CurrentRank() const { return currentRank; }
    int TotalEntries() const { return totalEntries; }

  private:
    int currentRank = 0;
    int totalEntries = 0;
};
