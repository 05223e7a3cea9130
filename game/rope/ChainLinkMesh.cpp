#include "game/rope/ChainLinkMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/Mesh.h"

namespace ChainLinkMesh {

rb::Mesh Make(int arcSegments, int wireSides) {
    arcSegments = std::max(arcSegments, 2);
    wireSides = std::max(wireSides, 3);
    // The wire's centre line: half circles of radius `bend` around z = +-straight, in (z, y).
    const float bend = kWidth * 0.5f - kWire;
    const float straight = kLength * 0.5f - kWire - bend;
    struct Sample {
        float z, y;    // on the centre line
        float nz, ny;  // outward, in the link's plane
    };
    std::vector<Sample> line;
    for (int cap = 0; cap < 2; ++cap) {
        const float centre = cap == 0 ? straight : -straight;
        for (int i = 0; i <= arcSegments; ++i) {
            // The +Z end from the bottom to the top, then the -Z end from the top to the bottom.
            const float a = (static_cast<float>(i) / static_cast<float>(arcSegments) - 0.5f) * rb::kPi +
                            (cap == 0 ? 0.0f : rb::kPi);
            const float c = std::cos(a), s = std::sin(a);
            line.push_back({centre + bend * c, bend * s, c, s});
        }
    }
    const size_t n = line.size(), sides = static_cast<size_t>(wireSides);
    rb::Mesh mesh;
    mesh.name = "ChainLink";
    mesh.positions.reserve(n * sides);
    mesh.normals.reserve(n * sides);
    for (const Sample& p : line) {
        for (size_t j = 0; j < sides; ++j) {
            // Half a side off the link's plane, so that a link seen side on shows a face, not an edge.
            const float a = 2 * rb::kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(sides);
            const float out = std::cos(a), across = std::sin(a);
            const rb::Vec3 normal{across, p.ny * out, p.nz * out};
            mesh.normals.push_back(normal);
            mesh.positions.push_back(rb::Vec3{0, p.y, p.z} + normal * kWire);
        }
    }
    mesh.uvs.assign(mesh.positions.size(), rb::Vec2{});
    mesh.indices.reserve(n * sides * 6);
    for (size_t i = 0; i < n; ++i) {
        const size_t i1 = (i + 1) % n;
        for (size_t j = 0; j < sides; ++j) {
            const size_t j1 = (j + 1) % sides;
            const auto at = [&](size_t a, size_t b) { return static_cast<uint32_t>(a * sides + b); };
            // Counter-clockwise seen from outside the wire.
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i1, j1), at(i1, j)});
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i, j1), at(i1, j1)});
        }
    }
    mesh.MarkChanged();
    return mesh;
}

namespace {

struct Level {
    int arc, sides;
    float upTo;  // pixels of link length this detail serves
};
constexpr Level kLevels[] = {{2, 3, 24}, {4, 4, 60}, {8, 6, 1e30f}};
// How far past a threshold a link must be before it changes detail.
constexpr float kMargin = 0.15f;

const std::shared_ptr<const rb::Mesh>* Meshes() {
    static const std::shared_ptr<const rb::Mesh> meshes[3] = {
        std::make_shared<const rb::Mesh>(Make(kLevels[0].arc, kLevels[0].sides)),
        std::make_shared<const rb::Mesh>(Make(kLevels[1].arc, kLevels[1].sides)),
        std::make_shared<const rb::Mesh>(Make(kLevels[2].arc, kLevels[2].sides)),
    };
    return meshes;
}

}  // namespace

const std::shared_ptr<const rb::Mesh>& Shared(Detail detail) {
    return Meshes()[static_cast<int>(detail)];
}

bool IsShared(const rb::Mesh* mesh) {
    for (int i = 0; i < 3; ++i)
        if (Meshes()[i].get() == mesh) return true;
    return false;
}

Detail DetailFor(float pixels, Detail now) {
    int want = 0;
    while (want < 2 && pixels > kLevels[want].upTo) ++want;
    const int have = static_cast<int>(now);
    // Near the border between the detail it has and the next one, a link keeps its detail.
    if (want == have + 1 && pixels < kLevels[have].upTo * (1 + kMargin)) return now;
    if (want == have - 1 && pixels > kLevels[want].upTo * (1 - kMargin)) return now;
    return static_cast<Detail>(want);
}

}  // namespace ChainLinkMesh
