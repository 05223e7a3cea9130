#pragma once
// The props around the board and the board's own pieces, made in code: every shape is one mesh
// with per-vertex colours, so all copies of a prop are one instanced draw.
//
// Scenery props are made by name with a palette: colours by role ("trunk", "leaves", "tips",
// "petals", ...), each with a default, so a data file can recolour a tree for autumn or snow:
//   auto tree = SceneryMeshes::Make("RoundTree", {{"leaves", {0.9f, 0.5f, 0.1f, 1}}}, 3);
// Props stand on y = 0 at their origin; Height() is how tall a kind stands at scale 1 (placement
// keeps tall props from reaching into the HUD).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/Mesh.h"

using Palette = std::map<std::string, rb::Color>;

namespace SceneryMeshes {

// The names Make knows, in a fixed order.
const std::vector<std::string>& Kinds();
bool Known(const std::string& kind);
// The palette roles `kind` reads.
std::vector<std::string> Roles(const std::string& kind);
float Height(const std::string& kind);
// The mesh of `kind` with `palette` (missing roles take their defaults) and a shape seed.
std::shared_ptr<rb::Mesh> Make(const std::string& kind, const Palette& palette, uint32_t seed);

// A pole: a tapered post with wood grain (dark streaks along it and growth rings on the top),
// `sides` around and `rings` along the post (the rings let the streaks wander).
std::shared_ptr<rb::Mesh> WoodPole(float radius, float height, rb::Color wood, int sides = 12, int rings = 3);
// A cartoon hand: palm, four fingers and a thumb, with a cuff in `cuff`. Pointing: the index
// finger stretched and the others curled, for a hand that shows where to tap. The hand lies palm
// down with its fingers towards +Z; its wrist is at the origin.
std::shared_ptr<rb::Mesh> CartoonHand(rb::Color skin, rb::Color cuff, bool pointing);
// A flat tiled fill of a convex polygon (points in XZ, around `centre`): square tiles of `tile`
// size in two shades of `color`, with a darker grout line, clipped to the polygon pulled in by
// `inset`. Positions are relative to `centre`.
std::shared_ptr<rb::Mesh> TiledFill(const std::vector<rb::Vec3>& corners, rb::Vec3 centre, rb::Color color,
                                    float tile, float inset);

}  // namespace SceneryMeshes
