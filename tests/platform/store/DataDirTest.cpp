/*
 * Tests how the game picks its data folder from the environment and how that folder is created.
 * ScopedEnv swaps XDG_DATA_HOME and HOME for the length of a scope, so the calls under test see
 * exactly the wanted values and the process gets its own back afterwards. Failures come back as
 * text in the result, which the tests match in part.
 */
#include "store/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace rb {
namespace {

// Sets (or, with nullopt, unsets) environment variables and restores them at the end.
class ScopedEnv {
  public:
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name);
            // The old value is copied before Set runs, since setenv may invalidate the pointer
            // getenv returned. nullopt records that the variable was unset, which differs from set
            // but empty.
            saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            Set(name, value);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved) Set(name, value);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Names are kept as bare pointers, so they must outlive this object, as string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST(DataDir, DefaultFollowsXdgThenHomeThenCurrentFolder) {
    struct Case {
        std::optional<std::string> xdg, home;
        fs::path expected;
        bool warns;
    };
    // XDG_DATA_HOME counts only when it is an absolute path: empty or relative, it gives way to
    // HOME. An empty HOME counts as unset, which leaves the current folder and a warning.
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/ropebox", false},
        {std::nullopt, "/home/u", "/home/u/.local/share/ropebox", false},
        {"", "/home/u", "/home/u/.local/share/ropebox", false},
        {"relative/data", "/home/u", "/home/u/.local/share/ropebox", false},
        {"/x/data", std::nullopt, "/x/data/ropebox", false},
        {std::nullopt, std::nullopt, fs::current_path() / "ropebox-data", true},
        {std::nullopt, "", fs::current_path() / "ropebox-data", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        ScopedEnv env({{"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}});
        LogCapture log;
        EXPECT_EQ(DefaultDataDir(), c.expected);
        EXPECT_EQ(log.Contains("HOME is not set"), c.warns);
    }
}

TEST(DataDir, PrepareCreatesTheFolderOrSaysWhyNot) {
    testing::TempFolder folder;

    DataDirResult nested = PrepareDataDir(folder.Path() / "a" / "b");
    ASSERT_TRUE(nested.Ok()) << nested.error;
    EXPECT_EQ(nested.dir, folder.Path() / "a" / "b");
    EXPECT_TRUE(fs::is_directory(nested.dir));
    EXPECT_TRUE(PrepareDataDir(folder.Path() / "a" / "b").Ok());  // already there

    {
        // Points the default at the temporary folder, so the test never creates anything in the
        // user's real data folder; the block's end restores the variable.
        ScopedEnv env({{"XDG_DATA_HOME", folder.Path().string()}});
        DataDirResult byDefault = PrepareDataDir(std::nullopt);
        ASSERT_TRUE(byDefault.Ok()) << byDefault.error;
        EXPECT_EQ(byDefault.dir, folder.Path() / "ropebox");
        EXPECT_TRUE(fs::is_directory(byDefault.dir));
    }

    const fs::path plainFile = folder.Path() / "file";
    testing::WriteText(plainFile, "x");
    struct Bad {
        fs::path dir;
        std::string error;
    };
    // Texts are searched for, not compared whole: the second ends in ": ", after which a reason
    // may follow. An empty path is an error, unlike nullopt, which asks for the default folder.
    const Bad bad[] = {
        {plainFile, "the data folder " + plainFile.string() + " exists and is not a folder"},
        {plainFile / "sub", "cannot create the data folder " + (plainFile / "sub").string() + ": "},
        {fs::path(), "the data folder given is empty"},
    };
    for (const auto& b : bad) {
        DataDirResult result = PrepareDataDir(b.dir);
        EXPECT_FALSE(result.Ok()) << b.dir;
        EXPECT_NE(result.error.find(b.error), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace rb
