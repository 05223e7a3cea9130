/*
 * Reads the window and rendering options from a command line and supplies the matching help texts.
 * ParseDesktopArgs walks the arguments once from left to right, writes each option it knows into
 * the DesktopOptions and gathers the others for the program's own parsing. The first bad value
 * ends the walk with a message; args is then unchanged, but options read before it are already
 * stored. DesktopApp later acts on the result.
 */
#include "window/DesktopOptions.h"

#include "core/Numbers.h"

namespace rb {

std::string ParseDesktopArgs(std::vector<std::string>& args, DesktopOptions& out) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        // The copy may be cut at "=" below, while args[i] keeps the full text in case the argument
        // has to be passed on.
        std::string a = args[i];
        std::string value;
        bool hasInline = false;
        // Only arguments starting with "--" are split, so a plain "a=b" stays whole. The cut is at
        // the first "=": "--screenshot=a=b.png" gives the file name "a=b.png".
        if (a.rfind("--", 0) == 0) {
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        // Fetches the option's value from either form, "--fps=30" or "--fps 30". In the second it
        // advances i, so the loop does not see the value as an argument of its own; call it at
        // most once per option.
        auto takeValue = [&](std::string& v) -> bool {
            if (hasInline) {
                v = value;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--size") {
            if (!takeValue(v)) return "--size needs a value like 540x960";
            size_t x = v.find_first_of("xX");
            // Both numbers go into locals first, so a bad height does not leave a new width in
            // out. For "540x960" x is 3, giving "540" and "960".
            int w = 0, h = 0;
            if (x == std::string::npos || !ReadWholeNumber(v.substr(0, x), 64, 16384, w) ||
                !ReadWholeNumber(v.substr(x + 1), 64, 16384, h))
                return "--size: \"" + v +
                       "\" is not WIDTHxHEIGHT with both between 64 and 16384 (e.g. 540x960)";
            out.width = w;
            out.height = h;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--no-vsync") {
            out.vsync = false;
        } else if (a == "--fps") {
            // When the value is missing, v is still empty and the message quotes "".
            if (!takeValue(v) || !ReadWholeNumber(v, 0, 1000, out.maxFps))
                return "--fps: \"" + v + "\" is not a frame cap between 0 (none) and 1000";
            // Records that the cap was asked for: DesktopApp::Start otherwise lifts it for a
            // screenshot run.
            out.maxFpsGiven = true;
        } else if (a == "--aa") {
            if (!takeValue(v)) return "--aa needs a mode: auto, msaa, fxaa or off";
            bool known = false;
            // Matching goes through AntiAliasingName, so a mode's spelling here is the one the log
            // prints. A new mode must be added to this list and to the texts that name the modes.
            for (AntiAliasing m : {AntiAliasing::Automatic, AntiAliasing::Multisample,
                                   AntiAliasing::EdgeFilter, AntiAliasing::Off})
                if (v == AntiAliasingName(m)) {
                    out.antiAliasing = m;
                    known = true;
                }
            if (!known) return "--aa: \"" + v + "\" is not one of auto, msaa, fxaa and off";
        } else if (a == "--msaa") {
            if (!takeValue(v) || !ReadWholeNumber(v, 0, 16, out.samples))
                return "--msaa: \"" + v + "\" is not a sample count between 0 and 16";
            // 0 and 1 sample both mean no smoothing; 2 to 16 select multisampling. --aa writes the
            // same field, so the later of the two options decides the mode: "--aa fxaa --msaa 4"
            // ends with multisampling.
            out.antiAliasing = out.samples >= 2 ? AntiAliasing::Multisample : AntiAliasing::Off;
        } else if (a == "--mute") {
            out.audio = false;
        } else if (a == "--hidden") {
            out.hidden = true;
        } else if (a == "--always-draw") {
            out.drawOnDemand = false;
        } else if (a == "--screenshot") {
            if (!takeValue(v) || v.empty())
                return "--screenshot needs a file name (e.g. --screenshot shot.png)";
            out.screenshotPath = v;
        } else if (a == "--frames") {
            // The lower bound is 1 because DesktopApp takes 0 or less as "not given": 3 frames for
            // a screenshot, otherwise no limit.
            if (!takeValue(v) || !ReadWholeNumber(v, 1, 1000000, out.frames))
                return "--frames: \"" + v + "\" is not a frame count between 1 and 1000000";
        } else {
            rest.push_back(args[i]);
        }
    }
    // Reached only when every option was valid; what remains keeps its original order and text.
    args = std::move(rest);
    return "";
}

// The defaults appear here as plain text, so they must be changed together with the option values;
// the 3 frames for a screenshot are set in DesktopApp's constructor.
std::string DesktopUsage() {
    return "  --size WxH          window size (default 540x960, portrait)\n"
           "  --fullscreen        start fullscreen (F11 switches at any time)\n"
           "  --screenshot FILE   render a few frames, save the last as a PNG and exit\n"
           "  --frames N          frames to render before the screenshot (default 3), or frames to run\n"
           "  --hidden            no visible window (with --screenshot)\n"
           "  --mute              no sound\n"
           "  --always-draw       draw and present every frame, even when nothing on screen changes\n"
           "  --no-vsync          do not wait for the display's refresh\n"
           "  --fps N             frame cap (default 60, 0 = none)\n"
           "  --aa MODE           edge smoothing: auto (multisampling on a graphics card, the edge\n"
           "                      filter on a software renderer), msaa, fxaa or off\n"
           "  --msaa N            multisampling with N samples (default 4; 0 = no smoothing)\n";
}

// The program name is used twice, in the sentence and in the example command, so it should be the
// name the user types.
std::string NoDisplayHelp(const std::string& program) {
    return program +
           " needs a display to open its window. Without one (a server, a container, CI), run it under a\n"
           "virtual X server, for example:\n"
           "  xvfb-run -a -s \"-screen 0 1280x720x24\" " +
           program +
           " --screenshot shot.png\n"
           "(xvfb-run is in the Debian package xvfb).\n";
}

}  // namespace rb
