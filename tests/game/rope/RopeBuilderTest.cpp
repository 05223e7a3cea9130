// The three rope builders on top of the rope physics package: where the rope object goes, the
// two-point blueprint, the components each builder adds and how it sets them, and the tube mesh
// that reaches the engine's mesh renderer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/board/GameController.h"
#include "game/common/Layers.h"
#include "game/rope/ChainLinkInstances.h"
#include "game/rope/ChainLinkMesh.h"
#include "game/rope/CustomChainGenerator.h"
#include "game/rope/CustomRodGenerator.h"
#include "game/rope/CustomRopeGenerator.h"
#include "game/rope/StrandMeshLink.h"
#include "game/scene/DrawnLooks.h"
#include "physics/Camera.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace {

using rb::Vec3;
// Builds ropes, chains and rods with the three generators in a real scene and reads back the
// objects, blueprints, attachments and renderers they leave. Make is the common path: it puts a
// generator on a new object, sets start, end and solver, and calls Generate, after which the
// generator's fields can be read. Link poses and settled ropes also need engine frames of kDt. The
// generators take their widths, scales and link pieces from the match controller, so SetUp makes
// that first. DrawnLooks is a shared switch; the test that turns it off has to turn it on again.
constexpr float kDt = 1.0f / 60.0f;

// Compares axis by axis, so a failure names the axis. A NaN fails too, since no comparison with it
// holds.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

enum class Builder { Rope, Chain, Rod };

std::string Name(Builder b) {
    switch (b) {
        case Builder::Rope:
            return "Rope";
        case Builder::Chain:
            return "Chain";
        case Builder::Rod:
            return "Rod";
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when a new builder is left out of the switch.
    return "?";
}

class RopeBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        rb::GameObject& gcGo = scene().CreateGameObject("GameController");
        gc = &gcGo.AddComponent<GameController>([this](GameController& c) {
            // The tests look for these numbers on the finished components: 0.7 as the tube's
            // thickness scale, 1.5 as the stretching scale, and the vector as the link scale.
            c._RopeWidth = 0.7f;
            c._RopeStretchScale = 1.5f;
            c._CustomChainLinkScale = {0.3f, 0.4f, 0.5f};
            c._CustomChainLinkPieces = {&LinkPiece("PlayerLink")};
        });
        // A solver away from the origin and turned, so that keeping the world placement shows.
        rb::GameObject& solverGo = scene().CreateGameObject("Solver");
        solverGo.transform().SetPosition({5, 1, -2});
        solverGo.transform().SetEulerAngles({0, 30, 0});
        solver = &solverGo.AddComponent<rb::RopeSolver>();
    }

    rb::Scene& scene() { return engine.ActiveScene(); }

    // The piece is a template whose mesh renderer supplies the mesh that the drawn links share.
    rb::GameObject& LinkPiece(const std::string& name) {
        rb::GameObject& piece = scene().CreateTemplate(name);
        piece.AddComponent<rb::MeshRenderer>().SetPrimitive(rb::PrimitiveType::Torus);
        return piece;
    }
    rb::Transform& Pole(Vec3 at, const std::string& name = "Pole") {
        rb::Transform& t = scene().CreateGameObject(name).transform();
        t.SetPosition(at);
        return t;
    }

    // The caller gets the base type. A test that casts it back to a concrete generator must name
    // the same Builder in its Make call.
    CustomRopeGeneratorBase& Add(Builder b, rb::GameObject& go) {
        switch (b) {
            case Builder::Chain:
                return go.AddComponent<CustomChainGenerator>();
            case Builder::Rod:
                return go.AddComponent<CustomRodGenerator>();
            case Builder::Rope:
                break;
        }
        return go.AddComponent<CustomRopeGenerator>();
    }
    // A builder on a fresh object between two transforms, generated.
    CustomRopeGeneratorBase& Make(Builder b, rb::Transform* start, rb::Transform* end) {
        rb::GameObject& go = scene().CreateGameObject("Rope");
        CustomRopeGeneratorBase& gen = Add(b, go);
        // The ends and the solver must be set before Generate, which reads them. A null end is
        // passed on as it is, for the test of missing ends.
        gen.start = start;
        gen.end = end;
        gen.solver = solver;
        gen.Generate();
        return gen;
    }

    rb::Engine engine;
    // Both pointers only observe components that belong to scene objects; the engine above has to
    // outlive their use.
    GameController* gc = nullptr;
    rb::RopeSolver* solver = nullptr;
};

