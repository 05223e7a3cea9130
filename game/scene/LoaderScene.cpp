/*
 * Registers the start scene and builds its contents in code. Register reads the settings file once
 * and hands the engine a builder function that holds a copy of the screen settings. Build then
 * makes a camera and a canvas with the title, the picture and a fill bar, and last a SceneLoader,
 * which is given the bar's fill and the percentage text made before it.
 */
#include "game/scene/LoaderScene.h"

#include <memory>

#include "game/scene/GameConfig.h"
#include "game/scene/GameScene.h"
#include "game/scene/JsonFields.h"
#include "game/scene/ScreensBuilder.h"
#include "game/scene/ScreensConfig.h"
#include "game/scene/UiKit.h"
#include "game/ui/SceneLoader.h"
#include "physics/Camera.h"
#include "ui/Ui.h"

std::string LoaderScene::Register(rb::Engine& engine, const std::filesystem::path& dataDir) {
    GameConfigResult loaded = GameConfig::Load(GameScene::ConfigFileIn(dataDir));
    if (!loaded.Ok()) return loaded.error;
    // The builder can run after Register has returned and its loaded config is gone, so the lambda
    // shares ownership of a copy of the screen settings.
    auto screens = std::make_shared<ScreensConfig>(loaded.config.Screens());
    engine.RegisterScene(kName, [screens](rb::Scene& scene) { Build(scene, *screens); });
    return "";
}

void LoaderScene::Build(rb::Scene& scene, const ScreensConfig& config) {
    rb::GameObject& camGo = scene.CreateGameObject("Main Camera");
    camGo.AddComponent<rb::Camera>([](rb::Camera& c) { c.backgroundColor = {0.16f, 0.22f, 0.36f, 1}; });

    UiKit ui(scene);
    rb::GameObject& canvas = ui.Canvas("LoaderCanvas");
    rb::Transform* root = &canvas.transform();
    rb::GameObject& bg = ui.Panel("Background", root, {0.16f, 0.22f, 0.36f, 1}, true);
    rb::Transform* b = &bg.transform();
    UiKit::Picture(ui.Node("Glow", b, UiKit::kCenter, {0, 300}, {1400, 1400}), {0.4f, 0.6f, 1, 0.3f}, "glow")
        .SetRaycastTarget(false);
    ScreensBuilder::BoardPicture(ui, b, {0, 420}, 420);
    ui.TextNode("Title", b, UiKit::kCenter, {0, 50}, {1000, 220}, "ROPEBOX", 170, UiKit::kButtonColor);
    ui.TextNode("Tagline", b, UiKit::kCenter, {0, -100}, {1000, 80}, "Tie the ropes. Box the squares.", 48);

    rb::GameObject& bar = ui.Node("LoadBar", b, UiKit::kBottom, {0, 420}, {760, 56});
    UiKit::Picture(bar, {0, 0, 0, 0.35f}, "pill");
    // 736 by 36 inside 760 by 56 leaves a border of 12 units at each end and 10 above and below.
    rb::GameObject& inner = ui.Node("LoadBarInner", &bar.transform(), UiKit::kCenter, {0, 0}, {736, 36});
    rb::Image& fill = UiKit::Picture(inner, UiKit::kButtonColor, "pill");
    fill.SetType(rb::Image::Type::Filled);
    fill.SetFillMethod(rb::Image::FillMethod::Horizontal);
    fill.SetFillAmount(0);
    rb::Text& percent = ui.TextNode("ProgressTxt", b, UiKit::kBottom, {0, 520}, {400, 80}, "0%", 56);
    ui.TextNode("Loading", b, UiKit::kBottom, {0, 330}, {600, 60}, "LOADING", 36, {1, 1, 1, 0.7f});

    rb::GameObject& loaderGo = scene.CreateGameObject("SceneLoader");
    loaderGo.AddComponent<SceneLoader>([&](SceneLoader& l) {
        config.Apply(l);
        l._Fill = &fill;
        l._ProgressTxt = &percent;
    });
}
