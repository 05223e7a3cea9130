#pragma once
// Figures: the boards `generate` lays out. Square boards are sets of cells (column, row) of the
// square grid; triangular boards are sets of triangles of the triangular lattice. Every figure is
// centred on the origin with the pole spacing d, poles in row order and areas in row order, and each
// area lists its own corners, so a layout made from a figure is valid by construction: every area
// has its 3 or 4 corners d apart, and a side two areas share is one line.
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace levels {

struct Figure {
    struct Area {
        double x = 0, z = 0;
        // Pole indices: square (c, r) (c+1, r) (c, r+1) (c+1, r+1); triangle in lattice order.
        std::vector<int> corners;
    };
    bool triangular = false;
    std::vector<std::pair<double, double>> poles;  // (x, z)
    std::vector<Area> areas;
};

using Cell = std::pair<int, int>;             // (column, row)
using Triangle = std::tuple<int, int, bool>;  // (i, j, pointing up)

Figure SquareBoard(const std::set<Cell>& cells, double spacing);
Figure TriangleBoard(const std::set<Triangle>& triangles, double spacing);

// Square figures.
std::set<Cell> RectangleCells(int columns, int rows);
// Without the blocks of cells (column, row, width, height).
std::set<Cell> WithoutBlocks(std::set<Cell> cells, const std::vector<std::tuple<int, int, int, int>>& blocks);
// An n x n square without a centred square hole of `hole` x `hole` cells.
std::set<Cell> RingCells(int size, int hole);
// An n x n square with its four corners cut off in steps of `cut` cells (cut = (n-1)/2: a diamond).
std::set<Cell> OctagonCells(int size, int cut);
// A U: a base of `base` cells and two walls of `wall` cells each, `height` rows in all.
std::set<Cell> CupCells(int base, int height, int wall);
// A stepped pyramid: `base` cells at the bottom, two fewer in each row above.
std::set<Cell> PyramidCells(int base);

// Triangular figures.
// A triangle of side n: n^2 small triangles.
std::set<Triangle> TriangleTriangles(int side);
std::set<Triangle> ParallelogramTriangles(int columns, int rows);
// A hexagon of side n: 6 n^2 small triangles.
std::set<Triangle> HexagonTriangles(int side);
// A pentagon of side n: a triangle of side 3n without two of its corners (triangles of side n),
// 7 n^2 small triangles.
std::set<Triangle> PentagonTriangles(int side);

// The camera placement that frames the figure on a portrait phone screen (9:16, 60 degree vertical
// field of view, looking down at 62 degrees) between the HUD and the buttons, with a margin.
struct CameraPlacement {
    double position[3];
    double rotation[3];
};
CameraPlacement CameraFor(const Figure& figure);

// Rounds to 4 decimals as the level files store numbers, dropping -0.
double Round4(double v);

}  // namespace levels
