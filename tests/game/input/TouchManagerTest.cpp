// The touch dispatcher's five events and the swipe recogniser, fed by the input test injector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "game/input/SwipeInput.h"
#include "game/input/TouchManager.h"
#include "input/InputEvents.h"
#include "physics/Screen.h"
#include "services/PlatformInfo.h"

namespace {

// Every frame in these tests advances the engine by this fixed step, so times turn into frame
// counts: 0.3 s is 18 frames.
constexpr float kDt = 1.0f / 60.0f;

// Records every event of the dispatcher as "Name@x,y".
struct Recorder {
    std::vector<std::string> events;
    // Coordinates are cut to whole pixels to keep the expected strings short. A nonzero z adds
    // "!", so an expectation without the mark also checks that z is zero.
    void Log(const char* name, rb::Vec3 p) {
        events.push_back(std::string(name) + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                         std::to_string(static_cast<int>(p.y)) + (p.z != 0 ? "!" : ""));
    }
    void Down(rb::Vec3 p) { Log("Down", p); }
    void Up(rb::Vec3 p) { Log("Up", p); }
    void Drag(rb::Vec3 p) { Log("Drag", p); }
    void Stationary(rb::Vec3 p) { Log("Stationary", p); }
    void Touch(rb::Vec3 p) { Log("Touch", p); }
    // Swapping with an empty list hands over the log and clears it, so each comparison sees only
    // what was raised since the previous call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

// The event lists are static while the recorder belongs to one test, so SetUp and TearDown must
// stay in step: a handler added in one needs its matching removal in the other, or the list keeps
// a pointer to a destroyed recorder.
class TouchManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::PlatformInfo::ResetForTests();
        engine.ActiveScene().CreateGameObject("Touch").AddComponent<TouchManager>();
        TouchManager::OnTouchDown.Add(TouchEvent::Bind<&Recorder::Down>(&rec));
        TouchManager::OnTouchUp.Add(TouchEvent::Bind<&Recorder::Up>(&rec));
        TouchManager::OnTouchDrag.Add(TouchEvent::Bind<&Recorder::Drag>(&rec));
        TouchManager::OnTouchStationary.Add(TouchEvent::Bind<&Recorder::Stationary>(&rec));
        TouchManager::OnTouch.Add(TouchEvent::Bind<&Recorder::Touch>(&rec));
    }
    void TearDown() override {
        // A freshly bound handler removes the one added in SetUp because handlers with the same
        // method and object compare equal.
        TouchManager::OnTouchDown.Remove(TouchEvent::Bind<&Recorder::Down>(&rec));
        TouchManager::OnTouchUp.Remove(TouchEvent::Bind<&Recorder::Up>(&rec));
        TouchManager::OnTouchDrag.Remove(TouchEvent::Bind<&Recorder::Drag>(&rec));
        TouchManager::OnTouchStationary.Remove(TouchEvent::Bind<&Recorder::Stationary>(&rec));
        TouchManager::OnTouch.Remove(TouchEvent::Bind<&Recorder::Touch>(&rec));
        rb::PlatformInfo::ResetForTests();
    }
    // Runs one engine frame and returns just the events of that frame, in the order they were
    // raised.
    std::vector<std::string> Frame() {
        engine.Frame(kDt);
        return rec.Take();
    }
    using V = std::vector<std::string>;

    rb::Engine engine;
    Recorder rec;
    rb::InputInjector finger;
};

// The injector's tap spans two frames, down in the first and up in the second. The third frame
// must be silent, and the release raises Up without Touch.
TEST_F(TouchManagerTest, ATapGivesDownThenUpAtTheSamePlace) {
    finger.Tap(100, 200);
    EXPECT_EQ(Frame(), (V{"Down@100,200", "Touch@100,200"}));
    EXPECT_EQ(Frame(), (V{"Up@100,200"}));
    EXPECT_EQ(Frame(), V{});
}

