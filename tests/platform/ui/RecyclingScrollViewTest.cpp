// The recycling scroll view: a long list with a bounded number of row objects, each bound by
// index; jumps, smooth scrolls and finger drags through the event system.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "UiFixture.h"
#include "ui/RecyclingScrollView.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class RecyclingScrollViewTest : public uitest::UiTest {
  protected:
    // A view 700 units high in the middle of the canvas; rows 100 high, 0 apart: 7 rows show.
    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        rb::GameObject& row = scene().CreateTemplate("Row");
        row.AddComponent<rb::RectTransform>();
        row.AddComponent<rb::Image>();
        rb::RectTransform& rt = Element(*canvas, {0, 0}, {600, 700}, "View");
        rt.gameObject().AddComponent<rb::Image>().SetColor({1, 1, 1, 0});
        view = &rt.gameObject().AddComponent<rb::RecyclingScrollView>([&](rb::RecyclingScrollView& v) {
            v.rowTemplate = &row;
            v.rowHeight = 100;
        });
        view->onBindRow = [this](rb::GameObject& go, int index) { shown[&go] = index; };
        engine.Frame(kDt);
    }
    // What every active row object shows, by index.
    std::set<int> ShownIndices() {
        std::set<int> out;
        for (rb::GameObject* go : view->rowObjects())
            if (go->activeSelf()) out.insert(shown[go]);
        return out;
    }
    // Each active row object shows the index the view says and sits where that index belongs.
    void ExpectRowsMatchTheirIndex() {
        for (rb::GameObject* go : view->rowObjects()) {
            if (!go->activeSelf()) continue;
            const int index = view->IndexOf(*go);
            EXPECT_EQ(shown[go], index);
            const float y = go->GetComponent<rb::RectTransform>()->anchoredPosition().y;
            EXPECT_NEAR(y, view->scrollPosition() - index * view->rowStride(), 1e-3f) << "row " << index;
        }
    }
    void RunSeconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kDt) engine.Frame(kDt);
    }
    // The screen point of the view's centre (the canvas is 1:1 with the screen at 1080 x 1920).
    rb::Vec2 Centre() const { return {540, 960}; }

    rb::Canvas* canvas = nullptr;
    rb::RecyclingScrollView* view = nullptr;
    std::map<rb::GameObject*, int> shown;
};

