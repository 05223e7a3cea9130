#pragma once
// Recipe: the file from which `ropebox-levels generate --recipe FILE` writes a whole level list.
// One line per level, in play order: the level file's name, then the figure and options exactly as
// `generate` takes them; one line `list NAME --repeat-difficulty N` names the list file and the
// opponent's difficulty once the list repeats. `#` starts a comment; blank lines are ignored.
//
//   list levels.json --repeat-difficulty 70
//   level01.json rectangle --columns 2 --rows 2 --name "First Rope" --ai 1 --tutorial 0-1,0-3,3-4
#include <filesystem>
#include <string>
#include <vector>

#include "levels/Generate.h"

namespace levels {

struct Recipe {
    struct Entry {
        int line = 0;
        std::string file;
        LevelDesign design;
    };
    std::vector<Entry> levels;
    std::string listFile;
    double repeatDifficulty = 0;
};

struct RecipeParse {
    Recipe recipe;
    // "<recipe file>:<line>: <message>"; empty on success.
    std::string error;
    bool Ok() const { return error.empty(); }
};

RecipeParse ParseRecipe(const std::string& fileName, const std::string& text);

}  // namespace levels
