#include "game/common/JsonText.h"

#include <vector>

namespace {

using nlohmann::json;

// A SAX reader that builds nothing and only keeps the path of the value being read, so that the
// place of a failure can be named. It runs only after the real parse has failed.
class PathFinder {
  public:
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        frames.push_back({false, 0, {}});
        return true;
    }
    bool key(json::string_t& k) {
        frames.back().key = k;
        return true;
    }
    bool end_object() {
        frames.pop_back();
        return Value();
    }
    bool start_array(std::size_t) {
        frames.push_back({true, 0, {}});
        return true;
    }
    bool end_array() {
        frames.pop_back();
        return Value();
    }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& e) {
        byte = position;
        token = lastToken;
        id = e.id;
        where = Path();
        return false;
    }

    std::size_t byte = 0;
    std::string token;
    int id = 0;
    std::string where;

  private:
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
    };

    // A finished value moves an enclosing array on to its next element.
    bool Value() {
        if (!frames.empty() && frames.back().array) ++frames.back().index;
        return true;
    }

    std::string Path() const {
        std::string p;
        for (const Frame& f : frames) {
            if (f.array) {
                p += "[" + std::to_string(f.index) + "]";
            } else if (!f.key.empty()) {
                if (!p.empty()) p += ".";
                p += f.key;
            }
        }
        return p;
    }

    std::vector<Frame> frames;
};

// The reader's own text for a token, shortened so that a huge one does not flood the message.
std::string Shortened(const std::string& token) {
    return token.size() <= 40 ? token : token.substr(0, 40) + "...";
}

}  // namespace

bool ParseJsonText(const std::string& fileName, const std::string& text, json& out, std::string& error) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::exception&) {
    }
    out = json();
    PathFinder finder;
    try {
        json::sax_parse(text, &finder);
    } catch (const json::exception&) {
        // The SAX reader reports through parse_error; anything else is named below without a place.
    }
    // 406: a number the reader cannot hold (1e400, -1e400).
    if (finder.id == 406) {
        error = fileName + ": " + (finder.where.empty() ? "(top level)" : finder.where) +
                ": number out of range (" + Shortened(finder.token) + ")";
        return false;
    }
    error = fileName + ": not valid JSON (byte " + std::to_string(finder.byte) +
            (finder.where.empty() ? "" : ", in " + finder.where) + ")";
    return false;
}

const char* JsonTypeName(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a true/false value";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "an array";
    return "an object";
}
