#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Socket.h"
#include "transfer/DevMgrMsg.h"

// Why a connection ended, or was never made, before its commands finished. Each cause has the
// text that the rows of the commands it cut short show as their message:
//   Closed        "Failed: connection closed by the device"
//   Reset         "Failed: connection reset"
//   Refused       "Failed: connection refused"
//   NoAnswer      "Failed: no answer" (not done within the time limit, or nobody at the
//                 address: the connect timed out or the host is unreachable)
//   NotConnected  "Failed: could not connect" (any other cause of a failed connect)
enum class ConnectionFailure { Closed, Reset, Refused, NoAnswer, NotConnected };
const char* ConnectionFailureText(ConnectionFailure failure);

// The text of a connection that could not be made: the explanation of the socket error from
// the program's table, or, for a number the table does not name, the system's own words
// (systemWords, "No route to host") so that no cause is left unsaid.
std::string ConnectFailureText(int wsaError, const std::string& systemWords, const std::string& address, int port);

// The TCP connection of one transfer request: connects to the device, carries the command
// packet and then reads the device's 112-byte status records, turning each into a report.
// It holds every command of its request, also those the packet leaves out, and is finished once
// every command the packet names has reported 100 %. A connection that fails
// (refused, closed or reset by the device) says so in GetFailure; the manager then has its
// unfinished commands reported as failed (ReportFailure). Used on the transfer manager's
// thread only.
class CConfSocket {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    CConfSocket() = default;
    CConfSocket(const CConfSocket&) = delete;
    CConfSocket& operator=(const CConfSocket&) = delete;

    // The manager's callback lock (held while a report is delivered), callback and context.
    void SetCallback(std::recursive_mutex* callbackLock, DevMgrCallback callback, void* context);
    void SetAddress(const std::string& address) { address_ = address; }
    void SetPort(int32_t port) { port_ = port; }
    const std::string& GetAddress() const { return address_; }
    int32_t GetPort() const { return port_; }
    // The name of the device the request went to, for the messages about the connection.
    void SetDeviceName(const std::string& name) { deviceName_ = name; }
    const std::string& GetDeviceName() const { return deviceName_; }
    // What the log calls the request when it carries many devices' commands
    // (DevMgrMsgXferDevCfg::GetPartName); empty for a device's own.
    void SetPartName(const std::string& name) { partName_ = name; }
    const std::string& GetPartName() const { return partName_; }
    // The tag of the request (DevMgrMsgXferDevCfg::SetTag), which every command report carries.
    void SetTag(uint64_t tag) { tag_ = tag; }
    uint64_t GetTag() const { return tag_; }

    // A command the packet names. An id registered already keeps its first entry. operation: what
    // the command is for (the status records' numbers), which its row shows when it fails before
    // the device began it.
    void RegisterCommand(int32_t commandId, const std::string& baseName, int32_t operation = 0);
    // A command of the request that the packet does not name: its command file (commandFile, its
    // path on this computer) could not be written. It is among the untaken commands, its row
    // failing with cause and the log giving why (the system's words).
    void LeaveOutOfPacket(int32_t commandId, const std::string& baseName, int32_t operation, const std::string& cause,
                          const std::string& commandFile, const std::string& why);
    // The device took the packet: the commands it names went out.
    void SetPacketTaken() { packetTaken_ = true; }
    // Why the packet did not go out: the text of its commands' rows, and the log's.
    void SetNotSentCause(const std::string& row, const std::string& log);
    // A command that did not go out in a packet the device took and has not ended yet, with why.
    struct Untaken {
        int32_t id = 0;
        std::string name;
        std::string rowCause;
        std::string logCause;
        // Left out of the packet: the command file that could not be written; empty otherwise.
        std::string commandFile;
    };
    // In id order.
    std::vector<Untaken> UntakenCommands() const;
    // How many commands the packet names.
    size_t PacketCommandCount() const;

