/*
 * Finds an area's corners by their distance from its centre, then its sides by the distance
 * between corners. The two distance helpers supply the cornerSqrDist that FindCorners expects.
 */
#include "game/board/BoardGeometry.h"

#include <cmath>

namespace BoardGeometry {

float SquareCornerSqrDistance(float d) {
    float half = std::sqrt(2 * d * d) * 0.5f;
    return half * half;
}

float TriangleCornerSqrDistance(float d) {
    float r = d / kSqrt3;
    return r * r;
}

std::vector<size_t> FindCorners(rb::Vec3 areaPosition, const std::vector<rb::Vec3>& polePositions,
                                float cornerSqrDist) {
    std::vector<size_t> corners;
    if (polePositions.empty()) return corners;
    // Taking the poles' height makes the test flat, provided all poles stand level with the first.
    rb::Vec3 ref{areaPosition.x, polePositions[0].y, areaPosition.z};
    for (size_t i = 0; i < polePositions.size(); ++i)
        if (AtSqrDistance(polePositions[i], ref, cornerSqrDist)) corners.push_back(i);
    return corners;
}

std::vector<std::pair<size_t, size_t>> FindLines(const std::vector<rb::Vec3>& corners, float d) {
    std::vector<std::pair<size_t, size_t>> lines;
    float d2 = d * d;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = 0; j < corners.size(); ++j) {
            // For a square with d = 2, sides match at 4 and diagonals fail at 8. A corner paired
            // with itself gives 0, rejected only while d^2 is at least the tolerance.
            if (!AtSqrDistance(corners[i], corners[j], d2)) continue;
            bool known = false;
            for (auto& l : lines)
                if ((l.first == i && l.second == j) || (l.first == j && l.second == i)) known = true;
            if (!known) lines.emplace_back(i, j);
        }
    return lines;
}

}  // namespace BoardGeometry
