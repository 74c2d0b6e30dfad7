/*
 * Checks how the program thread serves its two request flags and its timed reprogramming. Most
 * tests call RunPass themselves under a clock they move by hand, so the schedule can be checked to
 * the second without waiting. The operations just note that they ran, which makes their order
 * visible. The last test starts real threads to check the pass interval and a prompt stop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/ScriptedPrompt.h"
#include "transfer/ProgramDeviceThread.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;

class ProgramDeviceThreadTest : public ::testing::Test {
protected:
    CProgramDeviceThread::Operations Operations()
    {
        CProgramDeviceThread::Operations operations;
        operations.programAllDevices = [this] { runs.push_back("all"); };
        operations.sendToPanelsOnly = [this] { runs.push_back("panels"); };
        return operations;
    }

    std::atomic<bool> programAll{false};
    std::atomic<bool> panelsOnly{false};
    std::vector<std::string> runs;
    // Stands still unless a test adds to it; the thread reads it anew through the clock set in
    // SetUp.
    std::time_t now = 1000000;
    // Declared last, so the flags it refers to and the list its operations write to are built
    // before it and destroyed after it.
    CProgramDeviceThread thread{programAll, panelsOnly, Operations()};

    void SetUp() override
    {
        thread.SetClock([this] { return now; });
    }
};

TEST_F(ProgramDeviceThreadTest, ProgramAllBeforePanelsOnlyBeforeTheCycleTest)
{
    EXPECT_EQ(thread.GetAutoReprogramMinutes(), 10);
    EXPECT_FALSE(thread.IsAutoReprogramEnabled());
    programAll = true;
    panelsOnly = true;
    // One pass serves both flags, the full run first, and clears them.
    thread.RunPass();
    EXPECT_EQ(runs, (std::vector<std::string>{"all", "panels"}));
    EXPECT_FALSE(programAll);
    EXPECT_FALSE(panelsOnly);

    // A request the cycle raises is served at the next pass.
    thread.SetAutoReprogramMinutes(1);
    thread.EnableAutoReprogram(true);
    thread.RunPass();
    EXPECT_TRUE(programAll);
    // The cycle test comes after the flags in a pass, so the request it has just raised has not
    // run yet: still the two runs from before.
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(thread.GetNextRunTime(), now + 60);
    EXPECT_EQ(thread.GetLastTestTime(), now);
    thread.RunPass();
    EXPECT_EQ(runs.back(), "all");
    EXPECT_FALSE(programAll);

    // Switching on while on keeps the schedule; off and on again asks at once.
    now += 30;
    thread.EnableAutoReprogram(true);
    thread.RunPass();
    // Only 30 of the 60 seconds have passed, and enabling again did not restart the schedule.
    EXPECT_FALSE(programAll);
    thread.EnableAutoReprogram(false);
    thread.EnableAutoReprogram(true);
    thread.RunPass();
    EXPECT_TRUE(programAll);
}

TEST_F(ProgramDeviceThreadTest, MissedCyclesAreMadeUpOnePerPass)
{
    thread.SetAutoReprogramMinutes(1);
    thread.EnableAutoReprogram(true);
    const std::time_t start = now;
    now += 150;  // a run took two and a half minutes
    int raised = 0;
    for (int pass = 0; pass < 6; ++pass) {
        thread.RunPass();
        // Taking the flag back after each pass counts each request once and keeps the next pass
        // from running it.
        raised += programAll.exchange(false) ? 1 : 0;
    }
    // Requests at start, +60 and +120 are due; +180 is not.
    EXPECT_EQ(raised, 3);
    // The next time is counted from the last due time, not from the clock, which would have given
    // start + 210.
    EXPECT_EQ(thread.GetNextRunTime(), start + 180);
}

TEST_F(ProgramDeviceThreadTest, RequestRaisedDuringItsRunIsClearedWithIt)
{
    CProgramDeviceThread::Operations operations;
    operations.programAllDevices = [this] {
        runs.push_back("all");
        programAll = true;  // the command given again while the run executes
    };
    CProgramDeviceThread busy(programAll, panelsOnly, operations);
    programAll = true;
    // The flag is cleared after the operation returns, so the request raised inside it goes too
    // and the second pass finds nothing to do.
    busy.RunPass();
    busy.RunPass();
    EXPECT_EQ(runs, std::vector<std::string>{"all"});
}

TEST_F(ProgramDeviceThreadTest, ThreadServesAFlagAndStopsPromptly)
{
    // Atomic because the worker's thread counts while this one reads.
    std::atomic<int> served{0};
    CProgramDeviceThread::Operations operations;
    operations.programAllDevices = [&served] { ++served; };
    CProgramDeviceThread worker(programAll, panelsOnly, operations);
    worker.SetPassInterval(20ms);
    ASSERT_TRUE(worker.Start());
    programAll = true;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (served == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(served, 1);

    CProgramDeviceThread slow(programAll, panelsOnly, {});
    ASSERT_TRUE(slow.Start());
    const auto asked = std::chrono::steady_clock::now();
    slow.Stop(true);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);  // not a whole 2-second pause
}

}  // namespace
}  // namespace velk::test
