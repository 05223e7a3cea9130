#pragma once
// Plays the real game scene by touches, as a finger on the phone would: every touch goes through
// the input test injector at the screen point where the scene camera shows a world point
// (Camera::WorldToScreenPoint), then through TouchManager, the camera ray and the colliders of the
// poles and the ground. HUD buttons are tapped at the centre of their screen rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "game/ai/AIController.h"
#include "game/board/UndoInfo.h"
#include "game/common/Utilities.h"
#include "input/InputEvents.h"
#include "physics/Camera.h"
#include "services/AdService.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

class TouchFixture : public MatchFixture {
  protected:
    // Height on a pole's collider where a finger presses it.
    static constexpr float kPoleGrip = 0.8f;

    void SetUp() override {
        MatchFixture::SetUp();
        rb::AdService::Get().config.rewardedSeconds = 0.05f;
    }

    // Loads the game scene on external level `level` with the scene's own opponent, which moves by
    // itself (StallOpponent() makes it wait for the test).
    void StartLevel(int level) {
        Saved().SetInt(DataStrings::_Level, level);
        engine.LoadScene(GameScene::kName);
        engine.Frame(kDt);
    }
    // The level with the first-level tutorials already done, so that nothing steers the moves.
    void StartWithoutTutorials(int level) {
        Saved().SetInt(DataStrings::_CreateRopeTut, 1);
        Saved().SetInt(DataStrings::_ConquerAreaTut, 1);
        StartLevel(level);
    }

    rb::Vec2 ScreenOf(rb::Vec3 world) {
        const rb::Vec3 s = gc()._Cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static rb::Vec3 Grip(const rb::Transform* pole) { return pole->position() + rb::Vec3{0, kPoleGrip, 0}; }
    static rb::Vec3 Ground(rb::Vec3 p) { return {p.x, 0, p.z}; }

    // One raw touch event at the screen point of a world point, then one frame.
    void DownAt(rb::Vec3 world) { DownOnScreen(ScreenOf(world)); }
    void MoveTo(rb::Vec3 world) { MoveOnScreen(ScreenOf(world)); }
    void UpAt(rb::Vec3 world) { UpOnScreen(ScreenOf(world)); }
    void DownOnScreen(rb::Vec2 s) {
        touch.Down(s.x, s.y);
        engine.Frame(kDt);
    }
    void MoveOnScreen(rb::Vec2 s) {
        touch.Move(s.x, s.y);
        engine.Frame(kDt);
    }
    void UpOnScreen(rb::Vec2 s) {
        touch.Up(s.x, s.y);
        engine.Frame(kDt);
    }

    // Presses pole a, drags over the ground towards b in `steps` moves (the last one on b's foot)
    // and lifts the finger on b's collider. The rope counts 0.1 s later, if it was accepted.
    void Drag(const rb::Transform* a, const rb::Transform* b, int steps = 5) {
        DownAt(Grip(a));
        for (int k = 1; k <= steps; ++k)
            MoveTo(rb::Lerp(Ground(a->position()), Ground(b->position()), static_cast<float>(k) / steps));
        UpAt(Grip(b));
    }
    // The player draws the line between two pole holders and the rope is given time to count.
    void PlayerDraws(int holderA, int holderB) {
        Drag(Tip(holderA), Tip(holderB));
        RunSeconds(0.15f);
    }
    // Runs until the opponent's reply is over (at most `seconds` of game time).
    void UntilPlayerTurn(float seconds = 20) {
        const float end = rb::Time::time() + seconds;
        while (gc()._State == GameState::Gameplay && gc()._Turn == DrawTurn::Enemy && rb::Time::time() < end)
            engine.Frame(kDt);
    }
    // Runs until the opponent's hand is on its way (its rope is recorded in the current group).
    bool UntilOpponentRopeStarted(float seconds = 5) {
        const float end = rb::Time::time() + seconds;
        while (rb::Time::time() < end) {
            if (gc()._Turn == DrawTurn::Enemy && gc()._UndoGroupsCount > 0 &&
                !gc().CurrentUndoGroup()._EnemyRopesCreated.empty())
                return true;
            engine.Frame(kDt);
        }
        return false;
    }

    // The opponent waits (practically) for ever before each move, so that a test makes its moves.
    void StallOpponent() { AIController::Instance()->_DrawDelay = {1000, 1000}; }
    // A move of the opponent the way its turn makes one: the rope and its line are recorded in the
    // current undo group when the rope starts, and the rope is counted when it arrives.
    void OpponentDraws(int holderA, int holderB) {
        AdjacentLines& line = Line(holderA, holderB);
        rb::GameObject& go = engine.ActiveScene().CreateGameObject("AI_Rope");
        auto& rope = go.AddComponent<CustomRopeGeneratorBase>();
        rope.start = Tip(holderA);
        rope.end = Tip(holderB);
        gc().AddEnemyConnector(&go, &line);
        gc().UpdateRopeStats(rope, false);
        engine.Frame(kDt);
    }
    // Board set-up: claims lines in every area for the player, without testing for captures and
    // without any turn or undo bookkeeping.
    void PreDraw(const std::vector<std::pair<int, int>>& lines) {
        for (auto [a, b] : lines)
            for (CaptureArea* area : layout()._Areas) area->ClaimPairByUser(Tip(a), Tip(b));
    }

    // Taps a HUD button the way a finger would.
    void Tap(const rb::Button* button) {
        ASSERT_NE(button, nullptr);
        const rb::RectTransform* rt = button->gameObject().GetComponent<rb::RectTransform>();
        ASSERT_NE(rt, nullptr);
        const rb::Vec2 c = Utilities::RectTransformToScreenSpace(*rt).center();
        touch.Down(c.x, c.y);
        engine.Frame(kDt);
        touch.Up(c.x, c.y);
        engine.Frame(kDt);
    }
    rb::Button* ButtonNamed(const std::string& name) {
        for (rb::Button* b : engine.ActiveScene().FindObjectsOfType<rb::Button>(true))
            if (b->gameObject().name == name) return b;
        return nullptr;
    }

    // Live player and opponent rope objects in the scene.
    int RopeObjects(const std::string& name) {
        int n = 0;
        for (CustomRopeGeneratorBase* r :
             engine.ActiveScene().FindObjectsOfType<CustomRopeGeneratorBase>(true))
            if (r->gameObject().name == name && !r->gameObject().destroyPending()) ++n;
        return n;
    }
    int DrawnLines() {
        int n = 0;
        for (const AdjacentLines* l : gc()._AllPairsInLevel) n += l->RopeDrawn() ? 1 : 0;
        return n;
    }
    static float ScaleX(const rb::Transform* t) { return t->localScale().x; }

    rb::InputInjector touch;
};
