// The UI wrappers against stand-ins with the UI library's accessors.
#include "tween/UiTweens.h"

#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "core/Core.h"

namespace {

using rb::Color;
using rb::Ease;
using rb::TweenRef;
using rb::Vec2;
using tweentest::TweenFixture;

// The accessor names and signatures are the contract here: the wrappers reach the value through
// them, so renaming one breaks the build of the tests. SetFillAmount limits its input to 0..1,
// while the fields stay open so a test can set or read a value directly.
struct FakeImage : rb::Cloneable<FakeImage> {
    Color col = Color::White();
    float amount = 1;
    Color color() const { return col; }
    void SetColor(Color c) { col = c; }
    float fillAmount() const { return amount; }
    void SetFillAmount(float v) { amount = rb::Clamp01(v); }
};
struct FakeGroup : rb::Cloneable<FakeGroup> {
    float a = 1;
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
};
struct FakeRect : rb::Cloneable<FakeRect> {
    Vec2 pos{10, 20};
    Vec2 anchoredPosition() const { return pos; }
    void SetAnchoredPosition(Vec2 v) { pos = v; }
};
// Not an rb::Object: kill by target works, there is no destruction to watch.
struct PlainLabel {
    Color col = Color::Black();
    Color color() const { return col; }
    void SetColor(Color c) { col = c; }
};

using UiTweens = TweenFixture;

TEST_F(UiTweens, FadeColorFillAndAnchorMoves) {
    auto& img = go.AddComponent<FakeImage>();
    auto& group = go.AddComponent<FakeGroup>();
    auto& rect = go.AddComponent<FakeRect>();
    PlainLabel label;
    img.col = {0.2f, 0.4f, 0.6f, 1};
    rb::DOFade(img, 0, 1.0f).SetEase(Ease::Linear);
    rb::DOFade(group, 0.5f, 1.0f).SetEase(Ease::Linear);
    rb::DOFillAmount(img, 0.0f, 1.0f).SetEase(Ease::Linear);
    rb::DOAnchorPosX(rect, 30, 1.0f).SetEase(Ease::Linear);
    rb::DOColor(label, Color::White(), 1.0f).SetEase(Ease::Linear);
    // The first frame only starts the tweens, and the next four advance them by 4 x 0.125 = 0.5 s.
    // That is half of each 1 s tween, so the group going from 1 to 0.5 reads 0.75.
    Frames(1 + 4);
    EXPECT_EQ(img.col.r, 0.2f);  // a fade changes only the alpha
    EXPECT_NEAR(img.col.a, 0.5f, 1e-6f);
    EXPECT_NEAR(group.a, 0.75f, 1e-6f);
    EXPECT_NEAR(img.amount, 0.5f, 1e-6f);
    rect.pos.y = 99;  // DOAnchorPosX leaves y alone
    // Eight advancing frames add up to exactly 1.0 s, because 0.125 has no rounding error. That
    // lets the end values be compared with EXPECT_EQ.
    Frames(4);
    EXPECT_EQ(img.col, (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(group.a, 0.5f);
    EXPECT_EQ(img.amount, 0.0f);
    EXPECT_EQ(rect.pos, (Vec2{30, 99}));
    EXPECT_EQ(label.col, Color::White());

    rb::DOAnchorPos(rect, {0, 0}, 0.25f);
    // One starting frame plus two of 0.125 s cover the 0.25 s.
    Frames(3);
    EXPECT_EQ(rect.pos, (Vec2{0, 0}));
}

TEST_F(UiTweens, KillByTheAnimatedObject) {
    auto& img = go.AddComponent<FakeImage>();
    PlainLabel label;
    TweenRef fade = rb::DOFade(img, 0, 1.0f);
    TweenRef fill = rb::DOFillAmount(img, 0, 1.0f);
    TweenRef tint = rb::DOColor(label, Color::White(), 1.0f);
    // Only 0.125 s of each 1 s tween has run, so all three are still active when the kills count
    // them.
    Frames(2);
    EXPECT_EQ(rb::DOKill(img), 2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_TRUE(tint.IsActive());
    // Passing true finishes the tween before removing it, so the label jumps to white instead of
    // keeping its partly tinted colour.
    EXPECT_EQ(rb::DOKill(label, true), 1);
    EXPECT_EQ(label.col, Color::White());
}

TEST_F(UiTweens, DestroyedComponentIsNeverTouchedAgain) {
    auto& img = go.AddComponent<FakeImage>();
    int completions = 0;
    TweenRef fade = rb::DOFade(img, 0, 1.0f).OnComplete([&] { ++completions; });
    rb::Sequence flash = rb::DOTween::Sequence();
    auto& other = engine.ActiveScene().CreateGameObject("flash").AddComponent<FakeImage>();
    // Endless loops keep this sequence from ending by itself, so it can turn inactive below only
    // because its target is gone.
    flash.Append(rb::DOFade(other, 1, 0.25f)).Append(rb::DOFade(other, 0, 0.25f)).SetLoops(-1);
    Frames(3);
    engine.ActiveScene().DestroyImmediate(&go);
    rb::Destroy(&other.gameObject());
    // Ten frames are 1.25 s, which takes the clock past the end of the 1 s fade. A fade that
    // outlived its target would have raised the completion count by then.
    Frames(10);  // the sanitizer build fails on any access to the freed components
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(flash.IsActive());
    EXPECT_EQ(completions, 0);
}

}  // namespace
