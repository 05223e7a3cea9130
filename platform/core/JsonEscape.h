#pragma once
// The escapes JSON needs inside a quoted text, shared by every writer of JSON in the engine (saved
// settings, service events). What a writer does with the other bytes is its own rule: the settings
// file keeps every byte as it is, the services' quoting replaces broken UTF-8.
#include <string>

namespace rb {

// Appends the escape of byte `c` when JSON needs one for it: '"', '\\', and the control characters
// below 0x20 (\n \r \t \b \f by name, the others as \u00xx). False, with nothing appended, for
// every other byte.
bool AppendJsonEscape(std::string& out, unsigned char c);

}  // namespace rb
