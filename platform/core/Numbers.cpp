#include "core/Numbers.h"

#include <charconv>
#include <system_error>

namespace rb {

bool ReadWholeNumber(std::string_view text, long long lo, long long hi, long long& out) {
    // from_chars takes a '-' but no '+'; a '+' is dropped here, and what follows must still start
    // with a digit (so "+-1" and "+" are refused).
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return false;
    }
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ReadWholeNumber(std::string_view text, int lo, int hi, int& out) {
    long long v = 0;
    if (!ReadWholeNumber(text, static_cast<long long>(lo), static_cast<long long>(hi), v)) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace rb
