/*
 * Plays a parsed script against the harness, one command after the other, until one returns a
 * status other than kExitOk. Commands act on the game through injected touches, settings and
 * services, and step it frame by frame; those that wait do so under a limit of game time and a
 * limit of frames. Results leave by two streams: the state JSON goes to `out`, traces and errors
 * go to `err`. Trace, Failed and Bad each write their message and return the matching exit status,
 * so a command ends with a single return.
 */
#include "sim/Runner.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "game/board/ConnectorTip.h"
#include "game/board/GameController.h"
#include "game/common/Utilities.h"
#include "physics/Screen.h"
#include "services/AdService.h"
#include "services/RatePrompt.h"
#include "sim/Buttons.h"
#include "sim/Harness.h"
#include "sim/StateDump.h"
#include "store/Settings.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Ui.h"

namespace sim {
namespace {

// Stream formatting drops trailing zeros: 1.5 prints as "1.5", where std::to_string would give
// "1.500000".
std::string Seconds(double s) {
    std::ostringstream o;
    o << s;
    return o.str();
}

std::string Where(rb::Vec2 p) {
    std::ostringstream o;
    o << "(" << std::lround(p.x) << ", " << std::lround(p.y) << ")";
    return o.str();
}

// Serves one run of one script. It keeps references to everything it is given, so those objects
// must outlive it.
class Run {
  public:
    Run(const Script& s, Harness& h, const RunOptions& o, std::ostream& out, std::ostream& err)
        : script(s), harness(h), options(o), out(out), err(err) {}

    int Execute() {
        for (const Command& c : script.commands) {
            // Set before the command runs, because Prefix and Trace read the line and the text of
            // the current command from it.
            cmd = &c;
            const int status = One(c);
            if (status != kExitOk) return status;
        }
        return kExitOk;
    }

