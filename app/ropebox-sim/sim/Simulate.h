#pragma once
// Simulate: plays many matches of one level, the player's side driven by a policy and the opponent
// as in the game, and sums up the results. Every match starts from the same saved settings (those of
// the data folder, or none) with the level number set to the level asked for; the matches draw, one
// after another, from the shared random source seeded once, so a seed gives the same results.
//
// Policies (they draw from their own generator, seeded from the same seed, so that the game's own
// random draws keep their order):
//   random    any free line
//   greedy    a line that closes an area when there is one, else random
//   cautious  greedy; else a line that leaves no area one side short (no capture for the opponent)
//             when there is one; else random
//
// The player moves through touches, as in a script: down on one pole, a drag, up on the other.
// Between the player's moves time runs in large steps, since nothing the player sees matters.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/Args.h"

class AdjacentLines;
class CaptureArea;
class GameController;

namespace sim {

class Harness;

struct SimulateOptions {
    int level = 1;
    int matches = kDefaultMatches;
    PolicyKind policy = PolicyKind::Random;
    uint32_t seed = kDefaultSeed;
};

struct SimulateResult {
    int level = 0;
    std::string policy;
    uint32_t seed = 0;
    int matches = 0;
    int wins = 0;
    int losses = 0;
    int ties = 0;
    // Matches that could not end (a bonus area's choice left without a button); not in the means.
    int stuck = 0;
    // Their numbers (from 1), to play them again with the same seed.
    std::vector<int> stuckMatches;
    double meanPlayerScore = 0;
    double meanEnemyScore = 0;
    double meanMoves = 0;
    double meanPlayerMoves = 0;
    double meanEnemyMoves = 0;
    double meanGameSeconds = 0;
    // Engine frames per match (the cost of a match is mostly frames).
    double meanFrames = 0;
    // Wall-clock: the only fields that differ between two runs with the same seed.
    double seconds = 0;
    double matchesPerSecond = 0;
    std::string error;
};

SimulateResult Simulate(Harness& harness, const SimulateOptions& options);
nlohmann::ordered_json ToJson(const SimulateResult& result);

// The areas of one line: a line borders one or two areas, held in place; more (a layout where
// several areas share a line) go to the heap. A new match's view allocates nothing per line.
class AreaList {
  public:
    void push_back(CaptureArea* area) {
        if (more_.empty() && count_ < inline_.size()) {
            inline_[count_++] = area;
            return;
        }
        if (more_.empty())
            more_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(count_));
        more_.push_back(area);
        count_ = more_.size();
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    CaptureArea* const* begin() const { return more_.empty() ? inline_.data() : more_.data(); }
    CaptureArea* const* end() const { return begin() + count_; }

  private:
    std::array<CaptureArea*, 2> inline_{};
    size_t count_ = 0;
    std::vector<CaptureArea*> more_;
};

// The board as the policies see it: every line of the level with the areas it borders.
struct BoardView {
    struct Line {
        AdjacentLines* line = nullptr;
        // The areas that have this line, each by its own record of it.
        AreaList areas;
    };
    std::vector<Line> lines;

    static BoardView Of(const GameController& gc);
    // Free lines of the area (from its own records).
    static int FreeLines(const CaptureArea& area);
    // Drawing `l` captures this many areas.
    static int Closes(const Line& l);
    // Drawing `l` leaves some area with exactly one free line (a capture for the next side).
    static bool Gives(const Line& l);
};

// The index into `view.lines` of the line the policy draws among `candidates` (indices of free
// lines), or -1 when there is none.
int ChooseLine(PolicyKind policy, const BoardView& view, const std::vector<int>& candidates,
               std::mt19937& rng);

}  // namespace sim
