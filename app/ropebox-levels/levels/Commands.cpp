/*
 * Runs the subcommands that write, load, picture and judge levels. Main picks the handler by the
 * first argument; a handler parses its own options, writes to the streams it is given and returns
 * an exit status. Bad input is thrown by Bad from any depth and becomes one message and
 * kExitBadInput in Main. Generated levels go back through the game's parser before they are
 * written, and show and judge read a level through LoadBoard. The game view and the policy matches
 * need a whole game data folder, which JudgeData finds or puts together for as long as it lives.
 */
#include "levels/Commands.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Core.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelLoader.h"
#include "levels/Board.h"
#include "levels/Generate.h"
#include "levels/Plan.h"
#include "levels/Recipe.h"
#include "levels/Show.h"
#include "levels/Solver.h"
#include "render/Png.h"
#include "sim/Harness.h"
#include "sim/LevelList.h"
#include "sim/Simulate.h"
#include "store/DataFile.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace levels {
namespace {

const char* kUsage =
    "usage: ropebox-levels COMMAND [options]   (ropebox-levels COMMAND --help for each)\n"
    "  generate FIGURE [options] -o FILE   lay out a level from a figure\n"
    "  generate --recipe FILE [--out-dir DIR] [--compare]   write (or compare) a whole level list\n"
    "  check FILE...                       load level files or level lists with the game's loader\n"
    "  show FILE -o PNG [--plan]           picture a level (the game's view, or a top-down plan)\n"
    "  judge FILE [--matches N] [--seed S] [--require-winnable]   is the level fair?\n"
    "Exit status: 0 done, 1 judged unfair (--require-winnable) or files differ (--compare),\n"
    "2 bad input (the message names the file and the field).\n";

const char* kGenerateHelp =
    "usage: ropebox-levels generate FIGURE [options] -o FILE [--json]\n"
    "       ropebox-levels generate --recipe FILE [--out-dir DIR] [--compare] [--json]\n"
    "Writes a level file in the shipped format; every area gets its 3 or 4 lines and a side that two\n"
    "areas share is one line. The camera is placed so that the board fits a portrait phone screen.\n"
    "\n%s"
    "Options of every figure:\n"
    "  --name TEXT          the level's name (default \"New Level\")\n"
    "  --ai N               the opponent's difficulty, 1 to 100 (default 10)\n"
    "  --rope Rope|Chain|Rod   the rope look (default Rope)\n"
    "  --spacing D          the distance between neighbouring poles (default 3)\n"
    "  --multiplier K[=V]   area K is worth V (default 2); repeatable\n"
    "  --advert K[=V]       area K offers V (default 3) for a rewarded advert; repeatable\n"
    "  --random-multipliers N, --random-adverts N   that many more, on areas drawn with --seed\n"
    "  --seed S             the seed of the random placement (default 1)\n"
    "  --listed             the areas list their corners instead of finding them by geometry\n"
    "  --holders I,J,...    listed corners given through the holder of poles I, J, ... (implies --listed)\n"
    "  --tutorial A-B,C-D,E-F   a tutorial layout: the player's first and second rope and the\n"
    "                       opponent's first (pole pairs); the first level of a list must be one\n"
    "  -o FILE              where to write the level (\"-\" for standard output)\n"
    "With --recipe: one level per line, \"FILE FIGURE [options]\", and one line\n"
    "\"list NAME.json --repeat-difficulty N\"; the files are written next to the recipe (or in\n"
    "--out-dir). --compare writes nothing and lists the files that would change (exit 1 if any).\n"
    "--json: what was written (or compared), as one JSON object.\n";

const char* kCheckHelp =
    "usage: ropebox-levels check FILE... [--json]\n"
    "Loads each level file with the game's own loader, or, for a level list (levels.json), the list\n"
    "and every file it names, and prints each error as the game does: file, field, what is wrong.\n"
    "Exit 2 when any file has an error.\n";

const char* kShowHelp =
    "usage: ropebox-levels show FILE -o PNG [--plan] [--size N | --size WxH] [--frames N]\n"
    "                           [--game-data DIR] [--json]\n"
    "Without --plan: the game scene on the level, drawn by the game's renderer in a window as the\n"
    "level's camera frames it (needs a display; run it under xvfb-run -a without one), saved after\n"
    "--frames frames (default 90) at --size (default 540x960).\n"
    "--plan: a top-down drawing with pole indices, line indices and each area's value, made without\n"
    "a display; --size is its longer side in pixels (default 1024).\n";

const char* kJudgeHelp =
    "usage: ropebox-levels judge FILE [--matches N] [--seed S] [--require-winnable] [--json]\n"
    "                            [--no-policies] [--game-data DIR]\n"
    "Prints the board (poles, lines, areas, shared lines, total value), the win, loss and tie rates\n"
    "of the ropebox-sim policies random, greedy and cautious against the game's opponent at this\n"
    "level's difficulty (N matches each, default 100, through the same simulator), and, for boards\n"
    "of up to 24 lines, the exact value under perfect play: the first mover's (the player's) best\n"
    "margin with the game's rules (multipliers, triangles, a capture moves again; an advert area\n"
    "worth its value to the player), a perfect game's score and its first move.\n"
    "--require-winnable: exit 1 when the player cannot win: under perfect play when the board is\n"
    "small enough (a tie loses), otherwise when no policy won a match.\n";

// Carries the finished message up to Main, whose handler catches it by this type; it does not
// derive from std::exception.
struct BadInput {
    std::string message;
};

// Being noreturn, it can end a function that has to return a value, as it does in Main. The throw
// unwinds normally, so a JudgeData on the way still removes its temporary folder.
[[noreturn]] void Bad(const std::string& m) {
    throw BadInput{m};
}

// Callers have to test ok, not the text: an empty file that can be read gives "" with ok true, and
// a failed read gives "" with ok false.
std::string ReadFile(const fs::path& p, bool& ok) {
    // A regular file of at most a few MB: a FIFO or a device named on the command line is an error.
    std::string text;
    ok = rb::ReadDataFile(p, text).Ok();
    return ok ? text : std::string();
}

// Replaces whatever the file held. The stream is closed before it is tested because buffered text
// may only reach the disk then, and a full disk would otherwise go unnoticed. Binary mode keeps
// line ends as they are, which the byte comparison of --compare depends on.
bool WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// Help wins wherever it stands, even in the place of another option's value, since the handlers
// ask this before they parse anything.
bool WantsHelp(const std::vector<std::string>& a) {
    for (const std::string& s : a)
        if (s == "--help" || s == "-h") return true;
    return false;
}

// Both bounds are included. The whole text has to be the number: "12x" stops from_chars before the
// end and is refused, as are "", "+5" and a value too large for an int.
int ParseCount(const std::string& option, const std::string& v, int lo, int hi) {
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < lo || n > hi)
        Bad(option + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
            ", got \"" + v + "\"");
    return n;
}

