// Looks at a screenshot of the render demo: it must be a real picture (many distinct colours), and
// the yellow top of every pole must be where the demo's camera projects it.
#include <cstdio>
#include <set>
#include <string>

#include "DemoScene.h"
#include "core/Core.h"
#include "physics/Camera.h"
#include "physics/Screen.h"
#include "render/Png.h"

namespace {

bool Yellowish(const uint8_t* p) {
    return p[0] > 150 && p[0] > p[2] + 60 && p[1] > p[2] + 20;
}

// Any yellow pixel within `r` pixels of (x, y) (y from the top).
bool YellowNear(const rb::PixelImage& img, int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < img.width && py < img.height && Yellowish(img.At(px, py)))
                return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_screenshot_check FILE.png\n");
        return 2;
    }
    rb::PixelImage img;
    std::string error;
    if (!rb::LoadPng(argv[1], img, error)) {
        std::fprintf(stderr, "render_screenshot_check: %s\n", error.c_str());
        return 1;
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        colours.insert(uint32_t{img.rgba[i]} << 16 | uint32_t{img.rgba[i + 1]} << 8 | img.rgba[i + 2]);
    std::printf("%dx%d, %zu distinct colours\n", img.width, img.height, colours.size());
    bool ok = true;
    if (colours.size() < 1000) {
        std::fprintf(stderr, "too few colours (%zu): the picture looks blank\n", colours.size());
        ok = false;
    }

    // The same scene, headless, at the picture's size: where does the camera put the poles?
    rb::Screen::SetSize(img.width, img.height);
    rb::Engine engine;
    engine.RegisterScene("Demo", demo::BuildScene);
    engine.LoadScene("Demo");
    rb::Camera* cam = rb::Camera::main();
    if (!cam) {
        std::fprintf(stderr, "the demo scene has no camera\n");
        return 1;
    }
    int found = 0, total = 0;
    for (int i = 0; i < demo::kGrid; ++i)
        for (int j = 0; j < demo::kGrid; ++j) {
            rb::Vec3 top = demo::PolePosition(i, j) + rb::Vec3{0, demo::kPoleHeight, 0};
            rb::Vec3 s = cam->WorldToScreenPoint(top);
            int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
            ++total;
            if (YellowNear(img, x, y, 3))
                ++found;
            else
                std::fprintf(stderr, "no pole top near pixel (%d, %d) for pole %d,%d\n", x, y, i, j);
        }
    // Between the poles of a free square there is board, not a pole.
    rb::Vec3 free = (demo::PolePosition(0, 1) + demo::PolePosition(1, 2)) * 0.5f;
    rb::Vec3 fs = cam->WorldToScreenPoint(free);
    const int fx = static_cast<int>(fs.x), fy = img.height - 1 - static_cast<int>(fs.y);
    if (YellowNear(img, fx, fy, 3)) {
        std::fprintf(stderr, "yellow at (%d, %d), where the board should be\n", fx, fy);
        ok = false;
    }
    std::printf("pole tops found where the camera puts them: %d of %d\n", found, total);
    if (found < total) ok = false;
    return ok ? 0 : 1;
}
