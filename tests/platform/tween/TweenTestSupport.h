#pragma once
// Shared fixture of the tween tests: an engine, one object to move, frame helpers.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "tween/Tween.h"

namespace tweentest {

// An exact binary fraction, so that sums of frame deltas hit durations exactly.
constexpr float kDt = 0.125f;

inline void ExpectVec(rb::Vec3 actual, rb::Vec3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

struct TweenFixture : ::testing::Test {
    rb::Engine engine;
    rb::GameObject& go = engine.ActiveScene().CreateGameObject("mover");
    rb::Transform& tf = go.transform();

    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Frames until `t` reads inactive (at most `limit`).
    int FramesUntilDone(const rb::TweenRef& t, float dt = kDt, int limit = 100000) {
        int n = 0;
        while (t.IsActive() && n < limit) {
            engine.Frame(dt);
            ++n;
        }
        return n;
    }
};

}  // namespace tweentest
