// Sprite names, the UI font, text layout and the UI quad stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "core/Core.h"
#include "render/Font.h"
#include "render/IconArt.h"
#include "render/Png.h"
#include "render/Sprites.h"
#include "render/UiGeometry.h"

namespace {

using rb::SpriteShape;
using rb::TextAnchor;
using rb::Vec2;

// A name is a shape with an optional number after a colon. The number is clamped, or replaced by
// the shape's default when it cannot be read, and an unknown name still yields a drawable Rect,
// told apart only by its known flag.
TEST(SpriteTest, NamesMapToShapes) {
    struct Case {
        const char* name;
        SpriteShape::Kind kind;
        float param;
        bool known;
    };
    const Case cases[] = {
        {"", SpriteShape::Kind::Rect, 0, true},
        {"rect", SpriteShape::Kind::Rect, 0, true},
        {"rounded", SpriteShape::Kind::Rounded, 0.2f, true},
        {"rounded:0.1", SpriteShape::Kind::Rounded, 0.1f, true},
        {"rounded:9", SpriteShape::Kind::Rounded, 0.5f, true},    // clamped
        {"rounded:abc", SpriteShape::Kind::Rounded, 0.2f, true},  // unreadable: the default
        {"bar", SpriteShape::Kind::Rounded, 0.5f, true},
        {"pill", SpriteShape::Kind::Rounded, 0.5f, true},
        {"circle", SpriteShape::Kind::Ellipse, 0, true},
        {"ring", SpriteShape::Kind::Ring, 0.12f, true},
        {"ring:0.3", SpriteShape::Kind::Ring, 0.3f, true},
        {"shadow", SpriteShape::Kind::Shadow, 0.25f, true},
        {"glow", SpriteShape::Kind::Glow, 0, true},
        {"button", SpriteShape::Kind::Button, 0.3f, true},
        {"button:0.5", SpriteShape::Kind::Button, 0.5f, true},
        {"icon:undo", SpriteShape::Kind::Glyph, 0, true},
        {"icon:pause", SpriteShape::Kind::Pause, 0, true},
        {"icon:star", SpriteShape::Kind::Glyph, 0, true},
        {"icon:nothing", SpriteShape::Kind::Rect, 0, false},
        {"hexagon", SpriteShape::Kind::Rect, 0, false},
    };
    // Has to exist before the loop, because the message about "hexagon" is logged while the table
    // is being parsed.
    rb::LogCapture cap;
    for (const Case& c : cases) {
        SpriteShape s = rb::ParseSprite(c.name);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_FLOAT_EQ(s.param, c.param) << c.name;
        EXPECT_EQ(s.known, c.known) << c.name;
    }
    EXPECT_EQ(rb::ParseSprite("icon:star").codepoint, 0x2605u);
    EXPECT_TRUE(cap.Contains("hexagon"));
}

// Every icon a sprite name can ask for is drawn: some ink, none in the cell's margin (it would
// bleed into the neighbouring cells of the atlas), and no two icons alike (a case drawing another's
// shape, or nothing but a default).
TEST(IconArtTest, EveryNamedIconIsItsOwnDrawingInsideItsCell) {
    // A 48 pixel cell with 3 pixels kept free on each side leaves 42x42 for the drawing.
    constexpr int kCell = 48, kMargin = 3;
    std::vector<std::vector<uint8_t>> drawn;
    for (uint32_t cp : rb::IconCodepoints()) {
        SCOPED_TRACE(cp);
        EXPECT_TRUE(rb::IsDrawnIcon(cp));
        // Prefilled with 7 instead of 0, so the margin check also proves that DrawIcon writes the
        // empty pixels and does not rely on a cleared buffer. 7 is below the ink threshold of 127,
        // so it cannot pass for ink.
        std::vector<uint8_t> cell(kCell * kCell, 7);
        rb::DrawIcon(cp, kCell, kMargin, cell.data(), kCell);
        int ink = 0, marginInk = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const uint8_t v = cell[y * kCell + x];
                const bool margin =
                    x < kMargin || y < kMargin || x >= kCell - kMargin || y >= kCell - kMargin;
                (margin ? marginInk : ink) += v > 127 ? 1 : 0;
                // Stricter than the ink threshold: even a faint edge pixel in the margin counts as
                // bleeding.
                if (margin) {
                    EXPECT_EQ(v, 0) << x << "," << y;
                }
            }
        // 48 * 48 / 20 is 115, so an icon needs at least 116 inked pixels.
        EXPECT_GT(ink, kCell * kCell / 20);
        EXPECT_LT(ink, kCell * kCell * 9 / 10);
        // Compares with each icon drawn so far. drawn[k] belongs to IconCodepoints()[k] because
        // every pass of the outer loop appends one cell, which is also why the checks above are
        // EXPECTs that let the pass finish.
        for (size_t k = 0; k < drawn.size(); ++k) {
            int differ = 0;
            // Both cells are cut at the ink threshold first, so slightly different edge shading
            // does not count as a different shape.
            for (size_t i = 0; i < cell.size(); ++i) differ += (cell[i] > 127) != (drawn[k][i] > 127) ? 1 : 0;
            // 2304 / 50 is 46, so two icons must disagree in at least 47 pixels.
            EXPECT_GT(differ, kCell * kCell / 50) << "looks like icon " << rb::IconCodepoints()[k];
        }
        drawn.push_back(cell);
    }
    EXPECT_GT(rb::IconDistance(0x4E00, {0, 0}), 1) << "no icon, no ink";
}

