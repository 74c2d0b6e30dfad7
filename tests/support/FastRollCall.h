#pragma once

#include <chrono>

#include "transfer/TSConnectorThread.h"

namespace velk::test {

// A roll call of three short passes, for tests against a simulated device on loopback.
inline TSConnectorThread::Timing FastRollCallTiming()
{
    using namespace std::chrono_literals;
    TSConnectorThread::Timing timing;
    timing.tick = 1ms;
    timing.replyWindowTicks = 150;
    timing.pauseBetweenPolls = 10ms;
    timing.pauseBetweenRollCalls = 20ms;
    return timing;
}

}  // namespace velk::test
