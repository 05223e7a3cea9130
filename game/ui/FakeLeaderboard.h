#pragma once
// FakeLeaderboard: the leaderboard shown after every won level. There is no server: the player's
// rank is a saved number that starts at _StartingRank and drops by a random number of places at
// each win (1 to 5 once it is below 100), the other players are invented names, and the list
// scrolls from the places just overtaken up to the six places above the new rank. A rewarded
// advert buys a jump of many places at once (GiveExtraRank), shown as the rank label counting
// down. It sits on the HUD's object, where the match controller finds it when it wakes. The
// screen's content is made the first time it is filled in (FillScrollView, GiveExtraRank).
//
// The list has (places gained + _ListSizeInScreen - 1) rows; row i is labelled
// "# " + (i + currentRank - 6) (DynamicScrollViewItem), so with the defaults the rows run from
// six places above the new rank down to the place just above the old one. The player's own row
// (_Rank, _Name) lies over the view's last slot, where row 6, the new rank, ends up.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

namespace rb {
class RecyclingScrollView;
class Text;
}  // namespace rb

class FakeLeaderboard : public rb::Script<FakeLeaderboard> {
  public:
    rb::GameObject* _Leaderboard = nullptr;
    rb::RecyclingScrollView* scrollView = nullptr;
    int _StartingRank = 1000;
    // Places gained per win while the rank is 100 or more; the upper end is excluded.
    MinMaxInt _RankupDecrease;
    int _ListSizeInScreen = 7;
    rb::Text* _Rank = nullptr;
    rb::Text* _Name = nullptr;
    // The points beside the player's own rank (optional), written with _Rank.
    rb::Text* _Score = nullptr;
    std::vector<std::string> names;
    // The smooth scroll down the list: this long for a short list, growing with its rows up to
    // the longest time.
    float _ScrollSeconds = 1.2f;
    float _ScrollSecondsPerRow = 0.01f;
    float _LongestScrollSeconds = 3;

    // One win: the new rank is saved and shown, the screen opens and the list scrolls past the
    // overtaken places.
    void FillScrollView();
    // The advert jump: `extraRank` places more (cut to what is left above rank 1), the rank label
    // counting down over a second, and the list built again for the places passed.
    void GiveExtraRank(int extraRank);
    // The rank on row 0.
    int GetStartingRank() const { return currentRank - 6; }

    int CurrentRank() const { return currentRank; }
    int TotalEntries() const { return totalEntries; }

  private:
    // Step 8 of a fill: the list gets `totalEntries` rows, shows its end, then scrolls to the top.
    void ShowList();
    void SetRankLabel(int rank);

    int currentRank = 0;
    int totalEntries = 0;
};
