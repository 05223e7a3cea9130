#include "game/scene/SceneEffects.h"

#include <algorithm>
#include <cmath>

#include "render/MeshRenderer.h"
#include "ui/Image.h"

void SprayMark::LateUpdate() {
    if (!fill) fill = gameObject().GetComponentInChildren<rb::Image>(true);
    // Never quite 0, so that the tile keeps an invertible placement.
    const float f = std::max(fill ? fill->fillAmount() : 1.0f, 0.001f);
    rb::Vec3 s = transform().localScale();
    transform().SetLocalScale({size * f, s.y, size * f});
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
    elapsed += rb::Time::deltaTime();
    Apply();
}

void BurstEffect::Apply() {
    const float t = lifetime > 0 ? rb::Clamp01(elapsed / lifetime) : 1.0f;
    const float s = rb::Lerp(startScale, endScale, t);
    transform().SetLocalScale({s, s, s});
    if (rb::MeshRenderer* r = gameObject().GetComponent<rb::MeshRenderer>()) r->color.a = 1 - t;
}
