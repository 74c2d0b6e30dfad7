#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <string>
#include <vector>
#include <unistd.h>

#include "model/DeviceDiscovery.h"
#include "platform/Format.h"
#include "support/FastRollCall.h"
#include "support/NetworkNamespace.h"
#include "support/SimulatedDevice.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "platform/TextFile.h"
#include "transfer/DeviceTexts.h"
#include "transfer/TSConnectorThread.h"

namespace {

using namespace std::chrono_literals;
using velk::test::Bytes;
using velk::test::RollCallAnswer;
using velk::test::SimulatedDevice;

CDeviceRecord Record(const std::string& name, const std::string& model = "MKP-32", int port = 5000)
{
    CDeviceRecord record;
    record.name = name;
    record.model = model;
    record.deviceType = 2;
    record.deviceFamily = 2;
    record.port = port;
    record.address = "10.0.0.9";
    return record;
}

TEST(DiscoveredDeviceList, ComparisonIgnoresOrderAndNodeIdButCountsDuplicates)
{
    CDiscoveredDeviceList a, b;
    a.Append(Record("A"));
    a.Append(Record("B"));
    b.Append(Record("B"));
    auto changedNode = Record("A");
    changedNode.nodeId = 9;
    b.Append(changedNode);
    EXPECT_TRUE(a.IsSame(b));

    // Two unnamed devices against one unnamed device and another: not the same.
    CDiscoveredDeviceList twoUnnamed, oneUnnamed;
    twoUnnamed.Append(Record(""));
    twoUnnamed.Append(Record(""));
    oneUnnamed.Append(Record(""));
    oneUnnamed.Append(Record("", "MKP-48"));
    EXPECT_TRUE(twoUnnamed.Differs(oneUnnamed));
    EXPECT_TRUE(oneUnnamed.Differs(twoUnnamed));

    CDiscoveredDeviceList portChanged;
    portChanged.Append(Record("A", "MKP-32", 5001));
    portChanged.Append(Record("B"));
    EXPECT_TRUE(a.Differs(portChanged));
}

TEST(DiscoveredDeviceList, LookUpsByTrimmedNameAndExactModel)
{
    CDiscoveredDeviceList list;
    list.Append(Record("PANEL 1", "MKP-128"));
    CDeviceRecord out;
    out.name = "stale";
    EXPECT_TRUE(list.Lookup("  PANEL 1 ", out));
    EXPECT_EQ(out.model, "MKP-128");
    EXPECT_FALSE(list.Lookup("", out));
    EXPECT_EQ(out.port, -1);
    EXPECT_TRUE(list.LookupOfModel("PANEL 1", "MKP-128", 2, out));
    EXPECT_FALSE(list.LookupOfModel("PANEL 1", "mkp-128", 2, out));
    EXPECT_FALSE(list.LookupOfModel("PANEL 1", "MKP-128", 4, out));
    EXPECT_EQ(out.name, "");
    EXPECT_FALSE(list.Lookup("panel 1", out));
    EXPECT_EQ(list.GetTypeOf("PANEL 1"), 2);
    EXPECT_EQ(list.GetFamilyOf("nobody"), -1);
    EXPECT_EQ(list.GetNameAt(1), "");
}

// Every device of a large roll call found by its name: a few names compared a look-up, where a
// walk of the list would compare half of them. A look-up that walks the list again compares no
// name through the index, and fails the lower bound. The first of two names that trim alike is
// the one found.
TEST(DiscoveredDeviceList, EachNameIsFoundThroughTheIndexNotByAWalk)
{
    constexpr int kDevices = 4096;  // a balanced tree of these is at most 24 names deep
    CDiscoveredDeviceList list;
    for (int i = 0; i < kDevices; ++i)
        list.Append(Record(velk::Format(" DEV %05d  ", i)));
    list.Append(Record("DEV 00007", "MKP-48"));
    const uint64_t before = list.NameComparisons();
    for (int i = 0; i < kDevices; ++i)
        ASSERT_EQ(list.FindByName(velk::Format("DEV %05d", i)), i);
    EXPECT_EQ(list.FindByName("DEV 99999"), -1);
    const uint64_t compared = list.NameComparisons() - before;
    EXPECT_GE(compared, static_cast<uint64_t>(kDevices));
    EXPECT_LE(compared, static_cast<uint64_t>(kDevices + 1) * 26);
    EXPECT_EQ(list.GetModelOf("DEV 00007"), "MKP-32");

    // A copy finds the same; so does the list after a Clear and a new roll call.
    CDiscoveredDeviceList copy;
    copy.Copy(list);
    EXPECT_EQ(copy.FindByName("DEV 04095"), 4095);
    list.Clear();
    EXPECT_EQ(list.FindByName("DEV 00001"), -1);
    list.Append(Record("DEV 00001"));
    EXPECT_EQ(list.FindByName("DEV 00001"), 0);
}

TEST(DeviceTexts, FamilyAndType)
{
    EXPECT_EQ(FamilyToText(1), "Router");
    EXPECT_EQ(FamilyToText(2), "Master Control");
    EXPECT_EQ(FamilyToText(3), "Machine Control");
    EXPECT_EQ(FamilyToText(4), "Miscellaneous");
    EXPECT_EQ(FamilyToText(7), "Device Family Unknown");
    EXPECT_EQ(DeviceTypeToText(1), "Controller");
    EXPECT_EQ(DeviceTypeToText(2), "Panel");
    EXPECT_EQ(DeviceTypeToText(3), "Signal Processor");
    EXPECT_EQ(DeviceTypeToText(4), "RLP Panel");
    EXPECT_EQ(DeviceTypeToText(9), "Unknown device type 9");
}

// Occurrences of a text in another.
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TSConnectorThread::Timing FastTiming()
{
    return velk::test::FastRollCallTiming();
}

class RollCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.StartRollCall());
        connector.SetTiming(FastTiming());
        connector.SetRollCallPort(device.RollCallPort());
        connector.SetBroadcastAddressSource([] { return std::string("127.0.0.1"); });
        connector.SetRefreshFlags(&devicesChanged, &deviceTypesChanged);
    }

    RollCallAnswer Panel(const std::string& name, const std::string& model = "MKP-32", uint16_t mask = 0)
    {
        RollCallAnswer answer;
        answer.name = name;
        answer.model = model;
        answer.mask = mask;
        answer.port = 5001;
        answer.nodeId = 7;
        return answer;
    }

    bool WaitForFlag(std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!devicesChanged && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return devicesChanged;
    }

    bool WaitForRequests(int count, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (device.RequestCount() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return device.RequestCount() >= count;
    }

    SimulatedDevice device;
    TSConnectorThread connector;
    std::atomic<bool> devicesChanged{false};
    std::atomic<bool> deviceTypesChanged{false};
};

