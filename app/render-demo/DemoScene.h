#pragma once
// The demo scene: a board of 4 x 4 poles on a pastel ground, a few ropes of both sides, two captured
// squares, a multiplier label, a HUD panel with the title, a score bar and two score badges.
#include "core/Math.h"

namespace rb {
class Scene;
}

namespace demo {

constexpr int kGrid = 4;
constexpr float kSpacing = 2.0f;
constexpr float kPoleHeight = 1.1f;

// Where pole (i, j) stands (its foot).
rb::Vec3 PolePosition(int i, int j);
void BuildScene(rb::Scene& scene);

}  // namespace demo
