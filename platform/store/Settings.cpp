/*
 * Answers reads from the map in memory and hands the complete map to the backend after a change.
 * The mutators return early when nothing changed, unless `unsaved` shows that the last save
 * failed; otherwise they end in Persist, which sets that flag anew.
 */
#include "store/Settings.h"

namespace rb {

Settings::Settings() : Settings(std::make_unique<MemorySettingsBackend>()) {}

Settings::Settings(std::unique_ptr<SettingsBackend> backendIn) : backend(std::move(backendIn)) {
    if (!backend) backend = std::make_unique<MemorySettingsBackend>();
    values = backend->Load();
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    auto [it, inserted] = values.try_emplace(key, value);
    if (!inserted) {
        // An unchanged value is already stored, unless an earlier save failed.
        if (it->second == value && !unsaved) return;
        it->second = value;
    }
    Persist();
}

bool Settings::HasKey(const std::string& key) const {
    return values.count(key) != 0;
}

void Settings::DeleteKey(const std::string& key) {
    if (values.erase(key) == 0 && !unsaved) return;
    Persist();
}

void Settings::DeleteAll() {
    if (values.empty() && !unsaved) return;
    values.clear();
    Persist();
}

void Settings::Persist() {
    unsaved = !backend->Save(values);
}

Settings& Settings::Current() {
    static Settings current;
    return current;
}

Settings& Settings::Install(std::unique_ptr<SettingsBackend> backend) {
    Settings& current = Current();
    // The new backend is loaded before the old one is released. Assigning into the static object
    // keeps its address, which is why earlier references still work.
    current = Settings(std::move(backend));
    return current;
}

}  // namespace rb
