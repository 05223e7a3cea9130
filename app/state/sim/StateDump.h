#pragma once
// The state of the running game as one JSON object, the contract that scenario scripts and tools
// read (keys are added, never renamed):
//   time, level {external, internal, count}, state, turn, scores {player, enemy},
//   poles [{name, pos, screen}], lines [{poles, by}], areas [{poles, lines, value, multiplier, adBased,
//   captured, ropesDrawn}], undo {groups, movesLeft}, extraSteps {stock, armed, toTake}, streak,
//   ai {difficulty, consecutiveTurns}, ropes, hud {<text fields>, visible {<object fields>}}, prefs.
// Extra keys: frame, timeScale, matchStarted, pending {rope, choice}, ropeObjects, buttons, adverts,
// hud.interactable, leaderboard {currentRank, startingRank, totalEntries, names, scroll {position,
// max, first, moving, rowObjects}, rows [{index, rank, name}] (the rows in view)}, coins {counter,
// saved, flying, owed, winReward, flash}, shop {open, coins, items [{name, level, price, bonus,
// interactable}]}.
//
// Pole indices everywhere are positions in the layout's _Connectors list. Before `start` (no game
// scene) the game's keys are null and only time, frame, prefs and adverts have values.
#include <nlohmann/json.hpp>

namespace sim {

class Harness;

nlohmann::ordered_json BuildState(const Harness& harness);

}  // namespace sim
