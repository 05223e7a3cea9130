/*
 * Gives UI tests a live engine and a fixed screen size, with helpers that create their objects in
 * the engine's active scene. The helpers build on each other: a button is an image with a button
 * component added, and an image is a plain element with an image added, so size and position are
 * set in one place. Parents are passed as components, so a canvas or another element will do.
 */
#pragma once
// A live scene with one portrait screen and helpers that build canvases, images and buttons.
#include <gtest/gtest.h>

#include <string>

#include "core/Core.h"
#include "physics/Screen.h"
#include "ui/Ui.h"

namespace uitest {

inline void ExpectRect(const rb::Rect& got, const rb::Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.width, want.width, tol) << "width";
    EXPECT_NEAR(got.height, want.height, tol) << "height";
}

class UiTest : public ::testing::Test {
  protected:
    // The size is static and outlives the test, so TearDown puts the defaults back. A subclass
    // that overrides either one must also call it here.
    void SetUp() override { rb::Screen::SetSize(1080, 1920); }
    void TearDown() override { rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight); }

    rb::Scene& scene() { return engine.ActiveScene(); }

    rb::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto& go = scene().CreateGameObject(name);
        auto& c = go.AddComponent<rb::Canvas>();
        c.SetSortingOrder(sortingOrder);
        return c;
    }
    // A point-anchored element at the parent's centre.
    rb::RectTransform& Element(rb::Component& parent, rb::Vec2 pos, rb::Vec2 size,
                               const std::string& name = "Element") {
        auto& go = rb::CreateUiObject(scene(), name, &parent.transform());
        auto& rt = *go.GetComponent<rb::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return rt;
    }
    rb::Image& ImageAt(rb::Component& parent, rb::Vec2 pos, rb::Vec2 size,
                       const std::string& name = "Image") {
        return Element(parent, pos, size, name).gameObject().AddComponent<rb::Image>();
    }
    // A button with an image; each click adds one to `clicks`.
    rb::Button& ButtonAt(rb::Component& parent, rb::Vec2 pos, rb::Vec2 size, int& clicks,
                         const std::string& name = "Button") {
        auto& img = ImageAt(parent, pos, size, name);
        auto& b = img.gameObject().AddComponent<rb::Button>();
        // The listener holds `clicks` by reference, so the caller's counter must outlive the last
        // click.
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    void Tap(rb::Vec2 p) { events().ProcessPointer(true, true, p); }
    rb::EventSystem& events() { return rb::EventSystem::current(); }

    rb::Engine engine;
};

}  // namespace uitest
