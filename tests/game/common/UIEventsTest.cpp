// Delayed event lists: immediate and delayed entries, the real-time path under a time scale, the
// gate on the required object, the loop and the labels. Callbacks are named operations.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/common/UIEvents.h"

namespace {

// Runs lists of delayed events and checks which entries fired, in what order and after how many
// frames. The fixture registers a named operation that appends its argument to calls, so an entry
// is known by its tag. Tests invoke a list directly or through the enable, disable and loop
// components, then step frames of 1/60 s. The time scale is shared state, so it is put back around
// every test.
constexpr float kDt = 1.0f / 60;

class UIEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NamedOperations::RegisterCommon();
        // The callback captures this fixture, so SetUp registers it afresh for every test; an
        // older registration would point to a fixture that is gone.
        NamedOperations::Register("Count", "Counter", 1,
                                  [this](rb::GameObject*, const NamedOperations::Args& a) {
                                      calls.push_back(a.at(0));
                                      frames.push_back(rb::Time::frameCount());
                                  });
        rb::Time::SetTimeScale(1);
    }
    // Runs even when a fatal assertion ends the test early, so a paused clock cannot leak into the
    // next one.
    void TearDown() override { rb::Time::SetTimeScale(1); }

    static UIEvents::UIEvent Entry(const std::string& tag, float delay = 0) {
        UIEvents::UIEvent e;
        // The order is target name, operation, arguments.
        e.ev = {"", "Count", {tag}};
        e.delay = delay;
        return e;
    }

    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    std::vector<std::string> calls;
    std::vector<int> frames;
};

TEST_F(UIEventsTest, ZeroDelayRunsAtOnceWhateverTheRandomDelay) {
    UIEvents events;
    UIEvents::UIEvent e = Entry("now");
    // A range of 1 to 2 s that must be ignored, because the entry's own delay is 0.
    e.randomDelay = {1, 2};
    events.events = {e, Entry("skipped"), Entry("later", 0.5f)};
    // Set on the list's element, since the list holds copies of the entries.
    events.events[1].disable = true;
    rb::GameObject& owner = scene.CreateGameObject("Owner");
    events.Invoke(&owner);
    EXPECT_EQ(calls, std::vector<std::string>{"now"});
    // Invoke creates this helper object itself when it is needed; the test never adds one.
    ASSERT_NE(UIEventsMono::instance(), nullptr);
    EXPECT_EQ(UIEventsMono::instance()->gameObject().name, "UIEventsMonoInstance");
    for (int i = 0; i < 32; ++i) engine.Frame(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"now", "later"}));
}

TEST_F(UIEventsTest, DelayByFrameWaitsForTheEndOfTheFrameAfterTheDelay) {
    UIEvents events;
    UIEvents::UIEvent e = Entry("late", 0.5f);
    e.delayByFrame = true;
    events.events = {e};
    rb::GameObject& owner = scene.CreateGameObject("Owner");
    events.Invoke(&owner);
    int frame = 0;
    // Counts the frames up to the call; the limit of 60 ends the loop if it never comes.
    while (calls.empty() && frame < 60) {
        engine.Frame(kDt);
        ++frame;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(frame, 30, 1);
}

TEST_F(UIEventsTest, DelaysCountInRealTimeWhenTheGameIsPaused) {
    UIEvents events;
    events.events = {Entry("paused", 1)};
    rb::GameObject& owner = scene.CreateGameObject("Owner");
    // Paused before Invoke, because a delay in scaled time would never end here. Real time is the
    // step given to Frame: 55 frames are 0.917 s, 65 are 1.083 s.
    rb::Time::SetTimeScale(0);
    events.Invoke(&owner);
    for (int i = 0; i < 55; ++i) engine.Frame(kDt);
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < 10; ++i) engine.Frame(kDt);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UIEventsTest, OnDisableEntriesGatedOnTheObjectRunOnlyIfItIsActiveAgain) {
    rb::GameObject& owner = scene.CreateGameObject("Owner");
    ExecuteFunctionsOnDisable& d = owner.AddComponent<ExecuteFunctionsOnDisable>();
    d.functionsToRun.events = {Entry("gone", 0.2f)};
    engine.Frame(kDt);
    owner.SetActive(false);
    // The 0.2 s delay ends after about 12 of these 20 frames, while the owner is inactive, so the
    // entry is dropped and not kept for later.
    for (int i = 0; i < 20; ++i) engine.Frame(kDt);
    EXPECT_TRUE(calls.empty()) << "the object stayed inactive";
    owner.SetActive(true);
    // Starts a second delay. The owner returns after 5 frames and is active when the delay ends
    // around frame 12, so exactly one call is recorded.
    owner.SetActive(false);
    for (int i = 0; i < 5; ++i) engine.Frame(kDt);
    owner.SetActive(true);
    for (int i = 0; i < 15; ++i) engine.Frame(kDt);
    EXPECT_EQ(calls.size(), 1u) << "active again when the delay ended";
}

