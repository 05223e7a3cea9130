// The UI keeps what the ray cast found between queries: every change that can move, hide, show,
// reorder, make or remove a hit must show in the very next query.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "UiFixture.h"

namespace {

using rb::Vec2;

// Two canvases. "Back" (sorting order -1) holds "Backdrop" around R. "Main" holds "Panel"
// (400 x 1000 around the screen centre, with a CanvasGroup and a switched-off RectMask2D), and in
// it "Target", 200 x 200 around P. "Spare" is an empty 100 x 100 element of Main around Q.
//   P = (280, 960): Target.   Q = (800, 960): nothing.   R = (540, 400): Backdrop.
struct Board {
    // The scene owns the objects; these are plain pointers, null until Build fills them and stale
    // once the scene is cleared or the object is destroyed.
    rb::Canvas* back = nullptr;
    rb::Canvas* main = nullptr;
    rb::RectTransform* backdrop = nullptr;
    rb::RectTransform* panel = nullptr;
    rb::RectTransform* target = nullptr;
    rb::RectTransform* spare = nullptr;
    rb::CanvasGroup* group = nullptr;
    rb::RectMask2D* mask = nullptr;
};

// All three points are screen pixels. At the 1080 x 1920 size the loop sets for each case, one
// canvas unit is one pixel, so the offsets in Build can be read straight off against these points.
constexpr Vec2 kP{280, 960}, kQ{800, 960}, kR{540, 400};

// Holds the small board and the helpers that query and alter it. Tests change objects through b,
// then call Fronts, which compares the yes/no answer with the full walk at each point.
class HitListTest : public uitest::UiTest {
  protected:
    // Fills every field of b. Offsets count from the parent's centre, so on the 1080 x 1920 screen
    // an element at (x, y) in a canvas is centred on (540 + x, 960 + y).
    void Build() {
        b.back = &MakeCanvas("Back", -1);
        // Centre (540, 960 - 560) = (540, 400), which is R. It spans y 300 to 500, well below P
        // and Q.
        b.backdrop = ImageAt(*b.back, {0, -560}, {200, 200}, "Backdrop").rectTransform();
        b.main = &MakeCanvas("Main", 0);
        // Covers x 340 to 740, so P at x = 280 lies outside it. It has no graphic of its own and
        // is never a hit itself.
        b.panel = &Element(*b.main, {0, 0}, {400, 1000}, "Panel");
        b.group = &b.panel->gameObject().AddComponent<rb::CanvasGroup>();
        b.mask = &b.panel->gameObject().AddComponent<rb::RectMask2D>();
        // Has to be off at the start: P is outside Panel's rectangle, so an active mask would clip
        // Target there and the first check of each case would fail.
        b.mask->SetEnabled(false);
        // Centre x = 540 - 260 = 280. Target spans x 180 to 380 and so hangs over Panel's left
        // edge at 340; the two mask cases depend on that overhang.
        b.target = ImageAt(*b.panel, {-260, 0}, {200, 200}, "Target").rectTransform();
        // Has no graphic, so Q hits nothing until a case adds one. Other cases use it as a new
        // parent.
        b.spare = &Element(*b.main, {260, 0}, {100, 100}, "Spare");
    }
    // The names of the front-most hits at P, Q and R from full walks ("none" for nothing). The kept
    // yes/no answers are asked first (a walk lays out what it visits) and must agree.
    std::vector<std::string> Fronts() {
        // Filled in the order P, Q, R, the same order in which names grows below, so names.size()
        // is the index of the point being checked.
        std::vector<bool> over;
        for (Vec2 p : {kP, kQ, kR}) over.push_back(events().IsPointerOverGameObject(p));
        std::vector<std::string> names;
        for (Vec2 p : {kP, kQ, kR}) {
            const std::vector<rb::UiHit> hits = rb::UiRaycastAll(scene(), p);
            EXPECT_EQ(over[names.size()], !hits.empty()) << "at " << p.x << ", " << p.y;
            names.push_back(hits.empty() ? "none" : hits.front().gameObject->name);
        }
        return names;
    }
    // Looked up anew on each call because Target is rebuilt for every case. Needs Target to exist
    // and to have its Image still.
    rb::Image& TargetImage() { return *b.target->gameObject().GetComponent<rb::Image>(); }
    // A full-screen image in front of everything under a group that lets rays through; its own
    // group blocks.
    void Cover() {
        // Added to Main after Panel and Spare, so it comes in front of them; at full canvas size
        // it takes in P, Q and R together.
        auto& holder = Element(*b.main, {0, 0}, {1080, 1920}, "CoverHolder");
        holder.gameObject().AddComponent<rb::CanvasGroup>().SetBlocksRaycasts(false);
        ImageAt(holder, {0, 0}, {1080, 1920}, "Cover").gameObject().AddComponent<rb::CanvasGroup>();
    }
    // The path is relative to Main, such as "CoverHolder/Cover". Cover must have run first, since
    // the result of the search is dereferenced.
    rb::CanvasGroup& CoverGroup(const char* path) {
        return *b.main->transform().Find(path)->gameObject().GetComponent<rb::CanvasGroup>();
    }

