#pragma once
// What every fuzz target checks besides "no crash, no sanitizer report": a rejected input has a
// message that names the file it came from. A failed check aborts, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string>

inline void FuzzCheck(bool ok, const char* what, const std::string& detail = {}) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}

// An error message starts with "<file>: " and says something after it.
inline void FuzzCheckNamesFile(const std::string& error, const std::string& file) {
    FuzzCheck(error.rfind(file + ": ", 0) == 0 && error.size() > file.size() + 2,
              "the error does not name the file:", error);
}
