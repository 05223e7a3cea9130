#pragma once
// Components that move, turn, scale or pin scene objects without game code, for scenery and
// screens built from data:
//   - AnimateTransformFunctions: one-line operations to bind to scene events (set a pose, animate
//     one along a named curve, translate, show, copy, destroy, fire an animator trigger); each curve
//     animation is a routine on the component, at most one per (transform, kind);
//   - AnimateObj, RotateObj, ScaleAnim: play a list of tween steps (positions, rotations, scales),
//     looping by default;
//   - HarmonicMotion (a pendulum swing about z), Rotator (a steady turn), LookAt, SetFixedRotation,
//     WorldPositionLock and WorldRotationLock, which act every frame.
// Scenery marks its swaying and turning as ambient (`_Ambient`): motion that nobody plays against,
// which a frame loop that rests may run at a lower rate.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/AnimationCurve.h"
#include "routine/Behaviour.h"
#include "tween/Ease.h"

class Animator;

class AnimateTransformFunctions : public rb::Script<AnimateTransformFunctions> {
  public:
    enum class TransformTypes { Position = 0, Rotation = 1, Scale = 2 };
    enum class AnimAxis { Local = 0, World = 1 };

    struct AnimEasingCurve {
        std::string animEasingCurveName;
        AnimationCurve animEasingCurve;
    };
    struct AnimationRecord {
        rb::Ref<rb::Transform> animatingTransform;
        TransformTypes transformType = TransformTypes::Position;
        rb::Coroutine routine;
    };

    std::vector<AnimEasingCurve> animEasingCurves;

    // Animates `transformToAnimate` from `start` to `destination` over `time` seconds along the curve
    // named `easing`, replacing a running animation of the same transform and kind. Rotations are
    // Euler angles in degrees; World ends are turned into the parent's local space first.
    void AnimateTransform(rb::Transform& transformToAnimate, rb::Vec3 start, rb::Vec3 destination, float time,
                          TransformTypes whichTransform, AnimAxis animAxis, const std::string& easing);
    // Moves the local position by `amount` from where it is.
    void Translate(rb::Transform& transformToAnimate, rb::Vec3 amount, float time, const std::string& easing);
    void StopAnimation(const rb::Transform& transformToAnimate, TransformTypes whichTransform);
    void StopCoroutines();

    static void SetPosition(rb::Transform& trans, rb::Vec3 pos);
    static void SetRotation(rb::Transform& trans, rb::Vec3 rot);
    static void SetLocalScale(rb::Transform& trans, rb::Vec3 scale);
    static void SetActive(rb::Transform& trans, bool active);
    // A copy of `objToCopy` under the parent of `reference`, offset at random within ±posOffset.x
    // and ±posOffset.y (x drawn first), posOffset.z added as it is, turned by rotOffset on top of
    // the reference's world rotation.
    static rb::GameObject& InstantiateObejct(const rb::GameObject& objToCopy, rb::Transform& reference,
                                             rb::Vec3 posOffset, rb::Vec3 rotOffset);
    void DestroyObj(rb::GameObject& obj, float delay);
    static void PlayAnim(Animator& anim, const std::string& name, bool isTrigger);

    const std::vector<AnimationRecord>& runningAnimations() const { return animations; }

    void OnDisable() override { animations.clear(); }

  private:
    rb::Routine Animate(rb::Ref<rb::Transform> target, rb::Vec3 start, rb::Vec3 destination, float time,
                        TransformTypes kind, const AnimationCurve* curve);
    rb::Routine DestroyLater(rb::Ref<rb::GameObject> obj, float delay);
    std::vector<AnimationRecord> animations;
};

// What AnimateObj and RotateObj share besides their steps: the space the steps are taken in,
// whether they play when the object starts, loop, and count as ambient motion.
class StepPlayer : public rb::Behaviour {
  public:
    enum class MoveSpace { Local = 0, World = 1 };
    MoveSpace _MoveSpace = MoveSpace::Local;
    bool _AnimateAtStart = true;
    bool _Loop = true;
    bool _Ambient = false;
};

// Plays its steps, one after another, on its own transform; the tween library owns the sequence.
class AnimateObj : public rb::Script<AnimateObj, StepPlayer> {
  public:
    struct AnimStep {
        rb::Ease _Ease = rb::Ease::InOutSine;
        float time = 1;
        rb::Vec3 pos{};
    };
    std::vector<AnimStep> _Steps;

    void Start() override;

  private:
    void AnimateObject();
};

class RotateObj : public rb::Script<RotateObj, StepPlayer> {
  public:
    struct AnimStep {
        rb::Ease _Ease = rb::Ease::InOutSine;
        float time = 1;
        rb::Vec3 rot{};
    };
    std::vector<AnimStep> _Steps;

    void Start() override;

  private:
    void AnimateObject();
};

class ScaleAnim : public rb::Script<ScaleAnim> {
  public:
    struct ScaleAndTime {
        rb::Vec3 scale{1, 1, 1};
        float _Time = 1;
    };
    bool _Loop = true;
    bool _StartOnEnable = true;
    bool _Ambient = false;
    std::vector<ScaleAndTime> scaleList;

    // Built once, when the component wakes (not again on later enables).
    void Awake() override;

  private:
    void Animate();
};

// A pendulum: `pivot` swings about its z axis, MaxAngleDeflection × sin(startTime × SpeedOfPendulum).
class HarmonicMotion : public rb::Script<HarmonicMotion> {
  public:
    float startTime = 0;
    float MaxAngleDeflection = 30;
    float SpeedOfPendulum = 1;
    rb::Ref<rb::Transform> pivot;
    bool _Ambient = false;

    void Update() override;
    void RemapReferences(const rb::CloneMap& map) override { map.Remap(pivot); }
};

// Turns the object steadily: world Euler angles grow by _Speed degrees per second.
class Rotator : public rb::Script<Rotator> {
  public:
    rb::Vec3 _Speed{};
    bool _Ambient = false;

    void Update() override;
};

// Faces _Target (the main camera with _LookAtCam), then turns by `offset`. With _Lerp it turns
// towards the target smoothly at _LookAtSpeed instead of snapping.
class LookAt : public rb::Script<LookAt> {
  public:
    bool _LookAtCam = false;
    bool _Lerp = false;
    float _LookAtSpeed = 10;
    rb::Ref<rb::Transform> _Target;
    rb::Vec3 offset{};

    void Awake() override;
    void Update() override;
    void RemapReferences(const rb::CloneMap& map) override { map.Remap(_Target); }
};

class SetFixedRotation : public rb::Script<SetFixedRotation> {
  public:
    rb::Vec3 _FixedRotation{};
    void Update() override;
};

// Holds the chosen world axes of the object where they were when it woke, whatever its parent does.
class WorldPositionLock : public rb::Script<WorldPositionLock> {
  public:
    bool X = false, Y = false, Z = false;

    void Awake() override;
    void Update() override;
    rb::Vec3 lockedPosition() const { return startPos; }

  private:
    rb::Vec3 startPos{};
    rb::Vec3 pos{};
};

class WorldRotationLock : public rb::Script<WorldRotationLock> {
  public:
    void Awake() override;
    void Update() override;

  private:
    rb::Vec3 startRot{};
};
