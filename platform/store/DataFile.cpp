/*
 * Reads a whole regular file into a string through one descriptor and reports the outcome as a
 * status and an errno value. Type and size are checked before the first byte is read, and the size
 * again after each chunk.
 */
#include "store/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rb {

std::string DataFileResult::Reason() const {
    switch (status) {
        case DataFileStatus::Ok:
            return "read";
        case DataFileStatus::Missing:
            return "no such file";
        case DataFileStatus::NotAFile:
            return "not a file";
        case DataFileStatus::TooLarge:
            return "larger than " + std::to_string(kMaxDataFileSize) + " bytes";
        case DataFileStatus::Unreadable:
            break;
    }
    return std::strerror(err);
}

DataFileResult ReadDataFile(const std::filesystem::path& file, std::string& text, size_t maxBytes) {
    text.clear();
    DataFileResult r;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        r.err = errno;
        r.status = r.err == ENOENT ? DataFileStatus::Missing : DataFileStatus::Unreadable;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Copied before close, which may change errno.
        r.err = errno;
        r.status = DataFileStatus::Unreadable;
        ::close(fd);
        return r;
    }
    // The type comes from the open descriptor, not the path, so it describes the very file that is
    // read below.
    if (!S_ISREG(st.st_mode)) {
        r.status = DataFileStatus::NotAFile;
        ::close(fd);
        return r;
    }
    // A size of exactly maxBytes passes. The sign is tested before the cast, which would turn a
    // negative size into a huge one.
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = DataFileStatus::TooLarge;
        ::close(fd);
        return r;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.err = errno;
            r.status = DataFileStatus::Unreadable;
            // Chunks read before the error stay in `text`, so a caller must go by the status and
            // not by whether `text` is empty.
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // A file that grows while it is read (or reports no size) is still held to the limit.
        if (text.size() > maxBytes) {
            r.status = DataFileStatus::TooLarge;
            break;
        }
    }
    ::close(fd);
    return r;
}

}  // namespace rb