  private:
    int One(const Command& c) {
        switch (c.kind) {
            case CommandKind::Seed:
                rb::Random::InitState(c.seed);
                return Trace("seeded with " + std::to_string(c.seed));
            case CommandKind::Pref:
                rb::Settings::Current().SetInt(c.key, c.value);
                return Trace(c.key + " = " + std::to_string(c.value));
            case CommandKind::Screen:
                if (!rb::Screen::SetSize(c.width, c.height)) return Bad("screen: the size was refused");
                return Trace(std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels");
            case CommandKind::Ads:
                return Ads(c);
            case CommandKind::Start:
                return Start();
            case CommandKind::Loader: {
                std::string error = harness.LoadLoader();
                if (!error.empty()) return Bad("loader: " + error);
                // One frame only; anything the loader scene does later needs further commands that
                // run frames.
                harness.Frame();
                return Trace("the loader scene is up");
            }
            case CommandKind::RatePrompt:
                rb::RatePrompt::SetHeadless(c.word == "none");
                return Trace(c.word == "show" ? "the rate prompt shows when asked for" : "no rate prompt");
            case CommandKind::Draw:
                return Draw(c);
            case CommandKind::Down:
                // Each raw touch command injects one event and then runs one frame, so two events
                // of a script never fall into the same frame.
                harness.touch().Down(c.x, c.y);
                harness.Frame();
                return Trace("touch down");
            case CommandKind::Drag:
                harness.touch().Move(c.x, c.y);
                harness.Frame();
                return Trace("touch moved");
            case CommandKind::Up:
                harness.touch().Up(c.x, c.y);
                harness.Frame();
                return Trace("touch up");
            case CommandKind::Wait:
                return Wait(c.seconds);
            case CommandKind::Until:
                return Until(c);
            case CommandKind::Press:
                return Press(c);
            case CommandKind::State:
                out << BuildState(harness).dump() << '\n';
                // Flushed at once, so a reader of the stream has the line before the next command
                // starts.
                out.flush();
                return kExitOk;
            case CommandKind::Expect:
                return Expect(c);
        }
        return kExitOk;
    }

    // ---------------------------------------------------------------------------------------------

    int Ads(const Command& c) {
        // A reference to the service's own configuration, so the change stays in force for the
        // commands that follow.
        rb::AdConfig& config = rb::AdService::Get().config;
        std::string error;
        if (!rb::ApplyAdOption(config, c.key, c.word, error)) return Bad("ads: " + error);
        // "show" means an interstitial at every request from now on, without the SDK's pacing.
        if (c.key == "interstitial" && c.word == "show") {
            config.interstitialFirstRequestsWithout = 0;
            config.interstitialMinIntervalSeconds = 0;
        }
        return Trace(c.key + " " + c.word);
    }

    int Start() {
        std::string error = harness.LoadGame();
        if (!error.empty()) return Bad("start: the game cannot start: " + error);
        // Taken after loading, so the limit counts only the game time that passes from here on.
        const double t0 = harness.Time();
        long frames = 0;
        for (;;) {
            GameController* gc = harness.Controller();
            if (gc && harness.MatchStarted() && gc->_Turn == DrawTurn::Player) break;
            if (harness.Time() - t0 >= kStartLimitSeconds || ++frames > options.maxFramesPerCommand)
                return Bad("start: the match did not start within " + Seconds(kStartLimitSeconds) +
                           " game seconds (" +
                           (gc ? "the level start never gave the player a turn" : "no match controller") +
                           ")");
            harness.Frame();
        }
        return Trace("match started at " + Seconds(harness.Time()) + " s");
    }

    // Why a wait of `seconds` from `t0` stopped at the frame limit: time that stands still, or a wait
    // longer than the limit allows at this time scale.
    std::string FrameLimitReached(const char* command, double t0, double seconds) const {
        // Two cases are told apart: with no time gained the clock stands still, for instance at
        // time scale 0; otherwise frames ran, but too few for the wait. The time scale is printed
        // because it decides how much game time a frame brings.
        const double ran = harness.Time() - t0;
        const std::string scale = Seconds(harness.engine().Clock().timeScale);
        if (ran <= 0) return std::string(command) + ": game time does not advance (time scale " + scale + ")";
        return std::string(command) + ": stopped after " + std::to_string(options.maxFramesPerCommand) +
               " frames, " + Seconds(ran) + " of the " + Seconds(seconds) +
               " game seconds asked for (time scale " + scale + "): one command runs at most " +
               std::to_string(options.maxFramesPerCommand) + " frames";
    }

    int Wait(double seconds) {
        const double t0 = harness.Time();
        const double target = t0 + seconds;
        long frames = 0;
        // The small margin absorbs rounding in the summed frame times; without it a clock a hair
        // below the target would cost one more frame. A wait of 0 runs no frame.
        while (harness.Time() + 1e-9 < target) {
            if (++frames > options.maxFramesPerCommand) return Bad(FrameLimitReached("wait", t0, seconds));
            harness.Frame();
        }
        return Trace("now at " + Seconds(harness.Time()) + " s");
    }

    static const char* TargetName(UntilTarget t) {
        switch (t) {
            case UntilTarget::Player:
                return "player";
            case UntilTarget::Enemy:
                return "enemy";
            case UntilTarget::Over:
                return "over";
        }
        return "";
    }

    // Describes the game for the failure messages of Until: besides state and turn it names the
    // things that can hold a turn back, a pending rope or an advert.
    std::string Situation() const {
        GameController* gc = harness.Controller();
        if (!gc) return "no game running";
        std::string s = std::string("state ") +
                        (gc->_State == GameState::Gameplay    ? "Gameplay"
                         : gc->_State == GameState::Completed ? "Completed"
                         : gc->_State == GameState::Failed    ? "Failed"
                                                              : "Idle") +
                        ", turn " + (gc->_Turn == DrawTurn::Enemy ? "Enemy" : "Player");
        if (!harness.MatchStarted()) s += ", the match has not started";
        if (harness.PlayerRopePending()) s += ", a player rope is pending";
        if (rb::AdService::Get().IsShowing()) s += ", an advert is on screen";
        return s;
    }

    // The target is tested before each frame, so a target already reached costs no frame. A wait
    // that does not get there ends through Failed and not Bad: the script was valid, but the game
    // did not do what it expected.
    int Until(const Command& c) {
        const double t0 = harness.Time();
        long frames = 0;
        for (;;) {
            bool reached = false;
            switch (c.target) {
                case UntilTarget::Player:
                    reached = harness.PlayerReady();
                    break;
                case UntilTarget::Enemy:
                    reached = harness.EnemyTurn();
                    break;
                case UntilTarget::Over:
                    reached = harness.LevelOver();
                    break;
            }
            if (reached) break;
            // Once the match has started and play has stopped, waiting for a turn would only run
            // into the time limit, so it fails early. MatchStarted is part of the test so that the
            // time before the match does not count as an ended level.
            if (c.target != UntilTarget::Over && harness.MatchStarted() && !harness.InGameplay())
                return Failed(std::string("until ") + TargetName(c.target) + ": the level ended first (" +
                              Situation() + ")");
            if (harness.Time() - t0 >= c.seconds)
                return Failed(std::string("until ") + TargetName(c.target) + ": not reached within " +
                              Seconds(c.seconds) + " game seconds (" + Situation() + ")");
            if (++frames > options.maxFramesPerCommand)
                return Failed(
                    FrameLimitReached((std::string("until ") + TargetName(c.target)).c_str(), t0, c.seconds) +
                    " (" + Situation() + ")");
            harness.Frame();
        }
        return Trace(std::string("reached at ") + Seconds(harness.Time()) + " s");
    }

    // Plays the rope as a touch stroke between the screen positions of two poles, then runs frames
    // until the rope is no longer pending. A stroke that ends without a counted rope is no error;
    // only the trace tells.
    int Draw(const Command& c) {
        const std::vector<ConnectorTip*> poles = harness.Poles();
        if (poles.empty()) return Bad("draw: the level has no poles (is a level running?)");
        const int n = static_cast<int>(poles.size());
        for (int i : {c.from, c.to})
            if (i >= n)
                return Bad("draw: pole " + std::to_string(i) + " does not exist: the level has " +
                           std::to_string(n) + " poles, 0 to " + std::to_string(n - 1));
        const std::optional<rb::Vec2> a = harness.ScreenPoint(poles[c.from]->transform().position());
        const std::optional<rb::Vec2> b = harness.ScreenPoint(poles[c.to]->transform().position());
        if (!a || !b)
            return Bad("draw: pole " + std::to_string(!a ? c.from : c.to) + " is not in front of the camera");

        GameController* gc = harness.Controller();
        // Read before the stroke, so that the trace can tell a line drawn now from one that was
        // already there.
        const AdjacentLines* line =
            gc ? gc->GetLineForPoints(&poles[c.from]->transform(), &poles[c.to]->transform()) : nullptr;
        const bool wasDrawn = line && line->RopeDrawn();

        // Compared again after the stroke and after the wait. A changed count means the scene was
        // loaded anew, and the pole pointers taken above must not be used any more.
        const int loads = harness.SceneLoads();
        harness.Stroke(*a, *b, kDragSteps);
        // A touch that lands on a button may reload the scene (the won panel's continue button over
        // the board): then the poles above are gone.
        if (harness.SceneLoads() != loads)
            return Trace("the touches pressed a button that reloaded the scene");

        // A release the game ignores (on the opponent's turn) leaves the rope in the hand.
        gc = harness.Controller();
        // A rope still in the hand would not settle by waiting, so the loop below is skipped for
        // it.
        const bool ignored = gc && gc->ropeCreated;
        const double t0 = harness.Time();
        long frames = 0;
        while (!ignored && harness.PlayerRopePending()) {
            if (harness.Time() - t0 >= kRopeSettleLimitSeconds || ++frames > options.maxFramesPerCommand)
                return Bad("draw: the released rope was not counted within " +
                           Seconds(kRopeSettleLimitSeconds) + " game seconds");
            harness.Frame();
        }
        // The reload can also happen while the rope settles. Returning here keeps the trace code
        // below from reading poles of the old scene.
        if (harness.SceneLoads() != loads) return Trace("the scene was reloaded");

        // What follows only composes the trace text, so it is skipped without --trace.
        if (!options.trace) return kExitOk;
        gc = harness.Controller();
        // Looked up again, since the board may have changed during the frames above. "Counted"
        // needs all three: the line exists, had no rope before the stroke, and is now claimed by
        // the player.
        line = gc ? gc->GetLineForPoints(&poles[c.from]->transform(), &poles[c.to]->transform()) : nullptr;
        std::string what;
        if (ignored)
            what = "the release was ignored; the rope is still being dragged";
        else if (line && !wasDrawn && line->claimedByUser)
            what = "counted for the player";
        else
            what = "no rope counted";
        return Trace("from " + Where(*a) + " to " + Where(*b) + ": " + what);
    }

    // Taps the middle of the button's screen rectangle and lets the game's own input handling
    // decide what happens. A name without a button is a script error, while a hidden button is
    // passed over with exit status 0, as the script may press it at a time when it does not show.
    int Press(const Command& c) {
        rb::Button* button = FindButton(c.key);
        if (!button) return Bad("press: no button for \"" + c.key + "\" (" + KnownButtonNames() + ")");
        if (!button->gameObject().activeInHierarchy()) return Trace("the button is hidden: nothing happens");
        const rb::RectTransform* rt = button->gameObject().GetComponent<rb::RectTransform>();
        if (!rt) return Bad("press: the button of \"" + c.key + "\" has no screen rectangle");
        const rb::Vec2 at = Utilities::RectTransformToScreenSpace(*rt).center();
        // The note only explains the outcome in the trace. The tap is sent in either case, so a
        // run behaves the same with and without --trace.
        std::string note;
        if (options.trace) {
            if (!button->IsInteractable())
                note = ": the button is not interactable, so nothing happens";
            else if (rb::EventSystem::current().ButtonAt(at) != button)
                note = ": something covers the button, so it is not clicked";
        }
        // The press may reload the scene: nothing of the button is read after the tap.
        const std::string name = button->gameObject().name;
        rb::InputInjector& touch = harness.touch();
        // Down and up get a frame each, so the game sees the press before the release.
        touch.Down(at.x, at.y);
        harness.Frame();
        touch.Up(at.x, at.y);
        harness.Frame();
        return Trace("tapped " + name + " at " + Where(at) + note);
    }

    int Expect(const Command& c) {
        const Expectation& e = c.expectation;
        // The state is built anew for every expectation, so it reflects the frames run so far. The
        // temporary lives until Check returns, and the result holds its own strings.
        const CheckResult r = Check(BuildState(harness), e);
        if (r.ok) return Trace("ok (" + r.actual + ")");
        std::string message =
            "expect " + e.path + " " + e.opText + " " + e.value.text + ": actual " + r.actual;
        // Filled only when no comparison could be made; a plain mismatch shows just the expected
        // and the actual value.
        if (!r.problem.empty()) message += " (" + r.problem + ")";
        return Failed(message);
    }

    // ---------------------------------------------------------------------------------------------

    std::string Prefix() const { return script.file + ":" + std::to_string(cmd->line) + ": "; }

    // Returns kExitOk even when tracing is off, so commands can end with it unconditionally.
    int Trace(const std::string& what) {
        if (options.trace) err << Prefix() << cmd->text << " -> " << what << '\n';
        return kExitOk;
    }
    // For a valid script whose expectation or wait was not met.
    int Failed(const std::string& message) {
        err << Prefix() << message << '\n';
        return kExitFailed;
    }
    // For a command that cannot be carried out, such as a pole that does not exist.
    int Bad(const std::string& message) {
        err << Prefix() << message << '\n';
        return kExitBadScript;
    }

    const Script& script;
    Harness& harness;
    const RunOptions& options;
    std::ostream& out;
    std::ostream& err;
    // Null until Execute takes its first command. Prefix dereferences it, so messages can be
    // written only while a command runs.
    const Command* cmd = nullptr;
};

}  // namespace

int RunScript(const Script& script, Harness& harness, const RunOptions& options, std::ostream& out,
              std::ostream& err) {
    return Run(script, harness, options, out, err).Execute();
}

}  // namespace sim
