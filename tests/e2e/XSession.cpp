/*
 * Gives a test its own X display and works it by running command-line tools as child processes.
 * Start launches Xvfb, learns its display number through a pipe, exports DISPLAY and only then
 * starts openbox; the functions in hands need that variable, because the tools they run inherit
 * it. Gestures go through Xdo to Run, which waits for the tool to end, and Xdo keeps the text of a
 * command that failed. Window queries call Run directly and parse what the tool printed. The two
 * background process ids stay in XSession, whose destructor stops the window manager before the
 * server it depends on.
 */
#include "e2e/XSession.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velk::test {
namespace {

using namespace std::chrono_literals;

// In a child process: the program in place of this one, or the child's end.
[[noreturn]] void Exec(const std::vector<std::string>& argv)
{
    // The pointers borrow the strings of argv, which live until the program is replaced or the
    // child ends. execvp needs the null pointer at the end to find where the arguments stop.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp failed. _exit skips the exit handlers and the stdio buffers copied
    // from the parent, so nothing of the test's is run or written twice; Run sees the 127 as a
    // failure.
    _exit(127);
}

// Starts a program in the background with its output thrown away; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, int keepOpen = -1)
{
    // The parent returns with the child's id, or -1 when fork failed; the child gets 0 and goes on
    // below. A program that is not found still has an id here and ends with 127.
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // Inherited descriptors would keep the test's pipes and files open for as long as the
    // background program lives. The one in keepOpen survives under its own number; the default -1
    // matches none.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepOpen)
            close(fd);
    Exec(argv);
}

// Asks with SIGTERM and polls for up to 50 times 20 ms, about a second. A child that ended is
// reaped by waitpid, so the kill with signal 0 then fails and the SIGKILL is skipped; one still
// running is killed and waited for. The -1 left in pid makes another call do nothing.
void Stop(pid_t& pid)
{
    // kill reads 0 and -1 as whole groups of processes, so an id that was never set must not get
    // that far.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(20ms);
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// The display number Xvfb writes to the descriptor it was given, once it accepts clients.
std::optional<std::string> ReadDisplayNumber(int fd, std::chrono::milliseconds limit)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Waits in slices of 100 ms so that the deadline is looked at again even when nothing
        // arrives.
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        // A result of 0 means that every write end is closed: the server ended before it gave a
        // number. The digits are gathered one at a time up to the newline, so "99" and a newline
        // give "99", from which Start makes ":99".
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return number;
        number += c;
    }
    return std::nullopt;
}

}  // namespace

XSession::~XSession()
{
    Stop(windowManager_);
    Stop(server_);
}

// The order matters: the server's number is needed for DISPLAY, and DISPLAY must be set before
// openbox is forked. After a failure the process ids are kept, so the destructor still ends what
// was started.
bool XSession::Start(QSize screen)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = "no pipe";
        return false;
    }
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    // The child has the pipe's write end under the same number, so that number can be passed as
    // text; it is also the descriptor Spawn must leave open.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", size, "-dpi", "96",
                     "-nolisten", "tcp", "-noreset"},
                    pipeFds[1]);
    // With the parent's copy closed, a server that dies ends the pipe, and the read below returns
    // at once instead of waiting out the 20 seconds.
    close(pipeFds[1]);
    const std::optional<std::string> number = ReadDisplayNumber(pipeFds[0], 20s);
    close(pipeFds[0]);
    if (server_ < 0 || !number) {
        error_ = "Xvfb did not start";
        return false;
    }
    display_ = ":" + *number;
    setenv("DISPLAY", display_.c_str(), 1);
    windowManager_ = Spawn({"openbox", "--sm-disable"});
    // The window manager is up once it names its check window on the root window.
    for (int i = 0; i < 200; ++i) {
        // Asked up to 200 times with 50 ms between, so about 10 seconds plus the time xprop itself
        // takes.
        const auto answer = hands::Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        if (answer && answer->find("window id") != std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    error_ = "openbox did not start";
    return false;
}

namespace hands {

// Reads the output to its end before waiting for the child: waiting first would hang on a command
// that fills the pipe. Error output is thrown away.
std::optional<std::string> Run(const std::vector<std::string>& argv)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDERR_FILENO);
        close(out[0]);
        Exec(argv);
    }
    // While the parent held this end open, the read below would never see the end of the output.
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    // A failed fork, death by a signal and an exit code other than 0 all give none, whatever was
    // printed before.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

namespace {

// One text shared by all gestures. A later success does not clear it, so it means something only
// right after a gesture returned false.
std::string& LastFailureText()
{
    static std::string text;
    return text;
}

// Takes the arguments by value because it puts the program's name in front. A failed click is kept
// as "xdotool click 1", joined with blanks and without quoting.
bool Xdo(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    if (Run(arguments))
        return true;
    std::string command;
    for (const std::string& argument : arguments)
        command += (command.empty() ? "" : " ") + argument;
    LastFailureText() = command;
    return false;
}

std::vector<std::string> At(QPoint at)
{
    return {"mousemove", std::to_string(at.x()), std::to_string(at.y())};
}

}  // namespace

