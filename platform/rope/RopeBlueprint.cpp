/*
 * Turns an editable path of control points into the rest state of a strand: evenly spaced
 * particles, the distances between them, and one named group per control point. RopePath holds the
 * points and treats each neighbouring pair as a cubic Bezier span. Generate validates the inputs,
 * chooses a segment count per span from its length, then walks each span by arc length to emit
 * particles. The particle arrays run in parallel, and the rest lengths are taken from the finished
 * positions, so those must be complete first. A failed call logs the reason and leaves the
 * blueprint empty.
 */
#include "rope/RopeBlueprint.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Log.h"

namespace rb {
namespace {

// Keeps a typo in a level from allocating the whole memory.
constexpr int kMaxParticles = 20000;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string Num(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// The curve starts at p0 and ends at p3; p1 and p2 only shape it.
Vec3 Bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// RopePath

void RopePath::AddControlPoint(Vec3 position, Vec3 inTangentVector, Vec3 outTangentVector, Vec3 normal,
                               float mass, float rotationalMass, float thickness, uint32_t filter,
                               Color color, std::string name) {
    RopeControlPoint p;
    p.position = position;
    p.inTangent = inTangentVector;
    p.outTangent = outTangentVector;
    p.normal = normal;
    p.mass = mass;
    p.rotationalMass = rotationalMass;
    p.thickness = thickness;
    p.filter = filter;
    p.color = color;
    p.name = std::move(name);
    points.push_back(std::move(p));
    Touch();
}

void RopePath::InsertControlPoint(int index, const RopeControlPoint& point) {
    // An index out of range is pulled to the nearest end: with 3 points, -1 inserts at the front
    // and 7 appends.
    index = std::clamp(index, 0, ControlPointCount());
    points.insert(points.begin() + index, point);
    Touch();
}

void RopePath::RemoveControlPoint(int index) {
    // An index out of range changes nothing and does not mark the path as touched.
    if (index < 0 || index >= ControlPointCount()) return;
    points.erase(points.begin() + index);
    Touch();
}

void RopePath::SetControlPoint(int index, const RopeControlPoint& point) {
    if (index < 0 || index >= ControlPointCount()) return;
    points[static_cast<size_t>(index)] = point;
    Touch();
}

void RopePath::Clear() {
    points.clear();
    Touch();
}

// Exact match; if a name is used twice, the first point wins. Returns -1 if there is none.
int RopePath::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].name == name) return static_cast<int>(i);
    return -1;
}

// Tangents are offsets from their own point, so zero tangents give a straight span. Span and t are
// clamped, an empty path gives the origin, and a single point gives its position for any input.
Vec3 RopePath::EvaluatePosition(int span, float t) const {
    if (points.empty()) return {};
    if (points.size() == 1) return points[0].position;
    span = std::clamp(span, 0, SpanCount() - 1);
    const RopeControlPoint& a = points[static_cast<size_t>(span)];
    const RopeControlPoint& b = points[static_cast<size_t>(span) + 1];
    return Bezier(a.position, a.position + a.outTangent, b.position + b.inTangent, b.position, Clamp01(t));
}

// Sums 64 chords, so a curved span measures slightly short while a straight one is exact up to
// rounding.
float RopePath::SpanLength(int span) const {
    if (span < 0 || span >= SpanCount()) return 0;
    constexpr int kSamples = 64;
    float len = 0;
    Vec3 prev = EvaluatePosition(span, 0);
    for (int i = 1; i <= kSamples; ++i) {
        Vec3 p = EvaluatePosition(span, static_cast<float>(i) / kSamples);
        len += Distance(prev, p);
        prev = p;
    }
    return len;
}

float RopePath::Length() const {
    float len = 0;
    for (int s = 0; s < SpanCount(); ++s) len += SpanLength(s);
    return len;
}

void RopePath::FlushEvents() {
    if (!pending) return;
    // Cleared before the calls, so that a request raised by a listener survives for the next
    // flush.
    pending = false;
    for (auto& l : listeners)
        if (l) l();
}

// ---------------------------------------------------------------------------------------------------
// RopeBlueprintBase

void RopeBlueprintBase::ClearParticles() {
    // Drops only what Generate produced; the path and the settings stay, and so does
    // generationCount.
    restPositions.clear();
    particleNormals.clear();
    particleInvMasses.clear();
    particleRadii.clear();
    particleColors.clear();
    particleFilters.clear();
    restLengths.clear();
    particleGroups.clear();
    totalRestLength = 0;
    isGenerated = false;
}

