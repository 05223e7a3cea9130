/*
 * Moves, turns and scales transforms over time in three ways. AnimateTransformFunctions runs one
 * coroutine per transform and property, eased by a named curve, and keeps a record of each so that
 * a new request can replace the old one. The step players build a tween sequence from their list
 * and hand it to PlayOn, which sets looping and starts it. The remaining behaviours write a pose
 * directly in Update, some from a value captured in Awake.
 */
#include "game/common/TransformAnimations.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "game/common/Animator.h"
#include "physics/Camera.h"
#include "tween/Tween.h"

namespace {

rb::Quat Nlerp(rb::Quat a, rb::Quat b, float t) {
    // The short way round: flip b when the two point into opposite halves.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating all four components leaves the rotation itself unchanged; only the path of the
    // blend differs.
    if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // Blending component by component shortens the quaternion, so it is normalised to remain a
    // valid rotation.
    return rb::Quat{rb::Lerp(a.x, b.x, t), rb::Lerp(a.y, b.y, t), rb::Lerp(a.z, b.z, t),
                    rb::Lerp(a.w, b.w, t)}
        .Normalized();
}

// A world-space end value in the local space of `t`'s parent.
rb::Vec3 ToParentSpace(const rb::Transform& t, rb::Vec3 v, AnimateTransformFunctions::TransformTypes kind) {
    const rb::Transform* parent = t.parent();
    // Without a parent, local and world space are the same.
    if (!parent) return v;
    using K = AnimateTransformFunctions::TransformTypes;
    switch (kind) {
        case K::Position:
            return parent->InverseTransformPoint(v);
        case K::Rotation:
            // The parent's inverse goes on the left to take its rotation out of the world
            // rotation.
            return (parent->rotation().Inverse() * rb::Quat::Euler(v)).EulerAngles();
        case K::Scale: {
            const rb::Vec3 s = parent->lossyScale();
            // A world scale of 6 under a parent scaled by 3 becomes 2. On an axis where the
            // parent's scale is 0 the value passes through undivided, which avoids an infinite
            // scale.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
        }
    }
    return v;
}

}  // namespace

void AnimateTransformFunctions::AnimateTransform(rb::Transform& transformToAnimate, rb::Vec3 start,
                                                 rb::Vec3 destination, float time,
                                                 TransformTypes whichTransform, AnimAxis animAxis,
                                                 const std::string& easing) {
    // A transform has at most one animation per property, so two routines never write the same
    // value in turn. Position, rotation and scale can still run side by side.
    StopAnimation(transformToAnimate, whichTransform);
    if (animAxis == AnimAxis::World) {
        // The ends are converted once, here. If the parent moves during the animation, the path
        // moves with it.
        start = ToParentSpace(transformToAnimate, start, whichTransform);
        destination = ToParentSpace(transformToAnimate, destination, whichTransform);
    }
    const AnimationCurve* curve = nullptr;
    for (const AnimEasingCurve& c : animEasingCurves) {
        if (c.animEasingCurveName == easing) {
            // The first entry with the name wins. The routine keeps this pointer across frames, so
            // animEasingCurves must not be resized or reallocated while an animation runs.
            curve = &c.animEasingCurve;
            break;
        }
    }
    // The record goes in first: a routine that ends at once removes it again.
    animations.push_back({rb::Ref<rb::Transform>(&transformToAnimate), whichTransform, {}});
    const size_t slot = animations.size() - 1;
    rb::Coroutine c = StartCoroutine(Animate(rb::Ref<rb::Transform>(&transformToAnimate), start, destination,
                                             time, whichTransform, curve));
    // The routine may already have ended and removed its record, so the slot is checked for the
    // same pair before the handle is stored in it.
    if (slot < animations.size() && animations[slot].animatingTransform.get() == &transformToAnimate &&
        animations[slot].transformType == whichTransform)
        animations[slot].routine = c;
}

void AnimateTransformFunctions::Translate(rb::Transform& transformToAnimate, rb::Vec3 amount, float time,
                                          const std::string& easing) {
    // The move starts from the current local position, so `amount` is measured along the parent's
    // axes.
    const rb::Vec3 from = transformToAnimate.localPosition();
    AnimateTransform(transformToAnimate, from, from + amount, time, TransformTypes::Position, AnimAxis::Local,
                     easing);
}

void AnimateTransformFunctions::StopAnimation(const rb::Transform& transformToAnimate,
                                              TransformTypes whichTransform) {
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        if (it->animatingTransform.get() == &transformToAnimate && it->transformType == whichTransform) {
            // The handle is copied out because the erase destroys the record that holds it. The
            // erase also invalidates the iterator, hence the return straight after; one match is
            // enough, as a pair has only one record.
            const rb::Coroutine c = it->routine;
            animations.erase(it);
            if (c) StopCoroutine(c);
            return;
        }
    }
}

