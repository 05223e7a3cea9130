/*
 * Converts particle positions and radii into frames that renderers can sweep or sample.
 * BuildFrames copies the input into per-thread buffers, thins it, cuts its corners, and then walks
 * the result once to lay tangents and normals and once more to apply twist. SampleFrames
 * interpolates between finished frames and depends on their distances never decreasing.
 * RopePathKey captures the inputs of that work so that callers can tell when to repeat it.
 */
#include "rope/RopePathSmoother.h"

#include <algorithm>
#include <cmath>

#include "rope/RopeActor.h"

namespace rb {
namespace {

constexpr float kMaxDecimationAngle = 45.0f;

// Work buffers of the path passes, kept between calls so that a rope rebuilt every frame (one
// being dragged, one swinging) allocates nothing once they have grown to its size.
struct Scratch {
    // Points and radii are parallel arrays. Each pass reads the current pair, writes the next pair
    // and then swaps, so both must always be filled together.
    std::vector<Vec3> pts, nextPts;
    std::vector<float> rad, nextRad;
    void Swap() {
        pts.swap(nextPts);
        rad.swap(nextRad);
    }
};
// One set per thread, so threads don't share buffers. The next call on the same thread overwrites
// the contents, which is why results are copied out to the caller's vector.
Scratch& Buffers() {
    thread_local Scratch s;
    return s;
}

// Compares the direction from the last kept point with the direction of the next segment, so small
// bends in a long gentle curve add up until a point is kept. A decimation of 0.5 sets the limit to
// 22.5 degrees, a cosine of about 0.924. Both end points are kept.
void Decimate(Scratch& s, float decimation) {
    std::vector<Vec3>& pts = s.pts;
    std::vector<float>& rad = s.rad;
    if (decimation <= 0 || pts.size() < 3) return;
    const float cosLimit = std::cos(Clamp01(decimation) * kMaxDecimationAngle * kDeg2Rad);
    std::vector<Vec3>& p = s.nextPts;
    std::vector<float>& r = s.nextRad;
    p.assign(1, pts.front());
    r.assign(1, rad.front());
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        Vec3 a = (pts[i] - p.back()).Normalized();
        Vec3 b = (pts[i + 1] - pts[i]).Normalized();
        // Keep the point where the path turns by more than the limit (or where it doubles back on a
        // zero-length step, which has no direction to compare).
        if (a.SqrLength() == 0 || b.SqrLength() == 0 || Dot(a, b) < cosLimit) {
            p.push_back(pts[i]);
            r.push_back(rad[i]);
        }
    }
    p.push_back(pts.back());
    r.push_back(rad.back());
    s.Swap();
}

// The first and last segments contribute only the quarter point next to their corner, so n points
// become 2n - 2. For example (0,0), (1,0), (1,1) becomes (0,0), (0.75,0), (1,0.25), (1,1). Two
// points have no corner and stay as they are.
void CutCorners(Scratch& s) {
    std::vector<Vec3>& pts = s.pts;
    std::vector<float>& rad = s.rad;
    if (pts.size() < 3) return;
    std::vector<Vec3>& p = s.nextPts;
    std::vector<float>& r = s.nextRad;
    p.clear();
    r.clear();
    p.reserve(pts.size() * 2);
    r.reserve(pts.size() * 2);
    p.push_back(pts.front());
    r.push_back(rad.front());
    const size_t last = pts.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        if (i > 0) {
            p.push_back(Lerp(pts[i], pts[i + 1], 0.25f));
            r.push_back(Lerp(rad[i], rad[i + 1], 0.25f));
        }
        if (i + 1 < last) {
            p.push_back(Lerp(pts[i], pts[i + 1], 0.75f));
            r.push_back(Lerp(rad[i], rad[i + 1], 0.75f));
        }
    }
    p.push_back(pts.back());
    r.push_back(rad.back());
    s.Swap();
}

// Expects a unit vector. Up is replaced as the reference when the tangent is nearly parallel to
// it, since the projection would then leave almost nothing to normalize.
Vec3 AnyPerpendicular(Vec3 t) {
    Vec3 ref = std::fabs(t.y) < 0.99f ? Vec3::Up() : Vec3::Forward();
    return (ref - t * Dot(ref, t)).Normalized();
}

}  // namespace

