#pragma once
// Spans of numbers and vectors that designers set on components and that code samples from or
// interpolates across (delays, scatter areas, pitch limits, rank steps).
//
// Two families: the MinMax types keep both ends of the span; the MinRange types keep a start, a
// length and a switch that turns the span off (then `random` gives the start). None of them checks
// or reorders its ends: a reversed span is stored and used as it is. Draws come from the one shared
// random source: a float draw includes both ends, an integer draw excludes the upper end.
#include <string>

#include "core/Math.h"

struct MinMaxFloat {
    float min = 0;
    float max = 0;

    MinMaxFloat() = default;
    MinMaxFloat(float newmin, float newmax) : min(newmin), max(newmax) {}

    float range() const { return max - min; }
    float random() const;
    float Mid() const { return (min + max) * 0.5f; }
    // `value` is clamped to 0..1 first.
    float Lerp(float value) const { return min + rb::Clamp01(value) * (max - min); }
    float LerpUnclamped(float value) const { return min + (max - min) * value; }
    // Where `value` sits in the span, clamped to 0..1 (the inverse of Lerp).
    float Scale(float value) const { return rb::Clamp01((value - min) / (max - min)); }
    // "min - max".
    std::string ToString() const;
};

struct MinMaxInt {
    int min = 0;
    int max = 0;

    MinMaxInt() = default;
    MinMaxInt(int newmin, int newmax) : min(newmin), max(newmax) {}

    float range() const { return static_cast<float>(max - min); }
    // An integer from min up to, but never including, max.
    int random() const;
    std::string ToString() const;
};

struct MinMaxVector2 {
    rb::Vec2 min{};
    rb::Vec2 max{};

    MinMaxVector2() = default;
    MinMaxVector2(rb::Vec2 minNew, rb::Vec2 maxNew) : min(minNew), max(maxNew) {}

    rb::Vec2 range() const { return max - min; }
    // Each component drawn separately, x then y.
    rb::Vec2 random() const;
    // Not clamped: values outside 0..1 extrapolate.
    rb::Vec2 Lerp(float value) const { return min + (max - min) * value; }
};

struct MinMaxVector3 {
    rb::Vec3 min{};
    rb::Vec3 max{};

    MinMaxVector3() = default;
    MinMaxVector3(rb::Vec3 minNew, rb::Vec3 maxNew) : min(minNew), max(maxNew) {}

    rb::Vec3 range() const { return max - min; }
    // Each component drawn separately, x, y then z.
    rb::Vec3 random() const;
    // Not clamped: values outside 0..1 extrapolate.
    rb::Vec3 Lerp(float value) const { return min + (max - min) * value; }
};

struct MinRangeFloat {
    bool useRange = false;
    float min = 0;
    float range = 0;  // the length of the span: it ends at min + range

    MinRangeFloat() = default;
    MinRangeFloat(float newmin, float newrange) : useRange(true), min(newmin), range(newrange) {}
    MinRangeFloat(bool useRangeNew, float newmin, float newrange)
        : useRange(useRangeNew), min(newmin), range(newrange) {}

    // `value` is clamped to 0..1 first; the switch is not consulted.
    float Lerp(float value) const { return min + rb::Clamp01(value) * ((min + range) - min); }
    // The start when the span is off; otherwise a float draw from min to min + range.
    float random() const;
    // "min - range" (the start and the length).
    std::string ToString() const;
};

struct MinRangeInt {
    bool useRange = false;
    int min = 0;
    int range = 0;

    MinRangeInt() = default;
    MinRangeInt(int newmin, int newrange) : useRange(true), min(newmin), range(newrange) {}
    MinRangeInt(bool useRangeNew, int minNew, int rangeNew)
        : useRange(useRangeNew), min(minNew), range(rangeNew) {}

    int max() const { return min + range; }
    // Moves the end; the start stays.
    void SetMax(int v) { range = v - min; }
    // The start when the span is off (nothing is drawn); otherwise an integer from min up to, but
    // never including, min + range.
    int random() const;
    // "min - range" (the start and the length).
    std::string ToString() const;
};

struct MinRangeVector2 {
    bool useRange = false;
    rb::Vec2 min{};
    rb::Vec2 range{};

    MinRangeVector2() = default;
    MinRangeVector2(rb::Vec2 minNew, rb::Vec2 rangeNew) : useRange(true), min(minNew), range(rangeNew) {}
    MinRangeVector2(bool useRangeNew, rb::Vec2 minNew, rb::Vec2 rangeNew)
        : useRange(useRangeNew), min(minNew), range(rangeNew) {}

    // The start when the span is off (nothing is drawn); otherwise each component drawn separately
    // from min to min + range, x then y.
    rb::Vec2 random() const;
};

struct MinRangeVector3 {
    bool useRange = false;
    rb::Vec3 min{};
    rb::Vec3 range{};

    MinRangeVector3() = default;
    MinRangeVector3(rb::Vec3 minNew, rb::Vec3 rangeNew) : useRange(true), min(minNew), range(rangeNew) {}
    MinRangeVector3(bool useRangeNew, rb::Vec3 minNew, rb::Vec3 rangeNew)
        : useRange(useRangeNew), min(minNew), range(rangeNew) {}

    // The start when the span is off (nothing is drawn); otherwise each component drawn separately
    // from min to min + range, x, y then z.
    rb::Vec3 random() const;
};
