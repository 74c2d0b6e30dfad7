#pragma once

#include <mutex>

// A lock that the thread holding it may take again, as the worker threads expect of their
// critical sections. Also usable with std::lock_guard.
class CCriticalLock {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mutex_;
};
