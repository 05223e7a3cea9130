#pragma once
// Plan: a plain top-down drawing of a board, for `show --plan`: the areas (tinted by their value),
// the lines with their indices, the poles with theirs, and each area's value at its centre. It is
// drawn on the CPU and needs no display. The view is the camera's: x to the right, far rows (larger
// z) at the top.
#include <string>

#include "levels/Board.h"
#include "render/Renderer.h"

namespace levels {

// Draws `board` on a picture whose longer side is `size` pixels. "" or the error.
std::string DrawPlan(const Board& board, const std::string& title, int size, rb::PixelImage& out);

}  // namespace levels
