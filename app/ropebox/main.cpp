// ropebox: the game in a desktop window. It plays the saved level (or --level N), keeps its saved
// settings and analytics in the data folder (or --data-dir DIR), and can render a few frames to a PNG
// and exit (--screenshot FILE --frames N), which is how the README's picture is made.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "audio/Synth.h"
#include "core/Core.h"
#include "core/Numbers.h"
#include "game/board/GameController.h"
#include "game/board/UserAppreciation.h"
#include "game/levels/DataStrings.h"
#include "game/scene/DataLocation.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoaderScene.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/UIManager.h"
#include "render/RenderSystem.h"
#include "services/AdService.h"
#include "services/Analytics.h"
#include "services/GameServices.h"
#include "services/RatePrompt.h"
#include "store/DataDir.h"
#include "store/FileSettingsBackend.h"
#include "store/Settings.h"
#include "ui/Button.h"
#include "window/DesktopApp.h"

namespace {

void PrintUsage() {
    std::printf(
        "usage: ropebox [options]\n"
        "  --level N           play level N (it becomes the saved level)\n"
        "  --data-dir DIR      keep saved settings and analytics in DIR\n"
        "                      (default $XDG_DATA_HOME/ropebox or ~/.local/share/ropebox)\n"
        "  --open SCREEN       once the match has begun, open a screen: settings, shop, consent,\n"
        "                      rate, advert (a rewarded advert), interstitial, steps-offer (the\n"
        "                      streak's advert offer), erase (the erase confirmation), or coins (a\n"
        "                      won level's coins fly to the counter and are added to it),\n"
        "                      celebration (the streak ladder's top rung) or next-level (the\n"
        "                      fade into the next level), won or lost (the end panels over the\n"
        "                      board as it stands), for screenshots and demos\n"
        "  --seed N            seed the game's random draws (repeatable matches for pictures)\n"
        "%s"
        "  --help              this text\n",
        rb::DesktopUsage().c_str());
}

// Opens one of the screens around the match once the game scene has run for a second (--open), so
// that a screenshot can show it.
class ScreenOpener final : public rb::EngineSystem {
  public:
    std::string screen;

    void OnSceneLoaded(rb::Scene& scene) override {
        framesInGame = scene.name() == GameScene::kName ? 0 : -1;
    }
    void OnRoutines() override {
        if (screen.empty() || done || framesInGame < 0 || ++framesInGame < 60) return;
        done = true;
        if (screen == "settings" || screen == "erase") {
            // Erase: the settings screen with its confirmation up.
            for (const char* name : {"SettingsBtn", "EraseBtn"}) {
                if (screen == "settings" && std::string(name) == "EraseBtn") break;
                for (rb::Button* b : rb::ActiveScene().FindObjectsOfType<rb::Button>(true))
                    if (b->gameObject().name == name) b->OnPointerClick();
            }
        } else if (screen == "shop") {
            // The HUD's coin pill opens the shop.
            for (rb::Button* b : rb::ActiveScene().FindObjectsOfType<rb::Button>())
                if (b->gameObject().name == "ShopBtn") b->OnPointerClick();
        } else if (screen == "coins") {
            if (CoinRewards* coins = CoinRewards::Instance())
                if (GameController* gc = GameController::Instance()) coins->OnLevelWon(gc->_Areas);
        } else if (screen == "celebration") {
            UserAppreciation* ua = UserAppreciation::Instance();
            GameController* gc = GameController::Instance();
            if (ua && gc && !ua->_AreaCompleteFeedbacks.empty())
                ua->ShowFeedback(ua->_AreaCompleteFeedbacks.back(), gc->_3DPool);
        } else if (screen == "next-level") {
            if (GameController* gc = GameController::Instance()) gc->GoToNextLevel();
        } else if (screen == "won" || screen == "lost") {
            // The end panels over the level as it stands.
            if (UIManager* hud = UIManager::Instance())
                screen == "won" ? hud->OnLevelCompleted() : hud->OnLevelFailed();
        } else if (screen == "consent") {
            rb::GameServices::ShowSettingsScreen();
        } else if (screen == "rate") {
            rb::RatePrompt::Request();
        } else if (screen == "advert") {
            rb::AdService::Get().ShowRewarded(nullptr);
        } else if (screen == "steps-offer") {
            if (UIManager* hud = UIManager::Instance()) hud->ShowExtraStepVideoAdPanel();
        } else if (screen == "interstitial") {
            rb::AdConfig& ads = rb::AdService::Get().config;
            ads.interstitialFirstRequestsWithout = 0;
            ads.interstitialMinIntervalSeconds = 0;
            rb::AdService::Get().ShowInterstitial(nullptr);
        }
    }