// Reads and checks a level file with the game's parser. Throws the game's message.
LevelData LoadLevel(const std::string& file) {
    bool ok = false;
    const std::string text = ReadFile(file, ok);
    if (!ok) Bad(file + ": cannot be read");
    LevelParseResult parsed = ParseLevelData(file, text);
    if (!parsed.Ok()) Bad(parsed.error);
    return parsed.data;
}

// Hands back two things: the parsed level in data, for its name and difficulty, and the board
// built from it. Either step ends the command through Bad when it fails.
Board LoadBoard(const std::string& file, LevelData& data) {
    data = LoadLevel(file);
    Board b;
    if (std::string e = BoardFromLevel(file, data, b); !e.empty()) Bad(e);
    return b;
}

// ------------------------------------------------------------------------------------------------
// generate

int GenerateOne(const std::vector<std::string>& args, bool json, std::ostream& out, std::ostream& err) {
    GenerateParse g = ParseGenerateArgs(args);
    if (!g.Ok()) Bad("generate: " + g.error);
    if (g.design.output.empty()) Bad("generate: -o: missing (where to write the level)");
    if (json && g.design.output == "-")
        Bad("generate: --json: the level itself goes to standard output with -o -");
    const std::string text = LevelText(LevelDocument(g.design));
    // The game's own loader must take what was written (tutorial moves on lines, and so on).
    const std::string shown = g.design.output == "-" ? "generated level" : g.design.output;
    // Checked before anything is written, so a design that the game would refuse does not
    // overwrite an existing file.
    LevelParseResult check = ParseLevelData(shown, text);
    if (!check.Ok()) Bad(check.error);
    if (g.design.output == "-") {
        // Only the level itself goes out here, without a status line, so that the output can be
        // piped on as a file.
        out << text;
        return kExitOk;
    }
    if (!WriteFile(g.design.output, text))
        Bad(g.design.output + ": cannot be written: " + std::strerror(errno));
    if (json) {
        // The counts come from the board as the game builds it, which is also the only source of
        // the line count: sides shared by two areas are already merged there.
        Board b;
        if (std::string e = BoardFromLevel(g.design.output, check.data, b); !e.empty()) Bad(e);
        out << ordered_json({{"file", g.design.output},
                             {"figure", g.design.figure},
                             {"triangular", b.triangular},
                             {"poles", b.poles.size()},
                             {"lines", b.lines.size()},
                             {"areas", b.areas.size()}})
                   .dump()
            << "\n";
        return kExitOk;
    }
    err << "wrote " << g.design.output << ": " << g.design.board.poles.size() << " poles, "
        << g.design.board.areas.size() << " areas\n";
    return kExitOk;
}

