#include "game/scene/SceneEffects.h"
#include "game/scene/DrawnLooks.h"

#include <algorithm>
#include <cmath>

#include "game/board/CaptureArea.h"
#include "game/scene/SceneryMeshes.h"
#include "render/MeshRenderer.h"
#include "ui/Image.h"

void SprayMark::Start() {
    if (!DrawnLooks::Built()) return LateUpdate();
    // The area whose middle the mark was placed on.
    const rb::Vec3 at = transform().position();
    const CaptureArea* area = nullptr;
    float best = 0.25f;
    for (const CaptureArea* a : gameObject().scene().FindObjectsOfType<CaptureArea>()) {
        const rb::Vec3 p = a->transform().position();
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        if (d < best) best = d, area = a;
    }
    rb::MeshRenderer* r = gameObject().GetComponent<rb::MeshRenderer>();
    if (area && r && area->_AdjacentPoles.size() >= 3) {
        std::vector<rb::Vec3> corners;
        for (const rb::Transform* pole : area->_AdjacentPoles)
            if (pole) corners.push_back(pole->position());
        r->mesh = SceneryMeshes::TiledFill(corners, at, {0.88f, 0.88f, 0.88f, 1}, tileSize, inset);
        fittedToArea = true;
        const rb::Vec3 s = transform().localScale();
        transform().SetLocalScale({s.x, 1, s.z});
    }
    LateUpdate();
}

void SprayMark::LateUpdate() {
    if (!fill) fill = gameObject().GetComponentInChildren<rb::Image>(true);
    // Never quite 0, so that the tile keeps an invertible placement.
    const float f = std::max(fill ? fill->fillAmount() : 1.0f, 0.001f);
    rb::Transform& tf = transform();
    const rb::Vec3 s = tf.localScale();
    const float full = fittedToArea ? 1.0f : size;
    // A mark whose fill is done keeps its size: it is not placed again every frame for the rest of
    // the level.
    const float side = full * f;
    if (s.x != side || s.z != side) tf.SetLocalScale({side, s.y, side});
    // Once the fill is complete nothing changes the mark again: it leaves the per-frame calls.
    if (f >= 1) SetEnabled(false);
}

void PenMotion::OnEnable() {
    elapsed = 0;
    Place();
}

void PenMotion::Update() {
    elapsed += rb::Time::deltaTime();
    Place();
}

void PenMotion::Place() {
    if (transform().childCount() == 0) return;
    const float a = elapsed * speed * 2 * rb::kPi;
    transform().GetChild(0)->SetLocalPosition({radius * std::cos(a), 0, radius * std::sin(a)});
}

void BurstEffect::OnEnable() {
    elapsed = 0;
    Apply();
}

void BurstEffect::Update() {
    // Past its lifetime the burst keeps its last look until its pool takes it back.
    if (elapsed >= lifetime) return;
    elapsed += rb::Time::deltaTime();
    Apply();
}

void BurstEffect::Apply() {
    const float t = lifetime > 0 ? rb::Clamp01(elapsed / lifetime) : 1.0f;
    const float s = rb::Lerp(startScale, endScale, t);
    transform().SetLocalScale({s, s, s});
    if (!renderer) renderer = gameObject().GetComponent<rb::MeshRenderer>();
    if (rb::MeshRenderer* r = renderer.get()) r->color.a = 1 - t;
}
