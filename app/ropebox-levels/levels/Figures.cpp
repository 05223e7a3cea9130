/*
 * Builds sets of square cells or lattice triangles for named shapes and turns such a set into a
 * Figure: pole positions centred on the origin, plus areas that refer to their poles by index. The
 * shape functions work in whole lattice units, and the spacing d enters only when SquareBoard or
 * TriangleBoard makes the Figure. CameraFor then reads nothing but the finished poles to place a
 * camera that keeps the board inside a band of the screen. No state is kept between calls.
 */
#include "levels/Figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace levels {
namespace {

// sqrt(3) as the board construction compares it.
constexpr double kSqrt3 = 1.7320508;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPoleHeight = 1.6;   // the top of a pole, for the camera fit
constexpr double kBoardMargin = 1.2;  // room around the outer poles (rope ends, hints)
constexpr double kFovY = 60.0;
// Width over height, so the horizontal half-extent is the vertical one times 0.5625.
constexpr double kAspect = 9.0 / 16.0;
constexpr double kPitch = 62.0;  // degrees the camera looks down
// The part of the screen the board may use (viewport units, origin bottom-left).
constexpr double kViewX[2] = {0.05, 0.95};
constexpr double kViewY[2] = {0.14, 0.80};

double Radians(double degrees) {
    return degrees * (kPi / 180.0);
}

// Midpoint of the bounding box, not the mean: x values 0, 0, 3 give 1.5. The list must not be
// empty, because the first point seeds the limits.
std::pair<double, double> Centre(const std::vector<std::pair<double, double>>& pts) {
    double minX = pts[0].first, maxX = minX, minZ = pts[0].second, maxZ = minZ;
    for (auto [x, z] : pts) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    return {(minX + maxX) / 2, (minZ + maxZ) / 2};
}

// The up and down triangles with the same i, j share the edge from (i+1, j) to (i, j+1), and
// together fill one lattice rhombus.
std::vector<std::pair<int, int>> Vertices(const Triangle& t) {
    auto [i, j, up] = t;
    if (up) return {{i, j}, {i + 1, j}, {i, j + 1}};
    return {{i + 1, j}, {i, j + 1}, {i + 1, j + 1}};
}

// Every triangle, of those with i in [iFrom, iTo] and j in [0, rows), whose three corners pass `inside`.
template <typename F>
std::set<Triangle> TrianglesInside(int iFrom, int iTo, int rows, F inside) {
    std::set<Triangle> out;
    for (int j = 0; j < rows; ++j)
        for (int i = iFrom; i <= iTo; ++i)
            for (bool up : {true, false}) {
                Triangle t{i, j, up};
                bool all = true;
                for (auto [a, b] : Vertices(t)) all = all && inside(a, b);
                if (all) out.insert(t);
            }
    return out;
}

}  // namespace

// Rounds through decimal text, so the result is the double that the four-digit text parses to:
// 1.23456 becomes 1.2346. A tiny negative such as -0.00001 parses as minus zero, which the last
// line turns into plain zero.
double Round4(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    const double x = std::strtod(buf, nullptr);
    return x == 0 ? 0.0 : x;
}

