#include "game/scene/GameScene.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "game/ai/AIController.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Vibrator.h"
#include "game/board/GameController.h"
#include "game/board/Multiplier.h"
#include "game/board/StatsManager.h"
#include "game/board/UserAppreciation.h"
#include "game/common/CameraShake.h"
#include "game/common/Layers.h"
#include "game/common/ReturnToPool.h"
#include "game/input/TouchManager.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelManager.h"
#include "game/scene/BoardArt.h"
#include "game/scene/DrawnLooks.h"
#include "game/scene/EnvironmentConfig.h"
#include "game/scene/GameConfig.h"
#include "game/scene/HudBuilder.h"
#include "game/scene/RopeLooks.h"
#include "game/scene/SceneEffects.h"
#include "game/scene/ScreensBuilder.h"
#include "game/scene/ShopBuilder.h"
#include "game/scene/SoundSetup.h"
#include "game/scene/StreakCelebration.h"
#include "game/scene/UiKit.h"
#include "game/ui/AppRatingScript.h"
#include "game/ui/KestADManager.h"
#include "game/ui/LevelTransition.h"
#include "game/ui/NameGenerator.h"
#include "game/ui/NameList.h"
#include "game/ui/RandomName.h"
#include "game/ui/UIManager.h"
#include "physics/Camera.h"
#include "physics/Collider.h"
#include "pool/PoolManager.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "rope/RopeSolver.h"
#include "store/Settings.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

std::string& LastError() {
    static std::string error;
    return error;
}

std::shared_ptr<rb::Material> Flat(const std::string& name, rb::Color color, bool transparent = false) {
    auto m = rb::Material::Create(name, color);
    m->transparent = transparent || color.a < 1;
    return m;
}

rb::MeshRenderer& Shape(rb::GameObject& go, rb::PrimitiveType type, std::shared_ptr<rb::Material> material) {
    return go.AddComponent<rb::MeshRenderer>([&](rb::MeshRenderer& r) {
        r.SetPrimitive(type);
        r.sharedMaterial = std::move(material);
    });
}

// A capture mark: a flat tile whose size follows the fill of the image inside it.
rb::GameObject& MakeSpray(rb::Scene& scene, const std::string& name, const GameLooks::MarkLook& look) {
    rb::GameObject& spray = scene.CreateTemplate(name);
    spray.transform().SetPosition({0, look.height, 0});
    spray.AddComponent<SprayMark>([&](SprayMark& m) { m.size = look.size; });
    auto& tile = Shape(spray, rb::PrimitiveType::Cube, Flat(name, look.color));
    tile.castShadows = false;
    spray.transform().SetLocalScale({look.size, 0.01f, look.size});
    rb::GameObject& fill = scene.CreateGameObject("Fill", &spray.transform());
    fill.AddComponent<rb::Image>([](rb::Image& img) {
        img.SetType(rb::Image::Type::Filled);
        img.SetFillMethod(rb::Image::FillMethod::Radial360);
        img.SetRaycastTarget(false);
    });
    return spray;
}

// A pen: a small marker whose tip circles over the area while the mark fills.
rb::GameObject& MakePen(rb::Scene& scene, const std::string& name, const GameLooks::PenLook& look) {
    rb::GameObject& pen = scene.CreateTemplate(name);
    pen.transform().SetPosition({0, look.height, 0});
    pen.AddComponent<PenMotion>([&](PenMotion& m) {
        m.radius = look.radius;
        m.speed = look.speed;
    });
    rb::GameObject& tip = scene.CreateGameObject("Tip", &pen.transform());
    tip.transform().SetLocalScale({0.18f, 0.35f, 0.18f});
    Shape(tip, rb::PrimitiveType::Cylinder, Flat(name, look.color));
    return pen;
}

rb::GameObject& MakeBurst(rb::Scene& scene, const std::string& name, const GameLooks::BurstLook& look,
                          const std::string& pool) {
    rb::GameObject& burst = scene.CreateTemplate(name);
    burst.AddComponent<BurstEffect>([&](BurstEffect& b) {
        b.lifetime = look.lifetime;
        b.startScale = look.startScale;
        b.endScale = look.endScale;
    });
    burst.AddComponent<ReturnToPool>([&](ReturnToPool& r) {
        r._Pool = pool;
        r._Time = look.returnTime;
    });
    Shape(burst, rb::PrimitiveType::Sphere, Flat(name, look.color, true)).castShadows = false;
    return burst;
}

