/*
 * Plays tween sequences frame by frame and checks where the target stands, which callbacks ran and
 * in which frame. Tweens are built, handed to a Sequence with Append, Join or Insert, and driven
 * by Frames; from then on the sequence controls them. The first update advances a tween by 0, so
 * with frames of 0.125 s a moment T of the timeline is reached in frame T / 0.125 + 1, which is
 * where the frame counts come from. Later tests cover killing, refused additions, and the time to
 * the next event that the tween manager reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "core/Core.h"
#include "routine/Behaviour.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace {

using rb::Ease;
using rb::Sequence;
using rb::TweenRef;
using rb::Vec3;
using tweentest::ExpectVec;
using tweentest::kDt;
using tweentest::TweenFixture;

struct SequenceFixture : TweenFixture {
    std::vector<std::string> log;
    // Returns a callback that logs its name and the frame in which it runs, not the one in which
    // it was made. The text is copied into the callback, but the fixture is held by pointer.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(rb::Time::frameCount())); };
    }
};

using SequenceLoops = SequenceFixture;
using SequenceTimeline = SequenceFixture;
using SequenceKill = SequenceFixture;
using SequenceBuilding = SequenceFixture;

TEST_F(SequenceLoops, TwoMovesLoopingWithoutEndRestartEveryCycle) {
    Sequence s = rb::DOTween::Sequence();
    s.Append(rb::DOMove(tf, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(rb::DOMove(tf, {1, 1, 0}, 1.0f).SetEase(Ease::Linear))
        .SetLoops(-1);
    EXPECT_FLOAT_EQ(s.Duration(false), 2.0f);
    for (int frame = 1; frame <= 49; ++frame) {  // three cycles and a bit
        Frames(1);
        // One less than the frame number, for the first update that advances by 0. Frame 49 is at
        // 6 s, the start of the fourth cycle.
        double t = (frame - 1) * kDt;
        double c = std::fmod(t, 2.0);
        // At the end of a cycle c is 0 again, so the expected place is the start of the next cycle
        // and not {1, 1, 0}.
        Vec3 expected = c < 1 ? Vec3{static_cast<float>(c), 0, 0} : Vec3{1, static_cast<float>(c - 1), 0};
        ExpectVec(tf.position(), expected);
        EXPECT_EQ(s.CompletedLoops(), static_cast<int>(t / 2)) << "t = " << t;
    }
    EXPECT_TRUE(s.IsActive());
}

// One cycle is 0.5 s of waiting and 0.5 s of moving to 2. At 1.0 and 1.25 the next cycle is
// waiting and no move is running, yet x must be 0; without a rewind it would stay at 2 until the
// move began.
TEST_F(SequenceLoops, RestartRewindsToTheStartValuesEvenDuringALeadingInterval) {
    Sequence s = rb::DOTween::Sequence();
    s.AppendInterval(0.5f).Append(rb::DOMoveX(tf, 2, 0.5f).SetEase(Ease::Linear)).SetLoops(-1);
    // Seconds since the first update -> x.
    const std::vector<std::pair<double, float>> expected = {
        {0, 0}, {0.375, 0}, {0.5, 0}, {0.75, 1}, {0.875, 1.5f}, {1.0, 0}, {1.25, 0}, {1.75, 1}, {2.0, 0},
    };
    double now = 0;
    Frames(1);
    for (auto [at, x] : expected) {
        // The small margin keeps rounding in the summed time from causing an extra frame.
        while (now + 1e-9 < at) {
            Frames(1);
            now += kDt;
        }
        EXPECT_NEAR(tf.position().x, x, 1e-6f) << "at " << at;
    }
}

TEST_F(SequenceLoops, NestedTweensCompleteEveryCycleTheSequenceOnce) {
    int inner = 0, outer = 0;
    Sequence s = rb::DOTween::Sequence();
    s.Append(rb::DOMoveX(tf, 1, 0.25f).OnComplete([&] { ++inner; })).SetLoops(3).OnComplete([&] { ++outer; });
    // Three cycles of 0.25 s take six frames, plus the first update by 0. The last cycle is not
    // rewound, so x ends at 1.
    EXPECT_EQ(FramesUntilDone(s), 7);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(tf.position().x, 1.0f);
}

TEST_F(SequenceLoops, NestedSequenceRewindsWithItsParent) {
    Sequence inner = rb::DOTween::Sequence();
    inner.Append(rb::DOMoveX(tf, 1, 0.25f).SetEase(Ease::Linear))
        .Append(rb::DOMoveX(tf, 0, 0.25f).SetEase(Ease::Linear));
    Sequence outer = rb::DOTween::Sequence();
    outer.Append(inner).Append(rb::DOMoveY(tf, 1, 0.25f).SetEase(Ease::Linear)).SetLoops(2);
    // Two cycles of 0.75 s: Duration() counts the loops, while Duration(false), used in the first
    // test, gives one cycle.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    const std::vector<Vec3> expected = {
        {0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}, {0, 0.5f, 0},  // first cycle
        {0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}, {0, 0.5f, 0},  // second
        {0, 1, 0},
    };
    // The seventh entry shows the rewind: y is back at 0 and the inner sequence plays again from
    // its start. The last entry has no cycle after it and keeps y at 1.
    for (size_t i = 0; i < expected.size(); ++i) {
        Frames(1);
        ExpectVec(tf.position(), expected[i]);
    }
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

// A pass without length uses up no time, so an update that went on looping until its time was
// spent would not end for the endless sequence. One pass per update gives 5 calls in 5 frames, and
// the finite one stops after 3.
TEST_F(SequenceLoops, SequenceWithoutLengthRunsOnePassPerUpdate) {
    int endless = 0, finite = 0;
    Sequence a = rb::DOTween::Sequence();
    a.AppendCallback([&] { ++endless; }).SetLoops(-1);
    Sequence b = rb::DOTween::Sequence();
    b.AppendCallback([&] { ++finite; }).SetLoops(3);
    Frames(5);
    EXPECT_EQ(endless, 5);
    EXPECT_EQ(finite, 3);
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
}

TEST_F(SequenceTimeline, AppendJoinInsertIntervalsAndCallbacksRunInTimeOrder) {
    // Join starts y together with x at 0, so the end moves to 0.5, where "b" lands. The interval
    // takes it to 0.75, where "d" lands; the two insertions use times from the start and do not
    // move the end.
    Sequence s = rb::DOTween::Sequence();
    s.AppendCallback(Note("a"))
        .Append(rb::DOMoveX(tf, 1, 0.25f).OnComplete(Note("x")))
        .Join(rb::DOMoveY(tf, 1, 0.5f).OnComplete(Note("y")))
        .AppendCallback(Note("b"))
        .AppendInterval(0.25f)
        .Insert(0.125f, rb::DOMoveZ(tf, 1, 0.125f).OnComplete(Note("z")))
        .InsertCallback(0.375f, Note("c"))
        .AppendCallback(Note("d"))
        .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    EXPECT_EQ(FramesUntilDone(s), 7);
    // The time 0.25 is frame 3, 0.375 frame 4, 0.5 frame 5 and 0.75 frame 7. At equal times the
    // item added first reports first, as x does before z, and the sequence's own completion comes
    // last.
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "x@3", "z@3", "c@4", "y@5", "b@5", "d@7", "done@7"}));
    EXPECT_EQ(tf.position(), (Vec3{1, 1, 1}));
}

TEST_F(SequenceTimeline, DelayAndPrependIntervalShiftTheTimeline) {
    Sequence s = rb::DOTween::Sequence();
    s.Append(rb::DOMoveX(tf, 1, 0.25f).OnComplete(Note("x"))).PrependInterval(0.25f).SetDelay(0.125f);
    // The delay of 0.125, the interval of 0.25 and the move of 0.25 make 0.625 s, five frames plus
    // the first update by 0.
    EXPECT_EQ(FramesUntilDone(s), 6);
    EXPECT_EQ(log, (std::vector<std::string>{"x@6"}));
}

TEST_F(SequenceTimeline, FirstMoveOverOneFrameThenLoopingPath) {
    // A pointer that snaps to p1 within a frame, walks to p2, rests, and starts over.
    struct Pointer : rb::Script<Pointer> {
        Vec3 p1{2, 0, 0}, p2{2, 0, 4};
        int builtAt = -1;
        void Update() override {
            // Update runs every frame; without this guard each frame would build another endless
            // sequence on the same target.
            if (builtAt >= 0) return;
            builtAt = rb::Time::frameCount();
            Sequence s = rb::DOTween::Sequence();
            s.Append(rb::DOMove(transform(), p1, rb::Time::deltaTime()))
                .Append(rb::DOMove(transform(), p2, 0.75f))
                .Append(rb::DOMove(transform(), p2, 0.25f))
                .SetLoops(-1);
        }
    };
    Pointer& p = go.AddComponent<Pointer>();
    // Placed before the sequence is built, so this is the start that the restarts go back to.
    tf.SetPosition({0, 1, 0});
    Frames(1);
    ASSERT_EQ(p.builtAt, 1);
    ExpectVec(tf.position(), {0, 1, 0});  // the zero update in the frame it was built
    // A cycle lasts 0.125 + 0.75 + 0.25 = 1.125 s, the nine frames of one pass of this loop. The
    // third move goes from p2 to p2 and so serves as the rest.
    for (int cycle = 0; cycle < 3; ++cycle) {
        Frames(1);
        EXPECT_EQ(tf.position(), p.p1) << "cycle " << cycle;
        Frames(6);
        EXPECT_EQ(tf.position(), p.p2);
        Frames(2);  // rest, then the restart puts it back at the sequence's start
        ExpectVec(tf.position(), {0, 1, 0});
    }
}

TEST_F(SequenceKill, CompleteRunsTheRestOfTheTimelineInOrder) {
    struct Case {
        int loops;
        int framesBefore;
        std::vector<std::string> expected;
    };
    // A cycle takes 1 s. Three frames reach 0.25 s, and eleven reach 1.25 s, where the first "b"
    // and "c" have already run and the kill adds the second pair.
    const Case cases[] = {
        {1, 3, {"b", "c", "done"}},                 // half way through the first move
        {-1, 1 + 10, {"b", "c", "b", "c", "done"}}  // endless, inside the second cycle: only that cycle ends
    };
    for (const Case& c : cases) {
        // The case before leaves the target at {1, 1, 0}.
        tf.SetPosition({});
        std::vector<std::string> seen;
        Sequence s = rb::DOTween::Sequence();
        s.Append(rb::DOMoveX(tf, 1, 0.5f))
            .AppendCallback([&] { seen.push_back("b"); })
            .Append(rb::DOMoveY(tf, 1, 0.5f))
            .AppendCallback([&] { seen.push_back("c"); })
            .SetLoops(c.loops)
            .OnComplete([&] { seen.push_back("done"); });
        Frames(c.framesBefore);
        s.Kill(true);
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(tf.position(), (Vec3{1, 1, 0}));
        // Nothing may run a second time after the kill.
        Frames(10);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(SequenceKill, KillWithoutCompleteStopsMidWay) {
    int calls = 0;
    Sequence s = rb::DOTween::Sequence();
    TweenRef move = rb::DOMoveX(tf, 1, 0.5f).SetEase(Ease::Linear);
    s.Append(move).AppendCallback([&] { ++calls; }).OnComplete([&] { ++calls; });
    Frames(3);
    s.Kill();
    EXPECT_FALSE(move.IsActive());  // nested tweens end with their sequence
    Frames(10);
    // Three frames are 0.25 s, half of the move, and the kill leaves the target there.
    EXPECT_NEAR(tf.position().x, 0.5f, 1e-6f);
    EXPECT_EQ(calls, 0);
}

TEST_F(SequenceKill, ACallbackMayKillItsOwnSequence) {
    Sequence s = rb::DOTween::Sequence();
    // All three callbacks stand at time 0 and fall due in the same update. The kill in the second
    // has to stop that update at once, or the third would still run.
    s.AppendCallback(Note("first"))
        .AppendCallback([&] { s.Kill(); })
        .AppendCallback(Note("never"))
        .Append(rb::DOMoveX(tf, 1, 0.5f))
        .OnComplete(Note("never"));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first@1"}));
    EXPECT_EQ(tf.position().x, 0.0f);
}

TEST_F(SequenceKill, DOKillOfANestedTweensTargetKillsTheSequence) {
    // Pulse a pole: up and back down; a second pulse first stops the running one.
    Vec3 normal{1, 1, 1};
    auto pulse = [&] {
        int killed = rb::DOKill(tf);
        // Has to follow the kill: a pulse stopped half way leaves the scale enlarged, and the new
        // one should start from the normal size.
        tf.SetLocalScale(normal);
        Sequence s = rb::DOTween::Sequence();
        s.Append(rb::DOScale(tf, normal * 1.5f, 0.25f).SetEase(Ease::OutSine))
            .Append(rb::DOScale(tf, normal, 0.25f).SetEase(Ease::OutSine));
        s.Play();
        return std::make_pair(killed, s);
    };
    auto [killedFirst, first] = pulse();
    EXPECT_EQ(killedFirst, 0);
    Frames(3);
    EXPECT_EQ(tf.localScale(), normal * 1.5f);
    auto [killedSecond, second] = pulse();
    // The sequence counts as one kill, although two tweens in it act on the target.
    EXPECT_EQ(killedSecond, 1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(FramesUntilDone(second), 5);
    EXPECT_EQ(tf.localScale(), normal);
}

TEST_F(SequenceKill, DestroyedTargetStopsTheWholeSequenceSilently) {
    rb::GameObject& victim = engine.ActiveScene().CreateGameObject("victim");
    int callbacks = 0;
    Sequence s = rb::DOTween::Sequence();
    s.Append(rb::DOMoveX(tf, 1, 0.25f))
        .Append(rb::DOScale(victim.transform(), 2.0f, 0.25f))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(-1)
        .OnComplete([&] { ++callbacks; });
    Frames(10);
    // A cycle takes 0.5 s and ten frames reach 1.125 s, so the callback ran at 0.5 and 1.0.
    EXPECT_EQ(callbacks, 2);
    engine.ActiveScene().DestroyImmediate(&victim);
    Frames(10);
    // The first move's target still exists, but one lost target ends the whole sequence, without a
    // callback.
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(callbacks, 2);
}

TEST_F(SequenceBuilding, InvalidAdditionsAreRefusedWithAWarning) {
    rb::LogCapture cap;
    TweenRef running = rb::DOMoveX(tf, 1, 1.0f);
    // One update starts the tween, and a started tween can no longer be added to a sequence.
    Frames(1);
    Sequence s = rb::DOTween::Sequence();
    s.Append(running);
    EXPECT_TRUE(cap.Contains("cannot be added"));
    EXPECT_EQ(s.Duration(), 0.0f);
    EXPECT_TRUE(running.IsPlaying());  // still a tween of its own

    TweenRef nested = rb::DOMoveY(tf, 1, 0.5f);
    s.Append(nested);
    Sequence other = rb::DOTween::Sequence();
    other.Append(nested);
    // The tween already belongs to the first sequence, so the second one stays empty.
    EXPECT_EQ(other.Duration(), 0.0f);
    nested.Kill();
    EXPECT_TRUE(nested.IsActive());  // a nested tween is controlled by its sequence
    EXPECT_TRUE(cap.Contains("kill the sequence"));

    // Starts the sequence itself, which closes it to additions: its length stays at 0.5 below.
    Frames(1);
    cap.Clear();
    TweenRef late = rb::DOMoveZ(tf, 1, 0.5f);
    s.Append(late).AppendCallback([] {});
    EXPECT_TRUE(cap.Contains("before it starts"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);

    cap.Clear();
    Sequence endless = rb::DOTween::Sequence();
    endless.Append(rb::DOMoveX(tf, 1, 0.25f).SetLoops(-1));
    EXPECT_TRUE(cap.Contains("plays once"));
    // An endless tween is accepted but cut down to one pass, since otherwise the sequence would
    // have no end.
    EXPECT_FLOAT_EQ(endless.Duration(), 0.25f);
}

// A completion action run by KillAll(true) adds to a sequence the newest tween; the kill goes on
// over the tweens that existed when it began, and leaves alone a tween made by a later action.
TEST_F(SequenceBuilding, TweensAddedToASequenceDuringAKillOfAllStayInOrder) {
    rb::GameObject& other = engine.ActiveScene().CreateGameObject("other");
    TweenRef first = rb::DOMoveX(other.transform(), 1, 1.0f);
    Sequence seq = rb::DOTween::Sequence();
    TweenRef late;
    // This runs while KillAll is still at work, so the new tween must be neither killed nor
    // counted.
    seq.OnComplete([&] { late = rb::DOMoveZ(tf, 1, 1.0f); });
    TweenRef child = rb::DOMoveY(tf, 1, 0.25f);  // the newest tween
    first.OnComplete([&] { seq.Append(child); });
    EXPECT_EQ(rb::DOTween::KillAll(true), 2);  // `first` and the sequence; `child` is in it by then
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(child.IsActive());
    ASSERT_TRUE(late.IsActive());
    EXPECT_EQ(rb::DOTween::TotalPlayingTweens(), 1);
    // One second is eight frames, plus the first update by 0.
    Frames(9);
    EXPECT_FALSE(late.IsActive());
    EXPECT_FLOAT_EQ(tf.position().z, 1);
}

TEST_F(SequenceBuilding, CompletionActionMayBuildAndStartASequence) {
    // Declared outside the callback, which fills it by reference, so that the test can follow the
    // sequence afterwards.
    Sequence built;
    rb::DOMoveX(tf, 1, 0.25f).OnComplete([&] {
        built = rb::DOTween::Sequence();
        built.Append(rb::DOMoveY(tf, 1, 0.25f).SetEase(Ease::Linear)).AppendCallback(Note("end"));
    });
    // The first move ends in frame 3, and the new sequence has its update by 0 in that same frame.
    // Frame 4 therefore shows y half way, and the end falls in frame 5.
    Frames(3);
    EXPECT_TRUE(built.IsActive());
    ExpectVec(tf.position(), {1, 0, 0});
    Frames(1);
    ExpectVec(tf.position(), {1, 0.5f, 0});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"end@5"}));
    EXPECT_FALSE(built.IsActive());
}

}  // namespace

namespace {

struct AmbientTweens : tweentest::TweenFixture {};

TEST_F(AmbientTweens, AreNoEventForARunnerThatJumpsAhead) {
    // A looping drift of scenery, and a move somebody waits for.
    rb::Sequence drift = rb::DOTween::Sequence();
    drift.Append(rb::DOMoveX(tf, 2, 1)).Append(rb::DOMoveX(tf, 0, 1)).SetLoops(-1);
    drift.SetAmbient();
    EXPECT_TRUE(drift.IsAmbient());
    Frames(1);
    // HUGE_VAL stands for no event at all. The drift has moves that start and end, but being
    // ambient it does not count.
    EXPECT_EQ(rb::TweenManager::Get().SecondsToNextEvent(), HUGE_VAL) << "nothing pending but scenery";
    rb::GameObject& other = engine.ActiveScene().CreateGameObject("other");
    rb::DOMoveY(other.transform(), 1, 0.5f);
    Frames(1);
    // Its first update advanced it by 0: its end is half a second away.
    EXPECT_NEAR(rb::TweenManager::Get().SecondsToNextEvent(), 0.5, 1e-6);
    // The drift still moves.
    const float x = tf.position().x;
    Frames(2);
    EXPECT_NE(tf.position().x, x);
}

}  // namespace

namespace {

using SequenceEvents = tweentest::TweenFixture;

// A runner that jumps ahead asks for the next moment a sequence does something: a nested tween's
// start (after its own delay), its end, a callback, the end of a cycle.
TEST_F(SequenceEvents, NextEventIsTheEarliestPendingItemOfTheCurrentCycle) {
    int callbacks = 0;
    rb::Sequence seq = rb::DOTween::Sequence();
    seq.Append(rb::DOMoveX(tf, 1, 0.5f))                            // 0 .. 0.5
        .Insert(0.125f, rb::DOMoveY(tf, 1, 0.25f).SetDelay(0.25f))  // moves 0.375 .. 0.625
        .AppendInterval(0.25f)                                      // the cycle ends at 0.875
        .InsertCallback(0.75f, [&] { ++callbacks; })
        .SetLoops(2);
    rb::TweenManager& tm = rb::TweenManager::Get();
    EXPECT_EQ(tm.SecondsToNextEvent(), 0) << "its first update is due";
    // Seconds to the next event after each frame of 0.125 s, from the first update (at 0) on.
    const double cycle[] = {0.125, 0.25, 0.125, 0.125, 0.125, 0.125, 0.125};
    for (int loop = 0; loop < 2; ++loop) {
        for (size_t i = 0; i < std::size(cycle); ++i) {
            Frames(1);
            SCOPED_TRACE(testing::Message() << "cycle " << loop << " frame " << i);
            // The times are multiples of 1/8, which a double holds exactly, so no sum drifts
            // between cycles.
            EXPECT_DOUBLE_EQ(tm.SecondsToNextEvent(), cycle[i]);
        }
    }
    // The fifteenth frame reaches 1.75 s, the end of the second and last cycle.
    Frames(1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(tm.SecondsToNextEvent(), HUGE_VAL);
}

}  // namespace