void AnimateTransformFunctions::StopCoroutines() {
    animations.clear();
    // This also cancels the delayed destructions begun by DestroyObj, since they are coroutines of
    // the same component.
    StopAllCoroutines();
}

rb::Routine AnimateTransformFunctions::Animate(rb::Ref<rb::Transform> target, rb::Vec3 start,
                                               rb::Vec3 destination, float time, TransformTypes kind,
                                               const AnimationCurve* curve) {
    // No curve of that name, or a target that is gone: the animation ends silently and its record
    // stays until the pair is animated or stopped again.
    if (!curve) co_return;
    // Rotations are blended as quaternions, not as angles, so they take the short way: from 0 to
    // 270 degrees about one axis the object turns 90 degrees backwards.
    const rb::Quat from = rb::Quat::Euler(start), to = rb::Quat::Euler(destination);
    float p = 0;
    for (;;) {
        // The target is fetched again after each wait, because it may have been destroyed in the
        // meantime.
        rb::Transform* t = target.get();
        if (!t) co_return;
        // The end is noticed one frame after the final value was written, so the record lasts
        // until then.
        if (p >= 1) {
            StopAnimation(*t, kind);
            co_return;
        }
        // With a time of 0.5 s and frames of 0.1 s, p grows by 0.2 and reaches 1 on the fifth
        // step. A time of zero or less goes straight to the end without dividing by it. The first
        // step already counts a frame's time.
        p = time > 0 ? std::min(p + rb::Time::deltaTime() / time, 1.0f) : 1.0f;
        const float c = curve->Evaluate(p);
        // A curve that overshoots is cut off at the two ends, so the value never leaves the span
        // between start and destination.
        const float e = rb::Clamp01(c);
        switch (kind) {
            case TransformTypes::Position:
                t->SetLocalPosition(start + (destination - start) * e);
                break;
            case TransformTypes::Rotation:
                t->SetLocalRotation(Nlerp(from, to, e));
                break;
            case TransformTypes::Scale:
                t->SetLocalScale(start + (destination - start) * e);
                break;
        }
        co_await rb::NextFrame();
    }
}

void AnimateTransformFunctions::SetPosition(rb::Transform& trans, rb::Vec3 pos) {
    trans.SetLocalPosition(pos);
}

void AnimateTransformFunctions::SetRotation(rb::Transform& trans, rb::Vec3 rot) {
    trans.SetLocalEulerAngles(rot);
}

void AnimateTransformFunctions::SetLocalScale(rb::Transform& trans, rb::Vec3 scale) {
    trans.SetLocalScale(scale);
}

void AnimateTransformFunctions::SetActive(rb::Transform& trans, bool active) {
    trans.gameObject().SetActive(active);
}

rb::GameObject& AnimateTransformFunctions::InstantiateObejct(const rb::GameObject& objToCopy,
                                                             rb::Transform& reference, rb::Vec3 posOffset,
                                                             rb::Vec3 rotOffset) {
    rb::Transform* parent = reference.parent();
    rb::GameObject& copy = reference.gameObject().scene().Instantiate(objToCopy, parent);
    // The copy is placed around the parent's position, or the world origin without one, not around
    // `reference`. With a parent at (10, 0, 0) and posOffset (2, 1, 5), x falls in 8 to 12, y in
    // -1 to 1, and z is exactly 5.
    const rb::Vec3 base = parent ? parent->position() : rb::Vec3{};
    const float dx = rb::Random::Range(-posOffset.x, posOffset.x);
    const float dy = rb::Random::Range(-posOffset.y, posOffset.y);
    copy.transform().SetPosition({base.x + dx, base.y + dy, base.z + posOffset.z});
    copy.transform().SetEulerAngles(rotOffset + reference.eulerAngles());
    return copy;
}

void AnimateTransformFunctions::DestroyObj(rb::GameObject& obj, float delay) {
    if (delay <= 0) {
        obj.scene().Destroy(&obj);
        return;
    }
    StartCoroutine(DestroyLater(rb::Ref<rb::GameObject>(&obj), delay));
}

rb::Routine AnimateTransformFunctions::DestroyLater(rb::Ref<rb::GameObject> obj, float delay) {
    co_await rb::WaitForSeconds(delay);
    // The object may have been destroyed during the wait; the Ref then gives null and nothing is
    // done.
    if (rb::GameObject* go = obj.get()) go->scene().Destroy(go);
}

void AnimateTransformFunctions::PlayAnim(Animator& anim, const std::string& name, bool isTrigger) {
    if (isTrigger) anim.SetTrigger(name);
}

// ---------------------------------------------------------------------------------------------
// Tween sequences

