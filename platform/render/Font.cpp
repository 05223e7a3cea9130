#include "render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "render/IconArt.h"
#include "render/Sprites.h"

namespace rb {

// The drawn icons: rows of cells one and a half em square each (a large icon stays sharp), as wide
// as the atlas, drawn while the text glyphs are packed.
struct IconSheet {
    int cell = 0, margin = 0, perRow = 1, rows = 0, width = 0;
    std::vector<uint8_t> pixels;

    IconSheet(float bakeSize, int atlasWidth) : width(atlasWidth) {
        const size_t count = IconCodepoints().size();
        cell = std::max(16, static_cast<int>(std::lround(bakeSize * 1.5f)));
        margin = std::max(2, cell / 24);
        perRow = std::max(1, atlasWidth / cell);
        rows = (static_cast<int>(count) + perRow - 1) / perRow;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(rows * cell), 0);
    }
    int X(size_t i) const { return static_cast<int>(i) % perRow * cell; }
    int Y(size_t i) const { return static_cast<int>(i) / perRow * cell; }
    // Draws every icon; allocates nothing, so that it may run on a short-lived thread.
    void Draw() {
        const std::vector<uint32_t>& icons = IconCodepoints();
        for (size_t i = 0; i < icons.size(); ++i)
            DrawIcon(icons[i], cell, margin, pixels.data() + static_cast<size_t>(Y(i)) * width + X(i), width);
    }
};

namespace {

// Runs the icon sheet's drawing beside the caller until it is joined (at once without threads).
class IconDrawing {
  public:
    explicit IconDrawing(IconSheet& sheet) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        sheet.Draw();
#else
        worker = std::thread([&sheet] { sheet.Draw(); });
#endif
    }
    ~IconDrawing() {
        Join();
    }
    void Join() {
#if !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
        if (worker.joinable()) worker.join();
#endif
    }

  private:
#if !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
    std::thread worker;
#endif
};

constexpr int kAtlasWidth = 1024;

}  // namespace

// The icon rows go under the packed glyphs; their glyph box is one em square on the baseline.
void Font::AddIcons(Font& font, const IconSheet& sheet) {
    const std::vector<uint32_t>& icons = IconCodepoints();
    if (icons.empty()) return;
    const int top = font.ah;
    font.ah += sheet.rows * sheet.cell;
    font.pixels.resize(static_cast<size_t>(font.aw) * static_cast<size_t>(font.ah), 0);
    std::copy(sheet.pixels.begin(), sheet.pixels.end(),
              font.pixels.begin() + static_cast<ptrdiff_t>(font.aw) * top);
    for (size_t i = 0; i < icons.size(); ++i) {
        const int cx = sheet.X(i), cy = top + sheet.Y(i);
        Glyph g;
        g.x0 = 0;
        g.x1 = font.size;
        g.y0 = font.desc * 0.5f;
        g.y1 = g.y0 + font.size;
        g.u0 = static_cast<float>(cx) / static_cast<float>(font.aw);
        g.u1 = static_cast<float>(cx + sheet.cell) / static_cast<float>(font.aw);
        g.v0 = static_cast<float>(cy + sheet.cell) / static_cast<float>(font.ah);
        g.v1 = static_cast<float>(cy) / static_cast<float>(font.ah);
        g.advance = font.size * 1.1f;
        font.glyphs[icons[i]] = g;
    }
    // The text glyphs' rows kept their pixels; their texture coordinates follow the taller atlas.
    const float shrink = static_cast<float>(top) / static_cast<float>(font.ah);
    for (auto& [cp, g] : font.glyphs)
        if (!IsDrawnIcon(cp)) {
            g.v0 *= shrink;
            g.v1 *= shrink;
        }
}

