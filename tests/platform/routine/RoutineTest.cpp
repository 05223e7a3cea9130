/*
 * Checks in which frame a coroutine resumes and what ends it, by stepping an engine frame by
 * frame. The Runner component offers small routines that write to a log which its Update also
 * writes to, so the order inside a frame can be read from the entries. Tests start a routine
 * between frames, run a counted number of frames, then compare the log, a counter or the
 * scheduler's task count. Tests interested only in routine steps filter out or clear the Update
 * entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"
#include "routine/RoutineScheduler.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Runner : public rb::Script<Runner> {
  public:
    std::vector<std::string> log;
    int updates = 0;
    void Update() override {
        ++updates;
        log.push_back("Update" + std::to_string(rb::Time::frameCount()));
    }

    // Stores the end time in unscaled seconds, so the same game-time wait can be measured at
    // different time scales. The float behind doneAt must outlive the routine.
    rb::Routine WaitSeconds(float s, float* doneAt) {
        co_await rb::WaitForSeconds(s);
        *doneAt = rb::Time::unscaledTime();
    }
    rb::Routine Steps() {
        log.push_back("step1");
        co_await rb::NextFrame();
        log.push_back("step2@" + std::to_string(rb::Time::frameCount()));
        co_await rb::WaitForSeconds(1.0f);
        log.push_back("step3");
    }
    rb::Routine EndOfFrame() {
        for (int i = 0; i < 2; ++i) {
            co_await rb::WaitForEndOfFrame();
            log.push_back("EndOfFrame" + std::to_string(rb::Time::frameCount()));
        }
    }
    rb::Routine LateEndOfFrame() {
        // Two next-frame waits bring the routine into the routine phase of the second frame after
        // its start, and the last wait then ends in that same frame. Started after frame 3, it
        // logs "late5".
        co_await rb::NextFrame();
        co_await rb::NextFrame();
        co_await rb::WaitForEndOfFrame();
        log.push_back("late" + std::to_string(rb::Time::frameCount()));
    }
    rb::Routine Child(int* counter) {
        co_await rb::NextFrame();
        ++*counter;
    }
    rb::Routine Parent(int* counter) {
        // The second child starts only once the first has finished. The parent goes on in the
        // frame its child ends, so the counter is 1 after one frame and 2 after two, with "parent
        // done" logged in the second.
        co_await Child(counter);
        co_await Child(counter);
        log.push_back("parent done");
    }
    bool flag = false;
    rb::Routine Until() {
        co_await rb::WaitUntil([this] { return flag; });
        log.push_back("flag seen");
    }
    rb::Routine SelfStop() {
        // Stops the very routine that is running. The code up to the next co_await still runs, and
        // the routine does not come back from that wait.
        StopAllCoroutines();
        log.push_back("after stop, same step");
        co_await rb::NextFrame();
        log.push_back("never");
    }
};

struct Fixture : ::testing::Test {
    rb::Engine engine;
    // Initialised from engine, so it must stay declared after it.
    Runner& r = engine.ActiveScene().CreateGameObject("r").AddComponent<Runner>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
};

TEST_F(Fixture, SecondsWaitLastsAHundredTimesLongerAtTimeScaleHundredth) {
    struct Case {
        float scale;
        float expectedReal;
    };
    for (Case c : {Case{1.0f, 1.0f}, Case{0.01f, 100.0f}}) {
        rb::Engine e;
        auto& run = e.ActiveScene().CreateGameObject("r").AddComponent<Runner>();
        rb::Time::SetTimeScale(c.scale);
        float doneAt = -1;
        float startReal = rb::Time::unscaledTime();
        run.StartCoroutine(run.WaitSeconds(1.0f, &doneAt));
        // At scale 0.01 the wait takes 100 real seconds, about 6000 frames of 1/60 s. The guard
        // ends the loop if the routine does not finish, and doneAt then stays -1 and fails the
        // check.
        int guard = 0;
        while (doneAt < 0 && guard++ < 100000) e.Frame(kDt);
        EXPECT_NEAR(doneAt - startReal, c.expectedReal, 2 * kDt) << "scale " << c.scale;
    }
}

TEST_F(Fixture, RunsAtOnceToTheFirstWaitAndResumesNextFrame) {
    Frames(1);
    // Drops the "Update1" entry, so that the log holds just the routine's first step after the
    // start.
    r.log.clear();
    r.StartCoroutine(r.Steps());
    EXPECT_EQ(r.log, (std::vector<std::string>{"step1"}));
    Frames(1);
    EXPECT_EQ(r.log.back(), "step2@2");
    auto has = [&](const char* s) { return std::find(r.log.begin(), r.log.end(), s) != r.log.end(); };
    // The wait starts in frame 2. After 59 more frames 59/60 s have passed, just short of the
    // deadline; the two frames that follow bring it to 61/60 s, which leaves room for rounding.
    Frames(59);
    EXPECT_FALSE(has("step3")) << "the 1 s wait began at frame 2";
    Frames(2);
    EXPECT_TRUE(has("step3"));
    EXPECT_EQ(r.RunningCoroutines(), 0);
}

TEST_F(Fixture, EndOfFrameWaitRunsAfterEveryUpdateOfThatFrame) {
    // Writes to its own log, so it does not disturb the expected list; its update count shows that
    // it ran in both frames.
    auto& other = engine.ActiveScene().CreateGameObject("later").AddComponent<Runner>();
    r.StartCoroutine(r.EndOfFrame());
    Frames(2);
    // The end-of-frame step of frame 1 comes after both components updated in frame 1.
    std::vector<std::string> expected{"Update1", "EndOfFrame1", "Update2", "EndOfFrame2"};
    EXPECT_EQ(r.log, expected);
    EXPECT_EQ(other.updates, 2);
}

// Frames in which no routine waits for the end of the frame skip that pass; a wait made later, between
// frames or from the routine phase, still resumes at the end of its frame.
TEST_F(Fixture, EndOfFrameWaitsMadeAfterIdleFramesStillResume) {
    Frames(3);
    r.StartCoroutine(r.EndOfFrame());
    r.StartCoroutine(r.LateEndOfFrame());
    Frames(3);
    std::vector<std::string> steps;
    for (const std::string& l : r.log)
        if (l.rfind("Update", 0) != 0) steps.push_back(l);
    EXPECT_EQ(steps, (std::vector<std::string>{"EndOfFrame4", "EndOfFrame5", "late5"}));
}

TEST_F(Fixture, StopAllDestroysWaitingFramesWithoutRunningTheirSteps) {
    int counter = 0;
    r.StartCoroutine(r.Parent(&counter));
    r.StartCoroutine(r.Steps());
    // Parent is already waiting on a Child here, yet the count is 2: a nested routine does not
    // count as a task of its own.
    size_t before = engine.GetSystem<rb::RoutineScheduler>().TaskCount();
    EXPECT_EQ(before, 2u);
    r.StopAllCoroutines();
    EXPECT_EQ(engine.GetSystem<rb::RoutineScheduler>().TaskCount(), 0u) << "destroyed at once";
    r.log.clear();
    // 120 frames are 2 s, longer than the 1 s wait in Steps, so a routine that had survived would
    // have logged or counted by now.
    Frames(120);
    EXPECT_EQ(counter, 0);
    for (auto& l : r.log) EXPECT_EQ(l.rfind("Update", 0), 0u) << l;
}

TEST_F(Fixture, StoppingFromInsideFinishesTheCurrentStepOnly) {
    // The stop happens inside this call, before any frame runs, which is why the routine's entry
    // is at the front of the log.
    r.StartCoroutine(r.SelfStop());
    Frames(3);
    EXPECT_EQ(r.log.front(), "after stop, same step");
    for (auto& l : r.log) EXPECT_NE(l, "never");
    EXPECT_EQ(r.RunningCoroutines(), 0);
}

TEST_F(Fixture, NestedRoutinesRunInOrder) {
    int counter = 0;
    r.StartCoroutine(r.Parent(&counter));
    Frames(1);
    EXPECT_EQ(counter, 1);
    Frames(1);
    EXPECT_EQ(counter, 2);
    EXPECT_TRUE(std::find(r.log.begin(), r.log.end(), "parent done") != r.log.end());
}

TEST_F(Fixture, ConditionWaitResumesInTheFrameItHolds) {
    r.StartCoroutine(r.Until());
    Frames(5);
    EXPECT_TRUE(std::find(r.log.begin(), r.log.end(), "flag seen") == r.log.end());
    // Set between frames, so the condition is found true in the very next frame.
    r.flag = true;
    Frames(1);
    EXPECT_TRUE(std::find(r.log.begin(), r.log.end(), "flag seen") != r.log.end());
}

TEST_F(Fixture, DisabledOrDestroyedComponentEndsItsRoutines) {
    int counter = 0;
    auto c = r.StartCoroutine(r.Parent(&counter));
    EXPECT_TRUE(r.IsRunning(c));
    r.SetEnabled(false);
    EXPECT_FALSE(r.IsRunning(c));
    // Enabling the component again does not bring its old routine back: counter is still 0 after
    // the frames at the end.
    r.SetEnabled(true);
    r.StartCoroutine(r.Steps());
    r.gameObject().SetActive(false);
    EXPECT_EQ(r.RunningCoroutines(), 0);
    r.gameObject().SetActive(true);
    r.StartCoroutine(r.Steps());
    // The reference r must not be used after the object is destroyed, so this handle is what the
    // test asks about the component afterwards.
    rb::Ref<Runner> ref(r);
    rb::Destroy(&r.gameObject());
    Frames(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.GetSystem<rb::RoutineScheduler>().TaskCount(), 0u);
    EXPECT_EQ(counter, 0);
}

TEST_F(Fixture, InactiveComponentCannotStartRoutines) {
    // Must exist before the failing start to catch its message. The returned handle tests as
    // false.
    rb::LogCapture cap;
    r.gameObject().SetActive(false);
    auto c = r.StartCoroutine(r.Steps());
    EXPECT_FALSE(c);
    EXPECT_TRUE(cap.Contains("cannot start"));
}

}  // namespace

namespace {

rb::Routine WaitThen(float s, int* done) {
    co_await rb::WaitForSeconds(s);
    ++*done;
}

rb::Routine NextFrameOnce() {
    co_await rb::NextFrame();
}

TEST_F(Fixture, SecondsToNextEventPointsAtTheEarliestTimeWait) {
    auto& sched = engine.GetSystem<rb::RoutineScheduler>();
    EXPECT_TRUE(std::isinf(sched.SecondsToNextEvent())) << "nothing waits";
    int done = 0;
    r.StartCoroutine(WaitThen(2.0f, &done));
    r.StartCoroutine(WaitThen(0.5f, &done));
    // The earlier of the two deadlines counts, whatever the order of starting. At half speed the
    // same 0.5 s of game time takes 1.0 s of real time.
    EXPECT_NEAR(sched.SecondsToNextEvent(), 0.5, 1e-4);
    rb::Time::SetTimeScale(0.5f);
    EXPECT_NEAR(sched.SecondsToNextEvent(), 1.0, 1e-4) << "game-time waits in unscaled seconds";
    rb::Time::SetTimeScale(1.0f);
    r.StartCoroutine(NextFrameOnce());
    EXPECT_EQ(sched.SecondsToNextEvent(), 0.0) << "a next-frame wait may resume at once";
    // Jumping by the reported time reaches the deadline.
    Frames(1);
    // The frame before this ends the next-frame wait, which would otherwise keep the reported time
    // at 0. About 0.5 - 1/60 = 0.483 s is left to jump; one more frame absorbs rounding, and the 2
    // s wait is still pending, so done is 1.
    engine.Frame(static_cast<float>(sched.SecondsToNextEvent()));
    engine.Frame(kDt);
    EXPECT_EQ(done, 1);
}

}  // namespace

namespace {

// A routine whose frame holds `Bytes` bytes of locals, filled with its own mark, that checks them
// after every wait and counts how many of its locals were destroyed.
template <size_t Bytes>
rb::Routine Marked(unsigned char mark, int frames, int* intact, int* destroyed) {
    // Lives in the coroutine frame, so its destructor runs both when the routine finishes and when
    // it is stopped during a wait. This lets the test count destroyed frames in either case.
    struct Guard {
        int* count;
        ~Guard() { ++*count; }
    } guard{destroyed};
    unsigned char data[Bytes];
    std::fill(std::begin(data), std::end(data), mark);
    for (int i = 0; i < frames; ++i) {
        co_await rb::NextFrame();
        if (std::all_of(std::begin(data), std::end(data), [mark](unsigned char b) { return b == mark; }))
            ++*intact;
    }
}

}  // namespace

TEST_F(Fixture, FramesOfEverySizeKeepTheirOwnLocalsWhileOthersStartAndStop) {
    // Small and large frames (the largest beyond what the frame pool keeps), started, stopped half
    // way and started again so that new frames reuse the memory of ended ones.
    int intact = 0, destroyed = 0;
    std::vector<rb::Coroutine> started;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8; ++i) {
            // Marks run from 1 to 40 (round 2, i 7: 32 + 7 + 1) and differ between rounds, so
            // memory reused from an earlier round cannot pass for the new contents. The three
            // sizes started together share a mark.
            const auto mark = static_cast<unsigned char>(round * 16 + i + 1);
            started.push_back(r.StartCoroutine(Marked<24>(mark, 4, &intact, &destroyed)));
            started.push_back(r.StartCoroutine(Marked<300>(mark, 4, &intact, &destroyed)));
            started.push_back(r.StartCoroutine(Marked<2000>(mark, 4, &intact, &destroyed)));
        }
        // Each round adds 8 x 3 = 24 routines. The loop below stops 12 of them, four of each size,
        // after two of their four waits; over three rounds 36 are stopped and 36 finish.
        Frames(2);
        // Every other routine of this round ends early, without running its remaining steps.
        for (size_t i = started.size() - 24; i < started.size(); i += 2) r.StopCoroutine(started[i]);
        Frames(1);
    }
    // The last round has run 3 of its 4 frames by now, so this is more than enough for it to
    // finish.
    Frames(6);
    EXPECT_EQ(r.RunningCoroutines(), 0);
    EXPECT_EQ(destroyed, 72) << "every frame destroyed once";
    // Stopped routines checked their locals 2 times, the others 4 times.
    EXPECT_EQ(intact, 36 * 2 + 36 * 4);
}
