/*
 * Turns the fields of a parsed JSON object into typed values, checking type and range before each
 * conversion. The reads look their key up through Get, which records the address of the value it
 * found, and Finish compares those addresses with the object's members, so it has to be called
 * after the last read. A nested object gets a reader with its own path and its own record, which
 * needs a Finish of its own. Readers hold pointers into the parsed document and copy none of it,
 * so the document must outlive them and stay unchanged while they are in use.
 */
#include "game/scene/JsonFields.h"
#include "game/common/JsonText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

using nlohmann::json;

// Static because a JsonFields keeps the address of its object: the reader that Object returns for
// a missing key would otherwise point at a destroyed local.
const json& EmptyObject() {
    static const json empty = json::object();
    return empty;
}

}  // namespace

// A tuning number as a float; one past a billion either way is out of range (a double that large
// would not even convert to a float without overflow).
float JsonFields::InFloatRange(const JsonFields& f, const char* key, const json& v) {
    const double d = v.get<double>();
    // Written as a negated range so that a NaN, for which both comparisons are false, fails too.
    // Exactly 1e9 still passes.
    if (!(d >= -1e9 && d <= 1e9)) f.Fail(key, "number out of range");
    return static_cast<float>(d);
}

JsonFields::JsonFields(const json& obj, std::string path) : object(&obj), objectPath(std::move(path)) {
    // The message uses objectPath because `path` has already been moved from.
    if (!obj.is_object())
        throw JsonFieldError{objectPath, std::string("expected an object, found ") + JsonTypeName(obj)};
    // Most readers read most of the fields: one allocation instead of one per doubling.
    used.reserve(obj.size());
}

// With the path "GameController" and the key "_RopeWidth" this gives "GameController._RopeWidth";
// at the top level, where the path is empty, it gives the key alone.
std::string JsonFields::FieldPath(const char* key) const {
    return objectPath.empty() ? std::string(key) : objectPath + "." + key;
}

void JsonFields::Fail(const char* key, const std::string& message) const {
    throw JsonFieldError{FieldPath(key), message};
}

// The keys are looked up as views: the map compares them by length and bytes instead of measuring
// the key again at every step of the search.
bool JsonFields::Has(const char* key) const {
    // Asking does not count as reading: a field that is only tested here is still reported by
    // Finish.
    return object->contains(std::string_view(key));
}

const json* JsonFields::Get(const char* key) {
    auto it = object->find(std::string_view(key));
    if (it == object->end()) return nullptr;
    // Recorded before the caller has checked the type. Reading a key twice just adds a second
    // entry, which Finish tolerates.
    used.push_back(&*it);
    return &*it;
}

void JsonFields::Read(const char* key, float& out) {
    const json* v = Get(key);
    if (!v) return;
    if (!v->is_number()) Fail(key, std::string("expected a number, found ") + JsonTypeName(*v));
    out = InFloatRange(*this, key, *v);
}

void JsonFields::Read(const char* key, int& out) {
    const json* v = Get(key);
    if (!v) return;
    // The test is on how the number was written: 3 is accepted, but 3.0 is stored as a
    // floating-point value and refused.
    if (!v->is_number_integer()) Fail(key, std::string("expected a whole number, found ") + JsonTypeName(*v));
    // An unsigned value past the signed range must not wrap into a small or negative one.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > 1000000000ULL)
        Fail(key, "number out of range");
    const long long n = v->get<long long>();
    // Both limits fit in a 32-bit int, so the cast below keeps the value.
    if (n < -1000000000LL || n > 1000000000LL) Fail(key, "number out of range");
    out = static_cast<int>(n);
}

void JsonFields::Read(const char* key, bool& out) {
    const json* v = Get(key);
    if (!v) return;
    if (!v->is_boolean()) Fail(key, std::string("expected true or false, found ") + JsonTypeName(*v));
    out = v->get<bool>();
}

void JsonFields::Read(const char* key, std::string& out) {
    const json* v = Get(key);
    if (!v) return;
    if (!v->is_string()) Fail(key, std::string("expected a text, found ") + JsonTypeName(*v));
    out = v->get<std::string>();
}

namespace {

// Checks that `v` is an array of `minCount` to `maxCount` elements, each a number in range, and
// calls put(number) for each in order.
template <class Put>
void EachNumber(const JsonFields& f, const char* key, const json& v, size_t minCount, size_t maxCount,
                Put&& put) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        // The largest size_t stands for "no upper limit". Otherwise the text reads "2" for equal
        // counts and "3 or 4" for a colour, wording that suits only neighbouring counts.
        std::string want = maxCount == static_cast<size_t>(-1) ? std::string("any")
                           : minCount == maxCount
                               ? std::to_string(minCount)
                               : std::to_string(minCount) + " or " + std::to_string(maxCount);
        f.Fail(key, "expected an array of " + want + " numbers, found " + JsonTypeName(v));
    }
    // Elements are checked one at a time, so put may already have run for the first ones when a
    // later one fails. Callers therefore collect into a local and assign their output afterwards.
    for (const json& e : v) {
        if (!e.is_number())
            f.Fail(key, std::string("expected numbers in the array, found ") + JsonTypeName(e));
        put(JsonFields::InFloatRange(f, key, e));
    }
}

std::vector<float> Numbers(const JsonFields& f, const char* key, const json& v, size_t minCount,
                           size_t maxCount) {
    std::vector<float> out;
    EachNumber(f, key, v, minCount, maxCount, [&](float n) { out.push_back(n); });
    return out;
}

