#include "game/scene/BoardArt.h"

#include <algorithm>
#include <cmath>

#include "game/board/LevelDetailScript.h"
#include "game/board/Multiplier.h"
#include "game/common/SmallBehaviours.h"
#include "game/common/TransformAnimations.h"
#include "game/levels/LevelManager.h"
#include "game/scene/DrawnLooks.h"
#include "game/scene/MeshBuilder.h"
#include "game/scene/Scenery.h"
#include "game/scene/SceneryMeshes.h"
#include "render/MeshRenderer.h"

namespace {

rb::MeshRenderer& Renderer(rb::GameObject& go, std::shared_ptr<const rb::Mesh> mesh,
                           std::shared_ptr<rb::Material> material) {
    return go.AddComponent<rb::MeshRenderer>([&](rb::MeshRenderer& r) {
        r.mesh = std::move(mesh);
        r.sharedMaterial = std::move(material);
    });
}

}  // namespace

BoardArt BoardArt::Make(rb::Color poleColor, float poleRadius, float poleHeight, rb::Color badgeColor,
                        rb::Color advertColor, rb::Color enemyColor) {
    BoardArt a;
    a.wood = rb::Material::Create("Pole", rb::Color::White());
    a.wood->roughness = 0.75f;
    a.plateMaterial = rb::Material::Create("MultiplierPlate", badgeColor);
    a.advertPlateMaterial = rb::Material::Create("AdvertPlate", advertColor);
    // The meshes are only ever looked at: without drawn looks the renderers stay empty.
    if (DrawnLooks::Built()) {
        // Sides and rings along the post: up to 4 x 4 poles, up to 6 x 6, larger.
        constexpr int kSides[kPoleDetails] = {12, 10, 8}, kRings[kPoleDetails] = {3, 2, 1};
        for (int i = 0; i < kPoleDetails; ++i)
            a.poleMeshes[i] =
                SceneryMeshes::WoodPole(poleRadius, poleHeight, poleColor, kSides[i], kRings[i]);
        MeshBuilder plate;
        // A round plate with a lighter rim, like an enamel badge.
        // It lies on the ground: its undersides are never seen.
        plate.Cylinder(rb::Mat4::Identity(), 0.95f, 0.95f, 0.05f, 32, {0.8f, 0.8f, 0.8f, 1}, 1, nullptr,
                       MeshBuilder::Caps::Top);
        plate.Cylinder(rb::Mat4::TRS({0, 0.05f, 0}, {}, {1, 1, 1}), 0.82f, 0.82f, 0.012f, 32, {1, 1, 1, 1}, 1,
                       nullptr, MeshBuilder::Caps::Top);
        a.plate = plate.Build("BadgePlate");
        a.glove = SceneryMeshes::CartoonHand(
            {1, 1, 1, 1}, {enemyColor.r * 0.9f, enemyColor.g * 0.9f, enemyColor.b * 0.9f, 1}, false);
        a.pointingHand = SceneryMeshes::CartoonHand({1, 1, 1, 1}, {1.0f, 0.75f, 0.2f, 1}, true);
    }
    a.handMaterial = rb::Material::Create("Glove", rb::Color::White());
    a.handMaterial->roughness = 0.55f;
    return a;
}

int BoardArt::PoleDetail(size_t boardPoles) {
    return boardPoles <= 16 ? 0 : boardPoles <= 36 ? 1 : 2;
}

void BoardArt::DecoratePole(rb::GameObject& tip, size_t boardPoles) const {
    // Without drawn looks (the match simulator) the mesh object would only hold an empty renderer
    // under each pole, made and cleared again with every match: it is left out.
    if (!DrawnLooks::Built()) return;
    rb::GameObject& mesh = tip.scene().CreateGameObject("Mesh", &tip.transform());
    Renderer(mesh, poleMeshes[PoleDetail(boardPoles)], wood);
}

void BoardArt::DecorateMultiplier(Multiplier& m, float fontSize) const {
    rb::Scene& scene = m.gameObject().scene();
    if (m._MultiParent) {
        rb::GameObject& tile = scene.CreateGameObject("BonusTile", &m._MultiParent->transform());
        tile.transform().SetLocalPosition({0, -0.04f, 0});
        Renderer(tile, plate, plateMaterial).castShadows = false;
        tile.AddComponent<BonusTile>([&](BonusTile& b) {
            b._SetColor = plateMaterial->color;
            b._Multiplier = static_cast<float>(m.value);
            // The area writes its own "x<value>" on the label once it knows its value.
            b._Text = m._MultiTxt;
        });
    }
    if (m._MultiTxt) {
        m._MultiTxt->SetFontSize(fontSize);
        m._MultiTxt->SetColor(rb::Color::White());
        m._MultiTxt->SetBold(true);
        // Just above the plate.
        m._MultiTxt->transform().SetLocalPosition({0, 0.04f, 0});
    }
    if (m._AdImg) {
        rb::GameObject& badge = *m._AdImg;
        badge.transform().SetLocalEulerAngles({0, 0, 0});
        // The badge's plate and texts are only looked at: without drawn looks they are left out.
        if (!DrawnLooks::Built()) return;
        rb::GameObject& disc = scene.CreateGameObject("AdPlate", &badge.transform());
        disc.transform().SetLocalPosition({0, -0.04f, 0});
        disc.transform().SetLocalScale({1.05f, 1, 1.05f});
        Renderer(disc, plate, advertPlateMaterial).castShadows = false;
        rb::GameObject& value = scene.CreateGameObject("AdValue", &badge.transform());
        value.transform().SetLocalPosition({0, 0.05f, 0.24f});
        value.transform().SetLocalEulerAngles({90, 0, 0});
        rb::TextMesh3D& valueText = value.AddComponent<rb::TextMesh3D>();
        valueText.SetFontSize(fontSize * 0.75f);
        valueText.SetBold(true);
        valueText.SetColor(rb::Color::White());
        rb::GameObject& ad = scene.CreateGameObject("AdMark", &badge.transform());
        ad.transform().SetLocalPosition({0, 0.05f, -0.56f});
        ad.transform().SetLocalEulerAngles({90, 0, 0});
        rb::TextMesh3D& adText = ad.AddComponent<rb::TextMesh3D>();
        adText.SetText("AD");
        adText.SetFontSize(fontSize * 0.36f);
        adText.SetBold(true);
        adText.SetColor({1, 0.92f, 0.4f, 1});
        badge.AddComponent<AdBadgeLabel>([&](AdBadgeLabel& l) {
            l.multiplier = &m;
            l.label = &valueText;
        });
    }
}

