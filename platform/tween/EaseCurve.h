/*
 * Computes eased progress with one switch over the ease, after the two ends have been dealt with.
 * The two-part curves switch formula at t = 0.5, where both parts give 0.5, so there is no jump.
 */
#pragma once
// The ease formulas behind EaseEvaluate, inline for the tween manager, which evaluates one for
// every tween it steps.
#include <cmath>

#include "tween/Ease.h"

namespace rb::detail {

inline constexpr double kEasePi = 3.14159265358979323846;
inline constexpr double kEaseBack = 1.70158;
inline constexpr double kEaseBackInOut = kEaseBack * 1.525;
inline constexpr double kEaseElastic = 2 * kEasePi / 0.3;
inline constexpr double kEaseElasticInOut = 2 * kEasePi / 0.45;

inline double EaseCurve(Ease ease, double t) {
    // The ends are returned exactly because some formulas miss them slightly: OutElastic at t = 1
    // would give 1 + 0.5 / 1024. This also does the clamping.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kEasePi / 2);
        case Ease::OutSine:
            return std::sin(t * kEasePi / 2);
        case Ease::InOutSine:
            return -(std::cos(kEasePi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            double u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5) return 4 * t * t * t;
            double u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::InBack:
            // The square term outweighs the cube at first, which pulls the value below 0: at t =
            // 0.5 it is about -0.088.
            return (kEaseBack + 1) * t * t * t - kEaseBack * t * t;
        case Ease::OutBack: {
            double u = t - 1;
            return 1 + (kEaseBack + 1) * u * u * u + kEaseBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5) {
                double u = 2 * t;
                return u * u * ((kEaseBackInOut + 1) * u - kEaseBackInOut) / 2;
            }
            double u = 2 * t - 2;
            return (u * u * ((kEaseBackInOut + 1) * u + kEaseBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * kEaseElastic / 10);
        case Ease::OutElastic:
            return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * kEaseElastic / 10) + 1;
        case Ease::InOutElastic:
            // At the middle the power is 1 and the sine is at -1 (a quarter of the 4.5 period), so
            // this part gives 0.5 and the one below 1 - 0.5.
            if (t < 0.5)
                return -(std::pow(2.0, 20 * t - 10) * std::sin((20 * t - 11.125) * kEaseElasticInOut / 10)) /
                       2;
            return std::pow(2.0, -20 * t + 10) * std::sin((20 * t - 11.125) * kEaseElasticInOut / 10) / 2 + 1;
    }
    // Reached only by a value that is not one of the enumerators; it is treated as linear.
    return t;
}

}  // namespace rb::detail