// Two poles 3 apart along the world z axis: the object sits at their midpoint with its local x axis
// along the rope, and the control points lie at local -1.5 and +1.5 on it.
TEST_F(RopeBuilderTest, EveryBuilderPlacesTheRopeAtTheMidpointAlongItsLocalXAxis) {
    for (Builder b : {Builder::Rope, Builder::Chain, Builder::Rod}) {
        SCOPED_TRACE(Name(b));
        rb::Transform& a = Pole({1, 0.5f, 2});
        rb::Transform& c = Pole({1, 0.5f, 5});
        CustomRopeGeneratorBase& gen = Make(b, &a, &c);
        rb::Transform& t = gen.transform();

        ExpectNear(t.position(), {1, 0.5f, 3.5f});
        ExpectNear(t.right(), {0, 0, 1});
        // Under the solver, with the world placement kept.
        EXPECT_EQ(t.parent(), &solver->transform());
        // Local x -1.5 lies 1.5 before the midpoint, at world z 3.5 - 1.5 = 2, which is the start
        // pole. A rope turned end for end would land on the other pole, and one that took on the
        // solver's 30 degree turn would miss both.
        ExpectNear(t.TransformPoint({-1.5f, 0, 0}), a.position());
        EXPECT_EQ(gen.gameObject().layer, GameLayers::Rope);

        ASSERT_TRUE(gen._StrandBlueprint);
        const rb::RopeBlueprint& bp = *gen._StrandBlueprint;
        ASSERT_EQ(bp.path.ControlPointCount(), 2);
        const rb::RopeControlPoint& p0 = bp.path[0];
        const rb::RopeControlPoint& p1 = bp.path[1];
        EXPECT_EQ(p0.name, "start");
        EXPECT_EQ(p1.name, "end");
        ExpectNear(p0.position, {-1.5f, 0, 0});
        ExpectNear(p1.position, {1.5f, 0, 0});
        for (const rb::RopeControlPoint* p : {&p0, &p1}) {
            // The tangents are the world direction start -> end, as they are.
            ExpectNear(p->inTangent, {0, 0, -1});
            // The tangents have length 1 although the poles are 3 apart, and the in tangent is the
            // out tangent reversed.
            ExpectNear(p->outTangent, {0, 0, 1});
            ExpectNear(p->normal, {0, 1, 0});
            EXPECT_FLOAT_EQ(p->mass, 0.1f);
            EXPECT_FLOAT_EQ(p->rotationalMass, 0.1f);
            EXPECT_FLOAT_EQ(p->thickness, 1);
            EXPECT_EQ(p->filter, 0xFFFF0001u);
            EXPECT_EQ(p->color, rb::Color(1, 1, 1, 1));
        }
        EXPECT_FALSE(bp.path.hasPendingEvents());
        EXPECT_TRUE(bp.generated());
        // There is one particle group per control point, in the same order. The attachments below
        // rely on that order to pick the start and the end.
        ASSERT_EQ(bp.groups().size(), 2u);
        EXPECT_EQ(bp.groups()[0]->name, "start");
        EXPECT_EQ(bp.groups()[1]->name, "end");

        // The attachments hold groups 0 and 1 at the two transforms; only the end one is dynamic.
        ASSERT_NE(gen._StartAttachment, nullptr);
        ASSERT_NE(gen._EndAttachment, nullptr);
        EXPECT_EQ(gen._StartAttachment->target.get(), &a);
        EXPECT_EQ(gen._EndAttachment->target.get(), &c);
        EXPECT_EQ(gen._StartAttachment->particleGroup, bp.groups()[0]);
        EXPECT_EQ(gen._EndAttachment->particleGroup, bp.groups()[1]);
        EXPECT_EQ(gen._StartAttachment->attachmentType, rb::AttachmentType::Static);
        EXPECT_EQ(gen._EndAttachment->attachmentType, rb::AttachmentType::Dynamic);
        std::vector<rb::ParticleAttachment*> attachments =
            gen.gameObject().GetComponents<rb::ParticleAttachment>();
        ASSERT_EQ(attachments.size(), 2u);
        EXPECT_EQ(attachments[0], gen._StartAttachment);
        EXPECT_EQ(attachments[1], gen._EndAttachment);
    }
}

