// The general helpers (Util) and the heading and plane helpers (Utilities).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/Util.h"
#include "game/common/Utilities.h"
#include "input/InputEvents.h"
#include "ui/Ui.h"

namespace {

// Calls the static helpers with small inputs and compares the results with values worked out by
// hand. Pure helpers for text, lists, colours and vectors run without a scene, while those for
// layers, pointer hits and facing ranges get an engine and a few objects. Random helpers are
// seeded first and checked by bounds or by repeating the seed. The pointer test depends on its
// order: layout frame first, then finger, then mouse.
TEST(UtilTest, RemoveWhitespaceRunsTheWordsTogether) {
    EXPECT_EQ(Util::RemoveWhitespace("Dark \tGreen\nStone\r\v\f end"), "DarkGreenStoneend");
    // Unicode spaces (no-break, em, ideographic) go too; other characters keep their order.
    EXPECT_EQ(Util::RemoveWhitespace("a\u00A0b\u2003c\u3000d\u00E9"), "abcd\u00E9");
    EXPECT_EQ(Util::RemoveWhitespace(""), "");
}

TEST(UtilTest, ShiftsRotateACopyOrHandBackTheSameList) {
    using List = std::shared_ptr<std::vector<int>>;
    // Held by shared pointer so the test can tell a new list from the same one: comparing the
    // pointers compares addresses, comparing with * compares contents.
    const List list = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3, 4, 5});
    // The first two values move to the end; ShiftRight below brings the last two to the front.
    EXPECT_EQ(*Util::ShiftLeft(list, 2), (std::vector<int>{3, 4, 5, 1, 2}));
    EXPECT_EQ(*Util::ShiftRight(list, 2), (std::vector<int>{4, 5, 1, 2, 3}));
    const List left0 = Util::ShiftLeft(list, 0);
    EXPECT_EQ(*left0, *list);
    // A shift of 0 still makes a new list with equal contents.
    EXPECT_NE(left0, list);
    EXPECT_NE(Util::ShiftRight(list, 0), list);
    // From the list's length upwards the same list comes back. The shift does not wrap: 7 is not
    // taken as 7 - 5 = 2.
    EXPECT_EQ(Util::ShiftLeft(list, 5), list);
    EXPECT_EQ(Util::ShiftRight(list, 7), list);
    EXPECT_EQ(*list, (std::vector<int>{1, 2, 3, 4, 5}));
    // A negative shift throws instead of turning the other way.
    EXPECT_THROW(Util::ShiftLeft(list, -1), std::out_of_range);
    EXPECT_THROW(Util::ShiftRight(list, -1), std::out_of_range);
}

TEST(UtilTest, RandomizeListIsAPermutationAndLeavesTheListAlone) {
    rb::Engine engine;
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[static_cast<size_t>(i)] = i;
    const rb::Random::State shared = rb::Random::GetState();
    // Seeding twice with the same number must give the same order, which is how a and b come to be
    // equal.
    Util::SeedRng(7);
    std::vector<int> a = Util::RandomizeList(list);
    Util::SeedRng(7);
    const std::vector<int> b = Util::RandomizeList(list);
    // Its own generator: the shared random source is not drawn from.
    const rb::Random::State after = rb::Random::GetState();
    EXPECT_EQ(shared.x, after.x);
    EXPECT_EQ(shared.w, after.w);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, list);
    // Sorting a must come after the comparisons with b and list, as it changes a. Equal to list
    // again, it has lost and doubled nothing.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, list);
    EXPECT_EQ(list[3], 3);
}

