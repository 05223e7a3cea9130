/*
 * Draws a Board from above into an RGBA image, with areas, lines and poles labelled so that their
 * numbers can be read off. DrawPlan fits the poles into the image, maps board x and z to pixels
 * and paints in layers, where later shapes cover earlier ones. The shapes are drawn by Canvas,
 * whose methods work out how much of each pixel is covered and hand that to Blend, the one place
 * that writes colour over the initial white.
 */
#include "levels/Plan.h"

#include <algorithm>
#include <cmath>

#include "render/Font.h"

namespace levels {
namespace {

// Channels run from 0 to 1; Blend scales them to bytes.
struct Rgb {
    float r, g, b;
};

constexpr Rgb kBackground{0.96f, 0.95f, 0.91f};
constexpr Rgb kPlainArea{0.80f, 0.88f, 0.80f};
constexpr Rgb kMultiplierArea{0.98f, 0.82f, 0.45f};
constexpr Rgb kAdvertArea{0.72f, 0.80f, 0.98f};
constexpr Rgb kLine{0.35f, 0.30f, 0.26f};
constexpr Rgb kPole{0.20f, 0.36f, 0.62f};
constexpr Rgb kText{0.10f, 0.10f, 0.10f};
constexpr Rgb kLineText{0.55f, 0.15f, 0.10f};
constexpr Rgb kWhite{1, 1, 1};

// Pixels are stored row by row from the top, four bytes each, and x, y name a pixel's corner, so
// the shapes measure from its centre at +0.5.
class Canvas {
  public:
    Canvas(int w, int h) : img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)} {}