// Works in two passes: all levels are generated and checked in memory first, and only then is the
// first file written or compared. A bad line anywhere in the recipe therefore leaves the disk
// untouched.
int GenerateRecipe(const std::vector<std::string>& args, bool json, std::ostream& out, std::ostream&) {
    std::string recipeFile;
    std::optional<fs::path> outDir;
    bool compare = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Moves i on to the value, so the loop's own step then passes over it. When there is none,
        // i still points at the option and the message can name it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Bad("generate: " + args[i] + ": needs a value");
            return args[++i];
        };
        if (args[i] == "--recipe")
            recipeFile = value();
        else if (args[i] == "--out-dir")
            outDir = value();
        else if (args[i] == "--compare")
            compare = true;
        else
            Bad("generate: " + args[i] + ": unknown option with --recipe (see generate --help)");
    }
    bool ok = false;
    const std::string text = ReadFile(recipeFile, ok);
    if (!ok) Bad(recipeFile + ": cannot be read");
    RecipeParse parsed = ParseRecipe(recipeFile, text);
    if (!parsed.Ok()) Bad(parsed.error);
    // For a recipe named without a folder parent_path is empty, and dir / name is then relative to
    // the current folder; the closing message prints "." for it.
    const fs::path dir = outDir ? *outDir : fs::path(recipeFile).parent_path();
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> names;
    for (const Recipe::Entry& e : parsed.recipe.levels) {
        const std::string t = LevelText(LevelDocument(e.design));
        LevelParseResult check = ParseLevelData(e.file, t);
        // The entry's line in the recipe goes in front of the parser's message, because the level
        // file it speaks of may not exist yet.
        if (!check.Ok()) Bad(recipeFile + ":" + std::to_string(e.line) + ": " + check.error);
        files.emplace_back(e.file, t);
        names.push_back(e.file);
    }
    // The list goes last, so it is written after the levels it names; if one of those cannot be
    // written, the old list stays in place.
    files.emplace_back(parsed.recipe.listFile, ListText(parsed.recipe.repeatDifficulty, names));
    int differ = 0;
    ordered_json report = {{"recipe", recipeFile}, {"files", ordered_json::array()}};
    for (const auto& [name, t] : files) {
        const fs::path p = dir / name;
        std::string state = "written";
        if (compare) {
            bool readable = false;
            const std::string old = ReadFile(p, readable);
            // A file that cannot be read counts as a difference just as changed text does. The
            // comparison is exact, so a change of spacing alone gives "differs".
            state = !readable ? "missing" : old != t ? "differs" : "same";
            if (state != "same") {
                if (!json) out << state << ": " << p.string() << "\n";
                ++differ;
            }
        } else if (!WriteFile(p, t)) {
            // errno is read straight after the failed write, before another call can change it.
            Bad(p.string() + ": cannot be written: " + std::strerror(errno));
        }
        report["files"].push_back({{"file", p.string()}, {"state", state}});
    }
    if (json) {
        out << report.dump() << "\n";
        // differ is only raised under --compare, so a plain writing run ends with kExitOk here.
        return compare && differ ? kExitUnfair : kExitOk;
    }
    if (compare) {
        if (differ == 0) out << "all " << files.size() << " files are as the recipe makes them\n";
        return differ ? kExitUnfair : kExitOk;
    }
    out << "wrote " << parsed.recipe.levels.size() << " levels and " << parsed.recipe.listFile << " to "
        << (dir.empty() ? "." : dir.string()) << "\n";
    return kExitOk;
}

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (WantsHelp(args)) {
        std::string help = kGenerateHelp;
        const std::string marker = "%s";
        // The marker is filled in by hand, not by printf. It has to stay in kGenerateHelp: if find
        // came back with npos, replace would throw std::out_of_range.
        help.replace(help.find(marker), marker.size(), FigureHelp());
        out << help;
        return kExitOk;
    }
    // --json is taken out here for both forms, so neither of the parsers behind them has to know
    // it.
    bool json = false;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else
            rest.push_back(a);
    }
    // --recipe in any position selects the recipe form, whose parser then refuses a figure name or
    // figure options as unknown.
    for (const std::string& a : rest)
        if (a == "--recipe") return GenerateRecipe(rest, json, out, err);
    return GenerateOne(rest, json, out, err);
}

