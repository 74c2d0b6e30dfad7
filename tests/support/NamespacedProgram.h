// Runs the velk program the way these machines allow it: in a network namespace of its own,
// with loopback up and the broadcast address routed to it, so that its roll call never leaves
// the machine; or, for a caller that is in such a namespace already, in the caller's, where the
// caller's simulated devices hear it.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velk::test {

class NamespacedProgram {
public:
    enum class Start { Running, NamespaceRefused, Failed };
    enum class Network { Own, Inherited };

    // program: the executable; environment: variables set on top of this process's own.
    NamespacedProgram(std::string program, std::vector<std::string> arguments,
                      std::map<std::string, std::string> environment, Network network = Network::Own);
    // Kills a program still running.
    ~NamespacedProgram();
    NamespacedProgram(const NamespacedProgram&) = delete;
    NamespacedProgram& operator=(const NamespacedProgram&) = delete;

    Start Launch();
    // The exit code once the program has ended within the time; none when it still runs
    // (or was ended by a signal).
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    void Signal(int signal);
    pid_t Pid() const { return pid_; }

    // The program's folder: the directory of the running test program.
    static std::string ProgramBesideTests(const std::string& name);

private:
    std::string program_;
    std::vector<std::string> arguments_;
    std::map<std::string, std::string> environment_;
    Network network_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace velk::test
