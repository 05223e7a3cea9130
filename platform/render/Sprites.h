#pragma once
// The procedural pictures that an Image's sprite name stands for. The game has no image files:
// every picture is a shape drawn by the UI shader, or an icon the font atlas bakes from IconArt.
//
//   ""  "rect"  "white"     a plain rectangle
//   "rounded"               a rectangle with rounded corners, radius 0.2 x the shorter side
//   "rounded:F"             ... with radius F x the shorter side (0 .. 0.5), e.g. "rounded:0.1"
//   "bar"  "pill"           fully rounded ends (radius 0.5 x the shorter side)
//   "circle"                the ellipse inside the rectangle (a circle when it is square)
//   "ring"  "ring:F"        the outline of that ellipse, F x the shorter side thick (0.12)
//   "shadow"  "shadow:F"    a soft, blurred rounded rectangle for drop shadows; F = blur (0.25)
//   "glow"                  a soft round spot that fades out to the edge
//   "button"  "button:F"    a raised button: a rounded face (radius F x the shorter side, 0.3)
//                           over a darker bottom edge a tenth of the shorter side high, with a soft
//                           shadow under it; a pressed button sinks onto its edge
//   "icon:NAME"             a symbol drawn by the game (render/IconArt.h), fitted into the
//                           rectangle keeping its aspect: star, check, cross, close, gear,
//                           settings, music, sound, undo, restart, play, back, pause, heart, home,
//                           menu, dot, bolt, flag, info, smile, sad, up, down, left, right, hand,
//                           sun, cloud, flower, snow, spade, club, diamond, plus, minus, ad (the
//                           advert mark), trophy, skip, step (the extra step), coin
// Unknown names draw a plain rectangle and are reported once in the log.
#include <cstdint>
#include <string>
#include <vector>

namespace rb {

struct SpriteShape {
    enum class Kind { Rect, Rounded, Ellipse, Ring, Shadow, Glow, Glyph, Pause, Button };
    Kind kind = Kind::Rect;
    // Rounded, Button: corner radius; Ring: thickness; Shadow: blur; all as fractions of the
    // shorter side.
    float param = 0;
    uint32_t codepoint = 0;  // Glyph
    bool known = true;
};

SpriteShape ParseSprite(const std::string& name);

// The code points of the icons (the UI font's atlas bakes their drawings with its characters).
const std::vector<uint32_t>& IconCodepoints();

}  // namespace rb
