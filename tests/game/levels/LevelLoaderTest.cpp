// The level loader: what a good file becomes, and the message every kind of bad file gets.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include "LevelTestData.h"
#include "core/Core.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"
#include "game/board/Multiplier.h"
#include "game/common/Layers.h"
#include "game/levels/LevelLoader.h"
#include "physics/Collider.h"

namespace {

using nlohmann::json;

// Looks at root objects only. Tests take the count before and after a load to show that a rejected
// file leaves no half-built layout in the scene.
int TemplateCount(const rb::Scene& scene) {
    int n = 0;
    for (rb::GameObject* root : scene.Roots()) n += root->isTemplate() ? 1 : 0;
    return n;
}

// The engine must be declared before the scene, which is a reference obtained from it: members are
// initialised in the order of declaration. Each test gets a new fixture and so starts with its own
// engine.
class LevelLoaderTest : public ::testing::Test {
  protected:
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
};

TEST_F(LevelLoaderTest, GoodFileBecomesAnInactiveTemplateThatBuildsItsBoardWhenActivated) {
    json j = OneBoxLevel("Box");
    j["areas"][0]["_HasMultiplier"] = true;
    j["areas"][0]["_MultiVal"] = 3;
    j["_RopeType"] = "Chain";
    j["_SnapDistance"] = 0.75;
    int decorated = 0;
    LevelLoadOptions options;
    options.decoratePole = [&](rb::GameObject&, size_t) { ++decorated; };
    // The path serves only to name the layout and to open error messages, since the text is passed
    // in. The object is called "box" after the file name without its extension, while _Name keeps
    // the "Box" of the JSON.
    LevelLoadResult r = LevelLoader::LoadLevelText(scene, "data/levels/box.json", j.dump(), options);
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_NE(r.layout, nullptr);
    EXPECT_TRUE(r.layout->isTemplate());
    EXPECT_FALSE(r.layout->activeSelf());
    EXPECT_EQ(r.layout->name, "box");
    // The callback runs once for each of the four poles, during the load and not when a copy is
    // made.
    EXPECT_EQ(decorated, 4);

    // The copy starts inactive like its template, so the board is looked at only after
    // SetActive(true).
    rb::GameObject& copy = scene.Instantiate(*r.layout);
    EXPECT_FALSE(copy.activeSelf());
    copy.SetActive(true);
    auto* info = copy.GetComponent<LevelDetailScript>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->_Name, "Box");
    EXPECT_EQ(info->_RopeType, RopeType::Chain);
    EXPECT_FLOAT_EQ(info->_SnapDistance, 0.75f);
    ASSERT_EQ(info->_Connectors.size(), 4u);
    ASSERT_EQ(info->_Areas.size(), 1u);
    // One line for each side of the square.
    EXPECT_EQ(info->_Areas[0]->_AdjacentLines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        rb::GameObject& pole = info->_Connectors[i]->gameObject();
        // Object names count from 1 while the indices in the file count from 0, so pole 0 is
        // "Tip_1".
        EXPECT_EQ(pole.name, "Tip_" + std::to_string(i + 1));
        EXPECT_EQ(pole.layer, GameLayers::Pole);
        EXPECT_NE(pole.GetComponent<rb::Collider>(), nullptr);
    }
    ASSERT_NE(info->_CamValues, nullptr);
    EXPECT_NEAR(info->_CamValues->position().y, 12, 1e-5f);
    ASSERT_EQ(info->_PlayerStepOne.size(), 2u);
    // Comparing pointers with the copy's own connectors shows that the tutorial steps lead to the
    // poles of this copy. Steps still pointing into the template would fail here.
    EXPECT_EQ(info->_PlayerStepOne[0], &info->_Connectors[0]->transform());
    EXPECT_EQ(info->_EnemyStepOne[1], &info->_Connectors[3]->transform());
    EXPECT_NE(copy.transform().Find("Tutorial"), nullptr);
    // The multiplier display is there for the area to find when it starts.
    engine.Frame(1 / 60.f);
    Multiplier* m = info->_Areas[0]->_Multiplier;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 3);
    EXPECT_TRUE(m->_MultiParent->activeSelf());
}

