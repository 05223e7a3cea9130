/*
 * Plays input events into an engine and checks what the input queries report frame by frame. A
 * test pushes events through an injector, runs a frame and only then reads touches, buttons or
 * keys, because queued events take effect when a frame runs. For gestures, the fixture turns the
 * touches of each frame into one string, so that a whole sequence is compared as a list. The
 * parameterised suite plays the same gestures from the touch source and from the mouse source and
 * expects equal lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "input/Input.h"
#include "input/InputEvents.h"

namespace {

using Source = rb::InputInjector::Source;
using Frames = std::vector<std::string>;

// The cast drops the fraction, so the gestures here use whole coordinates; 9.9 would print as 9.
std::string Num(float v) {
    return std::to_string(static_cast<int>(v));
}

// The touches of the current frame as "id:Phase@x,y(+dx,dy)", joined with spaces; "-" for none.
std::string TouchSummary() {
    std::string out;
    for (int i = 0; i < rb::Input::touchCount(); ++i) {
        rb::Touch t = rb::Input::GetTouch(i);
        if (!out.empty()) out += " ";
        out += std::to_string(t.fingerId) + ":" + rb::TouchPhaseName(t.phase) + "@" + Num(t.position.x) +
               "," + Num(t.position.y);
        // The delta is printed only when it is not zero, which is why Began, Stationary and Ended
        // entries below have no bracket. The "+" is literal text, so a delta of -5 would print as
        // "+-5".
        if (t.deltaPosition != rb::Vec2{})
            out += "(+" + Num(t.deltaPosition.x) + "," + Num(t.deltaPosition.y) + ")";
    }
    return out.empty() ? "-" : out;
}

class InputTest : public ::testing::Test {
  protected:
    // Runs one frame per batch of injected events and returns the touch summary of each frame.
    Frames Run(const std::vector<std::function<void()>>& batches) {
        Frames out;
        for (const auto& batch : batches) {
            // A nullptr entry becomes an empty std::function. It is skipped here because calling
            // it would throw, but its frame still runs.
            if (batch) batch();
            // Uses the current engine instead of the fixture's member, so a test that creates a
            // newer engine gets its frames run there.
            rb::Engine::Current().Frame(1 / 60.f);
            out.push_back(TouchSummary());
        }
        return out;
    }
    rb::Engine engine;
};

// One gesture with the summaries it must give. The script receives the injector and returns the
// batches without running them; expected needs one entry for each batch, since Run adds one
// summary per batch.
struct SequenceCase {
    const char* name;
    // One entry per frame: what the user does before that frame (empty: nothing).
    std::function<std::vector<std::function<void()>>(rb::InputInjector&)> script;
    Frames expected;
};

// The same gestures give the same touches from a real finger and from the mouse acting as one.
class TouchSequenceTest : public InputTest, public ::testing::WithParamInterface<Source> {};

TEST_P(TouchSequenceTest, GesturesResolveToOnePhasePerFrameWithoutLosingAny) {
    using B = std::vector<std::function<void()>>;
    const std::vector<SequenceCase> cases = {
        {"down, move, up over frames",
         [](rb::InputInjector& in) -> B {
             // From (10,20) to (15,28) gives the delta (+5,8). The empty third batch shows a
             // resting finger as Stationary, and the last one shows that an ended touch is listed
             // for one frame and then gone.
             return {[&] { in.Down(10, 20); }, [&] { in.Move(15, 28); }, nullptr, [&] { in.Up(15, 28); },
                     nullptr};
         },
         {"0:Began@10,20", "0:Moved@15,28(+5,8)", "0:Stationary@15,28", "0:Ended@15,28", "-"}},
        {"down and up in one frame",
         [](rb::InputInjector& in) -> B {
             // Press and release arrive together, but a touch has one phase per frame, so the
             // release is kept for the second frame. Without that a quick tap would never be seen
             // as Began.
             return {[&] { in.Tap(40, 50); }, nullptr, nullptr};
         },
         {"0:Began@40,50", "0:Ended@40,50", "-"}},
        {"down, move and up in one frame",
         [](rb::InputInjector& in) -> B {
             return {[&] {
                         // Three different phases queued at once need three frames, and each
                         // reports the position its own event carried: Began still says (1,1)
                         // although the move to (5,1) is already queued.
                         in.Down(1, 1);
                         in.Move(5, 1);
                         in.Up(5, 1);
                     },
                     nullptr, nullptr, nullptr};
         },
         {"0:Began@1,1", "0:Moved@5,1(+4,0)", "0:Ended@5,1", "-"}},
        {"moves of one frame merge; the release behind them waits",
         [](rb::InputInjector& in) -> B {
             return {[&] { in.Down(0, 0); },
                     [&] {
                         // The moves collapse into one Moved with the last position and the whole
                         // distance, (0,0) to (9,4). The Up is a different phase, so it takes the
                         // next frame.
                         in.Move(3, 0);
                         in.Move(6, 2);
                         in.Move(9, 4);
                         in.Up(9, 4);
                     },
                     nullptr, nullptr};
         },
         {"0:Began@0,0", "0:Moved@9,4(+9,4)", "0:Ended@9,4", "-"}},
        {"two taps in one frame",
         [](rb::InputInjector& in) -> B {
             // The second press waits until the first tap has shown its Ended, so two taps take
             // four frames. The id is 0 both times because the first tap has released it.
             return {[&] {
                         in.Tap(1, 2);
                         in.Tap(3, 4);
                     },
                     nullptr, nullptr, nullptr, nullptr};
         },
         {"0:Began@1,2", "0:Ended@1,2", "0:Began@3,4", "0:Ended@3,4", "-"}},
        {"release and move of a pointer that is not down are ignored",
         [](rb::InputInjector& in) -> B {
             // The Up comes before any press, so it is dropped and takes no frame: Began shows in
             // the first frame, at the position of the Down.
             return {[&] {
                         in.Up(5, 5);
                         in.Down(7, 7);
                     },
                     nullptr};
         },
         {"0:Began@7,7", "0:Stationary@7,7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rb::Engine fresh;  // each case from a clean input state
        rb::InputInjector in(GetParam());
        // The batches run after the script has returned. They refer to the injector itself, which
        // therefore has to live until Run is done.
        EXPECT_EQ(Run(c.script(in)), c.expected);
        // An event still waiting after the last frame would not show in the summaries, so the
        // queue is checked as well.
        EXPECT_EQ(rb::InputEvents::Pending(), 0u);
    }
}

// Names the two instances Touch and Mouse, so that a failing test shows its source instead of an
// index.
INSTANTIATE_TEST_SUITE_P(BothSources, TouchSequenceTest, ::testing::Values(Source::Touch, Source::Mouse),
                         [](const auto& info) { return info.param == Source::Touch ? "Touch" : "Mouse"; });

TEST_F(InputTest, CancelledTouchReportsCanceled) {
    rb::InputInjector in;
    EXPECT_EQ(Run({[&] { in.Down(2, 3); }, [&] { in.Cancel(2, 3); }, nullptr}),
              (Frames{"0:Began@2,3", "0:Canceled@2,3", "-"}));
}

TEST_F(InputTest, MouseButtonDownAndUpAreOneFrameEachEvenWhenQueuedTogether) {
    rb::InputInjector mouse(Source::Mouse);
    mouse.Tap(30, 40);
    struct Expect {
        bool down, held, up;
    };
    // The held state is already false in the frame that reports the release, and neither edge
    // lasts longer than one frame.
    const std::vector<Expect> frames = {{true, true, false}, {false, false, true}, {false, false, false}};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        engine.Frame(1 / 60.f);
        EXPECT_EQ(rb::Input::GetMouseButtonDown(0), frames[i].down);
        EXPECT_EQ(rb::Input::GetMouseButton(0), frames[i].held);
        EXPECT_EQ(rb::Input::GetMouseButtonUp(0), frames[i].up);
        EXPECT_FALSE(rb::Input::GetMouseButton(1));
    }
    EXPECT_EQ(rb::Input::mousePosition(), (rb::Vec3{30, 40, 0}));
}

TEST_F(InputTest, HoverMovesOnlyMoveThePointerAndGoAlongWithAPress) {
    rb::InputInjector mouse(Source::Mouse);
    mouse.Move(5, 5);
    mouse.Move(8, 9);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(rb::Input::touchCount(), 0);
    EXPECT_EQ(rb::Input::mousePosition(), (rb::Vec3{8, 9, 0}));
    // A move in front of a press does not use up a frame of its own: both are taken in the same
    // frame, and the touch begins at the position of the press, (21,22), not at (20,20).
    mouse.Move(20, 20);
    mouse.Down(21, 22);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(rb::Input::GetMouseButtonDown(0));
    EXPECT_EQ(TouchSummary(), "0:Began@21,22");
}

TEST_F(InputTest, MouseActsAsAFingerOnlyWhenTheBackendSaysSo) {
    rb::InputInjector mouse(Source::Mouse);
    // The switch is changed only while no button is held. When it is off, a press and its release
    // leave the touch list empty; when it is on, a press shows both as a button and as a touch.
    rb::Input::SetSimulateTouchWithMouse(false);
    EXPECT_EQ(Run({[&] { mouse.Down(1, 1); }, [&] { mouse.Up(1, 1); }}), (Frames{"-", "-"}));
    rb::Input::SetSimulateTouchWithMouse(true);
    mouse.Down(4, 4);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(rb::Input::GetMouseButtonDown(0));
    EXPECT_EQ(TouchSummary(), "0:Began@4,4");
}

TEST_F(InputTest, SecondaryButtonsDoNotTouch) {
    rb::InputInjector mouse(Source::Mouse);
    // The third argument is the button. Button 1 is reported as pressed, but only button 0 stands
    // for a finger.
    mouse.Down(3, 3, 1);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(rb::Input::GetMouseButtonDown(1));
    EXPECT_FALSE(rb::Input::GetMouseButton(0));
    EXPECT_EQ(rb::Input::touchCount(), 0);
}

TEST_F(InputTest, FingersAreListedInDownOrderWithTheLowestFreeId) {
    rb::InputInjector touch;
    // The ids given to the injector, 77 and 5, are not what the game sees: fingers are renumbered
    // from 0.
    touch.Down(10, 10, /*touchId*/ 77);
    engine.Frame(1 / 60.f);
    touch.Down(20, 20, 5);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(TouchSummary(), "0:Stationary@10,10 1:Began@20,20");

    // One finger's quick tap does not hold back the other finger's drag.
    touch.Up(10, 10, 77);
    // Finger 5 goes from 20 to 30 in two moves that merge into (+10,0), in the same frame in which
    // finger 77 ends. Waiting phases are held per finger, not for the whole queue.
    touch.Move(25, 20, 5);
    touch.Move(30, 20, 5);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(TouchSummary(), "0:Ended@10,10 1:Moved@30,20(+10,0)");
    touch.Down(40, 40, 78);
    engine.Frame(1 / 60.f);
    // The new finger takes id 0 but is listed last. An index into the touch list is therefore not
    // a finger id.
    EXPECT_EQ(TouchSummary(), "1:Stationary@30,20 0:Began@40,40") << "id 0 is free again";
    EXPECT_EQ(rb::Input::GetTouch(0).fingerId, 1) << "index 0 is the finger that went down first";
}

