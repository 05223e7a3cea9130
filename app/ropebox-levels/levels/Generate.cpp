/*
 * Turns a list of words into a checked LevelDesign, and a LevelDesign into JSON text. SplitWords
 * cuts a line into words; ParseGenerateArgs collects the options, builds the board from them and
 * only then checks area and pole indices, because their ranges depend on the board. Bad input is
 * thrown as Fail inside the parser and leaves it as the error text of GenerateParse, so callers
 * test Ok() before using the design. LevelDocument indexes the board without checking again, so it
 * needs a design that keeps the parser's ranges. LevelText and ListText both go through the
 * recursive Write, which decides the layout.
 */
#include "levels/Generate.h"

#include <charconv>
#include <cmath>
#include <random>
#include <sstream>

namespace levels {
namespace {

using nlohmann::ordered_json;

// Upper limit of each figure size and of each number in --gap. It bounds the board: a 30 x 30
// rectangle already has 900 cells.
constexpr int kMaxCount = 30;
constexpr double kHandHeight = 1.2;  // the tutorial hand's height above the board

// Carries a finished message up to the catch in ParseGenerateArgs. It does not derive from
// std::exception, so helpers that throw it must be called inside that try block.
struct Fail {
    std::string message;
};

// Puts the option or figure in front, as in "--seed: needs a value". Being noreturn, it lets
// callers carry on after a failed check as if the input were good.
[[noreturn]] void Throw(const std::string& option, const std::string& what) {
    throw Fail{option + ": " + what};
}

// True only if the whole string is a number that fits an int. from_chars stops at the first
// character it can't use, so "12x" leaves p short of the end; an empty string, a leading blank or
// a plus sign fails too. A minus sign is accepted, so callers test the lower bound themselves, and
// out may have changed even when the result is false.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Both bounds are allowed values, and the same bounds go into the message.
int Count(const std::string& option, const std::string& v, int lo = 1, int hi = kMaxCount) {
    int n = 0;
    if (!ParseInt(v, n) || n < lo || n > hi)
        Throw(option, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                          ", got \"" + v + "\"");
    return n;
}

double Number(const std::string& option, const std::string& v, double lo, double hi) {
    double x = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // from_chars also reads "inf" and "nan". A nan compares false with both bounds, so without
    // isfinite it would pass the range test.
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(x) || x < lo || x > hi) {
        std::ostringstream s;
        s << "expected a number from " << lo << " to " << hi << ", got \"" << v << "\"";
        Throw(option, s.str());
    }
    return x;
}

// Keeps empty parts: "1,,2" gives "1", "" and "2", and an empty string gives one empty part. The
// result therefore has at least one element, which lets callers read parts[0] without a size test.
std::vector<std::string> SplitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// "a-b" pole pairs separated by commas.
std::vector<std::pair<int, int>> PolePairs(const std::string& option, const std::string& v) {
    std::vector<std::pair<int, int>> out;
    for (const std::string& part : SplitOn(v, ',')) {
        const auto ends = SplitOn(part, '-');
        int a = 0, b = 0;
        // The dash is the separator, so a negative index can't be written: "-1-2" splits into
        // three parts and is rejected.
        if (ends.size() != 2 || !ParseInt(ends[0], a) || !ParseInt(ends[1], b) || a < 0 || b < 0)
            Throw(option, "expected pole pairs like 0-1,0-3,3-4, got \"" + v + "\"");
        out.emplace_back(a, b);
    }
    return out;
}

// The number is a whole number: written as one ("_AIDifficulty": 10), else as a decimal.
ordered_json NumberValue(double v) {
    // The size test comes before the cast so that the value fits a long long. 10.0 becomes the
    // integer 10, while 12.5 stays a decimal.
    if (v == std::floor(v) && std::abs(v) < 1e9) return static_cast<long long>(v);
    return v;
}

// The elements stay doubles after rounding, so Write prints a whole coordinate as 3.0, unlike the
// integers NumberValue makes.
ordered_json Position(double x, double y, double z) {
    return ordered_json::array({Round4(x), Round4(y), Round4(z)});
}

// Looks one level deep, which is enough to tell whether Write can put the array on one line.
bool PlainArray(const ordered_json& a) {
    for (const auto& e : a)
        if (e.is_array() || e.is_object()) return false;
    return true;
}

// Appends j to out. indent is that of the line j starts on: children go two spaces deeper and the
// closing bracket returns to indent. The caller has already written the padding or key before j
// and adds the comma or newline after it.
void Write(const ordered_json& j, int indent, bool collapse, std::string& out) {
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    const std::string close(static_cast<size_t>(indent), ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += pad + ordered_json(it.key()).dump(-1, ' ', true) + ": ";
            Write(it.value(), indent + 2, collapse, out);
        }
        out += "\n" + close + "}";
    } else if (j.is_array()) {
        if (j.empty()) {
            out += "[]";
        } else if (collapse && PlainArray(j)) {
            // A position comes out as [1.5, 0.0, 3.0]. An array that holds objects, such as the
            // areas, takes the branch below, with one element after another on lines of their own.
            out += "[";
            for (size_t i = 0; i < j.size(); ++i) {
                if (i) out += ", ";
                Write(j[i], indent, collapse, out);
            }
            out += "]";
        } else {
            out += "[\n";
            for (size_t i = 0; i < j.size(); ++i) {
                if (i) out += ",\n";
                out += pad;
                Write(j[i], indent + 2, collapse, out);
            }
            out += "\n" + close + "]";
        }
    } else if (j.is_number_float()) {
        // Whole numbers keep a decimal point, as the shipped files write them.
        std::string s = j.dump();
        // The search includes the exponent letter because 1e+20 with ".0" added would no longer be
        // a number.
        if (s.find_first_of(".eE") == std::string::npos) s += ".0";
        out += s;
    } else {
        out += j.dump(-1, ' ', true);
    }
}

