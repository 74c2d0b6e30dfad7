#include "support/NetworkNamespace.h"

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace velk::test {
namespace {

bool WriteFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

bool Unshare()
{
    // Only root keeps its capabilities through the exec of ip: another user, even one allowed a
    // network namespace (inside a user namespace of its own), becomes root of a new one first.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0)
        return true;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    return WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

bool EnterOwnNetworkNamespace()
{
    return Unshare() &&
           std::system("ip link set lo up && ip route add 255.255.255.255/32 dev lo src 127.0.0.1") == 0;
}

int RunInOwnNetworkNamespace(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (!EnterOwnNetworkNamespace())
            _exit(kNamespaceRefused);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace velk::test
