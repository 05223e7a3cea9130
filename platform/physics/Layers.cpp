/*
 * Keeps one table of layer names for the whole process, indexed by layer number, and turns numbers
 * or names into mask bits. Lookups, edits and resets all reach it through Names(), which fills it
 * with the built-in names on first use.
 */
#include "physics/Layers.h"

#include <array>

#include "core/Log.h"

namespace rb {
namespace {

std::array<std::string, kLayerCount> BuiltInNames() {
    std::array<std::string, kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

// Built on the first call, so a Define that runs during static initialisation already finds the
// built-in names.
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = BuiltInNames();
    return names;
}

}  // namespace

bool Layers::Define(std::string_view name, int layer) {
    if (name.empty()) {
        Log::Error("physics", "a layer name cannot be empty (layer " + std::to_string(layer) + ")");
        return false;
    }
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("physics",
                   "layer \"" + std::string(name) + "\" must be 0..31, got " + std::to_string(layer));
        return false;
    }
    auto& names = Names();
    // Clearing the old slot first keeps a name on one layer: Define("Water", 7) empties slot 4,
    // then overwrites slot 7.
    for (auto& n : names)
        if (n == name) n.clear();
    names[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would match the first of them, layer 3 in
    // the built-in table.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

void Layers::ResetToBuiltIn() {
    Names() = BuiltInNames();
}

int LayerMask::MaskOf(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Warning("physics", "layer mask: layer " + std::to_string(layer) + " is outside 0..31");
        return 0;
    }
    return Bit(layer);
}

int LayerMask::MaskOf(std::string_view name) {
    int layer = Layers::NameToLayer(name);
    // Bit(-1) would also give 0; the test is here for the warning.
    if (layer < 0) {
        Log::Warning("physics", "layer mask: no layer named \"" + std::string(name) + "\"");
        return 0;
    }
    return Bit(layer);
}

}  // namespace rb
