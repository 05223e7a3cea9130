#pragma once
// The command line of ropebox-sim:
//   ropebox-sim run SCRIPT [--data-dir DIR] [--seed N] [--trace] [--game-data DIR] [--log LEVEL]
//   ropebox-sim simulate --level N [--matches M] [--policy random|greedy|cautious] [--seed S]
//                        [--data-dir DIR] [--game-data DIR] [--log LEVEL]
//   ropebox-sim --help | --version
// Options take their value as the next word or after "=" (--seed=3).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"

namespace sim {

enum class Mode { Help, Version, Run, Simulate };
enum class PolicyKind { Random, Greedy, Cautious };

const char* PolicyName(PolicyKind p);

// The seed used when none is given, so that every run can be repeated.
constexpr uint32_t kDefaultSeed = 1;
constexpr int kDefaultMatches = 100;

struct Options {
    Mode mode = Mode::Help;
    std::string script;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> gameData;
    uint32_t seed = kDefaultSeed;
    bool seedGiven = false;
    bool trace = false;
    std::optional<rb::LogLevel> logLevel;
    int level = 0;
    int matches = kDefaultMatches;
    PolicyKind policy = PolicyKind::Random;
    // simulate: build every layout of the level list at each match (slow; the results are the same).
    bool fullLevelList = false;
};

struct ArgsResult {
    Options options;
    // "" when the arguments are good.
    std::string error;
    bool Ok() const { return error.empty(); }
};

// `args` without the program name.
ArgsResult ParseArgs(const std::vector<std::string>& args);

}  // namespace sim