std::string Font::DefaultPath() {
    if (const char* env = std::getenv("ROPEBOX_FONT"); env && *env) return env;
    return kDefaultFontPath;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error, float bakeSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the font file " + path;
        if (path == kDefaultFontPath) error += " (the game's font: install the package fonts-league-spartan)";
        return nullptr;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = FromMemory(std::move(data), error, bakeSize);
    if (!font) error = path + ": " + error;
    return font;
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> ttf, std::string& error, float bakeSize) {
    stbtt_fontinfo info;
    if (ttf.size() < 12 || stbtt_GetFontOffsetForIndex(ttf.data(), 0) < 0 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "not a TrueType font";
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->size = bakeSize;
    IconSheet sheet(bakeSize, kAtlasWidth);
    IconDrawing drawing(sheet);
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, bakeSize);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    font->asc = static_cast<float>(a) * scale;
    font->desc = static_cast<float>(d) * scale;
    font->gap = static_cast<float>(g) * scale;

    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    cps.push_back(0xFFFD);
    cps.erase(std::remove_if(cps.begin(), cps.end(),
                             [&](int c) { return c != 32 && stbtt_FindGlyphIndex(&info, c) == 0; }),
              cps.end());

    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(bakeSize);
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();

    // Grows the atlas until everything fits.
    for (int h = 512; h <= 4096; h *= 2) {
        const int w = kAtlasWidth;
        font->pixels.assign(static_cast<size_t>(w) * h, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, font->pixels.data(), w, h, 0, 2, nullptr)) break;
        const int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) {
            font->aw = w;
            font->ah = h;
            break;
        }
    }
    if (font->aw == 0) {
        error = "the glyphs do not fit into a glyph atlas";
        return nullptr;
    }
    // The packer fills rows from the top: the empty rows under the lowest glyph are cut off (the
    // texture and its mipmaps are that much smaller), leaving a few blank rows for the filtering and
    // a height that stays a multiple of 32, so that the first mip levels keep the glyphs and the
    // icons below them in separate texels.
    int lowest = 0;
    for (const stbtt_packedchar& p : packed) lowest = std::max(lowest, static_cast<int>(p.y1));
    const int trimmed = std::min(font->ah, (lowest + 4 + 31) / 32 * 32);
    font->ah = trimmed;
    font->pixels.resize(static_cast<size_t>(font->aw) * static_cast<size_t>(trimmed));
    for (size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph gl;
        gl.x0 = p.xoff;
        gl.x1 = p.xoff2;
        gl.y0 = -p.yoff2;  // stb's y grows downwards
        gl.y1 = -p.yoff;
        gl.u0 = static_cast<float>(p.x0) / static_cast<float>(font->aw);
        gl.u1 = static_cast<float>(p.x1) / static_cast<float>(font->aw);
        gl.v0 = static_cast<float>(p.y1) / static_cast<float>(font->ah);  // bottom of the glyph
        gl.v1 = static_cast<float>(p.y0) / static_cast<float>(font->ah);  // top
        gl.advance = p.xadvance;
        font->glyphs[static_cast<uint32_t>(cps[i])] = gl;
    }
    drawing.Join();
    AddIcons(*font, sheet);
    auto h = font->glyphs.find('H');
    font->cap = h != font->glyphs.end() ? h->second.y1 : font->asc;
    auto q = font->glyphs.find('?');
    if (q != font->glyphs.end()) font->missing = q->second;
    return font;
}

const Font::Glyph& Font::Find(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    if (cp == '\t') {
        auto sp = glyphs.find(' ');
        if (sp != glyphs.end()) return sp->second;
    }
    return missing;
}

