// Rows of a list that fade themselves off screen, and the table sized to the canvas.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/ui/ScrollViewItem.h"
#include "game/ui/TableLayoutHelper.h"
#include "physics/Screen.h"
#include "ui/RecyclingScrollView.h"
#include "ui/TableLayoutGroup.h"
#include "ui/Ui.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ScrollFadeTest : public ::testing::Test {
  protected:
    void SetUp() override { rb::Screen::SetSize(1080, 1920); }
    void TearDown() override { rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight); }

    rb::GameObject& Canvas() {
        rb::GameObject& go = engine.ActiveScene().CreateGameObject("Canvas");
        go.AddComponent<rb::Canvas>();
        return go;
    }
    // A row 600 x 200 units whose centre is (x, y) pixels from the screen's centre (1 unit = 1 pixel).
    ScrollViewItem& Row(rb::GameObject& canvas, float y, float x = 0) {
        rb::GameObject& go = rb::CreateUiObject(engine.ActiveScene(), "Row", &canvas.transform());
        go.GetComponent<rb::RectTransform>()->SetSizeDelta({600, 200});
        go.GetComponent<rb::RectTransform>()->SetAnchoredPosition({x, y});
        go.AddComponent<rb::CanvasGroup>();
        return go.AddComponent<ScrollViewItem>();
    }
    rb::Engine engine;
};

TEST_F(ScrollFadeTest, RowsOnOrJustAboveTheScreenStayOpaqueAndTheOthersClear) {
    struct Case {
        float y, x;
        bool inside;
        float alpha;
    };
    // The screen runs from -960 to 960 about its centre; a row's top-left corner is 100 above its
    // centre. A row without a corner on screen stays opaque while that corner's height is between
    // the bottom edge and a row height above the top edge.
    const Case cases[] = {
        {0, 0, true, 1},       // on screen
        {1000, 0, true, 1},    // partly on screen at the top
        {0, 1000, false, 1},   // beside the screen, at its height
        {1400, 0, false, 0},   // above the screen
        {-1200, 0, false, 0},  // below the screen
    };
    rb::GameObject& canvas = Canvas();
    std::vector<ScrollViewItem*> rows;
    for (const Case& c : cases) rows.push_back(&Row(canvas, c.y, c.x));
    engine.Frame(kDt);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].y);
        EXPECT_EQ(rows[i]->_SelfIndex, static_cast<int>(i) + 1);
        EXPECT_FLOAT_EQ(rows[i]->_Height, 200);
        rows[i]->CheckPosition(0, 0);
        EXPECT_EQ(rows[i]->isInside, cases[i].inside);
        EXPECT_FLOAT_EQ(rows[i]->group()->alpha(), cases[i].alpha);
    }
    // Fully visible needs all four corners on screen.
    const rb::RectTransform& first = *rows[0]->gameObject().GetComponent<rb::RectTransform>();
    const rb::RectTransform& top = *rows[1]->gameObject().GetComponent<rb::RectTransform>();
    EXPECT_TRUE(rows[0]->IsFullyVisibleFrom(first, nullptr));
    EXPECT_TRUE(rows[1]->IsVisibleFrom(top, nullptr));
    EXPECT_FALSE(rows[1]->IsFullyVisibleFrom(top, nullptr));
    // An inactive row is left as it is.
    rows[3]->group()->SetAlpha(0.5f);
    rows[3]->gameObject().SetActive(false);
    rows[3]->CheckPosition(0, 0);
    EXPECT_FLOAT_EQ(rows[3]->group()->alpha(), 0.5f);
}

TEST_F(ScrollFadeTest, TheHelperChecksEveryRowWhenTheListScrolls) {
    rb::GameObject& canvas = Canvas();
    ScrollViewItem& far = Row(canvas, 1400);
    ScrollViewItem& near = Row(canvas, 0);
    rb::GameObject& listGo = rb::CreateUiObject(engine.ActiveScene(), "List", &canvas.transform());
    rb::RecyclingScrollView& list = listGo.AddComponent<rb::RecyclingScrollView>();
    ScrollViewPerformanceHelper& helper = listGo.AddComponent<ScrollViewPerformanceHelper>();
    helper._Content = &canvas.transform();
    helper._ScrollRect = &list;
    helper._ScrollItems = {&far, &near, nullptr};
    engine.Frame(kDt);
    helper.OnListScrolled({0, 1});
    EXPECT_FLOAT_EQ(helper._NormalizedPos, 0);
    EXPECT_FLOAT_EQ(helper._StepVal, 1.0f / 3);
    EXPECT_FLOAT_EQ(far.group()->alpha(), 0);
    EXPECT_FLOAT_EQ(near.group()->alpha(), 1);
}

TEST_F(ScrollFadeTest, TheTableTakesTheCanvasWidthLessOne) {
    rb::Screen::SetSize(1200, 1920);
    rb::GameObject& canvas = Canvas();
    rb::GameObject& tableGo = rb::CreateUiObject(engine.ActiveScene(), "Table", &canvas.transform());
    rb::TableLayoutGroup& table = tableGo.AddComponent<rb::TableLayoutGroup>();
    for (float h : {90.0f, 50.0f}) {
        rb::GameObject& band = rb::CreateUiObject(engine.ActiveScene(), "Band", &tableGo.transform());
        band.GetComponent<rb::RectTransform>()->SetSizeDelta({10, h});
    }
    tableGo.AddComponent<TableLayoutHelper>([&](TableLayoutHelper& h) {
        h._Canvas = canvas.GetComponent<rb::RectTransform>();
        h._TableLayout = &table;
    });
    rb::LogCapture log;
    engine.Frame(kDt);
    // The reference 1080 x 1920 fits a 1200 x 1920 screen at scale 1: the canvas is 1200 wide.
    ASSERT_EQ(table.columnWidths().size(), 1u);
    EXPECT_FLOAT_EQ(table.columnWidths()[0], 1199);
    EXPECT_TRUE(log.Contains("Width : 1200"));
    // One band under the other, each as wide as the column.
    const rb::RectTransform& second =
        *tableGo.transform().GetChild(1)->gameObject().GetComponent<rb::RectTransform>();
    EXPECT_FLOAT_EQ(second.sizeDelta().x, 1199);
    EXPECT_FLOAT_EQ(second.anchoredPosition().y, -90);
    EXPECT_FLOAT_EQ(table.height(), 140);
}

}  // namespace