TEST_F(RopeBuilderTest, EqualEndsGiveNoDirectionAndTheIdentityTurn) {
    rb::Transform& a = Pole({2, 0, 2});
    rb::Transform& c = Pole({2, 0, 2});
    CustomRopeGeneratorBase& gen = Make(Builder::Rope, &a, &c);
    ExpectNear(gen.transform().position(), {2, 0, 2});
    ExpectNear(gen.transform().right(), {1, 0, 0});
    // The difference of the ends is zero and has no unit vector. The expected result is a zero
    // tangent and an unturned object, not the NaN that a plain division by the length would give.
    ExpectNear(gen._StrandBlueprint->path[0].outTangent, {0, 0, 0});
    ExpectNear(gen._StrandBlueprint->path[1].inTangent, {0, 0, 0});
}

TEST_F(RopeBuilderTest, RopeBuilderMakesAStretchedRopeWithATubeAndAMeshRenderer) {
    CustomRopeGenerator& gen =
        static_cast<CustomRopeGenerator&>(Make(Builder::Rope, &Pole({0, 0, 0}), &Pole({3, 0, 0})));
    ASSERT_NE(gen._Rope, nullptr);
    // The generators share a base with fields for both strand kinds, and a rope fills just the
    // _Rope one.
    EXPECT_EQ(gen._Rod, nullptr);
    EXPECT_FLOAT_EQ(gen._Rope->stretchingScale, 1.5f);
    EXPECT_EQ(gen._Rope->sharedBlueprint(), gen._StrandBlueprint);
    // More particles than the two control points means that the path between them was sampled too.
    EXPECT_GT(gen._Rope->activeParticleCount(), 2);
    ASSERT_NE(gen._ExtrudedRenderer, nullptr);
    ASSERT_TRUE(gen._ExtrudedRenderer->section);
    EXPECT_EQ(gen._ExtrudedRenderer->section->name, "DefaultRopeSection");
    EXPECT_FLOAT_EQ(gen._ExtrudedRenderer->thicknessScale, 0.7f);
    ASSERT_NE(gen._StrandRopeMeshRend, nullptr);
    // The stored pointer must be the renderer on this very object, since that is where the tube's
    // mesh is shown.
    EXPECT_EQ(gen._StrandRopeMeshRend, gen.gameObject().GetComponent<rb::MeshRenderer>());
    EXPECT_EQ(gen.gameObject().GetComponent<rb::RopeChainRenderer>(), nullptr);
}

