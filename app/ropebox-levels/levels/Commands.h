#pragma once
// The ropebox-levels command line: generate, check, show, judge. Exit status 0 (done), 1 (judged
// unfair with --require-winnable, or a recipe whose files differ with generate --recipe --compare),
// 2 (bad input: arguments, level files, recipes; the message names the file and the field).
#include <iosfwd>
#include <string>
#include <vector>

namespace levels {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnfair = 1;
inline constexpr int kExitBadInput = 2;

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levels
