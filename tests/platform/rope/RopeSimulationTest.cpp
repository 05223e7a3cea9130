#include <gtest/gtest.h>

#include <cmath>

#include "RopeTestUtil.h"

namespace {

using rb::Vec3;
using ropetest::RopeScene;
using ropetest::Strand;
using ropetest::StrandOptions;

bool AllFinite(const rb::RopeActorBase& a) {
    for (Vec3 p : a.positions())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

TEST(RopeActorTest, BlueprintIsPlacedThroughTheActorTransformAndWaitsForASolver) {
    RopeScene s;
    auto& go = s.scene().CreateGameObject("Rope");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetEulerAngles({0, 90, 0});
    auto bp = ropetest::TwoPointBlueprint<rb::RopeBlueprint>({-1.5f, 0, 0}, {1.5f, 0, 0}, {}, {});
    auto& rope = go.AddComponent<rb::RopeActor>();
    rope.SetRopeBlueprint(bp);
    ASSERT_EQ(rope.activeParticleCount(), 25);
    EXPECT_EQ(rope.ropeBlueprint(), bp);
    for (int i = 0; i < 25; ++i)
        EXPECT_NEAR(
            rb::Distance(rope.GetParticlePosition(i), go.transform().TransformPoint(bp->positions()[i])), 0,
            1e-5f);
    EXPECT_NEAR(rope.GetParticlePosition(0).z, 3 + 1.5f, 1e-5f);  // local -x is world +z after the turn

    // Not under a solver: nothing moves.
    std::vector<Vec3> before = rope.positions();
    s.Run(10);
    EXPECT_EQ(rope.positions(), before);
    EXPECT_EQ(rope.solver(), nullptr);

    // Under the solver (keeping its world placement) it falls.
    go.transform().SetParent(&s.solverObject->transform());
    s.Run(10);
    EXPECT_EQ(rope.solver(), s.solver);
    EXPECT_LT(rope.GetParticlePosition(12).y, before[12].y - 0.05f);

    // Removing the blueprint removes the particles.
    rope.SetRopeBlueprint(nullptr);
    EXPECT_EQ(rope.activeParticleCount(), 0);
    s.Run(2);
}

TEST(RopeActorTest, SlackRopeSagsSettlesWithoutStretchingAndSleeps) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 3.1f / 3.0f});
    EXPECT_NEAR(r.actor->restLength(), 3.1f, 1e-3f);
    int frames = s.RunUntilAsleep(*r.actor, 1500);
    ASSERT_GT(frames, 30) << "a sagging rope swings before it rests";

    EXPECT_LE(r.actor->CalculateLength() / r.actor->restLength() - 1, 0.02f);
    float sag = 1 - r.LowestY();
    EXPECT_GT(sag, 0.28f);  // a catenary of 3.1 over 3 sags by 0.34
    EXPECT_LT(sag, 0.45f);
    EXPECT_NEAR(rb::Distance(r.first(), r.start->position()), 0, 1e-5f);
    EXPECT_NEAR(rb::Distance(r.last(), r.end->position()), 0, 1e-5f);
    // The lowest point is in the middle, and the shape is symmetric.
    const auto& p = r.positions();
    EXPECT_NEAR(p[12].y, r.LowestY(), 1e-3f);
    EXPECT_NEAR(p[6].y, p[18].y, 5e-3f);

    // Asleep it costs nothing: no step, no change, not even of the version renderers watch.
    std::vector<Vec3> asleep = r.positions();
    uint64_t version = r.actor->version(), steps = r.actor->simulatedSteps();
    s.Run(120);
    EXPECT_TRUE(r.actor->isSleeping());
    EXPECT_EQ(r.positions(), asleep);
    EXPECT_EQ(r.actor->version(), version);
    EXPECT_EQ(r.actor->simulatedSteps(), steps);
    EXPECT_EQ(rb::RopeSystem::Get().lastStep().sleeping, 1);
    EXPECT_EQ(rb::RopeSystem::Get().lastStep().simulated, 0);
}

