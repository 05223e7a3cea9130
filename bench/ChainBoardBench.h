#pragma once
// A board of the shipped game with a rope on every line, made the way the opponent makes its ropes
// (chains, rods or plain ropes as asked): each starts short, from its first pole to the hand just
// behind it, and its far end then goes to the second pole, so that it is stretched over the line as
// in a played match; then the board is left to settle. The opponent never moves (its delay is out of
// reach) and no line is counted, so the frames that follow are the steady frames of a full board.
#include <vector>

#include "GameSceneBench.h"
#include "game/ai/AIController.h"
#include "game/board/GameController.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "render/RenderSystem.h"
#include "rope/Rope.h"

namespace bench {

// Where the opponent's hand takes a new rope: this far behind its first pole.
constexpr float kHandBehindPole = 0.1f;

struct BoardScene {
    rb::Engine engine;
    int lines = 0;

    // `ropes` false: the board as it starts, with no rope drawn.
    BoardScene(int level, bool ropes, RopeType type = RopeType::Chain, int settleFrames = 600) {
        // Drawn through the null renderer: the same batches as the GPU backend builds.
        engine.GetSystem<rb::RenderSystem>();
        RegisterGameScene(engine, level);
        engine.LoadScene(GameScene::kName);
        AIController* ai = AIController::Instance();
        GameController* gc = GameController::Instance();
        if (ai) ai->_DrawDelay = {1e6f, 1e6f};
        engine.Frame(kDt);
        if (ropes && ai && gc) {
            gc->_RopeType = type;
            rb::Transform& hand = engine.ActiveScene().CreateGameObject("BenchHand").transform();
            for (AdjacentLines* line : gc->_AllPairsInLevel) {
                rb::Transform* first = line->_Pair[0];
                rb::Transform* second = line->_Pair[1];
                const rb::Vec3 away = (first->position() - second->position()).Normalized();
                hand.SetPosition(first->position() + away * kHandBehindPole);
                ai->CreateRope(first, &hand);
                if (CustomRopeGeneratorBase* gen = ai->_RopeGen.get()) {
                    gen->end = second;
                    if (gen->_EndAttachment) {
                        gen->_EndAttachment->target = second;
                        gen->_EndAttachment->attachmentType = rb::AttachmentType::Static;
                    }
                }
                ++lines;
            }
        }
        for (int i = 0; i < settleFrames; ++i) engine.Frame(kDt);
    }
};

}  // namespace bench
