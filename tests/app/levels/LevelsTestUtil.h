#pragma once
// Boards for the level tool's tests, made the way the tool makes them: generate's options, the
// game's parser and the game's board construction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/LevelData.h"
#include "levels/Board.h"
#include "levels/Generate.h"

namespace levels_test {

inline levels::Board BoardOf(const std::vector<std::string>& args) {
    levels::GenerateParse g = levels::ParseGenerateArgs(args);
    EXPECT_TRUE(g.Ok()) << g.error;
    const std::string text = levels::LevelText(levels::LevelDocument(g.design));
    LevelParseResult parsed = ParseLevelData("test.json", text);
    EXPECT_TRUE(parsed.Ok()) << parsed.error;
    levels::Board b;
    const std::string error = levels::BoardFromLevel("test.json", parsed.data, b);
    EXPECT_EQ(error, "");
    return b;
}

}  // namespace levels_test