TEST(UtilTest, GetColorTakesTheTextsColourAndReplacesItsAlpha) {
    // The text needs no leading #, and the alpha comes from the second argument.
    const rb::Color red = Util::GetColor("FF0000", 0.5);
    EXPECT_FLOAT_EQ(red.r, 1);
    EXPECT_FLOAT_EQ(red.g, 0);
    EXPECT_FLOAT_EQ(red.b, 0);
    EXPECT_FLOAT_EQ(red.a, 0.5f);
    // The text's own alpha, 20, is dropped in favour of 1. Green is hex 66 = 102, and 102 / 255 =
    // 0.4.
    const rb::Color c = Util::GetColor("3366CC20", 1.0);
    EXPECT_NEAR(c.g, 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1);
    // Three digits are doubled one by one, so 0F0 reads as 00FF00.
    const rb::Color shortForm = Util::GetColor("0F0", 0.25);
    EXPECT_FLOAT_EQ(shortForm.g, 1);
    EXPECT_FLOAT_EQ(shortForm.a, 0.25f);
    rb::Color named;
    // Colour names are accepted too, here with a capital letter.
    EXPECT_TRUE(Util::TryParseHtmlString("Orange", named));
    EXPECT_TRUE(Util::ColorMatchs(named, rb::Color::Hex(0xFFA500)));
    // A failed parse must leave the output as it was. The two texts fail for different reasons:
    // five digits is no valid length, and G is no hex digit.
    rb::Color untouched{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_FALSE(Util::TryParseHtmlString("#12345", untouched));
    EXPECT_FALSE(Util::TryParseHtmlString("#GG0000", untouched));
    EXPECT_FLOAT_EQ(untouched.r, 0.1f);
}

// Channels are compared as whole numbers after rounding, not by closeness: 0.5019 matches 0.5 and
// 0.4980 does not, though both are about 0.002 away.
TEST(UtilTest, ColorMatchsComparesEightBitChannelsIgnoringAlpha) {
    EXPECT_TRUE(Util::ColorMatchs({1, 0.5f, 0, 1}, {1, 0.5f, 0, 0}));
    // 0.5 * 255 = 127.5 rounds to the even 128; 0.5019 * 255 = 127.98 rounds to 128 too.
    EXPECT_TRUE(Util::ColorMatchs({0.5f, 0, 0, 1}, {0.5019f, 0, 0, 1}));
    // 0.4980 * 255 = 126.99: 127.
    EXPECT_FALSE(Util::ColorMatchs({0.5f, 0, 0, 1}, {0.4980f, 0, 0, 1}));
    // Out of range channels are limited first.
    EXPECT_TRUE(Util::ColorMatchs({1.7f, -0.2f, 0, 1}, {1, 0, 0, 1}));
}

// The turn gives (x cos a - z sin a, x sin a + z cos a, 0), so the input's z ends up in the plane
// and its y is ignored.
TEST(UtilTest, RotateTurnsXAndZIntoXAndY) {
    const rb::Vec3 r = Util::Rotate({1, 0, 0}, rb::kPi / 2);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    EXPECT_EQ(r.z, 0);
    // Exact zeros are expected here, because x and z are both 0 whatever the angle.
    const rb::Vec3 up = Util::Rotate({0, 5, 0}, 1.234f);
    EXPECT_EQ(up.x, 0);
    EXPECT_EQ(up.y, 0);
    EXPECT_EQ(up.z, 0);
    // With x 0 and z 2 a quarter turn gives x = -2 * 1 and y = 2 * 0.
    const rb::Vec3 z = Util::Rotate({0, 0, 2}, rb::kPi / 2);
    EXPECT_NEAR(z.x, -2, 1e-6f);
    EXPECT_NEAR(z.y, 0, 1e-6f);
}

TEST(UtilTest, RandIsBelowItsBound) {
    rb::Engine engine;
    rb::Random::InitState(3);
    // The bound itself is excluded, which leaves 0 as the only result for 1.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Util::Rand(1), 0);
    for (int i = 0; i < 200; ++i) {
        const int v = Util::Rand(4);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 4);
    }
}

TEST(UtilTest, SetLayerRecursivelyReachesInactiveChildren) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& root = scene.CreateGameObject("Root");
    rb::GameObject& child = scene.CreateGameObject("Child", &root.transform());
    rb::GameObject& grandChild = scene.CreateGameObject("GrandChild", &child.transform());
    // Placed between root and grandchild, so the walk must go through an inactive object and not
    // just end at one.
    child.SetActive(false);
    Util::SetLayerRecursively(root, 9);
    EXPECT_EQ(root.layer, 9);
    EXPECT_EQ(child.layer, 9);
    EXPECT_EQ(grandChild.layer, 9);
}

TEST(UtilTest, PointerOverUIObjectFollowsTheFirstFingerAndTheMouse) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<rb::Canvas>([](rb::Canvas& c) { c.SetReferenceResolution({1080, 1920}); });
    rb::GameObject& panel = scene.CreateGameObject("Panel", &canvas.transform());
    panel.AddComponent<rb::RectTransform>([](rb::RectTransform& r) {
        // Anchors and pivot in the lower left corner make the panel cover 0 to 200 both ways:
        // (100, 100) and (50, 150) are inside it, (500, 900) is not.
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0, 0});
        r.SetSizeDelta({200, 200});
        r.SetAnchoredPosition({0, 0});
    });
    panel.AddComponent<rb::Image>();
    // Lets the canvas lay out the panel before the first pointer query.
    engine.Frame(1.0f / 60);

    rb::InputInjector finger;
    finger.Down(100, 100);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(Util::IsPointerOverUIObject());
    finger.Move(500, 900);
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(Util::IsPointerOverUIObject());
    finger.Up(500, 900);
    engine.Frame(1.0f / 60);
    // The finger must be fully gone before the mouse part, or the query could still follow the
    // touch.
    engine.Frame(1.0f / 60);

    rb::InputInjector mouse(rb::InputInjector::Source::Mouse);
    // Keeps the mouse from being turned into a touch, so the query has to use the mouse position.
    rb::Input::SetSimulateTouchWithMouse(false);
    mouse.Move(50, 150);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(Util::IsPointerOverUIObject());
    // A picture that is no ray-cast target does not count.
    panel.GetComponent<rb::Image>()->SetRaycastTarget(false);
    EXPECT_FALSE(Util::IsPointerOverUIObject());
}

