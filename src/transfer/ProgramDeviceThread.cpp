#include "transfer/ProgramDeviceThread.h"

CProgramDeviceThread::CProgramDeviceThread(std::atomic<bool>& programAllFlag, std::atomic<bool>& panelsOnlyFlag,
                                           Operations operations)
    : programAllFlag_(programAllFlag), panelsOnlyFlag_(panelsOnlyFlag), operations_(std::move(operations))
{
}

CProgramDeviceThread::~CProgramDeviceThread()
{
    Stop(true);
}

void CProgramDeviceThread::EnableAutoReprogram(bool enable)
{
    if (!enable) {
        autoReprogram_ = false;
        return;
    }
    if (autoReprogram_)
        return;
    // The time first, then the switch: the thread never sees the cycle on with an old time.
    nextRunTime_ = Now();
    autoReprogram_ = true;
}

int32_t CProgramDeviceThread::Run()
{
    if (IsStopRequested())
        return 0;
    do {
        RunPass();
    } while (!WaitForStop(passInterval_));
    return 0;
}

void CProgramDeviceThread::RunPass()
{
    // A request raised while its run is under way is cleared with it.
    if (programAllFlag_) {
        if (operations_.programAllDevices)
            operations_.programAllDevices();
        programAllFlag_ = false;
    }
    if (panelsOnlyFlag_) {
        if (operations_.sendToPanelsOnly)
            operations_.sendToPanelsOnly();
        panelsOnlyFlag_ = false;
    }
    if (autoReprogram_) {
        const std::time_t now = Now();
        lastTestTime_ = now;
        if (now >= nextRunTime_) {
            programAllFlag_ = true;
            nextRunTime_ = nextRunTime_ + static_cast<std::time_t>(intervalMinutes_) * 60;
        }
    }
}

std::time_t CProgramDeviceThread::Now() const
{
    return clock_ ? clock_() : std::time(nullptr);
}