  private:
    int framesInGame = -1;
    bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
    rb::DesktopOptions opts;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (std::string err = rb::ParseDesktopArgs(args, opts); !err.empty()) {
        std::fprintf(stderr, "ropebox: %s\n", err.c_str());
        return 2;
    }
    std::optional<int> level;
    std::optional<std::filesystem::path> dataDir;
    std::string openScreen;
    std::optional<int> seed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "ropebox: %s needs a value (see --help)\n", name);
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            PrintUsage();
            return 0;
        } else if (a == "--level") {
            const std::string* v = value("--level");
            int n = 0;
            if (!v) return 2;
            if (!rb::ReadWholeNumber(*v, 1, INT_MAX, n)) {
                std::fprintf(stderr, "ropebox: --level: expected a level number of 1 or more, got \"%s\"\n",
                             v->c_str());
                return 2;
            }
            level = n;
        } else if (a == "--open") {
            const std::string* v = value("--open");
            if (!v) return 2;
            const std::vector<std::string> screens = {
                "settings", "shop",  "consent",     "rate",       "advert", "interstitial", "steps-offer",
                "erase",    "coins", "celebration", "next-level", "won",    "lost"};
            if (std::find(screens.begin(), screens.end(), *v) == screens.end()) {
                std::fprintf(
                    stderr,
                    "ropebox: --open: \"%s\" is not a screen (settings, shop, consent, rate, advert, "
                    "interstitial, steps-offer, erase, coins, celebration, next-level, won, lost)\n",
                    v->c_str());
                return 2;
            }
            openScreen = *v;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            int n = 0;
            if (!v) return 2;
            if (!rb::ReadWholeNumber(*v, 0, INT_MAX, n)) {
                std::fprintf(stderr, "ropebox: --seed: expected a whole number of 0 or more, got \"%s\"\n",
                             v->c_str());
                return 2;
            }
            seed = n;
        } else if (a == "--data-dir") {
            const std::string* v = value("--data-dir");
            if (!v) return 2;
            dataDir = *v;
        } else {
            std::fprintf(stderr, "ropebox: unknown option \"%s\" (see --help)\n", a.c_str());
            return 2;
        }
    }

    std::string tried;
    const std::filesystem::path gameData = gamedata::FindGameDataDir(&tried);
    if (gameData.empty()) {
        std::fprintf(stderr, "ropebox: cannot find the game data (game.json and levels/); looked in:\n%s",
                     tried.c_str());
        return 1;
    }
    rb::DataDirResult saveDir = rb::PrepareDataDir(dataDir);
    if (!saveDir.Ok()) {
        std::fprintf(stderr, "ropebox: %s\n", saveDir.error.c_str());
        return 1;
    }
    rb::Settings::Install(rb::FileSettingsBackend::InFolder(saveDir.dir));
    rb::Analytics::SetOutputDir(saveDir.dir);

    rb::Engine engine;
    rb::DesktopApp app(opts);
    // With a sound device the clips are made on other threads while the window opens; without one
    // nothing ever needs their samples. A player who turned both music and sound effects off hears
    // nothing: the device opens (and a clip is made) only once one of them is turned back on.
    const rb::Settings& saved = rb::Settings::Current();
    if (saved.GetInt(DataStrings::_MusicVolume, 1) == 0 && saved.GetInt(DataStrings::_SFXVolume, 1) == 0)
        app.OpenSoundWhenHeard(engine);
    else if (app.OpenSound(engine))
        rb::Synth::Prepare();
    if (std::string err = GameScene::Register(engine, gameData); !err.empty()) {
        std::fprintf(stderr, "ropebox: %s\n", err.c_str());
        return 1;
    }
    if (std::string err = LoaderScene::Register(engine, gameData); !err.empty()) {
        std::fprintf(stderr, "ropebox: %s\n", err.c_str());
        return 1;
    }
    // The rate prompt is a panel the player answers on screen.
    rb::RatePrompt::SetHeadless(false);
    if (std::string err = app.Start(engine); !err.empty()) {
        std::fprintf(stderr, "ropebox: %s\n", err.c_str());
        if (app.displayMissing()) std::fputs(rb::NoDisplayHelp("ropebox").c_str(), stderr);
        return 1;
    }
    // The level switch saves the level it plays, as the level sequencer's editor switch does; saving
    // it before the first scene is built lets the HUD of that scene know the level too.
    if (level) rb::Settings::Current().SetInt(DataStrings::_Level, *level);
    if (seed) rb::Random::InitState(static_cast<uint32_t>(*seed));
    // The game starts in the loader, which loads the game scene; a level that cannot be loaded shows
    // its error on the game's start screen.
    engine.GetSystem<ScreenOpener>().screen = openScreen;
    // The scenery's swaying and turning props are tagged "Ambient": a still board rests even while
    // they move.
    engine.GetSystem<rb::RenderSystem>().SetAmbient("Ambient");
    engine.LoadScene(LoaderScene::kName);
    return app.Run();
}
