/*
 * Turns headings and arcs given in degrees into vectors, and tells whether a point is near a
 * transform and on the wanted side of two vertical planes. IsInRange drives the plane helpers: it
 * takes the offset from the transform, drops points that are too far, then asks MinPlane and
 * MaxPlane, which add the yaw through AngleMin and AngleMax. Nothing is stored between calls, so
 * their order does not matter.
 */
#include "game/common/Utilities.h"

#include <cmath>

rb::Vec3 Utilities::RandomPointInCircle(float radius, float angle) {
    const float a = angle * rb::kDeg2Rad;
    return {radius * std::sin(a), 0, radius * std::cos(a)};
}

rb::Vec3 Utilities::GetDirectionInArc(float minAngle, float maxAngle, rb::Vec3 forwardVector) {
    const float angle = rb::Random::Range(minAngle, maxAngle);
    return rb::Quat::AngleAxis(angle, {0, 0, 1}) * forwardVector;
}

rb::Vec2 Utilities::InsideArc(float minAngle, float maxAngle) {
    const float a = rb::Random::Range(minAngle * rb::kDeg2Rad, maxAngle * rb::kDeg2Rad);
    return {std::cos(a), std::sin(a)};
}

rb::Vec3 Utilities::GetDirectionVectorFromAngle(float angle) {
    const float a = angle * rb::kDeg2Rad;
    return {std::sin(a), 0, -std::cos(a)};
}

float Utilities::Yaw(const rb::Transform& t) {
    return t.eulerAngles().y;
}

float Utilities::AngleMin(const rb::Transform& t, float angle) const {
    return Yaw(t) + angle;
}

float Utilities::AngleMax(const rb::Transform& t, float angle) const {
    return Yaw(t) + angle;
}

rb::Vec3 Utilities::Position(const rb::Transform& t) const {
    return t.position();
}

rb::Plane Utilities::MinPlane(const rb::Transform& t, float minAngle) const {
    const float a = AngleMin(t, minAngle) * rb::kDeg2Rad;
    return rb::Plane(rb::Vec3{std::cos(a), 0, -std::sin(a)}, Position(t));
}

rb::Plane Utilities::MaxPlane(const rb::Transform& t, float maxAngle) const {
    const float b = AngleMax(t, maxAngle) * rb::kDeg2Rad;
    return rb::Plane(rb::Vec3{-std::cos(b), 0, std::sin(b)}, Position(t));
}

bool Utilities::IsInRange(const rb::Transform& t, rb::Vec3 point, float Range, float maxAngle,
                          float minAngle) const {
    // Both planes pass through the position of t, so the sign of this offset's dot product with a
    // normal tells the side.
    const rb::Vec3 d = point - Position(t);
    // The distance counts height too, while the planes' normals have y = 0 and ignore it.
    if (d.Length() > Range) return false;
    const rb::Plane minPlane = MinPlane(t, minAngle);
    const rb::Plane maxPlane = MaxPlane(t, maxAngle);
    if (rb::Dot(d, minPlane.normal) > 0) return true;
    return rb::Dot(d, maxPlane.normal) > 0;
}

rb::Rect Utilities::RectTransformToScreenSpace(const rb::RectTransform& element) {
    const rb::Vec2 size = element.rect().size();
    const rb::Transform& t = element.transform();
    const rb::Vec3 scale = t.lossyScale();
    const float w = size.x * scale.x;
    const float h = size.y * scale.y;
    const rb::Vec3 position = t.position();
    // Example: a 100 by 50 element at scale 2, position (300, 200) and pivot 0.5 gives x 200, y
    // 150, width 200, height 100.
    const rb::Vec2 pivot = element.pivot();
    // Screen y grows upwards, so the pivot's share of the height lies below the position.
    return {position.x - w * pivot.x, position.y - h * pivot.y, w, h};
}
