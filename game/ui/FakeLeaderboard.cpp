#include "game/ui/FakeLeaderboard.h"

#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "ui/Text.h"

namespace {
constexpr float kOpenTime = 0.5f;
}

void FakeLeaderboard::FillScrollView() {
    rb::Settings& settings = rb::Settings::Current();
    const int rank = ReadSavedCounter(DataStrings::_Rank, _StartingRank);
    currentRank = rank;
    const int gained = rank <= 99 ? rb::Random::Range(1, 6) : _RankupDecrease.random();
    currentRank = static_cast<long long>(rank) - gained >= 2 ? rank - gained : 1;
    settings.SetInt(DataStrings::_Rank, currentRank);
    if (_Rank) _Rank->SetText("# " + std::to_string(currentRank));
    if (_Leaderboard) {
        _Leaderboard->SetActive(true);
        rb::DOScale(_Leaderboard->transform(), rb::Vec3{1, 1, 1}, kOpenTime);
    }
    totalEntries = gained + _ListSizeInScreen - 1;
    // The rows of overtaken places are filled by the scrolling list.
    if (currentRank == 1) currentRank = _StartingRank;
}
