#pragma once
// Util: small class-wide helpers for texts, lists, colours, layers, the pointer and vibration.
//
//   Util::RemoveWhitespace("Dark \tGreen\n")      -> "DarkGreen"
//   Util::ShiftLeft(list, 2)                      -> a rotated copy (or `list` itself, see below)
//   Util::GetColor("FF0000", 0.5)                 -> red with alpha 0.5
//   Util::IsPointerOverUIObject()                 -> the pointer is over a HUD element
//
// Lists are shared handles (std::shared_ptr<std::vector<T>>) where a helper may hand back the very
// list it was given. RandomizeList draws from Util's own generator `rng` (made on first use and
// seeded from the engine's real-time clock, so it never disturbs the shared random source); every
// other random helper draws from the shared source rb::Random.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "game/audio/HapticTypes.h"

class Util {
  public:
    // `input` without its whitespace characters (Unicode White_Space, read as UTF-8; bytes that are
    // not valid UTF-8 are kept as they are).
    static std::string RemoveWhitespace(const std::string& input);

    // A new list of the elements of `list` ordered by one random non-negative key each, drawn
    // from `rng`; elements with equal keys keep their order. `list` is not changed.
    template <class T>
    static std::vector<T> RandomizeList(const std::vector<T>& list);

    // The elements from index shiftBy to the end, then the first shiftBy; `list` itself when
    // shiftBy is at least its count. A negative shiftBy throws std::out_of_range.
    template <class T>
    static std::shared_ptr<std::vector<T>> ShiftLeft(const std::shared_ptr<std::vector<T>>& list,
                                                     int shiftBy);
    // The last shiftBy elements, then the others; `list` itself when shiftBy is at least its count.
    // A negative shiftBy throws std::out_of_range.
    template <class T>
    static std::shared_ptr<std::vector<T>> ShiftRight(const std::shared_ptr<std::vector<T>>& list,
                                                      int shiftBy);

    // Writes `str` to the log; sendToLogger changes nothing.
    static void trace(const std::string& str, bool sendToLogger = false);

    // The colour of the HTML text "#" + hex ("RGB", "RRGGBB", "RGBA", "RRGGBBAA" or a colour name)
    // with its alpha replaced by `alpha`. A text the parser rejects gives black.
    static rb::Color GetColor(const std::string& hex, double alpha);
    // The HTML colour parser: "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" or a basic colour name
    // ("red", "cyan", ...). False (and `color` unchanged) for anything else.
    static bool TryParseHtmlString(const std::string& text, rb::Color& color);

    // Sets the layer of `go` and of every object under it, inactive ones included.
    static void SetLayerRecursively(rb::GameObject& go, int layerNumber);

    // (v.x cos a - v.z sin a, v.x sin a + v.z cos a, 0), a in radians: the x-z components rotated
    // and written into x and y.
    static rb::Vec3 Rotate(rb::Vec3 v, float angle);

    // A draw from the shared random source in 0 .. amt - 1.
    static int Rand(int amt);

    // True when the HUD's ray cast at the current pointer position (the first finger, else the
    // mouse) hits at least one user-interface element.
    static bool IsPointerOverUIObject();

    // True when both colours give the same 8-bit red, green and blue (each channel times 255,
    // rounded half to even, limited to 0..255); alpha is ignored.
    static bool ColorMatchs(rb::Color colA, rb::Color colB);

    // Plays one haptic of the given kind through the platform's haptics layer (on an iPhone the
    // system haptic of VibrateiOS, elsewhere the kind's waveform); it does not look at the
    // vibration setting (SoundManager::PlayVibration does).
    static void Vibrate(HapticTypes type);

    // Restarts `rng` from a fixed seed (tests).
    static void SeedRng(uint32_t seed) { rng().seed(seed); }

  private:
    static std::mt19937& rng();
    // Selection feedback, impact feedback (light, medium, heavy) or notification feedback (success,
    // warning, error) for each kind.
    static void VibrateiOS(HapticTypes type);
};

template <class T>
std::vector<T> Util::RandomizeList(const std::vector<T>& list) {
    std::uniform_int_distribution<int32_t> key(0, INT32_MAX - 1);
    std::vector<std::pair<int32_t, size_t>> order;
    order.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) order.emplace_back(key(rng()), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& [k, i] : order) out.push_back(list[i]);
    return out;
}

template <class T>
std::shared_ptr<std::vector<T>> Util::ShiftLeft(const std::shared_ptr<std::vector<T>>& list, int shiftBy) {
    if (shiftBy < 0) throw std::out_of_range("ShiftLeft: shiftBy is negative");
    const size_t n = list->size();
    const size_t s = static_cast<size_t>(shiftBy);
    if (s >= n) return list;
    auto out = std::make_shared<std::vector<T>>(list->begin() + static_cast<std::ptrdiff_t>(s), list->end());
    out->insert(out->end(), list->begin(), list->begin() + static_cast<std::ptrdiff_t>(s));
    return out;
}

template <class T>
std::shared_ptr<std::vector<T>> Util::ShiftRight(const std::shared_ptr<std::vector<T>>& list, int shiftBy) {
    if (shiftBy < 0) throw std::out_of_range("ShiftRight: shiftBy is negative");
    const size_t n = list->size();
    const size_t s = static_cast<size_t>(shiftBy);
    if (s >= n) return list;
    auto out = std::make_shared<std::vector<T>>(list->end() - static_cast<std::ptrdiff_t>(s), list->end());
    out->insert(out->end(), list->begin(), list->end() - static_cast<std::ptrdiff_t>(s));
    return out;
}