// The cover the scene opens under, on a canvas above every other (the advert card included), so
// that the whole new level fades in.
void BuildTransition(rb::Scene& scene, const GameConfig& config) {
    constexpr int kTransitionOrder = 200;
    UiKit ui(scene);
    rb::GameObject& canvas = ui.Canvas("TransitionCanvas", kTransitionOrder);
    LevelTransition& transition = canvas.AddComponent<LevelTransition>();
    config.Apply(transition);
    rb::GameObject& cover = ui.Fill("TransitionCover", &canvas.transform());
    transition._Cover = &UiKit::Picture(cover, transition._Color, "");
    transition._Cover->SetRaycastTarget(false);
    transition._LevelText =
        &ui.TextNode("TransitionLevel", &cover.transform(), UiKit::kCenter, {0, 0}, {900, 200}, "", 110);
    // Shown by the transition when the load is a level change.
    cover.SetActive(false);
}

// A streak celebration: the word (with its shadow) facing the camera and the confetti, one
// instanced mesh. It returns itself to the world pool when it has played. Without drawn looks it
// is only its timer: nobody sees the word or the confetti, so neither is made (nor copied at
// every spawn).
rb::GameObject& MakeCelebration(rb::Scene& scene, const GameLooks::Celebration& celebration,
                                const std::string& pool) {
    rb::GameObject& root = scene.CreateTemplate(celebration.name);
    root.transform().SetPosition({0, celebration.height, 0});
    root.AddComponent<StreakCelebration>([&](StreakCelebration& c) { c.look = celebration.look; });
    root.AddComponent<ReturnToPool>([&](ReturnToPool& r) {
        r._Pool = pool;
        r._Time = celebration.returnTime;
    });
    if (!DrawnLooks::Built()) return root;
    rb::GameObject& word = scene.CreateGameObject("Word", &root.transform());
    const auto label = [&](const char* name, rb::Vec3 at) {
        rb::GameObject& go = scene.CreateGameObject(name, &word.transform());
        go.transform().SetLocalPosition(at);
        go.AddComponent<rb::TextMesh3D>([&](rb::TextMesh3D& t) {
            t.SetFontSize(1);
            t.SetBold(true);
            t.SetAlignment(rb::TextAnchor::MiddleCenter);
        });
    };
    // Back to front: the shadow, the outline around the word, the word.
    // In lines of the word: its pivot's scale makes a line the height the data asks for.
    label("Shadow", {0.03f, -0.12f, 0.03f});
    const float e = 0.05f;
    for (size_t i = 0; i < StreakCelebration::kOutlineCopies; ++i) {
        const float a = 2 * rb::kPi * static_cast<float>(i) / StreakCelebration::kOutlineCopies;
        label(("Outline" + std::to_string(i)).c_str(), {e * std::cos(a), e * std::sin(a), 0.01f});
    }
    label("Text", {0, 0, 0});
    rb::GameObject& confetti = scene.CreateGameObject("Confetti", &root.transform());
    confetti.AddComponent<rb::MeshInstances>([](rb::MeshInstances& m) {
        m.mesh = rb::Mesh::Primitive(rb::PrimitiveType::Cube);
        m.sharedMaterial = rb::Material::Create("Confetti", rb::Color::White());
        m.sharedMaterial->roughness = 0.35f;
        m.castShadows = false;
    });
    return root;
}

struct BoardLooks {
    std::shared_ptr<rb::Material> userFlag, enemyFlag;
    BoardArt art;
    GameLooks looks;
};

LevelLoadOptions LevelOptions(const BoardLooks& board, rb::GameObject* winSpray, rb::GameObject* winPen,
                              rb::GameObject* loseSpray, rb::GameObject* losePen) {
    LevelLoadOptions o;
    o._WinSpray = winSpray;
    o._WinPen = winPen;
    o._LoseSpray = loseSpray;
    o._LosePen = losePen;
    o.namedObjects = {
        {"WinSpray", winSpray}, {"WinPen", winPen}, {"LoseSpray", loseSpray}, {"LosePen", losePen}};
    // Wooden poles, badge plates and the pointing hand, made once and shared by every layout.
    auto art = std::make_shared<BoardArt>(board.art);
    o.decoratePole = [art](rb::GameObject& tip, size_t boardPoles) { art->DecoratePole(tip, boardPoles); };
    const float fontSize = board.looks.area.multiplierFontSize;
    o.decorateMultiplier = [art, fontSize](Multiplier& m) { art->DecorateMultiplier(m, fontSize); };
    o.decorateTutorialHand = [art](rb::GameObject& go) { art->DecorateTutorialHand(go); };
    auto userFlag = board.userFlag, enemyFlag = board.enemyFlag;
    o.decorateFlag = [userFlag, enemyFlag](rb::GameObject& go, bool user) {
        go.transform().SetLocalScale({1.2f, 0.8f, 0.05f});
        Shape(go, rb::PrimitiveType::Cube, user ? userFlag : enemyFlag);
    };
    return o;
}

}  // namespace

