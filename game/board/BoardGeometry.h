#pragma once
// The distance rules of board construction, on plain positions: which poles are the corners of an
// area and which corner pairs are its lines. The level layout applies them to its scene objects when
// it wakes; the level loader applies them to a file's positions to reject a layout whose areas would
// not close properly before the game starts on it.
//
// All tests compare squared distances with an absolute tolerance of 0.1 square units.
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/Math.h"

namespace BoardGeometry {

inline constexpr float kSqrTolerance = 0.1f;
// sqrt(3) to float precision.
inline constexpr float kSqrt3 = 1.7320508f;

// True when a and b are at squared distance r (within the tolerance). Inline: the board build
// asks it for every candidate corner and corner pair.
inline bool AtSqrDistance(rb::Vec3 a, rb::Vec3 b, float r) {
    return std::fabs((a - b).SqrLength() - r) < kSqrTolerance;
}

// Squared distance from a square area's centre to its corners: (sqrt(2 d^2) / 2)^2 = d^2 / 2.
float SquareCornerSqrDistance(float d);
// Squared distance from a triangular area's centre to its corners: (d / sqrt 3)^2 = d^2 / 3.
float TriangleCornerSqrDistance(float d);

// Indices of the poles at squared distance `cornerSqrDist` from the area, in pole order. Only the x
// and z of the area count: the reference point takes its height from the first pole.
std::vector<size_t> FindCorners(rb::Vec3 areaPosition, const std::vector<rb::Vec3>& polePositions,
                                float cornerSqrDist);

// The lines among the given corners: each unordered pair of corners that are d apart (squared
// distance d^2), as index pairs into `corners`, in the order first met (i over the list, then j).
std::vector<std::pair<size_t, size_t>> FindLines(const std::vector<rb::Vec3>& corners, float d);

}  // namespace BoardGeometry