TEST_F(RopeBuilderTest, ChainBuilderTakesTheMatchLinkScaleAndPiecesAndHasNoMeshRenderer) {
    CustomChainGenerator& gen =
        static_cast<CustomChainGenerator&>(Make(Builder::Chain, &Pole({0, 0, 0}), &Pole({3, 0, 0})));
    ASSERT_NE(gen._Rope, nullptr);
    EXPECT_FLOAT_EQ(gen._Rope->stretchingScale, 1.5f);
    EXPECT_EQ(gen._Rope->sharedBlueprint(), gen._StrandBlueprint);
    ASSERT_NE(gen._ChainRenderer, nullptr);
    ASSERT_NE(gen._CustomChainRenderer, nullptr);
    // The object carries two chain renderers: a plain one left at its defaults and the one set up
    // from the match. A lookup by type alone would not say which of them was found.
    EXPECT_NE(gen._ChainRenderer, gen._CustomChainRenderer);
    // The first chain renderer keeps the package's defaults.
    const rb::RopeChainRenderer defaults;
    EXPECT_TRUE(gen._ChainRenderer->linkPieces.empty());
    EXPECT_EQ(gen._ChainRenderer->linkScale, defaults.linkScale);
    EXPECT_EQ(gen._ChainRenderer->sectionTwist, defaults.sectionTwist);

    EXPECT_EQ(gen._CustomChainRenderer->linkScale, Vec3(0.3f, 0.4f, 0.5f));
    ASSERT_EQ(gen._CustomChainRenderer->linkPieces.size(), 1u);
    // The renderer refers to the controller's own piece, not to a copy of it.
    EXPECT_EQ(gen._CustomChainRenderer->linkPieces[0].get(), gc->_CustomChainLinkPieces[0]);
    EXPECT_FLOAT_EQ(gen._CustomChainRenderer->twistAnchor, 0.5f);
    // With a single piece a quarter turn per link sets neighbours across each other. The test with
    // a standing and a lying piece expects 0, because those alternate by themselves.
    EXPECT_FLOAT_EQ(gen._CustomChainRenderer->sectionTwist, 90);
    EXPECT_NE(gen.gameObject().GetComponent<rb::RopePathSmoother>(), nullptr);
    EXPECT_EQ(gen._StrandRopeMeshRend, nullptr);
    EXPECT_EQ(gen.gameObject().GetComponent<rb::MeshRenderer>(), nullptr);

    // The links are instances of the player's piece, drawn without an object per link.
    engine.Frame(kDt);
    // Checked after a frame because the links are laid out during one. The renderer must have made
    // no object per link, while the instanced part holds one entry for each link pose.
    EXPECT_TRUE(gen._CustomChainRenderer->linkInstances().empty());
    ASSERT_NE(gen._LinkInstances, nullptr);
    ASSERT_EQ(gen._LinkInstances->parts().size(), 1u);
    const rb::MeshInstances& drawn = *gen._LinkInstances->parts()[0];
    EXPECT_EQ(drawn.mesh, gc->_CustomChainLinkPieces[0]->GetComponent<rb::MeshRenderer>()->mesh);
    EXPECT_EQ(drawn.instances().size(), gen._CustomChainRenderer->Links().size());
}

// The game's chain: a standing and a lying piece of the shared link used in turn without a twist,
// one pitch apart when the chain is taut, and the link mesh's detail following the link's size on
// the camera's screen (the poses stay as they are).
TEST_F(RopeBuilderTest, GameLinksAlternateOnePitchApartWithTheDetailOfTheirSizeOnScreen) {
    rb::GameObject& standing = scene().CreateTemplate("Standing");
    rb::GameObject& lying = scene().CreateTemplate("Lying");
    for (rb::GameObject* piece : {&standing, &lying})
        piece->AddComponent<rb::MeshRenderer>().mesh = ChainLinkMesh::Shared();
    // Replaced before Make, because the chain generator takes the pieces from the controller while
    // it generates.
    gc->_CustomChainLinkPieces = {&standing, &lying};
    rb::Camera& camera = scene().CreateGameObject("Camera").AddComponent<rb::Camera>();

    // Made short and pulled out to a far pole, as a player draws it: taut.
    CustomChainGenerator& gen =
        static_cast<CustomChainGenerator&>(Make(Builder::Chain, &Pole({0, 0, 0}), &Pole({0.1f, 0, 0})));
    // The rope was generated for a length of 0.1 and is now held at 3, so the chain is stretched
    // tight and its links lie in a nearly straight line.
    gen._EndAttachment->target = &Pole({3, 0, 0});
    gen._EndAttachment->attachmentType = rb::AttachmentType::Static;
    EXPECT_FLOAT_EQ(gen._CustomChainRenderer->sectionTwist, 0);
    struct Case {
        float distance;
        ChainLinkMesh::Detail detail;
    };
    // A link 0.5 long is 1663 / distance x 0.5 pixels on the 1920 pixels high default screen.
    for (const Case c : {Case{100, ChainLinkMesh::Detail::Board}, Case{5, ChainLinkMesh::Detail::Close},
                         Case{20, ChainLinkMesh::Detail::Middle}}) {
        SCOPED_TRACE(c.distance);
        // The camera stands in front of the middle of the chain. At 100, 5 and 20 units a link is
        // about 8, 166 and 42 pixels long, which walks the detail from Board up to Close and then
        // down to Middle.
        camera.transform().SetPosition({1.5f, 0, -c.distance});
        // Several frames let the pulled chain settle and the detail follow the new camera distance
        // before they are read.
        for (int i = 0; i < 10; ++i) engine.Frame(kDt);
        const std::vector<rb::LinkPose>& links = gen._CustomChainRenderer->Links();
        ASSERT_GT(links.size(), 4u);
        for (size_t k = 0; k + 1 < links.size(); ++k) {
            EXPECT_EQ(links[k].piece, static_cast<int>(k % 2));
            // The pitch is given for an unscaled link. The match scale is 0.5 along the link, so
            // the centres are half a pitch apart; the tolerance allows for what is left of slack
            // and stretch.
            EXPECT_NEAR(rb::Distance(links[k].position, links[k + 1].position), ChainLinkMesh::kPitch * 0.5f,
                        0.02f);
        }
        EXPECT_EQ(gen._LinkInstances->detail(), c.detail);
        ASSERT_EQ(gen._LinkInstances->parts().size(), 2u);
        for (const rb::MeshInstances* part : gen._LinkInstances->parts()) {
            EXPECT_EQ(part->mesh, ChainLinkMesh::Shared(c.detail));
            // The first piece takes the odd link out: 7 links give (7 + 1) / 2 = 4 and (7 + 0) / 2
            // = 3, and 8 links give 4 and 4.
            EXPECT_EQ(part->instances().size(),
                      (links.size() + 1 - (part == gen._LinkInstances->parts()[0] ? 0 : 1)) / 2);
        }
    }
}