TEST_F(TouchManagerTest, EachPhaseOfTheFirstFinger) {
    finger.Down(10, 20);
    EXPECT_EQ(Frame(), (V{"Down@10,20", "Touch@10,20"}));
    EXPECT_EQ(Frame(), (V{"Stationary@10,20", "Touch@10,20"}));
    finger.Move(30, 40);
    EXPECT_EQ(Frame(), (V{"Drag@30,40", "Touch@30,40"}));
    finger.Up(35, 45);
    EXPECT_EQ(Frame(), (V{"Up@35,45"}));
}

// Finger 0 stays down throughout, so each frame must report it as stationary at its own place. Two
// frames are checked after finger 1 moves and lifts, so an event arriving one frame late would
// show as well.
TEST_F(TouchManagerTest, FurtherFingersAreIgnored) {
    finger.Down(10, 20, 0);
    Frame();
    finger.Down(500, 600, 1);
    EXPECT_EQ(Frame(), (V{"Stationary@10,20", "Touch@10,20"}));
    finger.Move(510, 610, 1);
    finger.Up(510, 610, 1);
    EXPECT_EQ(Frame(), (V{"Stationary@10,20", "Touch@10,20"}));
    EXPECT_EQ(Frame(), (V{"Stationary@10,20", "Touch@10,20"}));
}

// Unlike an ordinary release, which raises Up alone, a cancel raises Touch too. Both carry the
// position of the cancel, (15, 25), and not the last one reported, (10, 20).
TEST_F(TouchManagerTest, ACancelledTouchRaisesUpAndTouchTogether) {
    finger.Down(10, 20);
    Frame();
    finger.Cancel(15, 25);
    EXPECT_EQ(Frame(), (V{"Up@15,25", "Touch@15,25"}));
}

TEST_F(TouchManagerTest, TheMouseIsTheFirstFingerOutsideTheEditor) {
    rb::InputInjector mouse(rb::InputInjector::Source::Mouse);
    mouse.Down(50, 60);
    EXPECT_EQ(Frame(), (V{"Down@50,60", "Touch@50,60"}));
    mouse.Up(50, 60);
    EXPECT_EQ(Frame(), (V{"Up@50,60"}));
}

TEST_F(TouchManagerTest, InsideTheEditorTheMouseButtonIsReadOnce) {
    rb::PlatformInfo::SetEditor(true);
    // One frame runs with the editor flag set before the mouse is pressed; its events are taken
    // and dropped, so the next comparison starts empty.
    Frame();
    rb::InputInjector mouse(rb::InputInjector::Source::Mouse);
    mouse.Down(50, 60);
    EXPECT_EQ(Frame(), (V{"Down@50,60", "Touch@50,60"}));
    // Held: a drag every frame, moved or not.
    EXPECT_EQ(Frame(), (V{"Drag@50,60", "Touch@50,60"}));
    mouse.Move(70, 80);
    EXPECT_EQ(Frame(), (V{"Drag@70,80", "Touch@70,80"}));
    mouse.Up(70, 80);
    EXPECT_EQ(Frame(), (V{"Up@70,80"}));
    // This setting is static and outlives the test, and TearDown makes no call for it, so it is
    // set to true here for the tests that follow.
    rb::Input::SetSimulateTouchWithMouse(true);
}

TEST_F(TouchManagerTest, InstanceIsFoundInTheScene) {
    TouchManager* tm = TouchManager::Instance();
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm, engine.ActiveScene().FindObjectOfType<TouchManager>());
}

// Uses a plain test because the fixture's SetUp would put a TouchManager into the scene.
TEST(TouchManagerInstanceTest, NoneInAnEmptyScene) {
    rb::Engine engine;
    EXPECT_EQ(TouchManager::Instance(), nullptr);
}

// Handler lists: order of calls, equality of bound handlers, removal while raising.
struct Counter {
    std::vector<int>* calls;
    int id;
    void Hit(rb::Vec3) { calls->push_back(id); }
    // Logs the negated id, so a single number tells both the object and the method called: -1 is
    // Other on the object with id 1.
    void Other(rb::Vec3) { calls->push_back(-id); }
};