TEST_F(RollCallTest, ThreePassesListEachDeviceOnceWithItsModelNormalised)
{
    auto unlisted = Panel("GONE");
    unlisted.port = -1;
    device.SetDevices({Panel("P128", "MKP-64", 0x0011), unlisted, Panel("P128", "MKP-48"), Panel(""), Panel("")});
    CDiscoveredDeviceList list;
    connector.RollCall(list);

    const auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 3u);
    Bytes expected(146, 0);
    expected[1] = 0x01;
    for (const auto& request : requests)
        EXPECT_EQ(request, expected);
    EXPECT_EQ(connector.GetLastPassStatus(), TSConnectorThread::kPassComplete);

    // The first reply of a name wins; an unnamed reply is never "already listed", so each of
    // the two unnamed devices is listed once per pass.
    ASSERT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.GetModelOf("P128"), "MKP-128");
    EXPECT_EQ(list.FindByName("GONE"), -1);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(list.GetNameAt(i), "");
    EXPECT_EQ(list.GetAt(0).nodeId, 7);
}

// A large installation answers each request within a few milliseconds. The pass handles the
// replies only after its pause, as the program does; every one is listed, also where the
// system gives the socket room for a fraction of them (an ordinary program's limit).
TEST_F(RollCallTest, AllDevicesAnsweringTogetherAreListed)
{
    struct Case {
        int devices;
        int bufferBytes;
        size_t run;  // answers sent together, 2 ms apart; 0: all at once
    };
    TSConnectorThread::Timing timing = FastTiming();
    timing.pauseBetweenPolls = 250ms;
    connector.SetTiming(timing);
    for (const Case c : {Case{500, 4 * 1024 * 1024, 0}, Case{2000, 128 * 1024, 50}}) {
        connector.SetReceiveBufferBytes(c.bufferBytes);
        device.SetAnswerRuns(c.run, 2ms);
        std::vector<RollCallAnswer> devices;
        for (int i = 0; i < c.devices; ++i)
            devices.push_back(Panel(velk::Format("PNL %04d", i)));
        device.SetDevices(devices);

        CDiscoveredDeviceList list;
        const int requestsBefore = device.RequestCount();
        connector.RollCall(list);
        ASSERT_EQ(device.RequestCount() - requestsBefore, 3);
        EXPECT_EQ(list.GetCount(), c.devices);
        for (int i = 0; i < c.devices; i += 37)
            EXPECT_GE(list.FindByName(velk::Format("PNL %04d", i)), 0) << i;
    }
}