TEST(RopeActorTest, MovingATargetWakesTheRopeAndTheEndFollowsInTheNextStep) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.05f});
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 1500), 0);

    Vec3 moved{1.5f, 1.4f, 0.6f};
    r.end->SetPosition(moved);
    s.Run(1);
    EXPECT_FALSE(r.actor->isSleeping());
    EXPECT_NEAR(rb::Distance(r.last(), moved), 0, 1e-5f);
    EXPECT_NEAR(rb::Distance(r.first(), r.start->position()), 0, 1e-5f);
    // The rest of the rope follows and settles again.
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 1500), 0);
    EXPECT_GT(r.positions()[12].z, 0.2f);

    // Rotating a target about its own position moves nothing (the particle sits on it) but wakes.
    r.start->SetEulerAngles({0, 45, 0});
    s.Run(1);
    EXPECT_FALSE(r.actor->isSleeping());
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 600), 0);
}

TEST(RopeActorTest, WakeAndSettingChangesRestartTheSimulation) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.05f});
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 1500), 0);

    r.actor->Wake();
    s.Run(1);
    EXPECT_FALSE(r.actor->isSleeping());
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 600), 0);

    // A change of the solver's settings wakes it too: with gravity along -z it swings over.
    s.solver->gravity = {0, 0, -9.81f};
    s.Run(60);
    EXPECT_FALSE(r.actor->isSleeping());
    EXPECT_LT(r.positions()[12].z, -0.2f);

    ASSERT_GT(s.RunUntilAsleep(*r.actor, 1500), 0);
    r.actor->stretchingScale = 1.2f;
    s.Run(30);
    EXPECT_FALSE(r.actor->isSleeping());
    EXPECT_NEAR(r.actor->restLength(), 3.6f, 1e-3f);
}

TEST(RopeActorTest, DraggedByADynamicEndThenFixedToAPole) {
    // The game's flow: a short rope made between a pole and the finger's free end, dragged out to a
    // neighbouring pole 3 units away, then its end attachment switched to static on that pole.
    RopeScene s;
    Strand r = s.Make({0, 0.3f, 0}, {0.25f, 0.3f, 0},
                      StrandOptions{.stretchingScale = 2, .endType = rb::AttachmentType::Dynamic});
    Vec3 goal{2.6f, 0.3f, 1.5f};
    for (int f = 1; f <= 30; ++f) {
        Vec3 at = rb::Lerp(Vec3{0.25f, 0.3f, 0}, goal, static_cast<float>(f) / 30.0f);
        r.end->SetPosition(at);
        s.Run(1);
        EXPECT_LT(rb::Distance(r.last(), at), 0.02f) << "frame " << f;
        EXPECT_FALSE(r.actor->isSleeping());
    }
    s.Run(60);
    EXPECT_FALSE(r.actor->isSleeping()) << "a rope held by a dynamic attachment never sleeps";
    ASSERT_TRUE(AllFinite(*r.actor));

    rb::Transform& pole = s.Pole(goal);
    r.endAttachment->attachmentType = rb::AttachmentType::Static;
    r.endAttachment->target = &pole;
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 600), 0);
    EXPECT_NEAR(rb::Distance(r.last(), goal), 0, 0.02f);
    EXPECT_GE(r.actor->CalculateLength(), rb::Distance(r.start->position(), goal) - 1e-3f);
    // Taut: the strand runs straight from pole to pole, in order.
    Vec3 dir = (goal - r.start->position()).Normalized();
    float along = -1;
    for (Vec3 p : r.positions()) {
        Vec3 d = p - r.start->position();
        EXPECT_LT((d - dir * rb::Dot(d, dir)).Length(), 0.05f);
        EXPECT_GE(rb::Dot(d, dir), along - 1e-3f);
        along = rb::Dot(d, dir);
    }
    // The free end holder moving away no longer matters.
    r.end->SetPosition({5, 5, 5});
    s.Run(5);
    EXPECT_TRUE(r.actor->isSleeping());
}