Figure SquareBoard(const std::set<Cell>& cellSet, double d) {
    if (cellSet.empty()) return {};
    std::vector<Cell> cells(cellSet.begin(), cellSet.end());
    // Row first, then column. The set itself sorts by column first, and this order decides the
    // pole and area indices.
    auto byRow = [](const Cell& a, const Cell& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    };
    std::sort(cells.begin(), cells.end(), byRow);
    // A set, so neighbouring cells share poles: two cells side by side give 6 corners, not 8.
    std::set<Cell> corners;
    for (auto [c, r] : cells)
        for (int dc = 0; dc < 2; ++dc)
            for (int dr = 0; dr < 2; ++dr) corners.insert({c + dc, r + dr});
    std::vector<Cell> poleList(corners.begin(), corners.end());
    std::sort(poleList.begin(), poleList.end(), byRow);
    std::vector<std::pair<double, double>> raw;
    for (auto [c, r] : poleList) raw.emplace_back(c, r);
    const auto [cx, cz] = Centre(raw);
    Figure f;
    std::map<Cell, int> index;
    for (auto [c, r] : poleList) {
        index[{c, r}] = static_cast<int>(f.poles.size());
        f.poles.emplace_back((c - cx) * d, (r - cz) * d);
    }
    // Cell centres sit half a step from their corner and use the same shift as the poles. For two
    // cells in a row with d = 2 the centre is (1, 0.5), so the first area lands at (-1, 0) with
    // corners 0, 1, 3, 4. Corners run row by row, not around the outline.
    for (auto [c, r] : cells) {
        Figure::Area a;
        a.x = (c + 0.5 - cx) * d;
        a.z = (r + 0.5 - cz) * d;
        for (auto [dc, dr] : {Cell{0, 0}, Cell{1, 0}, Cell{0, 1}, Cell{1, 1}})
            a.corners.push_back(index[{c + dc, r + dr}]);
        f.areas.push_back(std::move(a));
    }
    return f;
}

Figure TriangleBoard(const std::set<Triangle>& triSet, double d) {
    if (triSet.empty()) {
        Figure f;
        f.triangular = true;
        return f;
    }
    std::vector<Triangle> tris(triSet.begin(), triSet.end());
    // Row, then i, then up before down; the flag is negated because false sorts first.
    std::sort(tris.begin(), tris.end(), [](const Triangle& a, const Triangle& b) {
        auto [ai, aj, au] = a;
        auto [bi, bj, bu] = b;
        return std::tuple(aj, ai, !au) < std::tuple(bj, bi, !bu);
    });
    std::set<std::pair<int, int>> lattice;
    for (const Triangle& t : tris)
        for (auto v : Vertices(t)) lattice.insert(v);
    std::vector<std::pair<int, int>> order(lattice.begin(), lattice.end());
    std::sort(order.begin(), order.end(),
              [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    std::map<std::pair<int, int>, std::pair<double, double>> pts;
    std::vector<std::pair<double, double>> raw;
    for (auto [i, j] : order) {
        // Each lattice row is shifted half a step right and lies sqrt(3)/2 further along z, which
        // makes neighbouring points one unit apart before scaling by d.
        std::pair<double, double> p{i + j * 0.5, j * kSqrt3 / 2};
        pts[{i, j}] = p;
        raw.push_back(p);
    }
    const auto [cx, cz] = Centre(raw);
    Figure f;
    f.triangular = true;
    std::map<std::pair<int, int>, int> index;
    for (auto v : order) {
        index[v] = static_cast<int>(f.poles.size());
        f.poles.emplace_back((pts[v].first - cx) * d, (pts[v].second - cz) * d);
    }
    for (const Triangle& t : tris) {
        Figure::Area a;
        double sx = 0, sz = 0;
        for (auto v : Vertices(t)) {
            const int k = index[v];
            a.corners.push_back(k);
            sx += f.poles[static_cast<size_t>(k)].first;
            sz += f.poles[static_cast<size_t>(k)].second;
        }
        // The mean of the corners is the centroid; the poles are already centred and scaled, so
        // nothing more is applied.
        a.x = sx / 3;
        a.z = sz / 3;
        f.areas.push_back(std::move(a));
    }
    return f;
}

std::set<Cell> RectangleCells(int columns, int rows) {
    std::set<Cell> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.insert({c, r});
    return out;
}

// Blocks are first column, first row, width, height. They may overlap or reach outside the set,
// since erasing an absent cell does nothing.
std::set<Cell> WithoutBlocks(std::set<Cell> cells,
                             const std::vector<std::tuple<int, int, int, int>>& blocks) {
    for (auto [c0, r0, w, h] : blocks)
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c) cells.erase({c, r});
    return cells;
}

// The division rounds down, so the walls are equal only when size - hole is even: 5 and 3 leave a
// wall of 1 all round, while 5 and 2 leave 1 on the low side and 2 on the high side.
std::set<Cell> RingCells(int size, int hole) {
    const int from = (size - hole) / 2;
    return WithoutBlocks(RectangleCells(size, size), {{from, from, hole, hole}});
}

std::set<Cell> OctagonCells(int n, int cut) {
    std::set<Cell> out;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Distances to the nearest side edge and the nearest top or bottom edge. With cut 2
            // and a large enough n, each corner loses three cells: the corner itself and its two
            // neighbours.
            const int x = std::min(c, n - 1 - c), y = std::min(r, n - 1 - r);
            if (x + y >= cut) out.insert({c, r});
        }
    return out;
}