    // Clips to the image and limits a to 1, so shapes may reach over the border and pass raw
    // distances as coverage. A byte of 200 under a colour of 0 with a = 0.25 becomes 150.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height || a <= 0) return;
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        a = std::min(a, 1.0f);
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround(p[i] * (1 - a) + src[i] * 255 * a));
        p[3] = 255;
    }
    void Fill(Rgb c) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) Blend(x, y, c, 1);
    }
    // A convex polygon, edges smoothed over one pixel.
    void Polygon(const std::vector<rb::Vec2>& pts, Rgb c) {
        // Needs at least one point, and consecutive points must differ because each edge is
        // divided by its length.
        float minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
        for (const rb::Vec2& p : pts) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // Winding of the polygon, so that "inside" is the same side of every edge.
        float area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const rb::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            area += a.x * b.y - b.x * a.y;
        }
        const float sign = area >= 0 ? 1.0f : -1.0f;
        // The box is a pixel larger on each side so that the smoothed rim is not cut off.
        for (int y = static_cast<int>(minY) - 1; y <= static_cast<int>(maxY) + 1; ++y)
            for (int x = static_cast<int>(minX) - 1; x <= static_cast<int>(maxX) + 1; ++x) {
                float inside = 1e9f;
                for (size_t i = 0; i < pts.size(); ++i) {
                    const rb::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
                    const float ex = b.x - a.x, ey = b.y - a.y;
                    const float len = std::sqrt(ex * ex + ey * ey);
                    // Cross product over edge length: the signed distance from the pixel's centre
                    // to the edge, positive inside. The smallest over all edges decides, which is
                    // right only for convex shapes. A centre exactly on an edge gets coverage 0.5,
                    // and one half a pixel inside gets 1.
                    const float d = sign * (ex * (y + 0.5f - a.y) - ey * (x + 0.5f - a.x)) / len;
                    inside = std::min(inside, d);
                }
                Blend(x, y, c, inside + 0.5f);
            }
    }
    void Segment(rb::Vec2 a, rb::Vec2 b, float width, Rgb c) {
        const float r = width / 2;
        const int x0 = static_cast<int>(std::min(a.x, b.x) - r - 1),
                  x1 = static_cast<int>(std::max(a.x, b.x) + r + 1);
        const int y0 = static_cast<int>(std::min(a.y, b.y) - r - 1),
                  y1 = static_cast<int>(std::max(a.y, b.y) + r + 1);
        const float ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
                // Position of the nearest point along the segment. The clamp holds it between the
                // ends, which makes them round, and a segment of no length uses its start point.
                const float t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0f, 1.0f) : 0;
                const float dx = px - t * ex, dy = py - t * ey;
                // With width 4, a centre 1.5 pixels away is fully covered, one at 2 half and one
                // at 2.5 not at all.
                Blend(x, y, c, r - std::sqrt(dx * dx + dy * dy) + 0.5f);
            }
    }
    // Both ends are the same point, so the round ends of Segment form the disc.
    void Disc(rb::Vec2 centre, float radius, Rgb c) { Segment(centre, centre, radius * 2, c); }
    // Text centred on `centre` (pixels, y down).
    void Text(const rb::Font& font, const std::string& s, rb::Vec2 centre, float size, Rgb c) {
        const float w = font.Measure(s, size) + size;
        const float h = size * 1.6f;
        const auto quads = rb::LayoutText(font, s, {w, h}, size, rb::TextAnchor::MiddleCenter, false);
        // The layout box has y going up from its bottom edge while the image has y going down,
        // hence the subtractions from bottom below.
        const float left = centre.x - w / 2, bottom = centre.y + h / 2;
        const std::vector<uint8_t>& atlas = font.atlas();
        const int aw = font.atlasWidth(), ah = font.atlasHeight();
        for (const rb::TextQuad& q : quads) {
            const int x0 = static_cast<int>(std::floor(left + q.p0.x)),
                      x1 = static_cast<int>(std::ceil(left + q.p1.x));
            const int y0 = static_cast<int>(std::floor(bottom - q.p1.y)),
                      y1 = static_cast<int>(std::ceil(bottom - q.p0.y));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    // Box point back to the atlas (linear in both axes).
                    const float bx = x + 0.5f - left, by = bottom - (y + 0.5f);
                    const float u = q.uv0.x + (bx - q.p0.x) / (q.p1.x - q.p0.x) * (q.uv1.x - q.uv0.x);
                    const float v = q.uv0.y + (by - q.p0.y) / (q.p1.y - q.p0.y) * (q.uv1.y - q.uv0.y);
                    // Rounding outwards brings in pixels whose centre lies just outside the quad,
                    // and these can map past the atlas. The clamp keeps the index inside it; the
                    // atlas byte then serves as coverage.
                    const int ax = std::clamp(static_cast<int>(u * aw), 0, aw - 1);
                    const int ay = std::clamp(static_cast<int>(v * ah), 0, ah - 1);
                    Blend(x, y, c, atlas[static_cast<size_t>(ay) * aw + ax] / 255.0f);
                }
        }
    }
    rb::PixelImage img;
};

}  // namespace