TEST_F(LevelLoaderTest, ListedCornersMayNameHolders) {
    json j = PlainOneBoxLevel();
    // With the flag off, the corners come from the list in the file instead of being found by
    // distance from the area's position.
    j["_AutoAssingPairsToArea"] = false;
    // A bare number names the pole's tip, and an object with "holder" names the parent object of
    // that tip. The two forms may be mixed in one list.
    j["areas"][0]["_AdjacentPoles"] = json::parse(R"([0, {"holder": 1}, 2, {"holder": 3}])");
    LevelLoadResult r = LevelLoader::LoadLevelText(scene, "listed.json", j.dump());
    ASSERT_TRUE(r.Ok()) << r.error;
    rb::GameObject& copy = scene.Instantiate(*r.layout);
    copy.SetActive(true);
    auto* info = copy.GetComponent<LevelDetailScript>();
    const CaptureArea& area = *info->_Areas[0];
    ASSERT_EQ(area._AdjacentPoles.size(), 4u);
    EXPECT_NE(area._AdjacentPoles[0]->gameObject().GetComponent<ConnectorTip>(), nullptr);
    EXPECT_EQ(area._AdjacentPoles[1]->gameObject().GetComponent<ConnectorTip>(), nullptr);
    // The area keeps the holder itself as its corner, not the tip below it.
    EXPECT_EQ(area._AdjacentPoles[1], info->_Connectors[1]->transform().parent());
    ASSERT_EQ(area._AdjacentLines.size(), 4u);
    // Lines still run between tips, even at corners 1 and 3 where the list named a holder.
    for (const AdjacentLines& l : area._AdjacentLines)
        for (rb::Transform* end : l._Pair) EXPECT_NE(end->gameObject().GetComponent<ConnectorTip>(), nullptr);
}

TEST_F(LevelLoaderTest, NamedObjectsAndDefaultsFillTheObjectFields) {
    auto& spray = scene.CreateTemplate("Spray");
    auto& special = scene.CreateTemplate("Special");
    LevelLoadOptions options;
    // The options supply defaults for both sprays. The file names its own _LoseSpray, which wins
    // over the default, and _WinPen is given in neither place and stays null.
    options._WinSpray = &spray;
    options._LoseSpray = &spray;
    options.namedObjects["Special"] = &special;
    json j = PlainOneBoxLevel();
    j["_LoseSpray"] = "Special";
    LevelLoadResult r = LevelLoader::LoadLevelText(scene, "objects.json", j.dump(), options);
    ASSERT_TRUE(r.Ok()) << r.error;
    // Read from the template without activating anything, because these fields are already filled
    // when the load returns.
    auto* info = r.layout->GetComponent<LevelDetailScript>();
    EXPECT_EQ(info->_WinSpray, &spray);
    EXPECT_EQ(info->_LoseSpray, &special);
    EXPECT_EQ(info->_WinPen, nullptr);
}

// One fault and the message it must produce. Each edit starts from a level that loads, so the
// reported error can only come from the change it makes.
struct BadFile {
    const char* what;
    std::function<void(json&)> edit;  // applied to the tutorial 1 x 1 level
    const char* message;              // expected after "bad.json: "
};

// Runs one test body over the whole table, with the fixture's fresh engine and scene for every
// row.
class LoaderRejects : public LevelLoaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LoaderRejects, WithAMessageNamingTheFileAndTheField) {
    json j = OneBoxLevel();
    GetParam().edit(j);
    // Taken before the load, so that the last check can show the scene gained no template from the
    // failed attempt.
    const int before = TemplateCount(scene);
    LevelLoadResult r = LevelLoader::LoadLevelText(scene, "data/levels/bad.json", j.dump());
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.layout, nullptr);
    // Calling rfind with position 0 can match only at the start, so this is a "starts with" test.
    // A row may therefore give just the beginning of a message, as "_RopeType: expected" does.
    EXPECT_EQ(r.error.rfind(std::string("data/levels/bad.json: ") + GetParam().message, 0), 0u) << r.error;
    EXPECT_EQ(TemplateCount(scene), before);
}

// Switches the level from corners found by distance to corners listed as pole indices. Edits call
// it first and then damage the list, because it replaces _AdjacentPoles of the first area as a
// whole.
void Listed(json& j) {
    j["_AutoAssingPairsToArea"] = false;
    j["areas"][0]["_AdjacentPoles"] = json::array({0, 1, 2, 3});
}

