// The authoring components: PatternGenerator builds only inside an authoring tool (prepare the
// parent, measure the template, check the inputs), CircleGenerater only while the game plays.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Core.h"
#include "game/common/CircleGenerater.h"
#include "game/common/PatternGenerator.h"
#include "physics/Collider.h"
#include "services/PlatformInfo.h"

namespace {

// Gives each test its own engine and scene, plus helpers to run one frame and to make a measurable
// template. The tests switch the editor flag themselves, because it decides which of the two
// components acts.
class PatternTools : public ::testing::Test {
  protected:
    // The editor flag is shared outside the fixture, so it is reset here; otherwise a test that
    // sets it would change how the next one runs.
    void TearDown() override { rb::PlatformInfo::ResetForTests(); }
    void Frame() { engine.Frame(1.0f / 60); }
    // A template with a 2 x 3 x 4 box collider, on itself or on a child.
    rb::GameObject& BoxTemplate(bool onChild) {
        // The collider's three sides differ, so a mix-up of width, height and length would show in
        // the measured sizes.
        rb::GameObject& t = scene.CreateTemplate("Crate");
        rb::GameObject& holder = onChild ? scene.CreateGameObject("Body", &t.transform()) : t;
        holder.AddComponent<rb::BoxCollider>([](rb::BoxCollider& b) { b.size = {2, 3, 4}; });
        return t;
    }
    // Must stay declared before scene: members are initialised in declaration order, and scene is
    // bound to this engine's active scene.
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
};

TEST_F(PatternTools, PatternGeneratorMeasuresTheTemplatesColliderAndPreparesTheParentOnlyWhileEditing) {
    rb::PlatformInfo::SetEditor(true);
    // The measurement has to find the collider in both places, on the template itself and on a
    // child, with the same result.
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "collider on a child" : "collider on the template");
        rb::GameObject& go = scene.CreateGameObject("Generator");
        PatternGenerator& g = go.AddComponent<PatternGenerator>([&](PatternGenerator& p) {
            p._ObjTemplate = &BoxTemplate(onChild);
            // Zero floors is an invalid input that the build raises to 1, as checked after the
            // frame.
            p._NumberOfFloors = 0;
            p._CreatePattern = true;
        });
        Frame();
        EXPECT_FALSE(g._CreatePattern);
        EXPECT_EQ(g._NumberOfFloors, 1);
        EXPECT_FLOAT_EQ(g._TemplateWidth, 2);
        EXPECT_FLOAT_EQ(g._TemplateHeight, 3);
        EXPECT_FLOAT_EQ(g._TemplateLength, 4);
        ASSERT_NE(g._Parent, nullptr);
        EXPECT_EQ(g._Parent->parent(), &go.transform());
    }
}

TEST_F(PatternTools, PatternGeneratorRunsEachFiguresBuilders) {
    rb::PlatformInfo::SetEditor(true);
    // Each figure is listed with the builders it must run, in order. The comparison is of whole
    // vectors, so an extra, missing or swapped builder fails; the cup has to run its own builder
    // before Rectangle.
    const struct {
        Pattern pattern;
        std::vector<std::string> builders;
    } cases[] = {
        {Pattern::Rectangle, {"Rectangle"}},
        {Pattern::Mesh, {"Rectangle"}},
        {Pattern::CupPattern, {"CupPattern", "Rectangle"}},
        {Pattern::Triangle, {"Triangle"}},
        {Pattern::TriangleFill, {"TriangleFill"}},
        {Pattern::Hexagon, {"Hexagon"}},
    };
    rb::GameObject& t = BoxTemplate(false);
    for (const auto& c : cases) {
        // A new generator per figure keeps one case's builder record from leaking into the next.
        PatternGenerator& g =
            scene.CreateGameObject("G").AddComponent<PatternGenerator>([&](PatternGenerator& p) {
                p._ObjTemplate = &t;
                p._Pattern = c.pattern;
                p._CreatePattern = true;
            });
        Frame();
        EXPECT_EQ(g.lastBuilders(), c.builders) << static_cast<int>(c.pattern);
    }
}