// A link keeps its detail near a threshold and changes it well past one.
TEST(ChainLinkDetailTest, ALinkChangesDetailOnlyWellPastAThreshold) {
    using D = ChainLinkMesh::Detail;
    struct Case {
        float pixels;
        D now, want;
    };
    // The result depends on the current detail. Going up, 26 pixels still keeps Board and 30 moves
    // to Middle; going down, 22 keeps Middle and 15 returns to Board. A large jump skips the
    // middle step, as 200 does from Board and 5 from Close.
    for (const Case c :
         {Case{10, D::Board, D::Board}, Case{26, D::Board, D::Board}, Case{30, D::Board, D::Middle},
          Case{22, D::Middle, D::Middle}, Case{15, D::Middle, D::Board}, Case{200, D::Board, D::Close},
          Case{5, D::Close, D::Board}, Case{65, D::Close, D::Close}, Case{45, D::Close, D::Middle}}) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(ChainLinkMesh::DetailFor(c.pixels, c.now), c.want);
    }
}

// The instanced links stand exactly where copies of the piece would: a piece whose mesh is on a
// moved, turned and scaled child, on a chain that hangs (so every link has its own pose), drawn
// both ways on one rope. The pieces can change after the chain is made, as the opponent's do.
TEST_F(RopeBuilderTest, InstancedChainLinksStandWhereLinkObjectsWould) {
    rb::GameObject& piece = scene().CreateTemplate("OffsetLink");
    rb::GameObject& part = scene().CreateGameObject("Part", &piece.transform());
    // The offset, the turn and the uneven scale make the order of the matrix products matter, so a
    // child transform that is left out or multiplied on the wrong side shows up.
    part.transform().SetLocalPosition({0.2f, 0.1f, 0});
    part.transform().SetLocalEulerAngles({0, 0, 90});
    part.transform().SetLocalScale({1, 2, 1});
    rb::MeshRenderer& partMesh = part.AddComponent<rb::MeshRenderer>();
    partMesh.SetPrimitive(rb::PrimitiveType::Cube);
    partMesh.color = rb::Color(1, 0.5f, 0.25f);

    CustomChainGenerator& gen =
        static_cast<CustomChainGenerator&>(Make(Builder::Chain, &Pole({0, 2, 0}), &Pole({2, 2, 1})));
    // Half a second of simulation lets the chain sag, so the links point in different directions.
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    gen._CustomChainRenderer->linkPieces = {&piece};
    // The chain's plain renderer serves as the reference: given pieces, it makes an object for
    // each link. It gets the same scale, twist and spacing, so any difference comes from the way
    // of drawing.
    rb::RopeChainRenderer& objects = *gen._ChainRenderer;
    objects.linkPieces = {&piece};
    objects.linkScale = gen._CustomChainRenderer->linkScale;
    objects.twistAnchor = gen._CustomChainRenderer->twistAnchor;
    objects.sectionTwist = gen._CustomChainRenderer->sectionTwist;
    objects.linkSpacing = gen._CustomChainRenderer->linkSpacing;
    // Both renderers now lay out their links from the same state of the rope.
    engine.Frame(kDt);

    const auto& links = objects.linkInstances();
    ASSERT_GT(links.size(), 3u);
    const rb::MeshInstances& drawn = *gen._LinkInstances->parts()[0];
    ASSERT_TRUE(drawn.visible);
    EXPECT_EQ(drawn.mesh, partMesh.mesh);
    ASSERT_EQ(drawn.instances().size(), links.size());
    // Instance matrices are relative to the rope object, so its world matrix goes on the left
    // before they are compared with a link object's.
    const rb::Mat4 world = gen.transform().localToWorldMatrix();
    for (size_t k = 0; k < links.size(); ++k) {
        SCOPED_TRACE("link " + std::to_string(k));
        // The mesh sits on the piece's child, so the child's world matrix is the one to match, not
        // the link's own.
        const rb::Mat4 expected = links[k]->transform().Children()[0]->localToWorldMatrix();
        const rb::Mat4 got = world * drawn.instances()[k].localMatrix;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], expected.m[r][c], 1e-4f) << r << "," << c;
        EXPECT_EQ(drawn.instances()[k].color, partMesh.color);
    }
}

