#pragma once

#include <csignal>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, the terminal that started the program gone)
// turned into an event of the user-interface thread: the handler only writes a byte to a socket
// pair, whose other end a socket notifier reads, so that every event loop running there hears it,
// a modal box's own included (the way Qt gives for calling it from a Unix signal handler). One at
// a time; the handlers it replaced are put back when it goes.
class CQuitSignal {
public:
    // heard runs on the user-interface thread, once for each signal.
    explicit CQuitSignal(std::function<void()> heard);
    ~CQuitSignal();
    CQuitSignal(const CQuitSignal&) = delete;
    CQuitSignal& operator=(const CQuitSignal&) = delete;

    // false when the socket pair could not be made: the signals then end the program as the
    // system does.
    bool Listening() const { return notifier_ != nullptr; }

private:
    static void OnSignal(int);

    std::function<void()> heard_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
};
