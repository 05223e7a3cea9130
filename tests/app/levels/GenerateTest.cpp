// generate: the recipe makes the shipped files exactly; every figure makes a layout the game's loader
// takes, with every area closed; options land where they say; bad options are named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelsTestUtil.h"
#include "levels/Recipe.h"

namespace {

namespace fs = std::filesystem;
// Points into the source tree, so the tests read the shipped files themselves and not an installed
// copy.
const fs::path kLevels = fs::path(ROPEBOX_SOURCE_DIR) / "data" / "levels";

// Binary mode keeps line endings as they are, which a byte comparison needs. A file that cannot be
// opened gives an empty string, so the comparison with generated text then fails.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ties the recipe to the shipped data: editing a level by hand, or changing how levels are
// written, fails here until both agree again.
TEST(Generate, TheRecipeMakesEveryShippedFileByteForByte) {
    const levels::RecipeParse parsed = levels::ParseRecipe("levels.recipe", Read(kLevels / "levels.recipe"));
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    std::vector<std::string> names;
    for (const auto& e : parsed.recipe.levels) {
        SCOPED_TRACE(e.file);
        EXPECT_EQ(levels::LevelText(levels::LevelDocument(e.design)), Read(kLevels / e.file));
        // Collected in recipe order, because the list file must name its levels in that same
        // order.
        names.push_back(e.file);
    }
    EXPECT_EQ(levels::ListText(parsed.recipe.repeatDifficulty, names),
              Read(kLevels / parsed.recipe.listFile));
}

// Builds each figure and checks its area count, its kind of area, and that areas and lines fit
// together.
TEST(Generate, EveryFigureMakesALayoutWhoseAreasAllClose) {
    struct Case {
        std::vector<std::string> args;
        size_t areas;
        bool triangular;
    };
    // The counts follow from the shapes. A 4x4 rectangle loses 1 area to the first gap and 2 to
    // the second: 16 - 3 = 13. Corner cut 1 on 5x5 leaves 25 - 4 = 21, and the ring 36 - 4 = 32.
    // The octagon with cut 2 drops 3 areas per corner, 49 - 12 = 37, and with cut 3 drops 6, 49 -
    // 24 = 25. A triangle of side 4 has 4 x 4 = 16 areas, and a hexagon of side 2 has 6 x 4 = 24.
    const Case cases[] = {
        {{"rectangle", "--columns", "4", "--rows", "3"}, 12, false},
        {{"rectangle", "--columns", "4", "--rows", "4", "--gap", "1,1", "--gap", "3,0,1,2"}, 13, false},
        {{"rectangle", "--columns", "5", "--rows", "5", "--corner-cut", "1"}, 21, false},
        {{"ring", "--size", "6", "--hole", "2"}, 32, false},
        {{"octagon", "--size", "7", "--cut", "2"}, 37, false},
        {{"octagon", "--size", "7", "--cut", "3"}, 25, false},
        {{"cup", "--base", "4", "--height", "3"}, 8, false},
        {{"triangle-fill", "--base", "5"}, 9, false},
        {{"triangle", "--side", "4"}, 16, true},
        {{"hexagon", "--side", "2"}, 24, true},
        {{"pentagon", "--side", "1"}, 7, true},
        {{"pentagon", "--side", "2"}, 28, true},
        {{"parallelogram", "--columns", "3", "--rows", "2"}, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const levels::Board b = levels_test::BoardOf(c.args);
        EXPECT_EQ(b.areas.size(), c.areas);
        EXPECT_EQ(b.triangular, c.triangular);
        // The game's construction gave every area all its sides, each side a line of the board.
        for (const levels::Board::Area& a : b.areas) EXPECT_EQ(a.lines.size(), c.triangular ? 3u : 4u);
        // Every line borders one area or two.
        std::vector<int> uses(b.lines.size(), 0);
        // Counts how many areas name each line. 0 would be a line that closes nothing, and more
        // than 2 cannot happen on a flat board.
        for (const auto& a : b.areas)
            for (int l : a.lines) ++uses[static_cast<size_t>(l)];
        for (int u : uses) EXPECT_TRUE(u == 1 || u == 2);
    }
}

// Sets several options at once and looks each one up in the document, then passes the text through
// the game's own loader.
TEST(Generate, MultipliersAdvertsListedCornersAndTutorialLandWhereAsked) {
    const levels::GenerateParse g = levels::ParseGenerateArgs(
        {"rectangle", "--columns", "2", "--rows", "2", "--multiplier", "1=4", "--advert", "2", "--holders",
         "0", "--tutorial", "0-1,0-3,3-4", "--name", "T", "--ai", "12.5"});
    ASSERT_TRUE(g.Ok()) << g.error;
    const auto doc = levels::LevelDocument(g.design);
    EXPECT_EQ(doc["_AIDifficulty"], 12.5);
    // Listing the holders by hand with --holders has to switch the automatic assignment off.
    EXPECT_FALSE(doc["_AutoAssingPairsToArea"].get<bool>());
    EXPECT_EQ(doc["areas"][1]["_MultiVal"], 4);
    // A plain multiplier leaves the advert key out altogether instead of writing it as false.
    EXPECT_FALSE(doc["areas"][1].contains("_AdBasedMulti"));
    EXPECT_TRUE(doc["areas"][2]["_AdBasedMulti"].get<bool>());
    // --advert 2 named only the area, so this 3 is the value used when none is given.
    EXPECT_EQ(doc["areas"][2]["_MultiVal"], 3);
    EXPECT_EQ(doc["areas"][0]["_AdjacentPoles"][0]["holder"], 0);
    // The third tutorial pair is the opponent's move, so 3-4 ends up in this field.
    EXPECT_EQ(doc["_EnemyStepOne"], nlohmann::ordered_json({3, 4}));
    LevelParseResult parsed = ParseLevelData("t.json", levels::LevelText(doc));
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    EXPECT_TRUE(parsed.data.IsTutorial());
}

TEST(Generate, RandomPlacementFollowsTheSeed) {
    // Returns which areas were picked and which of them are adverts, the part that the seed
    // decides.
    auto multiplied = [](const char* seed) {
        const auto g =
            levels::ParseGenerateArgs({"rectangle", "--columns", "5", "--rows", "5", "--random-multipliers",
                                       "3", "--random-adverts", "1", "--seed", seed});
        // ASSERT_TRUE would not compile here, because it returns without a value and this lambda
        // returns a vector.
        EXPECT_TRUE(g.Ok()) << g.error;
        std::vector<std::pair<int, bool>> out;
        for (const auto& [k, m] : g.design.multipliers) out.emplace_back(k, m.advert);
        return out;
    };
    const auto a = multiplied("7");
    // Three multipliers and one advert make four entries.
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a, multiplied("7"));
    // Holds for these two seeds but is no rule for all pairs, as different seeds may draw the same
    // areas.
    EXPECT_NE(a, multiplied("8"));
}

// Each case has one mistake, and the message must begin with the figure or option that caused it.
TEST(Generate, BadOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // On the 2x2 board areas run from 0 to 3 and poles from 0 to 8, so area 4 and pole 9 are the
    // wrong numbers here. The gap 0,0,2,2 covers all four areas and leaves nothing to play on.
    const Case cases[] = {
        {{"star"}, "star: unknown figure"},
        {{"rectangle", "--rows", "2"}, "rectangle: needs --columns"},
        {{"rectangle", "--columns", "0", "--rows", "2"},
         "--columns: expected a whole number from 1 to 30, got \"0\""},
        {{"rectangle", "--columns", "x", "--rows", "2"}, "--columns: expected a whole number"},
        {{"hexagon", "--side", "2", "--columns", "3"}, "--columns: is not an option of hexagon"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--multiplier", "4"},
         "--multiplier: area 4 is outside 0..3"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--multiplier", "1=1"},
         "--multiplier: expected AREA or AREA=VALUE"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--rope", "Wire"},
         "--rope: expected Rope, Chain or Rod"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--tutorial", "0-1,0-3"},
         "--tutorial: expected three pole pairs"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--tutorial", "0-1,0-3,3-9"},
         "--tutorial: pole 9 is outside 0..8"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--gap", "0,0,2,2"},
         "rectangle: the options leave no area"},
        {{"ring", "--size", "5", "--hole", "2"}, "--hole: must leave a wall around it"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--ai", "0"},
         "--ai: expected a number from 1 to 100"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--spacing"}, "--spacing: needs a value"},
        {{"rectangle", "--columns", "2", "--rows", "2", "--colour", "red"}, "--colour: unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const levels::GenerateParse g = levels::ParseGenerateArgs(c.args);
        // Only the beginning is compared, so a case may leave out the tail of a message, such as
        // the value that was given.
        EXPECT_EQ(g.error.rfind(c.error, 0), 0u) << g.error;
    }
}

// Errors tied to a line carry its number after the recipe's name; those about the recipe as a
// whole, such as a missing list line, carry none.
TEST(Recipe, ErrorsNameTheRecipeAndTheLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string list = "list levels.json --repeat-difficulty 70\n";
    const Case cases[] = {
        {"level01.json rectangle --columns 2 --rows 2\n", "r.recipe: no list line"},
        {list, "r.recipe: no level lines"},
        {list + "# fine\n\nlevel01.json rectangle --columns 2 --rowz 2\n",
         "r.recipe:4: --rowz: unknown option"},
        {list + "../up.json rectangle --columns 2 --rows 2\n",
         "r.recipe:2: expected a level file name ending in .json"},
        {list + "a.json rectangle --columns 2 --rows 2\na.json triangle --side 2\n",
         "r.recipe:3: a.json is named twice"},
        {list + "a.json rectangle --columns 2 --rows 2 --name \"open\n",
         "r.recipe:2: a quoted text is not closed"},
        {list + "a.json rectangle --columns 2 --rows 2 -o b.json\n", "r.recipe:2: -o: the line's first word"},
        {"list levels.json --repeat-difficulty 0\n",
         "r.recipe:1: --repeat-difficulty: expected a number from 1 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const levels::RecipeParse r = levels::ParseRecipe("r.recipe", c.text);
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
    // The first # is inside quotes and belongs to the name; the second is outside and starts a
    // comment.
    const levels::RecipeParse ok = levels::ParseRecipe(
        "r.recipe", list + "a.json rectangle --columns 2 --rows 2 --name \"Two # Two\" # note\n");
    ASSERT_TRUE(ok.Ok()) << ok.error;
    EXPECT_EQ(ok.recipe.levels[0].design.name, "Two # Two");
}

}  // namespace
