#pragma once
// RopeSection: the cross-section shape that an extruded rope sweeps along its path, as 2D points on
// the unit circle scale (x along the path's normal, y along its binormal). The shape is closed: the
// last vertex repeats the first, so that texture coordinates can wrap. Sections are shared resources
// found by name; "DefaultRopeSection" is a circle of 8 segments.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace rb {

class RopeSection {
  public:
    std::string name;
    std::vector<Vec2> vertices;

    int segmentCount() const { return vertices.size() < 2 ? 0 : static_cast<int>(vertices.size()) - 1; }
    // Outward unit normal of vertex i (from its neighbours along the closed outline).
    Vec2 VertexNormal(int i) const;

    // A circle of `segments` segments (segments + 1 vertices).
    static std::shared_ptr<RopeSection> Circle(std::string name, int segments);

    static constexpr const char* kDefaultName = "DefaultRopeSection";
    static std::shared_ptr<const RopeSection> Default();
    // A registered section by name (the built-in "DefaultRopeSection" always exists), or nullptr.
    static std::shared_ptr<const RopeSection> Find(std::string_view name);
    // Adds or replaces a named section.
    static void Register(std::shared_ptr<const RopeSection> section);
};

}  // namespace rb
