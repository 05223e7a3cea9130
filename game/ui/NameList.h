#pragma once
// NameList: the names file, data/names.json, read into the three name pools of the leaderboard's
// invented players. The file is one JSON object with three arrays of texts:
//   {"boys": ["Aarav", ...], "girls": ["Abebi", ...], "last": ["Abara", ...]}
// Every pool needs at least one name; a name is 1 to 20 printable ASCII characters (the UI font's
// set) without a space at either end. Nothing else may be in the file.
//
//   NameListResult r = NameList::Load("data/names.json");
//   if (!r.Ok()) fail(r.error);   // "data/names.json: girls.12: expected a text, found a number"
//
// Parse takes the file's bytes as they are (any bytes: a bad file is an error, never a crash), and
// names `fileName` in its errors.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct NameListResult;

struct NameList {
    std::vector<std::string> boys;
    std::vector<std::string> girls;
    std::vector<std::string> last;

    static constexpr size_t kMaxNameLength = 20;

    static NameListResult Parse(const std::string& fileName, std::string_view bytes);
    static NameListResult Load(const std::filesystem::path& file);
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) {
        return dataDir / "names.json";
    }
};

struct NameListResult {
    NameList list;
    std::string error;
    bool Ok() const { return error.empty(); }
};