TEST_F(InputTest, MouseFingerAndRealFingersShareTheList) {
    rb::InputInjector touch, mouse(Source::Mouse);
    // The mouse is pressed first and takes id 0; the real finger takes the next free id, 1,
    // whatever its own number is.
    mouse.Down(1, 1);
    touch.Down(2, 2, 9);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(TouchSummary(), "0:Began@1,1 1:Began@2,2");
}

TEST_F(InputTest, GetTouchOutOfRangeLogsAndGivesAnEmptyTouch) {
    // The capture has to exist before GetTouch is called, or the message would not be recorded.
    rb::LogCapture cap;
    engine.Frame(1 / 60.f);
    rb::Touch t = rb::Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_TRUE(cap.Contains("GetTouch(0)"));
}

TEST_F(InputTest, KeysChangeOncePerFrame) {
    rb::InputInjector keys;
    // KeyPress queues a press and a release together. As with a tap, they are spread over two
    // frames, so the key is down in the first and up in the second.
    keys.KeyPress(rb::KeyCode::LeftArrow);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(rb::Input::GetKeyDown(rb::KeyCode::LeftArrow));
    EXPECT_TRUE(rb::Input::GetKey(rb::KeyCode::LeftArrow));
    EXPECT_FALSE(rb::Input::GetKeyDown(rb::KeyCode::RightArrow));
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(rb::Input::GetKeyDown(rb::KeyCode::LeftArrow));
    EXPECT_TRUE(rb::Input::GetKeyUp(rb::KeyCode::LeftArrow));
    EXPECT_FALSE(rb::Input::GetKey(rb::KeyCode::LeftArrow));
}

// Components read the new state in their Update; events pushed during a frame count from the next.
class Reader : public rb::Cloneable<Reader> {
  public:
    // Points to a vector of the test, which must set it before the first frame and keep it alive,
    // because both update methods use it unchecked.
    std::vector<int>* seen = nullptr;
    // Works once: Update clears it, so only the first frame pushes a press.
    bool pushInUpdate = false;
    void Update() override {
        seen->push_back(rb::Input::touchCount());
        if (pushInUpdate) rb::InputInjector().Down(1, 1);
        pushInUpdate = false;
    }
    void LateUpdate() override { seen->push_back(rb::Input::touchCount()); }
};

TEST_F(InputTest, StateIsFixedForTheWholeFrame) {
    std::vector<int> seen;
    auto& go = engine.ActiveScene().CreateGameObject("reader");
    go.AddComponent<Reader>([&](Reader& r) {
        r.seen = &seen;
        r.pushInUpdate = true;
    });
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    // In the first frame LateUpdate still sees 0 touches although Update has just pushed a press;
    // the second frame sees 1 in both methods.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1}));
}

}  // namespace