// ------------------------------------------------------------------------------------------------
// check

int Check(const std::vector<std::string>& args, std::ostream& out) {
    if (WantsHelp(args)) {
        out << kCheckHelp;
        return kExitOk;
    }
    bool json = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a.rfind("--", 0) == 0)
            Bad("check: " + a + ": unknown option (see check --help)");
        else
            files.push_back(a);
    }
    if (files.empty()) Bad("check: name at least one level file or level list");
    // Counts the files with an error. A bad file does not stop the loop, so one run reports on all
    // of them.
    int bad = 0;
    ordered_json report = ordered_json::array();
    for (const std::string& f : files) {
        ordered_json r;
        r["file"] = f;
        bool readable = false;
        const std::string text = ReadFile(f, readable);
        // Parsing without exceptions gives a discarded value for broken JSON. That is no object,
        // so such a file takes the level branch below, as an unreadable one does, and the game's
        // loader words the error.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        const bool isList = readable && j.is_object() && j.contains("levels");
        std::string error, summary;
        // A fresh engine for each file, so that what one file builds in the scene cannot affect
        // the next.
        rb::Engine engine;
        if (isList) {
            LevelListResult l =
                LevelLoader::LoadLevelList(engine.ActiveScene(), f, {}, LevelListBuild::OnDemand);
            error = l.error;
            if (l.Ok())
                summary = "a level list of " + std::to_string(l.files.size()) + " levels, every one loads";
            r["kind"] = "list";
            if (l.Ok()) r["levels"] = l.files.size();
        } else {
            LevelLoadResult l = LevelLoader::LoadLevelFile(engine.ActiveScene(), f);
            error = l.error;
            r["kind"] = "level";
            if (l.Ok()) {
                // The loader has accepted the file; it is parsed a second time only to count its
                // board. A failure to build that board becomes this file's error and does not end
                // the run.
                LevelData d = LoadLevel(f);
                Board b;
                if (std::string e = BoardFromLevel(f, d, b); !e.empty()) error = e;
                summary = std::to_string(b.poles.size()) + " poles, " + std::to_string(b.lines.size()) +
                          " lines, " + std::to_string(b.areas.size()) + " areas";
                r["poles"] = b.poles.size();
                r["lines"] = b.lines.size();
                r["areas"] = b.areas.size();
            }
        }
        // The result rests on the error text alone, so a failing path has to leave a message that
        // is not empty.
        r["ok"] = error.empty();
        if (!error.empty()) {
            ++bad;
            r["error"] = error;
            if (!json) out << error << "\n";
        } else if (!json) {
            out << f << ": ok (" << summary << ")\n";
        }
        report.push_back(r);
    }
    if (json) out << report.dump() << "\n";
    return bad ? kExitBadInput : kExitOk;
}

// ------------------------------------------------------------------------------------------------
// A game data folder that plays one level file. A file that its own game data folder's level list
// names (data/levels/level07.json) plays as that level of that list, exactly as `ropebox-sim
// simulate --level N` plays it. Any other file plays in the game's own data (game.json and the rest)
// with a level list of the game's tutorial and the file (or the file alone when it is a tutorial
// layout).

class JudgeData {
  public:
    // Removes only the folder that MakeOwn created; folder stays empty when the file plays from
    // its own list. remove_all deletes the links in it, not the game data they point to. The error
    // code overload keeps a failed removal from throwing out of a destructor.
    ~JudgeData() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    // The level number that plays the file.
    int Make(const fs::path& gameData, const std::string& levelFile, const LevelData& data) {
        // The file's own list is tried first, and the gameData argument is then not used. After a
        // successful trim an empty dir() means that the file's own data folder is played as it
        // stands; the level number is n in both cases.
        if (const int n = PositionInOwnList(levelFile); n > 0) {
            if (std::string e = trimmed.Make(ownData, n); !e.empty()) Bad(e);
            played = trimmed.dir().empty() ? ownData : trimmed.dir();
            return n;
        }
        return MakeOwn(gameData, levelFile, data);
    }
    // Valid after Make, and only while this object lives, since the folder may be a temporary one.
    const fs::path& dir() const { return played; }

