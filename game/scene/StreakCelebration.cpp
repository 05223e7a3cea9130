#include "game/scene/StreakCelebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/SeededRandom.h"
#include "game/common/CameraShake.h"
#include "game/scene/DrawnLooks.h"
#include "physics/Camera.h"
#include "render/MeshRenderer.h"
#include "tween/Ease.h"
#include "ui/Text.h"

namespace {

// The pull on the confetti, world units per second squared: lighter than a stone's, as paper.
constexpr float kGravity = 7.0f;
// The parts of the life: the pop, and the fade at the end.
constexpr float kPopShare = 0.18f;
constexpr float kFadeShare = 0.35f;
// The word's overshoot as it pops.
constexpr float kPopOvershoot = 1.2f;
// The word is drawn this part of the way from the camera to its place, at this part of its size:
// it looks the same, and no pole or rope of the board can stand in front of it.
constexpr float kNearShare = 0.4f;
// The confetti's sizes and speeds are those of a board seen this many world units high; on a
// board the camera sees from farther away the whole burst grows with the view.
constexpr float kReferenceViewHeight = 30.0f;

float Unit(rb::SeededRandom& r) {
    return static_cast<float>(r.NextUInt() >> 8) / static_cast<float>(1u << 24);
}

float Between(rb::SeededRandom& r, float a, float b) {
    return a + (b - a) * Unit(r);
}

}  // namespace

void StreakCelebration::Find() {
    if (wordPivot) return;
    wordPivot = transform().Find("Word");
    if (wordPivot) {
        if (rb::Transform* t = wordPivot->Find("Text")) text = t->gameObject().GetComponent<rb::TextMesh3D>();
        if (rb::Transform* s = wordPivot->Find("Shadow"))
            shadow = s->gameObject().GetComponent<rb::TextMesh3D>();
        for (size_t i = 0; i < outline.size(); ++i)
            if (rb::Transform* e = wordPivot->Find("Outline" + std::to_string(i)))
                outline[i] = e->gameObject().GetComponent<rb::TextMesh3D>();
    }
    if (rb::Transform* c = transform().Find("Confetti"))
        confetti = c->gameObject().GetComponent<rb::MeshInstances>();
}

void StreakCelebration::RemapReferences(const rb::CloneMap&) {
    wordPivot = nullptr;
    text = shadow = nullptr;
    outline = {};
    confetti = nullptr;
    camera = {};
}

void StreakCelebration::OnEnable() {
    elapsed = 0;
    // Counted for every burst, drawn or not, so that the bursts after it scatter as they would.
    const uint32_t burst = ++bursts;
    // Without drawn looks (the match simulator) nobody sees the word or the confetti: the effect
    // keeps its time and nothing more.
    drawn = DrawnLooks::Built();
    if (drawn) Show(burst);

    if (look.shake.shakeDuration > 0)
        if (rb::Camera* cam = rb::Camera::main())
            if (CameraShake* s = cam->gameObject().GetComponent<CameraShake>()) s->Shake(look.shake);
}

void StreakCelebration::Show(uint32_t burst) {
    Find();
    if (text) text->SetText(look.word);
    if (shadow) shadow->SetText(look.word);
    for (rb::TextMesh3D* edge : outline)
        if (edge) edge->SetText(look.word);
    // The word faces the camera wherever the board puts it.
    camera = rb::Camera::main();
    if (const rb::Camera* cam = camera.get()) {
        if (wordPivot) wordPivot->SetRotation(cam->transform().rotation());
        if (confetti) {
            const float distance = rb::Distance(cam->transform().position(), transform().position());
            const float view = 2 * distance * std::tan(0.5f * cam->fieldOfView * rb::kDeg2Rad);
            const float k = view / kReferenceViewHeight;
            confetti->transform().SetLocalScale({k, k, k});
        }
    }

    // A fresh scatter for every burst: up and out of the word, in a wide cone.
    rb::SeededRandom r(0x9e3779b9u + 0x85ebca6bu * burst);
    pieces.resize(static_cast<size_t>(std::clamp(look.particles, 0, kMaxParticles)));
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        const float around = Between(r, 0, 2 * rb::kPi);
        const float up = Between(r, 0.45f, 1.0f);
        const float out = std::sqrt(1 - up * up);
        const float v = look.speed * Between(r, 0.55f, 1.0f);
        p.velocity = {std::cos(around) * out * v, up * v, std::sin(around) * out * v};
        p.axis = rb::Vec3{Between(r, -1, 1), Between(r, -1, 1), Between(r, -1, 1)}.Normalized();
        if (p.axis.x == 0 && p.axis.y == 0 && p.axis.z == 0) p.axis = rb::Vec3::Up();
        p.spin = Between(r, 360, 900);
        p.size = look.particleSize * Between(r, 0.7f, 1.15f);
        p.color = look.particleColors.empty() ? look.wordColor
                                              : look.particleColors[i % look.particleColors.size()];
    }
    Apply();
}

