/*
 * Checks the main game JSON as a whole, keeps the parsed document and later hands its values to
 * components. Parse tests the section names and then runs Check, which puts the sections through
 * their readers so that a bad field is reported at once. The GameController and UserAppreciation
 * values are stored in shared tuning structs that their Apply only copies from. The other Apply
 * overloads read their section of the document again on each call and can throw JsonFieldError, so
 * Apply belongs after a successful Parse.
 */
#include "game/scene/GameConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "game/ai/AIController.h"
#include "game/audio/Vibrator.h"
#include "game/board/GameController.h"
#include "game/board/StatsManager.h"
#include "game/board/UserAppreciation.h"
#include "game/common/JsonText.h"
#include "game/levels/LevelManager.h"
#include "game/scene/JsonFields.h"
#include "game/scene/SceneComponents.h"
#include "game/scene/StreakCelebration.h"
#include "game/ui/AppRatingScript.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/LevelTransition.h"
#include "game/ui/UIManager.h"
#include "render/Material.h"
#include "services/Haptics.h"
#include "store/DataFile.h"

namespace {

// The sections of the file, in the order they are checked.
constexpr const char* kSections[] = {"GameController", "AIController", "UIManager", "FakeLeaderboard",
                                     "AppRatingScript", "StatsManager", "UserAppreciation", "LevelManager",
                                     "Camera", "Ground", "Light", "Board", "Templates",
                                     // The coin economy and the vibrator's presets.
                                     "IncrementalSystem", "CoinRewards", "Vibrator",
                                     // The fade between levels.
                                     "LevelTransition"};

// A section the file leaves out is read as an empty object, so the component keeps its own values.
// The empty object is static so that it outlives any reader made on it.
JsonFields Section(const nlohmann::json& doc, const char* name) {
    auto it = doc.find(std::string_view(name));
    static const nlohmann::json empty = nlohmann::json::object();
    return JsonFields(it == doc.end() ? empty : *it, name);
}

}  // namespace

GameConfigResult GameConfig::Load(const std::filesystem::path& file) {
    std::string text;
    const rb::DataFileResult read = rb::ReadDataFile(file, text);
    if (!read.Ok()) {
        GameConfigResult r;
        r.error = file.string() + ": cannot be read (" + read.Reason() + ")";
        return r;
    }
    return Parse(file.string(), text);
}

GameConfigResult GameConfig::Parse(const std::string& fileName, const std::string& jsonText) {
    GameConfigResult r;
    r.config.file = fileName;
    // The document stays in the config, because most Apply overloads read from it long after Parse
    // has returned.
    if (!ParseJsonText(fileName, jsonText, r.config.doc, r.error)) return r;
    try {
        // Asking for each known section counts it as read, so Finish fails on whatever top-level
        // name is left, such as a misspelt one. The contents of the sections are not looked at
        // until Check.
        JsonFields top(r.config.doc, "");
        for (const char* section : kSections) top.Object(section);
        for (const char* section : ScreensConfig::kSections) top.Object(section);
        top.Finish();
        r.config.Check();
    } catch (const JsonFieldError& e) {
        r.error = fileName + ": " + e.field + ": " + e.message;
    }
    return r;
}

// The local components are filled and thrown away: they are here for the exception a bad field
// raises. What stays in the config is the two tuning structs, the looks and the screens.
void GameConfig::Check() {
    ReadControllerTuning();
    AIController ai;
    Apply(ai);
    UIManager hud;
    Apply(hud);
    FakeLeaderboard board;
    Apply(board);
    AppRatingScript rate;
    Apply(rate);
    StatsManager stats;
    Apply(stats);
    ReadAppreciationTuning();
    LevelManager levels;
    Apply(levels);
    LevelTransition transition;
    Apply(transition);
    // Comes after ReadAppreciationTuning, which has by then checked the template names that
    // ReadLooks collects from the ladder.
    looks = ReadLooks();
    screens = ScreensConfig::Read(doc);
    CheckEconomy();
}

