#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Socket.h"

namespace velk::test {

using Bytes = std::vector<uint8_t>;

// One device's answer to the roll call, laid out as a device sends it (146 bytes).
struct RollCallAnswer {
    int family = 2;
    int type = 2;
    std::string model = "MKP-32";
    std::string address = "127.0.0.1";
    int32_t port = 5000;
    std::string name;
    int nodeId = 0;
    uint16_t mask = 0;

    Bytes ToBytes() const;
};

// A 112-byte status record as a device sends it (big-endian integers).
Bytes StatusRecordBytes(int32_t commandId, int32_t operation, int32_t progress, const std::string& message);

// What the device got over one transfer connection.
struct ReceivedTransfer {
    Bytes packet;
    std::string devicePath;
    std::vector<std::string> names;         // device-side command-file names
    std::vector<std::string> commandFiles;  // their contents as read from the share ("" when missing)
    std::vector<int> commandIds;            // the "-id" of each file, -1 when none
    std::chrono::steady_clock::time_point lastRecordSent{};
    std::chrono::steady_clock::time_point closedAt{};  // when the program closed the connection
    bool closed = false;
};

// A device on loopback for the tests: it answers the roll call with scripted datagrams, takes
// transfer connections, reads the command packet and the command files from the share and
// sends scripted status records. One worker thread, ended by the destructor; every wait is
// bounded.
class SimulatedDevice {
public:
    // Answers every transfer with the chunks the script returns (sent in turn, 10 ms apart).
    using RecordScript = std::function<std::vector<Bytes>(const ReceivedTransfer&)>;
    // What the device does with a transfer connection once its chunks are sent: wait until
    // the program closes it (the default; a device without a script stays silent so), close
    // it itself, or reset it.
    enum class Ending { WaitForClose, Close, Reset };

    SimulatedDevice();
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // No simulated device lives longer than this, whatever a test does: 60 s unless a benchmark
    // that runs longer sets more, before the first Start.
    void SetLifetime(std::chrono::seconds lifetime) { lifetime_ = lifetime; }
    // Roll call on a UDP socket bound to address:port (port 0: a free one). Answers every
    // request with the datagrams set, in order, to the request's sender.
    bool StartRollCall(const std::string& bindAddress = "127.0.0.1", uint16_t port = 0);
    uint16_t RollCallPort() const { return rollCallPort_; }
    void SetAnswers(std::vector<Bytes> datagrams);
    void SetDevices(const std::vector<RollCallAnswer>& devices);
    // Answers a request in runs of `run` datagrams, gap apart, as an installation's devices
    // answer over a few milliseconds; 0 (the default) sends them all at once.
    void SetAnswerRuns(size_t run, std::chrono::milliseconds gap);
    int RequestCount() const;
    std::vector<Bytes> Requests() const;

    // Transfer connections on 127.0.0.1 (a free port). shareRoot is the folder the device
    // has mounted: a command file "temp/x/velk000.cmd" is read from shareRoot/temp/x/.
    bool StartTransfer(const std::filesystem::path& shareRoot);
    // A device whose network stack takes transfer connections on 127.0.0.1 (a free port) while
    // its program never reads them: its receive window is the smallest the system gives and its
    // segments Ethernet-sized (1460 bytes), so that a command packet of some 40 KB or more stays
    // part sent. The connections are held open, unread, until the device goes or its lifetime
    // ends.
    bool StartNeverReading();
    // A transfer port on 127.0.0.1 where nothing listens: every connection is refused.
    bool StartRefusing();
    uint16_t TransferPort() const { return transferPort_; }
    void SetRecordScript(RecordScript script);
    void SetEnding(Ending ending);
    // Each command reports these progress values in turn (operation 1, message "Step <n>").
    void SetProgressSteps(std::vector<int> steps);
    // Each command reports 100 % at once (operation 1, the message), a transfer's records all
    // in one chunk: thousands of commands are answered without a pause between them.
    void SetCompletedAtOnce(const std::string& message);

    std::vector<ReceivedTransfer> Transfers() const;
    int ConnectionCount() const;
    // Waits until count connections have been taken.
    bool WaitForConnections(int count, std::chrono::milliseconds timeout) const;
    // Waits until count transfers have been received, and the records sent for them have reached
    // the program's end of their connections / until count connections were closed.
    bool WaitForTransfers(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForClosed(size_t count, std::chrono::milliseconds timeout) const;

private:
    void Loop();
    void AnswerRollCall();
    void ServeConnection(Socket connection);
    bool ReadPacket(Socket& connection, ReceivedTransfer& transfer);
    void ReadCommandFiles(ReceivedTransfer& transfer);
    // Until the peer has acknowledged every byte sent over the connection (at most 2 s).
    static void WaitUntilAcknowledged(Socket& connection);
    void EnsureRunning();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Socket rollCall_;
    Socket listener_;
    Socket refusing_;
    uint16_t rollCallPort_ = 0;
    uint16_t transferPort_ = 0;
    std::filesystem::path shareRoot_;
    std::vector<Bytes> answers_;
    std::vector<Bytes> requests_;
    size_t answerRun_ = 0;
    std::chrono::milliseconds answerGap_{0};
    RecordScript script_;
    Ending ending_ = Ending::WaitForClose;
    // StartNeverReading: the connections taken are held here, unread.
    bool neverReads_ = false;
    std::vector<Socket> unread_;
    std::vector<ReceivedTransfer> transfers_;
    int connections_ = 0;
    std::atomic<bool> stop_{false};
    std::chrono::seconds lifetime_{60};
    std::thread worker_;
};

}  // namespace velk::test
