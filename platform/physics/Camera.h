#pragma once
// Camera: the view into the scene, and the conversions between world, screen and viewport points.
//
// Conventions:
// - The camera looks along its transform's forward(), +Z local; its right() (+X local) is screen
//   right and its up() (+Y local) is screen up. A camera with the identity rotation therefore shows
//   world +X on the right, +Y at the top and looks into +Z. (Read with Math.h's right-handed rule
//   that picture is mirrored: the view matrix below has determinant -1. A triangle a, b, c whose
//   normal (b - a) x (c - a) points at the camera comes out CLOCKWISE on the screen, so a renderer
//   that builds meshes by that rule sets its front faces to clockwise.)
// - Camera (view) space follows GL: x right, y up, the camera looks down -Z. worldToCameraMatrix maps
//   a world point there; it ignores the transform's scale. projectionMatrix is a GL projection to
//   clip space with depth -1..1 (Mat4::Perspective or Mat4::Ortho).
// - Screen points are pixels of Screen::width() x Screen::height() with the origin at the bottom-left
//   corner, as the input layer reports touches; z is the depth in world units along the camera's
//   forward from the camera's position (negative behind the camera).
// - Viewport points are the same with x and y normalised to 0..1 (bottom-left 0,0; top-right 1,1).
// - The aspect ratio is Screen::width() / Screen::height().
#include <cmath>
#include <limits>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "physics/Layers.h"
#include "physics/Ray.h"

namespace rb {

class Camera final : public Cloneable<Camera> {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units, when orthographic
    Color backgroundColor = Color::Hex(0x314D79);
    int cullingMask = kAllLayers;

    // The first camera (in the order they became enabled) tagged "MainCamera", or else the first
    // camera; both only among enabled cameras on active objects of the current engine's scene. While a
    // scene is being woken, a camera that is about to wake also counts. nullptr when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they became enabled.
    static std::vector<Camera*> allCameras();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 position) const;
    Vec3 ScreenToWorldPoint(Vec3 position) const;
    Vec3 WorldToViewportPoint(Vec3 position) const;
    Vec3 ViewportToWorldPoint(Vec3 position) const;
    Vec3 ScreenToViewportPoint(Vec3 position) const;
    Vec3 ViewportToScreenPoint(Vec3 position) const;
    // From the near plane through the screen point (z is ignored): for a perspective camera the ray
    // runs from the camera's position through the point; for an orthographic one along forward().
    Ray ScreenPointToRay(Vec3 position) const;
    Ray ScreenPointToRay(Vec2 position) const { return ScreenPointToRay(Vec3{position.x, position.y, 0}); }
    Ray ViewportPointToRay(Vec3 position) const;

    void OnEnable() final;
    void OnDisable() final;

  private:
    // tan(fieldOfView / 2), kept with the angle it was taken of: every screen ray needs it.
    float TanHalfFov() const {
        if (!(tanOf == fieldOfView)) {
            tanHalfFov = std::tan(fieldOfView * kDeg2Rad * 0.5f);
            tanOf = fieldOfView;
        }
        return tanHalfFov;
    }
    mutable float tanOf = std::numeric_limits<float>::quiet_NaN();
    mutable float tanHalfFov = 0;
};

}  // namespace rb