void StreakCelebration::Update() {
    if (elapsed >= look.lifetime) return;
    elapsed += rb::Time::deltaTime();
    if (drawn) Apply();
}

float StreakCelebration::progress() const {
    return look.lifetime > 0 ? rb::Clamp01(elapsed / look.lifetime) : 1.0f;
}

float StreakCelebration::wordAlpha() const {
    const float t = progress();
    return 1 - rb::EaseEvaluate(rb::Ease::InQuad, rb::Clamp01((t - (1 - kFadeShare)) / kFadeShare));
}

void StreakCelebration::Apply() {
    const float t = progress();
    // The pop: out past full size, back to it, then a slow swell while it shows.
    float scale;
    if (t < kPopShare) {
        scale = kPopOvershoot * rb::EaseEvaluate(rb::Ease::OutBack, t / kPopShare);
    } else if (t < 2 * kPopShare) {
        scale = rb::Lerp(kPopOvershoot, 1.0f, rb::EaseEvaluate(rb::Ease::InOutSine, t / kPopShare - 1));
    } else {
        scale = 1 + 0.08f * (t - 2 * kPopShare);
    }
    const float alpha = wordAlpha();
    if (wordPivot) {
        rb::Vec3 at =
            transform().position() + rb::Vec3{0, look.rise * rb::EaseEvaluate(rb::Ease::OutSine, t), 0};
        if (const rb::Camera* cam = camera.get()) {
            // A line of the word is wordHeight of the screen's height at the distance it is drawn.
            const rb::Vec3 eye = cam->transform().position();
            at = eye + (at - eye) * kNearShare;
            const float halfFov = 0.5f * cam->fieldOfView * rb::kDeg2Rad;
            scale *= look.wordHeight * 2 * rb::Distance(at, eye) * std::tan(halfFov);
        }
        wordPivot->SetPosition(at);
        wordPivot->SetLocalScale({scale, scale, scale});
    }
    if (text) {
        rb::Color c = look.wordColor;
        c.a *= alpha;
        text->SetColor(c);
    }
    for (rb::TextMesh3D* edge : outline)
        if (edge)
            edge->SetColor(
                {look.outlineColor.r, look.outlineColor.g, look.outlineColor.b, look.outlineColor.a * alpha});
    if (shadow) shadow->SetColor({0.02f, 0.03f, 0.08f, 0.35f * alpha});

    if (!confetti) return;
    // Every piece: thrown, pulled down, spinning, shrinking away over the last part of its life.
    confetti->Clear();
    // Without drawn looks (the match simulator) nobody sees the pieces: they are not placed.
    if (t >= 1 || !DrawnLooks::Built()) return;
    const float s = elapsed;
    const float shrink = 1 - rb::EaseEvaluate(rb::Ease::InQuad, rb::Clamp01((t - 0.45f) / 0.55f));
    for (const Piece& p : pieces) {
        const rb::Vec3 at{p.velocity.x * s, p.velocity.y * s - 0.5f * kGravity * s * s, p.velocity.z * s};
        const rb::Quat turn = rb::Quat::AngleAxis(p.spin * s, p.axis);
        const float k = p.size * shrink;
        confetti->Add(at, turn, {k, k * 0.12f, k * 0.6f}, p.color);
    }
}