TEST_F(RopeBuilderTest, RodBuilderSimulatesAStiffRodFromTheSamePathWithoutStretching) {
    CustomRodGenerator& gen =
        static_cast<CustomRodGenerator&>(Make(Builder::Rod, &Pole({0, 0, 0}), &Pole({0, 0, 3})));
    // The rod generator still makes the rope blueprint, as the source of path and groups, but the
    // simulated strand is the rod alone.
    EXPECT_EQ(gen._Rope, nullptr);
    ASSERT_NE(gen._Rod, nullptr);
    ASSERT_TRUE(gen._StrandRodBlueprint);
    EXPECT_EQ(gen._Rod->sharedBlueprint(), gen._StrandRodBlueprint);
    // Compared with a default rod, so the controller's 1.5 has to stay off rods while ropes and
    // chains take it.
    EXPECT_FLOAT_EQ(gen._Rod->stretchingScale, rb::RodActor{}.stretchingScale);
    EXPECT_FLOAT_EQ(gen._Rod->bendingStiffness, 1);
    // The rod's own blueprint repeats the rope blueprint's control points one for one, so both
    // describe the same line.
    const auto& rope = gen._StrandBlueprint->path.ControlPoints();
    const auto& rod = gen._StrandRodBlueprint->path.ControlPoints();
    ASSERT_EQ(rod.size(), rope.size());
    for (size_t i = 0; i < rod.size(); ++i) {
        ExpectNear(rod[i].position, rope[i].position);
        ExpectNear(rod[i].outTangent, rope[i].outTangent);
        EXPECT_EQ(rod[i].name, rope[i].name);
    }
    EXPECT_GT(gen._Rod->activeParticleCount(), 2);
    // The attachments use the rope blueprint's groups.
    EXPECT_EQ(gen._StartAttachment->particleGroup, gen._StrandBlueprint->groups()[0]);
    EXPECT_EQ(gen._EndAttachment->particleGroup, gen._StrandBlueprint->groups()[1]);
    ASSERT_NE(gen._ExtrudedRenderer, nullptr);
    EXPECT_EQ(gen._ExtrudedRenderer->section->name, "DefaultRopeSection");
    EXPECT_FLOAT_EQ(gen._ExtrudedRenderer->thicknessScale, 0.7f);
    EXPECT_EQ(gen._StrandRopeMeshRend, gen.gameObject().GetComponent<rb::MeshRenderer>());
}