// Each field the file sets, read once; applying leaves the others as the component has them.
struct GameConfig::ControllerTuning {
    std::optional<bool> useHand, aiTurn, customUndoMoves;
    std::optional<int> _ExtraRankForAd, _UndoMovesLeft;
    std::optional<rb::Color> _PlayerUIColor, _EnemyUIColor;
    // Every load gets its own copy of this material.
    std::shared_ptr<const rb::Material> ropeMat;
    std::optional<float> _RopeWidth, _RopeStretchScale, _AIDifficultyOnRepitition, _DistanceBWPoints,
        _SnapDistance, _HighlightScale, _SprayFillTime;
    std::optional<rb::Vec3> _CustomChainLinkScale;
    std::optional<std::string> _3DPool, _UIPool;
};

struct GameConfig::AppreciationTuning {
    // Each end is optional by itself, so a file may move only the maximum and leave the
    // component's minimum.
    struct Span {
        std::optional<float> min, max;
    };
    Span xRange, zRange;
    // The optional around the list tells two cases apart: an empty list in the file replaces the
    // component's ladder with nothing, while leaving the key out keeps the ladder.
    std::optional<std::vector<AppreciationReq>> feedbacks;
};

namespace {

// A field the file sets, read as JsonFields reads it into a component.
template <class T>
void Take(JsonFields& f, const char* key, std::optional<T>& out) {
    // Without this test an absent key would store a default T, and Put would later write that over
    // the component's own value.
    if (!f.Has(key)) return;
    T v{};
    f.Read(key, v);
    out = std::move(v);
}

template <class T>
void TakeAtLeast(JsonFields& f, const char* key, std::optional<T>& out, T min) {
    if (!f.Has(key)) return;
    T v{};
    f.ReadAtLeast(key, v, min);
    out = v;
}

template <class T>
void Put(const std::optional<T>& value, T& out) {
    if (value) out = *value;
}

}  // namespace

// Reads the section once, so that applying it to a new controller needs no JSON. The struct is
// stored in the config only at the end, after every check has passed, so a failed read never
// leaves a half-filled one behind.
void GameConfig::ReadControllerTuning() {
    auto t = std::make_shared<ControllerTuning>();
    JsonFields f = Section(doc, "GameController");
    Take(f, "useHand", t->useHand);
    Take(f, "aiTurn", t->aiTurn);
    Take(f, "_ExtraRankForAd", t->_ExtraRankForAd);
    Take(f, "_PlayerUIColor", t->_PlayerUIColor);
    Take(f, "_EnemyUIColor", t->_EnemyUIColor);
    // The material starts white and takes what the file sets. When the file has no "_RopeMat" the
    // pointer stays null and Apply leaves the controller's material alone.
    if (f.Has("_RopeMat")) {
        JsonFields m = f.Object("_RopeMat");
        auto mat = rb::Material::Create("PlayerRope", rb::Color::White());
        m.Read("color", mat->color);
        m.Read("roughness", mat->roughness);
        m.ReadAtLeast("strands", mat->strands, 0);
        m.Read("strandLay", mat->strandLay);
        // Written as a negation so that NaN fails too; a plain test for 0 or less would let it
        // pass.
        if (!(mat->strandLay > 0)) m.Fail("strandLay", "must be a length above 0");
        m.Finish();
        t->ropeMat = mat;
    }
    TakeAtLeast(f, "_RopeWidth", t->_RopeWidth, 0.0f);
    TakeAtLeast(f, "_RopeStretchScale", t->_RopeStretchScale, 0.0f);
    Take(f, "_CustomChainLinkScale", t->_CustomChainLinkScale);
    Take(f, "_AIDifficultyOnRepitition", t->_AIDifficultyOnRepitition);
    TakeAtLeast(f, "_DistanceBWPoints", t->_DistanceBWPoints, 0.0f);
    TakeAtLeast(f, "_SnapDistance", t->_SnapDistance, 0.0f);
    TakeAtLeast(f, "_HighlightScale", t->_HighlightScale, 0.0f);
    Take(f, "customUndoMoves", t->customUndoMoves);
    Take(f, "_UndoMovesLeft", t->_UndoMovesLeft);
    Take(f, "_3DPool", t->_3DPool);
    Take(f, "_UIPool", t->_UIPool);
    // Only a name the file gives can fail here. One it leaves out stays unset, and Apply falls
    // back to the scene's pool.
    if (t->_3DPool && t->_3DPool->empty()) f.Fail("_3DPool", "must name a pool");
    if (t->_UIPool && t->_UIPool->empty()) f.Fail("_UIPool", "must name a pool");
    TakeAtLeast(f, "_SprayFillTime", t->_SprayFillTime, 0.0f);
    f.Finish();
    controllerTuning = std::move(t);
}