TEST(Utf8Test, DecodesAndReplacesBrokenSequences) {
    EXPECT_EQ(rb::DecodeUtf8("Az"), (std::vector<uint32_t>{'A', 'z'}));
    // Two bytes: the low 5 bits of C3 and the low 6 of A9 give 3 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(rb::DecodeUtf8("\xC3\xA9"), (std::vector<uint32_t>{0xE9}));
    EXPECT_EQ(rb::DecodeUtf8("\xE2\x98\x85!"), (std::vector<uint32_t>{0x2605, '!'}));
    EXPECT_EQ(rb::DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));  // cut short
    // The literal is in two pieces because "\xC3A" would be read as one longer hex escape. The
    // broken lead byte costs one replacement character and must not swallow the 'A' after it.
    EXPECT_EQ(rb::DecodeUtf8("\xC3"
                             "A"),
              (std::vector<uint32_t>{0xFFFD, 'A'}));
    // FF cannot occur anywhere in UTF-8, neither as a lead nor as a continuation byte.
    EXPECT_EQ(rb::DecodeUtf8("\xFF"), (std::vector<uint32_t>{0xFFFD}));
}

// Loads the default UI font once for the whole suite and shares it between the tests, which only
// read it. On a machine without that font the tests are skipped, not failed.
class FontTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        font = rb::Font::Load(rb::Font::DefaultPath(), error);
        if (!font) loadError = error;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests can dereference font
        // without checking it.
        if (!font) GTEST_SKIP() << "no UI font here: " << loadError;
    }
    static inline std::shared_ptr<rb::Font> font;
    static inline std::string loadError;

    // Starts inside out, so the first quad replaces all four bounds. With no quads it stays that
    // way, with x0 greater than x1.
    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    // Relies on p0 being the lower left and p1 the upper right corner of each quad; y grows
    // upwards in text layout.
    static Box Extent(const std::vector<rb::TextQuad>& q) {
        Box b;
        for (const rb::TextQuad& g : q) {
            b.x0 = std::min(b.x0, g.p0.x);
            b.y0 = std::min(b.y0, g.p0.y);
            b.x1 = std::max(b.x1, g.p1.x);
            b.y1 = std::max(b.y1, g.p1.y);
        }
        return b;
    }
};

TEST_F(FontTest, BakesPrintableCharactersAndIcons) {
    for (uint32_t c :
         {uint32_t{'A'}, uint32_t{'0'}, uint32_t{'%'}, uint32_t{0xE9}, uint32_t{0x2605}, uint32_t{0x2699}})
        EXPECT_TRUE(font->Has(c)) << std::hex << c;
    // A font whose glyphs all came out as the same fallback would give both letters one advance.
    EXPECT_GT(font->Find('W').advance, font->Find('i').advance);
    // Something unknown falls back to '?'.
    EXPECT_FLOAT_EQ(font->Find(0x4E00).advance, font->Find('?').advance);
    // Both are measured from the baseline with y upwards, so the descent is negative.
    EXPECT_GT(font->ascent(), 0);
    EXPECT_LT(font->descent(), 0);
    const auto& px = font->atlas();
    // Metrics alone could be right over an empty atlas; this asks for real bright pixels in it.
    EXPECT_GT(std::count_if(px.begin(), px.end(), [](uint8_t v) { return v > 128; }), 1000);
}

