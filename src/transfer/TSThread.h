#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Base of the worker threads (transfer manager, roll call, scheduler). It owns the thread,
// starts the derived class's Run on it and carries the stop request that every Run polls
// between its cycles. A Run pauses through WaitForStop, which a stop cuts short, so a stop
// takes effect at once instead of after the pause. A derived class's destructor must call
// Stop(true) before it releases anything its Run uses.
class TSThread {
public:
    TSThread() = default;
    virtual ~TSThread();
    TSThread(const TSThread&) = delete;
    TSThread& operator=(const TSThread&) = delete;

    // Waits for a body still running from an earlier start, then starts a new one with the
    // stop request cleared. False when the thread could not be created.
    bool Start();
    // Asks a running body to stop; with wait, returns only after it has returned. Does
    // nothing while no body runs (the request is not kept for a later start). Never call it
    // with wait from the object's own body: it would wait for itself.
    void Stop(bool wait);
    bool IsStopRequested() const;
    bool IsRunning() const;
    // What the last body returned.
    int32_t GetResult() const;

protected:
    virtual int32_t Run() = 0;
    // Pauses the body for the time or until a stop is asked or Wake is called, whichever comes
    // first; true when a stop was asked.
    bool WaitForStop(std::chrono::milliseconds pause);
    // Any thread: cuts the body's current (or next) pause short, so that it runs its next cycle
    // now; the body goes on as usual.
    void Wake();

private:
    static int32_t ThreadProc(TSThread* self);
    void JoinFinishedThread();

    mutable std::recursive_mutex lock_;
    // Wakes a body pausing in WaitForStop (a stop or Wake), and a Stop waiting for the body to
    // return.
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;  // under wakeLock_
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    int32_t result_ = 0;
    std::thread thread_;
};
