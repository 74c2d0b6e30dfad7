/*
 * Moves text between memory, where lines end in LF, and disk, where they end in CRLF, and reads,
 * saves, copies and syncs files. The whole-file text functions convert and then go through
 * ReadBinaryFile and WriteBinaryFile; OpenTextFile instead gives a stdio stream whose cookie
 * converts block by block, and TextLineReader takes its lines from such a stream. Saving writes a
 * temporary file, syncs it, renames it over the target and syncs the folder. SyncFolderChain and
 * SyncFolderTree extend that last step to the folders above and the entries below.
 */
#include "platform/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <memory>
#include <unistd.h>

#include "platform/Format.h"
#include "platform/ProgramLog.h"

namespace velk {

// A CR already standing before an LF is not looked at: a CR LF pair in memory becomes CR CR LF on
// disk, and FromDiskText turns that back into CR LF.
std::string ToDiskText(std::string_view memoryText)
{
    std::string disk;
    disk.reserve(memoryText.size() + memoryText.size() / 16);
    for (char c : memoryText) {
        if (c == '\n')
            disk += '\r';
        disk += c;
    }
    return disk;
}

// Drops a CR only when an LF follows directly, so a lone CR, also one at the very end, stays in
// the text.
std::string FromDiskText(std::string_view diskText)
{
    std::string text;
    text.reserve(diskText.size());
    for (size_t i = 0; i < diskText.size(); ++i) {
        if (diskText[i] == '\r' && i + 1 < diskText.size() && diskText[i + 1] == '\n')
            continue;
        text += diskText[i];
    }
    return text;
}

// True as well for text without an LF, since only an LF lacking its CR makes it false.
bool EndsLinesWithCrLf(std::string_view text)
{
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r')
            return false;
    }
    return true;
}

namespace {

// A stdio cookie over a file descriptor that does the text-mode conversion on the fly.
struct TextCookie {
    int fd = -1;
    bool pendingCR = false;  // reading: the last raw byte so far was a CR
    std::string ready;       // reading: converted bytes not yet handed to stdio
    size_t readyPos = 0;
};

// Refills ready only when stdio has taken all of it. The loop goes on while a raw block converts
// to nothing, as a single CR does, because returning 0 would mean end of file to stdio.
ssize_t TextRead(void* cookie, char* buffer, size_t size)
{
    auto* c = static_cast<TextCookie*>(cookie);
    while (c->readyPos == c->ready.size()) {
        c->ready.clear();
        c->readyPos = 0;
        char raw[8192];
        const ssize_t got = ::read(c->fd, raw, sizeof raw);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0) {
            if (!c->pendingCR)
                return 0;
            c->pendingCR = false;  // a CR at the very end stays a CR
            c->ready.assign(1, '\r');
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char ch = raw[i];
            // This byte settles the CR held back, perhaps from the previous block: before an LF it
            // is dropped, otherwise it is put out first. CR CR LF thus gives CR LF, as in
            // FromDiskText.
            if (c->pendingCR) {
                c->pendingCR = false;
                if (ch != '\n')
                    c->ready += '\r';
            }
            if (ch == '\r')
                c->pendingCR = true;
            else
                c->ready += ch;
        }
    }
    const size_t n = std::min(size, c->ready.size() - c->readyPos);
    std::memcpy(buffer, c->ready.data() + c->readyPos, n);
    c->readyPos += n;
    return static_cast<ssize_t>(n);
}

// Writes all of it, again after an interruption: 0, or the errno of the failure. A write that
// takes nothing has found the disk full.
int WriteAll(int fd, const char* at, size_t left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        at += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

// Returns the count of memory bytes taken, not of disk bytes: for "ab" and an LF it writes 4 bytes
// and returns 3, since stdio counts what it passed in.
ssize_t TextWrite(void* cookie, const char* buffer, size_t size)
{
    auto* c = static_cast<TextCookie*>(cookie);
    const std::string disk = ToDiskText(std::string_view(buffer, size));
    if (const int error = WriteAll(c->fd, disk.data(), disk.size())) {
        errno = error;
        return 0;  // stdio reports the error
    }
    return static_cast<ssize_t>(size);
}

int TextClose(void* cookie)
{
    auto* c = static_cast<TextCookie*>(cookie);
    const int result = ::close(c->fd);
    delete c;
    return result;
}

}  // namespace

