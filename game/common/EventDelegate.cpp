/*
 * Turns callbacks written as text into calls through one table that maps an operation's name to
 * its handler. Invoke looks the operation up, settles the target and runs the handler, which finds
 * its component and reads its own parameter texts. Those helpers report a bad target or text by
 * throwing, and Invoke turns the exception into a logged failure, so bad data does not unwind into
 * the caller. An operation has to be registered before the first Invoke that names it;
 * RegisterCommon fills in the shared ones.
 */
#include "game/common/EventDelegate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "game/common/Animator.h"
#include "game/common/SmallBehaviours.h"
#include "game/common/TransformAnimations.h"
#include "game/common/UIEvents.h"

namespace {

// Built on first use, so registering does not depend on the order in which files initialise their
// statics. A std::map keeps names sorted for Names and keeps an entry's address when others are
// added, so a pointer from Find stays good.
std::map<std::string, NamedOperations::Operation>& Table() {
    static std::map<std::string, NamedOperations::Operation> table;
    return table;
}

// The object named `name`, active or not, in the active scene.
rb::GameObject* FindByName(const std::string& name) {
    // An active match wins at once; the first inactive one is kept only as a fallback, so an
    // active object is found even behind hidden namesakes.
    rb::GameObject* inactive = nullptr;
    for (rb::Transform* t : rb::ActiveScene().FindObjectsOfType<rb::Transform>(true)) {
        if (t->gameObject().name != name) continue;
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
        if (!inactive) inactive = &t->gameObject();
    }
    return inactive;
}

// A null target and a missing component fail alike, with an exception whose text ends up in
// Invoke's log line.
template <class T>
T& Need(rb::GameObject* target, const char* type) {
    T* c = target ? target->GetComponent<T>() : nullptr;
    if (!c) throw std::invalid_argument(std::string("the target has no ") + type);
    return *c;
}

}  // namespace

bool EventDelegate::Invoke(rb::GameObject* self) const {
    const NamedOperations::Operation* op = NamedOperations::Find(method);
    if (!op) {
        rb::Log::Error("events", "no operation named \"" + method + "\"");
        return false;
    }
    // With no target name, self passes on even when null, and the handler decides whether it needs
    // an object.
    rb::GameObject* t = target.empty() ? self : FindByName(target);
    if (!target.empty() && !t) {
        rb::Log::Error("events", method + ": no object named \"" + target + "\"");
        return false;
    }
    // A missing parameter also lands here: the common handlers read with at(), which throws
    // std::out_of_range. They ignore surplus texts.
    try {
        op->handler(t, parameters);
    } catch (const std::exception& e) {
        rb::Log::Error("events", method + ": " + e.what());
        return false;
    }
    return true;
}

std::string EventDelegate::TargetTypeName() const {
    const NamedOperations::Operation* op = NamedOperations::Find(method);
    return op ? op->typeName : std::string();
}

void NamedOperations::Register(const std::string& name, std::string typeName, size_t parameterCount,
                               Handler handler) {
    Table()[name] = Operation{std::move(typeName), std::move(handler), parameterCount};
}

const NamedOperations::Operation* NamedOperations::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> NamedOperations::Names() {
    std::vector<std::string> names;
    for (const auto& [name, op] : Table()) names.push_back(name);
    return names;
}

bool NamedOperations::Bool(const std::string& text) {
    if (text == "true" || text == "True" || text == "1") return true;
    if (text == "false" || text == "False" || text == "0") return false;
    throw std::invalid_argument("\"" + text + "\" is not true or false");
}

float NamedOperations::Float(const std::string& text) {
    float v = 0;
    const char* end = text.data() + text.size();
#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
    // The web toolchain's libc++ has no from_chars for floating point: strtof, without the forms
    // from_chars refuses (leading blanks, a plus sign, hexadecimal).
    char* p = nullptr;
    const bool plain = !text.empty() && text[0] != '+' &&
                       !std::isspace(static_cast<unsigned char>(text[0])) &&
                       text.find_first_of("xX") == std::string::npos;
    errno = 0;
    if (plain) v = std::strtof(text.c_str(), &p);
    if (!plain || errno != 0 || p != end) throw std::invalid_argument("\"" + text + "\" is not a number");
#else
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Reading must use up the whole text: "1.5x" stops at the x and is refused, though 1.5 was
    // read.
    if (ec != std::errc() || p != end) throw std::invalid_argument("\"" + text + "\" is not a number");
#endif
    return v;
}

