#include "game/scene/LeaderboardBuilder.h"

#include <string>

#include "game/audio/GameSounds.h"
#include "game/board/GameController.h"
#include "game/common/Layers.h"
#include "game/scene/GameConfig.h"
#include "game/ui/DynamicScrollViewItem.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/ScrollViewItem.h"
#include "game/ui/TableLayoutHelper.h"
#include "game/ui/UIManager.h"
#include "ui/RecyclingScrollView.h"
#include "ui/TableLayoutGroup.h"
#include "ui/Ui.h"

namespace {

using rb::Color;
using rb::Vec2;

const Color kBackdropColor{0.12f, 0.16f, 0.25f, 1};
const Color kCardColor{0.2f, 0.27f, 0.45f, 1};
const Color kRibbonColor{0.98f, 0.74f, 0.2f, 1};
const Color kHeaderColor{0.09f, 0.12f, 0.2f, 0.85f};
const Color kRowColor{0.95f, 0.96f, 1, 1};
const Color kRowText{0.16f, 0.2f, 0.32f, 1};
const Color kRankText{0.35f, 0.42f, 0.6f, 1};
const Color kPlayerRowColor{1, 0.82f, 0.3f, 1};
const Color kPlayerText{0.3f, 0.18f, 0.02f, 1};
const Color kPlayerFlag[3] = {{0.24f, 0.55f, 1, 1}, {1, 1, 1, 1}, {0.24f, 0.55f, 1, 1}};
const Color kAdButtonColor{0.3f, 0.8f, 0.4f, 1};
const Color kWhite = Color::White();

// An element pinned at `anchor` of its parent with its pivot at `pivot`.
rb::GameObject& Node(rb::Scene& scene, const std::string& name, rb::Transform* parent, Vec2 anchor,
                     Vec2 pivot, Vec2 pos, Vec2 size) {
    rb::GameObject& go = scene.CreateGameObject(name, parent);
    go.layer = GameLayers::UI;
    go.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        rt.SetAnchors(anchor, anchor);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
    });
    return go;
}

rb::GameObject& Centered(rb::Scene& scene, const std::string& name, rb::Transform* parent, Vec2 anchor,
                         Vec2 pos, Vec2 size) {
    return Node(scene, name, parent, anchor, {0.5f, 0.5f}, pos, size);
}

rb::Image& Picture(rb::GameObject& go, Color color, const std::string& sprite, bool raycast = false) {
    return go.AddComponent<rb::Image>([&](rb::Image& img) {
        img.SetColor(color);
        img.SetSprite(sprite);
        img.SetRaycastTarget(raycast);
    });
}

rb::Text& Label(rb::GameObject& go, const std::string& text, float size, Color color,
                rb::TextAnchor align = rb::TextAnchor::MiddleCenter) {
    return go.AddComponent<rb::Text>([&](rb::Text& t) {
        t.SetText(text);
        t.SetFontSize(size);
        t.SetColor(color);
        t.SetBold(true);
        t.SetAlignment(align);
    });
}

struct LeaderboardLooks {
    float rowHeight = 80;
    float rowSpacing = 6;
    // The places the advert button promises.
    int extraRankForAd = 500;
};

// The columns of a row, from the left edge of a row 900 units wide.
struct Columns {
    static constexpr float rank = 30, flag = 200, name = 270, points = -30;
};

// A three-band flag; returns its bands.
void Flag(rb::Scene& scene, rb::Transform* row, float x, rb::Image* bands[3]) {
    rb::GameObject& flag = Node(scene, "Flag", row, {0, 0.5f}, {0, 0.5f}, {x, 0}, {54, 38});
    Picture(flag, {0, 0, 0, 0.25f}, "rounded:0.15");
    for (int i = 0; i < 3; ++i) {
        rb::GameObject& band = Node(scene, "Band" + std::to_string(i), &flag.transform(), {0, 0.5f},
                                    {0, 0.5f}, {2.0f + 16.67f * i, 0}, {16.67f, 34});
        bands[i] = &Picture(band, kWhite, "rect");
    }
}

