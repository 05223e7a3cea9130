/*
 * Turns the JSON text of a level layout into a LevelData, or into one error message that names the
 * field at fault. ParseLevelData runs three steps in a fixed order: ParseTop reads and checks the
 * fields, CheckConstruction tests the geometry and collects the lines of the board, and
 * CheckTutorial looks up the scripted moves among those lines. The As... helpers check the kind
 * and range of a value before converting it. The first problem leaves through Fail as a
 * FieldError, which ParseLevelData turns into the message, so a caller gets either a complete
 * layout or an error with default data.
 */
#include "game/levels/LevelData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/board/BoardGeometry.h"
#include "game/common/JsonText.h"

namespace {

using nlohmann::json;

// A problem with one field; `field` is its path in the file ("areas[3]._AdjacentPoles").
struct FieldError {
    std::string field;
    std::string message;
};

// Being noreturn, it lets callers use a value right after the check and lets AsRopeType end
// without a return.
[[noreturn]] void Fail(std::string field, std::string message) {
    throw FieldError{std::move(field), std::move(message)};
}

// Fields of the top level have an empty parent and get no leading dot: "" and "poles" give
// "poles", while "areas[3]" and "position" give "areas[3].position".
std::string Member(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string Index(const std::string& parent, size_t i) {
    return parent + "[" + std::to_string(i) + "]";
}

// Without this check a misspelled optional field would be skipped silently and its default used.
void ExpectKnownKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
        if (!ok) Fail(Member(path, it.key()), "unknown field (check its spelling)");
    }
}

// Null means the key is absent. A key that is present with a JSON null is found, and then fails
// the type check of its reader. The pointer leads into obj and lives no longer than the document.
const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// `path` is the path of obj itself; the key is added here for the message.
const json& Require(const json& obj, const std::string& path, const char* key) {
    const json* v = Find(obj, key);
    if (!v) Fail(Member(path, key), "missing");
    return *v;
}

// Positions, distances and tuning numbers of a layout stay within a million either way; a larger
// one is a typing error, and would not survive the conversion to float anyway.
constexpr double kMaxFloat = 1e6;
constexpr long long kMaxWhole = 1000000;

float AsFloat(const json& v, const std::string& path) {
    if (!v.is_number()) Fail(path, std::string("expected a number, found ") + JsonTypeName(v));
    const double d = v.get<double>();
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(d >= -kMaxFloat && d <= kMaxFloat)) Fail(path, "number out of range");
    return static_cast<float>(d);
}

// A whole number within +-kMaxWhole. An unsigned value past the signed range reads as out of range
// instead of wrapping.
long long AsWhole(const json& v, const std::string& path, const char* what) {
    // A value written as 3.0 is held as floating point and is refused here, although it is whole.
    if (!v.is_number_integer()) Fail(path, std::string("expected ") + what + ", found " + JsonTypeName(v));
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(kMaxWhole)) Fail(path, "number out of range");
        return static_cast<long long>(u);
    }
    const auto n = v.get<long long>();
    if (n < -kMaxWhole || n > kMaxWhole) Fail(path, "number out of range");
    return n;
}

// The limit of a million either way fits an int, so the cast loses nothing.
int AsInt(const json& v, const std::string& path) {
    return static_cast<int>(AsWhole(v, path, "a whole number"));
}

// The numbers 0 and 1 are not taken for booleans.
bool AsBool(const json& v, const std::string& path) {
    if (!v.is_boolean()) Fail(path, std::string("expected true or false, found ") + JsonTypeName(v));
    return v.get<bool>();
}

std::string AsString(const json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, std::string("expected a text, found ") + JsonTypeName(v));
    return v.get<std::string>();
}

rb::Vec3 AsVec3(const json& v, const std::string& path) {
    // Size and kinds are tested first, so a wrong shape gets one message about the whole array;
    // AsFloat then reports a range problem on the single element, such as "position[1]".
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        Fail(path, "expected an array of three numbers [x, y, z]");
    return {AsFloat(v[0], Index(path, 0)), AsFloat(v[1], Index(path, 1)), AsFloat(v[2], Index(path, 2))};
}

LevelPlacement AsPlacement(const json& v, const std::string& path) {
    if (!v.is_object())
        Fail(path, std::string("expected an object with \"position\", found ") + JsonTypeName(v));
    ExpectKnownKeys(v, path, {"position", "rotation"});
    LevelPlacement p;
    p.position = AsVec3(Require(v, path, "position"), Member(path, "position"));
    // Without a rotation the default of LevelPlacement stays.
    if (const json* r = Find(v, "rotation")) p.rotation = AsVec3(*r, Member(path, "rotation"));
    return p;
}