// Rows that need a second setting, such as _HasMultiplier before a bad _MultiVal, make it in the
// same edit; otherwise an earlier rule would reject the file with another message.
const BadFile kBadFiles[] = {
    {"not an object",
     [](json& j) {
         // Replaces the whole document, so there is no field to name and the message says "(top
         // level)".
         j = json::array({1, 2});
     },
     "(top level): expected an object"},
    {"missing name", [](json& j) { j.erase("_Name"); }, "_Name: missing"},
    {"difficulty as text", [](json& j) { j["_AIDifficulty"] = "hard"; },
     "_AIDifficulty: expected a number, found a text"},
    {"unknown rope", [](json& j) { j["_RopeType"] = "Cable"; },
     "_RopeType: expected \"Rope\", \"Chain\" or \"Rod\""},
    {"rope type as number", [](json& j) { j["_RopeType"] = 1; }, "_RopeType: expected"},
    {"misspelt key", [](json& j) { j.erase("_AutoAssingPairsToArea"), j["_AutoAssignPairsToArea"] = true; },
     "_AutoAssignPairsToArea: unknown field"},
    {"flag as number", [](json& j) { j["_IsTriangularArea"] = 0; },
     "_IsTriangularArea: expected true or false"},
    {"no spacing", [](json& j) { j["_DistanceBWPoints"] = 0; }, "_DistanceBWPoints: must be at least 0.5"},
    {"negative snap", [](json& j) { j["_SnapDistance"] = -1; }, "_SnapDistance: must not be negative"},
    {"no poles", [](json& j) { j["poles"] = json::array(); }, "poles: a layout needs at least one pole"},
    {"poles not a list", [](json& j) { j["poles"] = 4; }, "poles: expected an array"},
    {"short pole",
     [](json& j) {
         j["poles"][1] = json::array({3, 0});
     },
     "poles[1]: expected an array of three numbers"},
    {"pole with text", [](json& j) { j["poles"][1][2] = "0"; },
     "poles[1]: expected an array of three numbers"},
    {"two poles in one place",
     [](json& j) {
         // The points need not be identical to clash: 0.1 along z is still close enough to count
         // as the place of poles[0].
         j["poles"][3] = json::array({0, 0, 0.1});
     },
     "poles[3]: stands where poles[0] stands"},
    {"no areas", [](json& j) { j["areas"] = json::array(); }, "areas: a layout needs at least one area"},
    {"area not an object", [](json& j) { j["areas"][0] = 5; }, "areas[0]: expected an object"},
    {"area without position", [](json& j) { j["areas"][0].erase("position"); }, "areas[0].position: missing"},
    {"unknown area key", [](json& j) { j["areas"][0]["multi"] = 2; }, "areas[0].multi: unknown field"},
    {"misplaced area",
     [](json& j) {
         // With a spacing of 3 a corner lies 3 / sqrt(2), about 2.12, from the centre of its
         // square. This point is on the wrong side of one edge, so only the two poles of that edge
         // are at that distance.
         j["areas"][0]["position"] = json::array({1.5, 0, -1.5});
     },
     "areas[0].position: found 2 poles at the corner distance of a square area, expected 4"},
    {"wrong spacing", [](json& j) { j["_DistanceBWPoints"] = 4; }, "areas[0].position: found 0 poles"},
    {"square board marked triangular", [](json& j) { j["_IsTriangularArea"] = true; },
     "areas[0].position: found 0 poles at the corner distance of a triangular area, expected 3"},
    {"multiplier value without multiplier", [](json& j) { j["areas"][0]["_MultiVal"] = 3; },
     "areas[0]._MultiVal: given on an area without _HasMultiplier"},
    {"fractional multiplier",
     [](json& j) { j["areas"][0]["_HasMultiplier"] = true, j["areas"][0]["_MultiVal"] = 2.5; },
     "areas[0]._MultiVal: expected a whole number"},
    {"advert multiplier without multiplier", [](json& j) { j["areas"][0]["_AdBasedMulti"] = true; },
     "areas[0]._AdBasedMulti: an advert multiplier needs _HasMultiplier true"},
    {"corners on a geometric layout",
     [](json& j) {
         // The indices are all valid. Their mere presence is the fault, since a layout that finds
         // its corners by distance would otherwise ignore the list without a word.
         j["areas"][0]["_AdjacentPoles"] = json::array({0, 1, 2, 3});
     },
     "areas[0]._AdjacentPoles: only layouts with _AutoAssingPairsToArea false"},
    {"listed layout without corners", [](json& j) { Listed(j), j["areas"][0].erase("_AdjacentPoles"); },
     "areas[0]._AdjacentPoles: missing"},
    {"corners as text", [](json& j) { Listed(j), j["areas"][0]["_AdjacentPoles"] = "0,1,2,3"; },
     "areas[0]._AdjacentPoles: expected an array of pole indices"},
    {"corner out of range", [](json& j) { Listed(j), j["areas"][0]["_AdjacentPoles"][3] = 9; },
     "areas[0]._AdjacentPoles[3]: pole index 9 is outside 0..3"},
    {"corner twice",
     [](json& j) {
         // Pole 0 is already first in the list as a plain number. The holder form counts as the
         // same pole, so mixing the two forms does not get round the rule on duplicates.
         Listed(j), j["areas"][0]["_AdjacentPoles"][3] = json{{"holder", 0}};
     },
     "areas[0]._AdjacentPoles[3]: pole 0 is listed twice"},
    {"holder with a bad key",
     [](json& j) {
         // The nested braces make the library build an object with the single key "pole", not an
         // array of two values.
         Listed(j), j["areas"][0]["_AdjacentPoles"][3] = json{{"pole", 3}};
     },
     "areas[0]._AdjacentPoles[3].pole: unknown field"},
    {"three corners of a square", [](json& j) { Listed(j), j["areas"][0]["_AdjacentPoles"].erase(3); },
     "areas[0]._AdjacentPoles: lists 3 corners, a square area has 4"},
    {"corners that give no square",
     [](json& j) {
         // Moves one corner 3 units along x. The two sides that met there are no longer 3 long,
         // which leaves 2 of the 4 lines a square needs.
         Listed(j), j["poles"][3] = json::array({6, 0, 3});
     },
     "areas[0]._AdjacentPoles: its corners give 2 lines of length _DistanceBWPoints, expected 4"},
    {"tutorial without its steps", [](json& j) { j.erase("_PlayerStepTwo"); }, "_PlayerStepTwo: missing"},
    {"tutorial steps without the hand", [](json& j) { j.erase("Tutorial"); }, "Tutorial: missing"},
    {"step of one pole", [](json& j) { j["_PlayerStepOne"] = json::array({1}); },
     "_PlayerStepOne: expected an array of two pole indices"},
    {"step on one pole twice",
     [](json& j) {
         // Both indices are in range, so only the check that they differ can catch this.
         j["_EnemyStepOne"] = json::array({2, 2});
     },
     "_EnemyStepOne: the two poles are the same"},
    {"step on a diagonal",
     [](json& j) {
         // Poles 0 and 3 are opposite corners, about 4.24 apart, while a line of the board is 3
         // long.
         j["_PlayerStepTwo"] = json::array({0, 3});
     },
     "_PlayerStepTwo: the two poles are not joined by a line of the board"},
    {"step repeated",
     [](json& j) {
         // The player has already drawn this line from 0 to 1. Direction does not count, so 1 to 0
         // is the same line again.
         j["_EnemyStepOne"] = json::array({1, 0});
     },
     "_EnemyStepOne: the same line as an earlier tutorial move"},
    {"camera without position", [](json& j) { j["_CamValues"].erase("position"); },
     "_CamValues.position: missing"},
    {"camera with a bad rotation", [](json& j) { j["_CamValues"]["rotation"] = 62; },
     "_CamValues.rotation: expected an array of three numbers"},
    {"unknown object name", [](json& j) { j["_WinSpray"] = "Nowhere"; },
     "_WinSpray: no scene object named \"Nowhere\""},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, LoaderRejects, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             // Names of parameterised tests may not hold spaces or punctuation, so
                             // "step of one pole" becomes "step_of_one_pole". The descriptions
                             // must stay different from each other after this change, because the
                             // test library refuses duplicate names.
                             std::string n;
                             for (const char* c = info.param.what; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                             return n;
                         });

