// The UI wrappers compile and work against the UI library's own Image, CanvasGroup, Text and
// RectTransform.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "tween/UiTweens.h"
#include "ui/Ui.h"

namespace {

TEST(UiTweensOnUi, FadeFillAndAnchorMoveOnRealUiElements) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& canvasGo = scene.CreateGameObject("canvas");
    canvasGo.AddComponent<rb::Canvas>();
    rb::GameObject& el = scene.CreateGameObject("el", &canvasGo.transform());
    auto& img = el.AddComponent<rb::Image>();
    auto& group = el.AddComponent<rb::CanvasGroup>();
    rb::RectTransform* rt = el.GetComponent<rb::RectTransform>();
    // Nothing above adds a RectTransform by hand, and the pointer is dereferenced below, so a
    // missing one has to stop the test here.
    ASSERT_NE(rt, nullptr);
    rb::DOFade(img, 0.0f, 0.5f);
    rb::DOFillAmount(img, 0.25f, 0.5f);
    rb::DOFade(group, 0.5f, 0.5f);
    rb::DOAnchorPos(*rt, {40, -20}, 0.5f);
    // Forty frames are about 0.67 s, well past the 0.5 s durations, so the rounding of 1/60 cannot
    // leave a tween unfinished.
    for (int i = 0; i < 40; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(img.color().a, 0.0f);
    EXPECT_EQ(img.fillAmount(), 0.25f);
    EXPECT_EQ(group.alpha(), 0.5f);
    EXPECT_NEAR(rt->anchoredPosition().x, 40.0f, 1e-4f);
    EXPECT_NEAR(rt->anchoredPosition().y, -20.0f, 1e-4f);
    EXPECT_EQ(rb::DOTween::TotalPlayingTweens(), 0);

    rb::TweenRef t = rb::DOFade(img, 1.0f, 1.0f);
    engine.Frame(1.0f / 60.0f);
    scene.DestroyImmediate(&el);
    // Six frames in all are about 0.1 s of a 1 s fade, so the tween cannot have run out: it is
    // inactive because its target was destroyed.
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
