#include "game/ui/FakeLeaderboard.h"

#include <algorithm>

#include "game/board/GameController.h"
#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "game/ui/DynamicScrollViewItem.h"
#include "game/ui/NameGenerator.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "ui/BuildOnShow.h"
#include "ui/RecyclingScrollView.h"
#include "ui/Text.h"

namespace {
constexpr float kOpenTime = 0.5f;
constexpr float kCountDownTime = 1;
// The most overtaken places the list scrolls through: a jump of thousands of places (a large
// _RankupDecrease, a long-saved rank) shows its last rows, instead of making a name, a row and
// scroll time for every place. The advert's jump of 500 places still lists every one of them.
constexpr int kMaxListedPlaces = 1000;

std::vector<std::string> Names(int count) {
    GameController* gc = GameController::Instance();
    if (gc && gc->_NameGenerator) return gc->_NameGenerator->GetRandomName(count);
    return std::vector<std::string>(static_cast<size_t>(std::max(count, 0)));
}
}  // namespace

void FakeLeaderboard::SetRankLabel(int rank) {
    if (_Rank) _Rank->SetText("# " + std::to_string(rank));
    if (_Score) _Score->SetText(std::to_string(DynamicScrollViewItem::ScoreForRank(rank)));
}

void FakeLeaderboard::FillScrollView() {
    // The screen is made the first time it is filled in.
    rb::BuildOnShow::BuildIn(_Leaderboard);
    rb::Settings& settings = rb::Settings::Current();
    const int rank = ReadSavedCounter(DataStrings::_Rank, _StartingRank);
    currentRank = rank;
    const int gained = rank <= 99 ? rb::Random::Range(1, 6) : _RankupDecrease.random();
    currentRank = static_cast<long long>(rank) - gained >= 2 ? rank - gained : 1;
    settings.SetInt(DataStrings::_Rank, currentRank);
    SetRankLabel(currentRank);
    if (_Leaderboard) {
        _Leaderboard->SetActive(true);
        rb::DOScale(_Leaderboard->transform(), rb::Vec3{1, 1, 1}, kOpenTime);
    }
    totalEntries = std::min(gained, kMaxListedPlaces) + _ListSizeInScreen - 1;
    names = Names(totalEntries);
    ShowList();
    if (currentRank == 1) currentRank = _StartingRank;
}

void FakeLeaderboard::GiveExtraRank(int extraRank) {
    rb::BuildOnShow::BuildIn(_Leaderboard);
    rb::Settings& settings = rb::Settings::Current();
    const int previous = ReadSavedCounter(DataStrings::_Rank, _StartingRank);
    int next = AddSaturated(previous, -std::clamp(extraRank, -kSavedCounterLimit, kSavedCounterLimit));
    if (next <= 0) {
        next = 1;
        extraRank = previous - 1;
    }
    currentRank = next;
    settings.SetInt(DataStrings::_Rank, currentRank);
    // The label counts down from the old rank to the new one (a jump before the last one ended
    // takes over the label).
    rb::DOTween::Kill(this);
    rb::DOTween::To<int>([previous] { return previous; }, [this](int v) { SetRankLabel(v); }, next,
                         kCountDownTime)
        .SetTarget(*this);
    totalEntries = std::clamp(extraRank, 0, kMaxListedPlaces) + _ListSizeInScreen - 1;
    names = Names(totalEntries);
    ShowList();
    if (currentRank == 1) currentRank = _StartingRank;
}

void FakeLeaderboard::ShowList() {
    if (!scrollView) return;
    scrollView->totalCount = totalEntries;
    scrollView->SetUp(totalEntries);
    scrollView->JumpToRow(totalEntries - 1);
    const float seconds = std::min(_LongestScrollSeconds,
                                   _ScrollSeconds + _ScrollSecondsPerRow * static_cast<float>(totalEntries));
    scrollView->ScrollToRow(0, seconds);
}
