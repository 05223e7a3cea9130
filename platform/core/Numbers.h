#pragma once
// Whole numbers typed by people: command-line values, script words, option texts. One rule for all
// of them: an optional '+' or '-', then one or more decimal digits, and nothing else (no blanks, no
// decimal point, no trailing characters), within [lo, hi]. Anything else is refused, so that a
// caller can name the bad value instead of reading half of it.
//
//   long long n;  rb::ReadWholeNumber("42", 1, 100, n)   -> true, n == 42
//                 rb::ReadWholeNumber(" 42", 1, 100, n)  -> false (n unchanged)
#include <string_view>

namespace rb {

// True and `out` set when `text` is a whole number within [lo, hi]; false and `out` unchanged
// otherwise (also for a number too large for long long).
bool ReadWholeNumber(std::string_view text, long long lo, long long hi, long long& out);
// The same for an int.
bool ReadWholeNumber(std::string_view text, int lo, int hi, int& out);

}  // namespace rb