// A strand clamped at one end (two pinned particles 0.25 apart) and free for 2.75 units.
float CantileverMidSag(bool rod) {
    RopeScene s;
    auto& go = s.scene().CreateGameObject("Strand", &s.solverObject->transform());
    std::shared_ptr<rb::RopeBlueprintBase> bp;
    if (rod)
        bp = std::make_shared<rb::RodBlueprint>();
    else
        bp = std::make_shared<rb::RopeBlueprint>();
    for (float x : {0.0f, 0.25f, 3.0f})
        bp->path.AddControlPoint({x, 2, 0}, {}, {}, Vec3::Up(), 0.1f, 0.1f, 1, ropetest::DefaultFilter(),
                                 rb::Color::White(), "p");
    EXPECT_TRUE(bp->Generate());
    rb::RopeActorBase* actor;
    if (rod) {
        auto& a = go.AddComponent<rb::RodActor>();
        a.SetRodBlueprint(std::static_pointer_cast<rb::RodBlueprint>(bp));
        actor = &a;
    } else {
        auto& a = go.AddComponent<rb::RopeActor>();
        a.SetRopeBlueprint(std::static_pointer_cast<rb::RopeBlueprint>(bp));
        actor = &a;
    }
    for (int g = 0; g < 2; ++g) {
        auto& att = go.AddComponent<rb::ParticleAttachment>();
        att.target = &s.Pole(bp->path[g].position);
        att.particleGroup = bp->groups()[static_cast<size_t>(g)];
    }
    EXPECT_GT(s.RunUntilAsleep(*actor, 1500), 0);
    EXPECT_TRUE(AllFinite(*actor));
    EXPECT_NEAR(actor->CalculateLength(), 3.0f, 0.03f);
    // The particle half way along the free part.
    int mid = (bp->groups()[1]->particleIndices[0] + actor->activeParticleCount() - 1) / 2;
    return 2 - actor->GetParticlePosition(mid).y;
}

TEST(RodActorTest, RodBendsFarLessThanARopeUnderItsOwnWeight) {
    float rope = CantileverMidSag(false);
    float rod = CantileverMidSag(true);
    EXPECT_GT(rope, 1.0f);  // the rope hangs down to the ground
    EXPECT_LT(rod, 0.15f);
    EXPECT_LT(rod, 0.1f * rope);
}

TEST(RodActorTest, SqueezedRodStaysStraightAndCalm) {
    // A rod's end pushed towards its start: it neither buckles wildly nor jitters.
    RopeScene s;
    Strand r = s.Make({-1.5f, 0.5f, 0}, {1.5f, 0.5f, 0},
                      StrandOptions{.rod = true, .endType = rb::AttachmentType::Dynamic});
    EXPECT_EQ(r.actor->bendingStiffness, 1.0f);
    for (int f = 0; f < 60; ++f) {
        r.end->SetPosition({1.5f - 2.0f * static_cast<float>(f) / 59.0f, 0.5f, 0});
        s.Run(1);
    }
    s.Run(60);
    float fastest = 0;
    for (int f = 0; f < 60; ++f) {
        s.Run(1);
        for (Vec3 v : r.actor->velocities()) fastest = std::max(fastest, v.Length());
    }
    EXPECT_LT(fastest, 0.05f);
    for (Vec3 p : r.positions()) EXPECT_NEAR(p.y, 0.5f, 0.02f);
}