    Board b;
};

TEST_F(HitListTest, EveryChangeShowsInTheNextQuery) {
    struct Case {
        const char* what;
        std::function<void()> setup;  // before the first pair of queries, or nullptr
        // Runs once, between the second and the third call of Fronts.
        std::function<void()> change;
        // The front-most names expected after the change, not before it; the board before setup is
        // the same for each case.
        const char* atP;
        const char* atQ;
        const char* atR;
    };
    // The table is built before any board exists. The lambdas capture this and read b only when
    // called, so they reach the board of the current case and not an earlier one.
    const std::vector<Case> cases = {
        {"anchored position", nullptr,
         [this] {
             // Measured from Panel's centre: 540 + 260 = 800, so Target leaves P and lands on Q.
             b.target->SetAnchoredPosition({260, 0});
         },
         "none", "Target", "Backdrop"},
        {"parent's anchored position", nullptr,
         [this] {
             // Panel's centre goes to x = 1060 and carries Target to 1060 - 260 = 800. Target's
             // own values don't change, so the kept answers must notice a move made higher up.
             b.panel->SetAnchoredPosition({520, 0});
         },
         "none", "Target", "Backdrop"},
        {"size", nullptr,
         [this] {
             // Grows both ways about the centred pivot: 280 - 600 to 280 + 600, or x -320 to 880,
             // which holds both P and Q.
             b.target->SetSizeDelta({1200, 200});
         },
         "Target", "Target", "Backdrop"},
        {"anchors", nullptr,
         [this] {
             // Moving the anchor from 0.5 to 1.8 of Panel's 400 units shifts Target by 1.3 x 400 =
             // 520, from x = 280 to 800.
             b.target->SetAnchors({1.8f, 0.5f}, {1.8f, 0.5f});
         },
         "none", "Target", "Backdrop"},
        {"pivot", nullptr,
         [this] {
             // The pivot point stays at x = 280 while the rectangle moves around it: its left edge
             // is 280 + 2.1 x 200 = 700, so it spans 700 to 900.
             b.target->SetPivot({-2.1f, 0.5f});
         },
         "none", "Target", "Backdrop"},
        {"local position (a tween)", nullptr,
         [this] {
             // Goes through the Transform and not the RectTransform setters, as a position tween
             // would; the result is the same x = 800.
             b.target->transform().SetLocalPosition({260, 0, 0});
         },
         "none", "Target", "Backdrop"},
        {"world position of the parent", nullptr,
         [this] {
             // Same end position as moving Panel by 520, but set in world space, which here is
             // screen pixels.
             b.panel->transform().SetPosition({1060, 960, 0});
         },
         "none", "Target", "Backdrop"},
        {"scale", nullptr,
         [this] {
             // The width becomes 6 x 200 = 1200 about the pivot, so x runs from -320 to 880 as in
             // the size case.
             b.target->transform().SetLocalScale({6, 1, 1});
         },
         "Target", "Target", "Backdrop"},
        {"rotation of the parent", nullptr,
         [this] {
             // Half a turn about Panel's centre takes the offset -260 to +260, so Target ends at x
             // = 800.
             b.panel->transform().SetLocalRotation(rb::Quat::Euler({0, 0, 180}));
         },
         "none", "Target", "Backdrop"},
        {"new parent", nullptr, [this] { b.target->transform().SetParent(&b.spare->transform(), false); },
         "none", "none", "Backdrop"},
        {"new parent, world position kept", nullptr,
         [this] {
             // With Spare four times as wide, Target's distance of 280 - 800 = -520 is kept as a
             // local offset of -130. Back at scale 1 that puts Target at x = 670, clear of both P
             // and Q.
             b.spare->transform().SetLocalScale({4, 1, 1});
             b.target->transform().SetParent(&b.spare->transform(), true);
             b.spare->transform().SetLocalScale({1, 1, 1});
         },
         "none", "none", "Backdrop"},
        {"deactivated", nullptr, [this] { b.target->gameObject().SetActive(false); }, "none", "none",
         "Backdrop"},
        {"parent deactivated", nullptr, [this] { b.panel->gameObject().SetActive(false); }, "none", "none",
         "Backdrop"},
        {"activated", [this] { b.target->gameObject().SetActive(false); },
         [this] { b.target->gameObject().SetActive(true); }, "Target", "none", "Backdrop"},
        {"graphic disabled", nullptr, [this] { TargetImage().SetEnabled(false); }, "none", "none",
         "Backdrop"},
        {"graphic enabled", [this] { TargetImage().SetEnabled(false); },
         [this] { TargetImage().SetEnabled(true); }, "Target", "none", "Backdrop"},
        {"raycast target off", nullptr, [this] { TargetImage().SetRaycastTarget(false); }, "none", "none",
         "Backdrop"},
        {"raycast target on", [this] { TargetImage().SetRaycastTarget(false); },
         [this] { TargetImage().SetRaycastTarget(true); }, "Target", "none", "Backdrop"},
        {"group lets rays through", nullptr, [this] { b.group->SetBlocksRaycasts(false); }, "none", "none",
         "Backdrop"},
        {"group blocks again", [this] { b.group->SetBlocksRaycasts(false); },
         [this] { b.group->SetBlocksRaycasts(true); }, "Target", "none", "Backdrop"},
        {"group that let rays through moves with its target", [this] { b.group->SetBlocksRaycasts(false); },
         [this] {
             // Target moves while its group lets rays through, then the group blocks again. An
             // answer that remembered where Target was before would still report it at P.
             b.panel->SetAnchoredPosition({520, 0});
             b.group->SetBlocksRaycasts(true);
         },
         "none", "Target", "Backdrop"},
        {"parent group blocks", [this] { Cover(); },
         [this] { CoverGroup("CoverHolder").SetBlocksRaycasts(true); }, "Cover", "Cover", "Cover"},
        {"parent group disabled", [this] { Cover(); },
         [this] { CoverGroup("CoverHolder").SetEnabled(false); }, "Cover", "Cover", "Cover"},
        {"group ignores its parents", [this] { Cover(); },
         [this] { CoverGroup("CoverHolder/Cover").SetIgnoreParentGroups(true); }, "Cover", "Cover", "Cover"},
        {"parent group removed", [this] { Cover(); },
         [this] {
             // Destroy only marks the group; the frame that follows carries the removal out. After
             // it Cover answers to its own group alone, which blocks.
             scene().Destroy(&CoverGroup("CoverHolder"));
             engine.Frame(1.0f / 60);
         },
         "Cover", "Cover", "Cover"},
        {"mask switched on", nullptr, [this] { b.mask->SetEnabled(true); }, "none", "none", "Backdrop"},
        {"masking parent grows", [this] { b.mask->SetEnabled(true); },
         [this] {
             // Panel now spans x 40 to 1040 and takes in P, so the mask no longer clips Target
             // there. Target stays put because its anchors are at Panel's centre.
             b.panel->SetSizeDelta({1000, 1000});
         },
         "Target", "none", "Backdrop"},
        {"screen size", nullptr, [] { rb::Screen::SetSize(2160, 3840); }, "none", "none", "none"},
        {"canvas reference resolution", nullptr,
         [this] {
             // Half the reference size doubles Main's scale: Target's centre goes to 540 - 520 =
             // 20 and it spans x -180 to 220, short of P. Back keeps its own scale, so R is
             // unchanged.
             b.main->SetReferenceResolution({540, 960});
         },
         "none", "none", "Backdrop"},
        {"canvas disabled", nullptr, [this] { b.back->SetEnabled(false); }, "Target", "none", "none"},
        {"canvas deactivated", nullptr, [this] { b.main->gameObject().SetActive(false); }, "none", "none",
         "Backdrop"},
        {"new element", nullptr,
         [this] {
             ImageAt(*b.main, {260, 0}, {50, 50}, "Newcomer");
         },
         "Target", "Newcomer", "Backdrop"},
        {"new graphic on an element", nullptr, [this] { b.spare->gameObject().AddComponent<rb::Image>(); },
         "Target", "Spare", "Backdrop"},
        {"copy of a template", nullptr,
         [this] {
             auto& stamp = scene().CreateTemplate("Stamp");
             stamp.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) { rt.SetSizeDelta({50, 50}); });
             stamp.AddComponent<rb::Image>();
             // The copy takes its parent's centre, which is Q, and at 50 x 50 it covers that
             // point.
             scene().Instantiate(stamp, &b.spare->transform());
         },
         "Target", "Stamp", "Backdrop"},
        {"moved in from outside any canvas",
         [this] {
             // Has an Image but no canvas above it, so it can't be hit until the change puts it
             // under Spare.
             auto& stray = rb::CreateUiObject(scene(), "Stray", nullptr);
             stray.GetComponent<rb::RectTransform>()->SetSizeDelta({50, 50});
             stray.AddComponent<rb::Image>();
         },
         [this] { scene().Find("Stray")->transform().SetParent(&b.spare->transform(), false); }, "Target",
         "Stray", "Backdrop"},
        {"new canvas", nullptr,
         [this] {
             // Sorting order 9 puts this canvas in front of Main (0) and Back (-1), so its
             // full-screen image wins at all three points.
             ImageAt(MakeCanvas("Top", 9), {0, 0}, {1080, 1920}, "Top");
         },
         "Top", "Top", "Top"},
        {"being destroyed", nullptr, [this] { scene().Destroy(&b.target->gameObject()); }, "none", "none",
         "Backdrop"},
        {"graphic being destroyed", nullptr, [this] { scene().Destroy(&TargetImage()); }, "none", "none",
         "Backdrop"},
        {"destroyed at once", nullptr, [this] { scene().DestroyImmediate(&b.target->gameObject()); }, "none",
         "none", "Backdrop"},
        {"parent destroyed at the end of the frame", nullptr,
         [this] {
             // Target goes together with its parent. The frame is needed because Destroy is
             // carried out at its end; the "being destroyed" cases above query without one.
             scene().Destroy(&b.panel->gameObject());
             engine.Frame(1.0f / 60);
         },
         "none", "none", "Backdrop"},
        // What cannot be hit may change freely: the answers stay.
        {"a label moves and shows", nullptr,
         [this] {
             auto& label = Element(*b.main, {260, 0}, {50, 50}, "Label").gameObject();
             label.AddComponent<rb::Text>();
             label.transform().SetLocalPosition({0, 0, 0});
             label.SetActive(false);
             label.SetActive(true);
         },
         "Target", "none", "Backdrop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scene and the standard screen, because cases leave
        // objects, a changed size or destroyed targets behind. The screen is set before Build so
        // that the offsets mean the same pixels.
        scene().Clear();
        rb::Screen::SetSize(1080, 1920);
        b = {};
        Build();
        // Checks the untouched board first, so a wrong answer later can be put down to setup or
        // change. A failure here ends the whole test, not just this case.
        ASSERT_EQ(Fronts(), (std::vector<std::string>{"Target", "none", "Backdrop"}));
        if (c.setup) c.setup();
        // Asked twice: the second answers come from what the first kept.
        Fronts();
        Fronts();
        c.change();
        EXPECT_EQ(Fronts(), (std::vector<std::string>{c.atP, c.atQ, c.atR}));
    }
}