// Lays out one line under six anchors and compares its extent with the box. Horizontally it looks
// at one edge or the middle, vertically it requires the quads to stay within the band the line
// should occupy.
TEST_F(FontTest, AlignmentPlacesTheTextInsideItsBox) {
    const Vec2 box{600, 200};
    struct Case {
        TextAnchor anchor;
        float wantX;  // -1 left edge, 0 centred, 1 right edge
        float wantY;  // 1 top, 0 middle, -1 bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, -1, 1},  {TextAnchor::MiddleCenter, 0, 0},
                          {TextAnchor::LowerRight, 1, -1}, {TextAnchor::MiddleLeft, -1, 0},
                          {TextAnchor::UpperCenter, 0, 1}, {TextAnchor::LowerLeft, -1, -1}};
    for (const Case& c : cases) {
        auto q = rb::LayoutText(*font, "Level 12", box, 48, c.anchor);
        // "Level 12" has eight characters, but the space makes no quad.
        ASSERT_EQ(q.size(), 7u) << "one quad per visible glyph";
        Box b = Extent(q);
        const float width = font->Measure("Level 12", 48);
        // With y upwards the top of the box is its full height, 200, and a line at the bottom
        // spans 0 to lineH.
        const float lineTop = box.y, lineH = rb::TextBlockHeight(*font, 1, 48);
        // The first glyph's ink starts a little right of the pen.
        const float gotX = c.wantX < 0 ? b.x0 : c.wantX == 0 ? (b.x0 + b.x1) * 0.5f : b.x0 + width;
        // For the 600 wide box this is 0, 300 or 600; the tolerance of 8 pixels covers the gap
        // between pen and ink.
        const float wantX = c.wantX < 0 ? 0 : c.wantX == 0 ? box.x * 0.5f : box.x;
        EXPECT_NEAR(gotX, wantX, 8) << static_cast<int>(c.anchor);
        EXPECT_LE(b.y1, (c.wantY > 0 ? lineTop : c.wantY == 0 ? (box.y + lineH) * 0.5f : lineH) + 1);
        EXPECT_GE(b.y0, (c.wantY > 0 ? lineTop - lineH : c.wantY == 0 ? (box.y - lineH) * 0.5f : 0) - 1);
    }
}

TEST_F(FontTest, ALabelInCapitalsSitsInTheMiddleOfItsBox) {
    const Vec2 box{400, 120};
    for (const char* text : {"UNDO", "SKIP", "LEVEL 12"}) {
        Box b = Extent(rb::LayoutText(*font, text, box, 48, TextAnchor::MiddleCenter));
        // Measures the letters, not the line: a line also has room for descenders, which capitals
        // leave empty, so centring the line alone could leave the word visibly off the middle.
        EXPECT_NEAR((b.y0 + b.y1) * 0.5f, box.y * 0.5f, 1.5f) << text;
    }
}

TEST_F(FontTest, LongTextWrapsAtWordsAndNewlinesBreakLines) {
    const float size = 40;
    // The box widths below are derived from this measurement, so the test holds whatever the
    // font's proportions are.
    const float oneLine = font->Measure("tap two poles", size);
    auto wrapped = rb::LayoutText(*font, "tap two poles", {oneLine * 0.6f, 400}, size, TextAnchor::UpperLeft);
    auto single = rb::LayoutText(*font, "tap two poles", {oneLine + 10, 400}, size, TextAnchor::UpperLeft);
    auto broken = rb::LayoutText(*font, "tap\ntwo", {1000, 400}, size, TextAnchor::UpperLeft);
    Box w = Extent(wrapped), s = Extent(single), b = Extent(broken);
    // Spaces have no quads, so a space given up at a line break does not change the count.
    EXPECT_EQ(wrapped.size(), single.size()) << "wrapping adds and drops no glyphs";
    EXPECT_LE(w.x1, oneLine * 0.6f + 1);
    // A single line cannot be half as tall again as the one in the wide box, so passing means a
    // second line was started.
    EXPECT_GT(w.y1 - w.y0, (s.y1 - s.y0) * 1.5f) << "more than one line";
    EXPECT_GT(b.y1 - b.y0, (s.y1 - s.y0) * 1.5f);
    // A word longer than the box stays whole on its line.
    auto longWord = rb::LayoutText(*font, "unbreakable", {20, 400}, size, TextAnchor::UpperLeft);
    EXPECT_EQ(longWord.size(), 11u);
    Box l = Extent(longWord);
    // Eleven quads alone would not rule out a break inside the word; the height does.
    EXPECT_LT(l.y1 - l.y0, (s.y1 - s.y0) * 1.3f);
}

