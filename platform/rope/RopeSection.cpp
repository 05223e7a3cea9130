/*
 * Builds cross-section outlines and keeps the shared ones in a map from name to section. The map
 * is created on first use with the built-in circle already in it, so lookups need no setup call,
 * and registering writes to that same map. Normals are computed from the vertices on each call and
 * not stored.
 */
#include "rope/RopeSection.h"

#include <cmath>
#include <map>

namespace rb {
namespace {

std::map<std::string, std::shared_ptr<const RopeSection>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const RopeSection>, std::less<>> sections = [] {
        std::map<std::string, std::shared_ptr<const RopeSection>, std::less<>> m;
        m[RopeSection::kDefaultName] = RopeSection::Circle(RopeSection::kDefaultName, 8);
        return m;
    }();
    return sections;
}

Vec2 Normalized(Vec2 v) {
    float l = v.Length();
    return l > 1e-12f ? v / l : Vec2{};
}

}  // namespace

Vec2 RopeSection::VertexNormal(int i) const {
    const int n = segmentCount();
    if (n <= 0) return {};
    // The double modulo also wraps negative indices: with n = 8, 8 becomes 0 and -1 becomes 7.
    i = ((i % n) + n) % n;  // the closing vertex shares the first one's normal
    Vec2 prev = vertices[static_cast<size_t>((i + n - 1) % n)];
    Vec2 next = vertices[static_cast<size_t>((i + 1) % n)];
    Vec2 edge = next - prev;
    Vec2 nrm = Normalized(Vec2{edge.y, -edge.x});
    // Outward: away from the shape's centre.
    Vec2 centre;
    for (int k = 0; k < n; ++k) centre = centre + vertices[static_cast<size_t>(k)];
    centre = centre / static_cast<float>(n);
    Vec2 out = vertices[static_cast<size_t>(i)] - centre;
    if (nrm.x * out.x + nrm.y * out.y < 0) nrm = nrm * -1.0f;
    return nrm;
}

std::shared_ptr<RopeSection> RopeSection::Circle(std::string name, int segments) {
    auto s = std::make_shared<RopeSection>();
    s->name = std::move(name);
    segments = segments < 3 ? 3 : segments;
    for (int i = 0; i <= segments; ++i) {
        // i % segments brings the last vertex back to angle 0, so it repeats the first exactly,
        // without the rounding error of sin(2 * kPi).
        float a = 2 * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        s->vertices.push_back({std::cos(a), std::sin(a)});
    }
    return s;
}

std::shared_ptr<const RopeSection> RopeSection::Default() {
    return Registry().at(kDefaultName);
}

std::shared_ptr<const RopeSection> RopeSection::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void RopeSection::Register(std::shared_ptr<const RopeSection> section) {
    // std::move is only a cast here: the name is read before the assignment empties the pointer.
    if (section) Registry()[section->name] = std::move(section);
}

}  // namespace rb
