#pragma once
// Saved settings in a store of text values by text key, one entry per setting, such as a browser's
// local storage: the key "<prefix><setting>" holds the value as decimal digits ("ropebox.Level" ->
// "12"). Entries of other prefixes are left alone.
//
// Reading never fails: a value that is not a whole number within the int range (damaged, or written
// by something else) is left out, so the game uses that setting's default, and a warning names the
// entry; a store that cannot be read at all gives no values and a warning. A store that refuses a
// write (a private window, a full quota) makes Save return false with a warning: the values stay in
// memory (Settings keeps them) and the next change tries again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Settings.h"

namespace rb {

// The platform's store. Every call may fail (the store is disabled, full, or gone).
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // Every key, or nothing when the store cannot be read.
    virtual std::optional<std::vector<std::string>> Keys() = 0;
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual bool Remove(const std::string& key) = 0;
    // Where the store is, for log lines ("local storage").
    virtual std::string Name() const = 0;
};

class KeyValueSettingsBackend : public SettingsBackend {
  public:
    KeyValueSettingsBackend(std::unique_ptr<KeyValueStore> store, std::string prefix);

    SettingsMap Load() override;
    bool Save(const SettingsMap& values) override;
    std::string Location() const override;

    // A stored value as a setting: decimal digits with an optional minus sign, within the int range.
    static std::optional<int> ParseValue(std::string_view text);

  private:
    std::unique_ptr<KeyValueStore> store;
    std::string prefix;
    // What was last written, so that a save writes only what changed.
    SettingsMap written;
    // Entries under the prefix that did not hold a setting at load: replaced or removed by the
    // first save.
    std::vector<std::string> damaged;
    bool refusing = false;  // the last save failed (warned once until a save succeeds again)
};

}  // namespace rb
