#pragma once
// Pattern: the figures the level-authoring tools lay out copies of a template in.
enum class Pattern {
    Rectangle = 0,
    Mesh = 1,
    Triangle = 2,
    CupPattern = 3,
    TriangleFill = 4,
    Pentagon = 5,
    Hexagon = 6,
    Octagon = 7,
};