TEST_F(RecyclingScrollViewTest, AThousandRowsUseOnlyTheRowObjectsThatCanShow) {
    view->SetUp(1000);
    EXPECT_EQ(view->totalCount, 1000);
    EXPECT_EQ(view->rowObjects().size(), 8u);
    EXPECT_EQ(ShownIndices(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FLOAT_EQ(view->maxScroll(), 1000 * 100 - 700);
    ExpectRowsMatchTheirIndex();
    // Scrolling through the whole list never makes another row object.
    for (float pos = 0; pos <= view->maxScroll(); pos += 37) view->SetScrollPosition(pos);
    EXPECT_EQ(view->rowObjects().size(), 8u);
    ExpectRowsMatchTheirIndex();
    // A short list makes only the rows it has; a longer one later makes up the rest.
    view->SetUp(3);
    EXPECT_EQ(ShownIndices(), (std::set<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(view->maxScroll(), 0);
    view->SetUp(0);
    EXPECT_TRUE(ShownIndices().empty());
}

TEST_F(RecyclingScrollViewTest, ScrollingByOneRowRebindsOneRowObject) {
    view->SetUp(50);
    const int before = view->bindCount();
    view->SetScrollPosition(100);
    EXPECT_EQ(view->bindCount(), before + 1);
    EXPECT_EQ(ShownIndices(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Part of a row: nothing new comes into view, nothing is bound.
    view->SetScrollPosition(150);
    EXPECT_EQ(view->bindCount(), before + 1);
    ExpectRowsMatchTheirIndex();
    // SetUp binds every row again, even at the same indices.
    view->SetUp(50);
    EXPECT_EQ(view->bindCount(), before + 1 + 8);
}

TEST_F(RecyclingScrollViewTest, JumpsPutARowAtTheTopAsFarAsTheEndsAllow) {
    view->SetUp(506);
    view->JumpToRow(20);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 2000);
    EXPECT_EQ(view->firstVisibleIndex(), 20);
    EXPECT_EQ(view->endVisibleIndex(), 27);
    // The last row can only come as far up as the end of the list lets it.
    view->JumpToRow(505);
    EXPECT_FLOAT_EQ(view->scrollPosition(), view->maxScroll());
    EXPECT_EQ(view->firstVisibleIndex(), 499);
    EXPECT_EQ(ShownIndices().count(505), 1u);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 0);
    view->JumpToRow(-3);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 0);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);
    ExpectRowsMatchTheirIndex();
}

TEST_F(RecyclingScrollViewTest, SmoothScrollEasesToItsRowAndReportsEveryStep) {
    view->SetUp(506);
    view->JumpToRow(505);
    std::vector<float> reported;
    view->onValueChanged.push_back([&](rb::Vec2 p) { reported.push_back(p.y); });
    view->ScrollToRow(0, 2);
    EXPECT_TRUE(view->isScrolling());
    RunSeconds(1);
    // Ease out: past half way at half time, not there yet.
    EXPECT_LT(view->scrollPosition(), view->maxScroll() * 0.5f);
    EXPECT_GT(view->scrollPosition(), 0);
    ExpectRowsMatchTheirIndex();
    RunSeconds(1.05f);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_FLOAT_EQ(view->scrollPosition(), 0);
    EXPECT_EQ(ShownIndices(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back(), 1);
    EXPECT_EQ(view->rowObjects().size(), 8u);
    // A jump stops a running scroll where it lands.
    view->ScrollToRow(300, 1);
    RunSeconds(0.2f);
    view->JumpToRow(10);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 1000);
}

TEST_F(RecyclingScrollViewTest, TheFingerDragsTheListAndAReleaseGlidesOn) {
    int clicks = 0;
    // A button on the view's first row area: a drag that starts on it must not click it.
    view->SetUp(100);
    rb::GameObject& first = *view->rowObjects()[0];
    first.AddComponent<rb::Button>().onClick.AddListener([&] { ++clicks; });
    const rb::Vec2 onFirstRow{540, 960 + 350 - 50};
    ASSERT_EQ(events().ScrollViewAt(onFirstRow), view);

    events().PointerDown(onFirstRow);
    engine.Frame(kDt);
    // Under the drag threshold nothing moves.
    events().PointerMove(onFirstRow + rb::Vec2{0, 5});
    EXPECT_FLOAT_EQ(view->scrollPosition(), 0);
    EXPECT_EQ(events().draggedView(), nullptr);
    // Up by 240 pixels in steps: the list follows the finger exactly (1 unit = 1 pixel here).
    for (int i = 1; i <= 6; ++i) {
        events().PointerMove(onFirstRow + rb::Vec2{0, 40.0f * i});
        engine.Frame(kDt);
    }
    EXPECT_EQ(events().draggedView(), view);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 240);
    events().PointerUp(onFirstRow + rb::Vec2{0, 280});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 280);
    // Released while moving: it glides further, slows down and stops.
    EXPECT_TRUE(view->isGliding());
    RunSeconds(0.5f);
    const float gliding = view->scrollPosition();
    EXPECT_GT(gliding, 280);
    RunSeconds(6);
    EXPECT_FALSE(view->isGliding());
    EXPECT_LE(view->scrollPosition(), view->maxScroll());
    ExpectRowsMatchTheirIndex();

    // Dragging down past the top stops at the top.
    events().PointerDown(Centre());
    for (int i = 1; i <= 10; ++i) {
        events().PointerMove(Centre() - rb::Vec2{0, 300.0f * i});
        engine.Frame(kDt);
    }
    events().PointerUp(Centre() - rb::Vec2{0, 3000});
    EXPECT_FLOAT_EQ(view->scrollPosition(), 0);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 0);
}

TEST_F(RecyclingScrollViewTest, ATapOnARowStillClicksAndAPressOutsideDragsNothing) {
    int clicks = 0;
    view->SetUp(100);
    rb::GameObject& first = *view->rowObjects()[0];
    first.AddComponent<rb::Button>().onClick.AddListener([&] { ++clicks; });
    Tap({540, 960 + 300});
    EXPECT_EQ(clicks, 1);
    // Outside the view: no drag.
    events().PointerDown({540, 100});
    for (int i = 1; i <= 4; ++i) events().PointerMove({540, 100.0f + 50 * i});
    events().PointerUp({540, 300});
    EXPECT_FLOAT_EQ(view->scrollPosition(), 0);
}

}  // namespace