// Row 0 is a full floor and the rows above hold only the two side walls. Base 5, height 3, wall 1
// gives 5 + 2 + 2 = 9 cells. A wall wider than base would put cells outside the floor's columns.
std::set<Cell> CupCells(int base, int height, int wall) {
    std::set<Cell> out;
    for (int c = 0; c < base; ++c) out.insert({c, 0});
    for (int r = 1; r < height; ++r)
        for (int k = 0; k < wall; ++k) {
            out.insert({k, r});
            out.insert({base - 1 - k, r});
        }
    return out;
}

// Each row loses one cell at both ends: base 5 gives rows of 5, 3, 1, and base 4 gives 4, 2.
std::set<Cell> PyramidCells(int base) {
    std::set<Cell> out;
    for (int r = 0; base - 2 * r > 0; ++r)
        for (int c = r; c < base - r; ++c) out.insert({c, r});
    return out;
}

// The up triangles number n(n+1)/2 and the down ones n(n-1)/2, n squared in total: 6 + 3 = 9 for n
// = 3.
std::set<Triangle> TriangleTriangles(int n) {
    std::set<Triangle> out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n - j; ++i) out.insert({i, j, true});
    for (int j = 0; j < n - 1; ++j)
        for (int i = 0; i < n - 1 - j; ++i) out.insert({i, j, false});
    return out;
}

std::set<Triangle> ParallelogramTriangles(int w, int h) {
    std::set<Triangle> out;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            out.insert({i, j, true});
            out.insert({i, j, false});
        }
    return out;
}

// The column range is wider than the hexagon needs; the corner test drops the excess. For n = 1
// the six triangles around (0, 1) remain.
std::set<Triangle> HexagonTriangles(int n) {
    // In lattice coordinates (a, b) centred on (0, n), a point lies in the hexagon when |a|, |b - n|
    // and |a + b - n| are all at most n.
    return TrianglesInside(-2 * n, 2 * n, 2 * n, [n](int a, int b) {
        return std::max({std::abs(a), std::abs(b - n), std::abs(a + b - n)}) <= n;
    });
}

std::set<Triangle> PentagonTriangles(int n) {
    const int side = 3 * n;
    // Inside the big triangle, and not inside either bottom corner triangle of side n (a corner
    // triangle's points on its inner edge belong to the pentagon too).
    auto inBig = [side](int a, int b) { return a >= 0 && b >= 0 && a + b <= side; };
    auto inLeft = [n](int a, int b) { return a + b <= n && a >= 0 && b >= 0; };
    auto inRight = [n, side](int a, int b) { return a >= side - n && b >= 0 && a + b <= side; };
    std::set<Triangle> out;
    for (const Triangle& t : TrianglesInside(0, side, side, inBig)) {
        bool left = true, right = true;
        for (auto [a, b] : Vertices(t)) {
            left = left && inLeft(a, b);
            right = right && inRight(a, b);
        }
        // A triangle goes only when its three corners lie in the same cut corner, so one that
        // merely touches the cut stays. Of the 9n² small triangles, 7n² are left.
        if (!left && !right) out.insert(t);
    }
    return out;
}

