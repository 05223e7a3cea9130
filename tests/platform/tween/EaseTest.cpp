/*
 * Checks the easing curves through EaseEvaluate and their names through EaseName and ParseEase.
 * Known values pin down the formulas, sweeps over the time range check the shape (exact ends,
 * overshoot, no step back), and the names are taken through a round trip. The sweeps and the name
 * test run over lists of curves written out here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tween/Ease.h"

namespace {

using rb::Ease;

// The tests of the ends and of the names see just the curves listed here, so a new curve has to be
// added by hand.
constexpr Ease kAll[] = {
    Ease::Default, Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,   Ease::InQuad,
    Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,  Ease::InBack,
    Ease::OutBack, Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic};

TEST(Ease, KnownPoints) {
    const double pi = 3.14159265358979323846;
    struct Case {
        Ease ease;
        double t;
        double expected;
    };
    // An InOut curve is its In curve at half size, then the same turned around: InOutQuad(0.25) =
    // InQuad(0.5) / 2 = 0.125, and InOutQuad(0.75) = 1 - 0.125 = 0.875. InBack(0.5) is about
    // -0.0877, below the start; OutElastic(0.1) is 0.5 sin(30 degrees) + 1 = 1.25.
    const Case cases[] = {
        {Ease::Linear, 0.3, 0.3},
        {Ease::InSine, 0.5, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5, std::sin(pi / 4)},
        {Ease::InOutSine, 0.25, (1 - std::cos(pi / 4)) / 2},
        {Ease::InOutSine, 0.5, 0.5},
        {Ease::InQuad, 0.5, 0.25},
        {Ease::OutQuad, 0.5, 0.75},
        {Ease::Default, 0.5, 0.75},
        {Ease::InOutQuad, 0.25, 0.125},
        {Ease::InOutQuad, 0.75, 0.875},
        {Ease::InCubic, 0.5, 0.125},
        {Ease::OutCubic, 0.5, 0.875},
        {Ease::InOutCubic, 0.25, 0.0625},
        {Ease::InOutCubic, 0.75, 0.9375},
        // Back, s = 1.70158: InBack(t) = (s + 1) t^3 - s t^2.
        {Ease::InBack, 0.5, 2.70158 * 0.125 - 1.70158 * 0.25},
        {Ease::OutBack, 0.5, 1 - (2.70158 * 0.125 - 1.70158 * 0.25)},
        {Ease::InOutBack, 0.5, 0.5},
        // Elastic, period 0.3: OutElastic(0.1) = 2^-1 sin((1 - 0.75) 2 pi / 3) + 1.
        {Ease::InElastic, 0.5, -std::pow(2.0, -5) * std::sin((5 - 10.75) * 2 * pi / 3)},
        {Ease::OutElastic, 0.1, 0.5 * std::sin(0.25 * 2 * pi / 3) + 1},
        {Ease::InOutElastic, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rb::EaseEvaluate(c.ease, c.t), c.expected, 1e-9) << rb::EaseName(c.ease) << " at " << c.t;
        // The bound is looser because 0.3 as a float is already off by about 1.2e-8, more than the
        // 1e-9 allowed above.
        EXPECT_NEAR(rb::EaseEvaluate(c.ease, static_cast<float>(c.t)), c.expected, 1e-6)
            << rb::EaseName(c.ease);
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
    for (Ease e : kAll) {
        EXPECT_EQ(rb::EaseEvaluate(e, 0.0), 0.0) << rb::EaseName(e);
        // Compared exactly, though the elastic formula alone would give 1 + 2^-10 * 0.5, about
        // 1.0005, at time 1.
        EXPECT_EQ(rb::EaseEvaluate(e, 1.0), 1.0) << rb::EaseName(e);
        EXPECT_EQ(rb::EaseEvaluate(e, -0.5), 0.0) << rb::EaseName(e);
        EXPECT_EQ(rb::EaseEvaluate(e, 1.5), 1.0) << rb::EaseName(e);
        EXPECT_EQ(rb::EaseEvaluate(e, 1.0f), 1.0f) << rb::EaseName(e);
        // Continuous at the ends: no jump in the first or last thousandth.
        EXPECT_NEAR(rb::EaseEvaluate(e, 0.001), 0.0, 0.01) << rb::EaseName(e);
        // InElastic is still at about 0.993 here, so the bound cannot be much tighter.
        EXPECT_NEAR(rb::EaseEvaluate(e, 0.999), 1.0, 0.01) << rb::EaseName(e);
    }
}

TEST(Ease, BackAndElasticOvershootOthersStayInRange) {
    struct Range {
        // Starts inside out, so that the first sample sets both ends.
        double lo = 1e9, hi = -1e9;
    };
    auto sample = [](Ease e) {
        Range r;
        for (int i = 0; i <= 1000; ++i) {
            double v = rb::EaseEvaluate(e, i / 1000.0);
            r.lo = std::min(r.lo, v);
            r.hi = std::max(r.hi, v);
        }
        return r;
    };
    for (Ease e : {Ease::OutBack, Ease::InOutBack, Ease::OutElastic, Ease::InOutElastic})
        EXPECT_GT(sample(e).hi, 1.05) << rb::EaseName(e);
    // The two InOut curves stand in both lists: they dip below 0 near the start and pass 1 near
    // the end.
    for (Ease e : {Ease::InBack, Ease::InOutBack, Ease::InElastic, Ease::InOutElastic})
        EXPECT_LT(sample(e).lo, -0.05) << rb::EaseName(e);
    // OutBack's peak: 1 + the classic 10% overshoot of s = 1.70158.
    EXPECT_NEAR(sample(Ease::OutBack).hi, 1.1, 0.001);
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}) {
        Range r = sample(e);
        EXPECT_GE(r.lo, 0.0) << rb::EaseName(e);
        EXPECT_LE(r.hi, 1.0) << rb::EaseName(e);
        // ... and never go back.
        double prev = 0;
        for (int i = 0; i <= 100; ++i) {
            double v = rb::EaseEvaluate(e, i / 100.0);
            // Equal neighbours are allowed; the first sample is held against 0.
            EXPECT_GE(v, prev) << rb::EaseName(e);
            prev = v;
        }
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
    for (Ease e : kAll) {
        auto parsed = rb::ParseEase(rb::EaseName(e));
        // Fatal, because reading an empty optional on the next line would be undefined.
        ASSERT_TRUE(parsed.has_value()) << rb::EaseName(e);
        EXPECT_EQ(*parsed, e);
    }
    EXPECT_EQ(std::string(rb::EaseName(Ease::InOutSine)), "InOutSine");
    // Names are matched with their case.
    EXPECT_FALSE(rb::ParseEase("outsine").has_value());
    EXPECT_FALSE(rb::ParseEase("").has_value());
    EXPECT_FALSE(rb::ParseEase("InOutBounce").has_value());
}

}  // namespace