  private:
    // The level number (from 1) under which the list of the file's game data folder names it, or 0.
    int PositionInOwnList(const std::string& levelFile) {
        // Goes two folders up: for data/levels/level07.json the data folder is data. It counts
        // only if it holds game.json and its level list lies in the same folder as the file.
        // equivalent compares the folders on disk, so a link or another spelling of the path still
        // matches.
        std::error_code ec;
        const fs::path file = fs::absolute(levelFile, ec);
        const fs::path data = file.parent_path().parent_path();
        const fs::path list = LevelLoader::ListFileIn(data);
        if (!fs::is_regular_file(data / "game.json", ec) ||
            !fs::equivalent(list.parent_path(), file.parent_path(), ec))
            return 0;
        bool ok = false;
        const nlohmann::json j = nlohmann::json::parse(ReadFile(list, ok), nullptr, false);
        if (!ok || !j.is_object() || !j.contains("levels") || !j["levels"].is_array()) return 0;
        // Entries are compared by file name alone, and the first match wins. A name at index 6 is
        // level 7; 0 stays free to mean that the list does not name the file.
        for (size_t i = 0; i < j["levels"].size(); ++i)
            if (j["levels"][i].is_string() && j["levels"][i].get<std::string>() == file.filename().string()) {
                // Left for Make, which reads it only after a position above 0.
                ownData = data;
                return static_cast<int>(i) + 1;
            }
        return 0;
    }

    // Puts together a temporary copy of the game data made of links, in which only the level
    // folder is real: it holds the judged file and a short list naming it.
    int MakeOwn(const fs::path& gameData, const std::string& levelFile, const LevelData& data) {
        std::error_code ec;
        // Made absolute because a relative link target is looked up from the link's own folder, so
        // the links below would point nowhere.
        const fs::path source = fs::absolute(gameData, ec);
        const fs::path listFile = LevelLoader::ListFileIn(source);
        bool ok = false;
        const std::string listText = ReadFile(listFile, ok);
        if (!ok) Bad(listFile.string() + ": cannot be read");
        const nlohmann::json list = nlohmann::json::parse(listText, nullptr, false);
        // The first entry is checked as a string because it is used below as the tutorial's path.
        // All of this happens before a temporary folder exists.
        if (!list.is_object() || !list.contains("levels") || !list["levels"].is_array() ||
            list["levels"].empty() || !list["levels"][0].is_string())
            Bad(listFile.string() + ": levels: expected the game's level list");
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "ropebox-levels-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer with a terminating
        // zero.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) Bad("cannot create a temporary folder under " + base.string());
        // From here on the destructor cleans up, also when a later step throws.
        folder = buf.data();
        const fs::path levelDir = listFile.parent_path();
        for (const fs::directory_entry& e : fs::directory_iterator(source, ec)) {
            // The level folder must not be linked: the files written below would then land in the
            // real game data.
            if (fs::equivalent(e.path(), levelDir, ec)) continue;
            fs::create_symlink(e.path(), folder / e.path().filename(), ec);
        }
        // Keeps the level folder's place relative to the data folder, so the game finds the new
        // list where it looks for its own.
        const fs::path own = folder / fs::relative(levelDir, source, ec);
        fs::create_directories(own, ec);
        bool copied = false;
        const std::string text = ReadFile(levelFile, copied);
        nlohmann::ordered_json mine;
        // Carried over from the real list so that repeated levels keep their difficulty; 70 stands
        // in when the list has no such field.
        mine["_AIDifficultyOnRepitition"] = list.value("_AIDifficultyOnRepitition", 70.0);
        int level = 1;
        // The first level of a list has to be a tutorial layout. A judged tutorial can therefore
        // be level 1 on its own, while another level needs the game's tutorial in front and
        // becomes level 2.
        if (data.IsTutorial()) {
            mine["levels"] = {"judged.json"};
        } else {
            const fs::path tutorial = levelDir / list["levels"][0].get<std::string>();
            fs::create_symlink(fs::absolute(tutorial, ec), own / "tutorial.json", ec);
            mine["levels"] = {"tutorial.json", "judged.json"};
            level = 2;
        }
        if (!WriteFile(own / "judged.json", text) || !WriteFile(own / listFile.filename(), mine.dump(1)))
            Bad("cannot write a level list in " + own.string());
        played = folder;
        return level;
    }

