// Every shipped level loads with the game's loader, and each one small enough for the exact solver
// is either winnable for the player under perfect play or named below with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/Core.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelLoader.h"
#include "levels/Board.h"
#include "levels/Solver.h"

namespace {

namespace fs = std::filesystem;

// The player always moves first, and on these classic small boards the second mover wins under
// perfect play. They are kept because the opponent is not perfect: it plays its careful move only
// on a roll of its difficulty (6 to 39 on these levels), and ropebox-levels judge shows the cautious
// policy winning 78-91 % of its matches on them (docs/levels.md). The margin is the player's.
const std::map<std::string, int> kLostUnderPerfectPlay = {
    {"level02.json", -2},  // 2 x 3 squares: 2-4
    {"level03.json", -3},  // 3 x 3 squares: 3-6
    {"level06.json", -4},  // 3 x 3 with a double centre: 3-7
    {"level10.json", -3},  // a triangle of side 3: 3-6
    {"level14.json", -3},  // 3 x 3, corners listed: 3-6
};

TEST(ShippedLevels, SmallLevelsAreWinnableUnderPerfectPlayOrNamedWithTheReason) {
    rb::Engine engine;
    const fs::path list = fs::path(ROPEBOX_SOURCE_DIR) / "data" / "levels" / "levels.json";
    const LevelListResult levelsList =
        LevelLoader::LoadLevelList(engine.ActiveScene(), list, {}, LevelListBuild::OnDemand);
    ASSERT_TRUE(levelsList.Ok()) << levelsList.error;
    int solved = 0;
    for (const fs::path& file : levelsList.files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const LevelParseResult parsed = ParseLevelData(file.string(), text.str());
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        levels::Board board;
        ASSERT_EQ(levels::BoardFromLevel(file.string(), parsed.data, board), "");
        if (static_cast<int>(board.lines.size()) > levels::kMaxSolverLines) continue;
        const levels::SolveResult r = levels::Solve(board);
        ASSERT_TRUE(r.solved) << r.reason;
        ++solved;
        auto known = kLostUnderPerfectPlay.find(file.filename().string());
        if (known == kLostUnderPerfectPlay.end())
            EXPECT_GT(r.margin, 0) << "not winnable under perfect play: make it winnable or name it above";
        else
            EXPECT_EQ(r.margin, known->second) << "its value changed: check it and update the list above";
    }
    EXPECT_EQ(solved, 6);
}

}  // namespace