// Needs poleCount of at least 1, since the message prints poleCount - 1 as the last index.
// ParseTop ensures this by refusing an empty pole list before it reads any index.
size_t AsPoleIndex(const json& v, const std::string& path, size_t poleCount) {
    const long long n = AsWhole(v, path, "a pole index");
    // The sign is tested before the cast, because a negative number would become a huge size_t.
    if (n < 0 || static_cast<size_t>(n) >= poleCount)
        Fail(path, "pole index " + std::to_string(n) + " is outside 0.." + std::to_string(poleCount - 1));
    return static_cast<size_t>(n);
}

// The spelling must match exactly, capitals included. A value that is not a text and an unknown
// text end in the same message.
RopeType AsRopeType(const json& v, const std::string& path) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "Rope") return RopeType::Rope;
        if (s == "Chain") return RopeType::Chain;
        if (s == "Rod") return RopeType::Rod;
    }
    Fail(path, "expected \"Rope\", \"Chain\" or \"Rod\"");
}

// The two poles of a scripted tutorial move.
std::vector<size_t> AsStep(const json& v, const std::string& path, size_t poleCount) {
    if (!v.is_array() || v.size() != 2) Fail(path, "expected an array of two pole indices");
    std::vector<size_t> step{AsPoleIndex(v[0], Index(path, 0), poleCount),
                             AsPoleIndex(v[1], Index(path, 1), poleCount)};
    if (step[0] == step[1]) Fail(path, "the two poles are the same");
    return step;
}

using PolePair = std::pair<size_t, size_t>;

// Puts the smaller index first, so that a line has one form whichever end is named first: (5, 2)
// and (2, 5) both become (2, 5). The set of board lines and the tutorial checks depend on this.
PolePair Unordered(size_t a, size_t b) {
    return a < b ? PolePair{a, b} : PolePair{b, a};
}

