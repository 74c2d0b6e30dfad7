/*
 * Checks how a TSThread starts, pauses, stops and hands back the value its body returned. Two
 * small subclasses supply the bodies: one loops or returns at once, the other sits in a long
 * pause. The test thread first polls an atomic or IsRunning until the body has reached the wanted
 * point, then calls Stop or Wake and reads the result. Different return values show which way a
 * body ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "transfer/TSThread.h"

namespace {

using namespace std::chrono_literals;

// Counts its cycles until asked to stop; or returns at once with a value.
class CountingThread : public TSThread {
public:
    explicit CountingThread(bool returnAtOnce = false) : returnAtOnce_(returnAtOnce) {}
    // The body reads members of this class, so it has to end before they are destroyed; a base
    // destructor would run too late for that.
    ~CountingThread() override { Stop(true); }

    // Atomic because the test polls them while the body writes them.
    std::atomic<int> cycles{0};
    std::atomic<int> bodies{0};

protected:
    int32_t Run() override
    {
        ++bodies;
        if (returnAtOnce_)
            return 42;
        while (!IsStopRequested()) {
            ++cycles;
            std::this_thread::sleep_for(5ms);
        }
        return 7;
    }

private:
    bool returnAtOnce_;
};

// Pauses far longer than any test runs, unless a stop cuts the pause short.
class PausingThread : public TSThread {
public:
    ~PausingThread() override { Stop(true); }
    std::atomic<bool> pausing{false};

protected:
    int32_t Run() override
    {
        pausing = true;
        // 1 means a stop ended the pause; 0 means a wake did, or the ten minutes ran out.
        return WaitForStop(std::chrono::minutes(10)) ? 1 : 0;
    }
};

TEST(TSThread, AStopCutsAPauseShort)
{
    PausingThread thread;
    ASSERT_TRUE(thread.Start());
    // The flag is set just before the pause begins, so the stop may come slightly ahead of it; the
    // result must be 1 either way.
    while (!thread.pausing)
        std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    thread.Stop(true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(thread.GetResult(), 1) << "the pause ended by the stop";
}

// Wake ends a pause without a stop: the body goes on (here it returns 0), whether the wake
// came during the pause or before it began.
TEST(TSThread, WakeCutsAPauseShortWithoutAStop)
{
    class WakeablePausingThread : public PausingThread {
    public:
        using TSThread::Wake;
    };
    for (const bool beforeThePause : {false, true}) {
        WakeablePausingThread thread;
        if (beforeThePause)
            thread.Wake();
        ASSERT_TRUE(thread.Start());
        while (!thread.pausing)
            std::this_thread::sleep_for(1ms);
        if (!beforeThePause)
            thread.Wake();
        // Gives up after about 5 s (1000 times 5 ms), far below the ten-minute pause, so a lost
        // wake fails the assertion below instead of hanging.
        for (int i = 0; i < 1000 && thread.IsRunning(); ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_FALSE(thread.IsRunning()) << beforeThePause;
        EXPECT_EQ(thread.GetResult(), 0) << beforeThePause;
        EXPECT_FALSE(thread.IsStopRequested());
    }
}

TEST(TSThread, StopWithWaitOnANeverStartedThreadReturnsAtOnce)
{
    CountingThread thread;
    const auto start = std::chrono::steady_clock::now();
    thread.Stop(true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsStopRequested());
}

TEST(TSThread, BodyThatReturnsAtOnceLeavesItsResult)
{
    CountingThread thread(true);
    EXPECT_TRUE(thread.Start());
    for (int i = 0; i < 200 && thread.IsRunning(); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetResult(), 42);
}

TEST(TSThread, StopWithWaitEndsTheBodyAndKeepsItsResult)
{
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    // Two cycles prove the body is inside its loop, so the 7 comes from a loop that was stopped.
    while (thread.cycles < 2)
        std::this_thread::sleep_for(1ms);
    thread.Stop(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetResult(), 7);
}

TEST(TSThread, StopWithoutWaitThenDestructorWaitsForTheBody)
{
    auto thread = std::make_unique<CountingThread>();
    ASSERT_TRUE(thread->Start());
    thread->Stop(false);
    EXPECT_TRUE(thread->IsStopRequested());
    thread.reset();  // must not return while the body still runs on a dead object
}

TEST(TSThread, StartAgainWaitsForTheEarlierBodyAndClearsTheStopRequest)
{
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Stop(false);
    // The first body may still be in its 5 ms sleep here. If the request were not cleared, the
    // second body would leave its loop at once.
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_TRUE(thread.IsRunning());
    for (int i = 0; i < 400 && thread.bodies < 2; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(thread.bodies, 2);
    thread.Stop(true);
}

TEST(TSThread, StopWhileNothingRunsIsNotRememberedForTheNextStart)
{
    CountingThread thread(true);
    ASSERT_TRUE(thread.Start());
    // The stop must meet a body that has already ended.
    while (thread.IsRunning())
        std::this_thread::sleep_for(1ms);
    thread.Stop(false);
    EXPECT_FALSE(thread.IsStopRequested());
}

}  // namespace
