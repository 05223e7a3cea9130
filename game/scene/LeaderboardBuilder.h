#pragma once
// LeaderboardBuilder: makes the leaderboard screen inside the level-won panel: a full-width title
// ribbon and column header (a one-column table sized to the canvas), the list of rows (a
// recycling scroll view of DynamicScrollViewItem rows that fade off screen), the player's own
// highlighted row over the list's last slot, and the advert button that buys a jump of places.
// The screen starts hidden and small; FakeLeaderboard shows it and scales it up after a win. Only
// its root and the backdrop are made with the scene: the rest is made the first time a win fills
// the screen in (ui/BuildOnShow), since most loads never show it.
#include "core/Core.h"

class FakeLeaderboard;
class GameConfig;
class UIManager;

class LeaderboardBuilder {
  public:
    // `panel` is the level-won panel; `canvas` the HUD's root canvas object.
    static void Build(rb::Scene& scene, rb::Transform& panel, rb::GameObject& canvas, FakeLeaderboard& board,
                      UIManager& hud, const GameConfig& config);
};