TEST(RodActorTest, RodTakesAttachmentGroupsOfAnotherBlueprintByIndex) {
    // A rod made from the same path as a rope blueprint, attached through the rope blueprint's
    // groups, and a rod with no blueprint at all.
    RopeScene s;
    auto& go = s.scene().CreateGameObject("Rod");
    auto ropeBp = ropetest::TwoPointBlueprint<rb::RopeBlueprint>({-1.5f, 1, 0}, {1.5f, 1, 0}, {}, {});
    auto rodBp = std::make_shared<rb::RodBlueprint>();
    rodBp->path = ropeBp->path;
    rodBp->resolution = 4;
    ASSERT_TRUE(rodBp->Generate());
    auto& rod = go.AddComponent<rb::RodActor>();
    rod.SetRodBlueprint(rodBp);
    auto& a0 = go.AddComponent<rb::ParticleAttachment>();
    auto& a1 = go.AddComponent<rb::ParticleAttachment>();
    rb::Transform& p0 = s.Pole({-1.5f, 1, 0});
    rb::Transform& p1 = s.Pole({1.5f, 1, 0});
    a0.target = &p0;
    a1.target = &p1;
    a0.particleGroup = ropeBp->groups()[0];
    a1.particleGroup = ropeBp->groups()[1];
    go.transform().SetParent(&s.solverObject->transform());
    s.Run(1);
    EXPECT_EQ(a0.boundParticles(), std::vector<int>{0});
    EXPECT_EQ(a1.boundParticles(), std::vector<int>{12});
    EXPECT_EQ(a1.actor(), &rod);
    p1.SetPosition({1.5f, 1.5f, 0});
    s.Run(1);
    EXPECT_NEAR(rb::Distance(rod.positions().back(), p1.position()), 0, 1e-5f);

    auto& empty = s.scene().CreateGameObject("EmptyRod", &s.solverObject->transform());
    auto& emptyRod = empty.AddComponent<rb::RodActor>();
    emptyRod.SetRodBlueprint(nullptr);
    auto& dangling = empty.AddComponent<rb::ParticleAttachment>();
    dangling.target = &p0;
    dangling.particleGroup = ropeBp->groups()[0];
    s.Run(3);
    EXPECT_EQ(emptyRod.activeParticleCount(), 0);
    EXPECT_FALSE(dangling.isBound());
}

TEST(RopeSolverTest, ParticlesNeverGoBelowTheGround) {
    RopeScene s;
    s.solver->groundHeight = 0.5f;
    // A free rope dropped onto the ground, and a very slack one pinned low that lies on it.
    Strand dropped = s.Make({-1.5f, 2, 1}, {1.5f, 2.5f, 1}, StrandOptions{.attach = false});
    Strand slack = s.Make({-1.5f, 0.6f, -1}, {1.5f, 0.6f, -1}, StrandOptions{.stretchingScale = 2});
    const float radius = dropped.actor->radii()[0];
    EXPECT_FLOAT_EQ(radius, 0.05f);
    float lowest = 1e9f;
    for (int f = 0; f < 900; ++f) {
        s.Run(1);
        lowest = std::min({lowest, dropped.LowestY(), slack.LowestY()});
    }
    EXPECT_GE(lowest, 0.5f + radius - 1e-4f);
    // Both came down onto it and rest there.
    EXPECT_NEAR(dropped.LowestY(), 0.5f + radius, 1e-3f);
    EXPECT_NEAR(slack.LowestY(), 0.5f + radius, 1e-3f);
    EXPECT_TRUE(dropped.actor->isSleeping());
    EXPECT_TRUE(slack.actor->isSleeping());
    EXPECT_NEAR(slack.actor->CalculateLength(), 6.0f, 0.1f);
    // Friction stopped the dropped rope where it fell, not sliding off.
    EXPECT_NEAR(dropped.positions()[12].z, 1, 0.05f);
}