int NamedOperations::Int(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    // "12.5" stops at the point and is refused, as is a value too large for int.
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) throw std::invalid_argument("\"" + text + "\" is not a whole number");
    return v;
}

rb::Vec3 NamedOperations::Vector(const std::string& text) {
    std::string s = text;
    // With commas as blanks both spellings share one splitter, and mixed or repeated separators
    // count as one: "1, 2 3" gives 1, 2, 3.
    std::replace(s.begin(), s.end(), ',', ' ');
    std::vector<float> parts;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        // Trailing blanks leave j equal to i; the empty piece is skipped because Float would
        // refuse it.
        if (j > i) parts.push_back(Float(s.substr(i, j - i)));
        i = j;
    }
    if (parts.size() != 3) throw std::invalid_argument("\"" + text + "\" is not three numbers");
    return {parts[0], parts[1], parts[2]};
}

void NamedOperations::RegisterCommon() {
    using Args = NamedOperations::Args;
    // Captured by value below, because the handlers outlive this call.
    auto need = [](rb::GameObject* t) -> rb::GameObject& {
        if (!t) throw std::invalid_argument("no target object");
        return *t;
    };
    Register("SetActive", "GameObject", 1,
             [need](rb::GameObject* t, const Args& a) { need(t).SetActive(Bool(a.at(0))); });
    Register("SetPosition", "Transform", 1, [need](rb::GameObject* t, const Args& a) {
        AnimateTransformFunctions::SetPosition(need(t).transform(), Vector(a.at(0)));
    });
    Register("SetRotation", "Transform", 1, [need](rb::GameObject* t, const Args& a) {
        AnimateTransformFunctions::SetRotation(need(t).transform(), Vector(a.at(0)));
    });
    Register("SetLocalScale", "Transform", 1, [need](rb::GameObject* t, const Args& a) {
        AnimateTransformFunctions::SetLocalScale(need(t).transform(), Vector(a.at(0)));
    });
    // Translate(amount, time, easing): on the target's own AnimateTransformFunctions.
    Register("Translate", "AnimateTransformFunctions", 3, [](rb::GameObject* t, const Args& a) {
        // Need is evaluated before the arguments, so a null target throws there and t-> is never
        // reached with null.
        Need<AnimateTransformFunctions>(t, "AnimateTransformFunctions")
            .Translate(t->transform(), Vector(a.at(0)), Float(a.at(1)), a.at(2));
    });
    Register("DestroyObj", "AnimateTransformFunctions", 1, [](rb::GameObject* t, const Args& a) {
        Need<AnimateTransformFunctions>(t, "AnimateTransformFunctions").DestroyObj(*t, Float(a.at(0)));
    });
    Register("PlayAnim", "Animator", 1, [](rb::GameObject* t, const Args& a) {
        AnimateTransformFunctions::PlayAnim(Need<Animator>(t, "Animator"), a.at(0), true);
    });
    Register("StartEventsLoop", "FunctionsLoop", 0, [](rb::GameObject* t, const Args&) {
        Need<FunctionsLoop>(t, "FunctionsLoop").StartEventsLoop();
    });
    Register("StopEventsLoop", "FunctionsLoop", 0, [](rb::GameObject* t, const Args&) {
        Need<FunctionsLoop>(t, "FunctionsLoop").StopEventsLoop();
    });
    // Ignores the target, so it works with a null self.
    Register("Slowmo", "SlowmoToggler", 1,
             [](rb::GameObject*, const Args& a) { SlowmoToggler::Slowmo(Bool(a.at(0))); });
    Register("AnimateTile", "BonusTile", 0, [](rb::GameObject* t, const Args&) {
        BonusTile& tile = Need<BonusTile>(t, "BonusTile");
        // Only starts the animation; the handler returns without waiting for its end.
        tile.StartCoroutine(tile.AnimateTile());
    });
    Register("StopAllCoroutines", "Behaviour", 0, [need](rb::GameObject* t, const Args&) {
        for (rb::Behaviour* b : need(t).GetComponents<rb::Behaviour>()) b->StopAllCoroutines();
    });
}