void GameConfig::Apply(GameController& c) const {
    // The scene's pools; a file that names none keeps these.
    if (c._3DPool.empty()) c._3DPool = "3DPool";
    if (c._UIPool.empty()) c._UIPool = "UIPool";
    // A config that never went through Check has no tuning, so beyond the pool names the
    // controller stays as it was.
    if (!controllerTuning) return;
    const ControllerTuning& t = *controllerTuning;
    Put(t.useHand, c.useHand);
    Put(t.aiTurn, c.aiTurn);
    Put(t._ExtraRankForAd, c._ExtraRankForAd);
    Put(t._PlayerUIColor, c._PlayerUIColor);
    Put(t._EnemyUIColor, c._EnemyUIColor);
    if (t.ropeMat) c._RopeMat = t.ropeMat->Clone();
    Put(t._RopeWidth, c._RopeWidth);
    Put(t._RopeStretchScale, c._RopeStretchScale);
    Put(t._CustomChainLinkScale, c._CustomChainLinkScale);
    Put(t._AIDifficultyOnRepitition, c._AIDifficultyOnRepitition);
    Put(t._DistanceBWPoints, c._DistanceBWPoints);
    Put(t._SnapDistance, c._SnapDistance);
    Put(t._HighlightScale, c._HighlightScale);
    Put(t.customUndoMoves, c.customUndoMoves);
    Put(t._UndoMovesLeft, c._UndoMovesLeft);
    Put(t._3DPool, c._3DPool);
    Put(t._UIPool, c._UIPool);
    Put(t._SprayFillTime, c._SprayFillTime);
}

void GameConfig::Apply(AIController& c) const {
    JsonFields f = Section(doc, "AIController");
    f.Read("_DrawDelay", c._DrawDelay);
    f.ReadAtLeast("_RopeDrawTime", c._RopeDrawTime, 0);
    f.Finish();
    // Tested on what the component holds after the read, so values it kept are judged as well.
    // Equal ends pass: 0.5 to 0.5 is a fixed delay, while 1 to 0.5 fails.
    if (c._DrawDelay.min < 0 || c._DrawDelay.max < c._DrawDelay.min)
        f.Fail("_DrawDelay", "needs 0 <= min <= max");
}

void GameConfig::Apply(UIManager& c) const {
    JsonFields f = Section(doc, "UIManager");
    f.Read("_ProgressIndicatorExtent", c._ProgressIndicatorExtent);
    f.ReadAtLeast("_CoinAnimateTime", c._CoinAnimateTime, 0);
    f.ReadAtLeast("_EffectTime", c._EffectTime, 0);
    f.Read("_OpponentName", c._OpponentName);
    if (c._OpponentName.empty()) f.Fail("_OpponentName", "must name the opponent");
    f.Finish();
}

