// BetterList: growth by doubling from 32, open storage, removal without allocation, the stable sort.
#include <gtest/gtest.h>

#include <string>

#include "game/common/BetterList.h"

namespace {

TEST(BetterList, GrowsFrom32ByDoublingAndKeepsItsItems) {
    // Nothing is allocated until the first Add, so an unused list costs no storage. That first Add
    // reserves 32 slots at once.
    BetterList<int> list;
    EXPECT_EQ(list.buffer, nullptr);
    list.Add(0);
    EXPECT_EQ(list.capacity(), 32);
    // Items 1 to 32 bring the total to 33, one more than the 32 slots hold, which forces a single
    // doubling to 64. Reading every item back shows that the move to the larger storage kept
    // values and order.
    for (int i = 1; i < 33; ++i) list.Add(i);
    EXPECT_EQ(list.capacity(), 64);
    ASSERT_EQ(list.size, 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(list[i], i);
}

TEST(BetterList, InsertOutsideTheItemsAppends) {
    BetterList<int> list;
    list.Add(1);
    list.Add(3);
    list.Insert(1, 2);
    // Valid positions run from 0 to size, so -1 and size + 5 both fall back to appending. The list
    // goes 1 2 3, then 1 2 3 4, then 1 2 3 4 5, and the insert at 0 shifts everything up to give 0
    // to 5.
    list.Insert(-1, 4);
    list.Insert(list.size + 5, 5);
    list.Insert(0, 0);
    ASSERT_EQ(list.size, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i], i);
}

TEST(BetterList, ClearKeepsTheStorageButSearchesOnlyTheItems) {
    BetterList<std::string> list;
    list.Add("a");
    list.Add("b");
    const std::string* storage = list.buffer.get();
    list.Clear();
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.buffer.get(), storage);
    // Reading the buffer directly bypasses size: the old text is still in its slot after Clear,
    // which is why Contains and IndexOf must stop at size.
    EXPECT_EQ(list.buffer[1], "b");
    EXPECT_FALSE(list.Contains("b"));
    EXPECT_EQ(list.IndexOf("a"), -1);
    // An empty list pops a default value and stays as it is.
    EXPECT_EQ(list.Pop(), "");
    EXPECT_EQ(list.size, 0);
}

TEST(BetterList, RemovesTheFirstMatchAndClearsTheFreedSlots) {
    BetterList<std::string> list;
    for (const char* s : {"x", "y", "x", "z"}) list.Add(s);
    EXPECT_TRUE(list.Remove("x"));
    ASSERT_EQ(list.size, 3);
    EXPECT_EQ(list[0], "y");
    EXPECT_EQ(list[1], "x");
    EXPECT_EQ(list[2], "z");
    // The three items left have moved down by one, so the fourth slot is reset to a default value
    // instead of keeping a second "z".
    EXPECT_EQ(list.buffer[3], "");
    EXPECT_FALSE(list.Remove("w"));
    list.RemoveAt(7);  // past the items: nothing
    list.RemoveAt(0);
    EXPECT_EQ(list[0], "x");
    EXPECT_EQ(list.Pop(), "z");
    // The list was x z before the Pop, so slot 1 is the one it freed.
    EXPECT_EQ(list.buffer[1], "");
}

TEST(BetterList, ToArrayHandsOutTheTrimmedStorageItself) {
    BetterList<int> list;
    EXPECT_EQ(list.ToArray(), nullptr);
    for (int v : {7, 8, 9}) list.Add(v);
    // Trimming cuts the capacity from 32 to the 3 items in use. The pointer is the list's own
    // storage, not a copy, so a later write through the list shows up in it.
    int* array = list.ToArray();
    EXPECT_EQ(list.capacity(), 3);
    EXPECT_EQ(array, list.buffer.get());
    list[1] = 42;
    EXPECT_EQ(array[1], 42);
    EXPECT_THROW(list[3], std::out_of_range);
}

TEST(BetterList, SortsAscendingAndKeepsEqualItemsInOrder) {
    BetterList<std::pair<int, char>> list;
    for (auto p : {std::pair{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}, {0, 'f'}}) list.Add(p);
    // The comparer returns a negative, zero or positive difference of the keys. By key the result
    // is 0: f, 1: b d, 2: c, 3: a e, with equal keys in the order they were added.
    list.Sort([](const auto& l, const auto& r) { return l.first - r.first; });
    std::string order;
    for (const auto& p : list) order += p.second;
    EXPECT_EQ(order, "fbdcae");
}

}  // namespace
