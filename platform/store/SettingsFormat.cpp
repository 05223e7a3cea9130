/*
 * Turns a settings map into JSON text and back. ParseSettings runs a Parser once over the text:
 * `pos` moves only forward, and the first problem is recorded by Fail and passed up as false
 * through every caller. Run then turns the recorded position into a line and column.
 * FormatSettings and QuoteSettingsKey share one escaping routine, so keys in messages look as they
 * do in the file.
 */
#include "store/SettingsFormat.h"

#include <climits>
#include <cstdint>

#include "core/JsonEscape.h"

namespace rb {
namespace {

// Every byte that needs no escape is kept as it is, so that any saved key reads back the same.
void AppendEscaped(std::string& out, std::string_view s) {
    for (char c : s)
        if (!AppendJsonEscape(out, static_cast<unsigned char>(c))) out += c;
}

// Encodes one code point in one to four bytes, six bits in each byte after the first. For example
// 0xe9 gives 0xc3 (0xc0 | 3) and 0xa9 (0x80 | 0x29). ParseString rejects lone surrogates and joins
// pairs before calling, so the value is at most 0x10ffff and four bytes are enough.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class Parser {
  public:
    explicit Parser(std::string_view textIn) : text(textIn) {}

    SettingsParseResult Run() {
        SettingsParseResult result;
        if (!ParseObject(result.values)) {
            // Entries read before the error are dropped, so a caller gets the full set or none of
            // it.
            result.values.clear();
            result.error = Where() + ": " + error;
        }
        return result;
    }

  private:
    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return text[pos]; }

    // Returns false so that a caller can record the problem and leave in one statement. `at` may
    // lie before `pos`, for instance at the start of the key or value at fault.
    bool Fail(size_t at, std::string message) {
        errorPos = at;
        error = std::move(message);
        return false;
    }

