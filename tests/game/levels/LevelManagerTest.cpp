// Level sequencing: the wrap rule from the level number to the layout, the saved level number, the
// editor override, and the layout being built before the match controller takes it.
#include <gtest/gtest.h>

#include <memory>

#include "LevelTestData.h"
#include "core/Core.h"
#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelManager.h"
#include "services/PlatformInfo.h"
#include "store/Settings.h"

namespace {

// Runs the level manager in a real engine scene, with an in-memory settings store and a chosen
// platform in place of the device's. Layouts come from small JSON texts and are named L1, L2 and
// so on, so the name in _CurrentLevelInfo tells which one was picked. A manager is configured in
// the AddComponent callback and then started, either by one engine frame or by a direct call of
// Start. The match controller has to exist before that, because starting a level hands it the
// level's info. The wrap rule is a static function and is tested without a scene.
TEST(WrapLevel, MapsLevelNumbersOntoTheLayoutList) {
    struct Row {
        int level, layouts, index;
    };
    // The index is (level - 1) modulo the layout count, so 31 of 30 gives 30 % 30 = 0 and 59 gives
    // 28. At level 0 the dividend is -1, whose C++ remainder is -1 and not an index; the rule must
    // lift it to 29. Level -30 gives -31, remainder -1, and also ends at 29.
    const Row rows[] = {
        {1, 30, 0},
        {2, 30, 1},
        {30, 30, 29},
        {31, 30, 0},
        {59, 30, 28},
        {60, 30, 29},
        {61, 30, 0},
        {1, 1, 0},
        {7, 1, 0},
        {4, 3, 0},
        {6, 3, 2},
        // Not level numbers (a damaged save): still an index of the list.
        {0, 30, 29},
        {-1, 30, 28},
        {-30, 30, 29},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LevelManager::WrapLevel(r.level, r.layouts), r.index) << r.level << " of " << r.layouts;
}

class LevelManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        // The level override is ignored on a phone, so the platform is pinned to desktop here; the
        // phone test replaces this value itself.
        rb::PlatformInfo::SetOverride(rb::RuntimePlatform::Desktop);
        gc = &scene.CreateGameObject("GameController").AddComponent<GameController>();
    }
    // The platform override is static state that outlives the fixture, so it is cleared here.
    // TearDown also runs when a test body stopped at a failed ASSERT.
    void TearDown() override { rb::PlatformInfo::SetOverride(std::nullopt); }

    // `count` one-box layouts named L1, L2, ...
    std::vector<rb::Transform*> Layouts(int count) {
        // Collects plain pointers; the layouts themselves are templates in the scene, so the
        // pointers outlive the load result of each round.
        std::vector<rb::Transform*> out;
        for (int i = 1; i <= count; ++i) {
            LevelLoadResult r = LevelLoader::LoadLevelText(scene, "L" + std::to_string(i) + ".json",
                                                           PlainOneBoxLevel("L" + std::to_string(i)).dump());
            EXPECT_TRUE(r.Ok()) << r.error;
            out.push_back(&r.layout->transform());
        }
        return out;
    }
    // A level manager over `count` layouts, started by one frame.
    LevelManager& Run(int count, bool overrideLevel = false, int levelToOverride = 1) {
        auto layouts = Layouts(count);
        LevelManager& lm =
            scene.CreateGameObject("LevelManager").AddComponent<LevelManager>([&](LevelManager& m) {
                m._Levels = layouts;
                m._OverrideLevel = overrideLevel;
                m.levelToOverride = levelToOverride;
            });
        // This frame starts the manager, which picks the layout and activates it. The fields set
        // in the callback above are in place by then.
        engine.Frame(1 / 60.f);
        return lm;
    }
    rb::Settings& settings() { return rb::Settings::Current(); }

    rb::Engine engine;
    // Bound to the engine's scene during construction, so this member must stay declared after
    // engine.
    rb::Scene& scene = engine.ActiveScene();
    GameController* gc = nullptr;
};

