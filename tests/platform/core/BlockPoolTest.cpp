#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/BlockPool.h"
#include "core/Core.h"

namespace {

// A block given back is handed out again for a request of its own size class, and never for a
// larger one (which would write past its end).
TEST(BlockPoolTest, AGivenBackBlockServesOnlyRequestsItCanHold) {
    if (!rb::detail::BlocksArePooled()) GTEST_SKIP() << "plain allocations under the address sanitizer";
    struct Case {
        size_t given, asked;
        bool reused;
    };
    const Case cases[] = {
        {1, 16, true},    {16, 1, true},     {16, 17, false},  {17, 32, true},     {32, 33, false},
        {100, 112, true}, {112, 113, false}, {512, 497, true}, {1024, 1009, true},
    };
    for (const Case& c : cases) {
        void* block = rb::detail::TakeBlock(c.given);
        std::memset(block, 0xab, c.given);
        rb::detail::GiveBlock(block, c.given);
        void* again = rb::detail::TakeBlock(c.asked);
        std::memset(again, 0xcd, c.asked);
        EXPECT_EQ(again == block, c.reused) << c.given << " then " << c.asked;
        rb::detail::GiveBlock(again, c.asked);
    }
}

// Objects and components of every size live in blocks of the lists: a second scene load reuses
// the first one's blocks, and what it builds holds its own values while handles to the first
// load's objects read empty.
TEST(BlockPoolTest, ObjectsBuiltInReusedBlocksKeepTheirOwnState) {
    rb::Engine engine;
    std::vector<rb::Ref<rb::GameObject>> first;
    {
        rb::Scene scene(engine, "first");
        for (int i = 0; i < 200; ++i) {
            rb::GameObject& go = scene.CreateGameObject("First" + std::to_string(i));
            go.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
            first.emplace_back(&go);
        }
    }
    for (const rb::Ref<rb::GameObject>& r : first) EXPECT_EQ(r.get(), nullptr);
    rb::Scene scene(engine, "second");
    std::vector<rb::GameObject*> second;
    for (int i = 0; i < 200; ++i) {
        rb::GameObject& parent = scene.CreateGameObject("Second" + std::to_string(i));
        scene.CreateGameObject("Child", &parent.transform()).transform().SetLocalPosition({0, 1, 0});
        parent.transform().SetLocalPosition({0, 0, static_cast<float>(i)});
        second.push_back(&parent);
    }
    for (int i = 0; i < 200; ++i) {
        rb::GameObject& go = *second[static_cast<size_t>(i)];
        EXPECT_EQ(go.name, "Second" + std::to_string(i));
        EXPECT_TRUE(go.activeInHierarchy());
        ASSERT_EQ(go.transform().childCount(), 1);
        const rb::Vec3 child = go.transform().GetChild(0)->position();
        EXPECT_FLOAT_EQ(child.y, 1);
        EXPECT_FLOAT_EQ(child.z, static_cast<float>(i));
    }
    for (const rb::Ref<rb::GameObject>& r : first) EXPECT_EQ(r.get(), nullptr);
}

}  // namespace
