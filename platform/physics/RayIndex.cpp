#include "physics/RayIndex.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "physics/Collider.h"

namespace rb {
namespace {

bool Finite(const geom::Sphere& s) {
    return std::isfinite(s.center.x) && std::isfinite(s.center.y) && std::isfinite(s.center.z) &&
           std::isfinite(s.radius);
}

bool Same(const geom::Sphere& a, const geom::Sphere& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.radius == b.radius;
}

// Beyond this many cells under a ray, every collider is as quick.
constexpr int kMostCellsVisited = 48;
// The grid is at most this many cells on a side (plus a cell of room on each side).
constexpr float kMostCellsAcross = 48;

}  // namespace

void RayIndex::Add(const Collider& c) {
    if (!resync) {
        poses.push_back({&c.gameObject().transform(), 0, nullptr});
        entries.emplace_back();
    }
    rebuild = true;
}

void RayIndex::Remove(size_t /*index*/) {
    // A scene's unload takes its colliders out one by one, from the front: the lists are made
    // again from the world's once, at the next look, instead of closing up at each removal.
    resync = true;
    rebuild = true;
}

void RayIndex::Refresh(const std::vector<Collider*>& colliders) {
    if (resync) {
        // Whatever an entry held is made again below (`all`): only the transforms matter.
        resync = false;
        poses.resize(colliders.size());
        entries.resize(colliders.size());
        for (size_t i = 0; i < colliders.size(); ++i)
            poses[i] = {&colliders[i]->gameObject().transform(), 0, nullptr};
    }
    const bool all = rebuild || ShapeEdits() != seenShapeEdits;
    const unsigned long long from = seenRecords, to = Transform::ShapeChangeRecords();
    seenPoseChanges = Transform::ShapePoseChanges();
    seenShapeEdits = ShapeEdits();
    seenRecords = to;
    // Most looks follow a few poles' own moves: only their colliders can have a new pose.
    if (all || to - from > Transform::kShapeChangeRing || !LookAtChanged(from, to, colliders)) {
        const size_t n = poses.size();
        for (size_t i = 0; i < n; ++i) Look(i, colliders, all, false);
    }
    Transform::TookShapeChanges(to);
    if (rebuild) Rebuild();
}

bool RayIndex::LookAtChanged(unsigned long long from, unsigned long long to,
                             const std::vector<Collider*>& colliders) {
    const size_t mask = slots.size() - 1;
    for (unsigned long long k = from; k != to; ++k) {
        const Transform::ShapeChange& change = Transform::ShapeChangeAt(k);
        // A transform above a collider moves every pose below it: those are not found by address
        // (what was looked at so far is looked at again for nothing).
        if (change.above) return false;
        // Every collider on that transform (an address of no collider's belongs to another world,
        // or to a transform since destroyed).
        for (size_t h = SlotOf(change.tf, mask); slots[h] != 0; h = (h + 1) & mask) {
            const uint32_t i = slots[h] - 1;
            if (poses[i].tf == change.tf) Look(i, colliders, false, true);
        }
    }
    return true;
}

size_t RayIndex::SlotOf(const Transform* tf, size_t mask) {
    const auto a = reinterpret_cast<std::uintptr_t>(tf);
    return static_cast<size_t>((static_cast<unsigned long long>(a >> 4) * 0x9E3779B97F4A7C15ull) >> 40) &
           mask;
}

void RayIndex::Look(size_t i, const std::vector<Collider*>& colliders, bool all, bool ownChange) {
    Pose& p = poses[i];
    const unsigned long long stamp = p.tf->CheckedPoseStamp();
    if (stamp == p.stamp && !all) return;
    p.stamp = stamp;
    const geom::Sphere s = colliders[i]->BoundingSphere();
    // Every transform the pose comes from, as it stands now: a new parent anywhere on the way
    // is a change of a watched transform, which brings the next look and a new walk.
    // When only the collider's own transform changed and kept its parent, the way up is the one
    // walked last time: a new link above is a parent's change, which brings a look at every
    // collider and a new walk.
    if (!ownChange || p.tf->parent() != p.parent) {
        p.parent = p.tf->parent();
        p.tf->WatchShapePose();
        for (const Transform* t = p.parent; t; t = t->parent()) t->WatchShapePoseBelow();
    }
    Entry& e = entries[i];
    if (Same(s, e.sphere)) return;
    e.sphere = s;
    if (rebuild || !e.gridded) return;  // outside the grid, it stays in `always`
    // Most moves (a pole pulsing) stay well inside the cells the sphere is in: it stays there
    // (a cell that no longer holds it only brings one more candidate).
    const float r = s.radius, in = 1e-3f * cell;
    if (r <= gridRadius && s.center.x - r > gx + static_cast<float>(e.x0) * cell + in &&
        s.center.x + r < gx + static_cast<float>(e.x1 + 1) * cell - in &&
        s.center.z - r > gz + static_cast<float>(e.z0) * cell + in &&
        s.center.z + r < gz + static_cast<float>(e.z1 + 1) * cell - in) {
        ylo = std::min(ylo, s.center.y - r);
        yhi = std::max(yhi, s.center.y + r);
        maxR = std::max(maxR, r);
        return;
    }
    int x0, z0, x1, z1;
    if (!Fits(s, x0, z0, x1, z1)) {
        rebuild = true;
        return;
    }
    ylo = std::min(ylo, s.center.y - s.radius);
    yhi = std::max(yhi, s.center.y + s.radius);
    maxR = std::max(maxR, s.radius);
    if (x0 == e.x0 && z0 == e.z0 && x1 == e.x1 && z1 == e.z1) return;
    Place(static_cast<uint32_t>(i), false);
    e.x0 = x0, e.z0 = z0, e.x1 = x1, e.z1 = z1;
    Place(static_cast<uint32_t>(i), true);
}

// The cell's column (row) of a coordinate, clamped to the grid (a NaN gives the first). Positive
// values truncate as they floor.
int RayIndex::CellX(float x) const {
    const float f = (x - gx) * invCell;
    if (!(f > 0)) return 0;
    return f >= static_cast<float>(nx - 1) ? nx - 1 : static_cast<int>(f);
}

int RayIndex::CellZ(float z) const {
    const float f = (z - gz) * invCell;
    if (!(f > 0)) return 0;
    return f >= static_cast<float>(nz - 1) ? nz - 1 : static_cast<int>(f);
}

bool RayIndex::Fits(const geom::Sphere& s, int& x0, int& z0, int& x1, int& z1) const {
    if (!Finite(s) || s.radius > gridRadius) return false;
    const float r = s.radius;
    if (s.center.x - r < gx || s.center.x + r > gx + static_cast<float>(nx) * cell) return false;
    if (s.center.z - r < gz || s.center.z + r > gz + static_cast<float>(nz) * cell) return false;
    x0 = CellX(s.center.x - r);
    x1 = CellX(s.center.x + r);
    z0 = CellZ(s.center.z - r);
    z1 = CellZ(s.center.z + r);
    return true;
}

void RayIndex::Place(uint32_t index, bool add) {
    const Entry& e = entries[index];
    for (int z = e.z0; z <= e.z1; ++z)
        for (int x = e.x0; x <= e.x1; ++x) {
            std::vector<uint32_t>& c = cells[static_cast<size_t>(z * nx + x)];
            if (add)
                c.push_back(index);
            else
                c.erase(std::find(c.begin(), c.end(), index));
        }
}

void RayIndex::Rebuild() {
    rebuild = false;
    haveGrid = false;
    always.clear();
    for (std::vector<uint32_t>& c : cells) c.clear();
    for (Entry& e : entries) e.gridded = false;
    // Colliders by transform, for looks that follow single transforms' changes: at most half full.
    size_t size = 4;
    while (size < 2 * poses.size()) size *= 2;
    slots.assign(size, 0);
    for (uint32_t i = 0; i < poses.size(); ++i) {
        size_t h = SlotOf(poses[i].tf, size - 1);
        while (slots[h] != 0) h = (h + 1) & (size - 1);
        slots[h] = i + 1;
    }
    // The cell fits the usual collider: twice the median radius. Larger spheres (the ground) are
    // looked at by every ray.
    scratch.clear();
    for (const Entry& e : entries)
        if (Finite(e.sphere)) scratch.push_back(e.sphere.radius);
    if (scratch.size() >= 4) {
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2),
                         scratch.end());
        cell = std::max(2 * scratch[scratch.size() / 2], 1e-3f);
        gridRadius = cell;
        float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        bool any = false;
        for (const Entry& e : entries) {
            const geom::Sphere& s = e.sphere;
            if (!Finite(s) || s.radius > gridRadius) continue;
            const float r = s.radius;
            if (!any) {
                x0 = s.center.x - r, x1 = s.center.x + r, z0 = s.center.z - r, z1 = s.center.z + r;
                ylo = s.center.y - r, yhi = s.center.y + r, maxR = r;
                any = true;
                continue;
            }
            x0 = std::min(x0, s.center.x - r), x1 = std::max(x1, s.center.x + r);
            z0 = std::min(z0, s.center.z - r), z1 = std::max(z1, s.center.z + r);
            ylo = std::min(ylo, s.center.y - r), yhi = std::max(yhi, s.center.y + r);
            maxR = std::max(maxR, r);
        }
        const float across = std::max(x1 - x0, z1 - z0);
        if (any && std::isfinite(across)) {
            cell = std::max(cell, across / kMostCellsAcross);
            invCell = 1 / cell;
            // A cell of room on every side, so that a collider moving a little stays in the grid.
            gx = x0 - cell;
            gz = z0 - cell;
            nx = static_cast<int>(std::ceil((x1 - x0) * invCell)) + 2;
            nz = static_cast<int>(std::ceil((z1 - z0) * invCell)) + 2;
            cells.resize(static_cast<size_t>(nx * nz));
            haveGrid = true;
        }
    }
    for (uint32_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (haveGrid && Fits(e.sphere, e.x0, e.z0, e.x1, e.z1)) {
            e.gridded = true;
            Place(i, true);
        } else {
            always.push_back(i);
        }
    }
}

