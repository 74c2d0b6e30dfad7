#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/Socket.h"
#include "transfer/DevMgrMsg.h"

// The TCP connection of one transfer request: connects to the device, carries the command
// packet and then reads the device's 112-byte status records, turning each into a report.
// It is finished once every registered command has reported 100 %. Used on the transfer
// manager's thread only.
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

    // An id registered already keeps its first entry.
    void RegisterCommand(int32_t commandId, const std::string& baseName);

    // 1 connected; -1 the socket could not be created, -2 the connection failed. A failure
    // is shown in a message box ("Could not get socket to connect: 0: 0x274d: ..." for a
    // refused connection). abandon (when given) is asked while the connection is waited for:
    // once it says yes the attempt ends with -2 and no box, as nobody is waiting for one.
    int init(const std::function<bool()>& abandon = {});
    // One blocking send; its result (bytes sent, or -1).
    int sendChars(const void* data, size_t length);
    // Reads and reports every whole status record waiting; a part record waits.
    void Poll();
    bool IsFinished() const { return finished_; }
    void Close();

    void SetSendTime(TimePoint time) { sendTime_ = time; }
    TimePoint GetSendTime() const { return sendTime_; }

    void ReportGeneral(const std::string& text);
    void ReportStatus(const std::string& name, const StatusRecord& record);

private:
    struct Command {
        bool done = false;
        std::string name;
    };

    void Deliver(std::unique_ptr<DevMgrCBMsg> report);
    void Handle(const StatusRecord& record);

    std::recursive_mutex* callbackLock_ = nullptr;
    DevMgrCallback callback_ = nullptr;
    void* context_ = nullptr;
    bool finished_ = false;
    int32_t port_ = -1;
    std::string address_;
    std::map<int32_t, Command> commands_;
    TimePoint sendTime_{};
    velk::Socket socket_;
};