TEST_F(LevelLoaderTest, TextThatIsNotJsonIsRejected) {
    // The text breaks off after a comma. Only the start of the message is compared, which leaves
    // the wording of the parser's own details open.
    LevelLoadResult r = LevelLoader::LoadLevelText(scene, "data/levels/broken.json", "{\"_Name\": \"x\",");
    EXPECT_EQ(r.error.rfind("data/levels/broken.json: not valid JSON", 0), 0u) << r.error;
}

// Faults the JSON object cannot carry: numbers as they stand in the text. `edit` puts "@@" where
// `raw` goes.
struct BadNumber {
    const char* what;
    std::function<void(json&)> edit;
    // Goes into the text as it stands, without quotes, so that it is read as a number or as broken
    // syntax and not as a string.
    const char* raw;
    const char* message;  // expected after "bad.json: "
};

TEST_F(LevelLoaderTest, NumbersPastWhatTheFieldCanHoldAreRejectedWithTheirField) {
    // The rows go past different limits. 1e400 does not fit a double, so it fails while the text
    // is being parsed, and the message must still name the field. 1e300 fits a double but not a
    // float. 18446744073709551615 is the largest unsigned 64-bit value, and 9223372036854775808 is
    // one more than the largest signed one.
    const BadNumber cases[] = {
        {"too large for a double", [](json& j) { j["_AIDifficulty"] = "@@"; }, "1e400",
         "_AIDifficulty: number out of range (1e400)"},
        {"too small for a double", [](json& j) { j["poles"][1][0] = "@@"; }, "-1e400",
         "poles[1][0]: number out of range (-1e400)"},
        {"too large for a float", [](json& j) { j["_DistanceBWPoints"] = "@@"; }, "1e300",
         "_DistanceBWPoints: number out of range"},
        {"unsigned past the signed range",
         [](json& j) {
             // Needed first, because a value on an area without a multiplier is rejected for that
             // reason alone.
             j["areas"][0]["_HasMultiplier"] = true;
             j["areas"][0]["_MultiVal"] = "@@";
         },
         "18446744073709551615", "areas[0]._MultiVal: number out of range"},
        {"corner index past the signed range",
         [](json& j) {
             Listed(j);
             j["areas"][0]["_AdjacentPoles"][2] = "@@";
         },
         "9223372036854775808", "areas[0]._AdjacentPoles[2]: number out of range"},
        {"syntax error inside a field", [](json& j) { j["Tutorial"]["position"] = "@@"; }, "[0, 1,, 2]",
         "not valid JSON (byte"},
    };
    for (const BadNumber& c : cases) {
        json j = OneBoxLevel();
        c.edit(j);
        std::string text = j.dump();
        // The marker is written out as a JSON string, so the four characters replaced are its two
        // quotes and the two signs between them. An edit that set no marker would make replace
        // throw.
        text.replace(text.find("\"@@\""), 4, c.raw);
        LevelLoadResult r = LevelLoader::LoadLevelText(scene, "bad.json", text);
        // All cases share one test, so the description is printed to tell which of them failed.
        EXPECT_EQ(r.error.rfind(std::string("bad.json: ") + c.message, 0), 0u) << c.what << ": " << r.error;
    }
}

