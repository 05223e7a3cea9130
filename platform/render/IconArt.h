#pragma once
// IconArt: the UI's symbols, drawn by the game rather than taken from a font. Each icon is a signed
// distance function in a unit square (x and y from -1 to 1, y up) built from circles, capsules,
// polygons and arcs; the font atlas bakes every icon into a cell of its own as anti-aliased
// coverage, so an icon is drawn like a glyph (one UI draw, mipmaps when small, edge sharpening when
// large) and looks the same whatever the text font is.
//
//   float d = rb::IconDistance(0x2605, {0.1f, 0.2f});   // < 0 inside the star
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace rb {

// The code points that have a drawn icon (the values of the sprite table in Sprites.cpp).
const std::vector<uint32_t>& DrawnIconCodepoints();
bool IsDrawnIcon(uint32_t codepoint);

// The signed distance from `p` (unit square, y up) to the icon's edge, in the unit square's units:
// negative inside. Code points without an icon give a large positive distance.
float IconDistance(uint32_t codepoint, Vec2 p);

// Draws the icon into a `cell` x `cell` coverage picture (first row the top), one byte a pixel,
// at `dst` with `stride` bytes a row; `margin` pixels on every side stay empty.
void DrawIcon(uint32_t codepoint, int cell, int margin, uint8_t* dst, int stride);

}  // namespace rb
