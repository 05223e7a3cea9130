// Transform animation helpers: curve animations with one record per transform and kind, the
// one-line operations, the tween players and the per-frame behaviours.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Core.h"
#include "core/Random.h"
#include "game/common/Animator.h"
#include "game/common/TransformAnimations.h"

namespace {

// Runs transform animations frame by frame and compares poses with values worked out from the
// elapsed time. The fixture supplies an engine, an AnimateTransformFunctions with two named curves
// and a target transform; animations started on it keep a record that the tests count through
// runningAnimations. The last two tests build their own engine and let components move their
// objects without any start call. Since a frame is 1/60 s, half a second is 30 frames, and the
// tolerances absorb a frame or so of difference.
constexpr float kDt = 1.0f / 60;

class TransformAnimationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Animations pick their curve by these names. The default AnimationCurve serves as the
        // straight line, while OutBack rises above 1 before it settles.
        fx = &scene.CreateGameObject("Animator").AddComponent<AnimateTransformFunctions>([](auto& a) {
            a.animEasingCurves = {{"linear", AnimationCurve{}},
                                  {"back", AnimationCurve::FromEase(rb::Ease::OutBack)}};
        });
        target = &scene.CreateGameObject("Target").transform();
        // One frame passes before a test begins, so the new objects are already running when the
        // first animation starts.
        engine.Frame(kDt);
    }
    rb::Engine engine;
    // Must stay below engine: members are initialised in declaration order and this one reads from
    // it.
    rb::Scene& scene = engine.ActiveScene();
    AnimateTransformFunctions* fx = nullptr;
    rb::Transform* target = nullptr;
};

TEST_F(TransformAnimationsTest, OneAnimationPerTransformAndKind) {
    using K = AnimateTransformFunctions::TransformTypes;
    using A = AnimateTransformFunctions::AnimAxis;
    fx->AnimateTransform(*target, {0, 0, 0}, {10, 0, 0}, 1, K::Position, A::Local, "linear");
    fx->AnimateTransform(*target, {1, 1, 1}, {3, 3, 3}, 1, K::Scale, A::Local, "linear");
    EXPECT_EQ(fx->runningAnimations().size(), 2u) << "position and scale run side by side";
    // The record is keyed by transform and kind, so this call takes over the position record and
    // leaves the scale's alone.
    fx->AnimateTransform(*target, {0, 0, 0}, {0, 0, 10}, 1, K::Position, A::Local, "linear");
    EXPECT_EQ(fx->runningAnimations().size(), 2u) << "a second position animation replaces the first";
    // 30 frames are half of the 1 s run: z is halfway to 10 and the scale halfway from 1 to 3. An
    // x still at 0 shows that the replaced animation no longer writes; it would have reached 5.
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_NEAR(target->localPosition().x, 0, 1e-4f);
    EXPECT_NEAR(target->localPosition().z, 5, 0.3f);
    EXPECT_NEAR(target->localScale().x, 2, 0.1f);
    // Stops one pair only; StopCoroutines below drops whatever is left.
    fx->StopAnimation(*target, K::Scale);
    EXPECT_EQ(fx->runningAnimations().size(), 1u);
    fx->StopCoroutines();
    EXPECT_TRUE(fx->runningAnimations().empty());
}

