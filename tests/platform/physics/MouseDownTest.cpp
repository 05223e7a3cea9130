// The press that starts on a collider reaches OnMouseDown of the components on its object: once per
// press, from a finger or the mouse (which also reports a finger), the nearest collider only, and
// never a disabled component or a press that starts elsewhere.
#include "PhysicsTestSupport.h"
#include "input/InputEvents.h"

namespace rb {
namespace {

using testing::PhysicsTest;

struct PressCounter : Component {
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

class MouseDownTest : public PhysicsTest {
  protected:
    MouseDownTest() {
        GameObject& cam = Object("camera", {0, 0, -10});
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        near = &Sphere("near", {0, 0, 0}).gameObject().AddComponent<PressCounter>();
        far = &Sphere("far", {0, 0, 5}).gameObject().AddComponent<PressCounter>();
        side = &Sphere("side", {3, 0, 0}).gameObject().AddComponent<PressCounter>();
        engine.Frame(1.0f / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
    Vec2 ScreenOf(const PressCounter& c) const {
        const Vec3 p = Camera::main()->WorldToScreenPoint(c.transform().position());
        return {p.x, p.y};
    }
    PressCounter *near = nullptr, *far = nullptr, *side = nullptr;
};

TEST_F(MouseDownTest, APressOnAColliderReachesItsComponentsOncePerPress) {
    for (InputInjector::Source source : {InputInjector::Source::Touch, InputInjector::Source::Mouse}) {
        near->presses = far->presses = side->presses = 0;
        InputInjector input(source);
        const Vec2 at = ScreenOf(*near);
        // Held for several frames and dragged: still one press.
        input.Down(at.x, at.y);
        Frames(3);
        input.Move(at.x + 5, at.y);
        Frames(2);
        input.Up(at.x + 5, at.y);
        Frames(2);
        EXPECT_EQ(near->presses, 1);
        // The collider behind the nearest one gets nothing.
        EXPECT_EQ(far->presses, 0);
        EXPECT_EQ(side->presses, 0);
        input.Tap(at.x, at.y);
        Frames(3);
        EXPECT_EQ(near->presses, 2);
    }
}

TEST_F(MouseDownTest, PressesThatStartElsewhereOrReachADisabledComponentDoNothing) {
    InputInjector input;
    // A press on empty space that is dragged over a collider.
    input.Down(10, 10);
    Frames(1);
    const Vec2 at = ScreenOf(*side);
    input.Move(at.x, at.y);
    Frames(1);
    input.Up(at.x, at.y);
    Frames(1);
    EXPECT_EQ(side->presses, 0);
    side->SetEnabled(false);
    input.Tap(at.x, at.y);
    Frames(3);
    EXPECT_EQ(side->presses, 0);
}

}  // namespace
}  // namespace rb
