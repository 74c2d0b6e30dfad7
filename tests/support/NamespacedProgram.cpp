/*
 * Starts a program with fork and execve, if asked in a network namespace of its own, and follows
 * it until it ends. Launch builds the arguments and environment, forks, then reads a close-on-exec
 * pipe: the child writes one byte there when a step up to and including the exec fails, while a
 * successful exec closes the pipe with nothing written. The other members share pid_, exited_ and
 * status_; once exited_ is set the child has been reaped, so its pid is neither signalled nor
 * waited for again.
 */
#include "support/NamespacedProgram.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velk::test {

namespace {

enum : char { kNamespaceRefusedByte = 'N', kNetworkFailed = 'L', kExecFailed = 'E' };

// In the child, between fork and exec: system calls only.
bool BringUpLoopback()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request = {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first, so that the second ioctl adds to them instead of replacing
    // them.
    bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    // 255.255.255.255/32 on loopback: the roll call's broadcast stays inside the namespace.
    rtentry route = {};
    auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    destination->sin_family = AF_INET;
    destination->sin_addr.s_addr = INADDR_BROADCAST;
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    mask->sin_family = AF_INET;
    mask->sin_addr.s_addr = INADDR_BROADCAST;
    route.rt_flags = RTF_UP | RTF_HOST;
    char device[] = "lo";
    route.rt_dev = device;
    ok = ok && ioctl(fd, SIOCADDRT, &route) == 0;
    close(fd);
    return ok;
}

[[noreturn]] void Fail(int statusPipe, char code)
{
    // _exit, not exit: the child holds a copy of the parent's stdio buffers and exit handlers,
    // which must not run twice.
    [[maybe_unused]] const ssize_t written = write(statusPipe, &code, 1);
    _exit(127);
}

}  // namespace

NamespacedProgram::NamespacedProgram(std::string program, std::vector<std::string> arguments,
                                     std::map<std::string, std::string> environment, Network network)
    : program_(std::move(program)), arguments_(std::move(arguments)), environment_(std::move(environment)),
      network_(network)
{
}

NamespacedProgram::~NamespacedProgram()
{
    if (pid_ > 0 && !exited_) {
        // SIGKILL cannot be caught, so the wait that follows ends; it also reaps the child, which
        // would otherwise stay a zombie.
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

std::string NamespacedProgram::ProgramBesideTests(const std::string& name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

NamespacedProgram::Start NamespacedProgram::Launch()
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> argStrings = {program_};
    argStrings.insert(argStrings.end(), arguments_.begin(), arguments_.end());
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Split at the first '=' only: "A=b=c" gives the name A and the value "b=c". An entry
        // without '=' is dropped.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : environment_)
        merged[name] = value;
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : merged)
        envStrings.push_back(name + "=" + value);
    // These point into argStrings and envStrings, which must not change from here until the exec.
    std::vector<char*> argv, envp;
    for (auto& text : argStrings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    for (auto& text : envStrings)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return Start::Failed;
    pid_ = fork();
    if (pid_ < 0) {
        close(status[0]);
        close(status[1]);
        return Start::Failed;
    }
    if (pid_ == 0) {
        close(status[0]);
        if (network_ == Network::Own) {
            if (unshare(CLONE_NEWNET) != 0)
                Fail(status[1], kNamespaceRefusedByte);
            if (!BringUpLoopback())
                Fail(status[1], kNetworkFailed);
        }
        execve(program_.c_str(), argv.data(), envp.data());
        Fail(status[1], kExecFailed);
    }
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the pipe.
    close(status[1]);
    char code = 0;
    ssize_t got;
    do {
        got = read(status[0], &code, 1);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    // End of file without a byte: the exec closed the child's end, so the program has taken over.
    if (got == 0)
        return Start::Running;
    waitpid(pid_, &status_, 0);
    exited_ = true;
    return code == kNamespaceRefusedByte ? Start::NamespaceRefused : Start::Failed;
}

std::optional<int> NamespacedProgram::WaitForExit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
        // Tried before the deadline is looked at, so even a limit of 0 notices a program that has
        // already ended.
        const pid_t done = waitpid(pid_, &status_, WNOHANG);
        if (done == pid_) {
            exited_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status_))
        return std::nullopt;
    return WEXITSTATUS(status_);
}

void NamespacedProgram::Signal(int signal)
{
    if (pid_ > 0 && !exited_)
        kill(pid_, signal);
}

}  // namespace velk::test