TEST_F(TransformAnimationsTest, EndsOnTheCurvesLastValueAndDropsItsRecordTheFrameAfter) {
    using K = AnimateTransformFunctions::TransformTypes;
    // A curve that overshoots: the end value is the curve at 1, clamped to the destination.
    fx->AnimateTransform(*target, {0, 0, 0}, {0, 4, 0}, 0.5f, K::Position,
                         AnimateTransformFunctions::AnimAxis::Local, "back");
    int frames = 0;
    // The limit of 100 frames keeps a record that never goes from hanging the test.
    while (!fx->runningAnimations().empty() && frames < 100) {
        engine.Frame(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames, 31, 2) << "about 30 values, then the record goes";
    EXPECT_NEAR(target->localPosition().y, 4, 1e-4f);
    // An unknown curve name ends at once and leaves the record until the pair is stopped.
    fx->AnimateTransform(*target, {0, 0, 0}, {1, 1, 1}, 1, K::Rotation,
                         AnimateTransformFunctions::AnimAxis::Local, "nope");
    engine.Frame(kDt);
    // The finished position record is gone, so the one counted here belongs to the rotation call
    // with the unknown curve.
    EXPECT_EQ(fx->runningAnimations().size(), 1u);
    EXPECT_NEAR(target->localPosition().y, 4, 1e-4f);
}

TEST_F(TransformAnimationsTest, TranslateAndWorldEndsMoveInTheParentsSpace) {
    rb::Transform& parent = scene.CreateGameObject("Parent").transform();
    parent.SetPosition({5, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    // With false the child keeps its local values instead of its world pose, so the parent's scale
    // of 2 applies to it.
    target->SetParent(&parent, false);
    target->SetLocalPosition({1, 0, 0});
    // The vector is an offset from the current local position. Moving y by 1 in a parent scaled by
    // 2 raises the world y by 2. 20 frames are 0.33 s, enough for the 0.25 s run.
    fx->Translate(*target, {0, 1, 0}, 0.25f, "linear");
    for (int i = 0; i < 20; ++i) engine.Frame(kDt);
    EXPECT_NEAR(target->localPosition().y, 1, 1e-4f);
    EXPECT_NEAR(target->position().y, 2, 1e-4f) << "one unit in the parent's (scaled) space";
    // Here both ends are world positions. World x 9 under a parent at 5 with scale 2 is local (9 -
    // 5) / 2 = 2.
    fx->AnimateTransform(*target, {5, 0, 0}, {9, 0, 0}, 0.25f,
                         AnimateTransformFunctions::TransformTypes::Position,
                         AnimateTransformFunctions::AnimAxis::World, "linear");
    for (int i = 0; i < 20; ++i) engine.Frame(kDt);
    EXPECT_NEAR(target->position().x, 9, 1e-3f);
    EXPECT_NEAR(target->localPosition().x, 2, 1e-3f);
}

TEST_F(TransformAnimationsTest, CopiesLandWithinTheirOffsetAroundTheReferencesParent) {
    rb::Transform& parent = scene.CreateGameObject("Parent").transform();
    parent.SetPosition({10, 3, -2});
    rb::Transform& reference = scene.CreateGameObject("Ref", &parent).transform();
    reference.SetEulerAngles({0, 30, 0});
    rb::GameObject& templ = scene.CreateTemplate("Leaf");
    // A fixed seed makes the 20 random offsets the same on every run.
    rb::Random::InitState(4);
    for (int i = 0; i < 20; ++i) {
        rb::GameObject& copy =
            AnimateTransformFunctions::InstantiateObejct(templ, reference, {1, 0, 2}, {0, 15, 0});
        const rb::Vec3 p = copy.transform().position();
        // The x offset is random within 1 either way of the parent's 10; the extra 0.0001 allows
        // for float rounding.
        EXPECT_LE(std::fabs(p.x - 10), 1.0001f);
        EXPECT_NEAR(p.y, 3, 1e-5f);
        // The z offset is added whole, not drawn at random: -2 + 2 = 0 for every copy.
        EXPECT_NEAR(p.z, 0, 1e-5f);
        // The rotation offset adds to the reference's own: 30 + 15 = 45.
        EXPECT_NEAR(copy.transform().eulerAngles().y, 45, 1e-3f);
        // A copy becomes a sibling of the reference, not its child.
        EXPECT_EQ(copy.transform().parent(), &parent);
    }
}

TEST_F(TransformAnimationsTest, OperationsSetPosesShowAndFireTriggers) {
    AnimateTransformFunctions::SetPosition(*target, {1, 2, 3});
    AnimateTransformFunctions::SetRotation(*target, {0, 90, 0});
    AnimateTransformFunctions::SetLocalScale(*target, {2, 2, 2});
    EXPECT_EQ(target->localPosition(), (rb::Vec3{1, 2, 3}));
    EXPECT_NEAR(target->localEulerAngles().y, 90, 1e-3f);
    AnimateTransformFunctions::SetActive(*target, false);
    EXPECT_FALSE(target->gameObject().activeSelf());
    Animator& anim = scene.CreateGameObject("Anim").AddComponent<Animator>();
    AnimateTransformFunctions::PlayAnim(anim, "Tap", false);
    AnimateTransformFunctions::PlayAnim(anim, "Tap", true);
    // Of the two calls only the one with true fires, so "Tap" appears once.
    EXPECT_EQ(anim.firedTriggers, std::vector<std::string>{"Tap"});
    rb::Ref<rb::GameObject> doomed(&target->gameObject());
    // The target is inactive by now, yet the delay must still run out. 0.2 s is 12 frames: the
    // object is there after 10 and gone after 15.
    fx->DestroyObj(target->gameObject(), 0.2f);
    for (int i = 0; i < 10; ++i) engine.Frame(kDt);
    EXPECT_TRUE(doomed);
    for (int i = 0; i < 5; ++i) engine.Frame(kDt);
    EXPECT_FALSE(doomed);
}

TEST(FrameBehaviours, SwingTurnAndHoldTheirObjects) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& pendulum = scene.CreateGameObject("Pendulum");
    pendulum.AddComponent<HarmonicMotion>([&](HarmonicMotion& h) {
        h.pivot = rb::Ref<rb::Transform>(&pendulum.transform());
        // The sine is 1 here, so the swing shows its full 30 degrees; a frame later it has hardly
        // moved.
        h.startTime = rb::kPi / 2;  // at the top of the swing
    });
    rb::GameObject& wheel = scene.CreateGameObject("Wheel");
    wheel.AddComponent<Rotator>([](Rotator& r) { r._Speed = {0, 90, 0}; });
    rb::GameObject& mover = scene.CreateGameObject("Mover");
    rb::GameObject& rider = scene.CreateGameObject("Rider", &mover.transform());
    rider.transform().SetLocalPosition({0, 2, 0});
    // Only the world height is locked. The mover climbs to 5.9, which would carry the rider to
    // 7.9, but it stays at 2 while x follows.
    rider.AddComponent<WorldPositionLock>([](WorldPositionLock& l) { l.Y = true; });
    rb::GameObject& fixed = scene.CreateGameObject("Fixed", &wheel.transform());
    // Sits under the turning wheel, so its world yaw stays 10 only if it is set again as the wheel
    // moves.
    fixed.AddComponent<SetFixedRotation>([](SetFixedRotation& f) { f._FixedRotation = {0, 10, 0}; });

    engine.Frame(kDt);
    float z = pendulum.transform().localEulerAngles().z;
    // Euler angles may come back as 0 to 360, so 330 is read as -30 before comparing.
    EXPECT_NEAR(z > 180 ? z - 360 : z, 30, 0.05f);
    for (int i = 0; i < 60; ++i) {
        mover.transform().SetPosition({static_cast<float>(i) * 0.1f, static_cast<float>(i) * 0.1f, 0});
        engine.Frame(kDt);
    }
    // 61 frames have run in all, and 61 / 60 * 90 = 91.5.
    EXPECT_NEAR(wheel.transform().eulerAngles().y, 91.5f, 2) << "90 degrees a second";
    EXPECT_NEAR(rider.transform().position().y, 2, 1e-4f) << "height held";
    // The tolerance covers one step of 0.1, in case the rider is a frame behind the mover.
    EXPECT_NEAR(rider.transform().position().x, 5.9f, 0.11f) << "follows sideways";
    EXPECT_NEAR(fixed.transform().eulerAngles().y, 10, 1e-3f);
}

TEST(TweenPlayers, PlayTheirStepsInOrderAndLoop) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& go = scene.CreateGameObject("Bob");
    go.AddComponent<AnimateObj>([](AnimateObj& a) {
        // Up to y 1 in half a second and back to 0 in the next.
        a._Steps = {{rb::Ease::Linear, 0.5f, {0, 1, 0}}, {rb::Ease::Linear, 0.5f, {0, 0, 0}}};
    });
    rb::GameObject& pulse = scene.CreateGameObject("Pulse");
    pulse.AddComponent<ScaleAnim>([](ScaleAnim& s) {
        s._Loop = false;
        s.scaleList = {{{2, 2, 2}, 0.5f}};
    });
    for (int i = 0; i < 31; ++i) engine.Frame(kDt);
    // Checked one frame past each turning point, at 31, 61 and 91 frames. A frame moves y by 1/30,
    // about 0.033, so 0.05 leaves room for it.
    EXPECT_NEAR(go.transform().localPosition().y, 1, 0.05f);
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_NEAR(go.transform().localPosition().y, 0, 0.05f);
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_NEAR(go.transform().localPosition().y, 1, 0.05f) << "looping";
    // Without the loop the single step is played once and the scale stays at 2, long after its 0.5
    // s.
    EXPECT_NEAR(pulse.transform().localScale().x, 2, 1e-3f);
}

}  // namespace
