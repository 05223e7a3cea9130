/*
 * Parses the names file in one pass of JSON events and checks each value as it arrives. Load reads
 * the file into memory and hands the text to Parse, whose Reader fills the result's list directly.
 * The Reader's state moves with the events: key() puts the target pool in `next`, start_array()
 * makes it the open `pool`, string() appends to it and end_array() closes it. A handler that
 * returns false ends the parse.
 */
#include "game/ui/NameList.h"

#include <nlohmann/json.hpp>

#include "store/DataFile.h"

namespace {

using Json = nlohmann::json;

// Reads the file as a stream of events, so that what is wrong is known where it is: the member
// and the position of the name in its array. Stops at the first fault.
class Reader final : public nlohmann::json_sax<Json> {
  public:
    explicit Reader(NameList& out) : list(out) {}

    std::string error;

    bool null() override { return Unexpected("nothing (null)"); }
    bool boolean(bool) override { return Unexpected("true or false"); }
    bool number_integer(number_integer_t) override { return Unexpected("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Unexpected("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Unexpected("a number"); }
    bool binary(binary_t&) override { return Unexpected("binary data"); }

    bool string(string_t& value) override {
        if (!pool) return Unexpected("a text");
        // Taken before the push, so the pool's size is the zero-based position of this name: with
        // 12 names already stored in girls the field reads "girls.12".
        const std::string field = Field();
        if (value.empty()) return Fail(field, "a name must not be empty");
        if (value.size() > NameList::kMaxNameLength)
            return Fail(field, "\"" + value + "\" is longer than " +
                                   std::to_string(NameList::kMaxNameLength) + " characters");
        // Where char is signed, bytes above 0x7f are negative and fail the first comparison; where
        // it is unsigned, the second one catches them.
        for (const char c : value)
            if (c < 0x20 || c > 0x7e)
                return Fail(field, "a name may hold only printable ASCII characters (the UI font's set)");
        if (value.front() == ' ' || value.back() == ' ')
            return Fail(field, "\"" + value + "\" starts or ends with a space");
        pool->push_back(value);
        return true;
    }

    bool start_object(std::size_t) override {
        // Only the outermost object finds a depth of 0. A nested one has already raised the depth
        // when Unexpected runs, so its message names the member it stands in.
        if (depth++ == 0) return true;
        return Unexpected("an object");
    }
    bool key(string_t& name) override {
        member = name;
        std::vector<std::string>* target = name == "boys"    ? &list.boys
                                           : name == "girls" ? &list.girls
                                           : name == "last"  ? &list.last
                                                             : nullptr;
        if (!target) return Fail(name, "not a member of a names file (it has boys, girls and last)");
        bool& seen = name == "boys" ? seenBoys : name == "girls" ? seenGirls : seenLast;
        // The parser reports a repeated key like any other, so without this test a second "boys"
        // array would be appended to the first.
        if (seen) return Fail(name, "given twice");
        seen = true;
        next = target;
        return true;
    }
    bool end_object() override {
        --depth;
        // Checked at the closing brace, when no further member can arrive. The first missing or
        // empty pool in this order is the one reported.
        for (const auto& [name, seen, pool] :
             {std::tuple{"boys", seenBoys, &list.boys}, std::tuple{"girls", seenGirls, &list.girls},
              std::tuple{"last", seenLast, &list.last}}) {
            if (!seen) return Fail(name, "missing (a names file has the arrays boys, girls and last)");
            if (pool->empty()) return Fail(name, "needs at least one name");
        }
        return true;
    }
    bool start_array(std::size_t) override {
        // An array is accepted only as a member's value: `next` is set by key() and cleared here,
        // and an open `pool` rules out an array inside an array.
        if (depth == 1 && next && !pool) {
            pool = next;
            next = nullptr;
            return true;
        }
        return Unexpected("an array");
    }
    bool end_array() override {
        pool = nullptr;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }

  private:
    std::string Field() const { return member + "." + std::to_string(pool ? pool->size() : 0); }
    bool Unexpected(const std::string& found) {
        // At depth 0 the top-level value itself is of the wrong kind, so there is no member to
        // name.
        if (depth == 0)
            return Fail("", "expected one JSON object with the arrays boys, girls and last, found " + found);
        if (pool) return Fail(Field(), "expected a text, found " + found);
        return Fail(member, "expected an array of texts, found " + found);
    }
    bool Fail(const std::string& field, const std::string& message) {
        // The first message is kept, since it belongs to the fault that stopped the parse.
        if (error.empty()) error = field.empty() ? message : field + ": " + message;
        return false;
    }

    NameList& list;
    int depth = 0;
    std::string member;
    std::vector<std::string>* next = nullptr;
    std::vector<std::string>* pool = nullptr;
    bool seenBoys = false, seenGirls = false, seenLast = false;
};

}  // namespace

NameListResult NameList::Parse(const std::string& fileName, std::string_view bytes) {
    NameListResult r;
    Reader reader(r.list);
    bool ok = false;
    try {
        // sax_parse is strict by default, so anything but whitespace after the closing brace is a
        // parse error too.
        ok = Json::sax_parse(bytes.begin(), bytes.end(), &reader);
    } catch (const std::exception& e) {
        if (reader.error.empty()) reader.error = std::string("cannot be read (") + e.what() + ")";
    }
    if (!ok || !reader.error.empty()) {
        r.error = fileName + ": " + (reader.error.empty() ? std::string("cannot be read") : reader.error);
        // Names stored before the fault are dropped, so an error always comes with three empty
        // pools.
        r.list = {};
    }
    return r;
}

NameListResult NameList::Load(const std::filesystem::path& file) {
    // A regular file of at most a few MB: a FIFO or a device in its place gives an error, not a hang.
    std::string text;
    const rb::DataFileResult read = rb::ReadDataFile(file, text);
    if (!read.Ok()) {
        NameListResult r;
        r.error = file.string() + ": cannot be read (" +
                  (read.status == rb::DataFileStatus::Missing ? std::string() : read.Reason() + "; ") +
                  "the leaderboard's names file)";
        return r;
    }
    return Parse(file.string(), text);
}
