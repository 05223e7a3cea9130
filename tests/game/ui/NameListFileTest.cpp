// The names file as the game finds it on disk: only a regular file of a sensible size is read, so a
// FIFO, a device or a folder in its place gives the loader's error instead of a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "game/ui/NameList.h"

namespace {

TEST(NameListFile, WhatIsNotARegularFileIsRefusedNamingIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ropebox-names-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        std::string error;
    };
    const Case cases[] = {
        {dir / "pipe",
         (dir / "pipe").string() + ": cannot be read (not a file; the leaderboard's names file)"},
        {dir / "folder",
         (dir / "folder").string() + ": cannot be read (not a file; the leaderboard's names file)"},
        {"/dev/zero", "/dev/zero: cannot be read (not a file; the leaderboard's names file)"},
        {dir / "gone", (dir / "gone").string() + ": cannot be read (the leaderboard's names file)"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameList::Load(c.file).error, c.error);
    std::filesystem::remove_all(dir);
}

}  // namespace
