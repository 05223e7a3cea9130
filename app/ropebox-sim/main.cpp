// ropebox-sim: plays the game headless from a scenario script (run) or many matches at a time
// (simulate). Exit status: 0 done, 1 an expectation failed, 2 bad arguments or a bad script.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "sim/Main.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sim::Main(args, std::cout, std::cerr);
}
