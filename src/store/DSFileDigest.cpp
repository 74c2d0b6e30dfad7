/*
 * Reads whole files in steps and reduces them to a CRC-32, or to a length with a CRC-64 that
 * DSFileDigests may keep. A lookup goes by device and inode among the held files, answers from
 * there while the lease stands, and otherwise opens, leases and reads the file anew. Each entry of
 * held_ owns its open descriptor, and closing that ends the lease. The read counts are shared by
 * the whole process under a mutex; held_ has no lock of its own.
 */
#include "store/DSFileDigest.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <isa-l/crc64.h>

#include "store/DSChecksum.h"

namespace {

constexpr size_t kStep = size_t{4} << 20;

using Identity = std::pair<uint64_t, uint64_t>;

// Tests only: the reads of each file, by its identity, counted once a test has reset them.
struct ReadCounts {
    std::mutex mutex;
    bool counting = false;
    std::map<Identity, int> reads;
};

ReadCounts& Counts()
{
    static ReadCounts counts;
    return counts;
}

void CountRead(const Identity& file)
{
    ReadCounts& counts = Counts();
    const std::lock_guard lock(counts.mutex);
    if (counts.counting)
        ++counts.reads[file];
}

// Whether every write to the file passes this system, so that a lease on it sees them all.
bool OnALocalDisk(int fd)
{
    struct statfs system {};
    // A file system that cannot be told counts as not local: the digest is still read, just not
    // kept.
    if (::fstatfs(fd, &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
    }
}

bool LeaseHolds(int fd)
{
    // Once a writer has begun to break the lease, F_GETLEASE reports the type it must come down
    // to, so this turns false before that writer gets in.
    return ::fcntl(fd, F_GETLEASE) == F_RDLCK;
}

// The file's bytes to its end, read in steps, each step given to take; their count.
template <typename Take>
bool ReadInSteps(int fd, uint64_t& count, Take take)
{
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kStep);
    count = 0;
    for (;;) {
        // Reads at the count so far, so a short read just moves the next one: 9 MiB in full steps
        // is read at 0, 4 and 8 MiB, then 9 MiB gives 0 and ends it. An empty file never calls
        // take.
        const ssize_t n = ::pread(fd, buffer.get(), kStep, static_cast<off_t>(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        take(buffer.get(), static_cast<size_t>(n));
        count += static_cast<uint64_t>(n);
    }
}

bool ReadDigest(int fd, DSFileDigests::Digest& digest)
{
    uint64_t crc = 0;
    uint64_t length = 0;
    // Each step's CRC seeds the next, so the result does not depend on where the steps fall.
    if (!ReadInSteps(fd, length, [&](const unsigned char* bytes, size_t n) { crc = crc64_ecma_refl(crc, bytes, n); }))
        return false;
    digest = {length, crc};
    return true;
}

}  // namespace

std::optional<uint32_t> FileCrc32(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    // Counted before the read, so one that fails part way counts too.
    CountRead({static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)});
    uint32_t crc = 0;
    uint64_t length = 0;
    const bool read = ReadInSteps(fd, length, [&](const unsigned char* bytes, size_t n) { crc = Crc32(crc, bytes, n); });
    ::close(fd);
    return read ? std::optional<uint32_t>(crc) : std::nullopt;
}

DSFileDigests::~DSFileDigests()
{
    Forget();
}

void DSFileDigests::Forget()
{
    for (const Held& file : held_)
        ::close(file.fd);
    held_.clear();
}

std::optional<DSFileDigests::Digest> DSFileDigests::Of(const std::filesystem::path& path)
{
    struct stat status {};
    // Checked before the open, since opening a FIFO to read could block.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const auto device = static_cast<uint64_t>(status.st_dev);
    const auto inode = static_cast<uint64_t>(status.st_ino);
    // The file is held open, so its inode number names no other file meanwhile.
    const auto kept = std::find_if(held_.begin(), held_.end(),
                                   [&](const Held& file) { return file.device == device && file.inode == inode; });
    if (kept != held_.end()) {
        if (LeaseHolds(kept->fd))
            return kept->digest;
        ::close(kept->fd);
        held_.erase(kept);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    Held file;
    file.fd = fd;
    // The path may name another file since the stat above, so the identity comes from the
    // descriptor.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    file.device = static_cast<uint64_t>(status.st_dev);
    file.inode = static_cast<uint64_t>(status.st_ino);
    // Taken before the read, so that no write can come between the bytes read and the lease.
    const bool leased =
        OnALocalDisk(fd) && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    CountRead({file.device, file.inode});
    if (!ReadDigest(fd, file.digest)) {
        ::close(fd);
        return std::nullopt;
    }
    const Digest digest = file.digest;
    // Asked again after the read: a writer that came meanwhile has broken the lease, and the
    // digest is returned but not kept.
    if (leased && LeaseHolds(fd))
        held_.push_back(file);
    else
        ::close(fd);
    return digest;
}

int DSFileDigests::ReadsOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    ReadCounts& counts = Counts();
    const std::lock_guard lock(counts.mutex);
    const auto found = counts.reads.find({static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)});
    return found == counts.reads.end() ? 0 : found->second;
}

void DSFileDigests::ResetReadCounts()
{
    ReadCounts& counts = Counts();
    const std::lock_guard lock(counts.mutex);
    counts.counting = true;
    counts.reads.clear();
}