TEST_F(LevelManagerTest, FirstLaunchPlaysTheFirstLayoutAndSavesOnlyWhenMovingOn) {
    LevelManager& lm = Run(3);
    EXPECT_EQ(LevelManager::Instance(), &lm);
    EXPECT_EQ(lm._MaxLevel, 3);
    EXPECT_EQ(lm._ExternalLevel, 1);
    EXPECT_EQ(lm._InternalLevel, 0);
    ASSERT_NE(lm._CurrentLevelInfo, nullptr);
    EXPECT_EQ(lm._CurrentLevelInfo->_Name, "L1");
    // A first launch falls back to level 1 without storing it, so a missing key still means that
    // the player has not moved on.
    EXPECT_FALSE(settings().HasKey(DataStrings::_Level));

    lm.GoToNextLevel();
    EXPECT_EQ(settings().GetInt(DataStrings::_Level, 0), 2);
    EXPECT_EQ(lm._ExternalLevel, 2);
    EXPECT_EQ(lm._InternalLevel, 1);
}

TEST_F(LevelManagerTest, TheActivatedLayoutHasItsBoardBeforeTheMatchTakesIt) {
    LevelManager& lm = Run(2);
    ASSERT_NE(lm._ActiveLevel, nullptr);
    EXPECT_EQ(lm._ActiveLevel->parent(), &lm.transform());
    EXPECT_TRUE(lm._ActiveLevel->gameObject().activeInHierarchy());
    EXPECT_FALSE(lm._ActiveLevel->gameObject().isTemplate());
    EXPECT_EQ(lm._CurrentLevelInfo, lm._ActiveLevel->gameObject().GetComponent<LevelDetailScript>());
    EXPECT_EQ(gc->_CurrentLevelInfo, lm._CurrentLevelInfo);
    // The one-box board has four lines (0-1, 0-2, 1-3, 2-3). Finding four pairs in the controller
    // shows that the board was complete when the controller collected them.
    EXPECT_EQ(gc->_AllPairsInLevel.size(), 4u);
}

TEST_F(LevelManagerTest, SavedLevelPicksTheLayoutByTheWrapRule) {
    struct Row {
        int saved, external, layout;
        bool complaint;
    };
    // Saved 31 keeps its number 31 and only the layout index wraps to 0. Saved 0 and -5 are no
    // level numbers, so level 1 is played and a complaint is logged.
    const Row rows[] = {
        {30, 30, 29, false}, {31, 31, 0, false}, {60, 60, 29, false}, {0, 1, 0, true}, {-5, 1, 0, true}};
    auto layouts = Layouts(30);
    for (const Row& r : rows) {
        settings().SetInt(DataStrings::_Level, r.saved);
        // A new capture for each row keeps the complaint of one row from being found in the next.
        rb::LogCapture log;
        auto& go = scene.CreateGameObject("LevelManager");
        LevelManager& lm = go.AddComponent<LevelManager>([&](LevelManager& m) { m._Levels = layouts; });
        lm.Start();
        EXPECT_EQ(lm._ExternalLevel, r.external) << r.saved;
        EXPECT_EQ(lm._InternalLevel, r.layout) << r.saved;
        EXPECT_EQ(lm._CurrentLevelInfo->_Name, "L" + std::to_string(r.layout + 1)) << r.saved;
        EXPECT_EQ(log.Contains("saved setting \"Level\""), r.complaint) << r.saved;
        // The manager is destroyed and a frame run before the next row makes its own. The layouts
        // can be shared by the rows because a listed template is played as a copy.
        rb::Destroy(&go);
        engine.Frame(1 / 60.f);
    }
}

TEST_F(LevelManagerTest, OverrideOffThePhonePlaysAndSavesTheChosenLevel) {
    // Saved level 2 and override 5 both lead to index 1 of 3, so the layout name alone cannot tell
    // them apart. The number 5 in _ExternalLevel and in the settings shows that the override won.
    settings().SetInt(DataStrings::_Level, 2);
    LevelManager& lm = Run(3, /*overrideLevel=*/true, /*levelToOverride=*/5);
    EXPECT_EQ(lm._ExternalLevel, 5);
    EXPECT_EQ(lm._InternalLevel, 1);
    EXPECT_EQ(lm._CurrentLevelInfo->_Name, "L2");
    EXPECT_EQ(settings().GetInt(DataStrings::_Level, 0), 5);
}