// Builds an upright image item. The corners run bottom left, top left, top right, bottom right,
// and the geometry tests count on that order when they pick a vertex by index.
rb::UiDrawItem ImageItem(const char* sprite, rb::Rect rect) {
    rb::UiDrawItem it;
    it.kind = rb::UiDrawItem::Kind::Image;
    it.sprite = sprite;
    it.rect = rect;
    it.corners = {Vec2{rect.xMin(), rect.yMin()}, Vec2{rect.xMin(), rect.yMax()},
                  Vec2{rect.xMax(), rect.yMax()}, Vec2{rect.xMax(), rect.yMin()}};
    it.color = rb::Color(1, 0.5f, 0.25f, 0.8f);
    return it;
}

// Appends five items and reads the stream back by position. Each visible image takes four
// consecutive vertices, so quad n starts at vertex 4n, and an item that draws nothing leaves no
// gap.
TEST(UiGeometryTest, EachImageIsOneQuadCarryingItsShape) {
    rb::UiDrawList list;
    list.items.push_back(ImageItem("rounded:0.25", {10, 20, 200, 100}));
    list.items.push_back(ImageItem("circle", {0, 0, 50, 50}));
    auto filled = ImageItem("bar", {0, 0, 300, 40});
    filled.imageType = rb::Image::Type::Filled;
    filled.fillMethod = rb::Image::FillMethod::Radial360;
    filled.fillAmount = 0.3f;
    filled.fillOrigin = 2;
    list.items.push_back(filled);
    auto empty = filled;
    // A Filled image with amount 0 is dropped, so five items make four quads and the clipped one
    // moves up to vertex 12.
    empty.fillAmount = 0;  // nothing to show
    list.items.push_back(empty);
    auto clipped = ImageItem("", {0, 0, 10, 10});
    clipped.clipped = true;
    // Given as x, y, width, height but carried in the vertices as edges: the top becomes 3 + 5 =
    // 8.
    clipped.clipRect = {2, 3, 4, 5};
    list.items.push_back(clipped);

    rb::UiGeometry geo;
    // No font is passed, since nothing in this list draws a glyph.
    rb::AppendUi(list, nullptr, geo);
    // Has to stop the test here, because the checks below index up to vertex 12.
    ASSERT_EQ(geo.quads, 4);
    ASSERT_EQ(geo.vertices.size(), 16u);
    // Two triangles of three indices for each of the four quads.
    EXPECT_EQ(geo.indices.size(), 24u);
    const rb::UiVertex& v = geo.vertices[0];
    EXPECT_EQ(v.kind, static_cast<float>(rb::UiShape::Rounded));
    EXPECT_FLOAT_EQ(v.param, 25);  // 0.25 x the shorter side
    EXPECT_FLOAT_EQ(v.sizeX, 200);
    EXPECT_FLOAT_EQ(v.a, 0.8f);
    // -1 marks an image that is not partly filled, as 0 and up are left for real fill methods.
    EXPECT_FLOAT_EQ(v.fillMethod, -1);
    // 10 + 200 across; the height on the next line is 20 + 100.
    EXPECT_FLOAT_EQ(geo.vertices[2].x, 210);  // top-right corner
    EXPECT_FLOAT_EQ(geo.vertices[2].y, 120);
    EXPECT_EQ(geo.vertices[4].kind, static_cast<float>(rb::UiShape::Ellipse));
    const rb::UiVertex& f = geo.vertices[8];
    EXPECT_FLOAT_EQ(f.fillMethod, static_cast<float>(static_cast<int>(rb::Image::FillMethod::Radial360)));
    EXPECT_FLOAT_EQ(f.fillAmount, 0.3f);
    EXPECT_FLOAT_EQ(f.fillOrigin, 2);
    const rb::UiVertex& c = geo.vertices[12];
    EXPECT_FLOAT_EQ(c.clipX0, 2);
    EXPECT_FLOAT_EQ(c.clipY1, 8);
}