// The row template: background, rank, flag, name and points; it fades itself off screen.
rb::GameObject& RowTemplate(rb::Scene& scene, const LeaderboardLooks& looks) {
    rb::GameObject& row = scene.CreateTemplate("LeaderboardRow");
    row.layer = GameLayers::UI;
    row.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        rt.SetSizeDelta({0, looks.rowHeight});
    });
    // The rows take the drag of the list: a raycast target that the list finds above it.
    Picture(row, kRowColor, "rounded:0.25", true);
    row.AddComponent<rb::CanvasGroup>();
    row.AddComponent<ScrollViewItem>();
    DynamicScrollViewItem& item = row.AddComponent<DynamicScrollViewItem>();
    rb::Transform* t = &row.transform();
    item.rank =
        &Label(Node(scene, "Rank", t, {0, 0.5f}, {0, 0.5f}, {Columns::rank, 0}, {160, looks.rowHeight}), "",
               38, kRankText, rb::TextAnchor::MiddleLeft);
    Flag(scene, t, Columns::flag, item.flagBands);
    item.title =
        &Label(Node(scene, "Title", t, {0, 0.5f}, {0, 0.5f}, {Columns::name, 0}, {430, looks.rowHeight}), "",
               40, kRowText, rb::TextAnchor::MiddleLeft);
    item.score =
        &Label(Node(scene, "Score", t, {1, 0.5f}, {1, 0.5f}, {Columns::points, 0}, {200, looks.rowHeight}),
               "", 36, kRankText, rb::TextAnchor::MiddleRight);
    return row;
}

constexpr float kHeaderHeight = 140;

// The whole screen's height: the header, the list's card and the margins.
float ScreenHeight(const LeaderboardLooks& looks, int visibleRows) {
    const float listHeight = visibleRows * (looks.rowHeight + looks.rowSpacing) - looks.rowSpacing;
    return kHeaderHeight + 24 + listHeight + 30;
}

