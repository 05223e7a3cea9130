/*
 * Checks a settings backend that keeps integers as text entries in a key-value store, under a key
 * prefix, next to entries that belong to others. FakeStore holds the entries and the fault
 * switches, FakeKeyValueStore presents them through the store interface, and Open puts a backend
 * and Settings on top. The test owns the FakeStore, so a second Open on it plays the part of a
 * restart, and a switch flipped after Open takes effect at the next call.
 */
#include "store/KeyValueSettingsBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/Log.h"

namespace rb {
namespace {

// A store like a browser's local storage, which the test can damage, make refuse writes, or make
// unreadable. It outlives the backends that use it.
struct FakeStore {
    std::map<std::string, std::string> entries;
    bool refuseWrites = false;
    bool unreadable = false;
    int writes = 0;
};

class FakeKeyValueStore : public KeyValueStore {
  public:
    explicit FakeKeyValueStore(FakeStore& s) : s(s) {}
    std::optional<std::vector<std::string>> Keys() override {
        // No list at all differs from an empty list: nullopt reports a failed read, an empty
        // vector a store with nothing in it.
        if (s.unreadable) return std::nullopt;
        std::vector<std::string> keys;
        for (const auto& [k, v] : s.entries) keys.push_back(k);
        return keys;
    }
    std::optional<std::string> Get(const std::string& key) override {
        auto it = s.entries.find(key);
        // A missing key and an unreadable store give the same nullopt here; Keys is the call that
        // tells them apart.
        if (s.unreadable || it == s.entries.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& value) override {
        if (s.refuseWrites) return false;
        // Counts accepted Set calls: a refused one returns before this, and Remove does not count.
        ++s.writes;
        s.entries[key] = value;
        return true;
    }
    bool Remove(const std::string& key) override {
        if (s.refuseWrites) return false;
        // Erasing an absent key still reports success.
        s.entries.erase(key);
        return true;
    }
    std::string Name() const override { return "local storage"; }

  private:
    FakeStore& s;
};

Settings Open(FakeStore& store) {
    return Settings(
        std::make_unique<KeyValueSettingsBackend>(std::make_unique<FakeKeyValueStore>(store), "ropebox."));
}

TEST(KeyValueSettingsBackendTest, ValuesSurviveAReopenOneEntryPerSettingAndOtherEntriesAreLeftAlone) {
    FakeStore store;
    store.entries["other.Level"] = "oops";
    store.entries["theme"] = "dark";
    {
        Settings s = Open(store);
        s.SetInt("Level", 12);
        s.SetInt("Music", 0);
        s.SetInt("Coins", -3);
        s.DeleteKey("Music");
    }
    EXPECT_EQ(store.entries.at("ropebox.Level"), "12");
    EXPECT_EQ(store.entries.at("ropebox.Coins"), "-3");
    EXPECT_EQ(store.entries.count("ropebox.Music"), 0u);
    EXPECT_EQ(store.entries.at("other.Level"), "oops");
    EXPECT_EQ(store.entries.at("theme"), "dark");

    Settings again = Open(store);
    EXPECT_EQ(again.Entries(), (SettingsMap{{"Coins", -3}, {"Level", 12}}));
    // An unchanged value is not written again; a change writes only its own entry.
    const int writes = store.writes;
    again.SetInt("Level", 13);
    // Two settings are stored, so writing the whole set back would give writes + 2 here.
    EXPECT_EQ(store.writes, writes + 1);
}

TEST(KeyValueSettingsBackendTest, ADamagedOrForeignValueGivesThatSettingsDefaultAndAWarning) {
    // Parsers such as strtol skip a leading blank, take a plus sign and stop at the first foreign
    // character, which would turn " 7" into 7 and "12x" into 12. Here the whole text has to be a
    // plain decimal int.
    const char* bad[] = {"abc", "", "12x", "+5", " 7", "1.5", "99999999999", "0x10", "true", "\"3\""};
    for (const char* text : bad) {
        SCOPED_TRACE(std::string("stored \"") + text + "\"");
        FakeStore store;
        store.entries["ropebox.Level"] = text;
        store.entries["ropebox.Coins"] = "250";
        LogCapture log;
        Settings s = Open(store);
        EXPECT_EQ(s.GetInt("Level", 1), 1);
        EXPECT_EQ(s.GetInt("Coins", 0), 250);
        // Fatal on a mismatch, because the next line indexes the first log line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains("\"ropebox.Level\"")) << log.Lines()[0].message;
        // The next save replaces the damaged entry with the value the game uses.
        s.SetInt("Level", 2);
        EXPECT_EQ(store.entries.at("ropebox.Level"), "2");
    }
    // A damaged entry of a setting that is never set again goes at the next save.
    FakeStore store;
    store.entries["ropebox.Streak"] = "NaN";
    Settings s = Open(store);
    s.SetInt("Level", 4);
    EXPECT_EQ(store.entries.count("ropebox.Streak"), 0u);
    EXPECT_EQ(Open(store).Entries(), (SettingsMap{{"Level", 4}}));
}

TEST(KeyValueSettingsBackendTest, AStoreThatRefusesWritesKeepsTheGameGoingWithTheValuesInMemory) {
    FakeStore store;
    store.entries["ropebox.Level"] = "5";
    Settings s = Open(store);
    // Set after Open, so that Level 5 is loaded before the refusals begin.
    store.refuseWrites = true;
    LogCapture log;
    s.SetInt("Level", 6);
    s.SetInt("Coins", 10);
    EXPECT_EQ(s.GetInt("Level", 1), 6);
    EXPECT_EQ(s.GetInt("Coins", 0), 10);
    EXPECT_TRUE(s.HasUnsavedChanges());
    EXPECT_EQ(log.Lines().size(), 1u) << "one warning, not one per change";
    EXPECT_EQ(store.entries.at("ropebox.Level"), "5");

    // Once the store takes writes again, the next change stores the whole set.
    store.refuseWrites = false;
    // This save also carries Level 6 and Coins 10, whose own saves were refused above.
    s.SetInt("Streak", 1);
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(Open(store).Entries(), (SettingsMap{{"Coins", 10}, {"Level", 6}, {"Streak", 1}}));
}

TEST(KeyValueSettingsBackendTest, AnUnreadableStoreStartsFromDefaultsWithAWarning) {
    FakeStore store;
    store.entries["ropebox.Level"] = "9";
    store.unreadable = true;
    LogCapture log;
    Settings s = Open(store);
    // The store does hold a Level of 9, but none of it may show through.
    EXPECT_TRUE(s.Entries().empty());
    EXPECT_TRUE(log.Contains("cannot be read"));
}

}  // namespace
}  // namespace rb