// Fills d in an order that matters: the poles come before the areas and the tutorial moves, whose
// indices are checked against d.poles.size(). A failure leaves d partly filled, and ParseLevelData
// then discards it.
void ParseTop(const json& doc, LevelData& d) {
    if (!doc.is_object()) Fail("(top level)", std::string("expected an object, found ") + JsonTypeName(doc));
    // A new field needs an entry in this list as well as a read below, or files that use it are
    // refused.
    ExpectKnownKeys(doc, "",
                    {"_Name",
                     "_AIDifficulty",
                     "_SprayFillTime",
                     "_WinSpray",
                     "_WinPen",
                     "_LoseSpray",
                     "_LosePen",
                     "_PlayerStepOne",
                     "_PlayerStepTwo",
                     "_EnemyStepOne",
                     "_CamValues",
                     "_UserFlag",
                     "_EnemyFlag",
                     "_UserFlagName",
                     "_EnemyFlagName",
                     "_UserFlagSprite",
                     "_EnemyFlagSprite",
                     "_FinishParticles",
                     "_RopeType",
                     "_RopeStretchScale",
                     "_AutoAssingPairsToArea",
                     "_IsTriangularArea",
                     "_DistanceBWPoints",
                     "_SnapDistance",
                     "poles",
                     "areas",
                     "Tutorial"});

    d._Name = AsString(Require(doc, "", "_Name"), "_Name");
    d._AIDifficulty = AsFloat(Require(doc, "", "_AIDifficulty"), "_AIDifficulty");
    d._RopeType = AsRopeType(Require(doc, "", "_RopeType"), "_RopeType");
    d._AutoAssingPairsToArea = AsBool(Require(doc, "", "_AutoAssingPairsToArea"), "_AutoAssingPairsToArea");
    d._IsTriangularArea = AsBool(Require(doc, "", "_IsTriangularArea"), "_IsTriangularArea");
    d._DistanceBWPoints = AsFloat(Require(doc, "", "_DistanceBWPoints"), "_DistanceBWPoints");
    // CheckConstruction derives its corner and line tests from this spacing.
    if (d._DistanceBWPoints < 0.5f) Fail("_DistanceBWPoints", "must be at least 0.5");

    // An absent key leaves the default of LevelData in place; a value equal to minValue is
    // accepted.
    auto optFloat = [&](const char* key, float& out, float minValue) {
        if (const json* v = Find(doc, key)) {
            out = AsFloat(*v, key);
            if (out < minValue) Fail(key, "must not be negative");
        }
    };
    optFloat("_SprayFillTime", d._SprayFillTime, 0);
    optFloat("_RopeStretchScale", d._RopeStretchScale, 0);
    optFloat("_SnapDistance", d._SnapDistance, 0);

    auto optString = [&](const char* key, std::string& out) {
        if (const json* v = Find(doc, key)) out = AsString(*v, key);
    };
    optString("_UserFlagName", d._UserFlagName);
    optString("_EnemyFlagName", d._EnemyFlagName);
    optString("_UserFlagSprite", d._UserFlagSprite);
    optString("_EnemyFlagSprite", d._EnemyFlagSprite);
    optString("_WinSpray", d._WinSpray);
    optString("_WinPen", d._WinPen);
    optString("_LoseSpray", d._LoseSpray);
    optString("_LosePen", d._LosePen);
    optString("_FinishParticles", d._FinishParticles);

    // An absent key leaves the optional empty, which for Tutorial is part of deciding below
    // whether this is a tutorial layout.
    auto optPlacement = [&](const char* key, std::optional<LevelPlacement>& out) {
        if (const json* v = Find(doc, key)) out = AsPlacement(*v, key);
    };
    optPlacement("_CamValues", d._CamValues);
    optPlacement("_UserFlag", d._UserFlag);
    optPlacement("_EnemyFlag", d._EnemyFlag);
    optPlacement("Tutorial", d.Tutorial);

    const json& poles = Require(doc, "", "poles");
    if (!poles.is_array()) Fail("poles", "expected an array of [x, y, z] positions");
    if (poles.empty()) Fail("poles", "a layout needs at least one pole");
    for (size_t i = 0; i < poles.size(); ++i) d.poles.push_back(AsVec3(poles[i], Index("poles", i)));
    // Compares each pair once, with j below i, so the message blames the later pole. Three poles
    // give the pairs (1, 0), (2, 0) and (2, 1). Two poles on one spot would be equally far from an
    // area and could not be told apart as corners.
    for (size_t i = 0; i < d.poles.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if ((d.poles[i] - d.poles[j]).SqrLength() < BoardGeometry::kSqrTolerance)
                Fail(Index("poles", i), "stands where poles[" + std::to_string(j) + "] stands");

    const json& areas = Require(doc, "", "areas");
    if (!areas.is_array()) Fail("areas", "expected an array of areas");
    if (areas.empty()) Fail("areas", "a layout needs at least one area");
    for (size_t i = 0; i < areas.size(); ++i) {
        const json& a = areas[i];
        std::string path = Index("areas", i);
        if (!a.is_object()) Fail(path, std::string("expected an object, found ") + JsonTypeName(a));
        ExpectKnownKeys(a, path,
                        {"position", "_HasMultiplier", "_AdBasedMulti", "_MultiVal", "_AdjacentPoles"});
        LevelAreaData area;
        area.position = AsVec3(Require(a, path, "position"), Member(path, "position"));
        // Read before the other two multiplier fields, because their checks depend on it. The
        // order of the keys in the file does not matter.
        if (const json* v = Find(a, "_HasMultiplier"))
            area._HasMultiplier = AsBool(*v, Member(path, "_HasMultiplier"));
        if (const json* v = Find(a, "_AdBasedMulti"))
            area._AdBasedMulti = AsBool(*v, Member(path, "_AdBasedMulti"));
        if (const json* v = Find(a, "_MultiVal")) {
            area._MultiVal = AsInt(*v, Member(path, "_MultiVal"));
            if (!area._HasMultiplier)
                Fail(Member(path, "_MultiVal"), "given on an area without _HasMultiplier");
        }
        if (area._AdBasedMulti && !area._HasMultiplier)
            Fail(Member(path, "_AdBasedMulti"), "an advert multiplier needs _HasMultiplier true");

        std::string cornersPath = Member(path, "_AdjacentPoles");
        const json* corners = Find(a, "_AdjacentPoles");
        // Corners come from one source: either CheckConstruction finds them from the area's
        // position, or the file lists them. A list in the first case is refused rather than
        // ignored.
        if (d._AutoAssingPairsToArea) {
            if (corners)
                Fail(cornersPath, "only layouts with _AutoAssingPairsToArea false list their corners");
        } else {
            if (!corners) Fail(cornersPath, "missing (this layout lists the corners of each area)");
            if (!corners->is_array()) Fail(cornersPath, "expected an array of pole indices");
            for (size_t k = 0; k < corners->size(); ++k) {
                const json& c = (*corners)[k];
                std::string cp = Index(cornersPath, k);
                LevelCornerRef ref;
                // A corner is a plain index or an object with a holder: 4 names pole 4, and
                // {"holder": 4} names the same pole with the holder mark set.
                if (c.is_object()) {
                    ExpectKnownKeys(c, cp, {"holder"});
                    ref.pole = AsPoleIndex(Require(c, cp, "holder"), Member(cp, "holder"), d.poles.size());
                    ref.holder = true;
                } else {
                    ref.pole = AsPoleIndex(c, cp, d.poles.size());
                }
                // Compares the pole alone, so 4 and {"holder": 4} in one area count as a
                // duplicate.
                for (const LevelCornerRef& other : area._AdjacentPoles)
                    if (other.pole == ref.pole)
                        Fail(cp, "pole " + std::to_string(ref.pole) + " is listed twice");
                area._AdjacentPoles.push_back(ref);
            }
        }
        d.areas.push_back(std::move(area));
    }

    // The two arrays run in parallel: the key at s belongs to the vector at s, so their order must
    // stay the same.
    const char* stepKeys[] = {"_PlayerStepOne", "_PlayerStepTwo", "_EnemyStepOne"};
    std::vector<size_t>* steps[] = {&d._PlayerStepOne, &d._PlayerStepTwo, &d._EnemyStepOne};
    // Any one of the tutorial hand and the three moves makes this a tutorial layout, and then all
    // four are required. A file with just _PlayerStepOne fails on the missing _PlayerStepTwo.
    bool anyTutorial = d.Tutorial.has_value();
    for (const char* k : stepKeys) anyTutorial = anyTutorial || Find(doc, k);
    if (anyTutorial) {
        for (size_t s = 0; s < 3; ++s) {
            const json* v = Find(doc, stepKeys[s]);
            if (!v)
                Fail(stepKeys[s],
                     "missing (a tutorial layout needs _PlayerStepOne, _PlayerStepTwo and _EnemyStepOne)");
            *steps[s] = AsStep(*v, stepKeys[s], d.poles.size());
        }
        if (!d.Tutorial) Fail("Tutorial", "missing (a tutorial layout needs the tutorial hand)");
    }
}

// Applies the layout's distance rules to the file's positions: every area must find all its corners
// and lines, or the first rope of the match would capture it.
void CheckConstruction(const LevelData& d, std::set<PolePair>& boardLines) {
    // The corners of each area seen so far, sorted, to find an area listed twice.
    std::vector<std::vector<size_t>> seenCorners;
    // The most a side can score on this layout: every area's value. Scores are whole numbers that
    // must not overflow, so a layout may not promise more than kMaxLevelScore points.
    long long total = 0;
    // A closed shape has as many lines as corners, so this one number is the expected count for
    // both.
    size_t sides = d.SidesPerArea();
    const char* shape = d._IsTriangularArea ? "triangular" : "square";
    // A squared distance, handed to FindCorners; layouts that list their corners do not use it.
    float cornerDist = d._IsTriangularArea ? BoardGeometry::TriangleCornerSqrDistance(d._DistanceBWPoints)
                                           : BoardGeometry::SquareCornerSqrDistance(d._DistanceBWPoints);
    for (size_t i = 0; i < d.areas.size(); ++i) {
        const LevelAreaData& area = d.areas[i];
        std::string path = Index("areas", i);
        std::vector<size_t> corners;
        if (d._AutoAssingPairsToArea) {
            corners = BoardGeometry::FindCorners(area.position, d.poles, cornerDist);
            // Too many poles fail as well as too few.
            if (corners.size() != sides)
                Fail(Member(path, "position"), "found " + std::to_string(corners.size()) +
                                                   " poles at the corner distance of a " + shape +
                                                   " area, expected " + std::to_string(sides) +
                                                   " (check the position and _DistanceBWPoints)");
        } else {
            // The count is checked here rather than in ParseTop, which refuses bad and repeated
            // indices but accepts a list of any length.
            for (const LevelCornerRef& c : area._AdjacentPoles) corners.push_back(c.pole);
            if (corners.size() != sides)
                Fail(Member(path, "_AdjacentPoles"), "lists " + std::to_string(corners.size()) +
                                                         " corners, a " + shape + " area has " +
                                                         std::to_string(sides));
        }
        // Runs parallel to corners, because the lines found next refer to positions in this list
        // and not to poles.
        std::vector<rb::Vec3> cornerPos;
        for (size_t c : corners) cornerPos.push_back(d.poles[c]);
        auto lines = BoardGeometry::FindLines(cornerPos, d._DistanceBWPoints);
        // The diagonals of a square are longer than its sides and do not count as lines. Corners
        // that are right in number but wrongly placed are caught here.
        if (lines.size() != sides)
            Fail(d._AutoAssingPairsToArea ? Member(path, "position") : Member(path, "_AdjacentPoles"),
                 "its corners give " + std::to_string(lines.size()) +
                     " lines of length _DistanceBWPoints, expected " + std::to_string(sides));
        // Translates list positions back to pole indices: with corners {7, 3, 9, 4}, the line (0,
        // 1) joins poles 7 and 3 and is stored as (3, 7). A line shared by neighbouring areas is
        // kept once.
        for (auto& l : lines) boardLines.insert(Unordered(corners[l.first], corners[l.second]));
        // Sorting makes the comparison independent of order: {7, 3, 9, 4} and {4, 9, 3, 7} both
        // become {3, 4, 7, 9}.
        std::vector<size_t> sorted = corners;
        std::sort(sorted.begin(), sorted.end());
        for (size_t j = 0; j < seenCorners.size(); ++j)
            if (seenCorners[j] == sorted)
                Fail(path, "the same area as areas[" + std::to_string(j) + "] (the same corners)");
        // One entry is added per area, so j in the message above is also the index of the earlier
        // area.
        seenCorners.push_back(std::move(sorted));
        // An area without a multiplier counts 1. With one it counts _MultiVal but at least 2, so a
        // value of 0 counts 2 and a value of 5 counts 5.
        total += std::max(1, area._HasMultiplier ? std::max(area._MultiVal, 2) : 1);
        if (total > kMaxLevelScore)
            Fail(Member(path, "_MultiVal"),
                 "the areas' values add up to more than " + std::to_string(kMaxLevelScore) + " points");
    }
}

// Relies on ParseTop having put two poles into each of the three moves, and on boardLines already
// holding the lines of all areas.
void CheckTutorial(const LevelData& d, const std::set<PolePair>& boardLines) {
    if (!d.IsTutorial()) return;
    const char* keys[] = {"_PlayerStepOne", "_PlayerStepTwo", "_EnemyStepOne"};
    const std::vector<size_t>* steps[] = {&d._PlayerStepOne, &d._PlayerStepTwo, &d._EnemyStepOne};
    std::vector<PolePair> seen;
    for (size_t s = 0; s < 3; ++s) {
        // Both sides use the Unordered form, so a move may name its poles in either order.
        PolePair p = Unordered((*steps[s])[0], (*steps[s])[1]);
        if (!boardLines.count(p)) Fail(keys[s], "the two poles are not joined by a line of the board");
        // A player move {2, 5} and an enemy move {5, 2} are the same line, and the later one is
        // reported.
        if (std::find(seen.begin(), seen.end(), p) != seen.end())
            Fail(keys[s], "the same line as an earlier tutorial move");
        seen.push_back(p);
    }
}

}  // namespace

LevelParseResult ParseLevelData(const std::string& fileName, const std::string& jsonText) {
    LevelParseResult result;
    json doc;
    // A text that is not valid JSON ends here, with the message ParseJsonText was given
    // result.error to fill.
    if (!ParseJsonText(fileName, jsonText, doc, result.error)) return result;
    try {
        ParseTop(doc, result.data);
        // Filled by CheckConstruction and read by CheckTutorial, so the two calls cannot change
        // places.
        std::set<PolePair> boardLines;
        CheckConstruction(result.data, boardLines);
        CheckTutorial(result.data, boardLines);
    } catch (const FieldError& e) {
        // Reads like "a.json: areas[2].position: missing".
        result.error = fileName + ": " + e.field + ": " + e.message;
        // Drops the fields read before the failure, so that no half-filled layout gets out.
        result.data = LevelData{};
    } catch (const std::exception& e) {
        // FieldError does not derive from std::exception, so both handlers are needed. This one
        // takes what the libraries throw, and has no field path to give.
        result.error = fileName + ": " + e.what();
        result.data = LevelData{};
    }
    return result;
}
