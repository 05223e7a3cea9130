// Helper of the desktop tests: builds the game scene headless on a level at a window size and
//   poles LEVEL W H           prints each pole's window position ("x y", origin top-left), one a line
//   buttons LEVEL W H         prints the window position of every button of the scene, shown or not
//                             (panels that open later included), "x y name", one a line
//   check FILE LEVEL W H      checks a screenshot of that level: a real picture (many colours) with
//                             a pole drawn where the camera puts every pole
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "core/Core.h"
#include "game/board/ConnectorTip.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/common/Utilities.h"
#include "game/levels/DataStrings.h"
#include "game/scene/DataLocation.h"
#include "game/scene/GameScene.h"
#include "physics/Camera.h"
#include "physics/Screen.h"
#include "render/Png.h"
#include "store/Settings.h"
#include "ui/BuildOnShow.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace {

// The poles' wood colour, lit or shaded.
bool PoleColoured(const uint8_t* p) {
    return p[0] > 110 && p[0] > p[2] + 50 && p[1] > p[2] + 25;
}

bool PoleNear(const rb::PixelImage& img, int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < img.width && py < img.height && PoleColoured(img.At(px, py)))
                return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int base = mode == "check" ? 3 : 2;
    if ((mode != "poles" && mode != "buttons" && mode != "check") || argc != base + 3) {
        std::fprintf(stderr, "usage: %s poles|buttons LEVEL W H | check FILE LEVEL W H\n", argv[0]);
        return 2;
    }
    const int level = std::atoi(argv[base]);
    const int w = std::atoi(argv[base + 1]), h = std::atoi(argv[base + 2]);
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    rb::Screen::SetSize(w, h);
    rb::Settings::Current().SetInt(DataStrings::_Level, level);
    rb::Engine engine;
    if (std::string err = GameScene::Register(engine, gamedata::FindGameDataDir()); !err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    engine.LoadScene(GameScene::kName);
    engine.Frame(1.0f / 60.0f);
    GameController* gc = GameController::Instance();
    if (!gc || !gc->_CurrentLevelInfo || !gc->_Cam) {
        std::fprintf(stderr, "the level did not start\n");
        return 1;
    }
    if (mode == "buttons") {
        // Every panel shown for one frame, so that its buttons are laid out where they appear
        // (the screens made when first shown are made first).
        rb::BuildOnShow::BuildAll(engine.ActiveScene());
        std::vector<rb::GameObject*> shown;
        for (rb::Button* b : engine.ActiveScene().FindObjectsOfType<rb::Button>(true))
            for (rb::Transform* t = &b->transform(); t; t = t->parent())
                if (!t->gameObject().activeSelf()) {
                    t->gameObject().SetActive(true);
                    shown.push_back(&t->gameObject());
                }
        engine.Frame(1.0f / 60.0f);
        for (rb::Button* b : engine.ActiveScene().FindObjectsOfType<rb::Button>(true))
            if (const rb::RectTransform* rt = b->gameObject().GetComponent<rb::RectTransform>()) {
                const rb::Rect r = Utilities::RectTransformToScreenSpace(*rt);
                const rb::Vec2 c = r.center();
                if (c.x < 0 || c.y < 0 || c.x >= w || c.y >= h) continue;
                std::printf("%d %d %s\n", static_cast<int>(c.x + 0.5f), static_cast<int>(h - c.y + 0.5f),
                            b->gameObject().name.c_str());
            }
        return 0;
    }
    const auto& poles = gc->_CurrentLevelInfo->_Connectors;
    if (mode == "poles") {
        for (auto* pole : poles) {
            const rb::Vec3 s = gc->_Cam->WorldToScreenPoint(pole->transform().position());
            std::printf("%d %d\n", static_cast<int>(s.x + 0.5f), static_cast<int>(h - s.y + 0.5f));
        }
        return 0;
    }
    rb::PixelImage img;
    std::string error;
    if (!rb::LoadPng(argv[2], img, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (img.width != w || img.height != h) {
        std::fprintf(stderr, "the screenshot is %dx%d, expected %dx%d\n", img.width, img.height, w, h);
        return 1;
    }
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    int missing = 0;
    for (auto* pole : poles) {
        // Half-way up the pole.
        const rb::Vec3 s = gc->_Cam->WorldToScreenPoint(pole->transform().position() + rb::Vec3{0, 0.6f, 0});
        const int x = static_cast<int>(s.x + 0.5f), y = static_cast<int>(img.height - s.y + 0.5f);
        if (!PoleNear(img, x, y, 6)) {
            std::fprintf(stderr, "no pole drawn near %d,%d (%s)\n", x, y, pole->gameObject().name.c_str());
            ++missing;
        }
    }
    std::printf("%zu colours, %zu poles, %d missing\n", colours.size(), poles.size(), missing);
    return colours.size() >= 500 && missing == 0 ? 0 : 1;
}