// A cursor over the words. It holds its own copy, so the references Value returns last as long as
// the Args object.
struct Args {
    std::vector<std::string> words;
    size_t i = 0;
    bool More() const { return i < words.size(); }
    // Steps onto the value and leaves i there; the caller's loop then steps past it. The next word
    // is taken whatever it looks like, so "--name --ai" gives the name "--ai".
    const std::string& Value(const std::string& option) {
        if (i + 1 >= words.size()) Throw(option, "needs a value");
        return words[++i];
    }
};

}  // namespace

// Quotes may open and close inside a word: ab"c d"e is the single word abc de. inWord is kept
// apart from cur so that a word can be empty and a run of blanks adds nothing.
std::string SplitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string cur;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the quote, so \" is a plain character both inside and outside quotes. A
        // backslash at the very end has nothing to keep and falls through to the last branch as
        // itself.
        if (c == '\\' && i + 1 < line.size()) {
            cur += line[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            // Set even when no character follows, so that "" yields an empty word.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (inWord) words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    // On this error words still holds the words finished before the open quote.
    if (quoted) return "a quoted text is not closed";
    if (inWord) words.push_back(cur);
    return "";
}

// Names must match exactly; an unknown name gives the same nullopt as a figure without a Pattern.
std::optional<Pattern> PatternOfFigure(const std::string& f) {
    if (f == "rectangle") return Pattern::Rectangle;
    if (f == "triangle") return Pattern::Triangle;
    if (f == "cup") return Pattern::CupPattern;
    if (f == "triangle-fill") return Pattern::TriangleFill;
    if (f == "pentagon") return Pattern::Pentagon;
    if (f == "hexagon") return Pattern::Hexagon;
    if (f == "octagon") return Pattern::Octagon;
    return std::nullopt;
}

// Kept by hand beside the parser: a new figure needs its entry here, in `known` and among the
// branches of ParseGenerateArgs.
std::string FigureHelp() {
    return "Figures (square areas):\n"
           "  rectangle --columns C --rows R [--gap C,R[,W,H]]... [--corner-cut K]\n"
           "                  C x R cells; each --gap leaves out a block of cells (1 x 1 without W,H),\n"
           "                  --corner-cut a K x K block at each corner (a cross)\n"
           "  ring --size N --hole H        an N x N square with a centred H x H hole\n"
           "  octagon --size N --cut K      an N x N square with its corners cut in K steps\n"
           "                                (K = (N-1)/2 gives a diamond)\n"
           "  cup --base B --height H [--wall W]   a U: a base row of B cells, walls W cells wide\n"
           "  triangle-fill --base B        a stepped pyramid, B cells at the bottom\n"
           "Figures (triangular areas):\n"
           "  triangle --side N             a triangle of N x N small triangles\n"
           "  hexagon --side N              a hexagon of 6 N^2 triangles\n"
           "  pentagon --side N             a pentagon of 7 N^2 triangles\n"
           "  parallelogram --columns C --rows R   2 C R triangles\n";
}

// Works in three passes: read the options, build the board, then check and place what refers to
// areas and poles. The first failure ends the work, and the design is then only partly filled. A
// missing -o is no error here; output just stays empty.
GenerateParse ParseGenerateArgs(const std::vector<std::string>& words) {
    GenerateParse out;
    LevelDesign& s = out.design;
    try {
        // rfind with position 0 tests whether the word starts with a dash, which catches options
        // given before the figure.
        if (words.empty() || words[0].rfind("-", 0) == 0)
            Throw("generate", "the first word must be a figure (see --help)");
        s.figure = words[0];
        const std::string& fig = s.figure;
        const std::set<std::string> known = {"rectangle", "ring",          "octagon",
                                             "cup",       "triangle-fill", "triangle",
                                             "hexagon",   "pentagon",      "parallelogram"};
        if (!known.count(fig))
            Throw(fig,
                  "unknown figure (rectangle, ring, octagon, cup, triangle-fill, triangle, "
                  "hexagon, pentagon, parallelogram)");
        // Sizes are kept under their option name until the figure's branch asks for them, so their
        // order doesn't matter and a repeated option keeps its last value.
        std::map<std::string, int> counts;
        std::vector<std::tuple<int, int, int, int>> gaps;
        std::vector<std::pair<int, int>> multipliers, adverts;  // index, value
        int randomMultipliers = 0, randomAdverts = 0;
        uint32_t seed = 1;
        bool listed = false;
        std::set<int> holders;
        Args a{words, 1};
        for (; a.More(); ++a.i) {
            const std::string opt = a.words[a.i];
            if (opt == "--columns" || opt == "--rows" || opt == "--size" || opt == "--hole" ||
                opt == "--cut" || opt == "--base" || opt == "--height" || opt == "--wall" ||
                opt == "--side" || opt == "--corner-cut") {
                // A cut of 0 is allowed and means no cut; the other sizes start at 1.
                const int lo = (opt == "--cut" || opt == "--corner-cut") ? 0 : 1;
                counts[opt] = Count(opt, a.Value(opt), lo);
            } else if (opt == "--gap") {
                const std::string v = a.Value(opt);
                const auto parts = SplitOn(v, ',');
                std::vector<int> n;
                const std::string what = "expected COLUMN,ROW or COLUMN,ROW,WIDTH,HEIGHT, got \"" + v + "\"";
                for (const std::string& p : parts) {
                    int k = 0;
                    if (!ParseInt(p, k) || k < 0 || k > kMaxCount) Throw(opt, what);
                    n.push_back(k);
                }
                // "2,3" becomes 2,3,1,1, a single cell. Any count other than two or four numbers
                // fails the next test.
                if (n.size() == 2) n.insert(n.end(), {1, 1});
                if (n.size() != 4) Throw(opt, what);
                gaps.emplace_back(n[0], n[1], n[2], n[3]);
            } else if (opt == "--name") {
                s.name = a.Value(opt);
                if (s.name.empty()) Throw(opt, "the name is empty");
            } else if (opt == "--ai") {
                s.ai = Number(opt, a.Value(opt), 1, 100);
            } else if (opt == "--rope") {
                s.rope = a.Value(opt);
                if (s.rope != "Rope" && s.rope != "Chain" && s.rope != "Rod")
                    Throw(opt, "expected Rope, Chain or Rod, got \"" + s.rope + "\"");
            } else if (opt == "--spacing") {
                s.spacing = Number(opt, a.Value(opt), 0.5, 100);
            } else if (opt == "--multiplier" || opt == "--advert") {
                const std::string v = a.Value(opt);
                const auto parts = SplitOn(v, '=');
                // val starts as the default, 3 for an advert and 2 otherwise, and is overwritten
                // only if "=VALUE" is given: "4" is area 4 with the default, "4=5" is area 4 with
                // 5. The upper end of the area index is checked once the board exists.
                int k = 0, val = opt == "--advert" ? 3 : 2;
                if (parts.size() > 2 || !ParseInt(parts[0], k) || k < 0 ||
                    (parts.size() == 2 && (!ParseInt(parts[1], val) || val < 2 || val > 9)))
                    Throw(opt, "expected AREA or AREA=VALUE (an area index and a value from 2 to 9), got \"" +
                                   v + "\"");
                (opt == "--advert" ? adverts : multipliers).emplace_back(k, val);
            } else if (opt == "--random-multipliers") {
                randomMultipliers = Count(opt, a.Value(opt), 0, 1000);
            } else if (opt == "--random-adverts") {
                randomAdverts = Count(opt, a.Value(opt), 0, 1000);
            } else if (opt == "--seed") {
                const std::string v = a.Value(opt);
                // Read into a wider type so that a number above 32 bits is refused instead of
                // being cut down by the cast below.
                unsigned long long n = 0;
                auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || p != v.data() + v.size() || n > 0xffffffffull)
                    Throw(opt, "expected a whole number from 0 to 4294967295, got \"" + v + "\"");
                seed = static_cast<uint32_t>(n);
            } else if (opt == "--listed") {
                listed = true;
            } else if (opt == "--holders") {
                // Naming holders implies --listed. With --listed alone the set stays empty, but
                // the design still counts as listed.
                listed = true;
                const std::string v = a.Value(opt);
                for (const std::string& p : SplitOn(v, ',')) {
                    int k = 0;
                    if (!ParseInt(p, k) || k < 0)
                        Throw(opt, "expected pole indices like 0,4,10, got \"" + v + "\"");
                    holders.insert(k);
                }
            } else if (opt == "--tutorial") {
                const std::string v = a.Value(opt);
                auto pairs = PolePairs(opt, v);
                if (pairs.size() != 3)
                    Throw(opt,
                          "expected three pole pairs (the player's first and second rope, the opponent's "
                          "first), got \"" +
                              v + "\"");
                s.tutorial = pairs;
            } else if (opt == "-o" || opt == "--output") {
                s.output = a.Value(opt);
            } else {
                Throw(opt, "unknown option (see ropebox-levels generate --help)");
            }
        }

        auto need = [&](const char* opt) {
            auto it = counts.find(opt);
            if (it == counts.end()) Throw(fig, std::string("needs ") + opt);
            return it->second;
        };
        // Each branch calls this before need, so an option that doesn't belong to the figure is
        // reported ahead of a missing one.
        auto allowOnly = [&](std::initializer_list<const char*> ok) {
            for (const auto& [k, v] : counts) {
                bool fine = false;
                for (const char* o : ok) fine = fine || k == o;
                if (!fine) Throw(k, "is not an option of " + fig);
            }
            if (!gaps.empty() && fig != "rectangle") Throw("--gap", "is not an option of " + fig);
        };
        // Read after the loop, so --spacing may stand anywhere among the options.
        const double d = s.spacing;
        if (fig == "rectangle") {
            allowOnly({"--columns", "--rows", "--corner-cut"});
            const int c = need("--columns"), r = need("--rows");
            auto cells = RectangleCells(c, r);
            if (auto it = counts.find("--corner-cut"); it != counts.end() && it->second > 0) {
                const int k = it->second;
                // Keeps at least one row and column between the cuts: with 5 x 5 cells k = 2
                // passes (4 < 5) and leaves a cross one cell wide, while k = 3 fails.
                if (2 * k >= std::min(c, r))
                    Throw("--corner-cut", "must leave a middle: below half of the smaller side");
                // The corners are added to the user's own gaps, so both are cut in one call. For 5
                // x 4 cells and k = 1 the blocks start at (0,0), (4,0), (0,3) and (4,3).
                gaps.insert(gaps.end(),
                            {{0, 0, k, k}, {c - k, 0, k, k}, {0, r - k, k, k}, {c - k, r - k, k, k}});
            }
            s.board = SquareBoard(WithoutBlocks(cells, gaps), d);
        } else if (fig == "ring") {
            allowOnly({"--size", "--hole"});
            const int n = need("--size"), h = need("--hole");
            // The wall is (n - h) / 2 cells on each side, so the difference must be even and at
            // least 2: size 5 takes hole 1 or 3.
            if (h > n - 2 || (n - h) % 2 != 0)
                Throw("--hole", "must leave a wall around it: at most size - 2, and size - hole even");
            s.board = SquareBoard(RingCells(n, h), d);
        } else if (fig == "octagon") {
            allowOnly({"--size", "--cut"});
            const int n = need("--size"), k = need("--cut");
            if (2 * k > n - 1) Throw("--cut", "at most (size - 1) / 2");
            s.board = SquareBoard(OctagonCells(n, k), d);
        } else if (fig == "cup") {
            allowOnly({"--base", "--height", "--wall"});
            const int b = need("--base"), h = need("--height");
            const int w = counts.count("--wall") ? counts["--wall"] : 1;
            // A base of 5 with walls of 2 leaves one open column; a base of 4 would leave none.
            if (2 * w >= b) Throw("--wall", "the two walls must leave the cup open: below half of the base");
            s.board = SquareBoard(CupCells(b, h, w), d);
        } else if (fig == "triangle-fill") {
            allowOnly({"--base"});
            s.board = SquareBoard(PyramidCells(need("--base")), d);
        } else if (fig == "triangle") {
            allowOnly({"--side"});
            s.board = TriangleBoard(TriangleTriangles(need("--side")), d);
        } else if (fig == "hexagon") {
            allowOnly({"--side"});
            s.board = TriangleBoard(HexagonTriangles(need("--side")), d);
        } else if (fig == "pentagon") {
            allowOnly({"--side"});
            s.board = TriangleBoard(PentagonTriangles(need("--side")), d);
        } else {
            // Only the parallelogram is left here, since `known` has turned away other names. A
            // figure added there without a branch would end up here.
            allowOnly({"--columns", "--rows"});
            s.board = TriangleBoard(ParallelogramTriangles(need("--columns"), need("--rows")), d);
        }
        // Gaps can cover the whole rectangle. Stopping here also keeps the 0..areas - 1 ranges in
        // the messages below meaningful.
        if (s.board.areas.empty()) Throw(fig, "the options leave no area");

        const int areas = static_cast<int>(s.board.areas.size());
        for (auto [k, v] : multipliers) {
            if (k >= areas)
                Throw("--multiplier",
                      "area " + std::to_string(k) + " is outside 0.." + std::to_string(areas - 1));
            s.multipliers[k] = {v, false};
        }
        // Runs after the plain multipliers, so an area named by both options becomes an advert
        // area with the advert's value.
        for (auto [k, v] : adverts) {
            if (k >= areas)
                Throw("--advert",
                      "area " + std::to_string(k) + " is outside 0.." + std::to_string(areas - 1));
            s.multipliers[k] = {v, true};
        }
        // The map counts an area named twice only once. This test guarantees that placeRandom
        // finds a free area on each turn; with none, the remainder below would divide by zero.
        if (randomMultipliers + randomAdverts + static_cast<int>(s.multipliers.size()) > areas)
            Throw("--random-multipliers",
                  "more multiplier areas than the " + std::to_string(areas) + " areas");
        // The standard fixes the numbers mt19937 gives for a seed, and they are used directly, so
        // the same words give the same areas on every platform.
        std::mt19937 rng(seed);
        auto placeRandom = [&](int n, bool advert) {
            for (int i = 0; i < n; ++i) {
                // Rebuilt for each draw because the last one took an area. With 4 areas and area 1
                // taken, free is {0, 2, 3}; a draw of 7 gives 7 % 3 = 1, so area 2.
                std::vector<int> free;
                for (int k = 0; k < areas; ++k)
                    if (!s.multipliers.count(k)) free.push_back(k);
                const int k = free[rng() % free.size()];
                s.multipliers[k] = {advert ? 3 : 2, advert};
            }
        };
        // Both calls draw from the same generator, so swapping them would change the boards that
        // existing seeds give.
        placeRandom(randomMultipliers, false);
        placeRandom(randomAdverts, true);

        const int poles = static_cast<int>(s.board.poles.size());
        for (int h : holders)
            if (h >= poles)
                Throw("--holders",
                      "pole " + std::to_string(h) + " is outside 0.." + std::to_string(poles - 1));
        // An empty set still makes the optional hold a value, and LevelDocument tests for the
        // value, not for its contents.
        if (listed) s.listed = holders;
        if (s.tutorial)
            for (auto [p, q] : *s.tutorial)
                if (p >= poles || q >= poles)
                    Throw("--tutorial", "pole " + std::to_string(std::max(p, q)) + " is outside 0.." +
                                            std::to_string(poles - 1));
    } catch (const Fail& f) {
        out.error = f.message;
    }
    return out;
}

