// Environment selection by level group: the group of a level number, forcing a group, and the three
// managers applying their group's decoration.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/levels/EnvManager.h"

namespace {

TEST(LevelGroups, CycleThroughTheGroupsByLevel) {
    // Sizes of 10, 10 and 5 give levels 1 to 10 to group 0, 11 to 20 to group 1 and 21 to 25 to
    // group 2. The cycle of 25 then repeats, so level 36 counts as 11 and level 51 as 1.
    const std::vector<int> groups{10, 10, 5};
    struct Row {
        int level, group;
    };
    for (Row r : {Row{1, 0}, Row{10, 0}, Row{11, 1}, Row{20, 1}, Row{21, 2}, Row{25, 2}, Row{26, 0},
                  Row{27, 0}, Row{36, 1}, Row{51, 0}})
        EXPECT_EQ(LevelGroups::Select(groups, 0, r.level), r.group) << "level " << r.level;
    // A nonzero second argument wins over the level. Zero, as in the rows above, leaves the choice
    // to the level.
    for (int level : {1, 12, 26})
        EXPECT_EQ(LevelGroups::Select(groups, 2, level), 2) << "forced, level " << level;
    // With no levels in total there is nothing to cycle through and the answer is still 0, so a
    // caller must check for an empty list before using it as an index.
    EXPECT_EQ(LevelGroups::GetGroupIndex({}, 7), 0);
    EXPECT_EQ(LevelGroups::GetGroupIndex({0, 0}, 3), 0);
}

TEST(LevelGroups, ManagersApplyTheirGroupsObject) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& envA = scene.CreateTemplate("EnvA");
    rb::GameObject& envB = scene.CreateTemplate("EnvB");
    rb::GameObject& fogA = scene.CreateGameObject("FogA");
    rb::GameObject& fogB = scene.CreateGameObject("FogB");
    fogA.SetActive(false);
    fogB.SetActive(false);
    EnvManager& env = scene.CreateGameObject("Env").AddComponent<EnvManager>([&](EnvManager& m) {
        m._EnvGroups = {{2, &envA}, {3, &envB}};
    });
    FogManager& fog = scene.CreateGameObject("Fog").AddComponent<FogManager>([&](FogManager& m) {
        m._EnvGroups = {{2, &fogA}, {3, &fogB}};
        m._ForceGroup = 1;
    });
    PathManager& path = scene.CreateGameObject("Path").AddComponent<PathManager>();
    engine.Frame(1.0f / 60);
    // The total is the sum of the group sizes, 2 + 3.
    EXPECT_EQ(env.totalLevelsCount(), 5);
    // No sequencer: level 1, the first group.
    env.SetUpEnv();
    ASSERT_NE(env.spawned(), nullptr);
    EXPECT_EQ(env.spawned()->name, "EnvA");
    EXPECT_TRUE(env.spawned()->activeInHierarchy());
    EXPECT_EQ(env.spawned()->transform().position(), (rb::Vec3{}));
    fog.SetUpEnv();
    // The forced index 1 picks the second group, although level 1 belongs to the first.
    EXPECT_FALSE(fogA.activeSelf());
    EXPECT_TRUE(fogB.activeSelf());
    // A manager without groups has nothing to apply, and says so.
    path.SetUpEnv();
    EXPECT_EQ(path.spawned(), nullptr);
    // The argument here counts from 0: positions 0 and 1 fill the group of two, so 2 is in the
    // next.
    EXPECT_EQ(env.GetGroupIndex(2), 1);
}

}  // namespace
