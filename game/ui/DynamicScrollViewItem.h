#pragma once
// DynamicScrollViewItem: one row of the leaderboard's list. The list keeps only the rows it can
// show and binds each row object to a data index as it scrolls (onUpdateItem), so a row's whole
// look follows from its index: its rank (the index plus the leaderboard's current rank minus 6,
// as the rank is at the moment the row is bound), its invented name, the points that go with
// that rank and a flag picked from the name.
#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class Image;
class Text;
}  // namespace rb

class DynamicScrollViewItem : public rb::Script<DynamicScrollViewItem> {
  public:
    rb::Text* title = nullptr;
    rb::Text* rank = nullptr;
    // The row's points and its three-band flag (optional).
    rb::Text* score = nullptr;
    rb::Image* flagBands[3] = {nullptr, nullptr, nullptr};

    void onUpdateItem(int index);

    // The points shown beside a rank: fewer for a lower place, the same for the same rank.
    static int ScoreForRank(int rank);

    void RemapReferences(const rb::CloneMap& map) override;
};