TEST_F(LevelLoaderTest, AnAreaListedTwiceIsRejected) {
    json j = OneBoxLevel();
    // An exact copy, whose position leads to the same four poles.
    j["areas"].push_back(j["areas"][0]);
    EXPECT_EQ(LevelLoader::LoadLevelText(scene, "bad.json", j.dump()).error,
              "bad.json: areas[1]: the same area as areas[0] (the same corners)");
    // Listed corners in another order are the same area too.
    Listed(j);
    // Listed() filled in only the first area, so the second gets its own corners here. The order
    // 3, 1, 2, 0 must be recognised as the same set as 0, 1, 2, 3.
    j["areas"][1]["_AdjacentPoles"] = json::array({3, 1, 2, 0});
    EXPECT_EQ(LevelLoader::LoadLevelText(scene, "bad.json", j.dump()).error,
              "bad.json: areas[1]: the same area as areas[0] (the same corners)");
}

TEST_F(LevelLoaderTest, ALayoutWhoseAreasPromiseMoreThanAScoreCanHoldIsRejected) {
    // An 11 x 11 board of areas worth a million each: 121 million points, past kMaxLevelScore.
    json j = PlainOneBoxLevel();
    j["poles"] = json::array();
    j["areas"] = json::array();
    // Counts squares along a side. Poles stand on both edges, so the first pair of loops runs to n
    // inclusive and makes 12 x 12 = 144 poles, and the second makes 11 x 11 = 121 areas.
    const int n = 11;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) j["poles"].push_back({x * 3, 0, z * 3});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            j["areas"].push_back({{"position", {x * 3 + 1.5, 0, z * 3 + 1.5}},
                                  {"_HasMultiplier", true},
                                  {"_MultiVal", 1000000}});
    LevelLoadResult r = LevelLoader::LoadLevelText(scene, "big.json", j.dump());
    // The index of the area where the sum goes over the limit is left open. This line checks what
    // comes before the index and the next one what comes after it.
    EXPECT_EQ(r.error.rfind("big.json: areas[", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("._MultiVal: the areas' values add up to more than 100000000 points"),
              std::string::npos)
        << r.error;
    // The same board at ordinary values loads.
    for (json& a : j["areas"]) a["_MultiVal"] = 3;
    // Now 121 areas at 3 each, which shows that it was the sum and not the size of the board that
    // was refused.
    EXPECT_TRUE(LevelLoader::LoadLevelText(scene, "big.json", j.dump()).Ok());
}

TEST_F(LevelLoaderTest, MissingFileIsRejected) {
    LevelLoadResult r = LevelLoader::LoadLevelFile(scene, "/nonexistent/level99.json");
    EXPECT_EQ(r.error, "/nonexistent/level99.json: cannot be read");
}

// ---------------------------------------------------------------------------------------------
// The list file

class LevelListTest : public LevelLoaderTest {
  protected:
    // Gives every test an empty folder of its own, named after the test, so that tests running at
    // the same time do not overwrite each other's files.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ropebox-levels-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its folder behind, and old files in it could
        // change the result.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Runs after a failed assertion too, so the folder does not outlive the test.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when this returns. An existing file is replaced, which is how the tests make an edit. A
    // subfolder in the name must already exist.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
};