TEST(UiGeometryTest, RotatedItemsKeepTheirShapeSizeAndPressedButtonsSink) {
    auto item = ImageItem("rounded", {0, 0, 100, 50});
    // Turned 90 degrees: the bottom edge runs upwards.
    item.corners = {Vec2{50, 0}, Vec2{0, 0}, Vec2{0, 100}, Vec2{50, 100}};
    rb::UiDrawList list;
    list.items.push_back(item);
    auto pressed = ImageItem("rounded", {0, 0, 100, 100});
    pressed.isButton = true;
    pressed.buttonState = rb::ButtonVisualState::Pressed;
    list.items.push_back(pressed);
    rb::UiGeometry geo;
    rb::AppendUi(list, nullptr, geo);
    ASSERT_EQ(geo.quads, 2);
    // The shader's shape size follows the item, not its bounds on screen, which would give 50 here
    // and distort the corners.
    EXPECT_FLOAT_EQ(geo.vertices[0].sizeX, 100);
    EXPECT_FLOAT_EQ(geo.vertices[3].x, 50);  // bottom-right corner of the turned rectangle
    EXPECT_FLOAT_EQ(geo.vertices[3].y, 100);
    // The second item's quad is narrower than its rectangle and its left edge has moved inwards,
    // so the pressed button shrinks towards its middle.
    EXPECT_LT(geo.vertices[4].sizeX, 100);
    EXPECT_GT(geo.vertices[4].x, 0);
}

TEST(UiGeometryTest, AButtonIsAShadowThenARaisedFaceThatSinksWhenPressed) {
    rb::UiDrawList list;
    list.items.push_back(ImageItem("button", {0, 0, 200, 100}));
    auto pressed = ImageItem("button", {0, 0, 200, 100});
    pressed.isButton = true;
    pressed.buttonState = rb::ButtonVisualState::Pressed;
    list.items.push_back(pressed);
    rb::UiGeometry geo;
    rb::AppendUi(list, nullptr, geo);
    // Two quads per button, shadow before face so that the face covers it: vertices 0 and 4 start
    // the first button, 8 and 12 the pressed one.
    ASSERT_EQ(geo.quads, 4);
    const rb::UiVertex& shadow = geo.vertices[0];
    const rb::UiVertex& face = geo.vertices[4];
    EXPECT_FLOAT_EQ(shadow.kind, static_cast<float>(rb::UiShape::Shadow));
    // The item's colour of (1, 0.5, 0.25) must not tint the shadow.
    EXPECT_FLOAT_EQ(shadow.r + shadow.g + shadow.b, 0);
    // The button's own alpha is 0.8, so the shadow stays under 0.4.
    EXPECT_LT(shadow.a, 0.8f * 0.5f);
    // Both are bottom left corners and y grows upwards, so the smaller y lies lower.
    EXPECT_LT(shadow.y, face.y) << "the shadow reaches below the button";
    // The same vertex field serves two purposes: on a shadow it holds a corner size, bounded below
    // by the face's radius, while on the face it is the height of the raised edge.
    EXPECT_GT(shadow.lip, 0) << "the shadow's corners follow the button's";
    EXPECT_LE(shadow.lip, face.param);
    EXPECT_FLOAT_EQ(face.kind, static_cast<float>(rb::UiShape::Button));
    EXPECT_FLOAT_EQ(face.param, 30);  // 0.3 of the shorter side
    EXPECT_FLOAT_EQ(face.lip, 10);    // a tenth of it
    // Vertex 12 is the pressed face; less of its raised edge shows than the 10 of the button at
    // rest.
    EXPECT_LT(geo.vertices[12].lip, face.lip);
}

