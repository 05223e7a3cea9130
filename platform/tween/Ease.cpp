#include "tween/Ease.h"

#include <cmath>

namespace rb {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2 * kPiD / 0.3;
constexpr double kElasticInOut = 2 * kPiD / 0.45;

struct NamedEase {
    Ease ease;
    const char* name;
};
constexpr NamedEase kNames[] = {
    {Ease::Default, "Default"},
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
};

}  // namespace

double EaseEvaluate(Ease ease, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPiD / 2);
        case Ease::OutSine:
            return std::sin(t * kPiD / 2);
        case Ease::InOutSine:
            return -(std::cos(kPiD * t) - 1) / 2;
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
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            double u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5) {
                double u = 2 * t;
                return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            }
            double u = 2 * t - 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * kElastic / 10);
        case Ease::OutElastic:
            return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * kElastic / 10) + 1;
        case Ease::InOutElastic:
            if (t < 0.5)
                return -(std::pow(2.0, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut / 10)) / 2;
            return std::pow(2.0, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut / 10) / 2 + 1;
    }
    return t;
}

float EaseEvaluate(Ease ease, float t) {
    return static_cast<float>(EaseEvaluate(ease, static_cast<double>(t)));
}

const char* EaseName(Ease ease) {
    for (const NamedEase& n : kNames)
        if (n.ease == ease) return n.name;
    return "Default";
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (const NamedEase& n : kNames)
        if (name == n.name) return n.ease;
    return std::nullopt;
}

}  // namespace rb
