#include "sim/Harness.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "core/WallClock.h"
#include "game/board/ConnectorTip.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/LevelManager.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoaderScene.h"
#include "game/ui/UIManager.h"
#include "physics/Camera.h"
#include "services/AdService.h"
#include "services/Analytics.h"
#include "services/GameServices.h"
#include "services/Links.h"
#include "services/RatePrompt.h"
#include "store/DataDir.h"
#include "store/FileSettingsBackend.h"
#include "store/Settings.h"

namespace fs = std::filesystem;

namespace sim {

// Counts scene loads and remembers how many game starts had been reported when the last one
// happened, so that "the match has started" means a start of this scene run.
class SceneWatch final : public rb::EngineSystem {
  public:
    int loads = 0;
    size_t startsAtLoad = 0;

    void OnSceneLoaded(rb::Scene&) override {
        ++loads;
        startsAtLoad = StartReports();
    }
    static size_t StartReports() { return rb::GameServices::StartedCount(); }
};

namespace {

// A fresh folder under the system's temporary folder.
std::optional<fs::path> MakeTemporaryFolder(std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "ropebox-sim-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error = "cannot create a temporary data folder under " + base.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return fs::path(buf.data());
}

}  // namespace

Harness::Harness() : owned(std::make_unique<rb::Engine>()), eng(owned.get()) {
    watch = &eng->GetSystem<SceneWatch>();
    // How the advert stand-in answers until a script says otherwise: no interstitials, a rewarded
    // advert ready and its reward earned. Adverts count game seconds.
    rb::AdConfig& ads = rb::AdService::Get().config;
    ads.interstitialMode = rb::InterstitialMode::None;
    ads.rewardedReady = true;
    ads.rewardEarned = true;
    ads.autoClose = true;
    ads.countScaledTime = true;
    // Each run starts with the stand-ins fresh: nothing reported, asked for or opened yet. No rate
    // prompt unless a script asks for it (rateprompt show): it would cover the board of every
    // script that plays its level.
    rb::GameServices::ResetForTests();
    rb::RatePrompt::ResetForTests();
    rb::RatePrompt::SetHeadless(true);
    // Links the game opens (store, privacy, social) are recorded, never handed to the desktop.
    rb::Links::ResetForTests();
    rb::Links::SetRecordOnly(true);
}

Harness::Harness(rb::Engine& running) : eng(&running), registered(true) {
    watch = &eng->GetSystem<SceneWatch>();
}

Harness::~Harness() {
    // The scene goes before the settings' folder does.
    if (!owned) return;
    owned.reset();
    rb::Analytics::SetOutputDir({});
    if (temporaryFolder) {
        std::error_code ec;
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        fs::remove_all(saveFolder, ec);
    }
}

std::string Harness::Init(const HarnessOptions& options) {
    if (options.readOnlySettings) {
        rb::SettingsMap initial;
        if (options.saveDir) {
            std::error_code ec;
            if (!fs::is_directory(*options.saveDir, ec))
                return "the data folder " + options.saveDir->string() + " does not exist or is not a folder";
            saveFolder = fs::absolute(*options.saveDir, ec);
            const fs::path file = saveFolder / rb::kSettingsFileName;
            // Read only: a damaged file stays where it is, for the game to deal with.
            initial = rb::FileSettingsBackend::LoadReadOnly(file);
        }
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>(std::move(initial)));
        rb::Analytics::SetOutputDir({});
    } else {
        if (options.saveDir) {
            rb::DataDirResult dir = rb::PrepareDataDir(options.saveDir);
            if (!dir.Ok()) return dir.error;
            saveFolder = dir.dir;
        } else {
            std::string error;
            std::optional<fs::path> tmp = MakeTemporaryFolder(error);
            if (!tmp) return error;
            saveFolder = *tmp;
            temporaryFolder = true;
        }
        rb::Settings::Install(rb::FileSettingsBackend::InFolder(saveFolder));
        rb::Analytics::SetOutputDir(saveFolder);
    }