void GameConfig::Apply(FakeLeaderboard& c) const {
    JsonFields f = Section(doc, "FakeLeaderboard");
    f.ReadAtLeast("_StartingRank", c._StartingRank, 1);
    // Remembered so that the range is judged only when the file sets it.
    const bool hasRange = f.Has("_RankupDecrease");
    f.Read("_RankupDecrease", c._RankupDecrease);
    f.ReadAtLeast("_ListSizeInScreen", c._ListSizeInScreen, 1);
    f.ReadAtLeast("_ScrollSeconds", c._ScrollSeconds, 0);
    f.ReadAtLeast("_ScrollSecondsPerRow", c._ScrollSecondsPerRow, 0);
    f.ReadAtLeast("_LongestScrollSeconds", c._LongestScrollSeconds, 0);
    f.Finish();
    // Stricter than the draw delay: equal ends fail here, so 5 to 5 is refused and 5 to 6 passes.
    if (hasRange && c._RankupDecrease.max <= c._RankupDecrease.min)
        f.Fail("_RankupDecrease", "needs max above min");
}

void GameConfig::Apply(AppRatingScript& c) const {
    JsonFields f = Section(doc, "AppRatingScript");
    f.Read("_FirstShowLevelRequirement", c._FirstShowLevelRequirement);
    f.Read("_SubsequentShowLevelRequirement", c._SubsequentShowLevelRequirement);
    f.Finish();
}

void GameConfig::Apply(StatsManager& c) const {
    JsonFields f = Section(doc, "StatsManager");
    f.Read("_WinStreakForFirstExtraStep", c._WinStreakForFirstExtraStep);
    f.Read("_WinStreakForExtraSteps", c._WinStreakForExtraSteps);
    f.Finish();
}

// Works like ReadControllerTuning: read and checked once, stored at the end, and copied by
// Apply(UserAppreciation&).
void GameConfig::ReadAppreciationTuning() {
    auto t = std::make_shared<AppreciationTuning>();
    JsonFields f = Section(doc, "UserAppreciation");
    // Pairs each key with the span it fills, so both ranges go through the same lines.
    for (auto [key, span] : {std::pair{"_XRange", &t->xRange}, std::pair{"_ZRange", &t->zRange}}) {
        JsonFields s = f.Object(key);
        Take(s, "min", span->min);
        Take(s, "max", span->max);
        s.Finish();
    }
    if (f.Has("_AreaCompleteFeedbacks")) {
        std::vector<AppreciationReq>& rungs = t->feedbacks.emplace();
        // Starts below the smallest count allowed, so the first rung always passes the order test.
        // Equal counts pass too: 1, 3, 3 is accepted, while 1, 3, 2 fails at the third rung.
        int previous = 0;
        for (JsonFields& e : f.Objects("_AreaCompleteFeedbacks")) {
            AppreciationReq req;
            e.ReadAtLeast("_AreasClosed", req._AreasClosed, 1);
            // The match takes the rungs in order: one below its predecessor would never show.
            if (req._AreasClosed < previous)
                e.Fail("_AreasClosed",
                       "must not be below the rung before it (" + std::to_string(previous) + ")");
            previous = req._AreasClosed;
            // The name is only checked here and not stored in the rung. ReadLooks gathers the
            // names again, in the same order, so a rung and its template share an index.
            std::string templ;
            e.Read("_ParticleTemplate", templ);
            if (e.Has("_ParticleTemplate")) {
                const auto templates = doc.find("Templates");
                if (templ.empty()) e.Fail("_ParticleTemplate", "must name a template of Templates");
                if (templates == doc.end() || !templates->is_object() || !templates->contains(templ))
                    e.Fail("_ParticleTemplate", "names no template of Templates (\"" + templ + "\")");
            }
            e.Finish();
            rungs.push_back(req);
        }
    }
    f.Finish();
    appreciationTuning = std::move(t);
}

