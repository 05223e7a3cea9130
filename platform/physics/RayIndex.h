#pragma once
// The physics world's first look for ray casts: per collider (in the world's registration order) the
// sphere around its world shape, and a grid over the ground plane (x and z) of the small spheres,
// which hands a ray the few colliders it may hit instead of every one.
//
// Colliders change without telling the world: a transform moves, a shape value is assigned. So the
// index looks at them again when either of two counts moved since the last look: the transforms
// from every collider up to its root are watched (Transform::WatchShapePose), and shape values count
// their assignments (ShapeEdits). A look remakes the spheres whose transform's pose stamp changed
// (all of them after a shape value was assigned) and moves them between cells. Adding or removing a
// collider makes the whole grid again at the next look.
//
// The grid never leaves out a collider that geom::MissesSphere would let through: the ray is cut to
// the height band of the gridded spheres and to its reach, both widened by a bound on that test's
// slack, and every cell under what is left is visited. A ray the grid cannot cut short (level or
// unbounded in the band, or across many cells) gets every collider.
#include <cstdint>
#include <span>
#include <vector>

#include "core/Transform.h"
#include "physics/Collider.h"
#include "physics/Geometry.h"
#include "physics/Ray.h"

namespace rb {

class Collider;
class Transform;

class RayIndex {
  public:
    // The collider appended to the world's list, and the one at `index` taken out of it.
    void Add(const Collider& c);
    void Remove(size_t index);

    bool Stale() const {
        return rebuild || Transform::ShapePoseChanges() != seenPoseChanges || ShapeEdits() != seenShapeEdits;
    }
    // Brings the spheres and the grid up to date; `colliders` is the world's list.
    void Refresh(const std::vector<Collider*>& colliders);

    // The colliders (indices into the world's list, ascending) whose sphere the ray (unit direction)
    // may pass within maxDistance: every one that geom::MissesSphere lets through is among them.
    std::span<const uint32_t> Candidates(const Ray& unit, float maxDistance);
    const geom::Sphere& SphereOf(size_t index) const { return entries[index].sphere; }

    // For the tests: whether the last Candidates call used the grid.
    bool lastUsedGrid() const { return usedGrid; }

  private:
    // What a look checks, kept apart from the rest for a short walk: the collider's transform and
    // the pose stamp its sphere was made at (no pose has stamp 0: made at the next look).
    struct Pose {
        const Transform* tf = nullptr;
        unsigned long long stamp = 0;
        const Transform* parent = nullptr;  // tf's parent when the way up was last watched
    };
    struct Entry {
        geom::Sphere sphere{};
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // the cells under the sphere; none when not gridded
        uint32_t mark = 0;                     // the last query that took it
        bool gridded = false;
    };

    void Rebuild();
    // Looks at the colliders on the transforms changed from count `from` to `to`; false, having
    // done nothing, when a change can have moved colliders the ring does not name.
    bool LookAtChanged(unsigned long long from, unsigned long long to,
                       const std::vector<Collider*>& colliders);
    static size_t SlotOf(const Transform* tf, size_t mask);
    // Remakes the sphere of collider i when its pose stamp moved (always with `all`) and moves it
    // between cells; `ownChange` when nothing but its own transform changed since the last look.
    void Look(size_t i, const std::vector<Collider*>& colliders, bool all, bool ownChange);
    // Whether the sphere can go in the grid as it stands, and its cells when it can.
    bool Fits(const geom::Sphere& s, int& x0, int& z0, int& x1, int& z1) const;
    int CellX(float x) const;
    int CellZ(float z) const;
    void Place(uint32_t index, bool add);
    std::span<const uint32_t> AllCandidates();

    std::vector<Pose> poses;
    std::vector<Entry> entries;    // in step with `poses`
    std::vector<uint32_t> always;  // colliders outside the grid (large, infinite, NaN), ascending
    std::vector<std::vector<uint32_t>> cells;
    std::vector<uint32_t> out;  // the candidates' room: one place per collider
    std::vector<float> scratch;
    std::vector<uint32_t> slots;  // open addressing on the transforms' addresses: index + 1, 0 free
    unsigned long long seenPoseChanges = 0, seenShapeEdits = 0, seenRecords = 0;
    bool rebuild = true;
    bool resync = false;  // a collider was removed: `poses` is made again from the world's list
    bool haveGrid = false;
    bool usedGrid = false;
    uint32_t serial = 0;
    // The grid: cells of `cell` units from (gx, gz), nx by nz; spheres of radius up to maxRadius
    // go in it. The band and the largest radius only grow between rebuilds.
    float gx = 0, gz = 0, cell = 1, invCell = 1, gridRadius = 0;
    int nx = 0, nz = 0;
    float ylo = 0, yhi = 0, maxR = 0;
};

}  // namespace rb