    std::error_code ec;
    if (!fs::is_regular_file(GameScene::ConfigFileIn(options.gameData), ec))
        return "the game data folder " + options.gameData.string() + " has no " +
               GameScene::ConfigFileIn(options.gameData).filename().string() +
               " (give the game's data folder with --game-data)";
    std::string error = GameScene::Register(*eng, options.gameData);
    if (!error.empty()) return error;
    error = LoaderScene::Register(*eng, options.gameData);
    if (!error.empty()) return error;
    registered = true;
    // The leaderboard's invented names are drawn from the wall clock's second: a run repeats
    // exactly only with it fixed.
    rb::WallClock::FixSecond(0);
    return "";
}

std::string Harness::LoadGame() {
    if (!registered) return "the game scene is not registered";
    eng->LoadScene(GameScene::kName);
    const std::string& error = GameScene::LastBuildError();
    return error;
}

std::string Harness::LoadLoader() {
    if (!registered) return "the game scene is not registered";
    eng->LoadScene(LoaderScene::kName);
    return "";
}

bool Harness::GameLoaded() const {
    // Asked several times a frame by the match loops: the name's length is known here, so this is a
    // length test and a four-byte compare rather than a strlen of the constant each time.
    static constexpr std::string_view kGame = GameScene::kName;
    return registered && std::string_view(eng->ActiveScene().name()) == kGame;
}

double Harness::Time() const {
    return eng->Clock().time;
}

GameController* Harness::Controller() const {
    return GameLoaded() ? GameController::Instance() : nullptr;
}

LevelManager* Harness::Levels() const {
    return GameLoaded() ? LevelManager::Instance() : nullptr;
}

UIManager* Harness::Hud() const {
    return GameLoaded() ? UIManager::Instance() : nullptr;
}

LevelDetailScript* Harness::Layout() const {
    LevelManager* lm = Levels();
    return lm ? lm->_CurrentLevelInfo : nullptr;
}

std::vector<ConnectorTip*> Harness::Poles() const {
    LevelDetailScript* layout = Layout();
    return layout ? layout->_Connectors : std::vector<ConnectorTip*>{};
}

std::optional<rb::Vec2> Harness::ScreenPoint(rb::Vec3 world) const {
    GameController* gc = Controller();
    const rb::Camera* cam = gc && gc->_Cam ? gc->_Cam : rb::Camera::main();
    if (!cam) return std::nullopt;
    const rb::Vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;
    return rb::Vec2{p.x, p.y};
}

bool Harness::MatchStarted() const {
    return GameLoaded() && SceneWatch::StartReports() > watch->startsAtLoad;
}

bool Harness::PlayerRopePending() const {
    GameController* gc = Controller();
    if (!gc) return false;
    if (gc->ropeCreated) return true;
    if (gc->_UndoGroupsCount <= 0 || gc->_UndoGroups.empty()) return false;
    const UndoInfo& group = gc->_UndoGroups.back();
    for (const rb::Ref<rb::GameObject>& rope : group._PlayerRopesCreated) {
        const rb::GameObject* go = rope.get();
        if (!go) continue;
        const CustomRopeGeneratorBase* gen = go->GetComponent<CustomRopeGeneratorBase>();
        if (gen && !gen->counted) return true;
    }
    return false;
}

bool Harness::InGameplay() const {
    GameController* gc = Controller();
    return gc && gc->_State == GameState::Gameplay;
}

bool Harness::PlayerReady() const {
    GameController* gc = Controller();
    return gc && MatchStarted() && gc->_State == GameState::Gameplay && gc->_Turn == DrawTurn::Player &&
           !PlayerRopePending() && !rb::AdService::Get().IsShowing();
}

bool Harness::EnemyTurn() const {
    GameController* gc = Controller();
    return gc && MatchStarted() && gc->_State == GameState::Gameplay && gc->_Turn == DrawTurn::Enemy;
}

bool Harness::LevelOver() const {
    UIManager* hud = Hud();
    if (!hud) return false;
    auto shown = [](const rb::GameObject* go) { return go && go->activeInHierarchy(); };
    return shown(hud->_LevelCompletePanel) || shown(hud->_LevelFailPanel);
}

void Harness::Stroke(rb::Vec2 from, rb::Vec2 to, int steps) {
    injector.Down(from.x, from.y);
    Frame();
    for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        injector.Move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        Frame();
    }
    injector.Up(to.x, to.y);
    Frame();
}

int Harness::SceneLoads() const {
    return watch->loads;
}

}  // namespace sim
