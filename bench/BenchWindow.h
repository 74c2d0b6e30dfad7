// The real program's main window as the window benchmarks drive it: a click on a main tab, the
// refresh timer's tick that follows it, and the window's thread run until it is idle.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include <spawn.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPoint>
#include <QTabBar>

#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "controller/VButton.h"

namespace bench {

// A click of the left button at a place on the screen as a person's hand makes it (xdotool, on a
// real X server): the process doing it, to be waited for, or -1 when it could not start. The
// pointer goes elsewhere first: a move with --sync to where the pointer already is waits for a
// move that never comes.
inline pid_t ClickOnScreen(QPoint at)
{
    const std::string x = std::to_string(at.x());
    const std::string y = std::to_string(at.y());
    const char* const argv[] = {"xdotool", "mousemove", "--sync", "1", "1", "mousemove", "--sync",
                                x.c_str(), y.c_str(), "click", "1", nullptr};
    pid_t hand = -1;
    return posix_spawnp(&hand, "xdotool", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0 ? hand : -1;
}

// Until nothing posted is left: what the events posted in turn runs too.
inline void SettleWindow()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The refresh timer's tick and what follows it, the window drawn.
inline void TickWindow(CMainFrame& frame, QWidget& drawn)
{
    frame.OnTimer(CMainFrame::kRefreshTimerId);
    SettleWindow();
    drawn.repaint();
    SettleWindow();
}

// A click on the tab: the tab bar's change reaches the strip, then the tick that takes the
// flags it raised; drawn is what is drawn after it.
inline void ClickTab(CMainWinTab& strip, CMainFrame& frame, int tab, QWidget& drawn)
{
    strip.TabBar()->setCurrentIndex(tab);
    TickWindow(frame, drawn);
}

// The application whose window thread is timed stretch by stretch: each event it hands out from
// its loop (not one handed out within another) is one stretch, and the longest since Restart is
// how long the window stood still. Work a benchmark calls directly is in no stretch: what it
// times this way it posts.
class StretchTimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    using Clock = std::chrono::steady_clock;

    void Restart()
    {
        longest_ = {};
        pressed_ = {};
        lastWork_ = {};
        pressedCpuMs_ = lastWorkCpuMs_ = 0;
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
    // The window thread's processor time over the last click ClickUntilIdle timed: from the
    // press taken to the end of the last stretch of work.
    double ClickCpuMs() const { return std::max(0.0, lastWorkCpuMs_ - pressedCpuMs_); }

    // The calling thread's processor time, in milliseconds.
    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    // As a person at the screen sees a click: from the moment the window's thread takes the
    // mouse press until it has been idle for the span given (a stretch under a millisecond, a
    // timer's tick with nothing to do, is no work). Runs the thread's events until then; the
    // click in milliseconds, or a negative number when no press came within the time given.
    double ClickUntilIdle(std::chrono::milliseconds idle, std::chrono::milliseconds patience)
    {
        const Clock::time_point deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            processEvents(QEventLoop::WaitForMoreEvents);
            if (pressed_ == Clock::time_point{})
                continue;
            const Clock::time_point busy = std::max(pressed_, lastWork_);
            if (Clock::now() - busy >= idle)
                return std::chrono::duration<double, std::milli>(busy - pressed_).count();
        }
        return -1;
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_ > 0)
            return Handle(receiver, event);
        const auto start = Clock::now();
        if (event->type() == QEvent::MouseButtonPress && pressed_ == Clock::time_point{}) {
            pressed_ = start;
            pressedCpuMs_ = lastWorkCpuMs_ = ThreadCpuMs();
        }
        const bool handled = Handle(receiver, event);
        const auto end = Clock::now();
        longest_ = std::max(longest_, end - start);
        if (end - start >= std::chrono::milliseconds(1)) {
            lastWork_ = end;
            if (pressed_ != Clock::time_point{})
                lastWorkCpuMs_ = ThreadCpuMs();
        }
        return handled;
    }

private:
    bool Handle(QObject* receiver, QEvent* event)
    {
        ++depth_;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        return QApplication::notify(receiver, event);
    }

    int depth_ = 0;
    std::chrono::steady_clock::duration longest_{};
    Clock::time_point pressed_{};
    Clock::time_point lastWork_{};
    double pressedCpuMs_ = 0;
    double lastWorkCpuMs_ = 0;
};

// The refresh timer's tick posted, as its timer would deliver it, and the window's thread run
// until it is idle: the tick is a stretch of that thread.
inline void PostTickWindow(CMainFrame& frame)
{
    QMetaObject::invokeMethod(&frame, [&frame] { frame.OnTimer(CMainFrame::kRefreshTimerId); }, Qt::QueuedConnection);
    SettleWindow();
}

// The OK button of the editor shown in the window; nullptr when none is shown.
inline CVButton* ShownOkButton(CMainFrame& frame)
{
    CVButton* ok = nullptr;
    for (CVButton* button : frame.findChildren<CVButton*>())
        if (button->text() == "OK" && button->isVisible())
            ok = button;
    return ok;
}

// A click on the button posted as the button gets it, and the window's thread run until it is
// idle: the refresh tick that follows included.
inline void PostClick(CVButton& button, CMainFrame& frame)
{
    QMetaObject::invokeMethod(&button, [&button] { button.click(); }, Qt::QueuedConnection);
    SettleWindow();
    PostTickWindow(frame);
}

// The index of the named tab, the strip left on its first tab; -1 when there is none.
inline int TabIndex(CMainWinTab& strip, const std::string& name)
{
    if (!strip.SelectTab(name))
        return -1;
    const int tab = strip.GetCurSel();
    strip.SetCurSel(0);
    return tab;
}

}  // namespace bench