// Takes exactly "r", "w" or "a"; another mode, such as "rb" or "r+", fails with EINVAL before the
// file is touched. The caller owns the stream and ends it with fclose, which runs TextClose.
FILE* OpenTextFile(const std::filesystem::path& path, const char* mode)
{
    int flags = 0;
    cookie_io_functions_t io{};
    io.close = TextClose;
    if (std::strcmp(mode, "r") == 0) {
        flags = O_RDONLY;
        io.read = TextRead;
    } else if (std::strcmp(mode, "w") == 0) {
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        io.write = TextWrite;
    } else if (std::strcmp(mode, "a") == 0) {
        flags = O_WRONLY | O_CREAT | O_APPEND;
        io.write = TextWrite;
    } else {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    auto* cookie = new TextCookie;
    cookie->fd = fd;
    FILE* file = fopencookie(cookie, mode, io);
    if (!file) {
        ::close(fd);
        delete cookie;
    }
    return file;
}

std::optional<std::string> ReadBinaryFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    return ReadBinaryFile(path, ignored);
}

// An empty file gives an empty string, whereas nullopt means that the open or a read failed and
// error holds the reason. A read failure throws away the bytes read so far.
std::optional<std::string> ReadBinaryFile(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error.assign(errno, std::generic_category());
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    if (std::ferror(file.get())) {
        error.assign(errno ? errno : EIO, std::generic_category());
        return std::nullopt;
    }
    return bytes;
}

bool WriteBinaryFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::error_code ignored;
    return WriteBinaryFile(path, bytes, ignored);
}

// The order matters: the contents are synced before the rename, so that after a crash the name
// does not stand for data still unwritten, and the folder after it, so that the new name lasts. A
// failure up to the rename removes the temporary file and leaves the target alone; when the folder
// sync fails, the result is false although the new contents are already in place.
bool WriteBinaryFile(const std::filesystem::path& path, std::string_view bytes, std::error_code& error)
{
    error.clear();
    // Keeps the first failure: the clean-up after it sets errno again.
    auto fail = [&error](int code) {
        if (!error)
            error.assign(code ? code : EIO, std::generic_category());
        return false;
    };
    // Beside the target, because rename works only within one file system.
    std::filesystem::path temp = path;
    temp += ".XXXXXX";
    std::string pattern = temp.string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return fail(errno);
    const int writeError = WriteAll(fd, bytes.data(), bytes.size());
    bool ok = writeError == 0 || fail(writeError);
    // mkstemp makes the file accessible to its owner only; 0644 lets others read it.
    ok = ok && (::fchmod(fd, 0644) == 0 || fail(errno)) && (::fsync(fd) == 0 || fail(errno));
    // The close stands first in the condition so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0 || fail(errno)) && ok;
    ok = ok && (std::rename(pattern.c_str(), path.c_str()) == 0 || fail(errno));
    if (!ok) {
        ::unlink(pattern.c_str());
        return false;
    }
    std::error_code syncError;
    return SyncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), syncError) ||
           fail(syncError.value());
}

namespace {

bool SyncPath(const std::filesystem::path& path, int flags, std::error_code& error)
{
    const int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error.assign(errno ? errno : EIO, std::generic_category());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

// Syncing a folder makes the names in it durable, not the contents of its files. A file system
// that refuses with EINVAL or ENOTSUP counts as success, with error cleared; other failures are
// returned.
bool SyncFolder(const std::filesystem::path& folder, std::error_code& error)
{
    if (SyncPath(folder, O_DIRECTORY, error))
        return true;
    if (!IsUnsupportedFolderSync(error.value()))
        return false;
    // Noted once a run: every save on such a share would say it again.
    static std::atomic<bool> noted{false};
    if (!noted.exchange(true))
        WriteProgramLog(Format("The file system of %s does not sync folders (%s): the names of files saved there are "
                               "as durable as it makes them.",
                               folder.c_str(), error.message().c_str()));
    error.clear();
    return true;
}

bool IsUnsupportedFolderSync(int error)
{
    return error == EINVAL || error == ENOTSUP;
}

namespace {

// When this process started, in nanoseconds of the real-time clock: the boot time plus the
// process's start in clock ticks after it. The boot time is given in whole seconds, cut down, so
// this is at most a second early. Nothing when /proc does not tell.
std::optional<int64_t> ProcessStartNs()
{
    std::ifstream boot("/proc/stat");
    std::string word;
    int64_t bootSeconds = -1;
    while (boot >> word) {
        if (word == "btime") {
            boot >> bootSeconds;
            break;
        }
    }
    std::ifstream self("/proc/self/stat");
    std::string line;
    std::getline(self, line);
    // The program's name stands in parentheses and may itself hold blanks or parentheses, so the
    // counting of fields starts after the last closing one.
    const size_t nameEnd = line.rfind(')');
    if (bootSeconds < 0 || nameEnd == std::string::npos)
        return std::nullopt;
    // After the program's name come the state (field 3) and 18 more fields before the start
    // time (field 22).
    std::istringstream fields(line.substr(nameEnd + 1));
    for (int field = 3; field < 22; ++field)
        fields >> word;
    unsigned long long ticks = 0;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || ticksPerSecond <= 0)
        return std::nullopt;
    // With a boot time of 1000 s and 250 ticks at 100 a second this gives 1002.5 s, in
    // nanoseconds.
    return bootSeconds * 1'000'000'000 + static_cast<int64_t>(ticks) * 1'000'000'000 / ticksPerSecond;
}

// Whether the folder may have been made since the process started: always when the file system
// does not tell when a folder was made.
bool MadeSince(const std::filesystem::path& folder, std::optional<int64_t> startNs)
{
    struct statx status {};
    if (!startNs || ::statx(AT_FDCWD, folder.c_str(), 0, STATX_BTIME, &status) != 0 ||
        !(status.stx_mask & STATX_BTIME))
        return true;
    return status.stx_btime.tv_sec * 1'000'000'000 + status.stx_btime.tv_nsec >= *startNs;
}

}  // namespace

// Walks upwards and syncs the parent of each folder made since the start. If /a was there before
// and b and c in /a/b/c are new, it syncs /a/b, then /a, and stops. A failure ends the walk
// without a report.
void SyncFolderChain(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path at = std::filesystem::absolute(folder, error).lexically_normal();
    if (error)
        return;
    if (!at.has_filename())
        at = at.parent_path();
    struct stat start {};
    if (::stat(at.c_str(), &start) != 0)
        return;
    // A folder that was there before the program started was made by someone else, whose
    // file system has long made its name durable; only those made since need their parents.
    const std::optional<int64_t> startNs = ProcessStartNs();
    while (at.has_relative_path() && MadeSince(at, startNs)) {
        const std::filesystem::path parent = at.parent_path();
        struct stat status {};
        if (::stat(parent.c_str(), &status) != 0 || status.st_dev != start.st_dev || !SyncFolder(parent, error))
            return;
        at = parent;
    }
}

// Goes depth first: the entries are synced before the folder that names them, and the first
// failure ends it with error set.
bool SyncFolderTree(const std::filesystem::path& folder, std::error_code& error)
{
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const bool isFolder = it->is_directory(error);
        if (error)
            return false;
        if (isFolder ? !SyncFolderTree(it->path(), error) : !SyncPath(it->path(), O_NONBLOCK, error))
            return false;
    }
    return !error && SyncFolder(folder, error);
}