// Returns the first group with this name, so groups of control points that share a name beyond the
// first are reachable only by index. The caller shares ownership, and may still hold the group
// after a new Generate has replaced it.
std::shared_ptr<ParticleGroup> RopeBlueprintBase::FindGroup(std::string_view name) const {
    for (auto& g : particleGroups)
        if (g->name == name) return g;
    return nullptr;
}

// Rebuilds everything from the path and returns whether it worked. All checks come before the
// first particle is emitted. Actors notice the new generation at their next step and reload.
bool RopeBlueprintBase::Generate() {
    // Every call counts, so that actors holding this blueprint drop particles a failed call removed.
    ++generationCount;
    ClearParticles();
    const std::vector<RopeControlPoint>& pts = path.ControlPoints();
    auto fail = [&](const std::string& message) {
        Log::Error("rope", std::string(KindName()) + ": " + message);
        ClearParticles();
        return false;
    };
    if (pts.empty()) return fail("the path has no control points");
    // The finite test is needed as well, because a NaN compares false with 0 and would pass the
    // second test.
    if (!Finite(resolution) || resolution <= 0)
        return fail("resolution must be a positive number of particles per unit (is " + Num(resolution) +
                    ")");
    if (!Finite(thickness) || thickness < 0)
        return fail("thickness must be a non-negative number (is " + Num(thickness) + ")");
    if (pooledParticles < 0)
        return fail("pooledParticles must not be negative (is " + std::to_string(pooledParticles) + ")");

    for (size_t i = 0; i < pts.size(); ++i) {
        const RopeControlPoint& p = pts[i];
        std::string where = "control point " + std::to_string(i) + " (\"" + p.name + "\"): ";
        auto vecField = [&](const char* field, Vec3 v) {
            return Finite(v) ? std::string() : where + field + " is not a finite vector " + Num(v);
        };
        auto massField = [&](const char* field, float v) {
            return (Finite(v) && v >= 0)
                       ? std::string()
                       : where + field + " must be a non-negative number (is " + Num(v) + ")";
        };
        // Reports the first bad field in this order and stops. Zero mass is accepted: it makes a
        // fixed particle.
        for (const std::string& err :
             {vecField("position", p.position), vecField("inTangent", p.inTangent),
              vecField("outTangent", p.outTangent), vecField("normal", p.normal), massField("mass", p.mass),
              massField("rotationalMass", p.rotationalMass), massField("thickness", p.thickness)})
            if (!err.empty()) return fail(err);
    }

    // Segments per span: at least one, otherwise `resolution` per unit of the span's length.
    const int spans = path.SpanCount();
    std::vector<float> spanLengths(static_cast<size_t>(spans));
    std::vector<int> spanSegments(static_cast<size_t>(spans));
    // Starts at 1 because n segments in a row have n + 1 particles. The wide type keeps the sum
    // from overflowing over many spans.
    long long total = 1;
    for (int s = 0; s < spans; ++s) {
        float len = path.SpanLength(s);
        spanLengths[static_cast<size_t>(s)] = len;
        // The small deduction absorbs measuring error: length 2.0001 at resolution 5 gives
        // 10.0005, which would round up to 11 segments but now yields 10.
        double want = std::ceil(static_cast<double>(len) * resolution - 1e-3);
        // Even a span of no length gets one segment. The upper limit is applied before the cast,
        // since a huge double does not fit an int.
        int segs = static_cast<int>(std::clamp(want, 1.0, static_cast<double>(kMaxParticles)));
        spanSegments[static_cast<size_t>(s)] = segs;
        total += segs;
    }
    if (total > kMaxParticles)
        return fail("resolution " + Num(resolution) + " over a path of length " + Num(path.Length()) +
                    " gives " + std::to_string(total) + " particles (at most " +
                    std::to_string(kMaxParticles) + ")");

    const size_t n = static_cast<size_t>(total);
    // Pooled particles only enlarge the reserved capacity here; none are created.
    restPositions.reserve(n + static_cast<size_t>(pooledParticles));
    // Adds one entry to each particle array, which keeps their indices aligned. f is the fraction
    // of the way from a to b.
    auto emit = [&](const RopeControlPoint& a, const RopeControlPoint& b, float f, Vec3 pos) {
        restPositions.push_back(pos);
        Vec3 nrm = Lerp(a.normal, b.normal, f).Normalized();
        // Opposite normals can cancel out halfway, so up is used when no direction is left.
        particleNormals.push_back(nrm.SqrLength() > 0 ? nrm : Vec3::Up());
        float mass = Lerp(a.mass, b.mass, f);
        // Masses 0 and 0.2 blend to 0.1 at the middle, giving an inverse mass of 10. Mass 0 is
        // stored as inverse mass 0, which the simulation treats as immovable.
        particleInvMasses.push_back(mass > 0 ? 1.0f / mass : 0.0f);
        particleRadii.push_back(thickness * Lerp(a.thickness, b.thickness, f));
        particleColors.push_back(Lerp(a.color, b.color, f));
        // Filters cannot be blended, so the nearer point decides, and b wins at exactly one half.
        particleFilters.push_back(f < 0.5f ? a.filter : b.filter);
    };

    // Particle index of each control point, used for the groups below. Spans of 3 and 2 segments
    // give 0, 3 and 5.
    std::vector<int> pointParticle(pts.size(), 0);
    std::vector<float> table;
    for (int s = 0; s < spans; ++s) {
        const RopeControlPoint& a = pts[static_cast<size_t>(s)];
        const RopeControlPoint& b = pts[static_cast<size_t>(s) + 1];
        const int segs = spanSegments[static_cast<size_t>(s)];
        pointParticle[static_cast<size_t>(s)] = static_cast<int>(restPositions.size());
        // Arc length table of the span, inverted for even spacing.
        const int samples = std::max(64, segs * 8);
        table.assign(static_cast<size_t>(samples) + 1, 0.0f);
        Vec3 prev = path.EvaluatePosition(s, 0);
        for (int k = 1; k <= samples; ++k) {
            Vec3 p = path.EvaluatePosition(s, static_cast<float>(k) / samples);
            table[static_cast<size_t>(k)] = table[static_cast<size_t>(k) - 1] + Distance(prev, p);
            prev = p;
        }
        const float len = table.back();
        // Targets grow with k, so the cursor never has to go back within a span.
        size_t cursor = 0;
        for (int k = 0; k < segs; ++k) {
            float f = static_cast<float>(k) / segs;
            float target = len * f;
            while (cursor + 1 < table.size() && table[cursor + 1] < target) ++cursor;
            float t = 0;
            if (k > 0 && len > 0) {
                // The target lies between these two entries. With 0.4 at entry 2, 0.6 at entry 3
                // and a target of 0.5, local is 0.5 and t is 2.5 / 64 for 64 samples. Without this
                // inversion, particles would crowd where the curve moves slowly in t.
                float a0 = table[cursor], a1 = table[std::min(cursor + 1, table.size() - 1)];
                float local = a1 > a0 ? (target - a0) / (a1 - a0) : 0.0f;
                t = (static_cast<float>(cursor) + Clamp01(local)) / samples;
            }
            // A span's first particle takes the control point's position itself, free of rounding.
            // The span's end is left to the next span, so shared points are not emitted twice.
            emit(a, b, f, k == 0 ? a.position : path.EvaluatePosition(s, t));
        }
    }
    // The last control point starts no span, so its particle is added here.
    pointParticle.back() = static_cast<int>(restPositions.size());
    emit(pts.back(), pts.back(), 0, pts.back().position);

    restLengths.reserve(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        // Straight distance between neighbours, not arc length, so freshly placed particles meet
        // their rest lengths exactly at scale 1. On a curve the total is therefore a little below
        // the path's length.
        float l = Distance(restPositions[i], restPositions[i + 1]);
        restLengths.push_back(l);
        totalRestLength += l;
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        auto g = std::make_shared<ParticleGroup>();
        g->name = pts[i].name;
        // The index equals the control point's place in the path. RopeActorBase::ResolveGroup
        // relies on this to match groups from an earlier generation.
        g->index = static_cast<int>(i);
        g->particleIndices.push_back(pointParticle[i]);
        particleGroups.push_back(std::move(g));
    }
    isGenerated = true;
    // Recorded only on success; after a failure it keeps the version of the last path that worked.
    generatedPathVersion = path.version();
    return true;
}

}  // namespace rb
