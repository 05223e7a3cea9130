/*
 * Builds an ordered list of candidate folders and returns the first that holds both a game.json
 * file and a levels folder. The filesystem checks use the error_code overloads, so a folder that
 * cannot be examined counts as no match and the search goes on.
 */
#include "game/scene/DataLocation.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace gamedata {
namespace {

bool HasGameData(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "game.json", ec) &&
           std::filesystem::is_directory(dir / "levels", ec);
}

}  // namespace

std::filesystem::path FindGameDataDir(std::string* tried) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("ROPEBOX_DATA"); env && *env) candidates.emplace_back(env);
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe, only the environment variable and the compiled-in folder
    // are left to try.
    if (!ec) {
        // <prefix>/bin/ropebox -> <prefix>/share/ropebox/data
        candidates.push_back(exe.parent_path().parent_path() / "share" / "ropebox" / "data");
        // Build trees: walk up from the executable looking for the checkout's data folder.
        for (std::filesystem::path p = exe.parent_path(); !p.empty() && p != p.root_path();
             p = p.parent_path())
            candidates.push_back(p / "data");
    }
#ifdef ROPEBOX_DATA_DIR_DEFAULT
    candidates.emplace_back(ROPEBOX_DATA_DIR_DEFAULT);
#endif
    for (const auto& c : candidates) {
        // Appended before the check, so the list ends with the folder that was chosen.
        if (tried) *tried += "  " + c.string() + "\n";
        if (HasGameData(c)) return c;
    }
    return {};
}

}  // namespace gamedata