void GameConfig::Apply(UserAppreciation& c) const {
    if (!appreciationTuning) return;
    const AppreciationTuning& t = *appreciationTuning;
    Put(t.xRange.min, c._XRange.min);
    Put(t.xRange.max, c._XRange.max);
    Put(t.zRange.min, c._ZRange.min);
    Put(t.zRange.max, c._ZRange.max);
    Put(t.feedbacks, c._AreaCompleteFeedbacks);
}

void GameConfig::Apply(LevelManager& c) const {
    JsonFields f = Section(doc, "LevelManager");
    f.Read("_OverrideLevel", c._OverrideLevel);
    f.ReadAtLeast("levelToOverride", c.levelToOverride, 1);
    f.Finish();
}

// Hold and fade are limited by their sum, taken after the read, so a file that sets only one is
// judged together with the component's own value for the other. The error names _FadeSeconds if
// the file has it, otherwise _HoldSeconds.
void GameConfig::Apply(LevelTransition& c) const {
    JsonFields f = Section(doc, "LevelTransition");
    f.Read("_Color", c._Color);
    f.ReadAtLeast("_HoldSeconds", c._HoldSeconds, 0);
    f.ReadAtLeast("_FadeSeconds", c._FadeSeconds, 0);
    f.Finish();
    // A level change is a short beat, not a wait.
    if (c._HoldSeconds + c._FadeSeconds > LevelTransition::kLongestSeconds)
        f.Fail(f.Has("_FadeSeconds") ? "_FadeSeconds" : "_HoldSeconds",
               "makes the transition longer than 0.5 s (hold and fade together)");
}

// The coin economy.

namespace {

// A price field: a whole number of coins the counter can hold.
void ReadPrice(JsonFields& f, const char* key, int& out) {
    f.ReadAtLeast(key, out, 0);
    if (out > UIManager::kMaxCoins) f.Fail(key, "must be at most " + std::to_string(UIManager::kMaxCoins));
}

// Reads into locals that start from the present values, so a file may set just the duration or
// just the amplitude. The preset changes only once both have passed.
void ReadVibration(JsonFields& f, const char* key, VibrationValues& out) {
    if (!f.Has(key)) return;
    JsonFields v = f.Object(key);
    int ms = static_cast<int>(out.duration);
    int amplitude = out.amplitude;
    v.Read("duration", ms);
    v.Read("amplitude", amplitude);
    v.Finish();
    if (ms < 1 || ms > rb::Haptics::kMaxOneShotMs)
        v.Fail("duration", "must be 1 to " + std::to_string(rb::Haptics::kMaxOneShotMs) + " ms");
    // One value outside 1 to 255 is let through, the constant for the device's default strength.
    // An amplitude of 0 fails.
    if (amplitude != rb::Haptics::kDefaultAmplitude && (amplitude < 1 || amplitude > 255))
        v.Fail("amplitude", "must be 1 to 255, or -1 for the device's default strength");
    out.duration = ms;
    out.amplitude = amplitude;
}

}  // namespace

void GameConfig::Apply(IncrementalSystem& c) const {
    JsonFields f = Section(doc, "IncrementalSystem");
    f.ReadAtLeast("_SpeedIncrements", c._SpeedIncrements, 0);
    f.ReadAtLeast("_MultiplierIncrements", c._MultiplierIncrements, 0);
    ReadPrice(f, "_SpeedBaseCoinReq", c._SpeedBaseCoinReq);
    ReadPrice(f, "_SpeedCoinIncrement", c._SpeedCoinIncrement);
    ReadPrice(f, "_MultiplierBaseCoinReq", c._MultiplierBaseCoinReq);
    ReadPrice(f, "_MultiplierCoinIncrement", c._MultiplierCoinIncrement);
    f.Finish();
    // The highest price must fit the counter, or the last levels could never be bought.
    const auto top = [](int base, int step) {
        // The first level costs the base price and each later one a step more, so the last adds
        // one step fewer than there are levels. If there were 11 levels, base 100 and step 50
        // would end at 100 + 10 * 50 = 600. The sum is done in 64 bits because a step near the
        // coin limit, multiplied, might not fit an int.
        return int64_t{base} + int64_t{IncrementalSystem::kMaxUpgradeLevel - 1} * step;
    };
    if (top(c._SpeedBaseCoinReq, c._SpeedCoinIncrement) > UIManager::kMaxCoins)
        f.Fail("_SpeedCoinIncrement", "makes the top speed price larger than the coin counter holds");
    if (top(c._MultiplierBaseCoinReq, c._MultiplierCoinIncrement) > UIManager::kMaxCoins)
        f.Fail("_MultiplierCoinIncrement",
               "makes the top multiplier price larger than the coin counter holds");
}