TEST(RopeSolverTest, OnlyActorsUnderAnEnabledSolverAreStepped) {
    RopeScene s;
    Strand a = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.1f});
    auto& other = s.scene().CreateGameObject("OtherSolver");
    auto& otherSolver = other.AddComponent<rb::RopeSolver>();
    otherSolver.gravity = {0, 0, 0};
    Strand b = s.Make({-1.5f, 1, 3}, {1.5f, 1, 3}, StrandOptions{.stretchingScale = 1.1f});
    b.object->transform().SetParent(&other.transform());
    s.Run(30);
    EXPECT_EQ(a.actor->solver(), s.solver);
    EXPECT_EQ(b.actor->solver(), &otherSolver);
    EXPECT_LT(a.positions()[12].y, 0.9f);
    EXPECT_NEAR(b.positions()[12].y, 1, 1e-3f);  // no gravity there
    EXPECT_EQ(s.solver->Actors(), std::vector<rb::RopeActorBase*>{a.actor});

    s.solver->SetEnabled(false);
    std::vector<Vec3> frozen = a.positions();
    s.Run(10);
    EXPECT_EQ(a.positions(), frozen);

    a.actor->SetEnabled(false);
    s.solver->SetEnabled(true);
    s.Run(10);
    EXPECT_EQ(a.positions(), frozen);
    EXPECT_EQ(rb::RopeSystem::Get().lastStep().actors, 1);
}

TEST(ParticleAttachmentTest, ReleasingAnAttachmentLetsItsEndFall) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 2, 0}, {1.5f, 2, 0}, StrandOptions{.stretchingScale = 1.05f});
    ASSERT_GT(s.RunUntilAsleep(*r.actor, 1500), 0);

    r.endAttachment->SetEnabled(false);
    s.Run(30);
    EXPECT_FALSE(r.endAttachment->isBound());
    EXPECT_LT(r.last().y, 1.0f);

    // Enabled again it binds afresh and carries the end back onto its pole.
    r.endAttachment->SetEnabled(true);
    s.Run(1);
    ASSERT_TRUE(r.endAttachment->isBound());
    EXPECT_NEAR(rb::Distance(r.last(), r.end->position()), 0, 1e-5f);

    // A destroyed target lets go as well: the rope ends up hanging from the other pole.
    Vec3 oldStart = r.start->position();
    rb::Destroy(&r.start->gameObject());
    s.Run(30);
    EXPECT_FALSE(r.startAttachment->isBound());
    EXPECT_GT(rb::Distance(r.first(), oldStart), 0.5f);
    s.Run(600);
    EXPECT_LT(r.first().y, 0.5f);
    // So does a group that is cleared.
    r.endAttachment->particleGroup.reset();
    s.Run(1);
    EXPECT_FALSE(r.endAttachment->isBound());
    EXPECT_TRUE(AllFinite(*r.actor));
}

TEST(ParticleAttachmentTest, BoundParticleIsCarriedOntoItsTargetAndStaysThere) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.05f});
    s.Run(1);
    // Moved before the attachment binds (as a finger may move the free end in the frame after the rope
    // was made): the particle still ends on the target, not at a stale offset from it.
    Strand late = s.Make({-1.5f, 1, 4}, {1.5f, 1, 4},
                         StrandOptions{.stretchingScale = 1.05f, .endType = rb::AttachmentType::Dynamic});
    late.end->SetPosition({1.8f, 1.2f, 4});
    s.Run(1);
    EXPECT_NEAR(rb::Distance(late.last(), late.end->position()), 0, 1e-5f);

    // Re-targeted to a pole half a unit away: carried there within one step, then held.
    rb::Transform& pole = s.Pole({-1.5f, 0.5f, 0});
    r.startAttachment->target = &pole;
    s.Run(1);
    EXPECT_NEAR(rb::Distance(r.first(), pole.position()), 0, 1e-5f);
    pole.SetEulerAngles({0, 0, 90});
    s.Run(10);
    EXPECT_NEAR(rb::Distance(r.first(), pole.position()), 0, 1e-5f);
}

