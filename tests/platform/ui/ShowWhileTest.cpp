// A panel that follows an outside flag: shown from the frame the flag is set to the frame it is
// cleared, whatever else switched the panel in between.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

class ShowWhileTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        holder = &MakeCanvas("Holder").gameObject();
        panel = &Element(*holder->GetComponent<rb::Canvas>(), {0, 0}, {100, 100}, "Panel").gameObject();
        show = &holder->AddComponent<rb::ShowWhile>([this](rb::ShowWhile& s) {
            s.target = panel;
            s.showing = &open;
        });
    }
    void Frame() { engine.Frame(1.0f / 60); }

    bool open = false;
    rb::GameObject* holder = nullptr;
    rb::GameObject* panel = nullptr;
    rb::ShowWhile* show = nullptr;
};

TEST_F(ShowWhileTest, ThePanelFollowsTheFlagEveryFrame) {
    // Hidden at once when it is added while the flag is clear.
    EXPECT_FALSE(panel->activeSelf());
    open = true;
    EXPECT_FALSE(panel->activeSelf());  // not before the frame's check
    Frame();
    EXPECT_TRUE(panel->activeSelf());
    // Someone else hides it while the flag is set: it is back the next frame.
    panel->SetActive(false);
    Frame();
    EXPECT_TRUE(panel->activeSelf());
    open = false;
    Frame();
    EXPECT_FALSE(panel->activeSelf());
    // Shown from outside while the flag is clear: hidden again.
    panel->SetActive(true);
    Frame();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ShowWhileTest, NoTargetOrNoFlagIsLeftAlone) {
    open = true;
    show->showing = nullptr;
    Frame();
    EXPECT_FALSE(panel->activeSelf());
    show->showing = &open;
    scene().DestroyImmediate(panel);
    Frame();  // the target is gone: nothing to show, nothing breaks
    EXPECT_EQ(scene().Find("Panel"), nullptr);
}

}  // namespace
