// ropebox in a browser page. The game data and the font come with the page (preloaded into the
// virtual file system); saved settings live in the browser's local storage. The page reads the game
// through window.ropebox: state() is the same JSON state that ropebox-sim prints, and `ready`
// resolves when the player's first turn has begun.
#include <emscripten.h>

#include <memory>
#include <string>

#include "core/Core.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoaderScene.h"
#include "render/RenderSystem.h"
#include "sim/Harness.h"
#include "sim/StateDump.h"
#include "store/KeyValueSettingsBackend.h"
#include "store/Settings.h"
#include "web/WebApp.h"
#include "web/WebPage.h"

namespace {

// Where the page's preloaded game data is in the virtual file system.
constexpr const char* kGameData = "/data";
// The prefix of the game's entries in local storage.
constexpr const char* kStoragePrefix = "ropebox.";

std::unique_ptr<sim::Harness> view;

int Fail(const std::string& message) {
    rb::Log::Error("ropebox", message);
    rb::WebPage::ShowError(message);
    return 1;
}

}  // namespace

// The state as one JSON text, valid until the next call (window.ropebox.state() parses it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* ropebox_state() {
    static std::string text;
    text = view ? sim::BuildState(*view).dump() : std::string("null");
    return text.c_str();
}

int main() {
    rb::WebPage::SendLogToConsole();
    rb::WebPage::InstallServices();
    rb::Settings::Install(
        std::make_unique<rb::KeyValueSettingsBackend>(rb::WebPage::LocalStorage(), kStoragePrefix));

    static rb::Engine engine;
    static rb::WebApp app;
    if (std::string err = GameScene::Register(engine, kGameData); !err.empty()) return Fail(err);
    if (std::string err = LoaderScene::Register(engine, kGameData); !err.empty()) return Fail(err);
    if (std::string err = app.Start(engine); !err.empty()) return Fail(err);
    view = std::make_unique<sim::Harness>(engine);
    // The scenery's swaying trees alone keep the page drawing only briefly.
    engine.GetSystem<rb::RenderSystem>().SetAmbient("Ambient");
    // The game starts in the loader, which loads the game scene over a few frames.
    engine.LoadScene(LoaderScene::kName);

    app.Run([ready = false, failed = false]() mutable {
        // A level that cannot be loaded shows on the page as well as on the game's start screen.
        if (!failed && !GameScene::LastBuildError().empty()) {
            failed = true;
            Fail(GameScene::LastBuildError());
        }
        if (ready || !view->PlayerReady()) return;
        ready = true;
        rb::WebPage::GameReady();
    });
}
