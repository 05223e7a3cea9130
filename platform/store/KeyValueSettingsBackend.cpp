/*
 * Keeps each setting as its own text entry in a key-value store and writes only the differences.
 * Load fills `written` with the values it could read and `damaged` with the keys it could not.
 * Save compares the new set with `written`, sets what changed, removes what is gone and then
 * settles the damaged entries. Both records change only when a store call succeeds, so a failed
 * write or removal is tried again at the next Save.
 */
#include "store/KeyValueSettingsBackend.h"

#include <algorithm>
#include <charconv>

#include "core/Log.h"
#include "store/SettingsFormat.h"

namespace rb {

namespace {
constexpr const char* kLog = "settings";

// A stored text as it may appear in a log line: control characters shown as '?', long ones cut.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 40) out += "...";
    return out;
}
}  // namespace

KeyValueSettingsBackend::KeyValueSettingsBackend(std::unique_ptr<KeyValueStore> storeIn, std::string prefixIn)
    : store(std::move(storeIn)), prefix(std::move(prefixIn)) {}

std::optional<int> KeyValueSettingsBackend::ParseValue(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12" gives 12, "12a" stops at the 'a' and gives nothing,
    // and "2147483648" fails as out of range for a 32-bit int.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

SettingsMap KeyValueSettingsBackend::Load() {
    SettingsMap values;
    written.clear();
    damaged.clear();
    std::optional<std::vector<std::string>> keys = store->Keys();
    if (!keys) {
        Log::Warning(kLog, store->Name() + " cannot be read: every setting starts at its default");
        return values;
    }
    for (const std::string& key : *keys) {
        // A key equal to the prefix is skipped too, as its setting name would be empty.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string name = key.substr(prefix.size());
        std::optional<std::string> text = store->Get(key);
        std::optional<int> value = text ? ParseValue(*text) : std::nullopt;
        if (!value) {
            Log::Warning(kLog, store->Name() + " entry " + QuoteSettingsKey(key) + " holds \"" +
                                   Printable(text.value_or("")) + "\", not a whole number: the setting " +
                                   QuoteSettingsKey(name) + " starts at its default");
            damaged.push_back(key);
            continue;
        }
        values[name] = *value;
    }
    written = values;
    return values;
}

bool KeyValueSettingsBackend::Save(const SettingsMap& values) {
    bool ok = true;
    for (const auto& [name, value] : values) {
        auto it = written.find(name);
        if (it != written.end() && it->second == value) continue;
        if (store->Set(prefix + name, std::to_string(value)))
            written[name] = value;
        else
            ok = false;
    }
    // erase returns the next entry, so the loop steps by hand. An entry whose removal failed stays
    // in `written`, which is how the next Save knows to remove it.
    for (auto it = written.begin(); it != written.end();) {
        if (values.count(it->first) != 0) {
            ++it;
        } else if (store->Remove(prefix + it->first)) {
            it = written.erase(it);
        } else {
            ok = false;
            ++it;
        }
    }
    // A damaged entry of a setting that now has a value was replaced above; the others go.
    damaged.erase(std::remove_if(damaged.begin(), damaged.end(),
                                 [&](const std::string& key) {
                                     // This must run after the writes: a name found in `written`
                                     // has a fresh value under the same key, and the short-circuit
                                     // keeps Remove from deleting it.
                                     const std::string name = key.substr(prefix.size());
                                     return written.count(name) != 0 || store->Remove(key);
                                 }),
                  damaged.end());
    if (!ok && !refusing)
        Log::Warning(kLog, store->Name() +
                               " refuses to store the settings (a private window or a full quota?): "
                               "the game goes on with them in memory");
    refusing = !ok;
    return ok;
}

std::string KeyValueSettingsBackend::Location() const {
    return store->Name() + " (" + prefix + "*)";
}

}  // namespace rb
