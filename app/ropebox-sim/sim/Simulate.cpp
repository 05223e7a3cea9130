#include "sim/Simulate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <typeinfo>
#include <utility>

#include "game/ai/AIController.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/GameController.h"
#include "game/board/LineIndex.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelLoader.h"
#include "game/rope/ChainLinkInstances.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/rope/StrandMeshLink.h"
#include "game/scene/DrawnLooks.h"
#include "game/ui/UIManager.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"
#include "routine/RoutineScheduler.h"
#include "services/AdService.h"
#include "sim/Buttons.h"
#include "sim/Harness.h"
#include "sim/StateDump.h"
#include "store/Settings.h"
#include "tween/TweenManager.h"
#include "ui/EventSystem.h"
#include "ui/Ui.h"

namespace sim {
namespace {

// Time steps while the player waits (the opponent's turn, a rope settling, an advert): long enough
// to be cheap, short enough for every wait of the game to end within a step or two of its time.
constexpr float kIdleStep = 0.25f;
// Drag events of a simulated stroke.
constexpr int kStrokeSteps = 1;
// Game seconds without a line drawn after which a match is given up as stuck.
constexpr double kStallSeconds = 300;
constexpr double kStartSeconds = 30;
// Player moves in a row that the game does not take before the simulation gives up.
constexpr int kMaxRefusedMoves = 3;

// The longest single step while waiting, when the engine can say when the next wait ends.
constexpr float kMaxJump = 2.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Unscaled seconds until the next routine wait or tween completion, when the engine layer can say:
// then time jumps straight there. Without it, time goes in steps of kIdleStep.
template <class S>
float SecondsToNextEvent(const S& system) {
    if constexpr (requires { system.SecondsToNextEvent(); })
        return static_cast<float>(system.SecondsToNextEvent());
    else
        return -1;
}

float IdleStep() {
    const float routines = SecondsToNextEvent(rb::RoutineScheduler::Get());
    const float tweens = SecondsToNextEvent(rb::TweenManager::Get());
    if (routines < 0 || tweens < 0) return kIdleStep;
    float next = std::min(routines, tweens);
    const rb::AdService& ads = rb::AdService::Get();
    if (ads.IsShowing()) next = std::min(next, ads.Card().secondsLeft);
    if (next == kInf) return kMaxJump;
    // Just past the deadline, so that the wait is over in the frame this step makes.
    return std::clamp(next + 1e-4f, 1.0f / 60.0f, kMaxJump);
}

int Pick(const std::vector<int>& from, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> d(0, from.size() - 1);
    return from[d(rng)];
}

bool Shown(const rb::GameObject* go) {
    return go && go->activeInHierarchy();
}

// Clicks a button as a finger would, when it can be clicked.
bool Click(const std::string& name) {
    rb::Button* b = FindButton(name);
    if (!b || !b->gameObject().activeInHierarchy() || !b->IsInteractable()) return false;
    b->OnPointerClick();
    return true;
}

// A counted rope lies on its line for the rest of the match and nothing of the game reads its
// particles or its looks: its simulation and its renderers are switched off, which is most of
// what a frame costs late in a match.
bool SettlesWithRope(rb::Component* k) {
    return rb::ComponentCast<rb::RopeActorBase>(k) || rb::ComponentCast<rb::RopeChainRenderer>(k) ||
           rb::ComponentCast<rb::RopeExtrudedRenderer>(k) || rb::ComponentCast<rb::RopePathSmoother>(k) ||
           rb::ComponentCast<StrandMeshLink>(k) || rb::ComponentCast<ChainLinkInstances>(k) ||
           rb::ComponentCast<rb::MeshRenderer>(k);
}

void SettleRope(rb::GameObject& rope) {
    // Whether a component goes depends only on its type, and a rope has a handful of types: the
    // answer is kept per type instead of testing seven classes on every component of every rope.
    struct Known {
        const std::type_info* type;
        bool settles;
    };
    static std::vector<Known> known;
    for (const std::unique_ptr<rb::Component>& c : rope.Components()) {
        rb::Component* k = c.get();
        const std::type_info* type = &typeid(*k);
        const auto it =
            std::find_if(known.begin(), known.end(), [type](const Known& e) { return e.type == type; });
        bool settles;
        if (it != known.end()) {
            settles = it->settles;
        } else {
            settles = SettlesWithRope(k);
            known.push_back({type, settles});
        }
        if (settles) k->SetEnabled(false);
    }
}

// A chain rope keeps one object (with a child) per link for its looks, hundreds of them by the end
// of a match, and nothing of the game reads them: without link pieces the chain renderers make none,
// and every frame has that much less to walk.
void DropChainLinks(GameController& gc) {
    gc._CustomChainLinkPieces.clear();
    if (AIController* ai = AIController::Instance()) ai->_CustomChainLinkPieces.clear();
}

double Mean(double sum, int n) {
    return n > 0 ? sum / n : 0;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// The board as the policies see it

BoardView BoardView::Of(const GameController& gc) {
    BoardView v;
    // Each line's place in v.lines by its two poles (lines listed twice are chained in list order):
    // an area's records find their lines at once instead of by a pass over every line.
    static BoardQueries::PairTable index;
    constexpr uint32_t kNone = BoardQueries::PairTable::kNone;
    index.Reset(gc._AllPairsInLevel.size());
    std::vector<uint32_t> next;
    next.reserve(gc._AllPairsInLevel.size());
    v.lines.reserve(gc._AllPairsInLevel.size());
    for (AdjacentLines* line : gc._AllPairsInLevel) {
        if (!line) continue;
        const auto at = static_cast<uint32_t>(v.lines.size());
        v.lines.push_back(Line{line, {}});
        next.push_back(kNone);
        if (line->_Pair[0] == line->_Pair[1]) continue;
        uint32_t* link = &index.At(line->_Pair[0], line->_Pair[1]);
        while (*link != kNone) link = &next[*link];
        *link = at;
    }
    // The last area (by its place in the list) added to each line: an area counts once per line.
    std::vector<size_t> lastArea(v.lines.size(), 0);
    for (size_t slot = 0; slot < gc._Areas.size(); ++slot) {
        CaptureArea* area = gc._Areas[slot];
        if (!area) continue;
        for (const AdjacentLines& own : area->_AdjacentLines) {
            if (own._Pair[0] == own._Pair[1]) continue;
            for (uint32_t i = index.Find(own._Pair[0], own._Pair[1]); i != kNone; i = next[i]) {
                if (lastArea[i] == slot + 1) continue;
                lastArea[i] = slot + 1;
                v.lines[i].areas.push_back(area);
            }
        }
    }
    // A line from a pole to itself: every area with a record through that pole has it.
    for (Line& l : v.lines) {
        if (l.line->_Pair[0] != l.line->_Pair[1]) continue;
        for (CaptureArea* area : gc._Areas) {
            if (!area) continue;
            for (const AdjacentLines& own : area->_AdjacentLines)
                if (own.IsSame(*l.line)) {
                    l.areas.push_back(area);
                    break;
                }
        }
    }
    return v;
}

int BoardView::FreeLines(const CaptureArea& area) {
    int n = 0;
    for (const AdjacentLines& l : area._AdjacentLines)
        if (!l.RopeDrawn()) ++n;
    return n;
}

int BoardView::Closes(const Line& l) {
    int n = 0;
    for (const CaptureArea* a : l.areas)
        if (!a->Completed() && FreeLines(*a) == 1) ++n;
    return n;
}

bool BoardView::Gives(const Line& l) {
    for (const CaptureArea* a : l.areas)
        if (!a->Completed() && FreeLines(*a) == 2) return true;
    return false;
}

int ChooseLine(PolicyKind policy, const BoardView& view, const std::vector<int>& candidates,
               std::mt19937& rng) {
    if (candidates.empty()) return -1;
    if (policy == PolicyKind::Random) return Pick(candidates, rng);
    std::vector<int> closing;
    for (int i : candidates)
        if (BoardView::Closes(view.lines[static_cast<size_t>(i)]) > 0) closing.push_back(i);
    if (!closing.empty()) return Pick(closing, rng);
    if (policy == PolicyKind::Cautious) {
        std::vector<int> safe;
        for (int i : candidates)
            if (!BoardView::Gives(view.lines[static_cast<size_t>(i)])) safe.push_back(i);
        if (!safe.empty()) return Pick(safe, rng);
    }
    return Pick(candidates, rng);
}

// -------------------------------------------------------------------------------------------------
// One match

namespace {

struct MatchOutcome {
    bool stuck = false;
    int player = 0;
    int enemy = 0;
    int playerMoves = 0;
    int enemyMoves = 0;
    double gameSeconds = 0;
    int frames = 0;
    std::string error;
};

class Match {
  public:
    Match(Harness& h, PolicyKind p, std::mt19937& rng) : harness(h), policy(p), rng(rng) {}

    MatchOutcome Play() {
        MatchOutcome out;
        const double t0 = harness.Time();
        for (;;) {
            GameController* gc = harness.Controller();
            if (gc && harness.MatchStarted() && gc->_Turn == DrawTurn::Player) break;
            if (harness.Time() - t0 >= kStartSeconds) {
                out.error = "the match did not start within 30 game seconds";
                return out;
            }
            harness.Frame();
        }
        GameController* gc = harness.Controller();
        DropChainLinks(*gc);
        const BoardView view = BoardView::Of(*gc);
        undrawn.clear();
        for (size_t i = 0; i < view.lines.size(); ++i) undrawn.push_back(static_cast<int>(i));
        const double start = harness.Time();
        const int startFrame = harness.engine().Clock().frameCount;
        double lastProgress = start;
        size_t drawn = 0;
        // Lines whose rope the game did not take this turn (a pole under a button, say).
        std::set<int> refused;

        size_t settled = 0;
        while (harness.InGameplay()) {
            // A line is drawn only when a rope counts, and every counted rope is listed first: the
            // lines are counted again only after a new one.
            if (settled < gc->ropesGenerated.size()) {
                for (; settled < gc->ropesGenerated.size(); ++settled)
                    if (CustomRopeGeneratorBase* rope = gc->ropesGenerated[settled].get())
                        SettleRope(rope->gameObject());
                const size_t now = DrawnLines(view);
                if (now != drawn) {
                    drawn = now;
                    lastProgress = harness.Time();
                }
            }
            if (harness.Time() - lastProgress > kStallSeconds) {
                out.error = "no line was drawn for " + std::to_string(static_cast<int>(kStallSeconds)) +
                            " game seconds (the match is stuck); the state: " + BuildState(harness).dump();
                return out;
            }
            // The bonus area's choice: watch the advert for the multiplier. A player takes it as soon
            // as its panel shows, whoever's turn the match is on.
            if (gc->completedArea && !rb::AdService::Get().IsShowing() &&
                Click("GiveExtraPointsAfterVideo")) {
                harness.Frame(IdleStep());
                continue;
            }
            if (!harness.PlayerReady()) {
                harness.Frame(IdleStep());
                continue;
            }
            if (CloseOffers()) continue;

            std::vector<int>& candidates = Candidates(*gc, view);
            if (candidates.empty()) {
                // Every line is drawn and the level still runs: a bonus area's choice is pending
                // and no button offers it any more. The match can never end.
                out.stuck = true;
                break;
            }
            std::erase_if(candidates, [&](int i) { return refused.count(i) != 0; });
            const int pick = ChooseLine(policy, view, candidates, rng);
            if (pick < 0 || static_cast<int>(refused.size()) >= kMaxRefusedMoves) {
                out.error = "the game did not take the player's rope on " + std::to_string(refused.size()) +
                            " lines in a row (is the touch input there?)";
                return out;
            }
            const int loads = harness.SceneLoads();
            const bool taken = PlayerMove(*gc, view.lines[static_cast<size_t>(pick)]);
            if (harness.SceneLoads() != loads) {
                out.error = "the player's touch pressed a button that reloaded the scene";
                return out;
            }
            if (taken)
                refused.clear();
            else
                refused.insert(pick);
        }
        out.player = gc->userAcquiredArea;
        out.enemy = gc->enemyAcquiredArea;
        for (const BoardView::Line& l : view.lines) {
            if (l.line->claimedByUser) ++out.playerMoves;
            if (l.line->claimedByEnemy) ++out.enemyMoves;
        }
        out.gameSeconds = harness.Time() - start;
        out.frames = harness.engine().Clock().frameCount - startFrame;
        return out;
    }

  private:
    // The lines not yet seen drawn, in view order. A drawn line stays drawn in a simulated match (the
    // player never takes a move back), so only these are looked at again.
    size_t DrawnLines(const BoardView& view) {
        std::erase_if(undrawn,
                      [&view](int i) { return view.lines[static_cast<size_t>(i)].line->RopeDrawn(); });
        return view.lines.size() - undrawn.size();
    }

    // Panels that offer something and cover the board: the player declines them, as most do.
    bool CloseOffers() {
        UIManager* hud = harness.Hud();
        if (!hud) return false;
        if (Shown(hud->_ExtraPointsTutPanel) && Click("ExtraPointsTutOk")) return true;
        if (Shown(hud->_ExtraStepsADPanel) && Click("ExtraStepsNoThanksBtn")) return true;
        if (Shown(hud->_ExtraPointsADPanel) && Click("GiveNormalPoints")) return true;
        return false;
    }

    // Free lines; while a tutorial line is shown the rope must start at one of its poles. The lists
    // are the match's own, filled again for every move.
    std::vector<int>& Candidates(const GameController& gc, const BoardView& view) {
        // A line is drawn only when a rope counts (GameController::UpdateRopeStats), and the loop
        // looks at the lines again after every rope counted: `undrawn` is the free lines as they are.
        all = undrawn;
        tutorial.clear();
        if (gc.tutorialOn && gc.tutorialLine)
            for (int i : all)
                if (TouchesTutorial(gc, *view.lines[static_cast<size_t>(i)].line)) tutorial.push_back(i);
        return tutorial.empty() ? all : tutorial;
    }

    static bool TouchesTutorial(const GameController& gc, const AdjacentLines& l) {
        const auto& t = gc.tutorialLine->_Pair;
        return l._Pair[0] == t[0] || l._Pair[0] == t[1] || l._Pair[1] == t[0] || l._Pair[1] == t[1];
    }

    // Draws the line with a finger; false when the game did not take the rope.
    bool PlayerMove(const GameController& gc, const BoardView::Line& l) {
        rb::Transform* a = l.line->_Pair[0];
        rb::Transform* b = l.line->_Pair[1];
        // The tutorial binds the start pole.
        if (gc.tutorialOn && gc.tutorialLine && a != gc.tutorialLine->_Pair[0] &&
            a != gc.tutorialLine->_Pair[1])
            std::swap(a, b);
        const std::optional<rb::Vec2> sa = harness.ScreenPoint(a->position());
        const std::optional<rb::Vec2> sb = harness.ScreenPoint(b->position());
        if (!sa || !sb) return false;
        harness.Stroke(*sa, *sb, kStrokeSteps);
        const double t0 = harness.Time();
        while (harness.PlayerRopePending() && harness.Time() - t0 < 5) {
            if (GameController* now = harness.Controller(); now && now->ropeCreated) break;
            harness.Frame(IdleStep());
        }
        return l.line->RopeDrawn();
    }

    Harness& harness;
    PolicyKind policy;
    std::mt19937& rng;
    std::vector<int> undrawn;
    std::vector<int> all, tutorial;
};

}  // namespace

SimulateResult Simulate(Harness& harness, const SimulateOptions& options) {
    SimulateResult r;
    r.level = options.level;
    r.policy = PolicyName(options.policy);
    r.seed = options.seed;

    // Every match starts from the same saved settings, with the level asked for.
    const rb::SettingsMap snapshot = rb::Settings::Current().Entries();
    rb::Random::InitState(options.seed);
    std::mt19937 rng(options.seed);
    // Physics only moves the ropes, which nobody looks at here: one step per idle step is plenty.
    const float fixedStep = rb::Time::fixedDeltaTime();
    rb::Time::SetFixedDeltaTime(kIdleStep);
    struct RestoreFixedStep {
        float dt;
        ~RestoreFixedStep() { rb::Time::SetFixedDeltaTime(dt); }
    } restore{fixedStep};
    // The simulated player presses buttons directly; touches only draw ropes (the game's own check
    // that a touch is not over the HUD still runs). So the HUD needs no pointer tracking.
    rb::EventSystem& events = rb::EventSystem::current();
    // Nothing is drawn and the screen keeps its size: the canvases are laid out once per scene load.
    const bool readsInput = events.readsInput();
    const bool laysOut = events.laysOutEveryFrame();
    events.SetReadsInput(false);
    events.SetLaysOutEveryFrame(false);
    struct RestoreInput {
        rb::EventSystem& events;
        bool reads, laysOut;
        ~RestoreInput() {
            events.SetReadsInput(reads);
            events.SetLaysOutEveryFrame(laysOut);
        }
    } restoreInput{events, readsInput, laysOut};
    // Nothing of the rules reads a rope's particles: the ropes keep the shape they are made with.
    rb::RopeSystem& ropes = rb::RopeSystem::Get();
    const bool ropesPaused = ropes.paused();
    ropes.SetPaused(true);
    struct RestoreRopes {
        rb::RopeSystem& ropes;
        bool paused;
        ~RestoreRopes() { ropes.SetPaused(paused); }
    } restoreRopes{ropes, ropesPaused};
    // Scenery props and the capture marks' tiled fills are only ever looked at.
    const bool looksBuilt = DrawnLooks::Built();
    DrawnLooks::SetBuilt(false);
    struct RestoreLooks {
        bool built;
        ~RestoreLooks() { DrawnLooks::SetBuilt(built); }
    } restoreLooks{looksBuilt};
    // The level files stay as they are for the run: each match's load takes the layouts read for
    // the first one without looking at the files again.
    const bool filesFixed = LevelLoader::FilesFixed();
    LevelLoader::SetFilesFixed(true);
    struct RestoreFiles {
        bool fixed;
        ~RestoreFiles() { LevelLoader::SetFilesFixed(fixed); }
    } restoreFiles{filesFixed};
    // The adverts a simulated player watches take no time.
    rb::AdConfig& ads = rb::AdService::Get().config;
    ads.interstitialSeconds = 0;
    ads.rewardedSeconds = 0;

    double sumPlayer = 0, sumEnemy = 0, sumPlayerMoves = 0, sumEnemyMoves = 0, sumSeconds = 0, sumFrames = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int m = 0; m < options.matches; ++m) {
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>(snapshot));
        rb::Settings::Current().SetInt(DataStrings::_Level, options.level);
        if (std::string error = harness.LoadGame(); !error.empty()) {
            r.error = "level " + std::to_string(options.level) + ": " + error;
            return r;
        }
        const MatchOutcome o = Match(harness, options.policy, rng).Play();
        if (!o.error.empty()) {
            r.error = "match " + std::to_string(m + 1) + " of level " + std::to_string(options.level) + ": " +
                      o.error;
            return r;
        }
        ++r.matches;
        if (o.stuck) {
            ++r.stuck;
            r.stuckMatches.push_back(m + 1);
            continue;
        }
        if (o.player > o.enemy)
            ++r.wins;
        else if (o.player < o.enemy)
            ++r.losses;
        else
            ++r.ties;
        sumPlayer += o.player;
        sumEnemy += o.enemy;
        sumPlayerMoves += o.playerMoves;
        sumEnemyMoves += o.enemyMoves;
        sumSeconds += o.gameSeconds;
        sumFrames += o.frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const int ended = r.matches - r.stuck;
    r.meanPlayerScore = Mean(sumPlayer, ended);
    r.meanEnemyScore = Mean(sumEnemy, ended);
    r.meanPlayerMoves = Mean(sumPlayerMoves, ended);
    r.meanEnemyMoves = Mean(sumEnemyMoves, ended);
    r.meanMoves = r.meanPlayerMoves + r.meanEnemyMoves;
    r.meanGameSeconds = Mean(sumSeconds, ended);
    r.meanFrames = Mean(sumFrames, ended);
    r.seconds = wall;
    r.matchesPerSecond = wall > 0 ? r.matches / wall : 0;
    return r;
}

nlohmann::ordered_json ToJson(const SimulateResult& r) {
    auto round = [](double v) { return std::round(v * 1e4) / 1e4; };
    nlohmann::ordered_json j;
    j["level"] = r.level;
    j["policy"] = r.policy;
    j["seed"] = r.seed;
    j["matches"] = r.matches;
    j["wins"] = r.wins;
    j["losses"] = r.losses;
    j["ties"] = r.ties;
    j["stuck"] = r.stuck;
    j["stuckMatches"] = r.stuckMatches;
    j["meanScores"] = {{"player", round(r.meanPlayerScore)}, {"enemy", round(r.meanEnemyScore)}};
    j["meanMoves"] = round(r.meanMoves);
    j["meanPlayerMoves"] = round(r.meanPlayerMoves);
    j["meanEnemyMoves"] = round(r.meanEnemyMoves);
    j["meanGameSeconds"] = round(r.meanGameSeconds);
    j["meanFrames"] = round(r.meanFrames);
    j["seconds"] = round(r.seconds);
    j["matchesPerSecond"] = std::round(r.matchesPerSecond * 10) / 10;
    return j;
}

}  // namespace sim