TEST_F(RopeBuilderTest, AMissingEndLeavesTheObjectEmpty) {
    for (Builder b : {Builder::Rope, Builder::Chain, Builder::Rod}) {
        SCOPED_TRACE(Name(b));
        // Either end may be the missing one, and the outcome must be the same.
        for (bool startMissing : {false, true}) {
            rb::Transform& pole = Pole({1, 0, 1});
            CustomRopeGeneratorBase& gen = startMissing ? Make(b, nullptr, &pole) : Make(b, &pole, nullptr);
            rb::GameObject& go = gen.gameObject();
            EXPECT_EQ(go.GetComponent<rb::RopeActorBase>(), nullptr);
            EXPECT_TRUE(go.GetComponents<rb::ParticleAttachment>().empty());
            EXPECT_EQ(go.GetComponent<rb::RopeExtrudedRenderer>(), nullptr);
            EXPECT_EQ(go.GetComponent<rb::RopeChainRenderer>(), nullptr);
            EXPECT_EQ(go.GetComponent<rb::MeshRenderer>(), nullptr);
            EXPECT_FALSE(gen._StrandBlueprint);
            EXPECT_EQ(gen._StrandRopeMeshRend, nullptr);
            // Generate must give up before it places anything: the object is neither moved to a
            // midpoint nor put under the solver, and it has no half-made parts to clean up.
            EXPECT_EQ(go.transform().parent(), nullptr);
            ExpectNear(go.transform().position(), {0, 0, 0});
        }
    }
}

// Without drawn looks (the match simulator) every builder makes only what the rules and the rope's
// ends need: the strand with the two attachments bound to the poles, no renderer of any kind.
TEST_F(RopeBuilderTest, WithoutDrawnLooksOnlyTheStrandAndItsAttachmentsAreMade) {
    DrawnLooks::SetBuilt(false);
    // The destructor turns the looks back on even when a failed ASSERT leaves the test early;
    // later tests in the same process expect renderers.
    struct Restore {
        ~Restore() { DrawnLooks::SetBuilt(true); }
    } restore;
    for (Builder b : {Builder::Rope, Builder::Chain, Builder::Rod}) {
        SCOPED_TRACE(Name(b));
        rb::Transform& a = Pole({0, 0, 0});
        rb::Transform& z = Pole({0, 0, 3});
        CustomRopeGeneratorBase& gen = Make(b, &a, &z);
        rb::GameObject& go = gen.gameObject();
        EXPECT_NE(go.GetComponent<rb::RopeActorBase>(), nullptr);
        ASSERT_NE(gen._StartAttachment, nullptr);
        ASSERT_NE(gen._EndAttachment, nullptr);
        EXPECT_EQ(gen._StartAttachment->target, &a);
        EXPECT_EQ(gen._EndAttachment->target, &z);
        EXPECT_EQ(gen._EndAttachment->attachmentType, rb::AttachmentType::Dynamic);
        EXPECT_EQ(go.GetComponent<rb::RopeExtrudedRenderer>(), nullptr);
        EXPECT_EQ(go.GetComponent<rb::RopeChainRenderer>(), nullptr);
        EXPECT_EQ(go.GetComponent<rb::RopePathSmoother>(), nullptr);
        EXPECT_EQ(go.GetComponent<ChainLinkInstances>(), nullptr);
        EXPECT_EQ(go.GetComponent<StrandMeshLink>(), nullptr);
        EXPECT_EQ(go.GetComponent<rb::MeshRenderer>(), nullptr);
        EXPECT_EQ(gen._StrandRopeMeshRend, nullptr);
        EXPECT_EQ(go.transform().parent(), &solver->transform());
        // A frame is run to show that the strand also simulates without renderers beside it.
        engine.Frame(kDt);
    }
    // The opponent's link pieces have no renderer to go to.
    auto& chain =
        static_cast<CustomChainGenerator&>(Make(Builder::Chain, &Pole({1, 0, 0}), &Pole({1, 0, 3})));
    // The call has to accept a chain that has no link renderer and must not create one for the new
    // pieces.
    chain.SetLinkPieces({&LinkPiece("EnemyLink")});
    EXPECT_EQ(chain._CustomChainRenderer, nullptr);
}