// Keys come out in the order they are set here, since ordered_json keeps insertion order. Tutorial
// indices must lie within the board's poles.
ordered_json LevelDocument(const LevelDesign& s) {
    const Figure& b = s.board;
    ordered_json doc;
    doc["_Name"] = s.name;
    doc["_AIDifficulty"] = NumberValue(s.ai);
    doc["_RopeType"] = s.rope;
    // True exactly when no corners are listed; the areas below then carry no _AdjacentPoles.
    doc["_AutoAssingPairsToArea"] = !s.listed.has_value();
    doc["_IsTriangularArea"] = b.triangular;
    doc["_DistanceBWPoints"] = s.spacing;
    const CameraPlacement cam = CameraFor(b);
    doc["_CamValues"] = {{"position", Position(cam.position[0], cam.position[1], cam.position[2])},
                         {"rotation", Position(cam.rotation[0], cam.rotation[1], cam.rotation[2])}};
    ordered_json poles = ordered_json::array();
    for (auto [x, z] : b.poles) poles.push_back(Position(x, 0, z));
    doc["poles"] = poles;
    ordered_json areas = ordered_json::array();
    for (size_t i = 0; i < b.areas.size(); ++i) {
        const Figure::Area& a = b.areas[i];
        ordered_json area;
        area["position"] = Position(a.x, 0, a.z);
        // Areas without an entry get none of the multiplier keys, and _AdBasedMulti appears only
        // when it is true.
        if (auto it = s.multipliers.find(static_cast<int>(i)); it != s.multipliers.end()) {
            area["_HasMultiplier"] = true;
            if (it->second.advert) area["_AdBasedMulti"] = true;
            area["_MultiVal"] = it->second.value;
        }
        if (s.listed) {
            ordered_json corners = ordered_json::array();
            for (int c : a.corners) {
                // A corner in the set is written as an object {"holder": 4}, another as the bare
                // index 4. One such object is enough to make Write spread the array over several
                // lines.
                if (s.listed->count(c))
                    corners.push_back({{"holder", c}});
                else
                    corners.push_back(c);
            }
            area["_AdjacentPoles"] = corners;
        }
        areas.push_back(area);
    }
    doc["areas"] = areas;
    if (s.tutorial) {
        const auto& t = *s.tutorial;
        doc["_PlayerStepOne"] = {t[0].first, t[0].second};
        doc["_PlayerStepTwo"] = {t[1].first, t[1].second};
        doc["_EnemyStepOne"] = {t[2].first, t[2].second};
        // The hand starts over the first pole of the player's first rope.
        const auto [hx, hz] = b.poles[static_cast<size_t>(t[0].first)];
        doc["Tutorial"] = {{"position", Position(hx, kHandHeight, hz)}};
    }
    return doc;
}

std::string LevelText(const ordered_json& doc) {
    std::string out;
    Write(doc, 0, true, out);
    return out + "\n";
}

std::string ListText(double repeatDifficulty, const std::vector<std::string>& files) {
    ordered_json doc;
    doc["_AIDifficultyOnRepitition"] = NumberValue(repeatDifficulty);
    doc["levels"] = files;
    std::string out;
    // No collapsing here, so each file name gets a line of its own.
    Write(doc, 0, false, out);
    return out + "\n";
}

}  // namespace levels