namespace {

// Starts a step player's sequence on its transform, for ever when it loops.
void PlayOn(rb::Sequence& seq, rb::Transform& target, bool loop, bool ambient) {
    if (loop) seq.SetLoops(-1);
    seq.SetAmbient(ambient);
    seq.SetTarget(target).Play();
}

}  // namespace

void AnimateObj::Start() {
    if (_AnimateAtStart) AnimateObject();
}

void AnimateObj::AnimateObject() {
    rb::Sequence seq = rb::DOTween::Sequence();
    for (const AnimStep& s : _Steps) {
        rb::TweenRef step = _MoveSpace == MoveSpace::Local ? rb::DOLocalMove(transform(), s.pos, s.time)
                                                           : rb::DOMove(transform(), s.pos, s.time);
        // Appended steps play one after another, so steps of 0.5 s and 1 s make a sequence of 1.5
        // s.
        seq.Append(step.SetEase(s._Ease));
    }
    PlayOn(seq, transform(), _Loop, _Ambient);
}

void RotateObj::Start() {
    if (_AnimateAtStart) AnimateObject();
}

void RotateObj::AnimateObject() {
    rb::Sequence seq = rb::DOTween::Sequence();
    for (const AnimStep& s : _Steps) {
        rb::TweenRef step = _MoveSpace == AnimateObj::MoveSpace::Local
                                ? rb::DOLocalRotate(transform(), s.rot, s.time)
                                : rb::DORotate(transform(), s.rot, s.time);
        seq.Append(step.SetEase(s._Ease));
    }
    PlayOn(seq, transform(), _Loop, _Ambient);
}

void ScaleAnim::Awake() {
    // The flag is read in Awake, so enabling the object again does not start the sequence again.
    if (_StartOnEnable) Animate();
}

void ScaleAnim::Animate() {
    rb::Sequence seq = rb::DOTween::Sequence();
    // No ease is set here, so these steps use the tween library's default.
    for (const ScaleAndTime& s : scaleList) seq.Append(rb::DOScale(transform(), s.scale, s._Time));
    PlayOn(seq, transform(), _Loop, _Ambient);
}

// ---------------------------------------------------------------------------------------------
// Per-frame behaviours

void HarmonicMotion::Update() {
    // The swing starts at the centre. With a deflection of 30 and a speed of 2, it reaches 30
    // degrees after about 0.79 s and repeats about every 3.14 s.
    if (rb::Transform* p = pivot.get())
        p->SetLocalEulerAngles({0, 0, MaxAngleDeflection * std::sin(startTime * SpeedOfPendulum)});
    startTime += rb::Time::deltaTime();
}

void Rotator::Update() {
    // Scaling by the frame time makes _Speed a rate per second: 90 adds 1.5 degrees in a frame of
    // 1/60 s.
    transform().SetEulerAngles(transform().eulerAngles() + _Speed * rb::Time::deltaTime());
}

void LookAt::Awake() {
    // A main camera found here replaces the assigned target. It is looked up only once, so a later
    // change of main camera is not followed.
    if (_LookAtCam)
        if (rb::Camera* cam = rb::Camera::main()) _Target = rb::Ref<rb::Transform>(&cam->transform());
}

void LookAt::Update() {
    rb::Transform* target = _Target.get();
    if (!target) return;
    const rb::Vec3 to = target->position() - transform().position();
    // With both at the same point there is no direction to face, so the rotation is left alone.
    if (to.x == 0 && to.y == 0 && to.z == 0) return;
    // Multiplied on the right, the offset turns the object about its own axes after it faces the
    // target.
    const rb::Quat facing = rb::Quat::LookRotation(to) * rb::Quat::Euler(offset);
    if (_Lerp) {
        // Each frame covers a share of the remaining turn: speed 5 at 0.02 s gives a tenth, so the
        // turn slows as it closes in. The clamp keeps a long frame from passing the target.
        const float t = rb::Clamp01(_LookAtSpeed * rb::Time::deltaTime());
        transform().SetRotation(rb::Quat::Slerp(transform().rotation(), facing, t));
    } else {
        transform().SetRotation(facing);
    }
}

void SetFixedRotation::Update() {
    // Writing the world rotation every frame cancels any turn inherited from a parent.
    transform().SetEulerAngles(_FixedRotation);
}

void WorldPositionLock::Awake() {
    startPos = transform().position();
}

void WorldPositionLock::Update() {
    const rb::Vec3 now = transform().position();
    // Locked axes return to where they were in Awake and the others keep moving: with only X set,
    // start (1, 2, 3) and now (4, 5, 6) give (1, 5, 6).
    pos = {X ? startPos.x : now.x, Y ? startPos.y : now.y, Z ? startPos.z : now.z};
    transform().SetPosition(pos);
}

void WorldRotationLock::Awake() {
    startRot = transform().eulerAngles();
}

void WorldRotationLock::Update() {
    transform().SetEulerAngles(startRot);
}
