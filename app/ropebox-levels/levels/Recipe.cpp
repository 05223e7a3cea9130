/*
 * Reads a recipe's text one line at a time, splits each line into words, and turns them into
 * either the list settings or one level entry whose remaining words go through the argument parser
 * in Generate.h. The first problem ends the parse with an error that starts with the recipe's file
 * name. The list line may stand anywhere, so whether it and at least one level were found is
 * checked after the last line.
 */
#include "levels/Recipe.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace levels {
namespace {

// A file name the recipe may write: a plain name in the recipe's folder, ending in .json.
bool PlainJsonName(const std::string& s) {
    // Six characters is the shortest name with something before the extension, as in "a.json".
    // Testing the size first also keeps the start given to substr from wrapping below zero.
    if (s.size() < 6 || s.substr(s.size() - 5) != ".json") return false;
    if (s.find('/') != std::string::npos || s.find('\\') != std::string::npos) return false;
    return s[0] != '.';
}

}  // namespace

RecipeParse ParseRecipe(const std::string& fileName, const std::string& text) {
    RecipeParse out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::set<std::string> seen;
    // Reads `lineNo` by reference, so the message names the line being read at the call. It
    // returns a copy of everything parsed so far, so after an error the recipe may hold earlier
    // entries; test Ok() first.
    auto fail = [&](const std::string& message) {
        out.error = fileName + ":" + std::to_string(lineNo) + ": " + message;
        return out;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' outside quotes starts a comment.
        bool quoted = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            // A backslash hides the next character from this scan: \" does not open or close a
            // quote and \# starts no comment. Both characters stay in `raw` for SplitWords.
            if (raw[i] == '\\') {
                ++i;
            } else if (raw[i] == '"') {
                quoted = !quoted;
            } else if (raw[i] == '#' && !quoted) {
                raw.resize(i);
                break;
            }
        }
        std::vector<std::string> words;
        if (std::string e = SplitWords(raw, words); !e.empty()) return fail(e);
        if (words.empty()) continue;
        if (words[0] == "list") {
            // An empty `listFile` means no list line yet, which works because PlainJsonName
            // refuses an empty name.
            if (!out.recipe.listFile.empty()) return fail("a second list line (the recipe has one list)");
            if (words.size() != 4 || words[2] != "--repeat-difficulty")
                return fail("expected: list NAME.json --repeat-difficulty N");
            if (!PlainJsonName(words[1]))
                return fail("list: expected a plain file name ending in .json, got \"" + words[1] + "\"");
            double v = 0;
            const std::string& n = words[3];
            // The whole word must be used up: "70x" stops at the x and is refused. The isfinite
            // test is needed because from_chars reads "nan", which would pass both range
            // comparisons.
            auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
            if (ec != std::errc() || p != n.data() + n.size() || !std::isfinite(v) || v < 1 || v > 100)
                return fail("--repeat-difficulty: expected a number from 1 to 100, got \"" + n + "\"");
            out.recipe.listFile = words[1];
            out.recipe.repeatDifficulty = v;
            continue;
        }
        if (!PlainJsonName(words[0]))
            return fail("expected a level file name ending in .json (or a list line), got \"" + words[0] +
                        "\"");
        if (!seen.insert(words[0]).second) return fail(words[0] + " is named twice");
        GenerateParse g = ParseGenerateArgs(std::vector<std::string>(words.begin() + 1, words.end()));
        if (!g.Ok()) return fail(g.error);
        if (!g.design.output.empty()) return fail("-o: the line's first word names the file already");
        Recipe::Entry e;
        e.line = lineNo;
        e.file = words[0];
        e.design = std::move(g.design);
        out.recipe.levels.push_back(std::move(e));
    }
    if (out.recipe.listFile.empty()) {
        lineNo = 0;
        out.error = fileName + ": no list line (list levels.json --repeat-difficulty N)";
        return out;
    }
    if (out.recipe.levels.empty()) {
        out.error = fileName + ": no level lines";
        return out;
    }
    return out;
}

}  // namespace levels
