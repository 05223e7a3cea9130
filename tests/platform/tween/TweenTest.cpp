#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "core/Core.h"
#include "routine/Behaviour.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace {

using rb::Ease;
using rb::LoopType;
using rb::TweenRef;
using rb::Vec3;
using tweentest::ExpectVec;
using tweentest::kDt;
using tweentest::TweenFixture;

using TweenTiming = TweenFixture;
using TweenLoops = TweenFixture;
using TweenKill = TweenFixture;
using TweenTargets = TweenFixture;
using TweenCallbacks = TweenFixture;
using TweenValues = TweenFixture;

// ---- timing ----

TEST_F(TweenTiming, FirstUpdateReadsTheStartThenTheMoveEndsExactlyAtItsDuration) {
    tf.SetPosition({1, 2, 3});
    int completions = 0;
    TweenRef t = rb::DOMove(tf, {5, 2, -1}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    tf.SetPosition({0, 0, 0});  // moved before the tween starts: the tween starts from here
    Frames(1);                  // first update: advances by 0
    ExpectVec(tf.position(), {0, 0, 0});
    Frames(4);  // 0.5 s
    ExpectVec(tf.position(), {2.5f, 1, -0.5f});
    Frames(3);  // 0.875 s
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    Frames(1);  // 1 s
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tf.position(), (Vec3{5, 2, -1}));  // exactly the end value
    EXPECT_EQ(completions, 1);
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST(TweenTimeScale, AHundredthTimeScaleTakesAHundredTimesTheFrames) {
    struct Case {
        float scale;
        int frames;  // after the first (zero) update
    };
    for (Case c : {Case{1.0f, 60}, Case{0.01f, 6000}, Case{0.5f, 120}}) {
        rb::Engine engine;
        rb::Transform& tf = engine.ActiveScene().CreateGameObject("m").transform();
        rb::Time::SetTimeScale(c.scale);
        TweenRef t = rb::DOMove(tf, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
        engine.Frame(1.0f / 60.0f);
        int n = 0;
        while (t.IsActive() && n < 100000) {
            engine.Frame(1.0f / 60.0f);
            ++n;
        }
        EXPECT_EQ(n, c.frames) << "time scale " << c.scale;
        EXPECT_EQ(tf.position().x, 10.0f);
    }
}

TEST(TweenTimeScale, SetUpdateTrueIgnoresTheTimeScale) {
    rb::Engine engine;
    rb::Transform& a = engine.ActiveScene().CreateGameObject("a").transform();
    rb::Transform& b = engine.ActiveScene().CreateGameObject("b").transform();
    rb::Time::SetTimeScale(0.01f);
    TweenRef scaled = rb::DOMoveX(a, 1, 1.0f).SetEase(Ease::Linear);
    TweenRef unscaled = rb::DOMoveX(b, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    for (int i = 0; i < 9; ++i) engine.Frame(kDt);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_EQ(b.position().x, 1.0f);
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_NEAR(a.position().x, 0.01f, 1e-5f);
}

TEST_F(TweenTiming, DelayWaitsThenReadsTheStartValueWhenItEnds) {
    TweenRef t = rb::DOLocalMove(tf, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    Frames(2);  // zero update, then 0.125 s of delay
    ExpectVec(tf.localPosition(), {0, 0, 0});
    tf.SetLocalPosition({2, 0, 0});  // moved during the delay
    Frames(1);                       // delay over: starts here
    ExpectVec(tf.localPosition(), {2, 0, 0});
    Frames(2);
    ExpectVec(tf.localPosition(), {3, 0, 0});
    EXPECT_EQ(FramesUntilDone(t), 2);
    EXPECT_EQ(tf.localPosition(), (Vec3{4, 0, 0}));
}

TEST_F(TweenTiming, ZeroDurationTweenLandsOnItsFirstUpdate) {
    bool done = false;
    TweenRef t = rb::DOMove(tf, {1, 1, 1}, 0).OnComplete([&] { done = true; });
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(done);
    EXPECT_EQ(tf.position(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTiming, PausedTweenHoldsAndResumes) {
    TweenRef t = rb::DOMoveX(tf, 1, 1.0f).SetEase(Ease::Linear);
    Frames(3);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Frames(10);
    EXPECT_NEAR(tf.position().x, 0.25f, 1e-6f);
    t.Play();
    EXPECT_EQ(FramesUntilDone(t), 6);
}

TEST_F(TweenTiming, RoutineWaitsForCompletionOrKill) {
    struct Waiter : rb::Script<Waiter> {
        int resumedAt = -1;
        rb::Routine Wait(TweenRef t) {
            co_await rb::WaitForCompletion(t);
            resumedAt = rb::Time::frameCount();
        }
        rb::Routine WaitMember(TweenRef t) {
            co_await t.WaitForCompletion();
            resumedAt = rb::Time::frameCount();
        }
    };
    auto& a = go.AddComponent<Waiter>();
    auto& b = engine.ActiveScene().CreateGameObject("b").AddComponent<Waiter>();
    TweenRef completes = rb::DOMoveX(tf, 1, 0.25f);
    TweenRef killed = rb::DOMoveX(b.transform(), 1, 10.0f);
    a.StartCoroutine(a.Wait(completes));
    b.StartCoroutine(b.WaitMember(killed));
    Frames(3);  // the tween completes in the tween phase of frame 3
    EXPECT_EQ(a.resumedAt, -1);
    Frames(1);
    EXPECT_EQ(a.resumedAt, 4);
    killed.Kill();
    Frames(1);
    EXPECT_EQ(b.resumedAt, 5);
}

// ---- loops ----

// Durations and delays below zero (or not a number) count as zero: such a tween ends on its first
// update, and a runner that jumps ahead still finds the right next event.
TEST_F(TweenTiming, NegativeOrNaNDurationsAndDelaysCountAsZero) {
    for (float bad : {-1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(testing::Message() << "value " << bad);
        tf.SetPosition({0, 0, 0});
        TweenRef instant = rb::DOMoveX(tf, 1, bad);
        EXPECT_EQ(instant.Duration(), 0.0f);
        TweenRef delayed = rb::DOMoveY(tf, 1, 0.25f).SetDelay(bad);
        rb::Sequence seq = rb::DOTween::Sequence();
        seq.Append(rb::DOMoveZ(tf, 1, bad));
        EXPECT_EQ(seq.Duration(), 0.0f);
        Frames(1);  // the first updates
        EXPECT_FALSE(instant.IsActive());
        EXPECT_FALSE(seq.IsActive());
        ExpectVec(tf.position(), {1, 0, 1});
        EXPECT_DOUBLE_EQ(rb::TweenManager::Get().SecondsToNextEvent(), 0.25) << "the delayed move's end";
        Frames(2);
        EXPECT_FALSE(delayed.IsActive());
        EXPECT_FLOAT_EQ(tf.position().y, 1);
    }
}

TEST_F(TweenLoops, RestartAndYoyoCycles) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> xs;  // after each frame, the first (zero) update included
    };
    const Case cases[] = {
        {LoopType::Restart, 3, {0, 0.5f, 0, 0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, 3, {0, 0.5f, 1, 0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, 2, {0, 0.5f, 1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        tf.SetPosition({});
        int completions = 0;
        TweenRef t =
            rb::DOMoveX(tf, 1, 0.25f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
                ++completions;
            });
        for (size_t i = 0; i < c.xs.size(); ++i) {
            Frames(1);
            EXPECT_NEAR(tf.position().x, c.xs[i], 1e-6f) << "frame " << i << " loops " << c.loops;
        }
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenLoops, EndlessLoopsNeverCompleteUntilKilled) {
    int completions = 0;
    TweenRef t =
        rb::DOMoveX(tf, 1, 0.25f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completions; });
    Frames(1 + 2 * 500 + 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(tf.position().x, 0.5f, 1e-6f);
    EXPECT_EQ(t.CompletedLoops(), 500);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(std::isinf(t.Duration()));
    // Completing an endless tween finishes its current cycle.
    t.Kill(true);
    EXPECT_EQ(tf.position().x, 1.0f);
    EXPECT_EQ(completions, 1);
}

// ---- kill ----

TEST_F(TweenKill, KillLeavesTheValueWhereItIsAndSkipsOnComplete) {
    int completions = 0;
    TweenRef t = rb::DOMoveX(tf, 8, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(5);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Frames(10);
    EXPECT_NEAR(tf.position().x, 4.0f, 1e-6f);
    EXPECT_EQ(completions, 0);
    t.Kill(true);  // already gone: nothing
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenKill, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    struct Case {
        int framesBefore;  // 0: before its first update
        int loops;
        LoopType type;
        float expectedX;
    };
    for (Case c : {Case{3, 1, LoopType::Restart, 8}, Case{0, 1, LoopType::Restart, 8},
                   Case{3, 2, LoopType::Yoyo, 0}, Case{3, 3, LoopType::Restart, 8}}) {
        tf.SetPosition({});
        int completions = 0;
        TweenRef t = rb::DOMoveX(tf, 8, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
            EXPECT_FALSE(t.IsActive());
        });
        Frames(c.framesBefore);
        t.Kill(true);
        EXPECT_EQ(tf.position().x, c.expectedX);
        EXPECT_EQ(completions, 1);
        t.Kill(true);
        Frames(20);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(tf.position().x, c.expectedX);
    }
}

TEST_F(TweenKill, KillByTargetStopsOnlyThatTargetsTweens) {
    rb::Transform& other = engine.ActiveScene().CreateGameObject("other").transform();
    float v = 0;
    TweenRef move = rb::DOMoveX(tf, 1, 1.0f);
    TweenRef scale = rb::DOScale(tf, 2.0f, 1.0f);
    TweenRef generic =
        rb::DOTween::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetTarget(tf);
    TweenRef otherMove = rb::DOMoveX(other, 1, 1.0f);
    rb::Sequence seq = rb::DOTween::Sequence();
    seq.Append(rb::DOMoveY(other, 1, 0.5f)).Append(rb::DOMoveY(tf, 1, 0.5f));
    Frames(2);
    EXPECT_TRUE(rb::DOTween::IsTweening(&tf));
    EXPECT_EQ(rb::DOKill(tf), 4);  // move, scale, the generic tween and the sequence holding a tween of tf
    for (const TweenRef& t : {move, scale, generic, TweenRef(seq)}) EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(otherMove.IsActive());
    EXPECT_FALSE(rb::DOTween::IsTweening(&tf));
    EXPECT_EQ(rb::DOTween::TotalPlayingTweens(), 1);
    Vec3 held = tf.position();
    Frames(5);
    EXPECT_EQ(tf.position(), held);
    EXPECT_EQ(rb::DOKill(tf), 0);
}

TEST_F(TweenKill, KillByTargetWithCompleteLandsEveryTween) {
    int completions = 0;
    rb::DOMoveX(tf, 3, 1.0f).OnComplete([&] { ++completions; });
    rb::DOScale(tf, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Frames(2);
    EXPECT_EQ(rb::DOKill(tf, true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tf.position().x, 3.0f);
    EXPECT_EQ(tf.localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenKill, KillAllAndSceneUnload) {
    rb::Transform& other = engine.ActiveScene().CreateGameObject("other").transform();
    TweenRef a = rb::DOMoveX(tf, 1, 1.0f);
    TweenRef b = rb::DOMoveX(other, 1, 1.0f);
    EXPECT_EQ(rb::DOTween::KillAll(), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());

    // A scene load ends every tween of the old scene, generic ones included.
    int calls = 0;
    engine.RegisterScene("next", [](rb::Scene&) {});
    TweenRef g = rb::DOTween::To<int>([] { return 0; }, [&](int) { ++calls; }, 10, 1.0f);
    Frames(2);
    int before = calls;
    engine.LoadScene("next");
    EXPECT_FALSE(g.IsActive());
    Frames(3);
    EXPECT_EQ(calls, before);
}

TEST(TweenHandles, EmptyHandlesAndHandlesOfAnotherEngineDoNothing) {
    TweenRef none;
    EXPECT_FALSE(none.IsActive());
    none.Kill(true);
    none.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_EQ(none.Duration(), 0.0f);

    rb::Engine outer;
    TweenRef stale;
    {
        rb::Engine inner;
        stale = rb::DOMoveX(inner.ActiveScene().CreateGameObject("x").transform(), 1, 1.0f);
        EXPECT_TRUE(stale.IsActive());
    }
    rb::DOMoveX(outer.ActiveScene().CreateGameObject("y").transform(), 1, 1.0f);  // same slot, other manager
    EXPECT_FALSE(stale.IsActive());
    stale.Kill(true);
    EXPECT_EQ(rb::DOTween::TotalPlayingTweens(), 1);
}

TEST_F(TweenKill, HandlesOfEndedTweensStayEmptyWhenRecordsAreReused) {
    TweenRef first = rb::DOMoveX(tf, 1, 0.125f);
    Frames(3);
    EXPECT_FALSE(first.IsActive());
    size_t pool = rb::TweenManager::Get().PoolSize();
    TweenRef second = rb::DOMoveX(tf, 2, 1.0f);
    EXPECT_EQ(rb::TweenManager::Get().PoolSize(), pool);  // the record was reused
    EXPECT_FALSE(first.IsActive());
    first.Kill();
    EXPECT_TRUE(second.IsActive());
}

// Tweens that end in the same frame release what their callbacks captured in the order of their
// records, whatever order they ended in (killed out of order; made in the reverse order of their
// records, as records are handed out again from the top).
TEST_F(TweenKill, CapturedStateOfTweensEndingTogetherIsReleasedInRecordOrder) {
    std::vector<std::string> released;
    struct Note {
        std::string name;
        std::vector<std::string>* log = nullptr;
        ~Note() { log->push_back(name); }
    };
    auto make = [&](const std::string& name) {
        auto note = std::make_shared<Note>();
        note->name = name;
        note->log = &released;
        return rb::DOMoveX(tf, 1, 1.0f).OnComplete([note] {});
    };
    // A fresh pool: records 0, 1, 2 in creation order.
    TweenRef a = make("a"), b = make("b"), c = make("c");
    Frames(1);
    for (const TweenRef& t : {c, a, b}) t.Kill();
    Frames(1);
    EXPECT_EQ(released, (std::vector<std::string>{"a", "b", "c"}));
    // Made again: d takes record 2, e record 1, f record 0; they end in creation order.
    released.clear();
    TweenRef d = make("d"), e = make("e"), f = make("f");
    Frames(1);
    for (const TweenRef& t : {d, e, f}) t.Kill();
    Frames(1);
    EXPECT_EQ(released, (std::vector<std::string>{"f", "e", "d"}));
}

// What an ended tween's callbacks captured is released when its record is recycled; a destructor
// there may kill and start tweens: the kill lands, the new tween plays in full in a record of its
// own, and the ended tween's handle stays empty.
TEST_F(TweenKill, CapturedStateReleasedOnRecyclingMayKillAndStartTweens) {
    struct OnRelease {
        std::function<void()> action;
        explicit OnRelease(std::function<void()> a) : action(std::move(a)) {}
        ~OnRelease() {
            if (action) action();
        }
    };
    rb::Transform& other = engine.ActiveScene().CreateGameObject("other").transform();
    TweenRef doomed = rb::DOMoveX(other, 5, 10.0f);
    TweenRef started;
    int lateCompletions = 0;
    auto hook = std::make_shared<OnRelease>([&] {
        rb::DOKill(other);
        started = rb::DOMoveY(tf, 3, 0.25f).SetEase(Ease::Linear).OnComplete([&] { ++lateCompletions; });
    });
    TweenRef first = rb::DOMoveX(tf, 1, 0.125f).OnComplete([hook] {});
    hook.reset();  // the tween's callback holds the only share now
    Frames(2);     // the first update, then the end: the record is recycled in this frame's tween phase
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(doomed.IsActive());
    ASSERT_TRUE(started.IsActive());
    EXPECT_NE(started, first);
    EXPECT_EQ(FramesUntilDone(started), 3);  // its first update, then two steps of 0.125 s
    EXPECT_FLOAT_EQ(tf.position().y, 3);
    EXPECT_EQ(lateCompletions, 1);
    EXPECT_FALSE(first.IsActive());
}

// ---- destroyed targets ----

TEST_F(TweenTargets, DestroyedTargetStopsSilently) {
    struct Case {
        bool immediate;
    };
    for (Case c : {Case{false}, Case{true}}) {
        rb::GameObject& victim = engine.ActiveScene().CreateGameObject("victim");
        rb::Transform& vt = victim.transform();
        int completions = 0, updates = 0;
        TweenRef move = rb::DOMove(vt, {1, 1, 1}, 1.0f).OnComplete([&] { ++completions; });
        TweenRef scale = rb::DOScale(vt, 3.0f, 0.5f).SetDelay(0.5f).OnUpdate([&] { ++updates; });
        TweenRef rot = rb::DORotate(vt, {0, 90, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
        Frames(3);
        if (c.immediate) {
            engine.ActiveScene().DestroyImmediate(&victim);
        } else {
            rb::Destroy(&victim);  // goes at the end of the next frame
            Frames(1);
        }
        Frames(20);
        for (const TweenRef& t : {move, scale, rot}) EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(updates, 0);
        // Killing by the dead target's address is harmless.
        EXPECT_EQ(rb::DOTween::Kill(&vt), 0);
    }
}

TEST_F(TweenTargets, GenericTweenLinkedToAComponentStopsWhenItIsDestroyed) {
    struct Holder : rb::Cloneable<Holder> {
        float value = 0;
    };
    Holder& h = go.AddComponent<Holder>();
    Holder* raw = &h;
    TweenRef t =
        rb::DOTween::To<float>([raw] { return raw->value; }, [raw](float v) { raw->value = v; }, 1.0f, 1.0f)
            .SetTarget(h);
    Frames(3);
    EXPECT_GT(h.value, 0.0f);
    engine.ActiveScene().DestroyImmediate(&go);
    Frames(10);  // the sanitizer build catches any write through `raw`
    EXPECT_FALSE(t.IsActive());
}

// Game code that runs as a tween starts (its OnStart, a generic tween's getter) may destroy what
// the tween writes to: the tween then stops before its first write.
TEST_F(TweenTargets, TargetDestroyedAsTheTweenStartsIsNeverWritten) {
    struct Holder : rb::Cloneable<Holder> {
        float value = 0;
    };
    for (bool inGetter : {false, true}) {
        for (float delay : {0.0f, 0.25f}) {
            SCOPED_TRACE(testing::Message() << "getter " << inGetter << " delay " << delay);
            rb::GameObject& victim = engine.ActiveScene().CreateGameObject("victim");
            Holder& h = victim.AddComponent<Holder>();
            Holder* raw = &h;
            rb::Scene& scene = engine.ActiveScene();
            TweenRef t = rb::DOTween::To<float>(
                             [raw, inGetter, &scene, &victim] {
                                 float v = raw->value;
                                 if (inGetter) scene.DestroyImmediate(&victim);
                                 return v;
                             },
                             [raw](float v) { raw->value = v; }, 1.0f, 1.0f)
                             .SetTarget(h)
                             .SetDelay(delay);
            if (!inGetter) t.OnStart([&scene, &victim] { scene.DestroyImmediate(&victim); });
            Frames(4);  // the sanitizer build catches any write through `raw`
            EXPECT_FALSE(t.IsActive());
        }
    }
    // A transform tween whose OnStart destroys its object.
    rb::GameObject& victim = engine.ActiveScene().CreateGameObject("victim");
    int completions = 0;
    TweenRef move = rb::DOMove(victim.transform(), {1, 1, 1}, 0.5f)
                        .OnStart([&] { engine.ActiveScene().DestroyImmediate(&victim); })
                        .OnComplete([&] { ++completions; });
    Frames(6);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(completions, 0);
}

// ---- callbacks ----

TEST_F(TweenCallbacks, CompletionStartsTheNextMoveInTheSameTweenPhase) {
    std::vector<std::string> log;
    TweenRef second;
    rb::DOMoveX(tf, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("first@" + std::to_string(rb::Time::frameCount()));
        second = rb::DOMoveY(tf, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("second@" + std::to_string(rb::Time::frameCount()));
        });
        EXPECT_TRUE(second.IsActive());
    });
    Frames(3);  // the first completes at frame 3; the second has its zero update right after
    ExpectVec(tf.position(), {1, 0, 0});
    Frames(1);
    ExpectVec(tf.position(), {1, 0.5f, 0});
    Frames(1);
    ExpectVec(tf.position(), {1, 1, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"first@3", "second@5"}));
}

TEST_F(TweenCallbacks, CallbacksMayKillTheirOwnTweenOrEveryTween) {
    rb::Transform& other = engine.ActiveScene().CreateGameObject("other").transform();
    int selfCompletions = 0;
    TweenRef self;
    self = rb::DOMoveX(tf, 1, 1.0f).OnUpdate([&] {
        self.Kill(true);  // from its own update: lands and completes once
        self.Kill(true);
    });
    self.OnComplete([&] {
        ++selfCompletions;
        self.Kill(true);
    });
    Frames(1);
    EXPECT_EQ(selfCompletions, 1);
    EXPECT_EQ(tf.position().x, 1.0f);

    int otherCompletions = 0;
    TweenRef victim = rb::DOMoveX(other, 5, 1.0f).OnComplete([&] { ++otherCompletions; });
    TweenRef killer = rb::DOMoveY(tf, 1, 0.25f).OnComplete([&] {
        rb::DOTween::KillAll(true);
        rb::DOTween::KillAll(false);
    });
    Frames(1 + 2);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FALSE(killer.IsActive());
    EXPECT_EQ(otherCompletions, 1);
    EXPECT_EQ(other.position().x, 5.0f);
    Frames(5);
    EXPECT_EQ(otherCompletions, 1);
}

TEST_F(TweenCallbacks, ATweenKilledByAnEarlierOneInTheSamePhaseIsNotStepped) {
    rb::Transform& other = engine.ActiveScene().CreateGameObject("other").transform();
    TweenRef later;
    rb::DOMoveX(tf, 1, 0.25f).OnComplete([&] { later.Kill(); });
    later = rb::DOMoveX(other, 1, 1.0f).SetEase(Ease::Linear);
    Frames(3);
    EXPECT_FALSE(later.IsActive());
    EXPECT_NEAR(other.position().x, 0.125f, 1e-6f);  // the update of frame 3 never came
}

TEST_F(TweenCallbacks, StartRunsOnceWhenTheDelayEnds) {
    std::vector<int> starts;
    rb::DOMoveX(tf, 1, 0.5f).SetDelay(0.25f).SetLoops(3).OnStart([&] {
        starts.push_back(rb::Time::frameCount());
    });
    Frames(20);
    EXPECT_EQ(starts, (std::vector<int>{3}));
}

// ---- values ----

TEST_F(TweenValues, GenericToForEveryValueType) {
    float f = 1;
    int i = 0;
    rb::Vec2 v2{0, 0};
    rb::Color c = rb::Color::Black();
    rb::Quat q = rb::Quat::Identity();
    std::vector<int> ints;
    rb::DOTween::To<float>([&] { return f; }, [&](float x) { f = x; }, 3.0f, 1.0f).SetEase(Ease::Linear);
    rb::DOTween::To<int>([&] { return i; }, [&](int x) { i = x, ints.push_back(x); }, 10, 1.0f)
        .SetEase(Ease::Linear);
    rb::DOTween::To<rb::Vec2>([&] { return v2; }, [&](rb::Vec2 x) { v2 = x; }, rb::Vec2{4, -4}, 1.0f)
        .SetEase(Ease::Linear);
    rb::DOTween::To<rb::Color>([&] { return c; }, [&](rb::Color x) { c = x; }, rb::Color{1, 0.5f, 0, 0}, 1.0f)
        .SetEase(Ease::Linear);
    rb::Quat target = rb::Quat::AngleAxis(90, Vec3::Up());
    rb::DOTween::To<rb::Quat>([&] { return q; }, [&](rb::Quat x) { q = x; }, target, 1.0f)
        .SetEase(Ease::Linear);
    Frames(1 + 4);
    EXPECT_NEAR(f, 2.0f, 1e-6f);
    EXPECT_EQ(i, 5);
    EXPECT_NEAR(v2.x, 2.0f, 1e-6f);
    EXPECT_NEAR(v2.y, -2.0f, 1e-6f);
    EXPECT_NEAR(c.g, 0.25f, 1e-6f);
    EXPECT_NEAR(c.a, 0.5f, 1e-6f);
    EXPECT_NEAR(rb::Angle(q, rb::Quat::Identity()), 45.0f, 0.01f);
    Frames(4);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(c, (rb::Color{1, 0.5f, 0, 0}));
    EXPECT_EQ(q, target);
    // Ints go up one rounded step at a time: 0, 1 (0.125 x 10 = 1.25), 3 (2.5 rounds away from zero), 4, ...
    EXPECT_EQ(ints, (std::vector<int>{0, 1, 3, 4, 5, 6, 8, 9, 10}));
}

TEST_F(TweenValues, CounterRunsFromStartToEndOnEveryUpdate) {
    std::vector<int> seen;
    TweenRef t = rb::DOCounter(120, 100, 1.0f, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(FramesUntilDone(t), 9);
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen.front(), 120);
    EXPECT_EQ(seen.back(), 100);
    for (size_t k = 1; k < seen.size(); ++k) EXPECT_LE(seen[k], seen[k - 1]);
}

TEST_F(TweenValues, RelativeAndSingleAxisMoves) {
    tf.SetPosition({1, 2, 3});
    rb::DOMove(tf, {1, 0, -1}, 0.25f).SetRelative();
    Frames(3);
    EXPECT_EQ(tf.position(), (Vec3{2, 2, 2}));
    rb::DOMoveY(tf, 7, 0.25f);
    Frames(1);
    tf.SetPosition({5, tf.position().y, 5});  // the other axes are not the tween's
    Frames(2);
    EXPECT_EQ(tf.position(), (Vec3{5, 7, 5}));
    rb::DOScaleX(tf, 4, 0.25f);
    rb::DOLocalMoveZ(tf, -1, 0.25f, true);
    Frames(3);
    EXPECT_EQ(tf.localScale(), (Vec3{4, 1, 1}));
    EXPECT_EQ(tf.localPosition().z, -1.0f);
}

TEST_F(TweenValues, SnappingRoundsEveryStep) {
    rb::DOMoveX(tf, 10, 1.0f, true).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(tf.position().x, 1.0f);  // 1.25 snapped
    Frames(2);
    EXPECT_EQ(tf.position().x, 4.0f);  // 3.75 snapped
}

TEST_F(TweenValues, EulerRotationTakesTheShortWayAndLandsExactly) {
    tf.SetEulerAngles({0, 350, 0});
    rb::DORotate(tf, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(1 + 4);
    // Half way from 350 to 370 is 0 (not 180 the long way round).
    EXPECT_NEAR(rb::Angle(tf.rotation(), rb::Quat::Identity()), 0.0f, 0.05f);
    Frames(4);
    EXPECT_EQ(tf.rotation(), rb::Quat::Euler(0, 10, 0));

    rb::Transform& child = engine.ActiveScene().CreateGameObject("child", &tf).transform();
    rb::DOLocalRotate(child, {0, 0, 720}, 1.0f).SetRelative().SetEase(Ease::Linear);
    Frames(1 + 2);  // a quarter of two full turns
    EXPECT_NEAR(rb::Angle(child.localRotation(), rb::Quat::Euler(0, 0, 180)), 0.0f, 0.05f);
}

TEST_F(TweenValues, QuaternionRotationSlerpsAndOvershootsWithBack) {
    rb::Quat target = rb::Quat::AngleAxis(90, Vec3::Up());
    TweenRef t = rb::DORotateQuaternion(tf, target, 1.0f).SetEase(Ease::OutBack);
    float maxAngle = 0;
    while (t.IsActive()) {
        Frames(1);
        maxAngle = std::max(maxAngle, rb::Angle(tf.rotation(), rb::Quat::Identity()));
    }
    EXPECT_GT(maxAngle, 95.0f);
    EXPECT_EQ(tf.rotation(), target);
}

TEST_F(TweenValues, PunchScaleSwingsAndSettlesOnTheStartScale) {
    tf.SetLocalScale({2, 2, 2});
    TweenRef t = rb::DOPunchScale(tf, {1, 1, 1}, 1.0f, 4, 0.5f).SetEase(Ease::Linear);
    float hi = 0, lo = 10;
    while (t.IsActive()) {
        Frames(1, 1.0f / 64.0f);
        hi = std::max(hi, tf.localScale().x);
        lo = std::min(lo, tf.localScale().x);
    }
    EXPECT_GT(hi, 2.5f);
    EXPECT_LT(lo, 2.0f);
    EXPECT_GT(lo, 1.5f);  // the swing back is halved
    EXPECT_EQ(tf.localScale(), (Vec3{2, 2, 2}));
}

}  // namespace
