/*
 * Forks a child that enters its own namespaces, runs the body there and sends one tagged message
 * back through a pipe. The parent reads that message to its end, then reaps the child and turns
 * the tag into either an output or a refusal. The mount and fill helpers act on the calling
 * process's mount namespace, so they belong inside the body.
 */
#include "app/PrivateMount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace velk::test {

namespace {

// The tag goes out even when the body returns an empty string, so "O" alone still differs from a
// child that died before writing.
constexpr char kRefused = 'R';
constexpr char kRan = 'O';

// Repeats after short writes and interrupted calls; false means part of the text may already be
// written.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = WriteAll(fd, text);
    ::close(fd);
    return ok;
}

// Enters the namespaces; the reason when refused.
std::optional<std::string> EnterNamespaces()
{
    // Read before unshare: inside a new user namespace the ids read as the overflow id until the
    // maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // The kernel takes an unprivileged gid_map only after setgroups is denied. A map such as "1000
    // 1000 1" covers that single id.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // This user stays itself inside, so the files it makes keep their owner.
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return std::string("the user namespace's id maps were refused: ") + std::strerror(errno);
    } else if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
        return std::string("namespaces are refused on this machine: ") + std::strerror(errno);
    }
    // Nothing mounted here reaches the machine's own mount table.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mount namespace cannot be made private: ") + std::strerror(errno);
    return std::nullopt;
}

}  // namespace

PrivateMountRun RunWithPrivateMounts(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {std::nullopt, std::string("no pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {std::nullopt, std::string("no fork: ") + std::strerror(errno)};
    }
    // The child leaves by _exit, so exit handlers and stdio buffers copied from the parent don't
    // run or flush twice.
    if (child == 0) {
        ::close(pipeFds[0]);
        if (const auto refused = EnterNamespaces()) {
            WriteAll(pipeFds[1], kRefused + *refused);
            ::_exit(0);
        }
        const std::string output = body();
        WriteAll(pipeFds[1], kRan + output);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Reading comes before waitpid: a child with more output than the pipe holds would block, and
    // both would wait forever.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The status is waitpid's raw value: an exit code of 1 shows as 256.
    if (text.empty())
        return {std::nullopt, "the child ended without a word (status " + std::to_string(status) + ")"};
    if (text.front() == kRefused)
        return {std::nullopt, text.substr(1)};
    return {text.substr(1), {}};
}

bool MountSmallTmpfs(const std::filesystem::path& folder, size_t bytes)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool MountReadOnly(const std::filesystem::path& folder)
{
    // A bind mount ignores the read-only flag when first made, so a remount has to set it.
    return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void FillFileSystem(const std::filesystem::path& folder)
{
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string block(4096, 'x');
    // The filler file is left in place, since deleting it would free the space again.
    while (WriteAll(fd, block)) {
    }
    // A last partial block: tmpfs may have room for fewer bytes than a block.
    for (size_t size = 2048; size > 0; size /= 2)
        while (::write(fd, block.data(), size) > 0) {
        }
    ::close(fd);
}

}  // namespace velk::test