    std::string Where() const {
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < errorPos && i < text.size(); ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        return "line " + std::to_string(line) + ", column " + std::to_string(errorPos - lineStart + 1);
    }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos;
    }

    bool ParseObject(SettingsMap& values) {
        SkipSpace();
        if (AtEnd()) return Fail(pos, text.empty() ? "the file is empty" : "the file holds only blanks");
        if (Peek() != '{') return Fail(pos, "expected '{' to open the object of settings");
        ++pos;
        SkipSpace();
        // The empty object is handled apart because the loop below insists on a key. For the same
        // reason a comma before the closing brace is an error.
        if (!AtEnd() && Peek() == '}') {
            ++pos;
        } else {
            for (;;) {
                SkipSpace();
                if (AtEnd()) return Fail(pos, "unexpected end of the file, expected a key");
                if (Peek() != '"') return Fail(pos, "expected a key in double quotes");
                size_t keyPos = pos;
                std::string key;
                if (!ParseString(key)) return false;
                SkipSpace();
                if (AtEnd() || Peek() != ':')
                    return Fail(pos, "expected ':' after the key " + QuoteSettingsKey(key));
                ++pos;
                SkipSpace();
                int value = 0;
                if (!ParseInt(key, value)) return false;
                // emplace leaves the first value in place when the key exists. The error points
                // back at the repeated key, since `pos` is already past its value.
                if (!values.emplace(key, value).second)
                    return Fail(keyPos, "the key " + QuoteSettingsKey(key) + " appears twice");
                SkipSpace();
                if (AtEnd()) return Fail(pos, "unexpected end of the file, expected ',' or '}'");
                if (Peek() == ',') {
                    ++pos;
                    continue;
                }
                if (Peek() != '}')
                    return Fail(pos, "expected ',' or '}' after the value of " + QuoteSettingsKey(key));
                ++pos;
                break;
            }
        }
        SkipSpace();
        if (!AtEnd()) return Fail(pos, "unexpected text after the closing '}'");
        return true;
    }

    bool ParseHex4(uint32_t& out) {
        // The length is checked first, so the loop can index four characters without further
        // tests. `pos` moves only after all four proved to be hex digits.
        if (pos + 4 > text.size()) return Fail(pos, "incomplete \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text[pos + i];
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return Fail(pos + i, "bad hex digit in a \\u escape");
            out = out * 16 + d;
        }
        pos += 4;
        return true;
    }

    // Expects `pos` on the opening quote and leaves it just after the closing one. Decoded
    // characters are appended to `out`, so the caller passes an empty string.
    bool ParseString(std::string& out) {
        size_t start = pos;
        ++pos;  // opening quote
        for (;;) {
            // Reported at the opening quote, because the end of the text would not show which
            // string was left open.
            if (AtEnd()) return Fail(start, "unterminated string");
            char c = Peek();
            if (c == '"') {
                ++pos;
                return true;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail(pos, "unescaped control character in a string");
            if (c != '\\') {
                out += c;
                ++pos;
                continue;
            }
            size_t escapePos = pos;
            ++pos;
            if (AtEnd()) return Fail(start, "unterminated string");
            char e = Peek();
            ++pos;
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!ParseHex4(cp)) return false;
                    if (cp >= 0xdc00 && cp <= 0xdfff)
                        return Fail(escapePos, "unpaired surrogate in a \\u escape");
                    if (cp >= 0xd800 && cp <= 0xdbff) {
                        uint32_t low = 0;
                        if (text.substr(pos, 2) != "\\u")
                            return Fail(escapePos, "unpaired surrogate in a \\u escape");
                        pos += 2;
                        if (!ParseHex4(low)) return false;
                        if (low < 0xdc00 || low > 0xdfff)
                            return Fail(escapePos, "unpaired surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return Fail(escapePos, "unknown escape in a string");
            }
        }
    }

    bool ParseInt(const std::string& key, int& out) {
        size_t start = pos;
        bool negative = !AtEnd() && Peek() == '-';
        if (negative) ++pos;
        if (AtEnd() || !IsDigit(Peek()))
            return Fail(start, "the value of " + QuoteSettingsKey(key) + " is not an integer");
        size_t digits = pos;
        while (!AtEnd() && IsDigit(Peek())) ++pos;
        std::string_view literal = text.substr(start, pos - start);
        // Without this test 1.5 would be read as 1, and the error would complain about a missing
        // comma instead of the fraction.
        if (!AtEnd() && (Peek() == '.' || Peek() == 'e' || Peek() == 'E'))
            return Fail(start, "the value of " + QuoteSettingsKey(key) + " is not an integer");
        // A single 0 passes, as does -0, which reads as 0; 007 does not.
        if (text[digits] == '0' && pos - digits > 1)
            return Fail(start, "the value of " + QuoteSettingsKey(key) + " has a leading zero");
        // Eleven digits are more than any int has; fewer fit an int64 without overflow.
        bool inRange = pos - digits <= 10;
        int64_t v = 0;
        if (inRange) {
            // The sign is applied before the range test, so that -2147483648 is accepted although
            // 2147483648 is not.
            for (size_t i = digits; i < pos; ++i) v = v * 10 + (text[i] - '0');
            if (negative) v = -v;
            inRange = v >= INT_MIN && v <= INT_MAX;
        }
        if (!inRange) {
            // A literal can be as long as the file, so the message shows at most 24 characters of
            // it.
            std::string shown(literal.substr(0, 24));
            if (literal.size() > 24) shown += "...";
            return Fail(start,
                        "the value of " + QuoteSettingsKey(key) + " (" + shown + ") is out of the int range");
        }
        out = static_cast<int>(v);
        return true;
    }

    std::string_view text;
    size_t pos = 0;
    size_t errorPos = 0;
    std::string error;
};

}  // namespace

std::string QuoteSettingsKey(std::string_view key) {
    // The limit counts bytes of the key before escaping, so the quoted text can come out longer
    // than 60 and the cut can fall inside a UTF-8 character.
    constexpr size_t kShown = 60;
    std::string out = "\"";
    AppendEscaped(out, key.substr(0, kShown));
    if (key.size() > kShown) out += "...";
    out += '"';
    return out;
}

std::string FormatSettings(const SettingsMap& values) {
    if (values.empty()) return "{}\n";
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : values) {
        // The comma goes before each entry but the first, as the parser refuses one after the
        // last.
        if (!first) out += ",\n";
        first = false;
        out += "  \"";
        AppendEscaped(out, key);
        out += "\": ";
        out += std::to_string(value);
    }
    out += "\n}\n";
    return out;
}

SettingsParseResult ParseSettings(std::string_view text) {
    return Parser(text).Run();
}

}  // namespace rb