const std::string& LastFailure()
{
    return LastFailureText();
}

// A gesture that was not made has nothing for the program to take: no pause after it.
bool MoveTo(QPoint at)
{
    if (!Xdo(At(at)))
        return false;
    Pause(50ms);
    return true;
}

// A click where the move failed would land somewhere else: it is not made.
bool Click(QPoint at, int button)
{
    if (!MoveTo(at))
        return false;
    if (!Xdo({"click", std::to_string(button)}))
        return false;
    Pause();
    return true;
}

// Both clicks are made by one xdotool command, 80 ms apart, so the gap does not depend on how long
// a second process takes to start.
bool DoubleClick(QPoint at)
{
    if (!MoveTo(at))
        return false;
    if (!Xdo({"click", "--repeat", "2", "--delay", "80", "1"}))
        return false;
    Pause();
    return true;
}

bool Drag(QPoint from, QPoint to, bool release)
{
    if (!MoveTo(from) || !Xdo({"mousedown", "1"}))
        return false;
    Pause(100ms);
    // The way is split in eight so that the program sees motion with the button down, not one
    // jump. From x 100 to 180 the stops are 110, 120 and so on; multiplying before dividing makes
    // the last one exactly the target.
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        if (!Xdo(At(from + (to - from) * step / kSteps))) {
            // Let go where the mouse is: a button left down would start the next step's drag.
            (void)Release();
            return false;
        }
        Pause(40ms);
    }
    Pause(100ms);
    return !release || Release();
}

bool Release(int button)
{
    if (!Xdo({"mouseup", std::to_string(button)}))
        return false;
    Pause();
    return true;
}

bool Key(const std::string& name)
{
    // No --clearmodifiers: it lets go of a held mouse button, which would end a drag.
    if (!Xdo({"key", name}))
        return false;
    Pause();
    return true;
}

bool Type(const std::string& text)
{
    if (!Xdo({"type", "--delay", "30", text}))
        return false;
    Pause();
    return true;
}

// A failed search and a search without a match both give an empty list. Otherwise xdotool prints
// one window id to a line.
std::vector<std::string> FindWindows(const std::string& titlePattern)
{
    std::vector<std::string> windows;
    const auto found = Run({"xdotool", "search", "--onlyvisible", "--name", titlePattern});
    if (!found)
        return windows;
    std::istringstream lines(*found);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            windows.push_back(line);
    return windows;
}

// Looks once before it checks the time, so even a limit of zero finds a window already shown. With
// several matches the first one listed is returned.
std::optional<std::string> WaitForWindow(const std::string& titlePattern, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        const std::vector<std::string> windows = FindWindows(titlePattern);
        if (!windows.empty())
            return windows.front();
        Pause(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

bool WaitForNoWindow(const std::string& titlePattern, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!FindWindows(titlePattern).empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Pause(100ms);
    }
    return true;
}

QRect WindowGeometry(const std::string& window)
{
    // xwininfo reads the inside's place on the root window itself; xdotool's answer counts the
    // window manager's title bar in twice.
    const auto info = Run({"xwininfo", "-id", window});
    // Stays a null rectangle, with width and height 0, when xwininfo fails.
    QRect rect;
    if (!info)
        return rect;
    std::istringstream lines(*info);
    // Takes the number after the colon; atoi skips the blanks before it, so "  Width: 800" gives
    // 800.
    const auto value = [](const std::string& line) { return std::atoi(line.c_str() + line.find(':') + 1); };
    for (std::string line; std::getline(lines, line);) {
        // moveLeft and moveTop keep the size, and setWidth and setHeight keep the corner, so the
        // order of the lines does not matter.
        if (line.find("Absolute upper-left X:") != std::string::npos)
            rect.moveLeft(value(line));
        else if (line.find("Absolute upper-left Y:") != std::string::npos)
            rect.moveTop(value(line));
        else if (line.find("  Width:") != std::string::npos)
            rect.setWidth(value(line));
        else if (line.find("  Height:") != std::string::npos)
            rect.setHeight(value(line));
    }
    return rect;
}

std::optional<std::string> ActiveWindow()
{
    // The id is used as an argument later, so the newline at its end is cut off. Output of
    // newlines alone becomes an empty text, since npos + 1 is 0.
    auto window = Run({"xdotool", "getactivewindow"});
    if (window)
        window->erase(window->find_last_not_of("\n") + 1);
    return window;
}

std::optional<std::string> WindowName(const std::string& window)
{
    auto name = Run({"xdotool", "getwindowname", window});
    if (name)
        name->erase(name->find_last_not_of("\n") + 1);
    return name;
}

void Pause(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

}  // namespace hands

}  // namespace velk::test