// A faulty device whose datagram comes first hides none of the replies after it; its sender is
// logged once over the roll call's three passes.
TEST_F(RollCallTest, WrongLengthDatagramIsSkippedAndItsSenderLoggedOnce)
{
    velk::test::TestHome home;
    struct Case {
        size_t length;
        const char* logged;
    };
    const Case cases[] = {{147, "more than 146 bytes"}, {145, "145 bytes"}, {0, "0 bytes"}};
    for (const Case& c : cases) {
        TSConnectorThread fresh;  // a sender is logged once in a thread's life
        fresh.SetTiming(FastTiming());
        fresh.SetRollCallPort(device.RollCallPort());
        fresh.SetBroadcastAddressSource([] { return std::string("127.0.0.1"); });
        device.SetAnswers({Bytes(c.length, 0), Panel("FIRST").ToBytes(), Panel("SECOND").ToBytes()});
        CDiscoveredDeviceList list;
        fresh.RollCall(list);
        EXPECT_EQ(fresh.GetLastPassStatus(), TSConnectorThread::kPassComplete) << c.length;
        EXPECT_EQ(list.GetCount(), 2) << c.length;
        EXPECT_GE(list.FindByName("SECOND"), 0) << c.length;
    }
    const std::string log = velk::ReadTextFile(home.ProgramFolder() / "velk.log").value_or("");
    for (const Case& c : cases)
        EXPECT_EQ(CountOf(log, velk::Format("A roll-call datagram of %s from 127.0.0.1:", c.logged)), 1) << log;
}

// Two devices that answer to one name: the first to answer is listed, as before, and the pair is
// said once (log and notice) with both addresses, however many roll calls meet it.
TEST_F(RollCallTest, TwoDevicesOfOneNameAreSaidOncePerPair)
{
    velk::test::TestHome home;
    RollCallAnswer first = Panel("PANEL1");
    first.address = "10.1.0.3";
    RollCallAnswer second = Panel("PANEL1");
    second.address = "10.2.0.5";
    device.SetDevices({first, second, Panel("OTHER")});
    std::vector<std::string> notices;
    connector.SetDuplicateNameNotice([&notices](const std::string& text) { notices.push_back(text); });
    for (int rollCall = 0; rollCall < 2; ++rollCall) {
        CDiscoveredDeviceList list;
        connector.RollCall(list);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetAt(list.FindByName("PANEL1")).address, "10.1.0.3");
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Two devices answer the roll call to the name PANEL1, at 10.1.0.3 and at 10.2.0.5: the "
                          "first to answer is listed and sent its configuration, the other is not. Give each a name "
                          "of its own.");
    const std::string log = velk::ReadTextFile(home.ProgramFolder() / "velk.log").value_or("");
    EXPECT_EQ(CountOf(log, notices[0]), 1);
}

TEST_F(RollCallTest, ThreadAdoptsChangesOnlyAndDropsASilentDevice)
{
    device.SetDevices({Panel("A"), Panel("B")});
    ASSERT_TRUE(connector.Start());
    ASSERT_TRUE(WaitForFlag(3s));
    EXPECT_TRUE(deviceTypesChanged);
    EXPECT_TRUE(connector.TakeListChanged());
    EXPECT_FALSE(connector.TakeListChanged());
    CDeviceRecord found;
    EXPECT_TRUE(connector.FindDeviceOfModel("A", "MKP-32", 2, found));
    EXPECT_EQ(found.port, 5001);

    // The same devices in another order: two more roll calls and no flag.
    devicesChanged = false;
    device.SetDevices({Panel("B"), Panel("A")});
    const int seen = device.RequestCount();
    ASSERT_TRUE(WaitForRequests(seen + 7, 3s));
    EXPECT_FALSE(devicesChanged);

    // B stops answering: gone after the next roll call.
    device.SetDevices({Panel("A")});
    ASSERT_TRUE(WaitForFlag(3s));
    CDiscoveredDeviceList copy;
    connector.CopyDiscoveredList(copy);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_FALSE(connector.FindDevice("B", found));

    // The model layer finds devices through the installed roll call.
    velk::InstallDeviceDiscovery(&connector);
    EXPECT_TRUE(velk::FindDeviceOfModel("A", "MKP-32", 2, found));
    velk::InstallDeviceDiscovery(nullptr);

    const auto stopAsked = std::chrono::steady_clock::now();
    connector.Stop(true);
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, 1s);
}

