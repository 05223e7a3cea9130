#pragma once
// Generate: a level file from a figure and options, as `ropebox-levels generate` and the recipe
// file take them. The figures are those of the game's `Pattern` (rectangle, triangle, cup,
// triangle fill, pentagon, hexagon, octagon), the ring of `CircleGenerater`, and a parallelogram of
// triangles; multipliers and advert areas go where the options say or at random from a seed.
//
// The written file is the shipped level format (docs/levels.md): numbers rounded to 4 decimals,
// every array of plain values on one line, two-space indents.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/common/Pattern.h"
#include "levels/Figures.h"

namespace levels {

struct LevelDesign {
    std::string figure;  // the figure's name as given ("rectangle", "hexagon", ...)
    Figure board;
    std::string name = "New Level";
    double ai = 10;
    std::string rope = "Rope";
    double spacing = 3;
    struct Multi {
        int value = 2;
        bool advert = false;
    };
    std::map<int, Multi> multipliers;  // by area index
    // Listed corners: the pole indices listed through their holder (may be empty).
    std::optional<std::set<int>> listed;
    // The tutorial moves: the player's first, second and the opponent's first rope.
    std::optional<std::vector<std::pair<int, int>>> tutorial;
    std::string output;  // -o
};

struct GenerateParse {
    LevelDesign design;
    std::string error;  // names the option
    bool Ok() const { return error.empty(); }
};

// Reads `PATTERN [options] -o FILE` (the arguments after "generate").
GenerateParse ParseGenerateArgs(const std::vector<std::string>& args);

// The level document, and its text as the shipped files have it.
nlohmann::ordered_json LevelDocument(const LevelDesign& design);
std::string LevelText(const nlohmann::ordered_json& doc);
// The list file's text.
std::string ListText(double repeatDifficulty, const std::vector<std::string>& files);

// The figures and what each takes, for --help.
std::string FigureHelp();
// The `Pattern` a figure stands for (the ring and the parallelogram have none).
std::optional<Pattern> PatternOfFigure(const std::string& figure);

// Splits a recipe line into words: blanks separate, double quotes keep blanks in a word, a
// backslash keeps the next character. "" or the error.
std::string SplitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace levels
