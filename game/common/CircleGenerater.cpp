/*
 * Spends a ticked request once, then places the copies evenly by angle, each with a yaw that
 * matches its place on the ring.
 */
#include "game/common/CircleGenerater.h"

#include <cmath>

#include "services/PlatformInfo.h"

void CircleGenerater::Update() {
    if (!_Generate || rb::PlatformInfo::IsEditor()) return;
    // Cleared before the work, so one tick gives one ring, not one per frame.
    _Generate = false;
    const rb::Vec3 centre = _Center ? _Center->position() : transform().position();
    InstantiateInCircle(_ObjTemplate, centre, radius, count);
}

void CircleGenerater::InstantiateInCircle(rb::GameObject* obj, rb::Vec3 location, float ringRadius,
                                          int howMany) {
    if (!obj) return;
    rb::Scene& scene = gameObject().scene();
    if (!_Parent) _Parent = &scene.CreateGameObject("CircleParent", &transform()).transform();
    for (int i = 0; i < howMany; ++i) {
        // Dividing by howMany keeps the last copy off the first: 4 copies stand at 0, 90, 180 and
        // 270 degrees.
        const float angle = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(howMany);
        const rb::Vec3 at = location + rb::Vec3{std::cos(angle), 0, std::sin(angle)} * ringRadius;
        // Facing away from the centre: the copy's forward (+z) turned to the outward direction.
        const rb::Quat facing = rb::Quat::Euler(0, 90 - angle * 180 / 3.14159265f, 0);
        scene.Instantiate(*obj, at, facing, _Parent);
    }
}
