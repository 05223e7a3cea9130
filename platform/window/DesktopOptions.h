#pragma once
// The command-line options every desktop executable shares (window, screenshot, sound), parsed out
// of the argument list so that the program can read its own options from what is left:
//
//   rb::DesktopOptions opts;
//   std::vector<std::string> args(argv + 1, argv + argc);
//   if (std::string err = rb::ParseDesktopArgs(args, opts); !err.empty()) { print err; return 2; }
//   // args now holds only the options this module does not know
#include <string>
#include <vector>

#include "render/gles/GlesRenderer.h"

namespace rb {

struct DesktopOptions {
    int width = 540;  // window size; the drawing surface may be larger on dense screens
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    int maxFps = 60;
    // --fps was given: a screenshot run keeps that cap too (otherwise it runs uncapped).
    bool maxFpsGiven = false;
    // Edge smoothing of the 3D view, and the samples when it multisamples.
    AntiAliasing antiAliasing = AntiAliasing::Automatic;
    int samples = 4;
    bool audio = true;
    // Renders `frames` frames with a fixed 1/60 s step, saves the last one to `screenshotPath` (PNG)
    // and stops.
    std::string screenshotPath;
    int frames = 0;  // with a screenshot: frames to render first (default 3); without: 0 = run until closed
    bool hidden = false;  // no visible window (screenshots on a desktop)
    // Present a frame only when the picture changed; while it stays the same, frames run at
    // `idleFps` and wait for input in between (screenshot runs and runs of a given number of
    // frames always draw).
    bool drawOnDemand = true;
    int idleFps = 15;
    std::string title = "ropebox";
};

// Takes the options below out of `args` (both "--opt value" and "--opt=value"):
//   --size WxH  --fullscreen  --no-vsync  --fps N  --aa MODE  --msaa N  --mute  --screenshot FILE
//   --frames N  --hidden  --always-draw
// Returns "" or a message naming the bad option and value; the options seen until then are set.
std::string ParseDesktopArgs(std::vector<std::string>& args, DesktopOptions& out);
// The lines of --help for those options.
std::string DesktopUsage();
// What to tell a user who ran `program` where there is no display.
std::string NoDisplayHelp(const std::string& program);

}  // namespace rb
