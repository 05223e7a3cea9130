#pragma once
// Reading a data file (a level, the tuning, the names, a script, the saved settings) whole, safely:
// only a regular file is read (a FIFO or a device would block or never end), it is opened without
// blocking, and it is read up to a size limit, so that a list naming /dev/zero or a settings file
// replaced by a pipe gives an error instead of a hang or an exhausted memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace rb {

// Large enough for any data file the game ships or writes (the largest level is a few tens of KB).
constexpr size_t kMaxDataFileSize = 4u << 20;

enum class DataFileStatus { Ok, Missing, NotAFile, TooLarge, Unreadable };

struct DataFileResult {
    DataFileStatus status = DataFileStatus::Ok;
    // The errno value of an unreadable file (0 otherwise).
    int err = 0;
    bool Ok() const { return status == DataFileStatus::Ok; }
    // Why the file could not be read, for a message that names it: "no such file", "not a
    // file", "larger than 4194304 bytes", or the system's reason.
    std::string Reason() const;
};

// Reads `file` into `text`. On TooLarge, `text` holds the first `maxBytes` bytes and a little more.
DataFileResult ReadDataFile(const std::filesystem::path& file, std::string& text,
                            size_t maxBytes = kMaxDataFileSize);

}  // namespace rb