// The screen's content: the header, the list on its card, the player's own row and the advert button.
void Content(rb::GameObject& screen, rb::RectTransform& canvas, FakeLeaderboard& board, UIManager& hud,
             int visibleRows) {
    rb::Scene& scene = screen.scene();
    LeaderboardLooks looks;
    // The advert button promises the places that the match controller grants.
    if (const GameController* gc = GameController::Instance()) looks.extraRankForAd = gc->_ExtraRankForAd;
    const float stride = looks.rowHeight + looks.rowSpacing;
    const float listHeight = visibleRows * stride - looks.rowSpacing;
    const float headerHeight = kHeaderHeight;
    rb::Transform* s = &screen.transform();

    // Title ribbon and column header: full-width bands of a one-column table sized to the canvas.
    rb::GameObject& table = Node(scene, "Header", s, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, headerHeight});
    rb::TableLayoutGroup& layout = table.AddComponent<rb::TableLayoutGroup>();
    table.AddComponent<TableLayoutHelper>([&](TableLayoutHelper& h) {
        h._Canvas = &canvas;
        h._TableLayout = &layout;
    });
    // The table's own left edge sits at the canvas's left edge, whatever its width.
    table.GetComponent<rb::RectTransform>()->SetAnchors({0, 1}, {0, 1});
    table.GetComponent<rb::RectTransform>()->SetPivot({0, 1});
    rb::GameObject& ribbon = Node(scene, "Ribbon", &table.transform(), {0, 1}, {0, 1}, {0, 0}, {1080, 90});
    Picture(ribbon, kRibbonColor, "rect");
    Label(Centered(scene, "RibbonText", &ribbon.transform(), {0.5f, 0.5f}, {0, 0}, {700, 90}), "LEADERBOARD",
          64, kPlayerText);
    Picture(Centered(scene, "TrophyLeft", &ribbon.transform(), {0.5f, 0.5f}, {-330, 0}, {64, 64}),
            kPlayerText, "icon:trophy");
    Picture(Centered(scene, "TrophyRight", &ribbon.transform(), {0.5f, 0.5f}, {330, 0}, {64, 64}),
            kPlayerText, "icon:trophy");
    rb::GameObject& columns =
        Node(scene, "ColumnHeader", &table.transform(), {0, 1}, {0, 1}, {0, 0}, {1080, 50});
    Picture(columns, kHeaderColor, "rect");
    rb::GameObject& heads = Centered(scene, "Columns", &columns.transform(), {0.5f, 0.5f}, {0, 0}, {900, 50});
    rb::Transform* h = &heads.transform();
    Label(Node(scene, "RankHead", h, {0, 0.5f}, {0, 0.5f}, {Columns::rank, 0}, {160, 50}), "RANK", 30,
          kRibbonColor, rb::TextAnchor::MiddleLeft);
    Label(Node(scene, "NameHead", h, {0, 0.5f}, {0, 0.5f}, {Columns::name, 0}, {300, 50}), "PLAYER", 30,
          kRibbonColor, rb::TextAnchor::MiddleLeft);
    Label(Node(scene, "PointsHead", h, {1, 0.5f}, {1, 0.5f}, {Columns::points, 0}, {200, 50}), "POINTS", 30,
          kRibbonColor, rb::TextAnchor::MiddleRight);

    // The list on its card.
    const float cardTop = -(headerHeight + 10);
    rb::GameObject& card =
        Node(scene, "ListCard", s, {0.5f, 1}, {0.5f, 1}, {0, cardTop}, {940, listHeight + 28});
    Picture(card, kCardColor, "rounded:0.04");
    rb::GameObject& view =
        Node(scene, "ScrollView", &card.transform(), {0.5f, 1}, {0.5f, 1}, {0, -14}, {900, listHeight});
    // A clear backdrop, so that a drag between rows moves the list too.
    Picture(view, {1, 1, 1, 0}, "rect", true);
    rb::RecyclingScrollView& list =
        view.AddComponent<rb::RecyclingScrollView>([&](rb::RecyclingScrollView& v) {
            v.rowTemplate = &RowTemplate(scene, looks);
            v.rowHeight = looks.rowHeight;
            v.spacing = looks.rowSpacing;
        });
    list.onBindRow = [](rb::GameObject& row, int index) {
        if (DynamicScrollViewItem* item = row.GetComponent<DynamicScrollViewItem>())
            item->onUpdateItem(index);
    };
    ScrollViewPerformanceHelper& fade =
        view.AddComponent<ScrollViewPerformanceHelper>([&](ScrollViewPerformanceHelper& p) {
            p._Content = &view.transform();
            p._ScrollRect = &list;
        });
    rb::RecyclingScrollView* listPtr = &list;
    ScrollViewPerformanceHelper* fadePtr = &fade;
    list.onValueChanged.push_back([listPtr, fadePtr](Vec2 pos) {
        // The rows are made by the list as it needs them: follow them.
        if (fadePtr->_ScrollItems.size() != listPtr->rowObjects().size()) {
            fadePtr->_ScrollItems.clear();
            for (rb::GameObject* row : listPtr->rowObjects())
                fadePtr->_ScrollItems.push_back(row->GetComponent<ScrollViewItem>());
        }
        fadePtr->OnListScrolled(pos);
    });
    board.scrollView = &list;

    // The player's own row, over the list's last slot.
    rb::GameObject& mine = Node(scene, "PlayerRow", &card.transform(), {0.5f, 1}, {0.5f, 1},
                                {0, -14 - (visibleRows - 1) * stride + 6}, {928, looks.rowHeight + 12});
    Picture(Node(scene, "Shadow", &mine.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6},
                 {948, looks.rowHeight + 30}),
            {0, 0, 0, 0.45f}, "shadow:0.3");
    Picture(Centered(scene, "Back", &mine.transform(), {0.5f, 0.5f}, {0, 0}, {928, looks.rowHeight + 12}),
            kPlayerRowColor, "rounded:0.25");
    rb::GameObject& cells =
        Centered(scene, "Cells", &mine.transform(), {0.5f, 0.5f}, {0, 0}, {900, looks.rowHeight});
    rb::Transform* c = &cells.transform();
    board._Rank =
        &Label(Node(scene, "Rank", c, {0, 0.5f}, {0, 0.5f}, {Columns::rank, 0}, {170, looks.rowHeight}), "",
               42, kPlayerText, rb::TextAnchor::MiddleLeft);
    rb::Image* bands[3] = {nullptr, nullptr, nullptr};
    Flag(scene, c, Columns::flag, bands);
    for (int i = 0; i < 3; ++i) bands[i]->SetColor(kPlayerFlag[i]);
    board._Name =
        &Label(Node(scene, "Name", c, {0, 0.5f}, {0, 0.5f}, {Columns::name, 0}, {430, looks.rowHeight}),
               "YOU", 44, kPlayerText, rb::TextAnchor::MiddleLeft);
    board._Score =
        &Label(Node(scene, "Score", c, {1, 0.5f}, {1, 0.5f}, {Columns::points, 0}, {200, looks.rowHeight}),
               "", 40, kPlayerText, rb::TextAnchor::MiddleRight);

    // The advert jump, under the won panel's continue button (1110 units below the screen's top).
    UIManager* hudPtr = &hud;
    rb::GameObject& button = Centered(scene, "ExtraRankBtn", s, {0.5f, 1}, {0, -1110}, {640, 150});
    Picture(button, kAdButtonColor, "button", true);
    rb::Button& b = button.AddComponent<rb::Button>();
    b.onClick.AddListener(GameSounds::ButtonPressed);
    b.onClick.AddListener([hudPtr] { hudPtr->GiveExtraRankAfterAd(); });
    // On the raised face, above the button's bottom edge (a tenth of its height).
    const float lift = 150 * 0.05f;
    Label(Centered(scene, "Label", &button.transform(), {0.5f, 0.5f}, {0, lift}, {420, 110}),
          "+" + std::to_string(looks.extraRankForAd) + " PLACES", 54, kWhite);
    Picture(Centered(scene, "AdImg", &button.transform(), {1, 0.5f}, {-64, lift}, {72, 72}), kWhite,
            "icon:ad");
    Picture(Centered(scene, "Up", &button.transform(), {0, 0.5f}, {56, lift}, {60, 60}), kWhite, "icon:up");
}

}  // namespace

