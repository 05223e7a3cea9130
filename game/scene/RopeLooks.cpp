#include "game/scene/RopeLooks.h"

#include <string>
#include <vector>

#include "game/ai/AIController.h"
#include "game/board/GameController.h"
#include "game/rope/ChainLinkMesh.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"

namespace {

// The side colours, a little deeper than the HUD's so that ropes read well on the light ground.
rb::Color Deeper(rb::Color c) {
    return {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1};
}

rb::GameObject& Part(rb::Scene& scene, rb::Transform& parent, const char* name, rb::PrimitiveType type,
                     rb::Vec3 pos, rb::Vec3 scale, const std::shared_ptr<rb::Material>& mat) {
    rb::GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<rb::MeshRenderer>();
    r.SetPrimitive(type);
    r.sharedMaterial = mat;
    return go;
}

// A chain's two link pieces in a side's colour: one link standing on its edge and one lying flat, used
// in turn along the chain so that each link hooks into the next. Each is lifted so that it rests on
// the ground under the chain's path.
std::vector<rb::GameObject*> ChainLinks(rb::Scene& scene, const char* name,
                                        const std::shared_ptr<rb::Material>& mat) {
    std::vector<rb::GameObject*> pieces;
    for (const bool standing : {true, false}) {
        rb::GameObject& link = scene.CreateTemplate(std::string(name) + (standing ? "Standing" : "Flat"));
        rb::GameObject& part = scene.CreateGameObject("Link", &link.transform());
        auto& r = part.AddComponent<rb::MeshRenderer>();
        r.mesh = ChainLinkMesh::Shared();
        r.sharedMaterial = mat;
        // A chain lies on the ground: its shadow is a pixel wide and hides under the links, and
        // drawing hundreds of links into the shadow map would cost a third as much again.
        r.castShadows = false;
        if (standing) {
            part.transform().SetLocalPosition({0, ChainLinkMesh::kWidth / 2 - ChainLinkMesh::kWire, 0});
        } else {
            part.transform().SetLocalEulerAngles({0, 0, 90});
        }
        pieces.push_back(&link);
    }
    return pieces;
}

// Chains are painted metal: the side's colour with a small bright highlight.
std::shared_ptr<rb::Material> ChainMaterial(const char* name, rb::Color color) {
    auto m = rb::Material::Create(name, color);
    m->roughness = 0.3f;
    return m;
}

// A cartoon glove: a palm, four fingers and a cuff, pointing along +Z so that it leads the rope.
rb::GameObject& Hand(rb::Scene& scene, const std::shared_ptr<rb::Material>& glove,
                     const std::shared_ptr<rb::Material>& cuff) {
    rb::GameObject& hand = scene.CreateGameObject("AIHand");
    rb::Transform& t = hand.transform();
    Part(scene, t, "Palm", rb::PrimitiveType::Sphere, {0, 0.45f, 0}, {0.55f, 0.32f, 0.6f}, glove);
    for (int i = 0; i < 4; ++i) {
        const float x = -0.2f + 0.133f * static_cast<float>(i);
        Part(scene, t, "Finger", rb::PrimitiveType::Capsule, {x, 0.35f, 0.32f}, {0.12f, 0.14f, 0.12f}, glove)
            .transform()
            .SetLocalEulerAngles({75, 0, 0});
    }
    Part(scene, t, "Thumb", rb::PrimitiveType::Capsule, {0.3f, 0.45f, 0.05f}, {0.12f, 0.13f, 0.12f}, glove)
        .transform()
        .SetLocalEulerAngles({0, 0, 60});
    Part(scene, t, "Cuff", rb::PrimitiveType::Cylinder, {0, 0.55f, -0.38f}, {0.5f, 0.1f, 0.5f}, cuff)
        .transform()
        .SetLocalEulerAngles({80, 0, 0});
    hand.SetActive(false);
    return hand;
}

}  // namespace

void BuildRopeLooks(rb::Scene& scene, GameController& gc, AIController& ai) {
    auto playerRope = rb::Material::Create("PlayerRope", Deeper(gc._PlayerUIColor));
    auto enemyRope = rb::Material::Create("EnemyRope", Deeper(gc._EnemyUIColor));
    // Both sides' ropes are twisted alike (the player's rope material from the data says how).
    if (gc._RopeMat) {
        enemyRope->roughness = gc._RopeMat->roughness;
        enemyRope->strands = gc._RopeMat->strands;
        enemyRope->strandLay = gc._RopeMat->strandLay;
    }
    if (!gc._RopeMat) gc._RopeMat = playerRope;
    if (!ai._RopeMat) ai._RopeMat = enemyRope;

    if (gc._CustomChainLinkPieces.empty())
        gc._CustomChainLinkPieces =
            ChainLinks(scene, "PlayerLink", ChainMaterial("PlayerChain", Deeper(gc._PlayerUIColor)));
    if (ai._CustomChainLinkPieces.empty())
        ai._CustomChainLinkPieces =
            ChainLinks(scene, "EnemyLink", ChainMaterial("EnemyChain", Deeper(gc._EnemyUIColor)));
    if (gc._CustomChainLinkScale == rb::Vec3{}) gc._CustomChainLinkScale = {0.55f, 0.55f, 0.55f};

    if (!ai._Solver) ai._Solver = gc._Solver;
    if (!ai._AIHand) {
        auto glove = rb::Material::Create("Glove", rb::Color::Hex(0xFFF4E6));
        auto cuff = rb::Material::Create("Cuff", Deeper(gc._EnemyUIColor));
        ai._AIHand = &Hand(scene, glove, cuff);
    }
}