TEST_F(LevelListTest, LoadsTheLevelsInPlayOrder) {
    Write("a.json", OneBoxLevel("A").dump());
    Write("b.json", PlainOneBoxLevel("B").dump());
    // File names are relative to the folder of the list, and a level may appear more than once.
    // The first entry has to be a tutorial layout, which a.json is.
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 65, "levels": ["a.json", "b.json", "a.json"]})");
    LevelListResult r = LevelLoader::LoadLevelList(scene, dir / "levels.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.levels.size(), 3u);
    EXPECT_FLOAT_EQ(r._AIDifficultyOnRepitition, 65);
    // The repeated file gives a third entry of its own instead of being dropped.
    const char* names[] = {"A", "B", "A"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.levels[i]->gameObject().isTemplate());
        EXPECT_EQ(r.levels[i]->gameObject().GetComponent<LevelDetailScript>()->_Name, names[i]);
    }
}

TEST_F(LevelListTest, OnDemandChecksEveryFileButBuildsOnlyTheLayoutAskedFor) {
    Write("a.json", OneBoxLevel("A").dump());
    Write("b.json", PlainOneBoxLevel("B").dump());
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 65, "levels": ["a.json", "b.json", "a.json"]})");
    const int before = TemplateCount(scene);
    LevelListResult r = LevelLoader::LoadLevelList(scene, dir / "levels.json", {}, LevelListBuild::OnDemand);
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.levels.size(), 3u);
    ASSERT_EQ(r.files.size(), 3u);
    // There is one slot for each entry, so size and order are known, but the slots stay null until
    // build is called.
    for (rb::Transform* t : r.levels) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(TemplateCount(scene), before);
    ASSERT_TRUE(r.build);

    // Built from what was checked at load: a file broken since changes nothing.
    Write("b.json", "{");
    rb::Transform* b = r.build(1);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->gameObject().isTemplate());
    EXPECT_EQ(b->gameObject().GetComponent<LevelDetailScript>()->_Name, "B");
    // One call adds exactly one template. The other entries remain unbuilt.
    EXPECT_EQ(TemplateCount(scene), before + 1);
    // Index 2 is the second mention of a.json, so build goes by position in the list and not by
    // distinct file.
    rb::Transform* a = r.build(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().GetComponent<LevelDetailScript>()->_Name, "A");
    // One past the last entry gives null and not a failure.
    EXPECT_EQ(r.build(3), nullptr);
}

TEST_F(LevelListTest, ALevelFileEditedBetweenLoadsIsReadAgain) {
    // Reloads reuse what was parsed before, which must never hide an edit (or a file broken since).
    Write("a.json", OneBoxLevel("Before").dump());
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 1, "levels": ["a.json"]})");
    // This load gives the loader something to remember, so the next one really tests whether the
    // edit is noticed.
    LevelListResult first = LevelLoader::LoadLevelList(scene, dir / "levels.json");
    ASSERT_TRUE(first.Ok()) << first.error;
    // Same path, new content. The new name is a letter shorter, so the files differ in size even
    // if both were written within one tick of the file clock.
    Write("a.json", OneBoxLevel("After").dump());
    LevelListResult second = LevelLoader::LoadLevelList(scene, dir / "levels.json");
    ASSERT_TRUE(second.Ok()) << second.error;
    EXPECT_EQ(second.levels[0]->gameObject().GetComponent<LevelDetailScript>()->_Name, "After");
    // A file that has become invalid must make the load fail, not fall back on the layout that was
    // good before.
    Write("a.json", "{");
    EXPECT_FALSE(LevelLoader::LoadLevelList(scene, dir / "levels.json").Ok());
}

TEST_F(LevelListTest, WithTheFilesFixedReloadsKeepWhatWasReadUntilTheFilesAreWatchedAgain) {
    // The setting belongs to the loader and not to the fixture, so it would carry over into later
    // tests. The destructor switches it off on every way out, including an early return from a
    // failed assertion.
    struct Unfix {
        ~Unfix() { LevelLoader::SetFilesFixed(false); }
    } unfix;
    Write("a.json", OneBoxLevel("Before").dump());
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 1, "levels": ["a.json"]})");
    // Loads a list and returns the names of its levels in order. It uses EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns one.
    auto names = [&](const std::filesystem::path& list) {
        LevelListResult r = LevelLoader::LoadLevelList(scene, list);
        EXPECT_TRUE(r.Ok()) << r.error;
        std::vector<std::string> out;
        for (rb::Transform* t : r.levels)
            out.push_back(t->gameObject().GetComponent<LevelDetailScript>()->_Name);
        return out;
    };
    // Has to come before the files are fixed, as this is the reading that is kept.
    EXPECT_EQ(names(dir / "levels.json"), std::vector<std::string>{"Before"});
    LevelLoader::SetFilesFixed(true);
    Write("a.json", OneBoxLevel("After").dump());
    Write("b.json", PlainOneBoxLevel("B").dump());
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 1, "levels": ["a.json", "b.json"]})");
    // Both edits stay unseen: the list still has one entry, and that entry still has its old name.
    EXPECT_EQ(names(dir / "levels.json"), std::vector<std::string>{"Before"}) << "taken as first read";
    // A file not read before is read as usual.
    Write("other.json", R"({"_AIDifficultyOnRepitition": 1, "levels": ["a.json", "b.json"]})");
    // The list and b.json are read for the first time here, but a.json was read earlier and keeps
    // the name "Before". What is kept is decided for each file, not for each list.
    EXPECT_EQ(names(dir / "other.json"), (std::vector<std::string>{"Before", "B"}));
    LevelLoader::SetFilesFixed(false);
    // Once files are watched again, the edits made in the meantime show up: the longer list and
    // the new name.
    EXPECT_EQ(names(dir / "levels.json"), (std::vector<std::string>{"After", "B"}));
}

