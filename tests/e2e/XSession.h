// An X server of the test's own with a small window manager, and the hands of a person at it:
// Xvfb with openbox, driven with xdotool. Everything runs in the test's network namespace, so
// the program's roll call and the simulated devices meet on its loopback.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include <sys/types.h>

namespace velk::test {

class XSession {
public:
    XSession() = default;
    // Ends the window manager and the server.
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server with one screen of that size (96 dots an inch) and the window manager
    // on it; false, with the reason in Error(), when either does not come up.
    bool Start(QSize screen);
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string error_;
};

// What a person's hands do at the screen, through xdotool on the display in DISPLAY. Screen
// coordinates throughout. Each gesture is true when every xdotool command of it succeeded: a
// move, click or key that failed is never taken for done.
namespace hands {

// Runs a command to its end; its standard output, or none when it failed.
std::optional<std::string> Run(const std::vector<std::string>& argv);

[[nodiscard]] bool MoveTo(QPoint at);
[[nodiscard]] bool Click(QPoint at, int button = 1);
[[nodiscard]] bool DoubleClick(QPoint at);
// Pressed at from, moved there in steps, released at to (release false: left held).
[[nodiscard]] bool Drag(QPoint from, QPoint to, bool release = true);
[[nodiscard]] bool Release(int button = 1);
// An X key name: "Return", "Escape", "ctrl+s", "alt+F4", "space".
[[nodiscard]] bool Key(const std::string& name);
[[nodiscard]] bool Type(const std::string& text);
// The xdotool command that failed last, for the failure's message.
const std::string& LastFailure();

// The visible top-level windows whose title matches the regular expression.
std::vector<std::string> FindWindows(const std::string& titlePattern);
// Waits until one is shown; its window id.
std::optional<std::string> WaitForWindow(const std::string& titlePattern, std::chrono::milliseconds limit);
// Waits until none is shown.
bool WaitForNoWindow(const std::string& titlePattern, std::chrono::milliseconds limit);
// The window's inside (without the window manager's frame) in screen coordinates.
QRect WindowGeometry(const std::string& window);
// The window that has the keyboard focus; none when xdotool cannot tell.
std::optional<std::string> ActiveWindow();
// The window's title; none when xdotool cannot read it.
std::optional<std::string> WindowName(const std::string& window);

// Lets the program take what was sent before the next step.
void Pause(std::chrono::milliseconds time = std::chrono::milliseconds(300));

}  // namespace hands

}  // namespace velk::test
