#pragma once
// The whole of ropebox-sim behind its command line, callable in-process (the tests call it).
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// `args` without the program name. Returns the exit status (0, 1 or 2).
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