// Keeps the pitch fixed and searches for about the shortest distance at which the board fits the
// view band. The figure needs at least one pole, because Centre reads the first point.
CameraPlacement CameraFor(const Figure& figure) {
    const double p = Radians(kPitch);
    const double f[3] = {0.0, -std::sin(p), std::cos(p)};  // forward
    const double u[3] = {0.0, std::cos(p), std::sin(p)};   // up
    const double r[3] = {1.0, 0.0, 0.0};                   // right
    const auto [cx, cz] = Centre(figure.poles);
    struct P {
        double x, y, z;
    };
    std::vector<P> pts;
    const double offs[5][2] = {
        {0, 0}, {kBoardMargin, 0}, {-kBoardMargin, 0}, {0, kBoardMargin}, {0, -kBoardMargin}};
    // Ten sample points per pole: its foot and top, each at the pole and at four margin offsets.
    for (auto [x, z] : figure.poles)
        for (const auto& o : offs)
            for (double y : {0.0, kPoleHeight}) pts.push_back({x + o[0], y, z + o[1]});
    const double ty = std::tan(Radians(kFovY / 2));
    const double tx = ty * kAspect;
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };

    // Tries one distance: backs away from the board centre along the view direction, then
    // intersects the sideways and upward shifts that each point allows. An empty result means that
    // no shift fits.
    auto solve = [&](double dist) -> std::optional<std::array<double, 3>> {
        const double cam0[3] = {cx - f[0] * dist, -f[1] * dist, cz - f[2] * dist};
        // Shifting the camera along up (or right) leaves the depth unchanged: a point stays in the
        // band while y_c - hi*z*t <= s <= y_c - lo*z*t.
        const double loY[2] = {2 * kViewY[0] - 1, 2 * kViewY[1] - 1};
        const double loX[2] = {2 * kViewX[0] - 1, 2 * kViewX[1] - 1};
        double sminY = -1e9, smaxY = 1e9, sminX = -1e9, smaxX = 1e9;
        for (const P& q : pts) {
            const double v[3] = {q.x - cam0[0], q.y - cam0[1], q.z - cam0[2]};
            const double zc = dot(v, f);
            // A point behind the camera or too near it rules this distance out; the band formulas
            // hold only for positive depth.
            if (zc <= 0.5) return std::nullopt;
            const double yc = dot(v, u), xc = dot(v, r);
            sminY = std::max(sminY, yc - loY[1] * zc * ty);
            smaxY = std::min(smaxY, yc - loY[0] * zc * ty);
            sminX = std::max(sminX, xc - loX[1] * zc * tx);
            smaxX = std::min(smaxX, xc - loX[0] * zc * tx);
        }
        if (sminY > smaxY || sminX > smaxX) return std::nullopt;
        // The middle of each allowed range leaves equal slack on both sides.
        const double sy = (sminY + smaxY) / 2;
        const double sx = (sminX + smaxX) / 2;
        return std::array<double, 3>{cam0[0] + u[0] * sy + r[0] * sx, cam0[1] + u[1] * sy,
                                     cam0[2] + u[2] * sy};
    };

    // Bisection works because backing away adds the same depth to every point and leaves its
    // sideways and upward offsets alone, so the allowed ranges only widen. The upper end is not
    // tested beforehand.
    double lo = 1.0, hi = 200.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (solve(mid))
            hi = mid;
        else
            lo = mid;
    }
    // One percent further back than the limit, so rounding cannot tip the fit. If this fails too,
    // the position keeps its initial value and only the pitch is set.
    const auto pos = solve(hi * 1.01);
    CameraPlacement c{};
    if (pos) {
        for (int i = 0; i < 3; ++i) c.position[i] = Round4((*pos)[static_cast<size_t>(i)]);
    }
    c.rotation[0] = kPitch;
    return c;
}

}  // namespace levels