TEST(RopeActorTest, TeleportResetAndRegenerate) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.attach = false});
    s.solver->gravity = {};
    r.actor->Teleport({0, 3, 5}, rb::Quat::Euler(0, 90, 0));
    EXPECT_EQ(r.object->transform().position(), (Vec3{0, 3, 5}));
    EXPECT_NEAR(rb::Distance(r.first(), Vec3{0, 3, 5 + 1.5f}), 0, 1e-4f);
    EXPECT_NEAR(rb::Distance(r.last(), Vec3{0, 3, 5 - 1.5f}), 0, 1e-4f);

    r.actor->SetParticlePosition(0, {0, 4, 6.5f});
    r.actor->ResetParticles();
    EXPECT_NEAR(rb::Distance(r.first(), Vec3{0, 3, 6.5f}), 0, 1e-4f);

    // Regenerating the blueprint with another resolution reloads the actor at its next step.
    r.blueprint->resolution = 4;
    ASSERT_TRUE(r.blueprint->Generate());
    s.Run(1);
    EXPECT_EQ(r.actor->activeParticleCount(), 13);
}

std::vector<Vec3> RunScenario() {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1.2f, 0.3f},
                      StrandOptions{.stretchingScale = 1.3f, .endType = rb::AttachmentType::Dynamic});
    for (int f = 0; f < 120; ++f) {
        float t = static_cast<float>(f) * 0.1f;
        r.end->SetPosition({1.5f + 0.3f * std::sin(t), 1.2f, 0.3f * std::cos(t)});
        s.Run(1);
    }
    return r.positions();
}

TEST(RopeSolverTest, SimulationIsDeterministic) {
    std::vector<Vec3> a = RunScenario(), b = RunScenario();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

// The particles are filled in only when first read: they must still be where the transform was when
// the blueprint was given, whatever moved since, in the actor and in a copy made before any read.
TEST(RopeActorTest, UnreadParticlesKeepThePoseOfTheMomentTheBlueprintWasGiven) {
    RopeScene s;
    auto& go = s.scene().CreateGameObject("Rope");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetEulerAngles({0, 90, 0});
    const rb::Transform::WorldPose given = go.transform().World();
    auto bp = ropetest::TwoPointBlueprint<rb::RopeBlueprint>({-1.5f, 0, 0}, {1.5f, 0, 0}, {}, {});
    auto& rope = go.AddComponent<rb::RopeActor>();
    rope.SetRopeBlueprint(bp);
    go.transform().SetPosition({-4, 0, 7});
    go.transform().SetEulerAngles({30, 0, 0});
    rb::GameObject& copy = s.scene().Instantiate(go);
    auto* copyActor = copy.GetComponent<rb::RopeActor>();
    ASSERT_NE(copyActor, nullptr);
    for (const rb::RopeActor* actor : {&rope, copyActor}) {
        ASSERT_EQ(actor->activeParticleCount(), 25);
        EXPECT_EQ(actor->elementCount(), 24);
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(actor->GetParticlePosition(i), given.TransformPoint(bp->positions()[i]));
        EXPECT_EQ(actor->invMasses(), bp->invMasses());
        EXPECT_NEAR(actor->restLength(), bp->restLength(), 1e-5f);
    }
    // A step of the solver starts from those particles too.
    go.transform().SetParent(&s.solverObject->transform());
    s.Run(1);
    EXPECT_LT(rb::Distance(rope.GetParticlePosition(12), given.TransformPoint(bp->positions()[12])), 0.1f);
}

// Switching a rope's parts off and on, in any order, leaves each once on the system's lists.
TEST(RopeSolverTest, PartsSwitchedOffAndOnAreSteppedAndLinkedOnce) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0});
    s.Run(1);
    for (int round = 0; round < 2; ++round) {
        r.endAttachment->SetEnabled(false);
        r.actor->SetEnabled(false);
        r.endAttachment->SetEnabled(true);
        r.actor->SetEnabled(true);
        r.startAttachment->SetEnabled(false);
        r.startAttachment->SetEnabled(true);
    }
    s.Run(1);
    EXPECT_EQ(rb::RopeSystem::Get().actors().size(), 1u);
    ASSERT_EQ(r.actor->attachments().size(), 2u);
    EXPECT_NE(r.actor->attachments()[0], r.actor->attachments()[1]);
    EXPECT_EQ(rb::RopeSystem::Get().lastStep().actors, 1);
}

