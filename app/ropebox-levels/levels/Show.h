#pragma once
// The game's own picture of a level: the game scene on that level, drawn by the real renderer in a
// window (a display or Xvfb is needed), saved after a number of frames as a PNG.
#include <filesystem>
#include <string>

namespace levels {

struct ShowOptions {
    // A game data folder whose level `level` is the layout to picture.
    std::filesystem::path gameData;
    int level = 1;
    std::string png;
    int width = 540, height = 960;
    int frames = 90;
};

// "" or the error; `noDisplay` is set when the window could not open for want of a display.
std::string ShowInWindow(const ShowOptions& options, bool& noDisplay);
// Whether this build has the desktop backends.
bool HasWindow();

}  // namespace levels