// A vector's or a colour's few numbers, without a list on the heap: every scene load reads dozens.
struct ShortNumbers {
    float n[4] = {};
    size_t count = 0;
    // maxCount must not exceed 4, the number of slots in n; the readers below pass 2, 3 or 4.
    ShortNumbers(const JsonFields& f, const char* key, const json& v, size_t minCount, size_t maxCount) {
        EachNumber(f, key, v, minCount, maxCount, [&](float x) { n[count++] = x; });
    }
    float operator[](size_t i) const { return n[i]; }
    size_t size() const { return count; }
};

}  // namespace

void JsonFields::Read(const char* key, rb::Vec2& out) {
    const json* v = Get(key);
    if (!v) return;
    const ShortNumbers n(*this, key, *v, 2, 2);
    out = {n[0], n[1]};
}

void JsonFields::Read(const char* key, rb::Vec3& out) {
    const json* v = Get(key);
    if (!v) return;
    const ShortNumbers n(*this, key, *v, 3, 3);
    out = {n[0], n[1], n[2]};
}

void JsonFields::Read(const char* key, rb::Color& out) {
    const json* v = Get(key);
    if (!v) return;
    const ShortNumbers n(*this, key, *v, 3, 4);
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] < 0 || n[i] > 1) Fail(key, "colour components must lie between 0 and 1");
    // Three numbers mean an opaque colour: [1, 0.5, 0] is stored with alpha 1.
    out = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

// Either end may be left out: {"max": 5} changes max and keeps min. With no object at all, Object
// hands back an empty reader, so both ends stay and Finish passes. Any other name inside the
// object is an error.
void JsonFields::Read(const char* key, MinMaxFloat& out) {
    JsonFields span = Object(key);
    span.Read("min", out.min);
    span.Read("max", out.max);
    span.Finish();
}

void JsonFields::Read(const char* key, MinMaxInt& out) {
    JsonFields span = Object(key);
    span.Read("min", out.min);
    span.Read("max", out.max);
    span.Finish();
}

void JsonFields::Read(const char* key, std::vector<float>& out) {
    const json* v = Get(key);
    if (!v) return;
    // The array replaces the whole default list rather than adding to it, so [] empties it.
    out = Numbers(*this, key, *v, 0, static_cast<size_t>(-1));
}

void JsonFields::Read(const char* key, std::vector<std::string>& out) {
    const json* v = Get(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, std::string("expected an array of texts, found ") + JsonTypeName(*v));
    // Filled aside, so that a bad element leaves `out` as it was.
    std::vector<std::string> texts;
    for (const json& e : *v) {
        if (!e.is_string()) Fail(key, std::string("expected texts in the array, found ") + JsonTypeName(e));
        texts.push_back(e.get<std::string>());
    }
    out = std::move(texts);
}

void JsonFields::Read(const char* key, std::vector<rb::Color>& out) {
    const json* v = Get(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, std::string("expected an array of colours, found ") + JsonTypeName(*v));
    std::vector<rb::Color> colors;
    for (size_t i = 0; i < v->size(); ++i) {
        // Each element read as a field of its own, so that a bad one is named by its index.
        const std::string element = std::string(key) + "[" + std::to_string(i) + "]";
        // The element is copied into a one-field object under a name such as "colors[2]", so the
        // single-colour Read does the checking and its error carries the index. The wrapper must
        // live as long as the reader made on it.
        json one = json::object();
        one[element] = (*v)[i];
        JsonFields f(one, objectPath);
        rb::Color c;
        f.Read(element.c_str(), c);
        colors.push_back(c);
    }
    out = std::move(colors);
}

// Listing the names does not mark them as read; the caller still has to read each one before
// Finish.
std::vector<std::string> JsonFields::Keys() const {
    std::vector<std::string> keys;
    for (auto it = object->begin(); it != object->end(); ++it) keys.push_back(it.key());
    return keys;
}

// The limit also applies when the key is missing: a default of 0 with a minimum of 1 fails. `out`
// is written only once the value has passed.
void JsonFields::ReadAtLeast(const char* key, float& out, float min) {
    float v = out;
    Read(key, v);
    if (v < min) Fail(key, "must be at least " + std::to_string(min));
    out = v;
}

void JsonFields::ReadAtLeast(const char* key, int& out, int min) {
    int v = out;
    Read(key, v);
    if (v < min) Fail(key, "must be at least " + std::to_string(min));
    out = v;
}

// Marks the nested object itself as read in this reader; its inner fields are tracked only by the
// reader returned, so the caller must call Finish on that one.
JsonFields JsonFields::Object(const char* key) {
    const json* v = Get(key);
    if (!v) return JsonFields(EmptyObject(), FieldPath(key));
    if (!v->is_object()) Fail(key, std::string("expected an object, found ") + JsonTypeName(*v));
    return JsonFields(*v, FieldPath(key));
}

std::vector<JsonFields> JsonFields::Objects(const char* key) {
    std::vector<JsonFields> out;
    const json* v = Get(key);
    if (!v) return out;
    if (!v->is_array()) Fail(key, std::string("expected an array, found ") + JsonTypeName(*v));
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        // The first element of "levels" gets the path "levels[0]", which prefixes the errors of
        // its own fields.
        const std::string path = FieldPath(key) + "[" + std::to_string(i) + "]";
        if (!e.is_object())
            throw JsonFieldError{path, std::string("expected an object, found ") + JsonTypeName(e)};
        out.emplace_back(e, path);
    }
    return out;
}

// Matches by address, not by name, and stops at the first unread field in key order, so several
// misspelt names come to light one at a time.
void JsonFields::Finish() const {
    for (auto it = object->begin(); it != object->end(); ++it)
        if (std::find(used.begin(), used.end(), &*it) == used.end())
            throw JsonFieldError{FieldPath(it.key().c_str()), "unknown field (check its spelling)"};
}
