/*
 * Builds a fixed, hand-laid scene from the engine's own components: light and fog, camera, board,
 * poles, ropes, captured squares, a label, the HUD and looping music. BuildScene is the way in;
 * the small helpers it uses create an object and hand back a part of it for further adjusting.
 * Positions on the board derive from PolePosition, so ropes, fills and the label follow the
 * header's grid constants. The score bar, badges and timer show constants, not values worked out
 * from the ropes.
 */
#include "DemoScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/Synth.h"
#include "core/Core.h"
#include "physics/Camera.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "ui/Ui.h"

namespace demo {

namespace {

using rb::Color;
using rb::Vec2;
using rb::Vec3;

// The two sides: a deep blue and a light orange, apart in hue and in lightness.
const Color kPlayer = Color::Hex(0x2F6FE0);
const Color kEnemy = Color::Hex(0xFF9F45);

// A tube along a sagging curve between two points (what a rope looks like at rest).
std::shared_ptr<rb::Mesh> RopeTube(Vec3 a, Vec3 b, float radius, float sag) {
    // 28 segments need 29 rings, and a ring holds 11 vertices for 10 sides: the last repeats the
    // first position with u = 1 instead of 0, which closes the texture at the seam. That makes 319
    // vertices.
    constexpr int kRings = 28, kSides = 10;
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the curve passes through a and b and sag is
    // the drop at the middle.
    auto point = [&](float t) { return rb::Lerp(a, b, t) - Vec3{0, sag * 4 * t * (1 - t), 0}; };
    for (int r = 0; r <= kRings; ++r) {
        float t = static_cast<float>(r) / kRings;
        Vec3 p = point(t);
        // Central difference along the curve; at the two ends the clamp makes it one-sided, which
        // still has a length as long as a and b differ.
        Vec3 tangent = (point(std::min(1.0f, t + 0.01f)) - point(std::max(0.0f, t - 0.01f))).Normalized();
        // This cross product vanishes for a vertical tangent, so the frame needs a curve that
        // never runs straight up or down. The ropes here join points of equal height.
        Vec3 side = rb::Cross(tangent, Vec3::Up()).Normalized();
        Vec3 up = rb::Cross(side, tangent).Normalized();
        for (int s = 0; s <= kSides; ++s) {
            float ang = static_cast<float>(s) / kSides * 2 * rb::kPi;
            Vec3 n = side * std::cos(ang) + up * std::sin(ang);
            pos.push_back(p + n * radius);
            nrm.push_back(n);
            uv.push_back({static_cast<float>(s) / kSides, t});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            // A ring is kSides + 1 = 11 indices long: for r = 1, s = 0 the quad has i0 = 11 on its
            // own ring and j0 = 22 on the next.
            uint32_t i0 = static_cast<uint32_t>(r * (kSides + 1) + s), i1 = i0 + 1;
            uint32_t j0 = i0 + kSides + 1, j1 = j0 + 1;
            // Counter-clockwise seen from outside.
            for (uint32_t i : {i0, j0, i1, i1, j0, j1}) idx.push_back(i);
        }
    auto mesh = std::make_shared<rb::Mesh>();
    mesh->Set(pos, nrm, uv, idx);
    // Make sure the winding faces out whatever the frame above did.
    if (rb::Dot(rb::Cross(pos[idx[1]] - pos[idx[0]], pos[idx[2]] - pos[idx[0]]), nrm[idx[0]]) < 0) {
        // The triangles are all wound the same way, so the test on the first one decides for the
        // whole tube. MarkChanged has to follow this direct edit of the index list.
        for (size_t i = 0; i < idx.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        mesh->MarkChanged();
    }
    return mesh;
}

// pos is a world position even when a parent is given, while scale is local and combines with the
// parent's; the pole tops below have to be corrected for that.
rb::MeshRenderer& Shape(rb::Scene& scene, const char* name, rb::PrimitiveType type, Vec3 pos, Vec3 scale,
                        const std::shared_ptr<rb::Material>& mat, rb::Transform* parent = nullptr) {
    auto& go = scene.CreateGameObject(name, parent);
    go.transform().SetPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<rb::MeshRenderer>();
    r.SetPrimitive(type);
    r.sharedMaterial = mat;
    return r;
}

// Both anchors are the same point, so the rect does not stretch with its parent: size is its own
// size and pos its offset from that point.
rb::RectTransform& Ui(rb::Scene& scene, rb::Component& parent, const char* name, Vec2 anchor, Vec2 pos,
                      Vec2 size) {
    auto& go = rb::CreateUiObject(scene, name, &parent.transform());
    auto& rt = *go.GetComponent<rb::RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

rb::Image& ImageOf(rb::RectTransform& rt, const char* sprite, Color c) {
    auto& img = rt.gameObject().AddComponent<rb::Image>();
    img.SetSprite(sprite);
    img.SetColor(c);
    return img;
}

rb::Text& TextOf(rb::RectTransform& rt, const char* text, float size, Color c) {
    auto& t = rt.gameObject().AddComponent<rb::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(c);
    return t;
}

// Groups are created from back to front: shadow before panel, track before fill, disc before icon.
// Keep that order, or a background may cover what belongs on top of it.
void BuildHud(rb::Scene& scene) {
    auto& canvasGo = scene.CreateGameObject("Hud");
    auto& canvas = canvasGo.AddComponent<rb::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    const Color ink = Color::Hex(0x3B3355);

    auto& shadow = Ui(scene, canvas, "PanelShadow", {0.5f, 1}, {0, -150}, {960, 250});
    ImageOf(shadow, "shadow:0.12", Color(0.25f, 0.2f, 0.35f, 0.35f));
    auto& panel = Ui(scene, canvas, "Panel", {0.5f, 1}, {0, -140}, {920, 210});
    ImageOf(panel, "rounded:0.25", Color(1, 1, 1, 0.94f));
    auto& title = Ui(scene, panel, "Title", {0.5f, 0.5f}, {0, 30}, {900, 110});
    TextOf(title, "ROPEBOX", 96, ink);

    // Score bar: the player's share of the captured squares.
    auto& track = Ui(scene, panel, "BarTrack", {0.5f, 0.5f}, {0, -55}, {560, 44});
    ImageOf(track, "bar", Color::Hex(0xFFD9B8));
    auto& fill = Ui(scene, panel, "BarFill", {0.5f, 0.5f}, {0, -55}, {560, 44});
    auto& fillImg = ImageOf(fill, "bar", kPlayer);
    fillImg.SetType(rb::Image::Type::Filled);
    fillImg.SetFillMethod(rb::Image::FillMethod::Horizontal);
    // 3 / (3 + 2), to agree with the scores given to the badges below; change them together.
    fillImg.SetFillAmount(0.6f);

    // Ring and score are children of the disc, so x alone places a badge. At 360 a disc of radius
    // 55 begins at 305, 25 units clear of the bar's end at 280.
    auto badge = [&](const char* name, float x, Color c, const char* score) {
        auto& b = Ui(scene, panel, name, {0.5f, 0.5f}, {x, -55}, {110, 110});
        ImageOf(b, "circle", c);
        auto& ring = Ui(scene, b, "Ring", {0.5f, 0.5f}, {0, 0}, {110, 110});
        ImageOf(ring, "ring:0.08", Color(1, 1, 1, 0.9f));
        auto& t = Ui(scene, b, "Score", {0.5f, 0.5f}, {0, 2}, {110, 110});
        TextOf(t, score, 60, Color::White());
    };
    badge("PlayerBadge", -360, kPlayer, "3");
    badge("EnemyBadge", 360, kEnemy, "2");

    // A timer pie and a settings icon in the corners.
    auto& pieBack = Ui(scene, canvas, "TimerBack", {0, 0}, {110, 110}, {120, 120});
    ImageOf(pieBack, "circle", Color(1, 1, 1, 0.85f));
    auto& pie = Ui(scene, canvas, "Timer", {0, 0}, {110, 110}, {96, 96});
    auto& pieImg = ImageOf(pie, "circle", kEnemy);
    pieImg.SetType(rb::Image::Type::Filled);
    pieImg.SetFillMethod(rb::Image::FillMethod::Radial360);
    pieImg.SetFillOrigin(2);
    pieImg.SetFillAmount(0.7f);
    auto& gearBack = Ui(scene, canvas, "SettingsBack", {1, 0}, {-110, 110}, {120, 120});
    ImageOf(gearBack, "circle", Color(1, 1, 1, 0.85f));
    auto& gear = Ui(scene, canvas, "Settings", {1, 0}, {-110, 110}, {80, 80});
    ImageOf(gear, "icon:gear", ink);

    auto& hint = Ui(scene, canvas, "Hint", {0.5f, 0}, {0, 110}, {520, 100});
    ImageOf(hint, "bar", Color(1, 1, 1, 0.85f));
    auto& hintText = Ui(scene, hint, "Text", {0.5f, 0.5f}, {0, 0}, {500, 100});
    TextOf(hintText, "Your turn!", 48, ink);
}

}  // namespace

// Centres the grid on the origin: half = 3 * 2 * 0.5 = 3, so indices 0 to 3 stand at -3, -1, 1 and
// 3 on each axis. Indices are not checked against kGrid.
Vec3 PolePosition(int i, int j) {
    const float half = (kGrid - 1) * kSpacing * 0.5f;
    return {i * kSpacing - half, 0, j * kSpacing - half};
}

void BuildScene(rb::Scene& scene) {
    rb::RenderSettings& rs = rb::RenderSettings::Current();
    rs.ambientSkyColor = Color::Hex(0xDCE6FF);
    rs.ambientGroundColor = Color::Hex(0xF2D7C4);
    rs.ambientIntensity = 0.55f;
    rs.fog = true;
    // The same colour as the camera's background below, so that the distant ground fades into it;
    // change both together.
    rs.fogColor = Color::Hex(0xCFEBDD);
    rs.fogStartDistance = 18;
    rs.fogEndDistance = 45;

    auto& camGo = scene.CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    auto& cam = camGo.AddComponent<rb::Camera>();
    cam.fieldOfView = 50;
    cam.backgroundColor = Color::Hex(0xCFEBDD);
    const Vec3 target{0, 0, 0.6f};
    const float pitch = 55, distance = 17;
    camGo.transform().SetRotation(rb::Quat::Euler(pitch, 0, 0));
    // Needs the rotation set just above: forward() is read from it to back the camera away from
    // the target.
    camGo.transform().SetPosition(target - camGo.transform().forward() * distance);

    auto& sun = scene.CreateGameObject("Sun");
    sun.transform().SetRotation(rb::Quat::Euler(55, -35, 0));
    auto& light = sun.AddComponent<rb::Light>();
    light.intensity = 0.95f;
    light.shadowStrength = 0.6f;
    light.shadowSoftness = 2.0f;

    auto ground = rb::Material::Create("Ground", Color::Hex(0xAEDCC4));
    ground->roughness = 1;
    auto board = rb::Material::Create("Board", Color::Hex(0xF7E6D0));
    board->roughness = 0.9f;
    auto pole = rb::Material::Create("Pole", Color::Hex(0xF4EFF8));
    pole->roughness = 0.5f;
    auto top = rb::Material::Create("PoleTop", Color::Hex(0xFFD166));
    top->roughness = 0.3f;
    auto playerRope = rb::Material::Create("PlayerRope", kPlayer);
    playerRope->roughness = 0.45f;
    auto enemyRope = rb::Material::Create("EnemyRope", kEnemy);
    enemyRope->roughness = 0.45f;
    auto fillMat = [](Color c) {
        auto m = rb::Material::Create("Fill", Color(c.r, c.g, c.b, 0.55f));
        m->transparent = true;
        m->roughness = 1;
        return m;
    };

    auto& g = Shape(scene, "Ground", rb::PrimitiveType::Plane, {0, -0.02f, 0}, {8, 1, 8}, ground);
    g.castShadows = false;
    const float extent = (kGrid - 1) * kSpacing + 1.6f;
    // extent is 3 * 2 + 1.6 = 7.6, a margin of 0.8 beyond the outer poles. Centred at -0.1 and 0.2
    // thick, the board has its top at y = 0, where the poles stand.
    auto& b = Shape(scene, "Board", rb::PrimitiveType::Cube, {0, -0.1f, 0}, {extent, 0.2f, extent}, board);
    b.castShadows = false;

    auto& poles = scene.CreateGameObject("Poles");
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            Vec3 p = PolePosition(i, j);
            // The centre sits at half the height and the y scale is also half of it, as a cylinder
            // two units tall needs to reach from 0 to kPoleHeight.
            auto& stick =
                Shape(scene, "Pole", rb::PrimitiveType::Cylinder, p + Vec3{0, kPoleHeight * 0.5f, 0},
                      {0.2f, kPoleHeight * 0.5f, 0.2f}, pole, &poles.transform());
            Shape(scene, "Top", rb::PrimitiveType::Sphere, p + Vec3{0, kPoleHeight, 0}, {0.34f, 0.34f, 0.34f},
                  top, &stick.transform());
            // Children inherit the pole's stretched scale: give the top its own round size.
            Vec3 ps = stick.transform().localScale();
            // The pole's scale is {0.2, 0.55, 0.2}, so the top gets about {1.7, 0.62, 1.7}. Index
            // 0 relies on the top being the pole's first child.
            stick.transform().GetChild(0)->SetLocalScale({0.34f / ps.x, 0.34f / ps.y, 0.34f / ps.z});
        }

    // Ropes: a captured square for each side, and a few more lines.
    struct Line {
        int i0, j0, i1, j1;
        bool player;
    };
    // The first four lines close square (0, 0) and the next four square (2, 2), the two that
    // areaFill tints below; the last three are loose. Nothing derives the fills from this table,
    // so keep them in step by hand.
    const Line lines[] = {{0, 0, 1, 0, true},  {1, 0, 1, 1, true},  {1, 1, 0, 1, false}, {0, 1, 0, 0, true},
                          {2, 2, 3, 2, false}, {3, 2, 3, 3, false}, {3, 3, 2, 3, true},  {2, 3, 2, 2, false},
                          {1, 2, 2, 2, true},  {2, 0, 3, 0, false}, {1, 3, 1, 2, false}};
    auto& ropes = scene.CreateGameObject("Ropes");
    for (const Line& l : lines) {
        Vec3 a = PolePosition(l.i0, l.j0) + Vec3{0, kPoleHeight * 0.78f, 0};
        Vec3 c = PolePosition(l.i1, l.j1) + Vec3{0, kPoleHeight * 0.78f, 0};
        auto& go = scene.CreateGameObject("Rope", &ropes.transform());
        auto& r = go.AddComponent<rb::MeshRenderer>();
        // The tube's vertices are already in world coordinates, so the rope object and its parent
        // have to stay at the origin, unrotated and unscaled.
        r.mesh = RopeTube(a, c, 0.075f, 0.28f);
        r.sharedMaterial = l.player ? playerRope : enemyRope;
    }
    auto areaFill = [&](int i, int j, Color c) {
        // (i, j) is the square's lowest corner, so both run from 0 to kGrid - 2. The lift of 0.01
        // keeps the fill from flickering against the board's top.
        Vec3 centre = (PolePosition(i, j) + PolePosition(i + 1, j + 1)) * 0.5f + Vec3{0, 0.01f, 0};
        auto& f = Shape(scene, "Fill", rb::PrimitiveType::Plane, centre, {0.17f, 1, 0.17f}, fillMat(c));
        f.castShadows = false;
    };
    areaFill(0, 0, kPlayer);
    areaFill(2, 2, kEnemy);

    // A multiplier label lying on a free square.
    auto& label = scene.CreateGameObject("Multiplier");
    label.transform().SetPosition((PolePosition(1, 0) + PolePosition(2, 1)) * 0.5f + Vec3{0, 0.02f, 0});
    label.transform().SetRotation(rb::Quat::Euler(90, 0, 0));
    auto& text = label.AddComponent<rb::TextMesh3D>();
    text.SetText("x2");
    text.SetFontSize(0.9f);
    text.SetColor(Color::Hex(0x8E7CC3));

    BuildHud(scene);

    auto& music = scene.CreateGameObject("Music");
    auto& src = music.AddComponent<rb::AudioSource>();
    src.clip = rb::Synth::MusicLoop();
    src.loop = true;
    src.volume = 0.6f;
    src.playOnAwake = true;
}

}  // namespace demo
