/*
 * Turns the three words of an `expect` command into a typed Expectation, and later tests that
 * Expectation against a state JSON. Parsing splits the path, picks the operator and fixes the kind
 * of the value, so malformed input is refused before any state is looked at. Check then walks the
 * state with Lookup and compares according to the kind chosen at parse time. A parse error comes
 * back as false with a message; a failed walk or a type that does not compare comes back as a
 * CheckResult with its problem filled in.
 */
#include "sim/Expect.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// Leaves `out` untouched on failure. The end pointer must reach the last character: "1-2" passes
// the character filter, but strtod stops after "1", so it is refused. "1e400" is refused through
// errno.
bool ReadNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    // strtod also reads "inf", "nan" and hexadecimal numbers; a script value is plain decimal.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' ||
              c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// At most nine digits, so the largest index is 999999999 and std::stoul in Lookup cannot overflow.
bool IsIndex(const std::string& s) {
    return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The tolerance is absolute (1e-6) up to magnitude 1 and relative above it: 1000 and 1000.0005 are
// equal, because 0.0005 <= 0.001.
bool NumbersEqual(double a, double b) {
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-6 * scale;
}

// Every operator uses the same tolerance, so of <, == and > just one holds for two finite numbers.
// With 2.9999999 against 3, == and <= hold and < does not.
bool Compare(double a, CompareOp op, double b) {
    switch (op) {
        case CompareOp::Eq:
            return NumbersEqual(a, b);
        case CompareOp::Ne:
            return !NumbersEqual(a, b);
        case CompareOp::Lt:
            return a < b && !NumbersEqual(a, b);
        case CompareOp::Le:
            return a < b || NumbersEqual(a, b);
        case CompareOp::Gt:
            return a > b && !NumbersEqual(a, b);
        case CompareOp::Ge:
            return a > b || NumbersEqual(a, b);
    }
    return false;
}

// For messages only: Check compares the full value, not this text.
std::string Shorten(std::string s) {
    constexpr size_t kMax = 240;
    if (s.size() > kMax) s = s.substr(0, kMax) + "...";
    return s;
}

const char* KindName(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true or false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list (compare one element, or its length)";
    return "an object (compare one of its keys)";
}

}  // namespace

// Builds into a local Expectation and moves it to `out` at the end, so a false return leaves `out`
// as it was.
bool ParseExpectation(const std::string& path, const std::string& op, const std::string& value,
                      Expectation& out, std::string& error) {
    Expectation e;
    e.path = path;
    if (path.empty()) {
        error = "expect: the path is empty";
        return false;
    }
    // "lines.3.by" gives "lines", "3" and "by". A trailing dot leaves `start` at the end of the
    // path, where substr yields an empty step, which is refused.
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        std::string seg = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (seg.empty()) {
            error = "expect: bad path \"" + path + "\": a step between dots is empty";
            return false;
        }
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
                error = "expect: bad path \"" + path + "\": \"" + seg +
                        "\" is not a key or an index (letters, digits and _ only)";
                return false;
            }
        e.segments.push_back(std::move(seg));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }

    static const std::pair<const char*, CompareOp> kOps[] = {{"==", CompareOp::Eq}, {"!=", CompareOp::Ne},
                                                             {"<", CompareOp::Lt},  {"<=", CompareOp::Le},
                                                             {">", CompareOp::Gt},  {">=", CompareOp::Ge}};
    bool found = false;
    for (const auto& [text, o] : kOps)
        if (op == text) {
            e.op = o;
            found = true;
        }
    if (!found) {
        error = "expect: unknown comparison \"" + op + "\" (use == != < <= > >=)";
        return false;
    }
    e.opText = op;

    e.value.text = value;
    const bool ordering = e.op != CompareOp::Eq && e.op != CompareOp::Ne;
    // Quotes force a word: "3" in quotes is compared as text, a bare 3 as a number. The size test
    // keeps a lone quote character out of this branch; it becomes a word as it stands.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        e.value.kind = ExpectValue::Kind::Word;
        e.value.word = value.substr(1, value.size() - 2);
    } else if (value == "true" || value == "false") {
        e.value.kind = ExpectValue::Kind::Bool;
        e.value.boolean = value == "true";
    } else if (double n = 0; ReadNumber(value, n)) {
        e.value.kind = ExpectValue::Kind::Number;
        e.value.number = n;
    } else {
        e.value.kind = ExpectValue::Kind::Word;
        e.value.word = value;
    }
    // After this test a Bool or Word expectation can only carry == or !=, which is why Check
    // treats everything but Eq as "not equal" for them.
    if (ordering && e.value.kind != ExpectValue::Kind::Number) {
        error = "expect: \"" + op + "\" needs a number to compare with, not " + value;
        return false;
    }
    out = std::move(e);
    return true;
}

