/*
 * Fills one leaderboard row from its list index and the leaderboard's state at that moment. The
 * index gives the rank, the rank gives the points, and the name at that index is hashed to choose
 * a flag. A reused row therefore needs no memory of what it showed before, but the leaderboard
 * must have set its rank and names before the list binds rows.
 */
#include "game/ui/DynamicScrollViewItem.h"

#include <cstdint>
#include <string>

#include "game/board/GameController.h"
#include "game/ui/FakeLeaderboard.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

// Three-band flags of made-up places: colours that read well on the row.
constexpr rb::Color kFlags[][3] = {
    {{0.13f, 0.45f, 0.85f, 1}, {1, 1, 1, 1}, {0.9f, 0.2f, 0.2f, 1}},
    {{0.1f, 0.6f, 0.3f, 1}, {1, 1, 1, 1}, {0.95f, 0.55f, 0.1f, 1}},
    {{0.95f, 0.8f, 0.1f, 1}, {0.1f, 0.55f, 0.3f, 1}, {0.85f, 0.15f, 0.15f, 1}},
    {{0.85f, 0.15f, 0.2f, 1}, {1, 1, 1, 1}, {0.85f, 0.15f, 0.2f, 1}},
    {{0.2f, 0.25f, 0.6f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.25f, 0.6f, 1}},
    {{0.05f, 0.05f, 0.05f, 1}, {0.85f, 0.1f, 0.1f, 1}, {0.98f, 0.8f, 0.1f, 1}},
    {{0.25f, 0.65f, 0.9f, 1}, {1, 1, 1, 1}, {0.25f, 0.65f, 0.9f, 1}},
    {{0.55f, 0.1f, 0.2f, 1}, {1, 1, 1, 1}, {0.55f, 0.1f, 0.2f, 1}},
    {{0.1f, 0.5f, 0.25f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.5f, 0.25f, 1}},
    {{0.9f, 0.5f, 0.7f, 1}, {1, 1, 1, 1}, {0.35f, 0.25f, 0.65f, 1}},
    {{0.3f, 0.2f, 0.6f, 1}, {0.95f, 0.75f, 0.2f, 1}, {0.9f, 0.3f, 0.3f, 1}},
    {{0.0f, 0.45f, 0.55f, 1}, {0.95f, 0.85f, 0.3f, 1}, {0.05f, 0.05f, 0.05f, 1}},
};
constexpr size_t kFlagCount = sizeof kFlags / sizeof kFlags[0];

// FNV-1a: the same flag for the same name on every platform.
size_t NameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    // The cast keeps the hash the same whether plain char is signed or not; the unsigned product
    // wraps by definition.
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

// FakeLeaderboard writes the player's own score with this formula too, so label and row agree.
// Rank 1000 gives 20013 - 13000 = 7013.
int DynamicScrollViewItem::ScoreForRank(int rank) {
    // Every place is worth 13 points; rank 1 holds 20 000.
    return 20013 - 13 * rank;
}

void DynamicScrollViewItem::onUpdateItem(int index) {
    GameController* gc = GameController::Instance();
    const FakeLeaderboard* board = gc ? gc->_FakeLeaderboard : nullptr;
    if (!board) return;
    // With a current rank of 500, index 0 shows 494 and index 6 shows 500.
    const int shown = index + board->CurrentRank() - 6;
    if (rank) rank->SetText("# " + std::to_string(shown));
    // An index outside the list gives an empty name; the rank and points are still written.
    const std::string name = index >= 0 && static_cast<size_t>(index) < board->names.size()
                                 ? board->names[static_cast<size_t>(index)]
                                 : "";
    if (title) title->SetText(name);
    if (score) score->SetText(std::to_string(ScoreForRank(shown)));
    // The remainder keeps the index inside the table. Adding or removing a flag row changes which
    // flag most names get.
    const size_t flag = NameHash(name) % kFlagCount;
    for (int band = 0; band < 3; ++band)
        if (flagBands[band]) flagBands[band]->SetColor(kFlags[flag][band]);
}

void DynamicScrollViewItem::RemapReferences(const rb::CloneMap& map) {
    map.Remap(title);
    map.Remap(rank);
    map.Remap(score);
    // The loop variable is a reference, so the remapped pointer lands in the array and not in a
    // copy.
    for (rb::Image*& band : flagBands) map.Remap(band);
}
