#pragma once

#include <functional>
#include <future>
#include <thread>

#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"

// Runs the action on this thread while a send run on another thread holds the document, as the
// scheduler's run does from its start to its end.
inline void DuringASendRun(CVelkDoc& document, const std::function<void()>& action)
{
    std::promise<void> held;
    std::promise<void> release;
    std::thread run([&] {
        const auto hold = document.Transfers().RunLock().HoldForRun();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    action();
    release.set_value();
    run.join();
}
