#include "game/common/CameraShake.h"

#include <algorithm>

#include "core/Engine.h"

namespace {

// A float in [-1, 1] from the shake's own sequence.
float Signed(rb::SeededRandom& r) {
    return static_cast<float>(r.NextUInt() >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// Puts the shaking camera's offset on before the renderer draws (RenderSystem's order is 1000)
// and takes it off once the frame is over.
class CameraShakeSystem final : public rb::EngineSystem {
  public:
    rb::Ref<CameraShake> active;

    int Order() const override { return 900; }
    void OnRender() override {
        // Real time: a shake that starts just before the game is paused (time scale 0 under the
        // settings screen) still ends.
        if (CameraShake* s = active.get()) s->PutOn(rb::Time::unscaledDeltaTime());
    }
    void OnEndOfFrame() override {
        CameraShake* s = active.get();
        if (!s) return;
        s->TakeOff();
        if (!s->shaking()) active = {};
    }
    void OnSceneUnload(rb::Scene&) override { active = {}; }
};

}  // namespace

void CameraShake::Shake(const CameraShakeSO& settings) {
    if (settings.shakeDuration <= 0 || settings.shakeAmount <= 0) return;
    if (remaining > 0) {
        current.shakeAmount = std::max(current.shakeAmount, settings.shakeAmount);
        current.decreaseFactor = std::min(current.decreaseFactor, settings.decreaseFactor);
    } else {
        current = settings;
    }
    // A shake that never counts down would never end.
    if (current.decreaseFactor <= 0) current.decreaseFactor = 1;
    remaining = std::max(remaining, settings.shakeDuration);
    rb::Engine::Current().GetSystem<CameraShakeSystem>().active = rb::Ref<CameraShake>(this);
}

void CameraShake::PutOn(float dt) {
    if (remaining <= 0 || offsetApplied) return;
    // A point inside the unit ball, by rejection (nearly always the first or second try).
    rb::Vec3 d;
    for (int tries = 0; tries < 8; ++tries) {
        d = {Signed(random), Signed(random), Signed(random)};
        if (d.x * d.x + d.y * d.y + d.z * d.z <= 1) break;
    }
    restPosition = transform().localPosition();
    applied = d * current.shakeAmount;
    transform().SetLocalPosition(restPosition + applied);
    offsetApplied = true;
    remaining -= dt * current.decreaseFactor;
}

void CameraShake::TakeOff() {
    if (!offsetApplied) return;
    transform().SetLocalPosition(restPosition);
    offsetApplied = false;
    applied = {};
}

void CameraShake::OnDisable() {
    TakeOff();
    remaining = 0;
}
