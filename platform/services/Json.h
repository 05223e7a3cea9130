#pragma once
// The bit of JSON writing the services need: a string as a JSON string literal.
#include <string>
#include <string_view>

namespace rb {

// Quotes `text` as a JSON string: quotes, backslashes and control characters are escaped, valid
// UTF-8 is kept as it is, and each byte that is not part of valid UTF-8 becomes U+FFFD, so the
// result is always valid JSON.
std::string JsonQuote(std::string_view text);

}  // namespace rb