TEST_F(LevelListTest, OnDemandReloadsSeeAnEditedListAndEditedLayouts) {
    // Reloads share the list and the checked layouts while nothing changed; an edit to either
    // reaches the next load, and a load already made keeps building what it checked.
    Write("a.json", OneBoxLevel("A").dump());
    Write("b.json", PlainOneBoxLevel("B").dump());
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 1, "levels": ["a.json"]})");
    // Every call makes a separate result, so that older results can be compared with newer ones
    // below.
    auto load = [&] {
        LevelListResult r =
            LevelLoader::LoadLevelList(scene, dir / "levels.json", {}, LevelListBuild::OnDemand);
        EXPECT_TRUE(r.Ok()) << r.error;
        return r;
    };
    // A null layout turns into the text "(none)", so a build that failed shows up as a readable
    // mismatch instead of a crash.
    auto nameOf = [](rb::Transform* t) {
        return t ? t->gameObject().GetComponent<LevelDetailScript>()->_Name : std::string("(none)");
    };
    LevelListResult first = load();
    ASSERT_EQ(first.levels.size(), 1u);
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 20, "levels": ["a.json", "b.json"]})");
    LevelListResult second = load();
    // The difficulty went from 1 to 20 and the list grew to two entries, so both parts of the
    // edited list came through.
    EXPECT_FLOAT_EQ(second._AIDifficultyOnRepitition, 20);
    ASSERT_EQ(second.levels.size(), 2u);
    EXPECT_EQ(nameOf(second.build(1)), "B");
    // Only the layout changes this time. The list stays as it was, and the edit must still reach
    // the next load.
    Write("b.json", PlainOneBoxLevel("Bee").dump());
    LevelListResult third = load();
    EXPECT_EQ(nameOf(third.build(1)), "Bee");
    // The second load checked b.json while it was still named "B". Newer loads must not replace
    // the data that an older result holds on to.
    EXPECT_EQ(nameOf(second.build(1)), "B");
    // Nothing changed since the third load, so whatever is reused must give the same two layouts.
    LevelListResult again = load();
    EXPECT_EQ(nameOf(again.build(0)), "A");
    EXPECT_EQ(nameOf(again.build(1)), "Bee");
    EXPECT_EQ(nameOf(first.build(0)), "A");
    // The first result was made from a list of one level. Index 1 stays outside it, although the
    // list on disk now has two.
    EXPECT_EQ(first.build(1), nullptr);
}

// The expected message is a std::string and not a literal because it contains the temporary
// folder, which is known only at run time.
struct BadList {
    const char* what;
    const char* list;
    std::string message;  // after the folder
};

