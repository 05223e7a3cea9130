// The opponent's rope and hand on a board made in code: the builder for each rope type with the
// opponent's material, and where the hand starts.
#include <gtest/gtest.h>

#include "AiBoard.h"
#include "game/rope/CustomChainGenerator.h"
#include "game/rope/CustomRodGenerator.h"
#include "game/rope/CustomRopeGenerator.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"

namespace {

using rb::Vec3;

class OpponentRope : public AiBoard {};

TEST_F(OpponentRope, CreateRopeBuildsTheMatchRopeTypeWithTheOpponentsMaterial) {
    Grid(1, 1);
    auto material = rb::Material::Create("EnemyRope", rb::Color(1, 0.2f, 0.2f));
    ai->_RopeMat = material;
    rb::GameObject& solverGo = scene().CreateGameObject("EnemySolver");
    ai->_Solver = &solverGo.AddComponent<rb::RopeSolver>();
    struct Case {
        RopeType type;
        bool hasMesh;
    };
    for (const Case& c :
         {Case{RopeType::Rope, true}, Case{RopeType::Chain, false}, Case{RopeType::Rod, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        gc->_RopeType = c.type;
        ai->CreateRope(Pole(0, 0), Pole(1, 0));
        rb::GameObject* go = ai->_RopeObject.get();
        CustomRopeGeneratorBase* gen = ai->_RopeGen.get();
        ASSERT_NE(go, nullptr);
        ASSERT_NE(gen, nullptr);
        EXPECT_EQ(go->name, "AI_Rope");
        EXPECT_EQ(&gen->gameObject(), go);
        EXPECT_EQ(gen->start, Pole(0, 0));
        EXPECT_EQ(gen->end, Pole(1, 0));
        EXPECT_EQ(gen->solver, ai->_Solver);
        EXPECT_EQ(go->transform().parent(), &solverGo.transform());
        switch (c.type) {
            case RopeType::Rope:
                EXPECT_NE(dynamic_cast<CustomRopeGenerator*>(gen), nullptr);
                break;
            case RopeType::Chain:
                EXPECT_NE(dynamic_cast<CustomChainGenerator*>(gen), nullptr);
                break;
            case RopeType::Rod:
                EXPECT_NE(dynamic_cast<CustomRodGenerator*>(gen), nullptr);
                break;
        }
        if (c.hasMesh) {
            ASSERT_NE(gen->_StrandRopeMeshRend, nullptr);
            EXPECT_EQ(gen->_StrandRopeMeshRend->sharedMaterial, material);
        } else {
            EXPECT_EQ(gen->_StrandRopeMeshRend, nullptr);
        }
    }
}

TEST_F(OpponentRope, WithoutItsOwnSolverTheOpponentsRopeGoesUnderTheMatchSolver) {
    Grid(1, 1);
    gc->_Solver = &scene().CreateGameObject("Solver").AddComponent<rb::RopeSolver>();
    ai->CreateRope(Pole(0, 0), Pole(0, 1));
    EXPECT_EQ(ai->_RopeGen->solver, gc->_Solver);
}

// The hand starts 0.1 behind the first pole, on the side away from the second, at the first pole's
// height; on the spot of the first pole when both poles stand on the same spot.
TEST_F(OpponentRope, TheHandStartsJustBehindTheFirstPole) {
    struct Case {
        Vec3 second;
        Vec3 hand;
    };
    const Case cases[] = {
        {{3, 0, 0}, {-0.1f, 0, 0}},
        {{0, 2, 3}, {0, 0, -0.1f * 3 / std::sqrt(13.0f)}},  // the height difference is dropped
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second.x << " " << c.second.y << " " << c.second.z);
        engine.ActiveScene();
        Grid(1, 1);
        ai->_DrawDelay = {0, 0};
        // Only the bottom line is left; its second pole is moved to the case's place.
        for (AdjacentLines* line : std::vector<AdjacentLines*>(ai->_PairsInLevel))
            if (line != Bottom(0, 0)) Claim(line);
        Bottom(0, 0)->_Pair[1]->SetPosition(c.second);
        rb::Transform* first = Bottom(0, 0)->_Pair[0];
        ASSERT_TRUE(first->position() == Vec3(0, 0, 0));
        gc->StartCoroutine(ai->DrawRope());
        engine.Frame(1.0f / 60);
        ASSERT_NE(ai->_AIHand, nullptr);
        EXPECT_TRUE(ai->_AIHand->activeSelf());
        const Vec3 at = ai->_AIHand->transform().position();
        EXPECT_NEAR(at.x, c.hand.x, 1e-5f);
        EXPECT_NEAR(at.y, c.hand.y, 1e-5f);
        EXPECT_NEAR(at.z, c.hand.z, 1e-5f);
        gc->StopAllCoroutines();
    }
}

}  // namespace
