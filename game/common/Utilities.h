#pragma once
// Utilities: geometry helpers for headings, arcs and planes on the horizontal plane, and the
// screen rectangle of a HUD element. Angles are in degrees unless said otherwise; heading h is the
// horizontal direction (sin h, 0, cos h), so heading 0 is +z and heading 90 is +x. The yaw of a
// transform is its rotation about the vertical axis. A scene component; its instance operations
// read only their arguments.
//
//   Utilities::RandomPointInCircle(2, 90)        -> (2, 0, 0)
//   Utilities::GetDirectionVectorFromAngle(0)    -> (0, 0, -1)
//   utilities.IsInRange(t, p, 5, 45, -45)        -> p within 5 of t and inside one of the half-planes
//   Utilities::RectTransformToScreenSpace(rt)    -> the element's rectangle in screen pixels
#include "core/Core.h"
#include "physics/Ray.h"
#include "routine/Behaviour.h"
#include "ui/Rect.h"
#include "ui/RectTransform.h"

class Utilities : public rb::Script<Utilities> {
  public:
    // The point on the horizontal circle of `radius` at heading `angle`; nothing in it is random.
    static rb::Vec3 RandomPointInCircle(float radius, float angle);
    // `forwardVector` turned about the world z axis by a draw between minAngle and maxAngle.
    static rb::Vec3 GetDirectionInArc(float minAngle, float maxAngle, rb::Vec3 forwardVector);
    // (sin a, 0, -cos a).
    static rb::Vec3 GetDirectionVectorFromAngle(float angle);

    // The yaw of `t` plus `angle` (the two are the same).
    float AngleMin(const rb::Transform& t, float angle) const;
    float AngleMax(const rb::Transform& t, float angle) const;
    rb::Vec3 Position(const rb::Transform& t) const;
    // The plane through `t` facing heading (yaw + minAngle + 90): normal (cos a, 0, -sin a).
    rb::Plane MinPlane(const rb::Transform& t, float minAngle) const;
    // The plane through `t` facing heading (yaw + maxAngle - 90): normal (-cos b, 0, sin b).
    rb::Plane MaxPlane(const rb::Transform& t, float maxAngle) const;
    // `point` is at most Range from `t` and on the positive side of MinPlane(minAngle) or of
    // MaxPlane(maxAngle). A point on both planes is not in range.
    bool IsInRange(const rb::Transform& t, rb::Vec3 point, float Range, float maxAngle, float minAngle) const;

    // The screen rectangle of a HUD element in pixels: x and y are the lower-left corner; for a
    // centred pivot the rectangle's centre is the element's position. Every flight to the HUD aims
    // at its centre.
    static rb::Rect RectTransformToScreenSpace(const rb::RectTransform& element);

  private:
    // (cos a, sin a) for a draw a between minAngle and maxAngle (degrees, turned to radians).
    static rb::Vec2 InsideArc(float minAngle, float maxAngle);
    static float Yaw(const rb::Transform& t);
};
