#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file opened to read, without holding it: the container that holds it may be open. Reads
// are positioned and whole; nothing is kept.
class DSReadOnlyFile {
public:
    explicit DSReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~DSReadOnlyFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DSReadOnlyFile(const DSReadOnlyFile&) = delete;
    DSReadOnlyFile& operator=(const DSReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Length(uint64_t& length) const
    {
        struct stat status {};
        if (fd_ < 0 || ::fstat(fd_, &status) != 0)
            return false;
        length = static_cast<uint64_t>(status.st_size);
        return true;
    }
    // count bytes from offset, all of them, or false.
    bool ReadAll(uint64_t offset, uint8_t* buffer, size_t count) const
    {
        while (count > 0) {
            const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            buffer += n;
            offset += static_cast<uint64_t>(n);
            count -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};