void RopePathSmoother::BuildFrames(const std::vector<Vec3>& points, const std::vector<float>& radii,
                                   int smoothing, float decimation, float twist,
                                   std::vector<RopeFrame>& out) {
    out.clear();
    if (points.empty()) return;
    Scratch& scratch = Buffers();
    scratch.pts.assign(points.begin(), points.end());
    scratch.rad.assign(radii.begin(), radii.end());
    // A short radius list is padded with its last value and a long one is cut, so every point has
    // a radius.
    scratch.rad.resize(scratch.pts.size(), radii.empty() ? 0.0f : radii.back());
    Decimate(scratch, decimation);
    // Each level nearly doubles the points: 10 become 18, 34 and then 66 at level 3, which the
    // clamp makes the maximum.
    for (int level = 0; level < std::clamp(smoothing, 0, 3); ++level) CutCorners(scratch);
    const std::vector<Vec3>& pts = scratch.pts;
    const std::vector<float>& rad = scratch.rad;

    const size_t n = pts.size();
    out.resize(n);
    Vec3 lastTangent = Vec3::Right();
    float dist = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) dist += Distance(pts[i - 1], pts[i]);
        // The tangent runs from the previous to the next point, and the ends use their single
        // neighbour. If those two coincide, the last tangent is reused, so the direction is never
        // zero.
        Vec3 a = pts[i > 0 ? i - 1 : 0];
        Vec3 b = pts[i + 1 < n ? i + 1 : n - 1];
        Vec3 t = (b - a).Normalized();
        if (t.SqrLength() == 0) t = lastTangent;
        RopeFrame& f = out[i];
        f.position = pts[i];
        f.tangent = t;
        f.radius = rad[i];
        f.distance = dist;
        if (i == 0) {
            f.normal = AnyPerpendicular(t);
        } else {
            // Parallel transport: turn the previous normal by the rotation between the tangents.
            Vec3 nrm = Quat::FromToRotation(lastTangent, t) * out[i - 1].normal;
            // Removes the part along the tangent that rounding leaves behind, so errors don't
            // build up from frame to frame.
            nrm = nrm - t * Dot(nrm, t);
            f.normal = nrm.SqrLength() > 1e-12f ? nrm.Normalized() : AnyPerpendicular(t);
        }
        lastTangent = t;
    }
    // Twist needs its own pass because the loop above derives each normal from the previous
    // untwisted one; rolling there would accumulate. A twist of 90 at distance 2 rolls the frame
    // by 180 degrees. The binormal follows from the final normal.
    for (RopeFrame& f : out) {
        if (twist != 0) {
            Quat roll = Quat::AngleAxis(twist * f.distance, f.tangent);
            f.normal = (roll * f.normal).Normalized();
        }
        f.binormal = Cross(f.tangent, f.normal);
    }
}

void BuildRopeFrames(const RopeActorBase& actor, const RopePathSmoother* smoother,
                     std::vector<RopeFrame>& out) {
    if (smoother)
        RopePathSmoother::BuildFrames(actor.positions(), actor.radii(), smoother->smoothing,
                                      smoother->decimation, smoother->twist, out);
    else
        RopePathSmoother::BuildFrames(actor.positions(), actor.radii(), 0, 0, 0, out);
}

RopeFrame SampleFrames(const std::vector<RopeFrame>& frames, float distance) {
    if (frames.empty()) return {};
    if (distance <= frames.front().distance || frames.size() == 1) return frames.front();
    if (distance >= frames.back().distance) return frames.back();
    // Finds the first frame beyond the distance; the returns above ensure that it exists and has a
    // predecessor. With frames at 0, 1 and 3, a distance of 1.5 lies between 1 and 3 at t = 0.25.
    auto it = std::upper_bound(frames.begin(), frames.end(), distance,
                               [](float d, const RopeFrame& f) { return d < f.distance; });
    const RopeFrame& b = *it;
    const RopeFrame& a = *(it - 1);
    float span = b.distance - a.distance;
    float t = span > 0 ? (distance - a.distance) / span : 0.0f;
    RopeFrame f;
    f.position = Lerp(a.position, b.position, t);
    // Inside a segment the path is straight: its direction is the segment's.
    Vec3 seg = (b.position - a.position).Normalized();
    f.tangent = seg.SqrLength() > 0 ? seg : a.tangent;
    Vec3 nrm = Lerp(a.normal, b.normal, t);
    // A blend of two normals is generally neither unit length nor perpendicular to the segment, so
    // it is projected and normalized again.
    nrm = nrm - f.tangent * Dot(nrm, f.tangent);
    f.normal = nrm.SqrLength() > 1e-12f ? nrm.Normalized() : AnyPerpendicular(f.tangent);
    f.binormal = Cross(f.tangent, f.normal);
    f.radius = Lerp(a.radius, b.radius, t);
    f.distance = distance;
    return f;
}

RopePathKey RopePathKey::Of(const RopeActorBase* actor, const RopePathSmoother* smoother) {
    RopePathKey key;
    key.actor = actor;
    key.version = actor ? actor->version() : 0;
    key.smoother = smoother;
    // The settings are copied because they are plain public fields without a version of their own;
    // comparing the pointer alone would miss an edit.
    if (smoother) {
        key.smoothing = smoother->smoothing;
        key.decimation = smoother->decimation;
        key.twist = smoother->twist;
    }
    return key;
}

}  // namespace rb