// The returned pointer refers into `state` or to `scratch`, so both must outlive its use.
const Json* Lookup(const Json& state, const std::vector<std::string>& segments, Json& scratch,
                   std::string& problem) {
    const Json* at = &state;
    std::string walked;
    for (const std::string& seg : segments) {
        const std::string here = walked.empty() ? seg : walked + "." + seg;
        // Objects are tried first, so a key named "length" or "3" in an object is an ordinary key.
        if (at->is_object()) {
            auto it = at->find(seg);
            if (it == at->end()) {
                problem = "there is no \"" + seg + "\" in " + (walked.empty() ? "the state" : walked);
                return nullptr;
            }
            at = &*it;
        } else if (at->is_array()) {
            if (seg == "length") {
                // A list's length is not stored in the state, so it is put in `scratch` to have
                // something to point at.
                scratch = at->size();
                at = &scratch;
            } else if (IsIndex(seg)) {
                const size_t i = std::stoul(seg);
                if (i >= at->size()) {
                    problem = walked + " has " + std::to_string(at->size()) +
                              " elements, so there is no element " + seg;
                    return nullptr;
                }
                at = &(*at)[i];
            } else {
                problem = walked + " is a list: use an index or length, not \"" + seg + "\"";
                return nullptr;
            }
        } else {
            problem = (walked.empty() ? std::string("the state") : walked) + " is " + KindName(*at) +
                      ", which has no \"" + seg + "\"";
            return nullptr;
        }
        // Updated only after the step succeeded, so the messages above name the container and not
        // the key that failed.
        walked = here;
    }
    return at;
}

CheckResult Check(const Json& state, const Expectation& e) {
    CheckResult r;
    Json scratch;
    const Json* v = Lookup(state, e.segments, scratch, r.problem);
    if (!v) {
        // A path that leads nowhere fails with every operator, != included.
        r.actual = "missing";
        return r;
    }
    r.actual = Shorten(v->dump());

    switch (e.value.kind) {
        case ExpectValue::Kind::Number: {
            double a = 0;
            if (v->is_number()) {
                a = v->get<double>();
            } else if (v->is_string() && ReadNumber(v->get<std::string>(), a)) {
                // A HUD label that shows a number.
            } else {
                r.problem = "the value is " + std::string(KindName(*v)) + ", not a number";
                return r;
            }
            r.ok = Compare(a, e.op, e.value.number);
            return r;
        }
        case ExpectValue::Kind::Bool: {
            if (!v->is_boolean()) {
                r.problem = "the value is " + std::string(KindName(*v)) + ", not true or false";
                return r;
            }
            const bool same = v->get<bool>() == e.value.boolean;
            r.ok = e.op == CompareOp::Eq ? same : !same;
            return r;
        }
        case ExpectValue::Kind::Word: {
            bool same = false;
            if (v->is_string()) {
                same = v->get<std::string>() == e.value.word;
            } else if (v->is_null()) {
                // A null matches the word null, quoted or not; with != any other word passes
                // against it.
                same = e.value.word == "null";
            } else {
                r.problem = "the value is " + std::string(KindName(*v)) + ", not a text";
                return r;
            }
            r.ok = e.op == CompareOp::Eq ? same : !same;
            return r;
        }
    }
    return r;
}

}  // namespace sim