TEST(TouchEventListTest, HandlersRunInOrderAndAreRemovedByEquality) {
    std::vector<int> calls;
    Counter a{&calls, 1}, b{&calls, 2};
    TouchEventList list;
    list.Add(TouchEvent::Bind<&Counter::Hit>(&a));
    list.Add(TouchEvent::Bind<&Counter::Hit>(&b));
    list.Add(TouchEvent::Bind<&Counter::Other>(&a));
    list.Raise({});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, -1}));
    // The same method on another object, or another method on the same object, is another handler.
    list.Remove(TouchEvent::Bind<&Counter::Hit>(&a));
    calls.clear();
    list.Raise({});
    EXPECT_EQ(calls, (std::vector<int>{2, -1}));
    // Removing a handler that is no longer in the list must change nothing: the two others remain.
    list.Remove(TouchEvent::Bind<&Counter::Hit>(&a));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(TouchEventListTest, AHandlerMayRemoveItselfWhileRaised) {
    TouchEventList list;
    int calls = 0;
    int owner = 0;
    // The address of owner serves only as a key. The removal passes a null callable and still
    // matches, so handlers built this way are compared by owner, not by callable. The first Raise
    // counts 1 and empties the list; the second finds nothing to call.
    list.Add(TouchEvent(&owner, [&](rb::Vec3) {
        ++calls;
        list.Remove(TouchEvent(&owner, nullptr));
    }));
    list.Raise({});
    list.Raise({});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list.HasHandlers());
}

// SwipeInput on a 1024 x 2048 screen: one screen width is 1024 pixels in either direction.
class SwipeInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Screen::SetSize(1024, 2048);
        engine.ActiveScene().CreateGameObject("Swipe").AddComponent<SwipeInput>();
        // The fixture itself is the key of all four handlers, which lets TearDown remove them with
        // a null callable. The lists and the screen size are static, so both have to be put back
        // after each test.
        SwipeInput::OnSwipeUp.Add(SwipeEvent(this, [this] { got.push_back("Up"); }));
        SwipeInput::OnSwipeDown.Add(SwipeEvent(this, [this] { got.push_back("Down"); }));
        SwipeInput::OnSwipeLeft.Add(SwipeEvent(this, [this] { got.push_back("Left"); }));
        SwipeInput::OnSwipeRight.Add(SwipeEvent(this, [this] { got.push_back("Right"); }));
    }
    void TearDown() override {
        for (SwipeEventList* l : {&SwipeInput::OnSwipeUp, &SwipeInput::OnSwipeDown, &SwipeInput::OnSwipeLeft,
                                  &SwipeInput::OnSwipeRight})
            l->Remove(SwipeEvent(this, nullptr));
        rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight);
    }
    void Wait(float seconds) {
        // Adding 0.5 rounds to the nearest frame count; plain truncation could lose a frame when
        // the division lands just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine.Frame(kDt);
    }
    // Finger down at (x0, y0), `seconds` later up at (x1, y1) with one move there on the way.
    void Swipe(float x0, float y0, float x1, float y1, float seconds, bool moveFirst) {
        finger.Down(x0, y0);
        engine.Frame(kDt);
        // The frame after the press already used one step. For 0.3 s this waits 17 more frames, so
        // 18 have passed before the move or the release.
        Wait(seconds - kDt);
        if (moveFirst) {
            finger.Move(x1, y1);
            engine.Frame(kDt);
        }
        finger.Up(x1, y1);
        engine.Frame(kDt);
    }

    rb::Engine engine;
    rb::InputInjector finger;
    std::vector<std::string> got;
};

struct SwipeCase {
    const char* name;
    float dx, dy;  // in pixels; the screen is 1024 wide
    float seconds;
    bool moveFirst;
    std::vector<std::string> expected;
};

class SwipeCaseTest : public SwipeInputTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeCaseTest, RaisesItsDirectionOnce) {
    const SwipeCase& c = GetParam();
    // Starts at the centre of the screen, leaving room in each direction. The whole list is
    // compared, so in the moveFirst cases a second swipe raised by the release would fail the
    // test.
    Swipe(512, 1024, 512 + c.dx, 1024 + c.dy, c.seconds, c.moveFirst);
    EXPECT_EQ(got, c.expected);
}

