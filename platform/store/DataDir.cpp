/*
 * Chooses the saved-data folder from the environment or a caller's override, and makes sure that
 * it exists. DefaultDataDir only builds a path; PrepareDataDir makes it absolute, checks what is
 * there and creates it when missing. Failures come back as text in the result, with its `dir` left
 * empty.
 */
#include "store/DataDir.h"

#include <cstdlib>
#include <system_error>

#include "core/Log.h"

namespace fs = std::filesystem;

namespace rb {
namespace {

// An empty variable counts as unset, so HOME="" leads to the fallback under the current folder.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

fs::path DefaultDataDir() {
    // Relative XDG_DATA_HOME values are ignored, as the XDG base-directory rules ask.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "ropebox";
    if (const char* home = NonEmptyEnv("HOME")) return fs::path(home) / ".local" / "share" / "ropebox";
    std::error_code ec;
    fs::path dir = fs::current_path(ec) / "ropebox-data";
    if (ec) dir = fs::path("ropebox-data");
    Log::Warning("store", "HOME is not set; keeping saved data in " + dir.string());
    return dir;
}

DataDirResult PrepareDataDir(const std::optional<fs::path>& overrideDir) {
    DataDirResult result;
    fs::path dir = overrideDir ? *overrideDir : DefaultDataDir();
    if (dir.empty()) {
        result.error = "the data folder given is empty";
        return result;
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    if (!ec) dir = absolute;
    fs::file_status status = fs::status(dir, ec);
    // Tested before `ec`, because the library may set the error code for a missing path as well.
    // The status follows symbolic links, so a link to a folder is accepted.
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(dir, ec);
        if (ec) {
            result.error = "cannot create the data folder " + dir.string() + ": " + ec.message();
            return result;
        }
    } else if (ec) {
        result.error = "cannot use the data folder " + dir.string() + ": " + ec.message();
        return result;
    } else if (!fs::is_directory(status)) {
        result.error = "the data folder " + dir.string() + " exists and is not a folder";
        return result;
    }
    result.dir = dir;
    return result;
}

}  // namespace rb
