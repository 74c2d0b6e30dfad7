/*
 * Passes Unix quit signals to the event loop through a socket pair: OnSignal writes a byte at one
 * end, the notifier reads it at the other and calls heard_.
 */
#include "app/QuitSignal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <iterator>
#include <utility>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The socket pair of the one CQuitSignal: all a signal handler may touch.
int g_quitPair[2] = {-1, -1};

}  // namespace

CQuitSignal::CQuitSignal(std::function<void()> heard) : heard_(std::move(heard))
{
    // A second object made while the pair is open gets no notifier, so its destructor leaves the
    // first one's handlers and sockets alone.
    if (g_quitPair[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitPair) != 0)
        return;
    notifier_ = new QSocketNotifier(g_quitPair[0], QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] {
        char byte;
        if (::read(g_quitPair[0], &byte, 1) == 1 && heard_)
            heard_();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        sigaction(kQuitSignals[i], &action, &previous_[i]);
}

CQuitSignal::~CQuitSignal()
{
    if (!notifier_)
        return;
    // The old handlers go back before the sockets close, so that a signal arriving in between does
    // not write to a closed one.
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        sigaction(kQuitSignals[i], &previous_[i], nullptr);
    delete notifier_;
    for (int& end : g_quitPair)
        ::close(std::exchange(end, -1));
}

void CQuitSignal::OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitPair[1], &byte, 1);
}
