/*
 * Finds the active cameras and converts points between world, viewport and screen space. Cameras
 * enter the PhysicsSystem's list in OnEnable and leave it in OnDisable; main() and allCameras()
 * search that list. Viewport x and y run from 0 to 1 across the view, and z carries the depth
 * along the camera's forward axis through the conversions. Screen conversions only scale x and y
 * by the screen size, so the world-to-screen functions and the rays are built on the viewport
 * ones.
 */
#include "physics/Camera.h"

#include <cmath>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/Physics.h"
#include "physics/Screen.h"

namespace rb {

namespace {

// A camera whose object would be active once its scene has woken, and which is enabled.
bool AboutToWake(const Camera& c) {
    if (!c.enabled() || c.destroyPending()) return false;
    // One inactive, template or dying ancestor is enough to rule the camera out.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!go.activeSelf() || go.isTemplate() || go.destroyPending()) return false;
    }
    return true;
}

}  // namespace

Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    // The usual case, asked every frame, makes no list: the first active camera tagged MainCamera,
    // or else the first active one.
    if (auto* w = e->FindSystem<PhysicsSystem>()) {
        Camera* first = nullptr;
        for (Camera* c : w->Cameras())
            if (c->isActiveAndEnabled()) {
                if (c->gameObject().CompareTag("MainCamera")) return c;
                // Remembers the earliest active camera while the search for a tagged one goes on.
                if (!first) first = c;
            }
        if (first) return first;
    }
    // Reached only when no listed camera is active, so the cost of a scene search is not paid in
    // ordinary frames.
    std::vector<Camera*> cams;
    // Inside a scene wake-up the camera may simply not have had its turn yet.
    for (Camera* c : e->ActiveScene().FindObjectsOfType<Camera>(true))
        if (AboutToWake(*c)) cams.push_back(c);
    for (Camera* c : cams)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return out;
    if (auto* w = e->FindSystem<PhysicsSystem>())
        for (Camera* c : w->Cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::OnEnable() {
    gameObject().scene().engine().GetSystem<PhysicsSystem>().Add(*this);
}

void Camera::OnDisable() {
    // Looks the system up without asking for a new one: if there is none, there is no list to
    // leave.
    if (auto* sys = gameObject().scene().engine().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

float Camera::aspect() const {
    // The casts prevent integer division, which would turn 1920 / 1080 into 1.
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

// The first index of m is the column, so m[3] holds the translation. Points in front get a
// negative z: with f = (0, 0, 1) and p = (0, 0, -10), the world origin gets z = Dot(f, p) = -10.
Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Quat q = t.rotation();
    Vec3 p = t.position();
    Vec3 r = q * Vec3::Right(), u = q * Vec3::Up(), f = q * Vec3::Forward();
    Mat4 m;
    // Rows: right, up, -forward; translation brings the camera to the origin.
    m.m[0][0] = r.x;
    m.m[1][0] = r.y;
    m.m[2][0] = r.z;
    m.m[3][0] = -Dot(r, p);
    m.m[0][1] = u.x;
    m.m[1][1] = u.y;
    m.m[2][1] = u.z;
    m.m[3][1] = -Dot(u, p);
    m.m[0][2] = -f.x;
    m.m[1][2] = -f.y;
    m.m[2][2] = -f.z;
    m.m[3][2] = Dot(f, p);
    return m;
}

// The inverse of worldToCameraMatrix, written directly: the rotation is transposed and the
// position becomes the translation. Both use only rotation and position, so a change of axes in
// one must be made in the other.
Mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    Quat q = t.rotation();
    Vec3 p = t.position();
    Vec3 r = q * Vec3::Right(), u = q * Vec3::Up(), f = q * Vec3::Forward();
    Mat4 m;
    m.m[0][0] = r.x;
    m.m[0][1] = r.y;
    m.m[0][2] = r.z;
    m.m[1][0] = u.x;
    m.m[1][1] = u.y;
    m.m[1][2] = u.z;
    m.m[2][0] = -f.x;
    m.m[2][1] = -f.y;
    m.m[2][2] = -f.z;
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    return m;
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    // orthographicSize is half the view height: size 5 at aspect 2 spans -10 to 10 by -5 to 5.
    if (orthographic)
        return Mat4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                           nearClipPlane, farClipPlane);
    return Mat4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 position) const {
    const Transform& t = transform();
    Quat q = t.rotation();
    Vec3 d = position - t.position();
    float vx = Dot(d, q * Vec3::Right());
    float vy = Dot(d, q * Vec3::Up());
    float depth = Dot(d, q * Vec3::Forward());
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        // The half height of the view at this depth; tiny depths keep their sign to avoid a division
        // by zero.
        float w = std::fabs(depth) < 1e-12f ? (depth < 0 ? -1e-12f : 1e-12f) : depth;
        // Behind the camera w is negative, which mirrors x and y through the centre. Callers must
        // check that the returned z is positive before they use the point.
        halfH = w * TanHalfFov();
    }
    halfW = halfH * aspect();
    // Orthographic with size 5 and aspect 2, a point 5 to the right has halfW = 10 and x = 0.5 +
    // 0.5 * 5 / 10 = 0.75.
    return {0.5f + 0.5f * vx / halfW, 0.5f + 0.5f * vy / halfH, depth};
}

// Reverses WorldToViewportPoint; z must be the depth along forward, not the distance to the point.
// In perspective, depth 0 gives the camera position for every x and y.
Vec3 Camera::ViewportToWorldPoint(Vec3 position) const {
    const Transform& t = transform();
    Quat q = t.rotation();
    float depth = position.z;
    float halfH = orthographic ? orthographicSize : depth * TanHalfFov();
    float halfW = halfH * aspect();
    float vx = (position.x * 2.0f - 1.0f) * halfW;
    float vy = (position.y * 2.0f - 1.0f) * halfH;
    return t.position() + q * Vec3{vx, vy, depth};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 p) const {
    return {p.x / static_cast<float>(Screen::width()), p.y / static_cast<float>(Screen::height()), p.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 p) const {
    return {p.x * static_cast<float>(Screen::width()), p.y * static_cast<float>(Screen::height()), p.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

// Input::mousePosition() has z = 0, so set a depth before passing it here with a perspective
// camera.
Vec3 Camera::ScreenToWorldPoint(Vec3 position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

// The ray starts on the near plane, and position.z is ignored. Orthographic rays are all parallel
// to forward.
Ray Camera::ViewportPointToRay(Vec3 position) const {
    Vec3 onNear = ViewportToWorldPoint({position.x, position.y, nearClipPlane});
    if (orthographic) return Ray(onNear, transform().forward());
    // Needs a nearClipPlane other than 0, or the direction would be a zero vector.
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(Vec3 position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

}  // namespace rb