    // folder is the temporary folder this object owns and deletes, ownData the user's data folder,
    // which it only reads, and played whichever of the possible folders the caller is to use.
    fs::path folder, ownData, played;
    // played may name the folder behind trimmed, so both have to live equally long.
    sim::TrimmedGameData trimmed;
};

// ------------------------------------------------------------------------------------------------
// show

int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (WantsHelp(args)) {
        out << kShowHelp;
        return kExitOk;
    }
    std::string file, png;
    bool plan = false, json = false;
    // A width of 0 means that --size was not given; parsed sizes start at 64, so the two cannot be
    // confused.
    int frames = 90, w = 0, h = 0;
    fs::path gameData = ROPEBOX_DATA_DIR_DEFAULT;
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Bad("show: " + args[i] + ": needs a value");
            return args[++i];
        };
        // The reference stays on the option itself when value() moves i on to the next argument.
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            png = value();
        } else if (a == "--plan") {
            plan = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--frames") {
            frames = ParseCount("show: --frames", value(), 1, 100000);
        } else if (a == "--game-data") {
            gameData = value();
        } else if (a == "--size") {
            const std::string v = value();
            // "800" sets both sides to 800; "540x960" is split at the first x, and each half has
            // to be a whole number in range, so "540x" is refused.
            const auto x = v.find('x');
            if (x == std::string::npos) {
                w = h = ParseCount("show: --size", v, 64, 8192);
            } else {
                w = ParseCount("show: --size", v.substr(0, x), 64, 8192);
                h = ParseCount("show: --size", v.substr(x + 1), 64, 8192);
            }
        } else if (a.rfind("-", 0) == 0) {
            // Comes after the known options, so whatever else begins with a dash is refused and
            // not taken for a file name.
            Bad("show: " + a + ": unknown option (see show --help)");
        } else if (file.empty()) {
            file = a;
        } else {
            Bad("show: " + a + ": one level file at a time");
        }
    }
    if (file.empty()) Bad("show: name a level file");
    if (png.empty()) Bad("show: -o: missing (the PNG to write)");
    LevelData data;
    // Both views load the level here first, so a bad file is reported before anything is drawn or
    // a window opened.
    const Board board = LoadBoard(file, data);
    if (plan) {
        rb::PixelImage img;
        const std::string title = data._Name + "  (" + std::to_string(board.poles.size()) + " poles, " +
                                  std::to_string(board.lines.size()) + " lines, " +
                                  std::to_string(board.areas.size()) + " areas)";
        // A plan has one size, its longer side: --size 540x960 draws it at 960.
        if (std::string e = DrawPlan(board, title, w ? std::max(w, h) : 1024, img); !e.empty())
            Bad("show: " + e);
        std::string e;
        // Read before the image is moved into WritePng, after which img can no longer be relied on
        // for its size.
        const int width = img.width, height = img.height;
        if (!rb::WritePng(png, std::move(img), e)) Bad(e);
        if (json)
            out << ordered_json(
                       {{"file", file}, {"png", png}, {"view", "plan"}, {"width", width}, {"height", height}})
                       .dump()
                << "\n";
        else
            err << "wrote " << png << " (" << width << " x " << height << ")\n";
        return kExitOk;
    }
    // Has to outlive ShowInWindow, which reads the game data from the folder that this object
    // deletes at the end.
    JudgeData temp;
    ShowOptions o;
    o.level = temp.Make(gameData, file, data);
    o.gameData = temp.dir();
    o.png = png;
    o.frames = frames;
    // Without --size the defaults of ShowOptions stay, and the JSON below reports whichever was
    // used.
    if (w) o.width = w, o.height = h;
    bool noDisplay = false;
    if (std::string e = ShowInWindow(o, noDisplay); !e.empty()) {
        if (noDisplay)
            Bad("show: no display: run it under xvfb-run -a -s \"-screen 0 1280x1024x24\", or use --plan (" +
                e + ")");
        Bad("show: " + e);
    }
    if (json)
        out << ordered_json(
                   {{"file", file}, {"png", png}, {"view", "game"}, {"width", o.width}, {"height", o.height}})
                   .dump()
            << "\n";
    else
        err << "wrote " << png << "\n";
    return kExitOk;
}

// ------------------------------------------------------------------------------------------------
// judge

