/*
 * Gives file tests a scratch folder of their own, tied to the lifetime of an object, and helpers
 * that read and write whole files byte for byte.
 */
#pragma once
// A fresh folder under the system temporary folder, removed with everything in it at the end.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rb::testing {

class TempFolder {
  public:
    TempFolder() {
        // The process id keeps test processes running side by side apart, the counter the folders
        // within one process.
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("ropebox-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so an ended run may have left a folder of this name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The error_code overload is used because a destructor must not throw.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace rb::testing
