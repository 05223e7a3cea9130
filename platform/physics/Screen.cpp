/*
 * Keeps one pixel size for the whole process, starting at the defaults and replaced through
 * SetSize.
 */
#include "physics/Screen.h"

#include <string>

#include "core/Log.h"

namespace rb {
namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() {
    return gWidth;
}

int Screen::height() {
    return gHeight;
}

bool Screen::SetSize(int width, int height) {
    // Both are checked before either is stored, so 800 x 0 does not leave a new width beside the
    // old height.
    if (width <= 0 || height <= 0) {
        Log::Error("physics", "screen size must be positive, got " + std::to_string(width) + " x " +
                                  std::to_string(height));
        return false;
    }
    gWidth = width;
    gHeight = height;
    return true;
}

}  // namespace rb