TEST_F(RopeBuilderTest, UpdateBlueprintChangesNothing) {
    for (Builder b : {Builder::Rope, Builder::Chain, Builder::Rod}) {
        SCOPED_TRACE(Name(b));
        CustomRopeGeneratorBase& gen = Make(b, &Pole({0, 0, 0}), &Pole({3, 0, 0}));
        // Run before the snapshot, so that whatever the first frame adds or moves is not taken for
        // an effect of UpdateBlueprint.
        engine.Frame(kDt);
        rb::RopeActorBase* actor = gen.gameObject().GetComponent<rb::RopeActorBase>();
        ASSERT_NE(actor, nullptr);
        const auto blueprint = gen._StrandBlueprint;
        // The shared pointer alone would not show a blueprint regenerated in place; the generation
        // number does.
        const uint64_t generation = blueprint->generation();
        // This is a copy, so it keeps the old positions even if the actor changes its own.
        const std::vector<Vec3> particles = actor->positions();
        const size_t components = gen.gameObject().GetComponents<rb::Component>().size();
        gen.UpdateBlueprint();
        EXPECT_EQ(gen._StrandBlueprint, blueprint);
        EXPECT_EQ(blueprint->generation(), generation);
        EXPECT_EQ(actor->positions(), particles);
        EXPECT_EQ(gen.gameObject().GetComponents<rb::Component>().size(), components);
    }
}

// The released rope: the end attachment made static on the end pole, as both sides' rope completion
// does. The rope comes to rest on the two poles, and the mesh renderer shows the tube in the rope
// object's own frame.
TEST_F(RopeBuilderTest, AReleasedRopeRestsOnItsPolesAndItsTubeReachesTheMeshRenderer) {
    // Chains are left out because they have no mesh renderer whose tube could be compared.
    for (Builder b : {Builder::Rope, Builder::Rod}) {
        SCOPED_TRACE(Name(b));
        rb::Transform& a = Pole({0, 1, 0});
        rb::Transform& free = Pole({0.2f, 1, 0}, "FreeEnd");
        rb::Transform& c = Pole({3, 1, 0});
        CustomRopeGeneratorBase& gen = Make(b, &a, &free);
        // Dragged out to the end pole, then released on it.
        for (int i = 1; i <= 20; ++i) {
            // Moves the free end by 2.8 / 20 = 0.14 per frame, like a drag, while the end
            // attachment is still dynamic. At i = 20 it stands exactly on the end pole.
            free.SetPosition(rb::Lerp(Vec3{0.2f, 1, 0}, c.position(), i / 20.0f));
            engine.Frame(kDt);
        }
        gen.end = &c;
        gen._EndAttachment->attachmentType = rb::AttachmentType::Static;
        gen._EndAttachment->target = &c;
        rb::RopeActorBase& actor = *gen.gameObject().GetComponent<rb::RopeActorBase>();
        int frames = 0;
        // The limit of 1200 frames is 20 simulated seconds; a rope that never comes to rest fails
        // the check below instead of hanging the test.
        while (!actor.isSleeping() && frames < 1200) {
            engine.Frame(kDt);
            ++frames;
        }
        EXPECT_TRUE(actor.isSleeping()) << "after " << frames << " frames";
        // The first and the last particle belong to the two attachments, so at rest they must lie
        // on the poles.
        ExpectNear(actor.positions().front(), a.position(), 1e-3f);
        ExpectNear(actor.positions().back(), c.position(), 1e-3f);
        for (const Vec3& p : actor.positions()) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }

        rb::RopeExtrudedRenderer& tube = *gen.gameObject().GetComponent<rb::RopeExtrudedRenderer>();
        // BuildMesh gives the tube in world space, while the mesh renderer holds it in the rope
        // object's space. The loop below takes the local points back to the world to compare them.
        const rb::RopeMesh& world = tube.BuildMesh();
        ASSERT_NE(gen._StrandRopeMeshRend, nullptr);
        ASSERT_TRUE(gen._StrandRopeMeshRend->mesh);
        const rb::Mesh& local = *gen._StrandRopeMeshRend->mesh;
        ASSERT_EQ(local.positions.size(), world.positions.size());
        ASSERT_GT(local.positions.size(), 0u);
        // The change of space affects positions alone; the triangles must stay the same.
        EXPECT_EQ(local.indices, world.indices);
        for (size_t i = 0; i < local.positions.size(); ++i)
            ExpectNear(gen.transform().TransformPoint(local.positions[i]), world.positions[i], 1e-3f);

        // A sleeping rope does not rebuild its mesh.
        const uint64_t version = local.version();
        engine.Frame(kDt);
        EXPECT_EQ(gen._StrandRopeMeshRend->mesh->version(), version);
    }
}

}  // namespace
