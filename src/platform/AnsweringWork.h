#pragma once

#include <chrono>
#include <functional>

#include <QElapsedTimer>

namespace velk {

// Long work on the user-interface thread, step by step, during which the window keeps answering:
// between two steps, at most every kAnswerEvery, the events that came meanwhile are handled (the
// window is drawn, timers run), those of the keyboard and the mouse left for later as a paste
// leaves them between its targets, so that nothing the work holds changes under it; and a
// progress bar (position, range), the status bar's as the list's validation shows it, moves
// with the steps and goes when the work ends.
class CAnsweringWork {
public:
    static constexpr std::chrono::milliseconds kAnswerEvery{50};
    using ShowProgress = std::function<void(int position, int range)>;

    explicit CAnsweringWork(ShowProgress showProgress = {});
    ~CAnsweringWork();
    CAnsweringWork(const CAnsweringWork&) = delete;
    CAnsweringWork& operator=(const CAnsweringWork&) = delete;

    // Between two steps: done of count.
    void Step(int done, int count);
    // Whether such work is under way on the window's thread: what the events it lets through
    // would start there and take from under it (the window's close) waits for its end.
    static bool UnderWay() { return Depth() > 0; }

    // Step as a function, for the work's progress; the object must outlive it.
    std::function<void(int done, int count)> Steps()
    {
        return [this](int done, int count) { Step(done, count); };
    }

private:
    // The works under way, one inside another where an event let through starts one: only the
    // window's thread makes them.
    static int& Depth();

    ShowProgress showProgress_;
    QElapsedTimer sinceAnswered_;
    bool shown_ = false;
};

}  // namespace velk