void GameConfig::Apply(CoinRewards& c) const {
    JsonFields f = Section(doc, "CoinRewards");
    f.ReadAtLeast("_CoinsPerPoint", c._CoinsPerPoint, 0);
    f.ReadAtLeast("_CoinsForWin", c._CoinsForWin, 0);
    f.ReadAtLeast("_CoinInterval", c._CoinInterval, 0);
    f.ReadAtLeast("_MaxRewardTime", c._MaxRewardTime, 0);
    f.Finish();
    if (c._CoinsPerPoint > 1000) f.Fail("_CoinsPerPoint", "must be at most 1000");
    if (c._CoinsForWin > 100000) f.Fail("_CoinsForWin", "must be at most 100000");
}

void GameConfig::Apply(Vibrator& c) const {
    JsonFields f = Section(doc, "Vibrator");
    ReadVibration(f, "_CarTouchVibration", c._CarTouchVibration);
    ReadVibration(f, "_CrossingVibration", c._CrossingVibration);
    f.Finish();
}

// Compares two sections, which no single Apply can do. With all four prices at 0 the shop is free
// and the rewards may pay nothing. A single price above 0, say a speed increment of 5, requires
// coins per point or coins for a win. The vibrator is applied here just for its own checks.
void GameConfig::CheckEconomy() const {
    IncrementalSystem shop;
    Apply(shop);
    CoinRewards rewards;
    Apply(rewards);
    Vibrator vibrator;
    Apply(vibrator);
    // A shop whose upgrades cost coins that nothing pays would only ever show grey buttons.
    const bool free = shop._SpeedBaseCoinReq == 0 && shop._SpeedCoinIncrement == 0 &&
                      shop._MultiplierBaseCoinReq == 0 && shop._MultiplierCoinIncrement == 0;
    // Thrown directly, since the fault lies between two sections and no reader is open on either.
    // Parse catches it like any other field error.
    if (!free && rewards._CoinsPerPoint == 0 && rewards._CoinsForWin == 0)
        throw JsonFieldError{"CoinRewards", "pays no coins, so the shop's upgrades could never be bought"};
}