float Font::Measure(std::string_view utf8, float sizePx) const {
    const float s = sizePx / size;
    float w = 0;
    thread_local std::vector<uint32_t> cps;
    DecodeUtf8(utf8, cps);
    for (uint32_t c : cps) w += Find(c).advance * s;
    return w;
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

float TextBlockHeight(const Font& font, int lines, float sizePx) {
    if (lines <= 0) return 0;
    const float s = sizePx / font.bakeSize();
    const float line = (font.ascent() - font.descent()) * s;
    return line * static_cast<float>(lines) + font.lineGap() * s * static_cast<float>(lines - 1);
}

std::vector<TextQuad> LayoutText(const Font& font, std::string_view text, Vec2 box, float sizePx,
                                 TextAnchor anchor, bool wrap) {
    std::vector<TextQuad> out;
    LayoutText(font, text, box, sizePx, anchor, wrap, out);
    return out;
}

namespace {

struct Line {
    size_t begin, end;
    float width;
};

// Splits `cps` into lines at hard breaks and, when `wrapWidth` > 0, between words where a line
// would grow past it (a word wider than that keeps a line of its own). Trailing spaces do not count.
void BreakLines(const Font& font, const std::vector<uint32_t>& cps, float s, float wrapWidth,
                std::vector<Line>& lines) {
    lines.clear();
    auto advance = [&](uint32_t c) { return font.Find(c).advance * s; };
    size_t start = 0;
    while (start <= cps.size()) {
        size_t stop = start;
        while (stop < cps.size() && cps[stop] != '\n') ++stop;
        // [start, stop) is one paragraph.
        size_t ls = start;
        float width = 0;
        size_t lastSpace = std::string::npos;
        float widthAtSpace = 0;
        for (size_t i = start; i < stop; ++i) {
            const float a = advance(cps[i]);
            if (wrapWidth > 0 && width + a > wrapWidth && i > ls && cps[i] != ' ') {
                if (lastSpace != std::string::npos && lastSpace > ls) {
                    lines.push_back({ls, lastSpace, widthAtSpace});
                    ls = lastSpace + 1;
                    width = 0;
                    for (size_t k = ls; k < i; ++k) width += advance(cps[k]);
                    lastSpace = std::string::npos;
                }
            }
            if (cps[i] == ' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            width += a;
        }
        lines.push_back({ls, stop, width});
        if (stop >= cps.size()) break;
        start = stop + 1;
    }
    for (Line& l : lines)
        while (l.end > l.begin && cps[l.end - 1] == ' ') {
            --l.end;
            l.width -= advance(' ');
        }
}

float Widest(const std::vector<Line>& lines) {
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

// The smallest wrapping width at or under `box.x` that keeps the line count of wrapping at the
// box's width, so that wrapped lines come out about equally long instead of a full line over a
// lone word.
float BalancedWidth(const Font& font, const std::vector<uint32_t>& cps, float s, float boxWidth,
                    std::vector<Line>& lines) {
    BreakLines(font, cps, s, boxWidth, lines);
    const size_t count = lines.size();
    if (count < 2) return boxWidth;
    float lo = Widest(lines) / static_cast<float>(count), hi = boxWidth;
    for (int k = 0; k < 10 && hi - lo > 1; ++k) {
        const float mid = (lo + hi) * 0.5f;
        BreakLines(font, cps, s, mid, lines);
        if (lines.size() <= count)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

}  // namespace

TextFit FitText(const Font& font, std::string_view text, Vec2 box, float sizePx) {
    TextFit fit;
    fit.sizePx = sizePx;
    if (sizePx <= 0 || text.empty()) return fit;
    thread_local std::vector<uint32_t> cps;
    thread_local std::vector<Line> lines;
    DecodeUtf8(text, cps);
    float size = sizePx;
    const float floor = sizePx * kSmallestFitScale;
    for (int attempt = 0;; ++attempt) {
        const float s = size / font.bakeSize();
        BreakLines(font, cps, s, box.x, lines);
        const float widest = Widest(lines);
        const float height = TextBlockHeight(font, static_cast<int>(lines.size()), size);
        const bool wide = box.x > 0 && widest > box.x + 0.5f;
        const bool tall = box.y > 0 && height > box.y + 0.5f;
        fit.sizePx = size;
        fit.lines = static_cast<int>(lines.size());
        fit.widest = widest;
        fit.height = height;
        fit.fits = !wide && !tall;
        if (fit.fits || size <= floor || attempt >= 12) break;
        // Shrink by what the wider overflow asks for (a little more, since fewer lines may then
        // be needed, or the same lines may still be too tall), at least 4 % a try.
        float scale = 0.96f;
        if (wide) scale = std::min(scale, box.x / widest);
        if (tall) scale = std::min(scale, std::sqrt(box.y / height));
        size = std::max(floor, size * scale);
    }
    auto wordsOf = [&](const Line& l) {
        int words = 0;
        for (size_t i = l.begin; i < l.end; ++i)
            if (cps[i] != ' ' && (i == l.begin || cps[i - 1] == ' ')) ++words;
        return words;
    };
    if (fit.lines > 1 && fit.fits) {
        // Balancing cannot mend a last line of one word when the lines above it have no word to
        // spare ("RATE / NOW"): a little smaller, the text takes a line less.
        BreakLines(font, cps, fit.sizePx / font.bakeSize(), box.x, lines);
        const size_t count = lines.size();
        if (wordsOf(lines.back()) == 1) {
            for (float tried = fit.sizePx * 0.95f; tried >= std::max(floor, sizePx * kFewerLinesScale);
                 tried *= 0.95f) {
                BreakLines(font, cps, tried / font.bakeSize(), box.x, lines);
                if (lines.size() < count) {
                    fit.sizePx = tried;
                    fit.lines = static_cast<int>(lines.size());
                    fit.height = TextBlockHeight(font, fit.lines, tried);
                    break;
                }
            }
        }
    }
    if (fit.lines > 1) {
        const float s = fit.sizePx / font.bakeSize();
        fit.wrapWidth = BalancedWidth(font, cps, s, box.x, lines);
        BreakLines(font, cps, s, fit.wrapWidth, lines);
        fit.lines = static_cast<int>(lines.size());
        fit.widest = Widest(lines);
        fit.lastLineWords = wordsOf(lines.back());
    } else {
        fit.wrapWidth = box.x;
        fit.widest = lines.empty() ? 0 : Widest(lines);
        fit.lastLineWords = 0;
        for (size_t i = 0; i < cps.size(); ++i)
            if (cps[i] != ' ' && (i == 0 || cps[i - 1] == ' ')) ++fit.lastLineWords;
    }
    return fit;
}

void LayoutText(const Font& font, std::string_view text, Vec2 box, float sizePx, TextAnchor anchor, bool wrap,
                std::vector<TextQuad>& out) {
    out.clear();
    if (sizePx <= 0 || text.empty()) return;
    // A box with a width fits its text: smaller where it overflows, lines balanced where it wraps.
    float wrapWidth = 0;
    if (wrap && box.x > 0) {
        const TextFit fit = FitText(font, text, box, sizePx);
        sizePx = fit.sizePx;
        wrapWidth = fit.wrapWidth;
    }
    const float s = sizePx / font.bakeSize();
    // Work lists kept between calls: every frame lays out every label again.
    thread_local std::vector<uint32_t> cps;
    thread_local std::vector<Line> lines;
    DecodeUtf8(text, cps);
    BreakLines(font, cps, s, wrapWidth, lines);

    const float lineStep = (font.ascent() - font.descent() + font.lineGap()) * s;
    const float blockH = TextBlockHeight(font, static_cast<int>(lines.size()), sizePx);
    float top;
    switch (VerticalOf(anchor)) {
        case VerticalAlign::Top:
            top = box.y;
            break;
        case VerticalAlign::Middle:
            // Centred on the capitals rather than on the whole line (whose descent has room for
            // letters below the baseline): a label in capitals sits in the middle of its button.
            top =
                box.y * 0.5f + blockH * 0.5f + (font.ascent() + font.descent() - font.capHeight()) * 0.5f * s;
            break;
        default:
            top = blockH;
            break;
    }
    float baseline = top - font.ascent() * s;
    for (const Line& l : lines) {
        float x;
        switch (HorizontalOf(anchor)) {
            case HorizontalAlign::Left:
                x = 0;
                break;
            case HorizontalAlign::Center:
                x = (box.x - l.width) * 0.5f;
                break;
            default:
                x = box.x - l.width;
                break;
        }
        for (size_t i = l.begin; i < l.end; ++i) {
            const Font::Glyph& g = font.Find(cps[i]);
            if (g.x1 > g.x0 && g.y1 > g.y0)
                out.push_back({{x + g.x0 * s, baseline + g.y0 * s},
                               {x + g.x1 * s, baseline + g.y1 * s},
                               {g.u0, g.v0},
                               {g.u1, g.v1}});
            x += g.advance * s;
        }
        baseline -= lineStep;
    }
}

}  // namespace rb