TEST_F(FontTest, TheDrawnIconsAreInTheAtlasBesideTheText) {
    const rb::Font::Glyph& star = font->Find(0x2605);
    const rb::Font::Glyph& a = font->Find('A');
    EXPECT_GT(star.x1 - star.x0, 0);
    // Texture coordinates inside the atlas, the icons' cells below the text's rows.
    for (const rb::Font::Glyph* g : {&star, &a}) {
        // Which of v0 and v1 is larger is left open here, so both ends are checked through min and
        // max.
        EXPECT_GE(std::min(g->v0, g->v1), 0);
        EXPECT_LE(std::max(g->v0, g->v1), 1);
    }
    // v counts down the atlas rows, so a larger v means a lower row.
    EXPECT_GT(std::min(star.v0, star.v1), std::max(a.v0, a.v1));
    // The star's cell has ink in the middle.
    const int x = static_cast<int>((star.u0 + star.u1) * 0.5f * font->atlasWidth());
    const int y = static_cast<int>((star.v0 + star.v1) * 0.5f * font->atlasHeight());
    EXPECT_GT(font->atlas()[static_cast<size_t>(y) * font->atlasWidth() + x], 200);
}

// The atlas is no taller than its glyphs need (its texture and mipmaps are uploaded whole), and
// every text glyph's texture rectangle still holds its own ink above the icons' rows.
TEST_F(FontTest, TheAtlasEndsUnderItsLowestGlyphAndEveryGlyphKeepsItsInk) {
    const int w = font->atlasWidth(), h = font->atlasHeight();
    const auto& px = font->atlas();
    // The loops below index px by row and column, so its size must match before anything is read.
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
    float lowestText = 0;
    // The printable ASCII characters without the space, which has no ink to look for.
    for (uint32_t c = 33; c < 127; ++c) {
        const rb::Font::Glyph& g = font->Find(c);
        // Rounded outwards, the low edge down and the high edge up, so pixels only partly covered
        // by the rectangle are searched too.
        const int x0 = static_cast<int>(std::floor(g.u0 * w)), x1 = static_cast<int>(std::ceil(g.u1 * w));
        // v1 comes first because it is the glyph's top edge and therefore the smaller row; v0 is
        // its bottom edge.
        const int y0 = static_cast<int>(std::floor(g.v1 * h)), y1 = static_cast<int>(std::ceil(g.v0 * h));
        // An empty or outlying rectangle must end the test before the pixels are read.
        ASSERT_TRUE(x0 >= 0 && x1 <= w && y0 >= 0 && y1 <= h && x0 < x1 && y0 < y1) << static_cast<char>(c);
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink = std::max<int>(ink, px[static_cast<size_t>(y) * w + x]);
        EXPECT_GT(ink, 128) << "glyph '" << static_cast<char>(c) << "' lost its pixels";
        lowestText = std::max(lowestText, g.v0);
    }
    // The icons start a few rows under the lowest glyph: no band of empty rows in between.
    float topIcon = 1;
    for (uint32_t cp : rb::IconCodepoints())
        topIcon = std::min(topIcon, std::min(font->Find(cp).v0, font->Find(cp).v1));
    EXPECT_GE(topIcon, lowestText);
    // Texture coordinates are fractions of the height, so multiplying by h gives the gap in rows.
    EXPECT_LT((topIcon - lowestText) * static_cast<float>(h), 40)
        << "blank rows between the glyphs and the icons";
}