TEST_F(UIEventsTest, OnEnableRunsInTheSameFrameOrAfterItsFrames) {
    rb::GameObject& a = scene.CreateGameObject("A");
    // Inactive before the component is added, so enabling happens only at SetActive(true), when
    // the events are already filled in.
    a.SetActive(false);
    ExecuteFunctionsOnEnable& now = a.AddComponent<ExecuteFunctionsOnEnable>();
    now.functionsToRun.events = {Entry("a")};
    rb::GameObject& b = scene.CreateGameObject("B");
    b.SetActive(false);
    ExecuteFunctionsOnEnable& later = b.AddComponent<ExecuteFunctionsOnEnable>();
    later.delayInvokeByFrames = 2;
    later.functionsToRun.events = {Entry("b")};
    engine.Frame(kDt);
    a.SetActive(true);
    b.SetActive(true);
    // "a" has run inside SetActive, before any frame; "b" waits for its two frames.
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    engine.Frame(kDt);
    EXPECT_EQ(calls.size(), 1u);
    engine.Frame(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UIEventsTest, LoopWithoutRepeatRunsEachGroupThenEnds) {
    rb::GameObject& owner = scene.CreateGameObject("Owner");
    FunctionsLoop& loop = owner.AddComponent<FunctionsLoop>([&](FunctionsLoop& l) {
        l.loop = false;
        FunctionsLoop::EventsWithWait g0, g1;
        g0.events.events = {Entry("g0")};
        // Equal bounds make the wait exactly 0.5 s.
        g0.waitTime = {0.5f, 0.5f};
        g1.events.events = {Entry("g1")};
        g1.waitTime = {0.5f, 0.5f};
        l.eventsArrayWithWait = {g0, g1};
    });
    loop.StartEventsLoop();
    EXPECT_EQ(calls, std::vector<std::string>{"g0"});
    // 31 frames are 0.517 s: g0 ran at once and g1 follows its wait. Another 31 cover g1's wait,
    // after which the loop is over.
    for (int i = 0; i < 31; ++i) engine.Frame(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"g0", "g1"}));
    for (int i = 0; i < 31; ++i) engine.Frame(kDt);
    EXPECT_FALSE(loop.running());
    EXPECT_EQ(calls.size(), 2u);

    // An inactive object starts nothing; a loop with no groups ends instead of spinning.
    owner.SetActive(false);
    loop.StartEventsLoop();
    EXPECT_FALSE(loop.running());
    owner.SetActive(true);
    loop.eventsArrayWithWait.clear();
    loop.loop = true;
    loop.StartEventsLoop();
    EXPECT_FALSE(loop.running());
}

TEST_F(UIEventsTest, LabelsListEachEntry) {
    UIEvents::UIEvent e = Entry("3");
    e.delay = 0.5f;
    e.randomDelay = {1, 2};
    e.disable = true;
    // The X marks a disabled entry, followed by the delay, the random range, the operation with
    // its arguments and the type it was registered for.
    EXPECT_EQ(UIEvents::Label(2, e), "2.   X 0.5 [1,2] Count (3)  [Counter]");
    UIEvents::UIEvent s;
    s.ev = {"", "SetActive", {"true (Boolean)", "x"}};
    // Zero delays are left out, and the type note in "true (Boolean)" is cut.
    EXPECT_EQ(UIEvents::Label(12, s), "12  SetActive (true,x)  [GameObject]");
}

TEST_F(UIEventsTest, NamedOperationsFindTheirTargetByName) {
    rb::GameObject& lamp = scene.CreateGameObject("Lamp");
    // An inactive object must still be found by name, or nothing could switch it on again.
    lamp.SetActive(false);
    EventDelegate on{"Lamp", "SetActive", {"true"}};
    EXPECT_TRUE(on.Invoke(nullptr));
    EXPECT_TRUE(lamp.activeSelf());
    EXPECT_FALSE((EventDelegate{"Nobody", "SetActive", {"true"}}).Invoke(nullptr));
    EXPECT_FALSE((EventDelegate{"Lamp", "NoSuchOperation", {}}).Invoke(nullptr));
    // An argument that cannot be read as a boolean fails the call and leaves the lamp as it was.
    EXPECT_FALSE((EventDelegate{"Lamp", "SetActive", {"maybe"}}).Invoke(nullptr));
    EXPECT_TRUE(lamp.activeSelf());
}

}  // namespace