// Returns "" or the error, and out is written only on success. Line and area indices are used
// unchecked, so they must fit the board. size limits the longer side; the other follows the
// board's shape.
std::string DrawPlan(const Board& board, const std::string& title, int size, rb::PixelImage& out) {
    if (board.poles.empty()) return "the board has no poles";
    std::string error;
    // Text is drawn at up to 3 times the bake size; bake large enough to stay crisp.
    auto font = rb::Font::Load(rb::Font::DefaultPath(), error, 48);
    if (!font) return error;
    float minX = board.poles[0].x, maxX = minX, minZ = board.poles[0].z, maxZ = minZ;
    for (const rb::Vec3& p : board.poles) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // At least 1, so that a single pole or a straight row of poles doesn't divide by zero in the
    // scale.
    const float spanX = std::max(maxX - minX, 1.0f), spanZ = std::max(maxZ - minZ, 1.0f);
    // Room around the board, and a title band at the top.
    const float margin = 0.09f * size, titleBand = 0.07f * size;
    // The tighter direction wins. For size 1000 and a 12 x 9 board the margin is 90 and the band
    // 70: 820 / 12 = 68.3 against 750 / 9 = 83.3, so the scale is 68.3 and the image 1000 x 865.
    const float scale = std::min((size - 2 * margin) / spanX, (size - 2 * margin - titleBand) / spanZ);
    const int w = static_cast<int>(std::lround(spanX * scale + 2 * margin));
    const int h = static_cast<int>(std::lround(spanZ * scale + 2 * margin + titleBand));
    Canvas c(w, h);
    c.Fill(kBackground);
    auto at = [&](rb::Vec3 p) {
        // z is flipped so that the largest z is at the top, just under the title band and margin.
        return rb::Vec2{margin + (p.x - minX) * scale, titleBand + margin + (maxZ - p.z) * scale};
    };

    // A typical line's length sets the size of everything else.
    float unit = scale * 3;
    if (!board.lines.empty()) {
        const auto [a, b] = board.lines[0];
        const rb::Vec3 d = board.poles[static_cast<size_t>(a)] - board.poles[static_cast<size_t>(b)];
        unit = std::sqrt(d.x * d.x + d.z * d.z) * scale;
    }
    for (const Board::Area& a : board.areas) {
        // The corners in order around the centre.
        std::vector<int> corners;
        // An area knows its lines, not its poles. Neighbouring lines share an end, so a square's 4
        // lines give 8 ends and 4 distinct corners.
        for (int l : a.lines)
            for (int p :
                 {board.lines[static_cast<size_t>(l)].first, board.lines[static_cast<size_t>(l)].second})
                if (std::find(corners.begin(), corners.end(), p) == corners.end()) corners.push_back(p);
        const rb::Vec2 centre = at(a.position);
        std::vector<rb::Vec2> pts;
        for (int p : corners) pts.push_back(at(board.poles[static_cast<size_t>(p)]));
        // Sorting by angle puts the corners in order round the area; in the order found, the
        // outline of a square could cross itself, which Polygon can't fill.
        std::sort(pts.begin(), pts.end(), [&](rb::Vec2 p, rb::Vec2 q) {
            return std::atan2(p.y - centre.y, p.x - centre.x) < std::atan2(q.y - centre.y, q.x - centre.x);
        });
        // Shrunk towards the centre so that neighbouring areas stay apart.
        for (rb::Vec2& p : pts) p = centre + (p - centre) * 0.86f;
        // Advert is tested first, so an advert area keeps its own colour whatever its value; the
        // label follows the same order.
        const Rgb tint = a.advert ? kAdvertArea : a.playerValue > 1 ? kMultiplierArea : kPlainArea;
        if (pts.size() >= 3) c.Polygon(pts, tint);
        std::string label = a.advert            ? "AD x" + std::to_string(a.playerValue)
                            : a.playerValue > 1 ? "x" + std::to_string(a.playerValue)
                                                : "1";
        c.Text(*font, label, centre, unit * (board.triangular ? 0.16f : 0.2f), kText);
    }
    for (const auto& [p, q] : board.lines)
        c.Segment(at(board.poles[static_cast<size_t>(p)]), at(board.poles[static_cast<size_t>(q)]),
                  unit * 0.05f, kLine);
    for (size_t i = 0; i < board.lines.size(); ++i) {
        const auto [p, q] = board.lines[i];
        const rb::Vec2 m =
            (at(board.poles[static_cast<size_t>(p)]) + at(board.poles[static_cast<size_t>(q)])) * 0.5f;
        const float s = unit * 0.12f;
        // Hides the line under its number.
        c.Disc(m, s * 0.85f, kWhite);
        c.Text(*font, std::to_string(i), m, s, kLineText);
    }
    for (size_t i = 0; i < board.poles.size(); ++i) {
        const rb::Vec2 p = at(board.poles[i]);
        // Drawn after the lines, so the discs cover the line ends that meet at a pole.
        c.Disc(p, unit * 0.11f, kPole);
        c.Text(*font, std::to_string(i), p, unit * 0.12f, kWhite);
    }
    // The title shrinks to fit a narrow board.
    float titleSize = titleBand * 0.45f;
    const float titleWidth = font->Measure(title, titleSize);
    // With w = 500 the limit is 470, so a title 940 wide is drawn at half size.
    if (titleWidth > w * 0.94f) titleSize *= w * 0.94f / titleWidth;
    c.Text(*font, title, {w / 2.0f, titleBand * 0.6f + margin * 0.3f}, titleSize, kText);
    out = std::move(c.img);
    return "";
}

}  // namespace levels
