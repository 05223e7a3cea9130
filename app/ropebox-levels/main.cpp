// ropebox-levels: the level designer's tool (generate, check, show, judge); see --help.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "levels/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The game's own log (what the simulated matches report) only for warnings, unless asked for.
    if (!std::getenv("ROPEBOX_LOG")) rb::Log::SetMinLevel(rb::LogLevel::Warning);
    return levels::Main(args, std::cout, std::cerr);
}