namespace {

void ReadMark(JsonFields f, GameLooks::MarkLook& m) {
    f.Read("color", m.color);
    f.Read("height", m.height);
    JsonFields c = f.Object("SprayMark");
    c.ReadAtLeast("size", m.size, 0);
    c.Finish();
    f.Finish();
}

// The radius is held to 0 or more, while the speed has no limit here and may take either sign.
void ReadPen(JsonFields f, GameLooks::PenLook& p) {
    f.Read("color", p.color);
    f.Read("height", p.height);
    JsonFields c = f.Object("PenMotion");
    c.ReadAtLeast("radius", p.radius, 0);
    c.Read("speed", p.speed);
    c.Finish();
    f.Finish();
}

// The word is drawn from the game's ASCII font atlas.
bool PrintableAscii(const std::string& s) {
    // The range lets spaces through and refuses tabs, line breaks and every byte of a multi-byte
    // UTF-8 character. An empty word passes, which is why the caller tests for that separately.
    for (unsigned char ch : s)
        if (ch < 32 || ch > 126) return false;
    return true;
}

// Reads the StreakCelebration part first, because the return time further down is judged against
// its lifetime. The caller sets the celebration's name.
void ReadCelebration(JsonFields f, GameLooks::Celebration& c) {
    f.Read("height", c.height);
    CelebrationLook& l = c.look;
    JsonFields sc = f.Object("StreakCelebration");
    sc.Read("word", l.word);
    // The size is in bytes, which equals the number of characters for any word that also passes
    // the ASCII test.
    if (l.word.empty() || l.word.size() > StreakCelebration::kMaxWordLength || !PrintableAscii(l.word))
        sc.Fail("word", "must be 1 to " + std::to_string(StreakCelebration::kMaxWordLength) +
                            " printable ASCII characters");
    sc.Read("wordColor", l.wordColor);
    sc.Read("outlineColor", l.outlineColor);
    sc.ReadAtLeast("wordHeight", l.wordHeight, 0.01f);
    if (l.wordHeight > 0.5f) sc.Fail("wordHeight", "must be at most 0.5 (half the screen's height)");
    sc.ReadAtLeast("lifetime", l.lifetime, 0.05f);
    if (l.lifetime > 5) sc.Fail("lifetime", "must be at most 5 seconds");
    sc.ReadAtLeast("rise", l.rise, 0);
    sc.ReadAtLeast("particles", l.particles, 0);
    if (l.particles > StreakCelebration::kMaxParticles)
        sc.Fail("particles", "must be at most " + std::to_string(StreakCelebration::kMaxParticles));
    sc.Read("particleColors", l.particleColors);
    // An empty colour list is fine when there are no particles to colour.
    if (l.particles > 0 && l.particleColors.empty())
        sc.Fail("particleColors", "needs at least one colour for the particles");
    sc.ReadAtLeast("particleSize", l.particleSize, 0);
    sc.ReadAtLeast("speed", l.speed, 0);
    sc.Finish();
    JsonFields back = f.Object("ReturnToPool");
    back.ReadAtLeast("_Time", c.returnTime, 0);
    back.Finish();
    // Judged even when the file sets no "_Time", with the time the celebration started with. For a
    // lifetime of 1.1 a return time of 1.1 passes and 1.0 fails.
    if (c.returnTime < l.lifetime)
        back.Fail("_Time", "must be at least StreakCelebration.lifetime, or the celebration is cut short");
    if (f.Has("CameraShakeSO")) {
        JsonFields shake = f.Object("CameraShakeSO");
        l.shake = SceneComponents::ParseCameraShake(shake);
        if (l.shake.shakeDuration > 2) shake.Fail("shakeDuration", "must be at most 2 seconds");
        // With a duration of 0 there is no shake, so its decrease factor is not judged.
        if (l.shake.shakeDuration > 0 && l.shake.decreaseFactor <= 0)
            shake.Fail("decreaseFactor", "must be above 0, or the shake never ends");
    }
    f.Finish();
}

// The template names of the ladder's rungs, in order ("" where a rung names none). The names
// themselves are checked by Apply(UserAppreciation&).
std::vector<std::string> LadderTemplates(const nlohmann::json& doc) {
    // Works on the raw JSON and never fails: a section or ladder that is absent or has the wrong
    // type gives an empty list.
    std::vector<std::string> names;
    const auto ua = doc.find("UserAppreciation");
    if (ua == doc.end() || !ua->is_object()) return names;
    const auto ladder = ua->find("_AreaCompleteFeedbacks");
    if (ladder == ua->end() || !ladder->is_array()) return names;
    for (const nlohmann::json& e : *ladder) {
        const auto t = e.is_object() ? e.find("_ParticleTemplate") : e.end();
        // A rung without a name still adds an entry, which keeps the positions in step with the
        // ladder: A, none, B gives three entries with B at index 2. Skipping it would hand B's
        // template to the second rung.
        names.push_back(e.is_object() && t != e.end() && t->is_string() ? t->get<std::string>() : "");
    }
    return names;
}

// The template's present time comes in as value and goes back unchanged when the file sets none.
float ReadReturnTime(JsonFields& f, float value) {
    JsonFields c = f.Object("ReturnToPool");
    c.ReadAtLeast("_Time", value, 0);
    c.Finish();
    return value;
}

}  // namespace