const std::string& GameScene::LastBuildError() {
    return LastError();
}

std::string GameScene::Register(rb::Engine& engine, const std::filesystem::path& dataDir) {
    GameConfigResult loaded = GameConfig::Load(ConfigFileIn(dataDir));
    if (!loaded.Ok()) return loaded.error;
    // The leaderboard's names are game data like the tuning: a missing or bad file stops the game.
    NameListResult names = NameList::Load(NameList::FileIn(dataDir));
    if (!names.Ok()) return names.error;
    auto config = std::make_shared<GameConfig>(std::move(loaded.config));
    auto nameList = std::make_shared<NameList>(std::move(names.list));
    EnvironmentConfigResult envs = EnvironmentConfig::Load(EnvironmentConfig::FileIn(dataDir));
    if (!envs.Ok()) return envs.error;
    auto environments = std::make_shared<EnvironmentConfig>(std::move(envs.config));
    engine.RegisterScene(kName, [config, nameList, environments, dataDir](rb::Scene& scene) {
        Build(scene, *config, dataDir, nameList);
        // The scenery of the level's group, set up once the level is placed.
        if (LastError().empty()) environments->Build(scene, config->Looks().camera.fieldOfView);
    });
    return "";
}

void GameScene::Build(rb::Scene& scene, const GameConfig& config, const std::filesystem::path& dataDir,
                      std::shared_ptr<const NameList> names) {
    LastError().clear();
    const GameLooks& looks = config.Looks();

    // Managers.
    rb::GameObject& controllerGo = scene.CreateGameObject("GameController");
    GameController& gc = controllerGo.AddComponent<GameController>();
    config.Apply(gc);
    // The names of the leaderboard's players; the pools are filled from the names file.
    RandomName& nameBuilder = controllerGo.AddComponent<RandomName>();
    nameBuilder.Share(names);
    controllerGo.AddComponent<NameGenerator>().nameGen = &nameBuilder;
    AIController& ai = scene.CreateGameObject("AIController").AddComponent<AIController>();
    config.Apply(ai);
    config.Apply(scene.CreateGameObject("StatsManager").AddComponent<StatsManager>());
    UserAppreciation& appreciation =
        scene.CreateGameObject("UserAppreciation").AddComponent<UserAppreciation>();
    config.Apply(appreciation);
    scene.CreateGameObject("KestADManager").AddComponent<KestADManager>();
    SoundManager& sound = BuildSoundManager(scene);
    config.Apply(scene.CreateGameObject("AppRatingScript").AddComponent<AppRatingScript>());

    // Pools: world effects under their own group, screen effects under the HUD canvas.
    rb::GameObject& worldPool = scene.CreateGameObject(gc._3DPool);
    rb::Pools::Register(gc._3DPool, &worldPool.transform());

    // Camera, light, ground, rope simulation and the free end of the player's rope.
    rb::GameObject& camGo = scene.CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition(looks.camera.position);
    camGo.transform().SetEulerAngles(looks.camera.rotation);
    gc._Cam = &camGo.AddComponent<rb::Camera>([&](rb::Camera& c) {
        c.fieldOfView = looks.camera.fieldOfView;
        c.backgroundColor = looks.camera.backgroundColor;
    });
    // The celebrations' shakes.
    camGo.AddComponent<CameraShake>();
    rb::GameObject& lightGo = scene.CreateGameObject("Light");
    lightGo.transform().SetEulerAngles(looks.light.rotation);
    lightGo.AddComponent<rb::Light>([&](rb::Light& l) { l.intensity = looks.light.intensity; });

    rb::GameObject& ground = scene.CreateGameObject("Ground");
    ground.layer = GameLayers::Ground;
    ground.AddComponent<rb::BoxCollider>([&](rb::BoxCollider& b) {
        b.size = looks.ground.size;
        // The top face is the board's level, y = 0.
        b.center = {0, -looks.ground.size.y * 0.5f, 0};
    });
    rb::GameObject& groundMesh = scene.CreateGameObject("GroundMesh", &ground.transform());
    groundMesh.transform().SetLocalPosition({0, -looks.ground.size.y * 0.5f, 0});
    groundMesh.transform().SetLocalScale(looks.ground.size);
    Shape(groundMesh, rb::PrimitiveType::Cube, Flat("Ground", looks.ground.color)).castShadows = false;

    rb::GameObject& solverGo = scene.CreateGameObject("Solver");
    gc._Solver = &solverGo.AddComponent<rb::RopeSolver>();
    gc._EndTipTempHolder = &scene.CreateGameObject("EndTipTempHolder");
    const BoardArt art =
        BoardArt::Make(looks.pole.color, looks.pole.radius, looks.pole.height, looks.area.multiplierColor,
                       {0.62f, 0.25f, 0.85f, 1}, gc._EnemyUIColor);
    if (!ai._AIHand) ai._AIHand = &art.MakeOpponentHand(scene);
    BuildRopeLooks(scene, gc, ai);
    // The player's touches: ray casts hit the poles and the ground by their layers.
    gc._PositionLayer = rb::LayerMask::Bit(GameLayers::Ground);
    gc._ConnectTipLayer = rb::LayerMask::Bit(GameLayers::Pole);
    scene.CreateGameObject("TouchManager").AddComponent<TouchManager>();

    // HUD. The rope tutorial overlay shows on the first level until that tutorial is done.
    rb::Settings& settings = rb::Settings::Current();
    const bool ropeTutorial =
        settings.GetInt(DataStrings::_Level, 1) <= 1 && settings.GetInt(DataStrings::_CreateRopeTut, 0) == 0;
    HudObjects hud = HudBuilder::Build(scene, config, looks, gc._UIPool, ropeTutorial);
    rb::Pools::Register(gc._UIPool, hud.canvas);
    // The coin shop over the HUD, the coin rewards and the vibrator's presets.
    ShopBuilder::Build(scene, config, hud);
    config.Apply(scene.CreateGameObject("Vibrator").AddComponent<Vibrator>());
    gc._UIManager = hud.hud;
    gc._TurnIndicatorText = hud.turnIndicatorText;
    hud.turnIndicatorText->SetColor(gc._PlayerUIColor);
    // Settings, consent, rate prompt and the advert card, over the HUD.
    ScreensBuilder::Build(scene, config.Screens(), *hud.canvas, sound);
    BuildTransition(scene, config);

    // Effect templates.
    gc._PoleParticle = &MakeBurst(scene, "PoleParticle", looks.poleParticle, gc._3DPool);
    rb::GameObject& winSpray = MakeSpray(scene, "WinSpray", looks.winSpray);
    rb::GameObject& loseSpray = MakeSpray(scene, "LoseSpray", looks.loseSpray);
    rb::GameObject& winPen = MakePen(scene, "WinPen", looks.winPen);
    rb::GameObject& losePen = MakePen(scene, "LosePen", looks.losePen);
    gc._WinSpray = &winSpray;
    gc._LoseSpray = &loseSpray;
    gc._WinPen = &winPen;
    gc._LosePen = &losePen;
    GameLooks::BurstLook streakLook = looks.poleParticle;
    streakLook.startScale *= 2;
    streakLook.endScale *= 3;
    // The streak ladder's celebrations, one template for each one its rungs name.
    std::vector<std::pair<std::string, rb::GameObject*>> celebrations;
    for (const GameLooks::Celebration& c : looks.celebrations)
        celebrations.emplace_back(c.name, &MakeCelebration(scene, c, gc._3DPool));
    for (size_t i = 0; i < appreciation._AreaCompleteFeedbacks.size() && i < looks.feedbackTemplates.size();
         ++i)
        for (const auto& [name, templ] : celebrations)
            if (name == looks.feedbackTemplates[i])
                appreciation._AreaCompleteFeedbacks[i]._ParticleTemplate = templ;
    rb::GameObject& finish = MakeBurst(scene, "FinishParticles", streakLook, gc._3DPool);
    finish.GetComponent<ReturnToPool>()->SetEnabled(false);
    rb::GameObject& finishCopy = scene.Instantiate(finish);
    finishCopy.SetActive(false);
    gc._FinisParticles = &finishCopy;

    // Level layouts.
    BoardLooks board;
    board.looks = looks;
    board.art = art;
    board.userFlag = Flat("UserFlag", gc._PlayerUIColor);
    board.enemyFlag = Flat("EnemyFlag", gc._EnemyUIColor);
    LevelListResult levels = LevelLoader::LoadLevelList(
        scene, LevelLoader::ListFileIn(dataDir),
        LevelOptions(board, &winSpray, &winPen, &loseSpray, &losePen), LevelListBuild::OnDemand);
    if (!levels.Ok()) {
        LastError() = levels.error;
        rb::Log::Error("scene", levels.error);
        hud.startScreenMessage->SetText(levels.error);
        return;
    }
    if (levels._AIDifficultyOnRepitition != 0)
        gc._AIDifficultyOnRepitition = levels._AIDifficultyOnRepitition;
    scene.CreateGameObject("LevelManager").AddComponent<LevelManager>([&](LevelManager& lm) {
        config.Apply(lm);
        lm._Levels = levels.levels;
        lm._BuildLayout = levels.build;
        // Each load plays one layout once: it is built for that play and played itself, not copied.
        lm._PlayBuiltLayoutInPlace = true;
    });
}
