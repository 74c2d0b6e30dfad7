#include "transfer/TSThread.h"

#include <system_error>

TSThread::~TSThread()
{
    Stop(true);
    JoinFinishedThread();
}

bool TSThread::Start()
{
    Stop(true);
    JoinFinishedThread();
    std::lock_guard guard(lock_);
    stopRequested_ = false;
    // running is set before the thread exists and under the lock, so a body that returns at
    // once still finds it set when it takes the lock to clear it.
    running_ = true;
    try {
        thread_ = std::thread(&TSThread::ThreadProc, this);
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    return true;
}

void TSThread::Stop(bool wait)
{
    std::unique_lock guard(lock_);
    if (!thread_.joinable() || !running_)
        return;
    {
        std::lock_guard wakeGuard(wakeLock_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    if (!wait)
        return;
    guard.unlock();
    std::unique_lock wakeGuard(wakeLock_);
    wake_.wait(wakeGuard, [this] { return !running_; });
}

bool TSThread::WaitForStop(std::chrono::milliseconds pause)
{
    std::unique_lock wakeGuard(wakeLock_);
    wake_.wait_for(wakeGuard, pause, [this] { return stopRequested_.load() || wakeRequested_; });
    wakeRequested_ = false;
    return stopRequested_;
}

void TSThread::Wake()
{
    {
        std::lock_guard wakeGuard(wakeLock_);
        wakeRequested_ = true;
    }
    wake_.notify_all();
}

bool TSThread::IsStopRequested() const
{
    std::lock_guard guard(lock_);
    return stopRequested_;
}

bool TSThread::IsRunning() const
{
    std::lock_guard guard(lock_);
    return running_;
}

int32_t TSThread::GetResult() const
{
    std::lock_guard guard(lock_);
    return result_;
}

int32_t TSThread::ThreadProc(TSThread* self)
{
    const int32_t result = self->Run();
    {
        std::lock_guard guard(self->lock_);
        std::lock_guard wakeGuard(self->wakeLock_);
        self->running_ = false;
        self->result_ = result;
    }
    self->wake_.notify_all();
    return result;
}

// The body has returned (running is clear); collect its thread, which ends right after.
void TSThread::JoinFinishedThread()
{
    std::thread finished;
    {
        std::lock_guard guard(lock_);
        if (running_ || !thread_.joinable())
            return;
        finished = std::move(thread_);
    }
    if (finished.get_id() == std::this_thread::get_id())
        finished.detach();
    else
        finished.join();
}