std::span<const uint32_t> RayIndex::AllCandidates() {
    for (uint32_t i = 0; i < entries.size(); ++i) out[i] = i;
    return {out.data(), entries.size()};
}

std::span<const uint32_t> RayIndex::Candidates(const Ray& unit, float maxDistance) {
    usedGrid = false;
    // Each collider comes at most once: room for all of them.
    if (out.size() < entries.size()) out.resize(entries.size());
    if (!haveGrid) return AllCandidates();
    const Vec3 o = unit.origin, d = unit.direction;
    // geom::MissesSphere lets a ray through only when it passes within sqrt(r2) of the centre,
    // r2 = r * r + 1e-4 * (oc2 + r * r) + 1e-6 with oc2 the squared distance from the origin: within
    // r + w, where w bounds the slack over every gridded sphere (D bounds the distance from the
    // origin to their centres), with room for the float error of both tests.
    const float sx = static_cast<float>(nx) * cell * 0.5f, sz = static_cast<float>(nz) * cell * 0.5f;
    const Vec3 mid{gx + sx, (ylo + yhi) * 0.5f, gz + sz};
    const float D = (o - mid).Length() + Vec3{sx, (yhi - ylo) * 0.5f, sz}.Length();
    const float margin = 2e-3f * (1 + D);
    const float w = std::sqrt(1.1e-4f * (D * D + maxR * maxR) + 2e-6f) + margin;
    // It lets a ray through only when it enters that sphere within this reach, or starts inside.
    const float reach = (maxDistance * 1.0001f + 1e-4f) * 1.001f + margin;
    // The point where it enters (or the origin) lies in the spheres' height band, widened by w,
    // and under the cells that a sphere widened by w covers.
    bool useGrid = std::isfinite(w) && std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) &&
                   std::fabs(d.y) >= 1e-3f;
    float ta = 0, tb = reach;
    if (useGrid) {
        float t1 = (ylo - w - o.y) / d.y, t2 = (yhi + w - o.y) / d.y;
        if (t1 > t2) std::swap(t1, t2);
        ta = std::max(ta, t1 - 1e-4f * std::fabs(t1) - margin);
        tb = std::min(tb, t2 + 1e-4f * std::fabs(t2) + margin);
        useGrid = std::isfinite(tb);
    }
    if (!useGrid) return AllCandidates();
    uint32_t* found = out.data();
    size_t n = 0;
    if (ta <= tb) {
        const Vec3 a = o + d * ta, b = o + d * tb;
        const float bx0 = std::min(a.x, b.x) - w, bx1 = std::max(a.x, b.x) + w;
        const float bz0 = std::min(a.z, b.z) - w, bz1 = std::max(a.z, b.z) + w;
        const bool outside = bx1 < gx || bz1 < gz || bx0 > gx + 2 * sx || bz0 > gz + 2 * sz;
        if (!outside) {
            const int cx0 = CellX(bx0), cx1 = CellX(bx1), cz0 = CellZ(bz0), cz1 = CellZ(bz1);
            if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMostCellsVisited) return AllCandidates();
            if (++serial == 0) {
                for (Entry& e : entries) e.mark = 0;
                serial = 1;
            }
            for (int z = cz0; z <= cz1; ++z)
                for (int x = cx0; x <= cx1; ++x)
                    for (uint32_t i : cells[static_cast<size_t>(z * nx + x)])
                        if (entries[i].mark != serial) {
                            entries[i].mark = serial;
                            found[n++] = i;
                        }
        }
    }
    for (const uint32_t i : always) found[n++] = i;
    // Into registration order: a handful, mostly in order already.
    for (size_t a = 1; a < n; ++a) {
        const uint32_t v = found[a];
        size_t b = a;
        for (; b > 0 && found[b - 1] > v; --b) found[b] = found[b - 1];
        found[b] = v;
    }
    usedGrid = true;
    return {found, n};
}

}  // namespace rb