// The first roll call is told once, after its three passes, also when no device answers and
// the list therefore never changes; the roll calls after it are not told.
TEST_F(RollCallTest, TheFirstRollCallIsToldOnceWhetherOrNotItsListChanged)
{
    std::atomic<int> notices{0};
    std::atomic<int> requestsAtNotice{-1};
    connector.SetFirstRollCallNotice([&] {
        requestsAtNotice = device.RequestCount();
        ++notices;
    });
    ASSERT_TRUE(connector.Start());
    ASSERT_TRUE(WaitForRequests(7, 3s)) << "two more roll calls after the first";
    connector.Stop(true);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(requestsAtNotice, 3) << "after the first roll call's three passes";
    EXPECT_FALSE(devicesChanged) << "no device answered";
}

TEST_F(RollCallTest, AStopCutsThePausesShort)
{
    // Pauses between polls and between roll calls far longer than the test may take.
    TSConnectorThread::Timing slow = FastTiming();
    slow.pauseBetweenPolls = std::chrono::minutes(10);
    slow.pauseBetweenRollCalls = std::chrono::minutes(10);
    connector.SetTiming(slow);
    ASSERT_TRUE(connector.Start());
    ASSERT_TRUE(WaitForRequests(1, 2s));
    const auto stopAsked = std::chrono::steady_clock::now();
    connector.Stop(true);
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, 5s);
}

TEST_F(RollCallTest, StopDuringAPassClosesItsSocket)
{
    TSConnectorThread::Timing slow = FastTiming();
    slow.replyWindowTicks = 10000;
    connector.SetTiming(slow);
    ASSERT_TRUE(connector.Start());
    ASSERT_TRUE(WaitForRequests(1, 2s));
    // Sockets only: other threads (the sanitizers' own among them) may open files meanwhile.
    const auto openSockets = [] {
        int count = 0;
        struct stat status {};
        for (int fd = 0; fd < 1024; ++fd)
            count += fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
        return count;
    };
    const int openBefore = openSockets();
    connector.Stop(true);
    EXPECT_EQ(openSockets(), openBefore - 1);
}

// In a network namespace of its own, where 255.255.255.255 stays on loopback, the default
// broadcast reaches a device bound to 0.0.0.0:5580.
int RollCallInOwnNamespace()
{
    SimulatedDevice device;
    if (!device.StartRollCall("0.0.0.0", 5580))
        return 2;
    RollCallAnswer answer;
    answer.name = "NS PANEL";
    answer.model = "MKP-64";
    answer.mask = 0x0111;
    device.SetDevices({answer});
    TSConnectorThread connector;
    connector.SetTiming(FastTiming());
    CDiscoveredDeviceList list;
    connector.RollCall(list);
    if (list.GetCount() != 1 || list.GetModelOf("NS PANEL") != "MKP-192")
        return 3;
    // A document's address that is no dotted address also means the all-ones broadcast.
    connector.SetBroadcastAddressSource([] { return std::string("no address"); });
    connector.RollCall(list);
    return list.GetCount() == 1 ? 0 : 4;
}

