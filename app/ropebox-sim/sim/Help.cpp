/*
 * Holds the two fixed texts that the command line prints for --version and --help. Both functions
 * build a new string and touch no state, so they can be called before anything of the game is set
 * up; Main does so and returns at once. Each text brings its own final newline, and Main writes it
 * to the output stream as it is.
 */
#include "sim/Help.h"

#ifndef ROPEBOX_VERSION
// The build may define ROPEBOX_VERSION itself; this value only fills in when it does not. The
// macro has to expand to a string literal, quotes included, because it is appended to a
// std::string below. A bare 1.2.3 would not compile.
#define ROPEBOX_VERSION "0.0.0"
#endif

namespace sim {

// The first literal is wrapped in std::string because two string literals cannot be joined with +;
// from there on each + appends to a string. With the fallback version the result is "ropebox-sim
// 0.0.0" and a newline.
std::string VersionText() {
    return std::string("ropebox-sim ") + ROPEBOX_VERSION + "\n";
}

// The text is typed out by hand and nothing in it is computed, so it has to be changed along with
// the code it describes. The default seed 1 and the default of 100 matches repeat kDefaultSeed and
// kDefaultMatches, the operators repeat the table in ParseExpectation, and the exit statuses 0, 1
// and 2 repeat what Main returns. Changing one of those places leaves this text as it was, and the
// compiler does not notice.
std::string HelpText() {
    // A raw string: line breaks, quotes and backslashes are printed as typed, so the indentation
    // here is the indentation the user sees. The text starts right after the opening parenthesis,
    // which avoids a blank first line. It ends at the first closing parenthesis directly followed
    // by a double quote, so that pair must not occur inside the help; the opposite order, a quote
    // and then a parenthesis, does no harm.
    return R"(ropebox-sim: play ropebox headless, from a script or many matches at a time.

Usage:
  ropebox-sim run SCRIPT [--data-dir DIR] [--seed N] [--trace]
  ropebox-sim simulate --level N [--matches M] [--policy random|greedy|cautious]
                       [--seed S] [--data-dir DIR]
  ropebox-sim --help | --version

Both commands build the game scene exactly as the game does (no window, no sound) and run
its frame loop at a fixed step of 1/60 s. Touches go through the game's own input path.

Options:
  --data-dir DIR   the folder of the saved settings. run: without it a fresh empty folder is
                   used, so every saved value starts at its default. simulate: the settings
                   are read from DIR and never written.
  --seed N         seed of the shared random source (default 1), so runs repeat exactly.
  --trace          run: say on stderr what each command did.
  --game-data DIR  the game's data folder (game.json, levels/); default: the source tree's.
  --log LEVEL      the game's log on stderr: debug, info, warning (default) or error.
  --full-level-list  simulate: load every layout of the level list at each match (slower; by
                   default the layouts that are not played are one-square stand-ins).

run: exit status 0 when the script ends, 1 when an expectation fails (the line, the
expectation and the actual value are printed), 2 for a bad script or bad arguments
(printed as SCRIPT:LINE: message; also when the script names a pole or a button the game
does not have, or the match does not start); 70 in the sanitizer build when a sanitizer
stops the program.

Scenario scripts: one command per line; # starts a comment; blank lines are ignored.
  seed N               seed the shared random source
  pref KEY VALUE       write a saved integer under a DataStrings key (Level, UndoMovesLeft,
                       ExtraSteps, CreateRopeTut, ConquerAreaTut, ...), before or after start
  screen W H           the screen size in pixels (default 1080 1920); before start only
  ads interstitial none|show     how the advert stand-in answers from then on
  ads rewarded ready|unready     (defaults: none, ready, earned); a shown advert closes
  ads reward earned|declined     after its own time in game seconds (ads seconds S sets it)
  start                load the game scene (again, if it runs) and run until the match has
                       started: the player's first turn has begun (an error after 30 s)
  loader               load the loader scene the game starts in and run one frame; it loads
                       the game scene over the next frames
  rateprompt show|none whether the rate prompt shows when the game asks (default none)
  draw I J             drag a rope from pole I to pole J (indices in the level's pole order,
                       as the state's "poles" lists them): touch down on pole I, drag in
                       steps, release on pole J, then run until the rope is counted or
                       discarded
  down X Y | drag X Y | up X Y
                       one raw touch event at a screen point (pixels, origin bottom-left),
                       then one frame
  wait S               run S seconds of game time
  until player|enemy|over [S]
                       run until it is the player's turn with nothing pending, until it is
                       the opponent's turn, or until the level has ended and its panel shows;
                       fails after S game seconds (default 120) or when the level ends first
  press NAME           tap the button bound to the operation NAME: OnUndoBtnClicked,
                       SkipBtnClicked, ActivateExtraStep, OnLevelContinue, OnLevelRetry,
                       OnLevelReset, OnGamePaused, OnGameResumed, DoubleExtraStepsWithVideo,
                       GiveExtraPointsAfterVideo, GiveNormalPoints, PauseGame (the settings
                       gear), ResumeGame, SwitchMusicVolume, SwitchSFXVolume, SwitchVibration,
                       AnimateConfirmPanel, ResetEverything, OpenPrivacyPolicy, ShowGDPR,
                       RateUs, OpenInstagramPage, CloseAdvert (or a button object's name);
                       a hidden, disabled or covered button does nothing, as for a player
  state                print the whole state as one JSON line on stdout
  expect PATH OP VALUE check a value of the state. PATH: keys and indices with dots
                       (scores.player, lines.3.by, areas.0.captured, lines.length);
                       OP: == != < <= > >=; VALUE: a number, true, false, a word or a
                       "quoted text" (texts and words with == and != only)

The state (the keys scripts may rely on):
  time, level {external, internal, count}, state (Idle|Gameplay|Completed|Failed),
  turn (Player|Enemy), scores {player, enemy}, poles [{name, pos, screen}],
  lines [{poles [i, j], by (none|player|enemy)}],
  areas [{poles, lines, value, multiplier, adBased, captured, ropesDrawn}],
  undo {groups, movesLeft}, extraSteps {stock, armed, toTake}, streak,
  ai {difficulty, consecutiveTurns}, ropes, hud {text fields by name, visible {...}},
  prefs {saved keys}; and more (frame, buttons, adverts, pending, ropeObjects, scene,
  advertCard, settings, ratePrompt, loader, ...).

Example:
  pref Level 2
  start
  expect turn == Player
  draw 0 1
  until player
  expect lines.0.by == player
  state

simulate plays M matches (default 100) of level N: the player by the policy (random: any
free line; greedy: closes an area when it can, else random; cautious: greedy, and avoids
giving the opponent a capture when it can), the opponent as in the game. It prints one JSON
object: matches, wins, losses, ties, stuck (matches that could never end), mean scores, mean
moves per match and matches per second. Only the timing fields (seconds, matchesPerSecond)
differ between two runs with the same seed.
)";
}

}  // namespace sim
