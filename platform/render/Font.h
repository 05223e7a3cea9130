#pragma once
// Font: a TrueType or OpenType font baked once into a single-channel glyph atlas (printable ASCII
// and Latin-1), with the game's drawn icons (IconArt.h) in cells below the glyphs, and the text
// layout that both UI labels and world texts use.
// Sizes are em sizes in pixels (a 36 px font is 36 px from one line's top to the next line's top
// minus the line gap, as UI text sizes usually mean). The atlas is baked at bakeSize(); backends
// scale and filter it (mipmaps for small text, edge sharpening for large text).
//
//   std::string error;
//   auto font = rb::Font::Load(rb::Font::DefaultPath(), error);   // nullptr and a message on failure
//   auto quads = rb::LayoutText(*font, "Level 12", {300, 80}, 48, rb::TextAnchor::MiddleCenter);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "ui/Text.h"

namespace rb {

struct IconSheet;

class Font {
  public:
    struct Glyph {
        // The glyph's box at bake size, relative to the pen on the baseline (y up).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Its place in the atlas (v = 0 is the first row).
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    // The UI font: League Spartan ExtraBold, a bold geometric face with round letters that stays
    // readable at small sizes (Debian's fonts-league-spartan; ROPEBOX_FONT overrides the path).
    static constexpr const char* kDefaultFontPath =
        "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf";
    static std::string DefaultPath();
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error, float bakeSize = 64);
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> ttf, std::string& error,
                                            float bakeSize = 64);

    float bakeSize() const { return size; }
    // Metrics at bake size: ascent above the baseline, descent below it (negative).
    float ascent() const { return asc; }
    float descent() const { return desc; }
    float lineGap() const { return gap; }
    // The height of the capitals above the baseline (of 'H'), at bake size.
    float capHeight() const { return cap; }
    // The glyph of `codepoint`, or of '?' when the font has none baked.
    const Glyph& Find(uint32_t codepoint) const;
    bool Has(uint32_t codepoint) const { return glyphs.count(codepoint) != 0; }

    int atlasWidth() const { return aw; }
    int atlasHeight() const { return ah; }
    // The atlas pixels (atlasWidth() x atlasHeight(), one byte each), until ReleaseAtlasPixels().
    const std::vector<uint8_t>& atlas() const { return pixels; }
    // Frees the pixels once a renderer has its own copy (on the GPU); sizes and glyphs stay, so
    // layout keeps working.
    void ReleaseAtlasPixels() { std::vector<uint8_t>().swap(pixels); }

    // The width of one line of `utf8` at `sizePx`.
    float Measure(std::string_view utf8, float sizePx) const;

  private:
    static void AddIcons(Font& font, const IconSheet& sheet);

    float size = 64, asc = 0, desc = 0, gap = 0, cap = 0;
    int aw = 0, ah = 0;
    std::vector<uint8_t> pixels;
    std::unordered_map<uint32_t, Glyph> glyphs;
    Glyph missing;
};

// One glyph placed by LayoutText: the corners in box pixels (origin bottom-left, y up) and atlas
// coordinates.
struct TextQuad {
    Vec2 p0, p1;    // bottom-left, top-right
    Vec2 uv0, uv1;  // at p0 and p1
};

// Decodes UTF-8; broken sequences give U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

// How a text fits a box (FitText): the size it is drawn at, its lines at the balanced wrapping
// width, the widest line and the block's height at that size, whether it fits, and the words on
// its last line (all its words when it has one line).
struct TextFit {
    float sizePx = 0;
    int lines = 0;
    float widest = 0, height = 0;
    float wrapWidth = 0;
    bool fits = true;
    int lastLineWords = 0;
};
// A label shrinks to fit its box down to this share of its size; past that it overflows.
inline constexpr float kSmallestFitScale = 0.4f;
// A text whose last line would hold one word shrinks down to this share of its size to take a
// line less.
inline constexpr float kFewerLinesScale = 0.7f;
// Fits `text` of `sizePx` into a box of `boxSize` pixels (no limit along a side of 0): the size
// shrinks while the text, wrapped at the box's width, is wider or taller than the box; then the
// wrapping width narrows as far as it can without adding a line, which balances the lines. A last
// line of one word under lines with none to spare makes the text a little smaller instead.
TextFit FitText(const Font& font, std::string_view text, Vec2 boxSize, float sizePx);

// Lays `text` out in a box of `boxSize` pixels: lines split at '\n' and, when `wrap` is set and the
// box has a width, fitted to the box as FitText says (shrunk where it overflows, wrapped between
// words into balanced lines); each line aligned horizontally and the block vertically by `anchor`.
// Text that cannot shrink far enough overflows the box; nothing is cut.
std::vector<TextQuad> LayoutText(const Font& font, std::string_view text, Vec2 boxSize, float sizePx,
                                 TextAnchor anchor, bool wrap = true);
// The same into `out` (emptied first), reusing its storage.
void LayoutText(const Font& font, std::string_view text, Vec2 boxSize, float sizePx, TextAnchor anchor,
                bool wrap, std::vector<TextQuad>& out);
// The height a block of `lines` lines takes at `sizePx`.
float TextBlockHeight(const Font& font, int lines, float sizePx);

}  // namespace rb
