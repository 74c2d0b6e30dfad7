#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "ReportLog.h"
#include "platform/Format.h"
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

// The device ends the connection after records for three of four commands and half a
// record: the end is noticed at once, after the records before it, and only the commands
// still under way fail, each keeping its last operation.
TEST_F(ConfSocketTest, ClosedOrResetConnectionEndsTheCommandsStillUnderWay)
{
    const struct {
        bool reset;
        ConnectionFailure failure;
        const char* text;
    } cases[] = {
        {false, ConnectionFailure::Closed, "Failed: connection closed by the device"},
        {true, ConnectionFailure::Reset, "Failed: connection reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CConfSocket peer;
        ReportLog reports;
        peer.SetCallback(&lock, &ReportLog::Callback, &reports);
        peer.SetAddress("127.0.0.1");
        peer.SetPort(listener.LocalPort());
        ASSERT_EQ(peer.init(), 1);
        velk::Socket end = listener.Accept();
        peer.RegisterCommand(1, "done");
        peer.RegisterCommand(2, "refused");
        peer.RegisterCommand(3, "loading");
        peer.RegisterCommand(4, "waiting", 1);  // a programming command the device never began
        velk::test::Bytes bytes = StatusRecordBytes(1, 1, 100, "ok");
        for (const auto& record : {StatusRecordBytes(2, 1, -1, "Checksum error"), StatusRecordBytes(3, 3, 50, "Loading")})
            bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.resize(bytes.size() + 56, 0);
        ASSERT_EQ(end.Send(bytes.data(), bytes.size()), int(bytes.size()));
        if (c.reset) {
            const linger reset{1, 0};
            ASSERT_EQ(setsockopt(end.Handle(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
        }
        end.Close();

        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (!peer.GetFailure() && std::chrono::steady_clock::now() < deadline) {
            peer.Poll();
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(peer.GetFailure(), c.failure);
        EXPECT_EQ(reports.Updates().size(), 3u);
        EXPECT_FALSE(peer.IsFinished());

        EXPECT_EQ(peer.ReportFailure(*peer.GetFailure()), 2);
        const auto updates = reports.Updates();
        ASSERT_EQ(updates.size(), 5u);
        // Each under its operation: the device's last word, else what it was sent for.
        const std::pair<std::string, int> ended[] = {{"loading", 3}, {"waiting", 1}};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(updates[3 + i].first, ended[i].first);
            EXPECT_EQ(updates[3 + i].second.operation, ended[i].second);
            EXPECT_EQ(updates[3 + i].second.progress, -1);
            EXPECT_EQ(updates[3 + i].second.Message(), c.text);
        }
        EXPECT_EQ(peer.ReportFailure(ConnectionFailure::NoAnswer), 0);  // each command ends once
    }
}

}  // namespace

namespace {

// A failed connect is explained by the program's table, and where the table names no cause,
// in the system's own words: never a bare number.
TEST(SocketConnect, EveryFailureHasItsExplanation)
{
    const struct {
        int code;
        const char* system;
        const char* text;
    } cases[] = {
        {velk::WSAECONNREFUSED, "Connection refused",
         "Could not get socket to connect: 0: 0x274d: : The attempt to connect was rejected. WSAECONNREFUSED is 0x274d"},
        {velk::WSAEADDRNOTAVAIL, "Cannot assign requested address",
         "Could not get socket to connect: 0: 0x2741: : The specified address 10.1.0.3:5001 is not available from the "
         "local machine"},
        {velk::WSAEHOSTUNREACH, "No route to host", "Could not get socket to connect: 0: 0x2751: No route to host"},
        {velk::WSAEHOSTDOWN, "Host is down", "Could not get socket to connect: 0: 0x2750: Host is down"},
        {velk::WSAEHOSTUNREACH, "", "Could not get socket to connect: 0: 0x2751: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectFailureText(c.code, c.system, "10.1.0.3", 5001), c.text) << c.code;
}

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

namespace {

// A device that takes the connection and reads nothing (a receive window of the smallest size)
// holds a packet's send no longer than its limit, nor past a stop: at the limit the device fails
// as not answering, the text saying how much of the packet it took; given up for a stop, the send
// keeps no cause, the stop being the one.
TEST(ConfSocketSend, APacketTheDeviceDoesNotReadGivesUpAtItsLimitOrAtAStop)
{
    const struct {
        const char* name;
        std::chrono::milliseconds limit;
        bool stop;
    } cases[] = {{"the limit", 1s, false}, {"a stop", 60s, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        velk::Socket listener;
        ASSERT_TRUE(listener.Create(velk::Socket::Kind::Stream) && listener.SetReceiveBufferSize(1) &&
                    listener.Bind("127.0.0.1", 0) && listener.Listen(1));
        std::recursive_mutex lock;
        ReportLog log;
        CConfSocket connection;
        connection.SetCallback(&lock, &ReportLog::Callback, &log);
        connection.SetAddress("127.0.0.1");
        connection.SetPort(listener.LocalPort());
        ASSERT_EQ(connection.init(), 1);
        velk::Socket device = listener.Accept();
        // More than every buffer on the way takes.
        const std::vector<char> packet(16 << 20, 'p');
        std::atomic<bool> stop{false};
        const auto began = std::chrono::steady_clock::now();
        auto sending = std::async(std::launch::async, [&] {
            return connection.sendChars(packet.data(), packet.size(), c.limit, [&] { return stop.load(); });
        });
        stop = c.stop;
        if (sending.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "the send still waits after 5 s";
            device.Close();  // lets it go
        }
        const int sent = sending.get();
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_GT(sent, 0);
        EXPECT_LT(sent, static_cast<int>(packet.size()));
        if (c.stop) {
            EXPECT_LT(took, 1s);
            EXPECT_FALSE(connection.GetFailure());
            EXPECT_EQ(connection.GetFailureText(), "");
        } else {
            EXPECT_GE(took, 1s);
            EXPECT_EQ(connection.GetFailure(), ConnectionFailure::NoAnswer);
            EXPECT_EQ(connection.GetFailureText(),
                      velk::Format("the device took %d of the command packet's %zu bytes and no more within 1 s", sent,
                                   packet.size()));
        }
    }
}

}  // namespace
