#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

#include "transfer/TSThread.h"

// The scheduler thread. The send commands only raise a request flag; every 2 seconds a pass
// serves the program-all flag, then the panels-only flag (each by running its send operation
// on this thread, then clearing the flag), then, while the automatic re-programming cycle is
// on, raises the program-all flag itself when the next run time has come and moves that time
// on by the interval. The next run time moves from its own value, so runs missed while a send
// took longer than the interval are made up one a pass.
//
// The flags and the cycle's state are atomics: the user-interface thread sets them while this
// thread reads and clears them. The cycle state is not kept between program starts.
class CProgramDeviceThread : public TSThread {
public:
    using Clock = std::function<std::time_t()>;

    static constexpr std::chrono::milliseconds kPassInterval{2000};
    static constexpr int kDefaultMinutes = 10;

    // The document's send operations, run on this thread.
    struct Operations {
        std::function<void()> programAllDevices;
        std::function<void()> sendToPanelsOnly;
    };

    // The flags are the application's; they must outlive the thread.
    CProgramDeviceThread(std::atomic<bool>& programAllFlag, std::atomic<bool>& panelsOnlyFlag, Operations operations);
    // Stops the thread and waits for it.
    ~CProgramDeviceThread() override;

    // Calendar time in seconds; time() when not set. Set before start.
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // The pause between passes (tests shorten it). Set before start.
    void SetPassInterval(std::chrono::milliseconds interval) { passInterval_ = interval; }

    // On while off: the first automatic request comes at the next pass. On while on: nothing
    // changes. Off: the cycle stops.
    void EnableAutoReprogram(bool enable);
    bool IsAutoReprogramEnabled() const { return autoReprogram_.load(); }
    int GetAutoReprogramMinutes() const { return intervalMinutes_.load(); }
    // Applies from the next advance of the next run time.
    void SetAutoReprogramMinutes(int minutes) { intervalMinutes_ = minutes; }
    std::time_t GetNextRunTime() const { return nextRunTime_.load(); }
    std::time_t GetLastTestTime() const { return lastTestTime_.load(); }

    // One pass of the body without its pause.
    void RunPass();
    // Cuts the pause short: the requests raised are served now instead of at the next pass (a
    // stop of the sending has them end at once).
    void ServeRequestsNow() { Wake(); }

protected:
    int32_t Run() override;

private:
    std::time_t Now() const;

    std::atomic<bool>& programAllFlag_;
    std::atomic<bool>& panelsOnlyFlag_;
    Operations operations_;
    std::atomic<std::time_t> nextRunTime_{0};
    std::atomic<std::time_t> lastTestTime_{0};
    std::atomic<int32_t> intervalMinutes_{kDefaultMinutes};
    std::atomic<bool> autoReprogram_{false};
    Clock clock_;
    std::chrono::milliseconds passInterval_ = kPassInterval;
};
