#include "sim/LevelList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/levels/LevelLoader.h"
#include "store/DataFile.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

constexpr const char* kStandInFile = "sim-stand-in.json";
// One square on four poles: the cheapest layout the level loader accepts.
constexpr const char* kStandIn = R"({
  "_Name": "Stand-in",
  "_AIDifficulty": 10,
  "_RopeType": "Rope",
  "_AutoAssingPairsToArea": true,
  "_IsTriangularArea": false,
  "_DistanceBWPoints": 3,
  "poles": [[0, 0, 0], [3, 0, 0], [0, 0, 3], [3, 0, 3]],
  "areas": [{"position": [1.5, 0, 1.5]}]
}
)";

bool Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

// remove_all deletes the links themselves and does not follow them, so the real game data stays.
// The error_code overload keeps a failed removal from throwing out of the destructor.
TrimmedGameData::~TrimmedGameData() {
    if (folder.empty()) return;
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// An empty return does not promise a folder: for a malformed list dir() stays empty, and Main then
// keeps the original data folder.
std::string TrimmedGameData::Make(const fs::path& gameData, int level) {
    std::error_code ec;
    // Absolute, because a relative link target would be resolved from the folder that holds the
    // link.
    const fs::path source = fs::absolute(gameData, ec);
    const fs::path listFile = LevelLoader::ListFileIn(source);
    std::string text;
    const rb::DataFileResult read = rb::ReadDataFile(listFile, text);
    if (!read.Ok()) return listFile.string() + ": cannot be read (" + read.Reason() + ")";
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("levels") || !list["levels"].is_array() ||
        list["levels"].empty())
        // The scene's own loader gives the precise message; let it.
        return "";
    const nlohmann::json& levels = list["levels"];
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].is_string()) return "";
        // Checked before anything is made: an entry outside the list's folder would have the copy
        // below create folders and links outside its own temporary folder.
        const std::string name = levels[i].get<std::string>();
        if (!LevelLoader::IsPathInsideFolder(name))
            return listFile.string() + ": levels[" + std::to_string(i) + "]: \"" + name +
                   "\" must name a file inside the list's folder (no absolute path, no \"..\")";
    }

    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::string pattern = (base / "ropebox-sim-data-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return "cannot create a temporary folder under " + base.string() + ": " + std::strerror(errno);
    // Set at once, so that every later error return still leaves the folder to the destructor.
    folder = buf.data();

    // Everything but the level folder as it is.
    const fs::path levelDir = listFile.parent_path();
    for (const fs::directory_entry& e : fs::directory_iterator(source, ec)) {
        if (fs::equivalent(e.path(), levelDir, ec)) continue;
        fs::create_symlink(e.path(), folder / e.path().filename(), ec);
        if (ec) return "cannot link " + e.path().string() + " into " + folder.string() + ": " + ec.message();
    }

    const fs::path ownLevels = folder / fs::relative(levelDir, source, ec);
    fs::create_directories(ownLevels, ec);
    if (ec) return "cannot create " + ownLevels.string() + ": " + ec.message();
    const int n = static_cast<int>(levels.size());
    // Levels count from 1 and wrap. With 5 layouts, level 7 gives 6 % 5 = 1, and level 0 gives (-1
    // + 5) % 5 = 4.
    const int played = ((level - 1) % n + n) % n;
    nlohmann::json trimmed = list;
    for (int i = 0; i < n; ++i) {
        const std::string name = levels[static_cast<size_t>(i)].get<std::string>();
        if (i == 0 || i == played) {
            const fs::path target = ownLevels / name;
            fs::create_directories(target.parent_path(), ec);
            // The first and the played entry may name the same file; a second link would fail.
            if (!fs::exists(target, ec)) fs::create_symlink(levelDir / name, target, ec);
            if (ec) return "cannot link " + (levelDir / name).string() + ": " + ec.message();
        } else {
            trimmed["levels"][static_cast<size_t>(i)] = kStandInFile;
        }
    }
    if (!Write(ownLevels / kStandInFile, kStandIn) ||
        !Write(ownLevels / listFile.filename(), trimmed.dump(1)))
        return "cannot write the level list in " + ownLevels.string();
    return "";
}

}  // namespace sim
