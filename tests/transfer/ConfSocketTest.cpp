#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ReportLog.h"
#include "platform/Socket.h"
#include "support/SimulatedDevice.h"
#include "transfer/ConfSocket.h"

namespace {

using namespace std::chrono_literals;
using velk::test::ReportLog;
using velk::test::StatusRecordBytes;

// The test plays the device: a listening socket on loopback whose connection it feeds by hand.
class ConfSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.Create(velk::Socket::Kind::Stream));
        ASSERT_TRUE(listener.Bind("127.0.0.1", 0));
        ASSERT_TRUE(listener.Listen(1));
        connection.SetCallback(&lock, &ReportLog::Callback, &log);
        connection.SetAddress("127.0.0.1");
        connection.SetPort(listener.LocalPort());
        ASSERT_EQ(connection.init(), 1);
        device = listener.Accept();
        ASSERT_TRUE(device.IsOpen());
    }

    void Send(const velk::test::Bytes& bytes) { ASSERT_EQ(device.Send(bytes.data(), bytes.size()), int(bytes.size())); }

    bool PollUntil(size_t reports)
    {
        return log.WaitFor(reports, 2s, [this] { connection.Poll(); });
    }

    std::recursive_mutex lock;
    ReportLog log;
    velk::Socket listener;
    velk::Socket device;
    CConfSocket connection;
};

TEST_F(ConfSocketTest, FinishedWhenEveryRegisteredCommandReachedOneHundred)
{
    connection.RegisterCommand(100, "panel1");
    connection.RegisterCommand(101, "panel2");
    connection.RegisterCommand(101, "other");  // the first entry stays

    Send(StatusRecordBytes(100, 1, 100, "done"));
    ASSERT_TRUE(PollUntil(1));
    EXPECT_FALSE(connection.IsFinished());

    Send(StatusRecordBytes(101, 1, -1, "failed"));
    Send(StatusRecordBytes(555, 1, 100, "not ours"));
    ASSERT_TRUE(PollUntil(3));
    EXPECT_FALSE(connection.IsFinished());

    Send(StatusRecordBytes(101, 3, 150, "over"));
    ASSERT_TRUE(PollUntil(4));
    EXPECT_TRUE(connection.IsFinished());

    const auto updates = log.Updates();
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0].first, "panel1");
    EXPECT_EQ(updates[1].first, "panel2");
    EXPECT_EQ(updates[1].second.progress, -1);
    EXPECT_EQ(updates[2].first, "");  // an id never registered
    EXPECT_EQ(updates[3].second.operation, 3);
    EXPECT_EQ(updates[3].second.Message(), "over");
}

TEST_F(ConfSocketTest, GeneralMessageAndPartRecords)
{
    connection.RegisterCommand(7, "panel");
    // A general message without a NUL in its 100 bytes is cut to 99 characters.
    auto general = StatusRecordBytes(-1, 0, 100, std::string(100, 'g'));
    auto second = StatusRecordBytes(7, 1, 40, "half");
    velk::test::Bytes chunk = general;
    chunk.insert(chunk.end(), second.begin(), second.begin() + 88);  // 200 bytes in all
    Send(chunk);
    ASSERT_TRUE(PollUntil(1));
    std::this_thread::sleep_for(50ms);
    connection.Poll();
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.General(), std::vector<std::string>{"-|" + std::string(99, 'g')});
    EXPECT_FALSE(connection.IsFinished());

    Send(velk::test::Bytes(second.begin() + 88, second.end()));
    ASSERT_TRUE(PollUntil(2));
    EXPECT_EQ(log.Updates().at(0).second.progress, 40);
    EXPECT_EQ(log.Updates().at(0).second.Message(), "half");
}

TEST_F(ConfSocketTest, PerCommandMessageKeepsAllHundredCharacters)
{
    connection.RegisterCommand(8, "panel");
    Send(StatusRecordBytes(8, 1, 10, std::string(100, 'm')));
    ASSERT_TRUE(PollUntil(1));
    EXPECT_EQ(log.Updates().at(0).second.Message(), std::string(100, 'm'));
}

}  // namespace

namespace {

// A device's address is kept as its roll-call reply gave it, blanks after it included.
TEST(SocketConnect, TakesAnAddressWithTrailingBlanks)
{
    velk::Socket listener;
    ASSERT_TRUE(listener.Create(velk::Socket::Kind::Stream));
    ASSERT_TRUE(listener.Bind("127.0.0.1", 0));
    ASSERT_TRUE(listener.Listen(1));
    velk::Socket client;
    ASSERT_TRUE(client.Create(velk::Socket::Kind::Stream));
    EXPECT_TRUE(client.Connect("127.0.0.1   ", listener.LocalPort()));
    velk::Socket refused;
    ASSERT_TRUE(refused.Create(velk::Socket::Kind::Stream));
    EXPECT_FALSE(refused.Connect("not an address", listener.LocalPort()));
}

}  // namespace
