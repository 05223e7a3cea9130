/*
 * Loads and saves the settings map as one file that is replaced whole. Load clears leftover
 * temporary files, reads and parses, and tries to move a damaged file aside; LoadReadOnly shares
 * the reading step but leaves the disk as it is. Save writes a temporary file beside the target,
 * flushes it and renames it over the old one, so a reader finds either the old or the new
 * contents. When loading fails, the result is an empty map.
 */
#include "store/FileSettingsBackend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/Log.h"
#include "store/DataFile.h"
#include "store/SettingsFormat.h"

namespace fs = std::filesystem;

namespace rb {
namespace {

// A settings file this large is not one the game wrote.
constexpr size_t kMaxFileSize = 1 << 20;

// Temporary files are named after the writing process so two processes never share one.
constexpr const char* kTemporaryInfix = ".tmp-";

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// A bare file name has an empty parent path, which cannot be opened as a folder, so "." stands in
// for it.
fs::path FolderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked: after 4096 of 10000, the next call starts at
        // offset 4096 with 5904 left.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileSettingsBackend::FileSettingsBackend(fs::path fileIn) : file(std::move(fileIn)) {}

std::unique_ptr<FileSettingsBackend> FileSettingsBackend::InFolder(const fs::path& dataDir) {
    return std::make_unique<FileSettingsBackend>(dataDir / kSettingsFileName);
}

// `damaged` tells the empty results apart: it gets a reason when the file is too large or does not
// parse, and stays empty when the file is missing or cannot be read. Load moves the file aside
// only in the first case.
SettingsMap FileSettingsBackend::Read(const fs::path& file, std::string& damaged) {
    damaged.clear();
    std::string text;
    const DataFileResult read = ReadDataFile(file, text, kMaxFileSize);
    switch (read.status) {
        case DataFileStatus::Ok:
            break;
        case DataFileStatus::Missing:
            return {};
        case DataFileStatus::TooLarge:
            damaged = "it is larger than " + std::to_string(kMaxFileSize) + " bytes";
            return {};
        case DataFileStatus::NotAFile:
        case DataFileStatus::Unreadable:
            // Not a file the game wrote, or one it cannot open: nothing to keep aside.
            Log::Error("store", "cannot read the settings file " + file.string() + ": " + read.Reason() +
                                    "; starting from defaults");
            return {};
    }
    SettingsParseResult parsed = ParseSettings(text);
    if (!parsed.Ok()) {
        damaged = parsed.error;
        return {};
    }
    Log::Debug("store", "loaded " + std::to_string(parsed.values.size()) + " settings from " + file.string());
    return std::move(parsed.values);
}

SettingsMap FileSettingsBackend::Load() {
    RemoveStaleTemporaryFiles();
    std::string damaged;
    SettingsMap values = Read(file, damaged);
    if (!damaged.empty()) KeepDamagedFile(damaged);
    return values;
}

SettingsMap FileSettingsBackend::LoadReadOnly(const fs::path& file) {
    std::string damaged;
    SettingsMap values = Read(file, damaged);
    if (!damaged.empty())
        Log::Warning("store", "the settings file " + file.string() + " is damaged (" + damaged +
                                  "); left as it is, starting from defaults");
    return values;
}

void FileSettingsBackend::KeepDamagedFile(const std::string& problem) {
    std::string report = "the settings file " + file.string() + " is damaged (" + problem + ")";
    // Takes the first free number: with .damaged-1 and .damaged-2 present, the copy becomes
    // .damaged-3.
    for (int n = 1; n < 100000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        // rename would replace a file of that name, so only a name known to be absent is used.
        // symlink_status does not follow links, so a dangling link counts as taken, as does a name
        // whose check fails.
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        if (std::rename(file.c_str(), aside.c_str()) != 0) {
            int err = errno;
            Log::Warning("store", report + "; could not keep it as " + aside.string() + ": " +
                                      ErrnoText(err) + "; starting from defaults");
            return;
        }
        Log::Warning("store", report + "; kept it as " + aside.string() + " and starting from defaults");
        return;
    }
    Log::Warning("store", report + "; too many damaged copies to keep another; starting from defaults");
}

void FileSettingsBackend::RemoveStaleTemporaryFiles() {
    // A process killed while saving leaves its temporary file behind; remove those of processes
    // that no longer run.
    const std::string prefix = file.filename().string() + kTemporaryInfix;
    std::error_code ec;
    fs::directory_iterator it(FolderOf(file), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string pidText = name.substr(prefix.size());
        // At most nine digits keep the number below 1000000000, which fits a 32-bit pid_t and
        // cannot make std::stol throw.
        if (pidText.empty() || pidText.size() > 9 ||
            pidText.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(pidText));
        if (pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only checks for the process. ESRCH alone proves it gone;
        // EPERM means that it exists but may not be signalled, so its file stays.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

bool FileSettingsBackend::Save(const SettingsMap& values) {
    const std::string text = FormatSettings(values);
    // Built from the target's own path to stay in the same folder, since rename cannot move a file
    // across file systems.
    fs::path temporary = file;
    temporary += kTemporaryInfix + std::to_string(::getpid());

    auto fail = [&](const std::string& step, int err) {
        Log::Error("store", "cannot save settings to " + file.string() + ": " + step + ": " + ErrnoText(err) +
                                " (the values stay in memory)");
        return false;
    };

    // O_TRUNC empties a leftover of the same name, as when the system gives this process the pid
    // of a killed one.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        return fail("creating " + temporary.string(), err);
    }
    // The flush must come before the rename; otherwise a power cut could leave the settings name
    // on a file whose data never reached the disk.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        // Saved first, because close, unlink and building the message may all change errno.
        int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail("writing " + temporary.string(), err);
    }
    // close can report a late write error, so the old file is replaced only after it succeeds.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        return fail("writing " + temporary.string(), err);
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        return fail("renaming " + temporary.string(), err);
    }
    // The rename is durable only once the folder entry is on the disk.
    fs::path dir = FolderOf(file);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EINVAL means that this folder does not support flushing and is passed over. Other errors
    // bring only a warning: the new file is already in place, so Save still returns true.
    if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL)) {
        int err = errno;
        Log::Warning("store", "saved settings to " + file.string() + " but could not flush the folder " +
                                  dir.string() + ": " + ErrnoText(err));
    }
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

}  // namespace rb
