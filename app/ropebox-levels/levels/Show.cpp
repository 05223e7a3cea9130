/*
 * Provides the same two functions in two forms, chosen by ROPEBOX_LEVELS_WINDOW: one runs the game
 * scene in a desktop window with a PNG path set for the screenshot, the other reports that there
 * is no window. In the first form the settings are put in place and the scene is registered before
 * the app starts, and the scene is loaded only once the app has started.
 */
#include "levels/Show.h"

#ifdef ROPEBOX_LEVELS_WINDOW
#include <cstdlib>

#include "core/Core.h"
#include "game/levels/DataStrings.h"
#include "game/scene/GameScene.h"
#include "store/Settings.h"
#include "window/DesktopApp.h"
#endif

namespace levels {

#ifdef ROPEBOX_LEVELS_WINDOW

bool HasWindow() {
    return true;
}

std::string ShowInWindow(const ShowOptions& o, bool& noDisplay) {
    noDisplay = false;
    // Saved settings in memory: the picture changes nobody's progress.
    rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Settings::Current().SetInt(DataStrings::_Level, o.level);
    // The tutorials of level 1 would cover the board.
    rb::Settings::Current().SetInt(DataStrings::_CreateRopeTut, 1);
    rb::Settings::Current().SetInt(DataStrings::_ConquerAreaTut, 1);
    rb::DesktopOptions opts;
    opts.width = o.width;
    opts.height = o.height;
    opts.audio = false;
    opts.screenshotPath = o.png;
    opts.frames = o.frames;
    opts.hidden = false;
    opts.title = "ropebox-levels";
    rb::Engine engine;
    rb::DesktopApp app(opts);
    if (std::string err = GameScene::Register(engine, o.gameData); !err.empty()) return err;
    if (std::string err = app.Start(engine); !err.empty()) {
        // Asked only after a failed start, so the caller can tell a missing display from other
        // start errors.
        noDisplay = app.displayMissing();
        return err;
    }
    engine.LoadScene(GameScene::kName);
    // The result of loading is read from the scene class, before any frame is run.
    if (!GameScene::LastBuildError().empty()) return GameScene::LastBuildError();
    if (app.Run() != 0) return "cannot write " + o.png;
    return "";
}

#else

bool HasWindow() {
    return false;
}

std::string ShowInWindow(const ShowOptions&, bool& noDisplay) {
    // Set here too, so the caller's flag has a defined value in both builds.
    noDisplay = false;
    return "this build has no window (built without the desktop backends); use --plan";
}

#endif

}  // namespace levels
