#pragma once
// Material: how a surface takes the light. One material is usually shared by many renderers
// (std::shared_ptr<Material>), and renderers that share a mesh and a material are drawn together in
// one instanced call, so give every pole of a side the same material and vary per-object colour
// through MeshRenderer::color instead of making a material per object.
//
//   auto blue = rb::Material::Create("Player", rb::Color::Hex(0x3D8BFF));
//   blue->roughness = 0.4f;
//   renderer.sharedMaterial = blue;
//
// Colours are in sRGB as authored; the renderer lights them in linear space.
#include <memory>
#include <string>

#include "core/Math.h"

namespace rb {

class Material {
  public:
    std::string name;
    // Base colour; its alpha is the opacity when `transparent` is set.
    Color color = Color::White();
    // Light the surface gives off by itself (added after lighting; black = none).
    Color emission = Color::Black();
    // 0 = glossy (a small bright highlight), 1 = matte (no highlight).
    float roughness = 0.6f;
    // Drawn after every opaque object, sorted back to front, blended by alpha, without depth writes.
    bool transparent = false;
    // Ignores the light and the shadows: the colour as it is (for glows, markers, flat effects).
    bool unlit = false;
    // Both faces drawn (planes seen from below, thin quads).
    bool doubleSided = false;
    // Within the transparent pass, higher draws later (on top); equal values sort by distance.
    int renderQueue = 0;
    // A twisted rope's look: this many strands spiralling along the surface's texture coordinates
    // (u once around a tube, v along it in world units), each strand making a full turn every
    // `strandLay` of v; 0 = a plain surface. Lit like a row of round strands with dark grooves
    // between them; a surface whose coordinates do not change (a rod's, a chain link's) stays
    // plain, and strands too fine for the pixels fade into their average.
    int strands = 0;
    float strandLay = 1;

    static std::shared_ptr<Material> Create(std::string name, Color color) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->color = color;
        return m;
    }
    // A copy with its own identity (a "material instance").
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    // The material renderers use when they have none: white, matte.
    static const std::shared_ptr<Material>& Default();
};

}  // namespace rb