// In a network namespace of its own: more devices answer at once than the roll call's socket
// holds (its receive buffer the system's smallest). Every reply of a pass is either read or
// counted dropped; the log says how many the first of two roll calls that lose some lost and,
// once a roll call loses none again, how many were lost in all; the user is told once.
int LossesAreCountedAndTold()
{
    velk::test::TestFolder home;
    velk::test::ScopedEnv programFolder("VELK_HOME", home.Path().string());
    constexpr int kDevices = 2000;
    SimulatedDevice device;
    if (!device.StartRollCall())
        return 2;
    std::vector<RollCallAnswer> devices;
    for (int i = 0; i < kDevices; ++i) {
        RollCallAnswer answer;
        answer.name = velk::Format("PNL %04d", i);
        answer.model = "MKP-32";
        answer.port = 5001;
        devices.push_back(answer);
    }
    device.SetDevices(devices);
    TSConnectorThread connector;
    // A reply window long enough for every answer to have come, or been dropped, on a busy machine.
    TSConnectorThread::Timing timing = FastTiming();
    timing.replyWindowTicks = 600;
    timing.pauseBetweenPolls = 50ms;
    connector.SetTiming(timing);
    connector.SetRollCallPort(device.RollCallPort());
    connector.SetBroadcastAddressSource([] { return std::string("127.0.0.1"); });
    connector.SetReceiveBufferBytes(1);
    std::vector<std::string> notices;
    connector.SetLossNotice([&notices](const std::string& text) { notices.push_back(text); });

    // Two roll calls in a row that lose replies.
    int lost = 0;
    int firstLost = 0;
    for (int rollCall = 0; rollCall < 2; ++rollCall) {
        CDiscoveredDeviceList list;
        connector.RollCall(list);
        const TSConnectorThread::RollCallFigures& figures = connector.LastRollCallFigures();
        if (figures.replies + figures.dropped != 3 * kDevices)
            return 10;
        if (figures.dropped == 0)
            return 11;
        lost += figures.dropped;
        firstLost = firstLost == 0 ? figures.dropped : firstLost;
    }
    if (notices.size() != 1 || notices[0].find("The list of active devices may be incomplete: the roll call lost") != 0)
        return 13;
    // A buffer with room for every reply: nothing lost, and the log sums up the losses before.
    connector.SetReceiveBufferBytes(4 * 1024 * 1024);
    CDiscoveredDeviceList list;
    connector.RollCall(list);
    if (connector.LastRollCallFigures().dropped != 0 || list.GetCount() != kDevices)
        return 14;
    const std::string log = velk::ReadTextFile(home.Path() / "velk.log").value_or("");
    if (CountOf(log, "The roll call lost ") != 2 ||
        CountOf(log, velk::Format("The roll call lost %d replies: the system dropped them", firstLost)) != 1 ||
        CountOf(log, "The list of active devices may be incomplete") != 1)
        return 15;
    if (CountOf(log, velk::Format("%d replies were lost over the 2 roll calls before it.", lost)) != 1)
        return 16;
    return notices.size() == 1 ? 0 : 17;
}

// In a network namespace of its own, without a route to the document's broadcast address: the
// roll call says once that it cannot be sent, and why, while it keeps trying; once a network on
// that subnet comes up, it says once that it can be sent again.
int RollCallWithoutARoute()
{
    velk::test::TestFolder home;
    velk::test::ScopedEnv programFolder("VELK_HOME", home.Path().string());
    TSConnectorThread connector;
    connector.SetTiming(FastTiming());
    connector.SetBroadcastAddressSource([] { return std::string("10.9.0.255"); });
    std::mutex lock;
    std::vector<std::string> notices;
    connector.SetSendNotice([&](const std::string& text) {
        std::lock_guard guard(lock);
        notices.push_back(text);
    });
    const auto noticesAfter = [&](size_t count, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (notices.size() >= count || std::chrono::steady_clock::now() > end)
                    return notices;
            }
            std::this_thread::sleep_for(10ms);
        }
    };
    if (!connector.Start())
        return 2;
    noticesAfter(1, 3s);
    std::this_thread::sleep_for(200ms);  // a score of tries more
    if (noticesAfter(1, 0ms) != std::vector<std::string>{"The roll call cannot be sent to 10.9.0.255: Network is "
                                                          "unreachable. The list of active devices is not brought up "
                                                          "to date until it can."})
        return 3;
    if (std::system("ip link add v9 type veth peer name v9p && ip addr add 10.9.0.1/24 brd + dev v9 && "
                    "ip link set v9 up && ip link set v9p up") != 0)
        return 4;
    noticesAfter(2, 3s);
    std::this_thread::sleep_for(100ms);
    connector.Stop(true);
    const auto said = noticesAfter(2, 0ms);
    if (said.size() != 2 || !said[1].empty())
        return 5;
    const std::string log = velk::ReadTextFile(home.Path() / "velk.log").value_or("");
    if (CountOf(log, "The roll call cannot be sent") != 1 || CountOf(log, "The roll call can be sent again.") != 1)
        return 6;
    return 0;
}

TEST(RollCallNamespace, ABroadcastWithoutARouteIsSaidOnceUntilItCanBeSent)
{
    const int result = velk::test::RunInOwnNetworkNamespace(RollCallWithoutARoute);
    if (result == velk::test::kNamespaceRefused)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(result, 0);
}

TEST(RollCallNamespace, LostRepliesAreCountedLoggedAndToldOnce)
{
    const int result = velk::test::RunInOwnNetworkNamespace(LossesAreCountedAndTold);
    if (result == velk::test::kNamespaceRefused)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(result, 0);
}

TEST(RollCallNamespace, DefaultBroadcastReachesADeviceOnPort5580)
{
    const int result = velk::test::RunInOwnNetworkNamespace(RollCallInOwnNamespace);
    if (result == velk::test::kNamespaceRefused)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(result, 0);
}

}  // namespace
