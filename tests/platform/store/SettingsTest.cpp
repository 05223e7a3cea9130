#include "store/Settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "store/FileSettingsBackend.h"

namespace rb {
namespace {

using testing::TempFolder;

// Runs each case on the in-memory and on the file backend. Reopen builds a second store on what
// the first one saved while the first is still alive, so it sees only what was written through.
class SettingsOnBothBackends : public ::testing::TestWithParam<std::string> {
  protected:
    Settings Open() {
        if (GetParam() == "file") return Settings(FileSettingsBackend::InFolder(folder.Path()));
        return Settings(std::make_unique<MemorySettingsBackend>(memoryStored));
    }
    Settings Reopen(Settings& current) {
        if (auto* memory = dynamic_cast<MemorySettingsBackend*>(&current.Backend()))
            memoryStored = memory->Stored();
        return Open();
    }

    TempFolder folder;
    SettingsMap memoryStored;
};

TEST_P(SettingsOnBothBackends, MissingKeysGiveDefaultsAndEveryWriteSurvivesReopen) {
    Settings settings = Open();
    EXPECT_EQ(settings.GetInt("level", 7), 7);
    EXPECT_FALSE(settings.HasKey("level"));
    EXPECT_TRUE(settings.Entries().empty());

    // Keys are arbitrary byte strings; values span the whole int range, and 0 is a real value.
    const SettingsMap expected = {
        {"level", 12},
        {"music", 0},
        {"coins", INT_MIN},
        {"best", INT_MAX},
        {"", 5},
        {"quote \" back \\ slash / line\nbreak\ttab", 6},
        {std::string("nul\0inside", 10), 7},
        {"\x01\x1f\x7f", 8},
        {"\xc3\xbc\xe2\x98\x83\xf0\x9f\x98\x80", 9},  // u-umlaut, snowman, emoji
        {"\xff\xfe not utf-8", 10},
    };
    settings.SetInt("level", 3);
    for (const auto& [key, value] : expected) settings.SetInt(key, value);
    EXPECT_EQ(settings.GetInt("level", 7), 12);
    EXPECT_TRUE(settings.HasKey("music"));
    EXPECT_FALSE(settings.HasUnsavedChanges());

    Settings reopened = Reopen(settings);
    EXPECT_EQ(reopened.Entries(), expected);
    EXPECT_EQ(reopened.GetInt("music", 1), 0);
    EXPECT_TRUE(reopened.HasKey(std::string("nul\0inside", 10)));
    EXPECT_FALSE(reopened.HasKey("nul"));
}

TEST_P(SettingsOnBothBackends, DeleteKeyAndDeleteAllArePersisted) {
    Settings settings = Open();
    settings.SetInt("a", 1);
    settings.SetInt("b", 2);
    settings.SetInt("c", 3);
    settings.DeleteKey("b");
    settings.DeleteKey("missing");

    Settings reopened = Reopen(settings);
    EXPECT_EQ(reopened.Entries(), (SettingsMap{{"a", 1}, {"c", 3}}));

    reopened.DeleteAll();
    EXPECT_FALSE(reopened.HasKey("a"));
    Settings afterReset = Reopen(reopened);
    EXPECT_TRUE(afterReset.Entries().empty());
    EXPECT_EQ(afterReset.GetInt("a", -1), -1);

    afterReset.SetInt("a", 5);
    EXPECT_EQ(Reopen(afterReset).Entries(), (SettingsMap{{"a", 5}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsOnBothBackends, ::testing::Values("memory", "file"),
                         [](const auto& info) { return info.param; });

TEST(SettingsCurrent, StartsInMemoryAndInstallKeepsReferencesValid) {
    Settings& current = Settings::Current();
    EXPECT_NE(dynamic_cast<MemorySettingsBackend*>(&current.Backend()), nullptr);

    TempFolder folder;
    testing::WriteText(folder.Path() / kSettingsFileName, "{\"level\": 4}\n");
    EXPECT_EQ(&Settings::Install(FileSettingsBackend::InFolder(folder.Path())), &current);
    EXPECT_EQ(current.GetInt("level", 0), 4);
    current.SetInt("level", 5);
    EXPECT_EQ(Settings(FileSettingsBackend::InFolder(folder.Path())).GetInt("level", 0), 5);

    // Back to a fresh in-memory store for the other tests; the file keeps its value.
    Settings::Install(std::make_unique<MemorySettingsBackend>());
    EXPECT_FALSE(current.HasKey("level"));
    EXPECT_EQ(Settings(FileSettingsBackend::InFolder(folder.Path())).GetInt("level", 0), 5);
}

}  // namespace
}  // namespace rb