// The kept yes/no answer against a full walk over a random UI that keeps changing: elements come,
// go, move, change parents (within a canvas, to another canvas, out of every canvas), graphics and
// their raycast flags switch, groups and masks switch, canvases switch. The kept answers are asked
// first at every step, before a full walk lays out what the kept list's walk passed over.
TEST_F(HitListTest, KeptAnswersAgreeWithFullWalksAcrossRandomChanges) {
    // A fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other sequences in another one.
    std::mt19937 rng(20261225);
    // An index from 0 to n - 1. n must be at least 1, since n - 1 would wrap round for 0; the one
    // list that might be empty, graphics, is checked before use.
    auto pick = [&rng](size_t n) {
        return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };
    // Draws 0 to 99, so chance(30) is true for 0 to 29, or 30 times in 100.
    auto chance = [&rng](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    auto coord = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    std::vector<rb::Canvas*> canvases;
    // Sorting orders -1, 0 and 1.
    for (int i = 0; i < 3; ++i) canvases.push_back(&MakeCanvas("Canvas" + std::to_string(i), i - 1));
    // Objects outside any canvas hold elements that are moved out of every canvas.
    auto& outside = scene().CreateGameObject("Outside");
    // Nothing is destroyed in this test, only switched and moved, so these pointers stay valid to
    // the end.
    std::vector<rb::RectTransform*> elements;
    std::vector<rb::Graphic*> graphics;
    for (int i = 0; i < 40; ++i) {
        // The first element has to go on a canvas. Later ones do so 30 times in 100 and otherwise
        // go under an earlier element, which gives nested trees without a cycle. The casts give
        // both branches one type.
        rb::Component& parent = elements.empty() || chance(30)
                                    ? static_cast<rb::Component&>(*canvases[pick(canvases.size())])
                                    : static_cast<rb::Component&>(*elements[pick(elements.size())]);
        rb::RectTransform& rt = Element(parent, {coord(-300, 300), coord(-600, 600)},
                                        {coord(100, 900), coord(100, 900)}, "E" + std::to_string(i));
        rb::GameObject& go = rt.gameObject();
        // About 42 in 100 elements get an Image, 18 a Text and 40 no graphic at all.
        if (chance(60)) {
            rb::Graphic& g = chance(70) ? static_cast<rb::Graphic&>(go.AddComponent<rb::Image>())
                                        : static_cast<rb::Graphic&>(go.AddComponent<rb::Text>());
            g.SetRaycastTarget(chance(75));
            graphics.push_back(&g);
        }
        if (chance(20)) go.AddComponent<rb::CanvasGroup>();
        if (chance(15)) go.AddComponent<rb::RectMask2D>();
        elements.push_back(&rt);
    }

    // Makes one random change. Some picks do nothing, such as a group or mask change on an element
    // that has none.
    auto change = [&] {
        rb::RectTransform& e = *elements[pick(elements.size())];
        rb::GameObject& go = e.gameObject();
        switch (pick(9)) {
            case 0:
                go.SetActive(!go.activeSelf());
                break;
            case 1:
                e.SetAnchoredPosition({coord(-400, 400), coord(-800, 800)});
                break;
            case 2:
                e.SetSizeDelta({coord(20, 700), coord(20, 700)});
                break;
            case 3: {
                // A new parent anywhere but below itself.
                rb::Transform* to = nullptr;
                // One draw over all possible parents: with 40 elements and 3 canvases, 0 to 39 are
                // elements, 40 to 42 canvases and 43 is the object outside.
                const size_t where = pick(elements.size() + canvases.size() + 1);
                if (where < elements.size())
                    to = &elements[where]->transform();
                else if (where < elements.size() + canvases.size())
                    to = &canvases[where - elements.size()]->transform();
                else
                    to = &outside.transform();
                // Parenting an element to itself or to something below it would make a loop in the
                // tree, so such a pick is dropped.
                if (to != &e.transform() && !to->IsChildOf(e.transform()))
                    e.transform().SetParent(to, chance(50));
                break;
            }
            case 4:
                if (!graphics.empty()) {
                    rb::Graphic& g = *graphics[pick(graphics.size())];
                    if (chance(50))
                        g.SetEnabled(!g.enabled());
                    else
                        g.SetRaycastTarget(!g.raycastTarget());
                }
                break;
            case 5:
                if (auto* group = go.GetComponent<rb::CanvasGroup>()) {
                    // Splits into 40 in 100 for blocking, 30 for ignoring parents and 30 for
                    // enabling, as the second draw halves the remaining 60.
                    if (chance(40))
                        group->SetBlocksRaycasts(!group->blocksRaycasts());
                    else if (chance(50))
                        group->SetIgnoreParentGroups(!group->ignoreParentGroups());
                    else
                        group->SetEnabled(!group->enabled());
                }
                break;
            case 6:
                if (auto* mask = go.GetComponent<rb::RectMask2D>()) mask->SetEnabled(!mask->enabled());
                break;
            case 7:
                // Sets the scale afresh instead of multiplying it, so one element stays between
                // 0.5 and 2 however often it is picked.
                e.transform().SetLocalScale({coord(0.5f, 2), coord(0.5f, 2), 1});
                break;
            // Reached only for 8, the last value of pick(9), so a canvas switches as often as each
            // other kind of change happens.
            default: {
                rb::Canvas& c = *canvases[pick(canvases.size())];
                c.SetEnabled(!c.enabled());
                break;
            }
        }
    };

    // Together these reach 800 x 6 = 4800. Counting both sides shows that the agreement was not
    // reached with one constant answer.
    int hitsSeen = 0, missesSeen = 0;
    for (int step = 0; step < 800; ++step) {
        const int changes = static_cast<int>(pick(3));  // none at times: the kept list is asked again
        for (int i = 0; i < changes; ++i) change();
        std::vector<Vec2> points;
        for (int i = 0; i < 6; ++i) points.push_back({coord(0, 1080), coord(0, 1920)});
        std::vector<bool> kept;
        for (Vec2 p : points) kept.push_back(events().IsPointerOverGameObject(p));
        for (size_t i = 0; i < points.size(); ++i) {
            const bool walked = !rb::UiRaycastAll(scene(), points[i]).empty();
            // Stops at the first disagreement and prints the step and point, since every later
            // step builds on the same changed scene.
            ASSERT_EQ(kept[i], walked) << "step " << step << " at " << points[i].x << ", " << points[i].y;
            (walked ? hitsSeen : missesSeen)++;
        }
    }
    // The board is busy enough for both answers to come up often.
    EXPECT_GT(hitsSeen, 200);
    EXPECT_GT(missesSeen, 300);
}

}  // namespace