    // 1 connected; -1 the socket could not be created, -2 the connection failed. A failure
    // keeps its cause (GetFailure) and its text (GetFailureText: "Could not get socket to
    // connect: 0: 0x274d: ..." for a refused connection, ConnectFailureText), which the manager
    // reports with the device's name; no box holds up the manager's thread, and with it every other
    // connection. abandon (when given) is asked while the connection is waited for: once it
    // says yes the attempt ends with -2.
    int init(const std::function<bool()>& abandon = {});
    // The text of a failed init, or of a packet the device did not take within the limit; empty
    // otherwise.
    const std::string& GetFailureText() const { return failureText_; }
    // The base names of the commands the packet names that are neither done nor reported
    // failed, in id order.
    std::vector<std::string> UnconfirmedCommands() const;
    // The base names of the commands whose last record from the device said failed (progress
    // below 0), in id order.
    std::vector<std::string> FailedByDevice() const;
    // Sends the whole packet, waiting while the device takes no more, but no longer than limit
    // in all, and giving up once abandon (when given) says yes: the bytes sent, or -1 when none
    // went. A device that took no more of it within the limit fails as NoAnswer, with the text
    // (GetFailureText) saying how much of the packet it took; one given up for a stop keeps no
    // cause; any other failure keeps its own.
    int sendChars(const void* data, size_t length, std::chrono::milliseconds limit,
                  const std::function<bool()>& abandon = {});
    // Reads what the device sent and reports every whole status record; a part record waits
    // for the rest. A connection the device closed or reset is noticed here, after the
    // records that came before it were reported.
    void Poll();
    bool IsFinished() const { return finished_; }
    // Why the connection failed; none while it is good.
    std::optional<ConnectionFailure> GetFailure() const { return failure_; }
    // Reports every command the packet names that is neither done nor reported failed by the
    // device as failed (FailCommand with the failure's text) and returns how many there were.
    int ReportFailure(ConnectionFailure failure);
    // The same with a cause of another kind as the text.
    int ReportFailure(const std::string& cause);
    // Ends the command's row as failed: progress -1, its last operation, or the one it was
    // registered for while the device has said none, the cause as its message. Every row the
    // program ends goes through here. False (nothing reported) for a command that has ended.
    bool FailCommand(int32_t commandId, const std::string& cause);
    void Close();

    void SetSendTime(TimePoint time) { sendTime_ = time; }
    TimePoint GetSendTime() const { return sendTime_; }

    void ReportGeneral(const std::string& text);
    void ReportStatus(const std::string& name, const StatusRecord& record);

private:
    struct Command {
        bool done = false;
        std::string name;
        bool failed = false;    // its last record said failed, or the program ended it failed
        bool deviceFailed = false;  // its last record from the device said failed
        int32_t operation = 0;  // its last record's
        int32_t sentFor = 0;    // the operation it was registered for
        bool inPacket = true;   // the packet names it
        std::string leftOut;    // why the packet does not, when it does not: the row's text
        std::string commandFile;  // the command file that could not be written
        std::string leftOutWhy;   // and the system's words for why
    };

    void Deliver(std::unique_ptr<DevMgrCBMsg> report);
    void Handle(const StatusRecord& record);
    void HandleWholeRecords();
    // Keeps the cause of a failed socket call (unless one is kept already).
    void NoteFailure(int wsaError, ConnectionFailure otherwise);

    std::recursive_mutex* callbackLock_ = nullptr;
    DevMgrCallback callback_ = nullptr;
    void* context_ = nullptr;
    bool finished_ = false;
    int32_t port_ = -1;
    std::string address_;
    std::string deviceName_;
    std::string partName_;
    uint64_t tag_ = 0;
    std::map<int32_t, Command> commands_;
    TimePoint sendTime_{};
    std::optional<ConnectionFailure> failure_;
    std::string failureText_;
    bool packetTaken_ = false;
    std::string notSentRow_;
    std::string notSentLog_;
    // Bytes read but not yet a whole status record.
    std::vector<uint8_t> received_;
    velk::Socket socket_;
};