// Utilities: heading h is (sin h, 0, cos h).
TEST(UtilitiesTest, HeadingsAndDirections) {
    // Despite the name, radius and heading fix the point: (2 sin 90, 0, 2 cos 90) = (2, 0, 0).
    const rb::Vec3 p = Utilities::RandomPointInCircle(2, 90);
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    const rb::Vec3 q = Utilities::RandomPointInCircle(2, 0);
    EXPECT_NEAR(q.z, 2, 1e-5f);
    // Differs from a heading in the sign of z: the results fit (sin a, 0, -cos a), so 0 points to
    // -z.
    const rb::Vec3 d = Utilities::GetDirectionVectorFromAngle(0);
    EXPECT_NEAR(d.x, 0, 1e-6f);
    EXPECT_NEAR(d.z, -1, 1e-6f);
    const rb::Vec3 e = Utilities::GetDirectionVectorFromAngle(90);
    EXPECT_NEAR(e.x, 1, 1e-6f);
    EXPECT_NEAR(e.z, 0, 1e-6f);
}

TEST(UtilitiesTest, DirectionInArcTurnsAboutTheWorldZAxis) {
    rb::Engine engine;
    rb::Random::InitState(11);
    for (int i = 0; i < 20; ++i) {
        const rb::Vec3 v = Utilities::GetDirectionInArc(10, 40, {1, 0, 0});
        // About z: z stays 0 and the turn lies within the arc.
        EXPECT_NEAR(v.z, 0, 1e-6f);
        // The input points along +x, so the angle of the result is the turn itself.
        const float angle = std::atan2(v.y, v.x) * rb::kRad2Deg;
        EXPECT_GE(angle, 10 - 1e-3f);
        EXPECT_LE(angle, 40 + 1e-3f);
    }
    // Equal bounds leave no room for chance: +x turned by 90 about z is +y.
    const rb::Vec3 fixed = Utilities::GetDirectionInArc(90, 90, {1, 0, 0});
    EXPECT_NEAR(fixed.y, 1, 1e-5f);
}

TEST(UtilitiesTest, RangeIsADistanceAndTwoHalfPlanes) {
    rb::Engine engine;
    rb::GameObject& go = engine.ActiveScene().CreateGameObject("Watcher");
    Utilities& u = go.AddComponent<Utilities>();
    go.transform().SetPosition({1, 0, 1});
    go.transform().SetEulerAngles({0, 90, 0});  // facing +x
    // The limits are added to the object's yaw: 90 - 30 = 60 and 90 + 30 = 120.
    EXPECT_FLOAT_EQ(u.AngleMin(go.transform(), -30), 60);
    EXPECT_FLOAT_EQ(u.AngleMax(go.transform(), 30), 120);
    EXPECT_EQ(u.Position(go.transform()), (rb::Vec3{1, 0, 1}));
    // MinPlane(0): normal (cos 90, 0, -sin 90) = (0, 0, -1), through (1, 0, 1).
    const rb::Plane minPlane = u.MinPlane(go.transform(), 0);
    EXPECT_NEAR(minPlane.normal.z, -1, 1e-6f);
    // A plane's distance is minus the normal times a point on it: -(0 * 1 + -1 * 1) = 1.
    EXPECT_NEAR(minPlane.distance, 1, 1e-6f);
    // For the same angle the max plane faces the opposite way to the min plane.
    const rb::Plane maxPlane = u.MaxPlane(go.transform(), 0);
    EXPECT_NEAR(maxPlane.normal.z, 1, 1e-6f);

    // Min -45 from facing +x: normal (cos 45, 0, -sin 45), to the right of heading 45.
    EXPECT_TRUE(u.IsInRange(go.transform(), {3, 0, -1}, 5, 45, -45));
    // Beyond the range.
    EXPECT_FALSE(u.IsInRange(go.transform(), {10, 0, 1}, 5, 45, -45));
    // Exactly at the range passes the distance test.
    EXPECT_TRUE(u.IsInRange(go.transform(), {1, 0, -4}, 5, 0, 0));
    // A point on both planes (the watcher's own place) is not in range.
    EXPECT_FALSE(u.IsInRange(go.transform(), {1, 0, 1}, 5, 45, -45));
}

}  // namespace
