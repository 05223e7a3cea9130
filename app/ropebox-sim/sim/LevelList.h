#pragma once
// A game data folder for simulating one level fast. The game scene checks every level file of the
// list each time it loads (and builds the template of the played one only); simulate reloads the
// scene for every match, but only ever plays one layout. This folder holds the same game.json and the same
// level list, except that every layout but the first (the tutorial, which the list must start with) and the
// played one is a one-square stand-in. The number of layouts, the wrap of the level number onto them, the
// repeat difficulty and the played layout are exactly the game's, so the matches are too (a test compares
// both folders' results).
//
// Every other entry of the data folder is linked in unchanged. The folder is removed with the object.
#include <filesystem>
#include <string>

namespace sim {

class TrimmedGameData {
  public:
    TrimmedGameData() = default;
    ~TrimmedGameData();
    TrimmedGameData(const TrimmedGameData&) = delete;
    TrimmedGameData& operator=(const TrimmedGameData&) = delete;

    // Makes the folder for external level `level` from `gameData`. "" or the error.
    std::string Make(const std::filesystem::path& gameData, int level);
    const std::filesystem::path& dir() const { return folder; }

  private:
    std::filesystem::path folder;
};

}  // namespace sim
