#pragma once
// Saved settings in one small text file (see SettingsFormat.h) in the data folder.
//
// Every save writes the whole set to a temporary file next to the settings file, flushes it to
// the disk, renames it over the old file and flushes the folder, so a crash at any instant leaves
// either the old or the new file, never a torn one. A damaged file found on load is renamed aside
// (settings.json.damaged-1, -2, ...; an earlier copy is never overwritten), the problem is logged
// and the store starts empty. Save errors are logged with the path; they never throw.
#include <filesystem>
#include <memory>
#include <string>

#include "store/Settings.h"

namespace rb {

inline constexpr const char* kSettingsFileName = "settings.json";

class FileSettingsBackend : public SettingsBackend {
  public:
    explicit FileSettingsBackend(std::filesystem::path file);
    // The settings file of a data folder: dataDir / kSettingsFileName.
    static std::unique_ptr<FileSettingsBackend> InFolder(const std::filesystem::path& dataDir);

    SettingsMap Load() override;
    // The values of the settings file without changing anything in its folder: a damaged file is
    // reported and left where it is, stale temporary files stay. For tools that promise to only read.
    static SettingsMap LoadReadOnly(const std::filesystem::path& file);
    bool Save(const SettingsMap& values) override;
    std::string Location() const override { return file.string(); }

    const std::filesystem::path& File() const { return file; }

  private:
    // Reads and parses the file; `damaged` is set (with the problem) when it holds no usable values.
    static SettingsMap Read(const std::filesystem::path& file, std::string& damaged);
    void KeepDamagedFile(const std::string& problem);
    void RemoveStaleTemporaryFiles();

    std::filesystem::path file;
};

}  // namespace rb