std::string Percent(int n, int of) {
    // One decimal: 1 of 3 gives "33.3%". With no matches it gives "0.0%" and does not divide by
    // zero.
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << (of ? 100.0 * n / of : 0.0) << "%";
    return s.str();
}

// first tells whose side the margin is counted from; a positive margin means that side wins. With
// first true, a margin of -2 gives "the second mover (the opponent) wins by 2".
std::string WhoWins(int margin, bool first) {
    if (margin == 0) return "a tie";
    const bool firstWins = margin > 0;
    std::string who = firstWins == first ? "the first mover (the player)" : "the second mover (the opponent)";
    return who + " wins by " + std::to_string(std::abs(margin));
}

// Collects the findings in one JSON object, r, and then either dumps it or prints text. The
// matches and the exact solution are worked out independently; the verdict prefers the solution
// and falls back on the matches.
int Judge(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    if (WantsHelp(args)) {
        out << kJudgeHelp;
        return kExitOk;
    }
    std::string file;
    int matches = 100;
    uint32_t seed = 1;
    bool json = false, requireWinnable = false, policies = true;
    fs::path gameData = ROPEBOX_DATA_DIR_DEFAULT;
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Bad("judge: " + args[i] + ": needs a value");
            return args[++i];
        };
        const std::string& a = args[i];
        if (a == "--matches")
            matches = ParseCount("judge: --matches", value(), 1, 100000);
        else if (a == "--seed")
            seed = static_cast<uint32_t>(ParseCount("judge: --seed", value(), 0, 2147483647));
        else if (a == "--json")
            json = true;
        else if (a == "--require-winnable")
            requireWinnable = true;
        else if (a == "--no-policies")
            policies = false;
        else if (a == "--game-data")
            gameData = value();
        else if (a.rfind("-", 0) == 0)
            Bad("judge: " + a + ": unknown option (see judge --help)");
        else if (file.empty())
            file = a;
        else
            Bad("judge: " + a + ": one level file at a time");
    }
    if (file.empty()) Bad("judge: name a level file");
    LevelData data;
    const Board board = LoadBoard(file, data);

    ordered_json r;
    r["file"] = file;
    r["name"] = data._Name;
    r["triangular"] = board.triangular;
    r["poles"] = board.poles.size();
    r["lines"] = board.lines.size();
    r["areas"] = board.areas.size();
    r["sharedLines"] = board.SharedLines();
    // Advert areas count with their value to the player here, not the 1 they bring the opponent.
    r["totalValue"] = board.TotalPlayerValue();
    r["difficulty"] = data._AIDifficulty;

    // The most wins of any one policy, not their sum. It matters only when the board is not
    // solved.
    int bestWins = 0;
    if (policies) {
        // One folder serves the three policies. It goes away at the end of this block, before the
        // solver runs, and only numbers are kept from it.
        JudgeData temp;
        const int level = temp.Make(gameData, file, data);
        ordered_json pj;
        for (sim::PolicyKind kind :
             {sim::PolicyKind::Random, sim::PolicyKind::Greedy, sim::PolicyKind::Cautious}) {
            sim::HarnessOptions ho;
            ho.gameData = temp.dir();
            ho.readOnlySettings = true;
            // A new harness for each policy, with the same seed and level, so a policy's result
            // does not depend on those run before it.
            sim::Harness harness;
            if (std::string e = harness.Init(ho); !e.empty()) Bad("judge: " + e);
            sim::SimulateOptions so;
            so.level = level;
            so.matches = matches;
            so.policy = kind;
            so.seed = seed;
            const sim::SimulateResult s = sim::Simulate(harness, so);
            if (!s.error.empty()) Bad("judge: " + file + ": " + s.error);
            bestWins = std::max(bestWins, s.wins);
            // Keyed by the simulator's name for the policy. winRate is rounded to three decimals,
            // so 1 win in 3 gives 0.333, and the mean scores to two.
            pj[s.policy] = {{"matches", s.matches},
                            {"wins", s.wins},
                            {"losses", s.losses},
                            {"ties", s.ties},
                            {"stuck", s.stuck},
                            {"winRate", s.matches ? std::round(1000.0 * s.wins / s.matches) / 1000 : 0.0},
                            {"meanScores",
                             {{"player", std::round(s.meanPlayerScore * 100) / 100},
                              {"enemy", std::round(s.meanEnemyScore * 100) / 100}}}};
        }
        r["seed"] = seed;
        r["playedAsLevel"] = level;
        r["policies"] = pj;
    }

    const SolveResult solved = Solve(board);
    ordered_json pp;
    pp["solved"] = solved.solved;
    // Unknown when the board is too large to solve and no policy was played.
    std::optional<bool> winnable;
    if (solved.solved) {
        // A tie, margin 0, is not a win. This verdict stands even if a policy won matches above,
        // since the game's opponent need not play perfectly.
        winnable = solved.margin > 0;
        pp["margin"] = solved.margin;
        pp["playerScore"] = solved.playerScore;
        pp["enemyScore"] = solved.enemyScore;
        pp["bestMove"] = {{"line", solved.bestLine},
                          {"poles", {solved.bestPoles.first, solved.bestPoles.second}}};
        pp["symmetries"] = solved.symmetries;
        pp["positions"] = solved.nodes;
    } else {
        // One match won by one policy is enough. Without policies the value stays empty, which
        // becomes null in the JSON and "unknown" in the text.
        if (policies) winnable = bestWins > 0;
        pp["reason"] = solved.reason;
        pp["limit"] = kMaxSolverLines;
    }
    r["perfectPlay"] = pp;
    r["winnable"] = winnable ? ordered_json(*winnable) : ordered_json(nullptr);

    if (json) {
        out << r.dump() << "\n";
    } else {
        out << file << ": \"" << data._Name << "\"\n";
        out << "  board: " << board.poles.size() << " poles, " << board.lines.size() << " lines, "
            << board.areas.size() << (board.triangular ? " triangular" : " square") << " areas, "
            << board.SharedLines() << " shared lines, total value " << board.TotalPlayerValue() << "\n";
        out << "  opponent difficulty: " << data._AIDifficulty << "\n";
        if (policies) {
            // These names are the keys stored above from the simulator's results, so they have to
            // match them exactly; the list also fixes the order of printing.
            for (const char* p : {"random", "greedy", "cautious"}) {
                const auto& s = r["policies"][p];
                const int n = s["matches"].get<int>();
                out << "  " << std::left << std::setw(9) << p << std::right << n << " matches: wins "
                    << Percent(s["wins"].get<int>(), n) << ", losses " << Percent(s["losses"].get<int>(), n)
                    << ", ties " << Percent(s["ties"].get<int>(), n);
                // Printed only when it is not 0, so the usual line stays short.
                if (s["stuck"].get<int>()) out << ", stuck " << s["stuck"].get<int>();
                out << "\n";
            }
        }
        if (solved.solved) {
            out << "  perfect play: " << WhoWins(solved.margin, true) << " (player " << solved.playerScore
                << ", opponent " << solved.enemyScore << "); best first move: line " << solved.bestLine
                << " (poles " << solved.bestPoles.first << "-" << solved.bestPoles.second << ")\n";
        } else {
            out << "  perfect play: " << solved.reason << "\n";
        }
        out << "  winnable for the player: ";
        if (!winnable)
            out << "unknown (too large to solve, and no policy played)\n";
        else if (solved.solved)
            out << (*winnable ? "yes" : "no") << " (under perfect play; a tie loses)\n";
        else
            out << (*winnable ? "yes (a policy won a match)" : "no (no policy won a match)") << "\n";
    }
    // An empty optional is not equal to false, so an unknown verdict exits with 0 even under
    // --require-winnable; only a definite no gives kExitUnfair.
    return requireWinnable && winnable == false ? kExitUnfair : kExitOk;
}

}  // namespace

// args begins with the command, without the program's name. Calling it with nothing is bad input,
// so the usage goes to err with kExitBadInput; when asked for, it goes to out with kExitOk.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) {
            err << kUsage;
            return kExitBadInput;
        }
        const std::string& cmd = args[0];
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (cmd == "--help" || cmd == "-h" || cmd == "help") {
            out << kUsage;
            return kExitOk;
        }
        if (cmd == "generate") return Generate(rest, out, err);
        if (cmd == "check") return Check(rest, out);
        if (cmd == "show") return Show(rest, out, err);
        if (cmd == "judge") return Judge(rest, out, err);
        // Thrown inside the try block, so an unknown command takes the same way out as the
        // handlers' errors, and no return is needed after it.
        Bad(cmd + ": unknown command (generate, check, show, judge; see --help)");
    } catch (const BadInput& b) {
        err << "ropebox-levels: " << b.message << "\n";
        return kExitBadInput;
    }
}

}  // namespace levels
