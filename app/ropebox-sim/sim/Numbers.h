#pragma once
// Whole numbers from the command line and from scenario scripts: digits only, with an optional
// leading '-' (and '+' where allowed), nothing after them, within [lo, hi].
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace sim {

inline bool ReadInteger(const std::string& s, long long lo, long long hi, long long& out,
                        bool allowPlus = false) {
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(s[i])) ||
              (i == 0 && (s[i] == '-' || (allowPlus && s[i] == '+')))))
            return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace sim
