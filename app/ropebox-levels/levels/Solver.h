#pragma once
// Solver: the exact value of a board under perfect play by both sides, with the game's own rules: a
// side that captures at least one area with its line moves again, an area scores its value to the
// side that draws its last line (multipliers included; an advert area is worth its value to the
// player and 1 to the opponent), and the player moves first.
//
// Negamax with alpha-beta over the set of drawn lines. The transposition table is indexed directly
// by that set (two signed bytes per entry, a lower and an upper bound), so it never collides; where
// the board has symmetries (rotations and reflections that map poles, lines and areas with their
// values onto themselves) each set is stored under its smallest image, which divides the states
// searched by up to the number of symmetries.
#include <cstdint>
#include <string>
#include <vector>

#include "levels/Board.h"

namespace levels {

// The largest board the solver takes: 2^24 table entries of two bytes (twice that with an advert
// area, whose value depends on who takes it) stay well under 100 MB.
inline constexpr int kMaxSolverLines = 24;

struct SolveResult {
    bool solved = false;
    // Why not (too many lines, values too large).
    std::string reason;
    // The first mover's (the player's) best margin: its score minus the opponent's.
    int margin = 0;
    // The scores of one perfect game (the best move at every turn, the first one found).
    int playerScore = 0;
    int enemyScore = 0;
    // The first move of that game: its index in the board's lines, and its poles.
    int bestLine = -1;
    std::pair<int, int> bestPoles{-1, -1};
    // How many symmetries the board has besides the identity, and how many positions were searched.
    int symmetries = 0;
    uint64_t nodes = 0;
    // The table's size in bytes.
    size_t tableBytes = 0;
};

SolveResult Solve(const Board& board);

// The permutations of the board's lines (other than the identity) under which the board, with its
// area values, is the same board: the rotations and reflections of the square (or, for triangular
// boards, of the triangular lattice) about the centre of the poles.
std::vector<std::vector<int>> BoardSymmetries(const Board& board);

}  // namespace levels
