#pragma once
// Layers and layer masks. Every game object has a layer number 0..31 (GameObject::layer); a layer
// mask is an int with bit n set for layer n, as physics queries take it. Layer names are optional:
// Layers::Define gives a number a name so that scene code can write LayerMask::GetMask("Pole").
// The built-in names are "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4) and
// "UI" (5); layer 2 has no special meaning to the queries here.
#include <string>
#include <string_view>
#include <type_traits>

namespace rb {

constexpr int kLayerCount = 32;
constexpr int kAllLayers = ~0;
constexpr int kNoLayers = 0;

class Layers {
  public:
    // Names `layer` (0..31). A name names one layer and a layer has one name: defining either again
    // replaces the old pairing. An empty name or a layer out of range is refused with a logged error.
    static bool Define(std::string_view name, int layer);
    // The layer named `name`, or -1.
    static int NameToLayer(std::string_view name);
    // The name of `layer`, or "" when it has none.
    static std::string LayerToName(int layer);
    // Back to the built-in names only.
    static void ResetToBuiltIn();
};

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    // The mask of one layer; 0 for a number outside 0..31.
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }
    constexpr bool Contains(int layer) const { return (value & Bit(layer)) != 0; }
    constexpr LayerMask With(int layer) const { return LayerMask(value | Bit(layer)); }
    constexpr LayerMask Without(int layer) const { return LayerMask(value & ~Bit(layer)); }

    // The mask of the given layers, each a layer number (int) or a defined layer name. A number out
    // of range or an unknown name adds nothing and logs a warning naming it.
    template <class... L>
    static int GetMask(const L&... layers) {
        return (0 | ... | MaskOf(layers));
    }

    static int NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
    static std::string LayerToName(int layer) { return Layers::LayerToName(layer); }

  private:
    static int MaskOf(int layer);
    static int MaskOf(std::string_view name);
};

}  // namespace rb
