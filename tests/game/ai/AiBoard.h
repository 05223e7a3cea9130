#pragma once
// A small board made in code for the opponent's decision rules: a grid of square areas (the board
// tests' TestLayout: poles row by row, areas row by row, the way level files lay them out) woken
// into a level layout, and a match controller that starts it as its level with SetLevel(), which
// prepares the opponent on it.
// Lines are claimed straight on the areas, without the turn flow, so that a test sets up exactly the
// board it needs and then asks the opponent for its choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "services/Services.h"
#include "store/Settings.h"

class AiBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        rb::Random::InitState(7);
        gc = &scene().CreateGameObject("GameController").AddComponent<GameController>();
        ai = &scene().CreateGameObject("AIController").AddComponent<AIController>();
    }

    rb::Scene& scene() { return engine.ActiveScene(); }

    // A w x h grid of squares 3 apart (pole (c, r) is column c of row r), woken and started as the
    // match's level with the game's own SetLevel.
    void Grid(int w, int h) {
        width = w;
        board = std::make_unique<TestLayout>(scene());
        board->Grid(w, h);
        board->Activate();
        layout = &board->info;
        gc->SetLevel(*layout);
    }

    rb::Transform* Pole(int c, int r) { return board->Pole(width, c, r); }
    CaptureArea& Area(int c, int r) { return *layout->_Areas[static_cast<size_t>(r * width + c)]; }
    // The match's record of the line between two poles.
    AdjacentLines* Line(rb::Transform* a, rb::Transform* b) { return gc->GetLineForPoints(a, b); }
    // The four sides of square (c, r).
    AdjacentLines* Bottom(int c, int r) { return Line(Pole(c, r), Pole(c + 1, r)); }
    AdjacentLines* Top(int c, int r) { return Line(Pole(c, r + 1), Pole(c + 1, r + 1)); }
    AdjacentLines* Left(int c, int r) { return Line(Pole(c, r), Pole(c, r + 1)); }
    AdjacentLines* Right(int c, int r) { return Line(Pole(c + 1, r), Pole(c + 1, r + 1)); }

    // A rope on `line` in every area that has it, without captures or turns.
    void Claim(const AdjacentLines* line, bool byUser = true) {
        ASSERT_NE(line, nullptr);
        for (CaptureArea* area : layout->_Areas) {
            if (byUser)
                area->ClaimPairByUser(line->_Pair[0], line->_Pair[1]);
            else
                area->ClaimPairByEnemy(line->_Pair[0], line->_Pair[1]);
        }
    }
    static int SidesLeft(const CaptureArea& area) {
        return static_cast<int>(area._AdjacentPoles.size()) - area._RopesDrawn;
    }

    // True when `got` lies between the same two poles as `want` (an area's own record of a shared
    // line, or the match's).
    static ::testing::AssertionResult SameLine(const AdjacentLines* got, const AdjacentLines* want) {
        if (!got || !want) return ::testing::AssertionFailure() << (got ? "expected" : "got") << " no line";
        if (got->IsSame(*want)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << Name(*got) << ", want " << Name(*want);
    }
    static std::string Name(const AdjacentLines& l) {
        auto holder = [](const rb::Transform* t) {
            return t && t->parent() ? t->parent()->gameObject().name : "?";
        };
        return holder(l._Pair[0]) + "-" + holder(l._Pair[1]);
    }

    // The choice of one move with the random source at `seed`.
    AdjacentLines* Choose(uint32_t seed) {
        rb::Random::InitState(seed);
        return ai->ChooseLine();
    }

    rb::Engine engine;
    GameController* gc = nullptr;
    AIController* ai = nullptr;
    std::unique_ptr<TestLayout> board;
    LevelDetailScript* layout = nullptr;
    int width = 0;
};