TEST_F(LevelManagerTest, OverrideHasNoEffectOnAPhone) {
    for (rb::RuntimePlatform phone : {rb::RuntimePlatform::Android, rb::RuntimePlatform::IPhone}) {
        rb::PlatformInfo::SetOverride(phone);
        settings().SetInt(DataStrings::_Level, 2);
        auto& go = scene.CreateGameObject("LevelManager");
        LevelManager& lm = go.AddComponent<LevelManager>([&](LevelManager& m) {
            m._Levels = Layouts(3);
            m._OverrideLevel = true;
            m.levelToOverride = 5;
        });
        lm.Start();
        // On a phone the manager clears the flag itself when it starts, and the stored level stays
        // as it was.
        EXPECT_FALSE(lm._OverrideLevel);
        EXPECT_EQ(lm._ExternalLevel, 2);
        EXPECT_EQ(lm._CurrentLevelInfo->_Name, "L2");
        EXPECT_EQ(settings().GetInt(DataStrings::_Level, 0), 2);
        rb::Destroy(&go);
        engine.Frame(1 / 60.f);
    }
}

TEST_F(LevelManagerTest, AfterTheSettingsResetTheNextRunStartsAtLevelOne) {
    // Level 7 of 3 would also give layout index 0, so it is _ExternalLevel being 1 that proves the
    // saved number is gone.
    settings().SetInt(DataStrings::_Level, 7);
    settings().SetInt(DataStrings::_Money, 300);
    settings().DeleteAll();
    LevelManager& lm = Run(3);
    EXPECT_EQ(lm._ExternalLevel, 1);
    EXPECT_EQ(lm._CurrentLevelInfo->_Name, "L1");
}

TEST_F(LevelManagerTest, NoLayoutsIsReportedNotACrash) {
    // The capture must exist before Run, since the report is logged in the frame that starts the
    // manager.
    rb::LogCapture log;
    LevelManager& lm = Run(0);
    EXPECT_EQ(lm._CurrentLevelInfo, nullptr);
    EXPECT_TRUE(log.Contains("no level layouts"));
}

TEST_F(LevelManagerTest, ALayoutNotYetBuiltIsBuiltWhenItIsPlayed) {
    // The list read without building: only the played layout is ever built, once.
    std::vector<size_t> built;
    LevelManager& lm =
        scene.CreateGameObject("LevelManager").AddComponent<LevelManager>([&](LevelManager& m) {
            // A null entry stands for a layout not built yet. It still counts as a level, so
            // _MaxLevel is 3 and override 5 wraps to index 1.
            m._Levels = {nullptr, nullptr, nullptr};
            m._BuildLayout = [&](size_t index) -> rb::Transform* {
                built.push_back(index);
                LevelLoadResult r =
                    LevelLoader::LoadLevelText(scene, "Built.json", PlainOneBoxLevel("Built").dump());
                return r.Ok() ? &r.layout->transform() : nullptr;
            };
            m._OverrideLevel = true;
            m.levelToOverride = 5;  // layout index 1
        });
    engine.Frame(1 / 60.f);
    EXPECT_EQ(built, std::vector<size_t>{1});
    ASSERT_NE(lm._CurrentLevelInfo, nullptr);
    EXPECT_EQ(lm._CurrentLevelInfo->_Name, "Built");
    EXPECT_EQ(lm._MaxLevel, 3);
    // The built template is stored back into its slot, which is what lets a later play skip the
    // build.
    EXPECT_NE(lm._Levels[1], nullptr);
    EXPECT_EQ(lm._Levels[0], nullptr);
    // Renaming skips the layouts that were never built.
    for (int i = 0; i < 3; ++i) scene.CreateGameObject("Extra", &lm.transform());
    // The active level and the three extras make four children, so the list of three is the limit
    // here, and the null entries at 0 and 2 must be passed over.
    lm._Rename = true;
    engine.Frame(1 / 60.f);
    EXPECT_EQ(lm._Levels[1]->gameObject().name, "Level_2_Built");
    // Playing it again takes the template already built.
    lm.StartGame();
    EXPECT_EQ(built.size(), 1u);

    // A layout that cannot be built is reported, not played.
    rb::LogCapture log;
    // Index 2 is still null, so StartGame has to ask this builder, which fails. _CurrentLevelInfo
    // is cleared first; otherwise the info of the earlier play would hide whether the failed start
    // set it.
    lm._BuildLayout = [](size_t) -> rb::Transform* { return nullptr; };
    lm._InternalLevel = 2;
    lm._CurrentLevelInfo = nullptr;
    lm.StartGame();
    EXPECT_EQ(lm._CurrentLevelInfo, nullptr);
    EXPECT_TRUE(log.Contains("no level layout at index 2 of 3"));
}