TEST_F(PatternTools, PatternGeneratorWithoutTemplateOrColliderOrOutsideTheEditor) {
    // No template: the trigger clears and nothing is made, not even the parent.
    rb::PlatformInfo::SetEditor(true);
    rb::GameObject& a = scene.CreateGameObject("A");
    PatternGenerator& none =
        a.AddComponent<PatternGenerator>([](PatternGenerator& p) { p._CreatePattern = true; });
    Frame();
    EXPECT_FALSE(none._CreatePattern);
    EXPECT_EQ(none._Parent, nullptr);
    // Checks the scene as well as the field, so a parent object created but not stored would still
    // be noticed.
    EXPECT_EQ(a.transform().childCount(), 0);

    // No collider: one warning per build request, the sizes kept.
    rb::GameObject& bare = scene.CreateTemplate("Bare");
    // Capturing starts before the generator exists, so the warning from its first request is
    // counted too.
    rb::LogCapture log;
    PatternGenerator& g =
        scene.CreateGameObject("B").AddComponent<PatternGenerator>([&](PatternGenerator& p) {
            p._ObjTemplate = &bare;
            // A recognisable width set by hand: if it is still 7 at the end, the failed
            // measurements did not overwrite it.
            p._TemplateWidth = 7;
            p._CreatePattern = true;
        });
    Frame();
    // No new request is pending in this second frame, so it must not add a warning.
    Frame();
    g._CreatePattern = true;
    // The cup runs two builders for one request: still one warning.
    g._Pattern = Pattern::CupPattern;
    Frame();
    int warnings = 0;
    for (const rb::LogLine& l : log.Lines())
        warnings += l.message.find("has no collider") != std::string::npos;
    // One warning for the first request and one for the cup's request, although three frames ran
    // and the cup used two builders.
    EXPECT_EQ(warnings, 2);
    EXPECT_FLOAT_EQ(g._TemplateWidth, 7);

    // While the game plays the request is left alone.
    rb::PlatformInfo::SetEditor(false);
    PatternGenerator& playing =
        scene.CreateGameObject("C").AddComponent<PatternGenerator>([&](PatternGenerator& p) {
            p._ObjTemplate = &BoxTemplate(false);
            p._CreatePattern = true;
        });
    Frame();
    // The request stays set instead of being dropped, and no parent is prepared for it.
    EXPECT_TRUE(playing._CreatePattern);
    EXPECT_EQ(playing._Parent, nullptr);
}

TEST_F(PatternTools, CircleGeneraterPlacesARingOnlyWhileTheGamePlays) {
    rb::GameObject& centre = scene.CreateGameObject("Centre");
    // The centre is off the origin so that a ring placed around the origin by mistake would fail
    // the distance checks.
    centre.transform().SetPosition({1, 0, 2});
    rb::GameObject& t = scene.CreateTemplate("Post");
    CircleGenerater& c =
        scene.CreateGameObject("Ring").AddComponent<CircleGenerater>([&](CircleGenerater& g) {
            g._ObjTemplate = &t;
            g._Center = &centre.transform();
            g.radius = 3;
            g.count = 4;
            g._Generate = true;
        });
    // The request stays pending while editing. It is not set again below, so the same request is
    // served in the first frame after the editor flag goes off.
    rb::PlatformInfo::SetEditor(true);
    Frame();
    EXPECT_TRUE(c._Generate);
    EXPECT_EQ(c._Parent, nullptr);

    rb::PlatformInfo::SetEditor(false);
    Frame();
    EXPECT_FALSE(c._Generate);
    ASSERT_NE(c._Parent, nullptr);
    ASSERT_EQ(c._Parent->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const rb::Vec3 p = c._Parent->GetChild(i)->position();
        // The ring lies flat in x and z, so the distance is taken from the centre's x = 1 and z =
        // 2, and height must stay 0. The tolerance allows for rounding in the float positions.
        EXPECT_NEAR(std::hypot(p.x - 1, p.z - 2), 3, 1e-4) << i;
        EXPECT_NEAR(p.y, 0, 1e-5);
    }
    // The first object sits straight along x from the centre: 1 + 3 = 4.
    EXPECT_NEAR(c._Parent->GetChild(0)->position().x, 4, 1e-4);
    // Once per tick; and a missing template places nothing.
    Frame();
    // Still 4 and not 8: the request was cleared when it was served, so another frame adds no
    // second ring.
    EXPECT_EQ(c._Parent->childCount(), 4);
    c._ObjTemplate = nullptr;
    c._Generate = true;
    Frame();
    EXPECT_EQ(c._Parent->childCount(), 4);
}

}  // namespace
