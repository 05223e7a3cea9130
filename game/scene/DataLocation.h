#pragma once
// Where the game's own data files (data/levels, data/game.json) are, wherever the program is run
// from: the ROPEBOX_DATA environment variable when set; else next to the executable in an installed
// prefix (<prefix>/share/ropebox/data) or in the build tree (the source checkout's data/); else the
// data folder of the checkout the program was built from.
#include <filesystem>
#include <string>

namespace gamedata {

// The folder, or an empty path when none of the candidates holds a game.json; `tried` lists them.
std::filesystem::path FindGameDataDir(std::string* tried = nullptr);

}  // namespace gamedata