TEST_F(LevelManagerTest, ALayoutBuiltForItsPlayIsPlayedItself) {
    std::vector<rb::Transform*> built;
    // Counts the template objects among the scene roots, to show whether a play left an additional
    // template behind.
    auto templates = [&] {
        int n = 0;
        for (rb::GameObject* root : scene.Roots()) n += root->isTemplate() ? 1 : 0;
        return n;
    };
    std::vector<rb::Transform*> listed = Layouts(1);
    LevelManager& lm =
        scene.CreateGameObject("LevelManager").AddComponent<LevelManager>([&](LevelManager& m) {
            m._Levels = {listed[0], nullptr};
            m._BuildLayout = [&](size_t index) -> rb::Transform* {
                LevelLoadResult r = LevelLoader::LoadLevelText(
                    scene, "Built.json", PlainOneBoxLevel("B" + std::to_string(index)).dump());
                built.push_back(r.Ok() ? &r.layout->transform() : nullptr);
                return built.back();
            };
            // With this flag a layout built on demand is turned into the active level instead of
            // being kept as a template and copied.
            m._PlayBuiltLayoutInPlace = true;
            m._OverrideLevel = true;
            m.levelToOverride = 2;
        });
    engine.Frame(1 / 60.f);
    ASSERT_EQ(built.size(), 1u);
    ASSERT_NE(lm._CurrentLevelInfo, nullptr);
    EXPECT_EQ(lm._ActiveLevel, built[0]) << "the built layout itself is played";
    EXPECT_EQ(lm._ActiveLevel->parent(), &lm.transform());
    EXPECT_FALSE(lm._ActiveLevel->gameObject().isTemplate());
    EXPECT_TRUE(lm._ActiveLevel->gameObject().activeInHierarchy());
    EXPECT_EQ(lm._CurrentLevelInfo->_Name, "B1");
    EXPECT_EQ(lm._CurrentLevelInfo->_Connectors.size(), 4u) << "the board is built as a copy's would be";
    ASSERT_EQ(lm._CurrentLevelInfo->_Areas.size(), 1u);
    EXPECT_EQ(lm._CurrentLevelInfo->_Areas[0]->_AdjacentLines.size(), 4u);
    // The slot stays null because its object has been used up as the active level, so the next
    // play of index 1 needs a new build.
    EXPECT_EQ(lm._Levels[1], nullptr);
    EXPECT_EQ(templates(), 1) << "only the listed layout's template";

    // Played again in the same scene, it is built again.
    lm.StartGame();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(lm._ActiveLevel, built[1]);
    EXPECT_EQ(lm._CurrentLevelInfo->_Connectors.size(), 4u);

    // A layout the list already holds is copied, and its template kept.
    lm._InternalLevel = 0;
    lm.StartGame();
    EXPECT_EQ(built.size(), 2u);
    EXPECT_NE(lm._ActiveLevel, listed[0]);
    EXPECT_EQ(lm._Levels[0], listed[0]);
    EXPECT_TRUE(listed[0]->gameObject().isTemplate());
    EXPECT_EQ(lm._CurrentLevelInfo->_Name, "L1");
    EXPECT_EQ(templates(), 1);
}

TEST_F(LevelManagerTest, RenamingIsBoundedByTheChildrenAndTheLayouts) {
    // The number of renamed layouts is the smaller of the child count and the layout count: one
    // child renames one layout, and five children with three layouts rename three.
    LevelManager& lm = Run(3);
    // One child (the active level): only the first layout gets its name.
    lm._Rename = true;
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(lm._Rename);
    EXPECT_EQ(lm._Levels[0]->gameObject().name, "Level_1_L1");
    EXPECT_EQ(lm._Levels[1]->gameObject().name, "L2");
    // More children than layouts: every layout, and no more.
    for (int i = 0; i < 4; ++i) scene.CreateGameObject("Extra", &lm.transform());
    lm._Rename = true;
    engine.Frame(1 / 60.f);
    EXPECT_EQ(lm._Levels[1]->gameObject().name, "Level_2_L2");
    EXPECT_EQ(lm._Levels[2]->gameObject().name, "Level_3_L3");
}

}  // namespace
