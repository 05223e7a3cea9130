#pragma once
// The folder that holds the player's saved data (settings, analytics log).
#include <filesystem>
#include <optional>
#include <string>

namespace rb {

// $XDG_DATA_HOME/ropebox when XDG_DATA_HOME is an absolute path, else ~/.local/share/ropebox; with
// no HOME either, ./ropebox-data under the current folder (logged). Does not create anything.
std::filesystem::path DefaultDataDir();

struct DataDirResult {
    std::filesystem::path dir;  // absolute; set when Ok()
    std::string error;          // names the folder and the reason when it cannot be used
    bool Ok() const { return error.empty(); }
};

// The data folder to use: overrideDir (from --data-dir) when given, otherwise DefaultDataDir().
// Creates it with its parents.
DataDirResult PrepareDataDir(const std::optional<std::filesystem::path>& overrideDir);

}  // namespace rb
