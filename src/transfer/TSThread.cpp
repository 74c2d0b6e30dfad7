#include "transfer/TSThread.h"

#include <chrono>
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
    stopRequested_ = true;
    if (!wait)
        return;
    while (running_) {
        guard.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        guard.lock();
    }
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
    std::lock_guard guard(self->lock_);
    self->running_ = false;
    self->result_ = result;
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