void BoardArt::DecorateTutorialHand(rb::GameObject& hand) const {
    // The root moves from pole to pole at its own height; the hand hangs over it, its fingertip
    // just above the pole, and taps.
    rb::Scene& scene = hand.scene();
    rb::GameObject& tap = scene.CreateGameObject("Tap", &hand.transform());
    tap.AddComponent<AnimateObj>([](AnimateObj& a) {
        a._Steps = {{rb::Ease::OutQuad, 0.22f, {0, 0.45f, 0}},
                    {rb::Ease::InQuad, 0.18f, {0, 0, 0}},
                    {rb::Ease::Linear, 0.12f, {0, 0, 0}}};
    });
    rb::GameObject& mesh = scene.CreateGameObject("HandMesh", &tap.transform());
    // The wrist towards the camera, the index finger pointing up the screen and down at the
    // pole, its tip at the root.
    mesh.transform().SetLocalEulerAngles({15, -15, 0});
    mesh.transform().SetLocalPosition({0.45f, 0.45f, -1.55f});
    Renderer(mesh, pointingHand, handMaterial);
    hand.AddComponent<HandSizer>([](HandSizer& s) {
        s.minScale = 1.0f;
        s.maxScale = 2.2f;
    });
}

rb::GameObject& BoardArt::MakeOpponentHand(rb::Scene& scene) const {
    rb::GameObject& hand = scene.CreateGameObject("AIHand");
    rb::GameObject& holder = scene.CreateGameObject("Grip", &hand.transform());
    rb::GameObject& mesh = scene.CreateGameObject("HandMesh", &holder.transform());
    // Over the rope's end, fingers down towards it, the wrist trailing behind.
    mesh.transform().SetLocalEulerAngles({18, 0, 0});
    mesh.transform().SetLocalPosition({0, 0.75f, -1.55f});
    Renderer(mesh, glove, handMaterial);
    hand.AddComponent<FaceTravel>();
    hand.AddComponent<HandSizer>();
    hand.SetActive(false);
    return hand;
}

// ---------------------------------------------------------------------------------------------

void FaceTravel::OnEnable() {
    last = transform().position();
}

void FaceTravel::LateUpdate() {
    // Only a look: without drawn looks (the match simulator) the hand need not turn.
    if (!DrawnLooks::Built()) return;
    const rb::Vec3 now = transform().position();
    const rb::Vec3 d = now - last;
    last = now;
    if (d.x * d.x + d.z * d.z < 1e-6f) return;
    const float want = std::atan2(d.x, d.z) / rb::kDeg2Rad;
    const float have = transform().eulerAngles().y;
    float delta = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
    const float step = turnSpeed * rb::Time::deltaTime();
    delta = std::clamp(delta, -step, step);
    transform().SetEulerAngles({0, have + delta, 0});
}

void HandSizer::OnEnable() {
    const LevelManager* lm = LevelManager::Instance();
    LevelDetailScript* layout = lm ? lm->_CurrentLevelInfo : nullptr;
    const size_t poles = layout ? layout->_Connectors.size() : 0;
    if (!layout || poles == 0 || measuredLayout.get() != layout || measuredPoles != poles) {
        const BoardArea b = BoardArea::Current();
        boardWidth = std::max(b.maxX - b.minX, b.maxZ - b.minZ);
        measuredLayout = poles > 0 ? rb::Ref<LevelDetailScript>(layout) : rb::Ref<LevelDetailScript>();
        measuredPoles = poles;
    }
    const float s = std::clamp(boardWidth * perBoardWidth + 0.6f, minScale, maxScale);
    if (transform().childCount() > 0) transform().GetChild(0)->SetLocalScale({s, s, s});
}

void AdBadgeLabel::LateUpdate() {
    if (!multiplier || !label || multiplier->value == shown) return;
    shown = multiplier->value;
    label->SetText("x" + std::to_string(shown));
}

void AdBadgeLabel::RemapReferences(const rb::CloneMap& map) {
    map.Remap(multiplier);
    map.Remap(label);
    shown = -1;
}