TEST(RopeActorTest, InstantiatedCopyIsAnIndependentRope) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.1f});
    s.Run(5);
    rb::GameObject& copy = s.scene().Instantiate(*r.object, &s.solverObject->transform());
    auto* copyActor = copy.GetComponent<rb::RopeActor>();
    ASSERT_NE(copyActor, nullptr);
    EXPECT_EQ(copyActor->positions(), r.positions());
    EXPECT_EQ(copyActor->attachments().size(), 0u);  // linked at the next step
    s.Run(1);
    ASSERT_EQ(copyActor->attachments().size(), 2u);
    EXPECT_EQ(copyActor->attachments()[0]->actor(), copyActor);
    // Same targets (poles outside the copied tree), so both move alike.
    s.Run(30);
    for (size_t i = 0; i < r.positions().size(); ++i) EXPECT_EQ(copyActor->positions()[i], r.positions()[i]);
    rb::Destroy(r.object);
    s.Run(3);
    EXPECT_EQ(rb::RopeSystem::Get().actors().size(), 1u);
}

TEST(RopeSolverTest, ReloadingTheSceneDropsItsRopesAndSimulatesTheNewOnes) {
    rb::Engine engine;
    int built = 0;
    engine.RegisterScene("Board", [&](rb::Scene& scene) {
        ++built;
        auto& solver = scene.CreateGameObject("Solver");
        solver.AddComponent<rb::RopeSolver>();
        auto& go = scene.CreateGameObject("Rope", &solver.transform());
        auto& rope = go.AddComponent<rb::RopeActor>();
        rope.SetRopeBlueprint(ropetest::TwoPointBlueprint<rb::RopeBlueprint>({0, 1, 0}, {3, 1, 0}, {}, {}));
        auto& pin = go.AddComponent<rb::ParticleAttachment>();
        pin.target = &scene.CreateGameObject("Pole").transform();
        pin.particleGroup = rope.ropeBlueprint()->groups()[0];
    });
    engine.LoadScene("Board");
    for (int i = 0; i < 20; ++i) engine.Frame(ropetest::kFrame);
    EXPECT_EQ(rb::RopeSystem::Get().lastStep().simulated, 1);
    engine.ReloadScene();
    EXPECT_EQ(built, 2);
    for (int i = 0; i < 20; ++i) engine.Frame(ropetest::kFrame);
    ASSERT_EQ(rb::RopeSystem::Get().actors().size(), 1u);
    EXPECT_EQ(rb::RopeSystem::Get().lastStep().simulated, 1);
    rb::RopeActorBase* rope = rb::RopeSystem::Get().actors()[0];
    EXPECT_EQ(rope->attachments().size(), 1u);
    EXPECT_LT(rope->positions().back().y, 0.9f);
    EXPECT_NEAR(rb::Distance(rope->positions().front(), Vec3{}), 0, 1e-5f);
}

}  // namespace

TEST(RopeSolverTest, APausedSystemLeavesEveryRopeAsItIsUntilResumed) {
    RopeScene s;
    Strand r = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 3.1f / 3.0f});
    s.Run(1);
    rb::RopeSystem::Get().SetPaused(true);
    const std::vector<Vec3> before = r.positions();
    const uint64_t steps = r.actor->simulatedSteps();
    s.Run(60);
    EXPECT_EQ(r.positions(), before);
    EXPECT_EQ(r.actor->simulatedSteps(), steps);
    rb::RopeSystem::Get().SetPaused(false);
    s.Run(10);
    EXPECT_GT(r.actor->simulatedSteps(), steps);
    EXPECT_NE(r.positions(), before) << "the slack rope sags once it is stepped again";
}