// Starts from the defaults in GameLooks and lays the file's values over them. Each block has its
// own reader f, so every Finish answers for the section opened in that same block.
GameLooks GameConfig::ReadLooks() const {
    GameLooks l;
    {
        JsonFields f = Section(doc, "Camera");
        f.Read("position", l.camera.position);
        f.Read("rotation", l.camera.rotation);
        f.ReadAtLeast("fieldOfView", l.camera.fieldOfView, 1);
        f.Read("backgroundColor", l.camera.backgroundColor);
        f.Finish();
    }
    {
        JsonFields f = Section(doc, "Ground");
        f.Read("size", l.ground.size);
        f.Read("color", l.ground.color);
        f.Finish();
    }
    {
        JsonFields f = Section(doc, "Light");
        f.Read("rotation", l.light.rotation);
        f.ReadAtLeast("intensity", l.light.intensity, 0);
        f.Finish();
    }
    {
        JsonFields f = Section(doc, "Board");
        JsonFields pole = f.Object("Pole");
        pole.Read("color", l.pole.color);
        pole.ReadAtLeast("radius", l.pole.radius, 0);
        pole.ReadAtLeast("height", l.pole.height, 0);
        pole.Finish();
        JsonFields multi = f.Object("Multiplier");
        multi.Read("color", l.area.multiplierColor);
        multi.ReadAtLeast("fontSize", l.area.multiplierFontSize, 0);
        multi.Finish();
        f.Finish();
    }
    {
        JsonFields f = Section(doc, "Templates");
        ReadMark(f.Object("WinSpray"), l.winSpray);
        ReadMark(f.Object("LoseSpray"), l.loseSpray);
        ReadPen(f.Object("WinPen"), l.winPen);
        ReadPen(f.Object("LosePen"), l.losePen);
        JsonFields burst = f.Object("PoleParticle");
        burst.Read("color", l.poleParticle.color);
        JsonFields be = burst.Object("BurstEffect");
        be.ReadAtLeast("lifetime", l.poleParticle.lifetime, 0);
        be.ReadAtLeast("startScale", l.poleParticle.startScale, 0);
        be.ReadAtLeast("endScale", l.poleParticle.endScale, 0);
        be.Finish();
        l.poleParticle.returnTime = ReadReturnTime(burst, l.poleParticle.returnTime);
        burst.Finish();
        JsonFields pop = f.Object("ScoreAnim");
        pop.ReadAtLeast("fontSize", l.scoreAnim.fontSize, 1);
        l.scoreAnim.returnTime = ReadReturnTime(pop, l.scoreAnim.returnTime);
        pop.Finish();
        // The streak celebrations: every template a rung of the ladder names, read once.
        l.feedbackTemplates = LadderTemplates(doc);
        // The name list keeps one entry for each rung, repeats included, while the celebrations
        // hold each template once: rungs A, A, B give three names and two celebrations.
        for (const std::string& name : l.feedbackTemplates) {
            // Rungs that name no template have nothing to read.
            if (name.empty() || !f.Has(name.c_str())) continue;
            bool known = false;
            for (const GameLooks::Celebration& c : l.celebrations) known = known || c.name == name;
            if (known) continue;
            GameLooks::Celebration c;
            c.name = name;
            ReadCelebration(f.Object(name.c_str()), c);
            l.celebrations.push_back(std::move(c));
        }
        // Has to follow the loop, which reads the celebration templates. A template that is
        // neither one of the fixed ones above nor named by a rung is still unread at this point
        // and fails here.
        f.Finish();
    }
    return l;
}
