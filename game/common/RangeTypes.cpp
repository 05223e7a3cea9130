/*
 * Draws random values from the spans and turns spans of numbers into text. Each draw passes its
 * two ends to rb::Random::Range, once per component for vectors, and the MinRange draws first look
 * at the switch. The text path runs through PairText into NumberText, which picks the shortest
 * digits for each number.
 */
#include "game/common/RangeTypes.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "core/Random.h"

namespace {

// The shortest text that reads back as the same number ("2", "0.5", "-1.25").
template <class T>
std::string NumberText(T v) {
    char buf[64];
#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
    // The web toolchain's libc++ has no to_chars for floating point: the fewest significant digits
    // that read back as the same value.
    if constexpr (std::is_floating_point_v<T>) {
        // For 0.1f the first pass prints "0.1", which reads back as the same float, so the loop
        // stops at one digit; 17 digits are enough for any double.
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
            if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
        }
        return std::string(buf);
    } else
#endif
    {
        // to_chars writes no terminating zero, so the text must end at res.ptr.
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, res.ptr);
    }
}

template <class A, class B>
std::string PairText(A a, B b) {
    return NumberText(a) + " - " + NumberText(b);
}

}  // namespace

float MinMaxFloat::random() const {
    return rb::Random::Range(min, max);
}
std::string MinMaxFloat::ToString() const {
    return PairText(min, max);
}

int MinMaxInt::random() const {
    return rb::Random::Range(min, max);
}
std::string MinMaxInt::ToString() const {
    return PairText(min, max);
}

rb::Vec2 MinMaxVector2::random() const {
    // Separate statements fix the order of the draws: swapping them would give other vectors from
    // the same random sequence.
    float x = rb::Random::Range(min.x, max.x);
    float y = rb::Random::Range(min.y, max.y);
    return {x, y};
}

rb::Vec3 MinMaxVector3::random() const {
    float x = rb::Random::Range(min.x, max.x);
    float y = rb::Random::Range(min.y, max.y);
    float z = rb::Random::Range(min.z, max.z);
    return {x, y, z};
}

float MinRangeFloat::random() const {
    // Returning early leaves the shared random sequence where it was.
    if (!useRange) return min;
    return rb::Random::Range(min, min + range);
}
std::string MinRangeFloat::ToString() const {
    return PairText(min, range);
}

int MinRangeInt::random() const {
    if (!useRange) return min;
    return rb::Random::Range(min, min + range);
}
std::string MinRangeInt::ToString() const {
    return PairText(min, range);
}

rb::Vec2 MinRangeVector2::random() const {
    if (!useRange) return min;
    float x = rb::Random::Range(min.x, min.x + range.x);
    float y = rb::Random::Range(min.y, min.y + range.y);
    return {x, y};
}

rb::Vec3 MinRangeVector3::random() const {
    if (!useRange) return min;
    float x = rb::Random::Range(min.x, min.x + range.x);
    float y = rb::Random::Range(min.y, min.y + range.y);
    float z = rb::Random::Range(min.z, min.z + range.z);
    return {x, y, z};
}
