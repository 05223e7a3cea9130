#pragma once
// The text of `ropebox-sim --help`: enough to write a first scenario without reading the code.
#include <string>

namespace sim {

std::string HelpText();
std::string VersionText();

}  // namespace sim
