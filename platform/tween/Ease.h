#pragma once
// Ease curves for tweens: each maps the normalised time t in [0, 1] to the eased progress, 0 at
// t = 0 and 1 at t = 1 (Back and Elastic overshoot in between). The formulas are the standard
// Penner curves: Back overshoots with s = 1.70158 (InOutBack with s x 1.525); Elastic has amplitude 1
// and a period of 0.3 (0.45 for InOutElastic, the usual 0.3 x 1.5).
// Ease::Default is OutQuad: tweens that never call SetEase use it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rb {

enum class Ease : uint8_t {
    Default,  // OutQuad
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

// The eased progress at t. t outside [0, 1] is clamped.
float EaseEvaluate(Ease ease, float t);
double EaseEvaluate(Ease ease, double t);

// "Linear", "OutSine", ... ("Default" for Ease::Default), and back (exact, case-sensitive names).
const char* EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace rb