TEST_F(LevelListTest, BadListsAreRejectedAndLeaveNoTemplates) {
    Write("tut.json", OneBoxLevel("T").dump());
    Write("plain.json", PlainOneBoxLevel("P").dump());
    json bad = PlainOneBoxLevel();
    // The centre is moved far away from the board, so no pole is at the corner distance.
    bad["areas"][0]["position"] = json::array({9, 0, 9});
    Write("bad.json", bad.dump());
    // A fault in the list is reported under this path, a fault in a level under the path of that
    // level's file. The expected messages below start accordingly.
    const std::string list = (dir / "levels.json").string();
    // Rows about later entries begin with tut.json, since a list that does not open with a
    // tutorial is refused for that reason.
    const BadList cases[] = {
        {"not JSON", "[", list + ": not valid JSON"},
        {"no repeat difficulty", R"({"levels": ["tut.json"]})",
         list + ": _AIDifficultyOnRepitition: missing"},
        {"unknown key", R"({"_AIDifficultyOnRepitition": 1, "level": []})", list + ": level: unknown field"},
        {"empty list", R"({"_AIDifficultyOnRepitition": 1, "levels": []})",
         list + ": levels: the list needs at least one level"},
        {"entry not a name", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", 3]})",
         list + ": levels[1]: expected a level file name"},
        {"first not a tutorial", R"({"_AIDifficultyOnRepitition": 1, "levels": ["plain.json"]})",
         list + ": levels[0]: plain.json is not a tutorial layout"},
        {"missing level file", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "gone.json"]})",
         (dir / "gone.json").string() + ": cannot be read (listed as levels[1])"},
        {"bad level file",
         R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "plain.json", "bad.json"]})",
         (dir / "bad.json").string() + ": areas[0].position: found 0 poles"},
        {"level naming a missing object",
         R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "plain.json", "named.json"]})",
         (dir / "named.json").string() + ": _WinPen: no scene object named \"Nope\""},
    };
    // The lists name objects the scene has, but for the one level that does not.
    rb::GameObject& spray = scene.CreateTemplate("WinSpray");
    LevelLoadOptions options;
    options.namedObjects = {{"WinSpray", &spray}};
    json named = PlainOneBoxLevel();
    // This name is known and the next one is not, so the error must pick out _WinPen and not the
    // first object field it meets.
    named["_WinSpray"] = "WinSpray";
    named["_WinPen"] = "Nope";
    Write("named.json", named.dump());
    // Both ways of reading the list find every fault at load.
    for (LevelListBuild how : {LevelListBuild::All, LevelListBuild::OnDemand})
        for (const BadList& c : cases) {
            Write("levels.json", c.list);
            // Counted anew for every case, so that a template left over is blamed on the load that
            // left it.
            const int before = TemplateCount(scene);
            LevelListResult r = LevelLoader::LoadLevelList(scene, dir / "levels.json", options, how);
            EXPECT_FALSE(r.Ok()) << c.what;
            EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.what << ": " << r.error;
            // A failed load returns no partial result. In the "bad level file" row two good levels
            // come before the bad one, and they must be gone too.
            EXPECT_TRUE(r.levels.empty()) << c.what;
            EXPECT_FALSE(r.build) << c.what;
            EXPECT_EQ(TemplateCount(scene), before) << c.what;
        }
    // Here the list itself cannot be read, so the message has no "listed as" part.
    LevelListResult r = LevelLoader::LoadLevelList(scene, dir / "nothing.json");
    EXPECT_EQ(r.error, (dir / "nothing.json").string() + ": cannot be read");
}

TEST_F(LevelListTest, EntriesOutsideTheFolderAndFilesThatAreNotFilesAreRefused) {
    Write("tut.json", OneBoxLevel("T").dump());
    std::filesystem::create_directories(dir / "sub");
    Write("sub/p.json", PlainOneBoxLevel("P").dump());
    // Opening a FIFO for reading waits until someone writes to it, and nobody does here. A loader
    // that opened it before checking its type would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    const std::string list = (dir / "levels.json").string();
    // The rows cover three kinds of refusal. Names that lead outside the folder are faults of the
    // list. A FIFO or a folder is inside but cannot be read as a level, so the message gives its
    // own path and where it was listed. A difficulty too large for its field is again a fault of
    // the list. "sub/../../x.json" shows that a name must be followed to its end: it goes into a
    // real subfolder and still ends up above the list's folder.
    const BadList cases[] = {
        {"absolute path", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "/etc/passwd"]})",
         list + ": levels[1]: \"/etc/passwd\" must name a file inside the list's folder"},
        {"climbs out", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "sub/../../x.json"]})",
         list + ": levels[1]: \"sub/../../x.json\" must name a file inside the list's folder"},
        // A device would be read for ever, a FIFO would block the start.
        {"a device", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "../../../dev/zero"]})",
         list + ": levels[1]: \"../../../dev/zero\" must name a file inside"},
        {"a FIFO", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "pipe.json"]})",
         (dir / "pipe.json").string() + ": cannot be read (not a file; listed as levels[1])"},
        {"a folder", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "sub"]})",
         (dir / "sub").string() + ": cannot be read (not a file; listed as levels[1])"},
        {"a difficulty past a float", R"({"_AIDifficultyOnRepitition": 1e300, "levels": ["tut.json"]})",
         list + ": _AIDifficultyOnRepitition: number out of range"},
        {"a difficulty past a double", R"({"_AIDifficultyOnRepitition": -1e400, "levels": ["tut.json"]})",
         list + ": _AIDifficultyOnRepitition: number out of range (-1e400)"},
    };
    for (const BadList& c : cases) {
        Write("levels.json", c.list);
        LevelListResult r = LevelLoader::LoadLevelList(scene, dir / "levels.json");
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.what << ": " << r.error;
    }
    // A file in a subfolder is inside.
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 1, "levels": ["tut.json", "sub/p.json"]})");
    EXPECT_TRUE(LevelLoader::LoadLevelList(scene, dir / "levels.json").Ok());
}

}  // namespace
