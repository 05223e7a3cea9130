/*
 * Evaluates eases through the shared curve function and converts them to names and back. EaseName
 * and ParseEase search the same table, so a name from one is understood by the other.
 */
#include "tween/Ease.h"

#include <cmath>

#include "tween/EaseCurve.h"

namespace rb {
namespace {

struct NamedEase {
    Ease ease;
    const char* name;
};
// A new ease needs a row here: without it EaseName would answer "Default" and ParseEase would not
// know its name.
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
    return detail::EaseCurve(ease, t);
}

// Computed in double and rounded once at the end, so both overloads follow the same curve.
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
