#pragma once
// Board: a level's board as the judge and the solver see it, read off a layout built by the game's
// own loader and board construction (so it has exactly the lines and areas the match plays with).
// Lines are numbered in the match's `_AllPairsInLevel` order; each area is the set of its lines and
// what its capture is worth to each side.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"

struct LevelData;

namespace levels {

struct Board {
    struct Area {
        std::vector<int> lines;
        // What capturing the area scores: a plain area 1, a multiplier area its value (at least 2);
        // an advert area its value to the player (who takes the advert) and 1 to the opponent.
        int playerValue = 1;
        int enemyValue = 1;
        bool advert = false;
        rb::Vec3 position{};
    };
    std::vector<rb::Vec3> poles;
    // Pole indices of every line.
    std::vector<std::pair<int, int>> lines;
    std::vector<Area> areas;
    bool triangular = false;

    // Lines that border two areas.
    int SharedLines() const;
    int TotalPlayerValue() const;
    int TotalEnemyValue() const;
};

// Builds the layout of `data` with the game's loader in a scratch scene and reads its board.
// "" or the error (naming `fileName`).
std::string BoardFromLevel(const std::string& fileName, const LevelData& data, Board& out);

}  // namespace levels