// Labels fit their boxes: a word too wide or lines too tall shrink the text, wrapped lines are
// balanced (no lone word under a full line), and a text that cannot shrink far enough says so.
TEST_F(FontTest, TextShrinksToFitAndWrapsIntoBalancedLines) {
    const float size = 48;
    const float undo = font->Measure("UNDO", size);
    const float tip = font->Measure("DRAG A ROPE FROM POLE TO POLE", size);
    const float rate = font->Measure("RATE NOW", size);
    const float lineH = rb::TextBlockHeight(*font, 1, size);
    struct Case {
        const char* name;
        const char* text;
        Vec2 box;
        bool shrinks;
        int lines;
        bool fits;
    };
    // Each box is a fraction of the measured text, which makes the outcome independent of the
    // font. "RATE NOW" in 0.85 of its width would wrap into one word per line, so it shrinks to
    // about 0.85 of the size and stays on one line. The tip in 0.8 of its width may wrap at full
    // size, but with a height of only 1.2 lines it has to shrink to a single line instead.
    const Case cases[] = {
        {"fits as it is", "UNDO", {undo + 20, lineH + 10}, false, 1, true},
        {"a word wider than its box", "UNDO", {undo * 0.7f, lineH + 10}, true, 1, true},
        {"a line too tall", "UNDO", {undo * 2, lineH * 0.6f}, true, 1, true},
        {"wraps in two, balanced", "DRAG A ROPE FROM POLE TO POLE", {tip * 0.8f, lineH * 3}, false, 2, true},
        {"two lines too tall for the box",
         "DRAG A ROPE FROM POLE TO POLE",
         {tip * 0.8f, lineH * 1.2f},
         true,
         1,
         true},
        {"two words a line each would leave one alone", "RATE NOW", {rate * 0.85f, lineH * 3}, true, 1, true},
        {"past the smallest size", "unbreakable", {20, 400}, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rb::TextFit fit = rb::FitText(*font, c.text, c.box, size);
        EXPECT_EQ(fit.sizePx < size, c.shrinks) << fit.sizePx;
        // The size never goes below this floor, even if the text still overflows there; the 0.01
        // absorbs float rounding.
        EXPECT_GE(fit.sizePx, size * rb::kSmallestFitScale - 0.01f);
        EXPECT_EQ(fit.lines, c.lines);
        EXPECT_EQ(fit.fits, c.fits);
        if (fit.lines > 1) {
            EXPECT_GE(fit.lastLineWords, 2) << "a lone word on the last line";
        }
        // A text that does not fit even at the smallest size overflows its box, so the bounds
        // below do not apply to it.
        if (!c.fits) continue;
        // The laid-out glyphs stay inside the box.
        Box b = Extent(rb::LayoutText(*font, c.text, c.box, size, TextAnchor::MiddleCenter));
        EXPECT_GE(b.x0, -1);
        EXPECT_LE(b.x1, c.box.x + 1);
        EXPECT_GE(b.y0, -1);
        EXPECT_LE(b.y1, c.box.y + 1);
    }
    // Balanced: the two lines of the tip are about as long as each other.
    auto quads = rb::LayoutText(*font, "DRAG A ROPE FROM POLE TO POLE", {tip * 0.8f, lineH * 3}, size,
                                TextAnchor::UpperLeft);
    float top = -1e9f, bottom = 1e9f;
    // The vertical extent of both lines together, needed to find the boundary between them.
    for (const rb::TextQuad& q : quads) top = std::max(top, q.p1.y), bottom = std::min(bottom, q.p0.y);
    float firstLineEnd = 0, secondLineEnd = 0;
    const float middle = (top + bottom) * 0.5f;
    // With y upwards, a quad whose lower edge is above the middle belongs to the first line. The
    // conditional picks which line's right end the quad may extend.
    for (const rb::TextQuad& q : quads)
        (q.p0.y > middle ? firstLineEnd : secondLineEnd) =
            std::max(q.p0.y > middle ? firstLineEnd : secondLineEnd, q.p1.x);
    // Filling the first line greedily to 0.8 of the width would leave about 0.2 for the second, a
    // quarter of the first; balanced lines end well above 0.6.
    EXPECT_GT(secondLineEnd, firstLineEnd * 0.6f);
}

// Text characters and a drawn icon go through the same glyph shape, so both are taken from the
// font's atlas.
TEST_F(FontTest, TextItemsBecomeGlyphQuads) {
    rb::UiDrawItem t;
    t.kind = rb::UiDrawItem::Kind::Text;
    t.text = "x 2";
    t.fontSizePixels = 60;
    t.rect = {0, 0, 300, 100};
    t.corners = {Vec2{0, 0}, Vec2{0, 100}, Vec2{300, 100}, Vec2{300, 0}};
    t.color = rb::Color::White();
    rb::UiDrawList list;
    list.items.push_back(t);
    list.items.push_back(ImageItem("icon:star", {0, 0, 80, 80}));
    rb::UiGeometry geo;
    rb::AppendUi(list, font.get(), geo);
    EXPECT_EQ(geo.quads, 3);  // 'x', '2', the star; the space has no quad
    for (const rb::UiVertex& v : geo.vertices) EXPECT_EQ(v.kind, static_cast<float>(rb::UiShape::Glyph));
}

TEST(PngTest, RoundTripsAndNamesTheFileOnFailure) {
    rb::PixelImage img;
    img.width = 3;
    img.height = 2;
    // Alpha is 255 throughout because the written file does not keep it; any other value would
    // break the byte for byte comparison below. The red values reach 5 * 40 = 200 and stay within
    // a byte.
    for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, 255});
    const std::string path = ::testing::TempDir() + "/ropebox_png_test.png";
    std::string error;
    // Passed as an lvalue, so img keeps its pixels for the comparison; the next test covers
    // handing the picture over.
    ASSERT_TRUE(rb::WritePng(path, img, error)) << error;
    rb::PixelImage back;
    ASSERT_TRUE(rb::LoadPng(path, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    std::remove(path.c_str());

    EXPECT_FALSE(rb::WritePng("/nonexistent-dir/x.png", img, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
    {
        // The inner block closes the stream, which flushes the text to disk before LoadPng opens
        // the same path.
        std::ofstream bad(path);
        bad << "not a png";
    }
    EXPECT_FALSE(rb::LoadPng(path, back, error));
    EXPECT_NE(error.find(path), std::string::npos);
    std::remove(path.c_str());
}

// Hands the picture over to WritePng by move, then compares what was read back with an untouched
// copy.
TEST(PngTest, EncodesInPlaceWithoutLosingAPixel) {
    // Rows that each favour another PNG filter: flat, ramps across and down, noise, and a picture
    // whose width makes the rows shrink by odd amounts when they are packed in place.
    rb::PixelImage img;
    // Without alpha a row shrinks from 61 * 4 = 244 bytes to 61 * 3 = 183.
    img.width = 61;
    img.height = 37;
    // A fixed seed, so the picture is the same on every run and a failure can be repeated.
    uint32_t noise = 12345;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Takes the top byte, since the low bits of this kind of generator repeat after short
            // cycles.
            const uint8_t n = static_cast<uint8_t>(noise >> 24);
            // The four kinds alternate row by row, so each row follows one of another kind.
            const int kind = y % 4;
            const uint8_t r = kind == 0 ? 90 : kind == 1 ? uint8_t(x * 4) : kind == 2 ? uint8_t(y * 6) : n;
            // The alpha varies from pixel to pixel so that the check for 255 below shows it was
            // really dropped.
            img.rgba.insert(img.rgba.end(), {r, uint8_t(255 - r), uint8_t((x * y) & 0xFF), uint8_t(n | 1)});
        }
    const std::string path = ::testing::TempDir() + "/ropebox_png_inplace.png";
    std::string error;
    // The move empties this copy; img remains as the reference.
    rb::PixelImage moved = img;
    ASSERT_TRUE(rb::WritePng(path, std::move(moved), error)) << error;
    EXPECT_TRUE(moved.rgba.empty()) << "the picture's memory went into the encoding";
    rb::PixelImage back;
    ASSERT_TRUE(rb::LoadPng(path, back, error)) << error;
    ASSERT_EQ(back.width, img.width);
    ASSERT_EQ(back.height, img.height);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        // Stops at the first wrong pixel instead of reporting up to 61 * 37 = 2257 of them.
        ASSERT_EQ(back.rgba[i], img.rgba[i]) << "pixel " << i / 4;
        ASSERT_EQ(back.rgba[i + 1], img.rgba[i + 1]) << "pixel " << i / 4;
        ASSERT_EQ(back.rgba[i + 2], img.rgba[i + 2]) << "pixel " << i / 4;
        ASSERT_EQ(back.rgba[i + 3], 255) << "alpha is dropped: a screenshot is opaque";
    }
    std::remove(path.c_str());
}

TEST(FontLoadTest, ABadFontFileIsAnErrorNamingTheFile) {
    std::string error;
    EXPECT_EQ(rb::Font::Load("/nonexistent/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // Thirteen bytes that form no font. There is no file behind them, so the message has no path
    // to name.
    EXPECT_EQ(rb::Font::FromMemory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