// Leaves an equal file untouched, so its modification time stays. The sizes are compared first to
// spare reading a file that must differ; file_size gives the largest value on failure, so a
// missing file goes on to the write.
bool WriteBinaryFileIfChanged(const std::filesystem::path& path, std::string_view bytes, std::error_code& error)
{
    std::error_code ignored;
    if (std::filesystem::file_size(path, ignored) == bytes.size()) {
        const std::optional<std::string> held = ReadBinaryFile(path, ignored);
        if (held && *held == bytes) {
            error.clear();
            return true;
        }
    }
    return WriteBinaryFile(path, bytes, error);
}

// Works on the target itself, without a temporary file or a sync, in blocks of 64 KiB.
bool CopyFileContents(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)
{
    error.clear();
    auto fail = [&error](int code) {
        error.assign(code ? code : EIO, std::generic_category());
        return false;
    };
    // Not blocking: a pipe or a device is no file to copy (and a pipe's open would wait for a
    // writer).
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    struct stat status {};
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(in);
        return fail(ENOTSUP);
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    bool ok = true;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0 || fail(errno);
            break;
        }
        const int writeError = WriteAll(out, buffer, static_cast<size_t>(got));
        ok = writeError == 0 || fail(writeError);
    }
    ::close(in);
    if (::close(out) != 0 && ok)
        ok = fail(errno);
    return ok;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path)
{
    auto bytes = ReadBinaryFile(path);
    if (!bytes)
        return std::nullopt;
    return FromDiskText(*bytes);
}

bool WriteTextFile(const std::filesystem::path& path, std::string_view memoryText)
{
    return WriteBinaryFile(path, ToDiskText(memoryText));
}

bool WriteTextFile(const std::filesystem::path& path, std::string_view memoryText, std::error_code& error)
{
    return WriteBinaryFile(path, ToDiskText(memoryText), error);
}

std::string FailureLine(const std::filesystem::path& path, const std::error_code& error)
{
    return path.string() + ": " + error.message();
}

// On success error is left as it was. O_NONBLOCK keeps a pipe without a writer from holding up the
// open.
bool CanOpenForReading(const std::filesystem::path& path, std::error_code& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    ::close(fd);
    return true;
}

TextLineReader::TextLineReader(const std::filesystem::path& path) : file_(OpenTextFile(path, "r")) {}

TextLineReader::~TextLineReader()
{
    if (file_)
        std::fclose(file_);
}

// An empty line and a last line without an LF both return true; false means that nothing could be
// read. A file of "a", LF, LF, "b" gives "a", an empty line, "b", then false.
bool TextLineReader::ReadLine(std::string& line)
{
    line.clear();
    if (!file_)
        return false;
    int c;
    bool any = false;
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        line += static_cast<char>(c);
    }
    return any;
}

}  // namespace velk
