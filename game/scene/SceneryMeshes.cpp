/*
 * Builds the scenery's low-polygon meshes in code, from the cylinders, blobs, boxes and flat
 * polygons of MeshBuilder. Props come from one table that pairs a name with a height, default
 * colours by role and a build function; the name, role and height lookups and Make all read that
 * table. Make settles each colour a build function asks for, runs it, and turns the collected
 * shapes into a mesh. The wooden post, the hand and the tiled fill stand outside the table and
 * take their colours as arguments. The only shared state is the table and its list of names, both
 * made on first use and constant afterwards.
 */
#include "game/scene/SceneryMeshes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/scene/MeshBuilder.h"

namespace {

using rb::Color;
using rb::Mat4;
using rb::Quat;
using rb::Vec3;

// Rotation is in degrees. The defaults leave a shape upright and unscaled, so most shapes below
// give only a position.
Mat4 At(Vec3 p, Vec3 euler = {}, Vec3 s = {1, 1, 1}) {
    return Mat4::TRS(p, Quat::Euler(euler), s);
}

// Brightening stops at 1 per channel, so a light colour shifts in hue instead of growing brighter:
// red 0.95 times 1.12 would be 1.064 and is held at 1. Alpha is kept as it is.
Color Scale(Color c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

// One prop recipe. The role names that `build` asks for must be spelled as in `roles`, because the
// lookup is by text and a miss is not reported. Build functions that leave their last parameter
// unnamed ignore the seed, so more variants of those kinds only repeat the same shape.
struct Kind {
    const char* name;
    float height;
    std::vector<std::pair<const char*, Color>> roles;
    std::function<void(MeshBuilder&, const std::function<Color(const char*)>&, uint32_t)> build;
};

// Made once, on the first call, and never changed, so pointers and references into it stay valid
// while the program runs. A new kind needs only a new entry here; the lookups find it by name.
const std::vector<Kind>& Table() {
    static const std::vector<Kind> kinds = {
        {"RoundTree",
         3.2f,
         {{"trunk", {0.55f, 0.36f, 0.22f, 1}}, {"leaves", {0.33f, 0.66f, 0.29f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             // The trunk stands on the ground and ends inside the crown: no caps.
             b.Cylinder(At({0, 0, 0}), 0.22f, 0.15f, 1.4f, 7, color("trunk"), 1, nullptr,
                        MeshBuilder::Caps::None);
             const Color leaves = color("leaves");
             // Each lump of the crown gets its own seed, so their surfaces are not bumpy in the
             // same places. The topmost lump reaches 2.75 + 0.45 = 3.2, the height given for the
             // kind.
             b.Blob(At({0, 2.0f, 0}), {1.05f, 0.95f, 1.05f}, 9, 6, leaves, 0.1f, seed);
             b.Blob(At({0.55f, 1.65f, 0.2f}), {0.65f, 0.6f, 0.65f}, 7, 4, Scale(leaves, 0.92f), 0.1f,
                    seed + 1);
             b.Blob(At({-0.5f, 1.7f, -0.25f}), {0.6f, 0.55f, 0.6f}, 7, 4, Scale(leaves, 1.06f), 0.1f,
                    seed + 2);
             b.Blob(At({0.1f, 2.75f, 0.1f}), {0.55f, 0.45f, 0.55f}, 7, 4, Scale(leaves, 1.12f), 0.1f,
                    seed + 3);
         }},
        {"PineTree",
         3.6f,
         {{"trunk", {0.5f, 0.33f, 0.2f, 1}},
          {"leaves", {0.18f, 0.48f, 0.3f, 1}},
          {"tips", {0.18f, 0.48f, 0.3f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             b.Cylinder(At({0, 0, 0}), 0.2f, 0.14f, 0.9f, 7, color("trunk"), 1, nullptr,
                        MeshBuilder::Caps::None);
             // The default tips equal the default leaves. A palette that changes only "leaves"
             // therefore keeps the green default on the tips, so set both to recolour the whole
             // tree.
             const Color leaves = color("leaves"), tips = color("tips");
             for (int i = 0; i < 3; ++i) {
                 // Tiers start at 0.7, 1.55 and 2.4 with radii 1.15, 0.85 and 0.55. Each is 1.35
                 // tall but the next begins 0.85 higher, so they overlap by 0.5 and the open
                 // bottom of a tier sits over the one below.
                 const float y = 0.7f + 0.85f * static_cast<float>(i);
                 const float r = 1.15f - 0.3f * static_cast<float>(i);
                 // Snow or light on the upper part of each tier; a tier's underside is never seen.
                 b.Cylinder(
                     At({0, y, 0}), r, 0, 1.35f, 11, leaves, 2,
                     [=](Vec3 p) { return p.y > 0.6f ? tips : Scale(leaves, 0.9f + 0.1f * p.y); },
                     MeshBuilder::Caps::None);
             }
         }},
        {"PalmTree",
         4.0f,
         {{"trunk", {0.72f, 0.55f, 0.36f, 1}}, {"leaves", {0.26f, 0.68f, 0.3f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             // A trunk of stacked, slightly leaning rings.
             const Color trunk = color("trunk");
             // The foot of the next trunk ring. After the loop it has become the top of the trunk,
             // about (1.05, 3.36, 0), and the leaves and the crown's heart are placed from it.
             Vec3 p{0, 0, 0};
             for (int i = 0; i < 6; ++i) {
                 const float r = 0.2f - 0.015f * static_cast<float>(i);
                 // Each ring's ends are inside its neighbours (or the ground, or the crown).
                 b.Cylinder(At(p, {0, 0, -4.0f * static_cast<float>(i)}), r, r * 0.85f, 0.58f, 7,
                            Scale(trunk, i % 2 ? 0.9f : 1.0f), 1, nullptr, MeshBuilder::Caps::None);
                 // The step up is 0.56 while a ring is 0.58 long, which leaves a small overlap
                 // that hides the uncapped ends. The sideways step grows with i, as the tilt does,
                 // so the trunk curves instead of leaning straight.
                 p = p + Vec3{0.07f * static_cast<float>(i), 0.56f, 0};
             }
             const Color leaves = color("leaves");
             for (int i = 0; i < 7; ++i) {
                 // Seven leaves spread around the full turn, about 51 degrees apart, with a seeded
                 // shift. In the product below, the right-hand transform droops the leaf and moves
                 // it out from the trunk, then the left one turns it about the crown; swapping
                 // them would break the fan.
                 const float a = 360.0f * static_cast<float>(i) / 7.0f + 20 * MeshBuilder::Hash(i, 0, seed);
                 b.Blob(At(p, {0, a, 0}) * At({0.8f, -0.2f, 0}, {0, 0, -22}), {1.0f, 0.07f, 0.3f}, 6, 3,
                        Scale(leaves, 0.9f + 0.2f * static_cast<float>(i % 2)));
             }
             b.Blob(At(p + Vec3{0, -0.1f, 0}), {0.22f, 0.2f, 0.22f}, 6, 4, {0.45f, 0.3f, 0.15f, 1});
         }},
        {"Bush",
         1.0f,
         {{"leaves", {0.3f, 0.6f, 0.28f, 1}}, {"petals", {0.95f, 0.4f, 0.5f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             const Color leaves = color("leaves");
             b.Blob(At({0, 0.35f, 0}), {0.7f, 0.5f, 0.6f}, 9, 5, leaves, 0.12f, seed);
             b.Blob(At({0.45f, 0.28f, 0.15f}), {0.45f, 0.38f, 0.45f}, 7, 4, Scale(leaves, 1.1f), 0.1f,
                    seed + 1);
             for (int i = 0; i < 5; ++i) {
                 // Steps of 1.3 radians carry five blossoms to 5.2, most of the way round the
                 // bush. The seed is added as an angle, so another seed turns the whole ring.
                 const float a = static_cast<float>(i) * 1.3f + static_cast<float>(seed);
                 b.Blob(At({0.5f * std::cos(a), 0.62f + 0.1f * std::sin(a * 2), 0.45f * std::sin(a)}),
                        {0.1f, 0.08f, 0.1f}, 4, 2, color("petals"));
             }
         }},
        {"Rock",
         0.8f,
         {{"stone", {0.6f, 0.6f, 0.62f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             const Color stone = color("stone");
             // The shade rises with height from 0.85 at the foot to 1.1 at the top, which gives
             // the stone a darker base without any texture.
             b.Blob(At({0, 0.15f, 0}), {0.75f, 0.55f, 0.6f}, 8, 5, stone, 0.22f, seed,
                    [=](Vec3 p) { return Scale(stone, 0.85f + 0.25f * std::clamp(p.y + 0.3f, 0.0f, 1.0f)); });
             b.Blob(At({0.55f, 0.05f, 0.3f}), {0.35f, 0.28f, 0.3f}, 6, 4, Scale(stone, 0.9f), 0.2f, seed + 7);
         }},
        {"Fence",
         0.9f,
         {{"wood", {0.78f, 0.58f, 0.38f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             // One 2-unit section along x: two posts and two rails.
             const Color wood = color("wood");
             for (float x : {-1.0f, 1.0f}) {
                 b.Box(At({x, 0.42f, 0}), {0.16f, 0.84f, 0.16f}, Scale(wood, 0.9f));
                 b.Box(At({x, 0.87f, 0}, {0, 45, 0}), {0.11f, 0.08f, 0.11f}, Scale(wood, 0.9f));
             }
             // The rails are 2.1 long and the posts stand at -1 and 1, so each rail ends at 1.05,
             // inside a post that reaches 1.08. Sections set 2 units apart share the place of a
             // post and join without a gap.
             b.Box(At({0, 0.62f, 0}), {2.1f, 0.12f, 0.07f}, wood);
             b.Box(At({0, 0.32f, 0}), {2.1f, 0.12f, 0.07f}, wood);
         }},
        {"Flowers",
         0.5f,
         {{"stem", {0.3f, 0.6f, 0.25f, 1}},
          {"petals", {1.0f, 0.85f, 0.3f, 1}},
          {"centre", {0.95f, 0.55f, 0.2f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             // Each flower a thin stem under a flat five-petal star with a round heart: seen from
             // above they read as flowers at a few pixels across, for a fifth of the triangles of
             // round heads.
             for (int i = 0; i < 5; ++i) {
                 // The second argument of Hash differs for x, z, height and turn, so the four
                 // values do not follow one another within a flower.
                 const float x = 0.45f * MeshBuilder::Hash(i, 1, seed),
                             z = 0.45f * MeshBuilder::Hash(i, 2, seed);
                 const float h = 0.3f + 0.12f * MeshBuilder::Hash(i, 3, seed);
                 b.Cylinder(At({x, 0, z}), 0.025f, 0.02f, h, 3, color("stem"), 1, nullptr,
                            MeshBuilder::Caps::None);
                 std::vector<rb::Vec2> star, heart;
                 const float turn = 72.0f * MeshBuilder::Hash(i, 4, seed);
                 for (int k = 0; k < 10; ++k) {
                     const float a = (turn + 36.0f * static_cast<float>(k)) * rb::kDeg2Rad;
                     // Ten points alternate between the tips at 0.14 and the notches at 0.06,
                     // which makes five petals.
                     const float r = k % 2 ? 0.06f : 0.14f;
                     star.push_back({r * std::cos(a), -r * std::sin(a)});
                 }
                 for (int k = 0; k < 5; ++k) {
                     // The extra 36 degrees line the heart's corners up with the star's notches.
                     // Its radius of 0.05 is below the notch radius of 0.06, so it never sticks
                     // out between petals.
                     const float a = (turn + 36.0f + 72.0f * static_cast<float>(k)) * rb::kDeg2Rad;
                     heart.push_back({0.05f * std::cos(a), -0.05f * std::sin(a)});
                 }
                 b.Polygon(At({x, h, z}), star, i % 2 ? color("petals") : Scale(color("petals"), 0.85f));
                 // Raised a little above the star, since two flat faces at the same height would
                 // flicker against each other.
                 b.Polygon(At({x, h + 0.012f, z}), heart, color("centre"));
             }
         }},
        {"Mushroom",
         0.6f,
         {{"stem", {0.95f, 0.92f, 0.85f, 1}}, {"cap", {0.85f, 0.2f, 0.15f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             b.Cylinder(At({0, 0, 0}), 0.12f, 0.1f, 0.35f, 7, color("stem"), 1, nullptr,
                        MeshBuilder::Caps::None);
             const Color cap = color("cap");
             // Spots come from a grid of cells 1/9 wide, white where the two cell numbers add up
             // to a multiple of 5: x 0.23 and z 0 give 11 + 9 = 20, a spot, while x 0 and z 0 give
             // 18, plain. Adding 1 keeps the values positive, so the cast rounds every cell the
             // same way.
             b.Blob(At({0, 0.36f, 0}), {0.32f, 0.2f, 0.32f}, 10, 6, cap, 0, 1, [=](Vec3 p) {
                 return (static_cast<int>((p.x + 1) * 9) + static_cast<int>((p.z + 1) * 9)) % 5 == 0
                            ? Color{1, 1, 1, 1}
                            : cap;
             });
         }},
        {"LeafPile",
         0.25f,
         {{"leaves", {0.9f, 0.45f, 0.12f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             const Color leaves = color("leaves");
             for (int i = 0; i < 7; ++i) {
                 const float x = 0.6f * MeshBuilder::Hash(i, 5, seed),
                             z = 0.5f * MeshBuilder::Hash(i, 6, seed);
                 // A leaf is a flat diamond, pointed along its length.
                 b.Blob(At({x, 0.03f, z}, {0, 50.0f * static_cast<float>(i), 0}), {0.2f, 0.04f, 0.12f}, 4, 2,
                        Scale(leaves, 0.8f + 0.12f * static_cast<float>(i % 3)));
             }
             b.Blob(At({0, 0.02f, 0}), {0.45f, 0.12f, 0.38f}, 8, 3, Scale(leaves, 0.9f), 0.2f, seed);
         }},
        {"Snowman",
         1.7f,
         {{"snow", {0.97f, 0.98f, 1.0f, 1}},
          {"nose", {1.0f, 0.5f, 0.1f, 1}},
          {"scarf", {0.85f, 0.2f, 0.25f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             const Color snow = color("snow");
             b.Blob(At({0, 0.42f, 0}), {0.5f, 0.45f, 0.5f}, 12, 8, snow);
             b.Blob(At({0, 1.0f, 0}), {0.36f, 0.34f, 0.36f}, 12, 8, snow);
             b.Blob(At({0, 1.45f, 0}), {0.26f, 0.25f, 0.26f}, 12, 8, snow);
             // The nose points towards -z, where the eyes also are, so that is the side the
             // snowman faces before any yaw.
             b.Cylinder(At({0, 1.45f, -0.22f}, {-90, 0, 0}), 0.06f, 0, 0.28f, 6, color("nose"));
             // The scarf covers 1.17 to 1.27, where the head's lower end sinks into the body.
             b.Cylinder(At({0, 1.17f, 0}), 0.3f, 0.3f, 0.1f, 12, color("scarf"));
             for (float x : {-0.09f, 0.09f})
                 b.Blob(At({x, 1.53f, -0.22f}), {0.035f, 0.035f, 0.035f}, 5, 3, {0.1f, 0.1f, 0.12f, 1});
         }},
        {"WindmillTower",
         4.6f,
         {{"wall", {0.96f, 0.92f, 0.84f, 1}}, {"roof", {0.78f, 0.3f, 0.22f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             // Four rows over a height of 3.4 put an edge every 0.85, the same step the fmod below
             // uses for its dark bands. Change the height, the rows and that step together. The
             // wall colour is copied into the lambda, so it does not depend on the lookup.
             b.Cylinder(At({0, 0, 0}), 0.95f, 0.6f, 3.4f, 14, color("wall"), 4, [c = color("wall")](Vec3 p) {
                 return Scale(c, std::fmod(p.y, 0.85f) < 0.06f ? 0.82f : 1.0f);
             });
             b.Cylinder(At({0, 3.4f, 0}), 0.8f, 0, 1.2f, 14, color("roof"));
             b.Box(At({0, 0.55f, -0.9f}), {0.5f, 1.0f, 0.1f}, {0.45f, 0.3f, 0.2f, 1});
         }},
        {"WindmillBlades",
         2.4f,
         {{"sail", {0.98f, 0.97f, 0.93f, 1}}, {"wood", {0.55f, 0.36f, 0.22f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             // Four sails in the XY plane around the hub, turning about z.
             for (int i = 0; i < 4; ++i) {
                 const float a = 90.0f * static_cast<float>(i);
                 // The offset is applied before the turn, so each arm runs outwards from the hub
                 // at the origin. The kind's height of 2.4 is thus the reach from the hub, not the
                 // full span.
                 b.Box(At({}, {0, 0, a}) * At({0, 1.2f, 0}), {0.1f, 2.4f, 0.08f}, color("wood"));
                 b.Box(At({}, {0, 0, a}) * At({0.28f, 1.4f, 0}), {0.45f, 1.8f, 0.04f}, color("sail"));
             }
             b.Blob(At({0, 0, -0.05f}), {0.2f, 0.2f, 0.2f}, 8, 5, color("wood"));
         }},
        {"Cloud",
         1.2f,
         {{"cloud", {1, 1, 1, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             const Color c = color("cloud");
             b.Blob(At({0, 0.5f, 0}), {1.3f, 0.6f, 0.9f}, 10, 6, c, 0.06f, seed);
             b.Blob(At({1.0f, 0.35f, 0.1f}), {0.8f, 0.45f, 0.6f}, 8, 5, c, 0.06f, seed + 1);
             b.Blob(At({-1.0f, 0.4f, -0.1f}), {0.85f, 0.5f, 0.65f}, 8, 5, c, 0.06f, seed + 2);
             b.Blob(At({0.3f, 0.95f, 0}), {0.7f, 0.5f, 0.55f}, 8, 5, c, 0.06f, seed + 3);
         }},
        {"Umbrella",
         2.3f,
         {{"pole", {0.95f, 0.95f, 0.95f, 1}}, {"stripeA", {0.95f, 0.3f, 0.3f, 1}}, {"stripeB", {1, 1, 1, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             // The pole and the canopy share the same 8 degree lean and must be changed together;
             // the canopy's own x offset follows the leaning pole.
             b.Cylinder(At({0, 0, 0}, {0, 0, 8}), 0.05f, 0.05f, 2.1f, 6, color("pole"));
             const Color sa = color("stripeA"), sb = color("stripeB");
             b.Cylinder(At({-0.28f, 1.75f, 0}, {0, 0, 8}), 1.3f, 0, 0.55f, 16, sa, 1, [=](Vec3 p) {
                 const float a = std::atan2(p.z, p.x);
                 // Eight sectors of 45 degrees over 16 sides, so a stripe is two sides wide. An
                 // angle of exactly pi gives 8, even like the 0 at -pi, so both ends of the atan2
                 // range get the same colour.
                 return static_cast<int>(std::floor((a + rb::kPi) / (rb::kPi / 4))) % 2 ? sa : sb;
             });
         }},
        {"Towel",
         0.05f,
         {{"stripeA", {0.25f, 0.6f, 0.95f, 1}}, {"stripeB", {1, 0.95f, 0.6f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             for (int i = 0; i < 5; ++i)
                 b.Box(At({-0.8f + 0.4f * static_cast<float>(i), 0.015f, 0}), {0.4f, 0.03f, 0.9f},
                       i % 2 ? color("stripeB") : color("stripeA"));
         }},
        {"Water",
         0.0f,
         {{"water", {0.3f, 0.7f, 0.9f, 1}}, {"foam", {0.9f, 0.97f, 1.0f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t) {
             // A strip of sea along x beyond a foamy shoreline at z = 0, reaching towards +z.
             b.Polygon(At({0, 0.02f, 0}), {{-60, 0}, {60, 0}, {60, 60}, {-60, 60}}, color("water"));
             // The foam lies 0.005 above the water and spans the shoreline from -0.25 to 0.35, so
             // it covers the water's straight edge.
             b.Polygon(At({0, 0.025f, 0}), {{-60, -0.25f}, {60, -0.25f}, {60, 0.35f}, {-60, 0.35f}},
                       color("foam"));
         }},
        {"Pond",
         0.0f,
         {{"water", {0.35f, 0.65f, 0.9f, 1}}, {"shore", {0.55f, 0.5f, 0.4f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             std::vector<rb::Vec2> rim, inner;
             for (int i = 0; i < 18; ++i) {
                 const float a = 2 * rb::kPi * static_cast<float>(i) / 18;
                 // One wobble scales both outlines. The water therefore follows the shore and
                 // stays inside it at every point, which separate random values would not ensure.
                 const float r = 1 + 0.12f * MeshBuilder::Hash(i, 9, seed);
                 rim.push_back({std::cos(a) * 1.9f * r, std::sin(a) * 1.3f * r});
                 inner.push_back({std::cos(a) * 1.65f * r, std::sin(a) * 1.1f * r});
             }
             b.Polygon(At({0, 0.015f, 0}), rim, color("shore"));
             b.Polygon(At({0, 0.025f, 0}), inner, color("water"));
         }},
        {"Empty", 0.0f, {}, [](MeshBuilder&, auto, uint32_t) {}},
        {"GrassTuft",
         0.4f,
         {{"grass", {0.4f, 0.7f, 0.3f, 1}}},
         [](MeshBuilder& b, auto color, uint32_t seed) {
             const Color g = color("grass");
             for (int i = 0; i < 6; ++i) {
                 const float a = 60.0f * static_cast<float>(i) + 20 * MeshBuilder::Hash(i, 4, seed);
                 // Each blade tilts 18 degrees and takes its own yaw, so the tuft opens outwards.
                 // A top radius of 0 ends it in a point.
                 b.Cylinder(At({0, 0, 0}, {0, a, 18}), 0.05f, 0, 0.4f + 0.1f * MeshBuilder::Hash(i, 8, seed),
                            3, Scale(g, 0.85f + 0.06f * static_cast<float>(i % 3)), 1, nullptr,
                            MeshBuilder::Caps::None);
             }
         }},
    };
    return kinds;
}

// The match is exact, including case. Returns null for an unknown name, which each caller turns
// into its own empty answer.
const Kind* Find(const std::string& name) {
    for (const Kind& k : Table())
        if (name == k.name) return &k;
    return nullptr;
}

}  // namespace

namespace SceneryMeshes {

const std::vector<std::string>& Kinds() {
    // Names appear in table order. The list is filled once, and callers share it by reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Kind& k : Table()) n.push_back(k.name);
        return n;
    }();
    return names;
}

bool Known(const std::string& kind) {
    return Find(kind) != nullptr;
}

// Gives role names only, without their default colours. The list is empty both for an unknown kind
// and for "Empty", so use Known to tell them apart.
std::vector<std::string> Roles(const std::string& kind) {
    std::vector<std::string> roles;
    if (const Kind* k = Find(kind))
        for (const auto& [role, c] : k->roles) roles.push_back(role);
    return roles;
}

// Zero means flat as well as unknown: "Water" and "Pond" give 0 too.
float Height(const std::string& kind) {
    const Kind* k = Find(kind);
    return k ? k->height : 0;
}

std::shared_ptr<rb::Mesh> Make(const std::string& kind, const Palette& palette, uint32_t seed) {
    const Kind* k = Find(kind);
    // Only an unknown name gives null. "Empty" is a known kind and still goes through Build, with
    // no shapes added.
    if (!k) return nullptr;
    MeshBuilder b;
    // A colour is taken from the palette first, then from the kind's defaults, then white. Palette
    // entries for roles the kind does not use are ignored silently. The lambda refers to locals of
    // this call, so it must not be kept after `build` returns.
    auto color = [&](const char* role) {
        if (auto it = palette.find(role); it != palette.end()) return it->second;
        for (const auto& [r, c] : k->roles)
            if (std::string(r) == role) return c;
        return Color::White();
    };
    k->build(b, color, seed);
    return b.Build(kind);
}

// The origin is at the foot. The cap sits on top of `height` and adds 0.18 of the radius, so a
// post of radius 0.5 and height 2 ends at 2.09. The shaft narrows to 0.9 of its radius, which is
// also where the cap starts, so the two must change together.
std::shared_ptr<rb::Mesh> WoodPole(float radius, float height, rb::Color wood, int sides, int rings) {
    MeshBuilder b;
    // Streaks run along the post and wander a little; the top shows rings around the heart.
    auto grain = [=](Vec3 p) {
        const float a = std::atan2(p.z, p.x);
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        // The small tolerance lets points at the top pass in spite of rounding.
        if (p.y >= height - 1e-4f && r < radius * 0.95f) {
            const float ring = 0.5f + 0.5f * std::sin(r / radius * 18.0f);
            return Scale(wood, 1.08f - 0.22f * ring);
        }
        // The factors on the angle, 7 here and 23 below, must stay whole numbers: the pattern then
        // closes where atan2 jumps from pi to -pi, and a fraction would show a seam down the post.
        // The inner sine shifts the streaks sideways by at most 1.4 / 7 = 0.2 radians.
        const float streak = 0.5f + 0.5f * std::sin(a * 7.0f + std::sin(p.y * 3.1f) * 1.4f);
        const float fine = 0.5f + 0.5f * std::sin(a * 23.0f + p.y * 2.0f);
        return Scale(wood, 1.02f - 0.2f * streak * streak - 0.06f * fine);
    };
    // The post's foot is in the ground and its top under the cap: neither is closed.
    b.Cylinder(At({0, 0, 0}), radius, radius * 0.9f, height, sides, wood, std::max(rings, 1), grain,
               MeshBuilder::Caps::None);
    // A rounded, slightly darker cap so the top reads as cut wood.
    b.Cylinder(At({0, height, 0}), radius * 0.9f, radius * 0.78f, radius * 0.18f, sides, Scale(wood, 0.92f),
               1, grain, MeshBuilder::Caps::Top);
    return b.Build("WoodPole");
}

// The hand lies along z with the wrist near the origin, the fingers towards +z and the thumb on
// the +x side. Pointing keeps one finger straight and curls the other three.
std::shared_ptr<rb::Mesh> CartoonHand(rb::Color skin, rb::Color cuff, bool pointing) {
    MeshBuilder b;
    const Color shade = Scale(skin, 0.9f);
    // Palm: a soft, flat-ish block, wider than long.
    b.Blob(At({0, 0, 0.55f}), {0.5f, 0.24f, 0.5f}, 12, 7, skin);
    // Fingers: stretched or curled under the palm.
    const float xs[4] = {-0.33f, -0.11f, 0.11f, 0.33f};
    const float lengths[4] = {0.6f, 0.72f, 0.68f, 0.55f};
    for (int i = 0; i < 4; ++i) {
        // An open hand stretches all four fingers; a pointing one only the second, whose rounded
        // tip ends at 0.95 + 0.72 + 0.1 = 1.77 along z.
        const bool straight = !pointing || i == 1;
        const float len = lengths[i];
        const Vec3 root{xs[i] * (pointing ? 0.9f : 1.0f), 0.02f, 0.95f};
        if (straight) {
            // The finger's root is in the palm and its end in the fingertip: no caps.
            b.Cylinder(At(root, {90, 0, 0}), 0.11f, 0.1f, len, 10, i % 2 ? skin : shade, 1, nullptr,
                       MeshBuilder::Caps::None);
            b.Blob(At(root + Vec3{0, 0, len}), {0.1f, 0.1f, 0.1f}, 8, 5, i % 2 ? skin : shade);
        } else {
            // A curled finger: a knuckle and a short segment folded down and back.
            b.Blob(At(root + Vec3{0, -0.05f, 0.05f}), {0.12f, 0.13f, 0.16f}, 8, 5, shade);
            b.Blob(At(root + Vec3{0, -0.16f, -0.08f}), {0.1f, 0.1f, 0.14f}, 6, 4, shade);
        }
    }
    // Thumb: out to the side and forward.
    b.Cylinder(At({0.45f, 0, 0.45f}, {90, 35, 0}), 0.13f, 0.11f, 0.42f, 10, skin, 1, nullptr,
               MeshBuilder::Caps::None);
    // Moves to the thumb's root, turns by its 35 degrees, then goes 0.42 along it, so the tip
    // lands on the cylinder's open end. The root, angle and length repeat those of the cylinder
    // above and must match them.
    b.Blob(At({0.45f, 0, 0.45f}) * At({}, {0, 35, 0}) * At({0, 0, 0.42f}), {0.12f, 0.12f, 0.12f}, 8, 5, skin);
    // Cuff at the wrist, and a little of the sleeve.
    b.Cylinder(At({0, 0, 0.2f}, {-90, 0, 0}), 0.3f, 0.3f, 0.2f, 16, cuff);
    b.Blob(At({0, 0, 0.05f}), {0.31f, 0.24f, 0.14f}, 12, 5, Scale(cuff, 0.85f));
    return b.Build(pointing ? "PointingHand" : "Hand");
}

namespace {

// The part of polygon `poly` on the inner side of the edge a-b (convex clipping, one edge).
std::vector<rb::Vec2> ClipEdge(const std::vector<rb::Vec2>& poly, rb::Vec2 a, rb::Vec2 b, float sign) {
    // Positive on the inner side, zero on the line. `sign` flips the test for polygons that run
    // clockwise.
    auto side = [&](rb::Vec2 p) { return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
    std::vector<rb::Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const rb::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        const float sp = side(p), sq = side(q);
        if (sp >= 0) out.push_back(p);
        // The edge p-q crosses the line, so the crossing point is added. One value is negative and
        // the other is not, so the division below cannot be by zero: 3 and -1 give t = 0.75, three
        // quarters of the way to q.
        if ((sp >= 0) != (sq >= 0)) {
            const float t = sp / (sp - sq);
            out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<rb::Mesh> TiledFill(const std::vector<rb::Vec3>& corners, rb::Vec3 centre, rb::Color color,
                                    float tile, float inset) {
    MeshBuilder b;
    // Fewer than three corners enclose nothing, and a tile size of 0 would divide by zero further
    // down. Both give a mesh with no shapes, not null.
    if (corners.size() < 3 || tile <= 0) return b.Build("TiledFill");
    // Corners in order around their middle, relative to `centre`, pulled in by `inset`.
    rb::Vec2 mid{};
    for (Vec3 c : corners) mid = mid + rb::Vec2{c.x, c.z};
    mid = mid * (1.0f / static_cast<float>(corners.size()));
    std::vector<rb::Vec2> poly;
    for (Vec3 c : corners) poly.push_back({c.x, c.z});
    // Sorting by angle around the middle lets the corners come in any order. The clipping below
    // also needs the outline to be convex.
    std::sort(poly.begin(), poly.end(), [&](rb::Vec2 a, rb::Vec2 q) {
        return std::atan2(a.y - mid.y, a.x - mid.x) < std::atan2(q.y - mid.y, q.x - mid.x);
    });
    for (rb::Vec2& p : poly) {
        const rb::Vec2 d{p.x - mid.x, p.y - mid.y};
        const float len = d.Length();
        // Corners move towards the middle, not edges inwards, so the border is narrower than
        // `inset`: a square with corners 2.83 from the middle and an inset of 0.3 has its sides
        // drawn in by about 0.21. A corner closer than `inset` stays put, which, with an inset of
        // 0 or more, also keeps the division away from a zero length.
        if (len > inset) p = {mid.x + d.x * (len - inset) / len, mid.y + d.y * (len - inset) / len};
    }
    // Counter-clockwise in XZ means the inside is on the left of each edge.
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const rb::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    const float sign = area >= 0 ? 1.0f : -1.0f;
    // Works on a copy, so `poly` stays in the corners' own coordinates for the clipping. Only x
    // and z of `centre` are used.
    auto local = [&](std::vector<rb::Vec2> pts) {
        for (rb::Vec2& p : pts) p = {p.x - centre.x, p.y - centre.z};
        return pts;
    };
    // The grout: the whole area in a darker shade, just under the tiles.
    b.Polygon(At({0, 0, 0}), local(poly), Scale(color, 0.72f));
    float minX = poly[0].x, maxX = minX, minZ = poly[0].y, maxZ = minZ;
    for (rb::Vec2 p : poly) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y), maxZ = std::max(maxZ, p.y);
    }
    // Taken off every side of a tile, so the grout line between two tiles is 12% of the tile size.
    const float gap = tile * 0.06f;
    // Whole cells that cover the outline: with tile 1, x from -2.3 to 1.2 gives i from -3 up to
    // but not including 2. Cells count from the coordinate origin, not from `centre`, so
    // neighbouring fills with the same tile size line up.
    const int i0 = static_cast<int>(std::floor(minX / tile)), i1 = static_cast<int>(std::ceil(maxX / tile));
    const int j0 = static_cast<int>(std::floor(minZ / tile)), j1 = static_cast<int>(std::ceil(maxZ / tile));
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j) {
            const float x0 = static_cast<float>(i) * tile + gap, x1 = static_cast<float>(i + 1) * tile - gap;
            const float z0 = static_cast<float>(j) * tile + gap, z1 = static_cast<float>(j + 1) * tile - gap;
            std::vector<rb::Vec2> sq{{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
            // Cuts the tile by each edge of the outline in turn, so border tiles are trimmed to
            // fit. It stops early once nothing with an area is left.
            for (size_t e = 0; e < poly.size() && sq.size() >= 3; ++e)
                sq = ClipEdge(sq, poly[e], poly[(e + 1) % poly.size()], sign);
            if (sq.size() < 3) continue;
            // Alternates like a chessboard. Testing the lowest bit also works for negative cell
            // numbers.
            const bool odd = ((i + j) & 1) != 0;
            b.Polygon(At({0, 0.006f, 0}), local(sq), odd ? color : Scale(color, 1.14f));
        }
    return b.Build("TiledFill");
}

}  // namespace SceneryMeshes
