#pragma once
// Saved settings: integers by string key. A Settings object keeps every value in memory and writes
// the whole set through to its backend on each change, so a value that was set is already saved
// when the call returns (or a logged error says why it could not be).
#include <map>
#include <memory>
#include <string>

namespace rb {

using SettingsMap = std::map<std::string, int>;

// Where saved values live. Load is called once when a Settings object takes the backend; Save gets
// the complete set after every change and replaces what was stored before.
class SettingsBackend {
  public:
    virtual ~SettingsBackend() = default;
    virtual SettingsMap Load() = 0;
    // Returns false when the values could not be stored; the backend has logged the reason.
    virtual bool Save(const SettingsMap& values) = 0;
    // Where the values are kept, for log lines and tools ("memory", a file path, ...).
    virtual std::string Location() const = 0;
};

// Keeps the values in the process only. Headless runs and tests use it so they never touch the disk.
class MemorySettingsBackend : public SettingsBackend {
  public:
    MemorySettingsBackend() = default;
    explicit MemorySettingsBackend(SettingsMap initial) : stored(std::move(initial)) {}

    SettingsMap Load() override { return stored; }
    bool Save(const SettingsMap& values) override {
        stored = values;
        ++saveCount;
        return true;
    }
    std::string Location() const override { return "memory"; }

    const SettingsMap& Stored() const { return stored; }
    int SaveCount() const { return saveCount; }

  private:
    SettingsMap stored;
    int saveCount = 0;
};

class Settings {
  public:
    // An empty in-memory store.
    Settings();
    // Takes the backend and loads its values; a null backend means an in-memory one.
    explicit Settings(std::unique_ptr<SettingsBackend> backend);
    Settings(Settings&&) noexcept = default;
    Settings& operator=(Settings&&) noexcept = default;

    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Every key with its value, in key order.
    const SettingsMap& Entries() const { return values; }
    // True when the last change could not be stored; the next change retries with the full set.
    bool HasUnsavedChanges() const { return unsaved; }

    SettingsBackend& Backend() { return *backend; }
    const SettingsBackend& Backend() const { return *backend; }

    // The process-wide store the game reads and writes. Starts as an empty in-memory store.
    static Settings& Current();
    // Replaces the current store's backend and values (loaded from the new backend). References
    // obtained from Current() stay valid.
    static Settings& Install(std::unique_ptr<SettingsBackend> backend);

  private:
    void Persist();

    std::unique_ptr<SettingsBackend> backend;
    SettingsMap values;
    bool unsaved = false;
};

}  // namespace rb