// The cases bracket the limits: 80 pixels (0.078 of the width) is too short while 120 is enough,
// and 0.5 s is quick enough while 0.8 s is not. The lambda turns each name into the test's suffix,
// so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeCaseTest,
                         ::testing::Values(SwipeCase{"TooShort", 80, 0, 0.3f, false, {}},
                                           SwipeCase{"RightOnRelease", 200, 0, 0.5f, false, {"Right"}},
                                           SwipeCase{"LeftWhileMoving", -200, 0, 0.5f, true, {"Left"}},
                                           SwipeCase{"TooSlow", 200, 0, 0.8f, false, {}},
                                           SwipeCase{"TooSlowWhileMoving", 200, 0, 0.8f, true, {}},
                                           SwipeCase{
                                               "DiagonalCountsAsVertical", 150, 150, 0.3f, false, {"Up"}},
                                           SwipeCase{"DownIsNegativeY", 10, -300, 0.3f, true, {"Down"}},
                                           // 120 pixels is 0.117 of the width, also upwards on a tall screen.
                                           SwipeCase{"HeightMeasuredInWidths", 0, 120, 0.3f, false, {"Up"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwipeInputTest, OneLongStrokeRaisesSeveralSwipes) {
    finger.Down(100, 800);
    engine.Frame(kDt);
    // Each step is 60 pixels, too short alone, so every second step completes a swipe of 120.
    for (int k = 1; k <= 6; ++k) {
        finger.Move(100 + 60.0f * k, 800);
        engine.Frame(kDt);
    }
    // 360 pixels: swipes at 220 and 340 (each restarting the stroke there), and one at 460.
    EXPECT_EQ(got, (std::vector<std::string>{"Right", "Right", "Right"}));
    // The last swipe restarted the stroke at 460, so a release there has covered no distance and
    // adds nothing.
    finger.Up(460, 800);
    engine.Frame(kDt);
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(SwipeInputTest, ArrowKeysRaiseTheSwipesInAFixedOrder) {
    finger.KeyDown(rb::KeyCode::LeftArrow);
    finger.KeyDown(rb::KeyCode::UpArrow);
    finger.KeyDown(rb::KeyCode::DownArrow);
    finger.KeyDown(rb::KeyCode::RightArrow);
    engine.Frame(kDt);
    // The keys went down as left, up, down, right, yet the swipes come in another order: it is set
    // by the component, not by the order of pressing.
    EXPECT_EQ(got, (std::vector<std::string>{"Down", "Up", "Right", "Left"}));
    engine.ActiveScene().FindObjectOfType<SwipeInput>()->debugWithArrowKeys = false;
    // The key is released for a frame first, so that the next KeyDown is a new press and not a
    // held key. With the switch off it must raise nothing, leaving the four earlier swipes.
    finger.KeyUp(rb::KeyCode::UpArrow);
    engine.Frame(kDt);
    finger.KeyDown(rb::KeyCode::UpArrow);
    engine.Frame(kDt);
    EXPECT_EQ(got.size(), 4u);
}

TEST_F(SwipeInputTest, ASwipeWithoutAHandlerDoesNotRestartTheStroke) {
    // Only Right loses its handler. The distances from (100, 800) are then (150, 0), (150, 100)
    // and (150, 300). Had the unheard swipe restarted the stroke at (250, 800), the second move
    // would have been purely upward.
    SwipeInput::OnSwipeRight.Remove(SwipeEvent(this, nullptr));
    finger.Down(100, 800);
    engine.Frame(kDt);
    finger.Move(250, 800);  // far enough, but nobody listens to Right
    engine.Frame(kDt);
    finger.Move(250, 900);  // measured from the start: still more to the right than up
    engine.Frame(kDt);
    EXPECT_TRUE(got.empty());
    finger.Move(250, 1100);  // now up wins: (150, 300) from the start
    engine.Frame(kDt);
    EXPECT_EQ(got, (std::vector<std::string>{"Up"}));
}

}  // namespace
