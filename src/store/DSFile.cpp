#include "store/DSFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

DSFile::~DSFile()
{
    Close();
}

bool DSFile::Open(const std::string& path, Disposition disposition, bool readOnly)
{
    Close();
    int flags = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (disposition == Disposition::OpenAlways)
        flags |= O_CREAT;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return false;
    // flock belongs to this open file description, so it also keeps out a second open of the
    // same file by another container object of this process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void DSFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool DSFile::ReadAt(uint64_t offset, void* buffer, size_t count, size_t& read)
{
    read = 0;
    if (fd_ < 0)
        return false;
    auto* p = static_cast<char*>(buffer);
    while (read < count) {
        const ssize_t n = ::pread(fd_, p + read, count - read, static_cast<off_t>(offset + read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        read += static_cast<size_t>(n);
    }
    return true;
}

bool DSFile::WriteAt(uint64_t offset, const void* buffer, size_t count, size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return false;
    const auto* p = static_cast<const char*>(buffer);
    while (written < count) {
        const ssize_t n = ::pwrite(fd_, p + written, count - written, static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool DSFile::TruncateAt(uint64_t offset)
{
    return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(offset)) == 0;
}

bool DSFile::GetSize(uint64_t& size) const
{
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0)
        return false;
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

bool DSFile::ReadAll(uint64_t offset, void* buffer, size_t count)
{
    size_t read = 0;
    return ReadAt(offset, buffer, count, read) && read == count;
}

bool DSFile::WriteAll(uint64_t offset, const void* buffer, size_t count)
{
    size_t written = 0;
    return WriteAt(offset, buffer, count, written) && written == count;
}

bool DSFile::ReadAllParts(uint64_t offset, iovec* parts, size_t count)
{
    return TransferParts(false, offset, parts, count);
}

bool DSFile::WriteAllParts(uint64_t offset, iovec* parts, size_t count)
{
    return TransferParts(true, offset, parts, count);
}

bool DSFile::TransferParts(bool write, uint64_t offset, iovec* parts, size_t count)
{
    if (fd_ < 0)
        return false;
    while (count > 0) {
        const int batch = static_cast<int>(std::min<size_t>(count, IOV_MAX));
        const ssize_t n = write ? ::pwritev(fd_, parts, batch, static_cast<off_t>(offset))
                                : ::preadv(fd_, parts, batch, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // an error, or the end of the file before every part was read
        offset += static_cast<uint64_t>(n);
        // Skip what was moved; a part moved halfway goes on from where it stopped.
        auto left = static_cast<size_t>(n);
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return true;
}
