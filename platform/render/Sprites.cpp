/*
 * Turns a sprite name into a SpriteShape: the part before the colon picks the kind and the part
 * after it is a number or an icon name. ParseSprite starts from a plain rectangle and changes it
 * branch by branch, so an unrecognised name still yields something that can be drawn. Its icon
 * branch and IconCodepoints read the same table, so a code point it returns is also in the list of
 * those to bake.
 */
#include "render/Sprites.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "core/Log.h"
#include "core/Math.h"

namespace rb {

namespace {

// Two names may share one code point, as "cross" and "close" do. "pause" is absent on purpose:
// ParseSprite handles it before the lookup.
const std::map<std::string, uint32_t>& Icons() {
    static const std::map<std::string, uint32_t> icons{
        {"star", 0x2605},    {"check", 0x2714},    {"cross", 0x2716}, {"close", 0x2716},
        {"gear", 0x2699},    {"settings", 0x2699}, {"music", 0x266B}, {"sound", 0x266A},
        {"undo", 0x21B6},    {"restart", 0x21BB},  {"play", 0x25B6},  {"back", 0x25C0},
        {"heart", 0x2665},   {"home", 0x2302},     {"menu", 0x2630},  {"dot", 0x25CF},
        {"bolt", 0x26A1},    {"flag", 0x2691},     {"info", 0x2139},  {"smile", 0x263A},
        {"sad", 0x2639},     {"up", 0x25B2},       {"down", 0x25BC},  {"left", 0x2190},
        {"right", 0x2192},   {"hand", 0x261D},     {"sun", 0x2600},   {"cloud", 0x2601},
        {"flower", 0x2740},  {"snow", 0x2744},     {"spade", 0x2660}, {"club", 0x2663},
        {"diamond", 0x2666}, {"plus", 0x2795},     {"minus", 0x2796}, {"ad", 0x1F4FA},
        {"trophy", 0x1F3C6}, {"skip", 0x23ED},     {"step", 0x1F463}, {"coin", 0x1FA99},
    };
    return icons;
}

// The whole rest of the name must be a number: "ring:0.2x" gives the fallback, while "ring:0.9"
// parses and is clamped to 0.5.
float ParamOr(const std::string& name, size_t colon, float fallback, float lo, float hi) {
    // The npos test must come first: npos + 1 wraps to 0, which the second test would let through
    // for a non-empty name.
    if (colon == std::string::npos || colon + 1 >= name.size()) return fallback;
    const char* start = name.c_str() + colon + 1;
    char* end = nullptr;
    float v = std::strtof(start, &end);
    if (end == start || *end != '\0') return fallback;
    return Clamp(v, lo, hi);
}

void ReportUnknown(const std::string& name) {
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> g(lock);
    // insert().second is true just for the first sight of a name, so a sprite parsed again in
    // later frames does not fill the log.
    if (reported.insert(name).second)
        Log::Warning("render", "unknown sprite \"" + name + "\": drawn as a plain rectangle");
}

}  // namespace

SpriteShape ParseSprite(const std::string& name) {
    SpriteShape s;
    if (name.empty() || name == "rect" || name == "white") return s;
    const size_t colon = name.find(':');
    // Without a colon, find gives npos and substr takes the whole name.
    const std::string head = name.substr(0, colon);
    if (head == "rounded") {
        s.kind = SpriteShape::Kind::Rounded;
        s.param = ParamOr(name, colon, 0.2f, 0, 0.5f);
    } else if (head == "bar" || head == "pill") {
        s.kind = SpriteShape::Kind::Rounded;
        // A number after the colon is ignored here: "pill:0.1" still gets 0.5.
        s.param = 0.5f;
    } else if (head == "circle") {
        s.kind = SpriteShape::Kind::Ellipse;
    } else if (head == "ring") {
        s.kind = SpriteShape::Kind::Ring;
        s.param = ParamOr(name, colon, 0.12f, 0.01f, 0.5f);
    } else if (head == "shadow") {
        s.kind = SpriteShape::Kind::Shadow;
        s.param = ParamOr(name, colon, 0.25f, 0.01f, 0.5f);
    } else if (head == "button") {
        s.kind = SpriteShape::Kind::Button;
        s.param = ParamOr(name, colon, 0.3f, 0, 0.5f);
    } else if (head == "glow") {
        s.kind = SpriteShape::Kind::Glow;
    } else if (head == "icon" && colon != std::string::npos) {
        const std::string icon = name.substr(colon + 1);
        if (icon == "pause") {
            s.kind = SpriteShape::Kind::Pause;
            return s;
        }
        auto it = Icons().find(icon);
        if (it == Icons().end()) {
            ReportUnknown(name);
            // The kind is still Rect at this point, so a caller may draw the shape without looking
            // at `known`.
            s.known = false;
            return s;
        }
        s.kind = SpriteShape::Kind::Glyph;
        s.codepoint = it->second;
    } else {
        ReportUnknown(name);
        s.known = false;
    }
    return s;
}

const std::vector<uint32_t>& IconCodepoints() {
    static const std::vector<uint32_t> cps = [] {
        // The set drops the code points that several names share and leaves the list in ascending
        // order.
        std::set<uint32_t> set;
        for (const auto& [name, cp] : Icons()) set.insert(cp);
        return std::vector<uint32_t>(set.begin(), set.end());
    }();
    return cps;
}

}  // namespace rb
