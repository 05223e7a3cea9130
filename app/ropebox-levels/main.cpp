// ropebox-levels: the level designer's tool (generate, check, show, judge); see --help.
#include <iostream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "levels/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return levels::Main(args, std::cout, std::cerr);
}
