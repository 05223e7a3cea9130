#include "game/scene/RopeLooks.h"

#include "game/ai/AIController.h"
#include "game/board/GameController.h"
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

// A chain link is a few pixels across and a full board has thousands of them, each drawn twice
// (shadow and colour): 12 sides around and 8 around the tube look as round as the shared torus's
// 32 x 16 at that size, for a fifth of the triangles.
constexpr int kLinkSegments = 12;

const std::shared_ptr<const rb::Mesh>& LinkMesh() {
    static const std::shared_ptr<const rb::Mesh> mesh = [] {
        auto m =
            std::make_shared<rb::Mesh>(rb::Mesh::CreatePrimitive(rb::PrimitiveType::Torus, kLinkSegments));
        m->name = "ChainLink";
        return std::shared_ptr<const rb::Mesh>(std::move(m));
    }();
    return mesh;
}

rb::GameObject& ChainLink(rb::Scene& scene, const char* name, const std::shared_ptr<rb::Material>& mat) {
    rb::GameObject& link = scene.CreateTemplate(name);
    // A torus standing on its edge along the rope: the chain renderer turns every other link.
    rb::GameObject& part =
        Part(scene, link.transform(), "Link", rb::PrimitiveType::Torus, {0, 0, 0}, {1, 1, 1}, mat);
    part.transform().SetLocalEulerAngles({0, 0, 90});
    part.GetComponent<rb::MeshRenderer>()->mesh = LinkMesh();
    return link;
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
    if (!gc._RopeMat) gc._RopeMat = playerRope;
    if (!ai._RopeMat) ai._RopeMat = enemyRope;

    if (gc._CustomChainLinkPieces.empty())
        gc._CustomChainLinkPieces = {&ChainLink(scene, "PlayerLink", playerRope)};
    if (ai._CustomChainLinkPieces.empty())
        ai._CustomChainLinkPieces = {&ChainLink(scene, "EnemyLink", enemyRope)};
    if (gc._CustomChainLinkScale == rb::Vec3{}) gc._CustomChainLinkScale = {0.16f, 0.16f, 0.16f};

    if (!ai._Solver) ai._Solver = gc._Solver;
    if (!ai._AIHand) {
        auto glove = rb::Material::Create("Glove", rb::Color::Hex(0xFFF4E6));
        auto cuff = rb::Material::Create("Cuff", Deeper(gc._EnemyUIColor));
        ai._AIHand = &Hand(scene, glove, cuff);
    }
}
