/*
 * Appends the JSON escape of a single byte to a string, by short name where there is one and as a
 * hex code for the other control characters.
 */
#include "core/JsonEscape.h"

namespace rb {

bool AppendJsonEscape(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    switch (c) {
        case '"':
            out += "\\\"";
            return true;
        case '\\':
            out += "\\\\";
            return true;
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\t':
            out += "\\t";
            return true;
        case '\b':
            out += "\\b";
            return true;
        case '\f':
            out += "\\f";
            return true;
        default:
            if (c >= 0x20) return false;
            out += "\\u00";
            // The byte is below 0x20 here: 0x1f gives 1, then f.
            out += hex[c >> 4];
            out += hex[c & 0xf];
            return true;
    }
}

}  // namespace rb