void LeaderboardBuilder::Build(rb::Scene& scene, rb::Transform& panel, rb::GameObject& canvasObject,
                               FakeLeaderboard& board, UIManager& hud, const GameConfig& /*config*/) {
    // The canvas gets its rectangle when it wakes; the header sizes itself to it.
    rb::RectTransform* canvasRect = canvasObject.GetComponent<rb::RectTransform>();
    if (!canvasRect) canvasRect = &canvasObject.AddComponent<rb::RectTransform>();
    const LeaderboardLooks looks;
    const int visibleRows = board._ListSizeInScreen;
    const float height = ScreenHeight(looks, visibleRows);

    // The won panel lies over the HUD: an opaque backdrop under its headline keeps the HUD's own
    // labels from showing through behind the leaderboard.
    rb::GameObject& backdrop = scene.CreateGameObject("LeaderboardBackdrop", &panel);
    backdrop.layer = GameLayers::UI;
    backdrop.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) {
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
    });
    Picture(backdrop, kBackdropColor, "rect", true);
    backdrop.transform().SetAsFirstSibling();

    // The whole screen spans the panel's width; its top is under the won headline.
    rb::GameObject& screen = scene.CreateGameObject("Leaderboard", &panel);
    screen.layer = GameLayers::UI;
    screen.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        rt.SetAnchors({0, 0.5f}, {1, 0.5f});
        rt.SetPivot({0.5f, 1});
        rt.SetSizeDelta({0, height});
        rt.SetAnchoredPosition({0, 410});
    });
    screen.transform().SetLocalScale({0.5f, 0.5f, 1});
    screen.SetActive(false);
    board._Leaderboard = &screen;
    // Everything on it is made the first time a win fills it in (FakeLeaderboard).
    FakeLeaderboard* b = &board;
    UIManager* hudPtr = &hud;
    screen.AddComponent<rb::BuildOnShow>().build = [canvasRect, b, hudPtr,
                                                    visibleRows](rb::GameObject& root) {
        Content(root, *canvasRect, *b, *hudPtr, visibleRows);
    };
}
