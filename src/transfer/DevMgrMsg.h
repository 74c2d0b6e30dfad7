#pragma once

// What travels to and from the transfer manager: requests (posted by the transfer driver,
// owned by the manager from then on) and reports (made on the manager's thread, owned by
// whoever the callback hands them to).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "transfer/TransferFormat.h"

// Base of requests.
class DevMgrMsg {
public:
    explicit DevMgrMsg(int32_t kind = 0) : kind_(kind) {}
    virtual ~DevMgrMsg() = default;
    int32_t GetKind() const { return kind_; }

protected:
    int32_t kind_;
};

// One transfer request: kind 1 program panels, 2 compare a panel, 3 program the controller,
// 4 compare the controller, 5 and 6 locate on and off. The command packet goes to the
// address and port; the file map names each device's configuration file in the run
// directory.
class DevMgrMsgXferDevCfg : public DevMgrMsg {
public:
    DevMgrMsgXferDevCfg() : DevMgrMsg(transfer_format::kProgramPanel) {}

    void SetKind(int32_t kind) { kind_ = kind; }
    void SetName(const std::string& name) { name_ = name; }
    void SetAddress(const std::string& address) { address_ = address; }
    void SetPort(int32_t port) { port_ = port; }
    void SetNodeNumber(int32_t nodeNumber) { nodeNumber_ = nodeNumber; }
    void SetDevicePath(const std::string& path) { devicePath_ = path; }
    void SetDeviceDir(const std::string& dir) { deviceDir_ = dir; }
    void SetLocalDir(const std::string& dir) { localDir_ = dir; }
    // A number the poster gives the request to follow its transfer by: the reports of its
    // commands carry it, and the manager tells when its requests have ended
    // (DeviceManager::HasEnded). 0, the default, follows nothing.
    void SetTag(uint64_t tag) { tag_ = tag; }
    uint64_t GetTag() const { return tag_; }
    // The number of the first entry's command file ("velk%03d.cmd"); the others follow. 0 but
    // in the parts of a split request, whose command files share one run directory.
    void SetFirstCommandFile(int number) { firstCommandFile_ = number; }
    int GetFirstCommandFile() const { return firstCommandFile_; }
    // What the log calls a request that carries many devices' commands to one address (a send
    // run's panels, "the panels' part 2 of 3"), rather than by the device it is addressed to;
    // empty for a device's own request.
    void SetPartName(const std::string& name) { partName_ = name; }
    const std::string& GetPartName() const { return partName_; }

    const std::string& GetName() const { return name_; }
    const std::string& GetAddress() const { return address_; }
    int32_t GetPort() const { return port_; }
    int32_t GetNodeNumber() const { return nodeNumber_; }
    // The mount path by which the device reaches the PC's share ("10.0.0.5:/c/tsx").
    const std::string& GetDevicePath() const { return devicePath_; }
    // The run directory as the device names it ("temp/<run name>").
    const std::string& GetDeviceDir() const { return deviceDir_; }
    // The same run directory as this PC names it ("C:\tsx\temp\<run name>").
    const std::string& GetLocalDir() const { return localDir_; }

    // Maps a device to its configuration file (a bare name in the run directory). False, with
    // nothing changed, when either text is empty or the device is mapped already.
    bool AddFile(const std::string& deviceName, const std::string& fileName);
    // In key order (ascending by byte value), which numbers the command files.
    const std::map<std::string, std::string>& GetFileMap() const { return fileMap_; }

    // The request as parts, in file-map order, whose command packets each keep within
    // transfer_format::kCommandPacketLimit: the one command packet of a request names every
    // command file, so a request of many files (the panels of a large installation) goes as
    // several, each with its own connection. Every part is the request with consecutive entries
    // of its file map, its command files numbered on from the part before. Entries whose name
    // alone makes too big a packet go together in a part of their own, for the manager to
    // refuse. A request that fits is the one part.
    static std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> SplitToFit(std::unique_ptr<DevMgrMsgXferDevCfg> request);

private:
    std::string name_;
    std::string address_;
    int32_t port_ = -1;
    int32_t nodeNumber_ = 0;
    std::string devicePath_;
    std::string deviceDir_;
    std::string localDir_;
    uint64_t tag_ = 0;
    int firstCommandFile_ = 0;
    std::string partName_;
    std::map<std::string, std::string> fileMap_;
};

// The message of the row of a command that never went to its device because the program
// stopped: the transfer manager's for a request it had not sent, a send run's for a device it
// had not yet handed over.
inline constexpr const char* kStoppedBeforeSentRow = "Failed: the program stopped before it was sent";

// Base of reports; always deleted through the base.
class DevMgrCBMsg {
public:
    enum : int32_t { kGeneralStatus = 1, kBulkBegin = 2, kBulkEnd = 3, kDownloadUpdate = 4, kRemove = 5 };

    explicit DevMgrCBMsg(int32_t kind) : kind_(kind) {}
    virtual ~DevMgrCBMsg() = default;
    int32_t GetKind() const { return kind_; }

private:
    int32_t kind_;
};

// A line for the message list, with or without a device name. An empty text is kept as none.
class DevMgrCBMsgGeneralStatus : public DevMgrCBMsg {
public:
    DevMgrCBMsgGeneralStatus() : DevMgrCBMsg(kGeneralStatus) {}
    void SetName(const std::string& name);
    void SetText(const std::string& text);
    const std::optional<std::string>& GetName() const { return name_; }
    const std::optional<std::string>& GetText() const { return text_; }

private:
    std::optional<std::string> name_;
    std::optional<std::string> text_;
};

class DevMgrCBMsgDLUpdateBulkBegin : public DevMgrCBMsg {
public:
    DevMgrCBMsgDLUpdateBulkBegin() : DevMgrCBMsg(kBulkBegin) {}
};

class DevMgrCBMsgDLUpdateBulkEnd : public DevMgrCBMsg {
public:
    DevMgrCBMsgDLUpdateBulkEnd() : DevMgrCBMsg(kBulkEnd) {}
};

// The state of one command: its configuration file's base name and the device's status
// record in host byte order.
class DevMgrCBMsgDownloadUpdate : public DevMgrCBMsg {
public:
    DevMgrCBMsgDownloadUpdate() : DevMgrCBMsg(kDownloadUpdate) {}
    void SetName(const std::string& name);
    const std::optional<std::string>& GetName() const { return name_; }
    void SetRecord(const StatusRecord& record) { record_ = record; }
    const StatusRecord& GetRecord() const { return record_; }
    // The tag of the request the command was sent with (0: none).
    void SetTag(uint64_t tag) { tag_ = tag; }
    uint64_t GetTag() const { return tag_; }

private:
    std::optional<std::string> name_;
    StatusRecord record_;
    uint64_t tag_ = 0;
};

class DevMgrCBMsgRemove : public DevMgrCBMsg {
public:
    explicit DevMgrCBMsgRemove(int32_t commandId = -1) : DevMgrCBMsg(kRemove), commandId_(commandId) {}
    int32_t GetCommandId() const { return commandId_; }

private:
    int32_t commandId_;
};

// Carries one report to the user-interface thread.
class DevMgrCBMsgHolder {
public:
    DevMgrCBMsgHolder() = default;
    explicit DevMgrCBMsgHolder(std::unique_ptr<DevMgrCBMsg> report) : report_(std::move(report)) {}
    // Deletes a report held before.
    void Set(std::unique_ptr<DevMgrCBMsg> report) { report_ = std::move(report); }
    DevMgrCBMsg* Get() const { return report_.get(); }
    void Release() { report_.reset(); }

private:
    std::unique_ptr<DevMgrCBMsg> report_;
};

// The report callback: runs on the thread that made the report, which it hands over.
using DevMgrCallback = void (*)(void* context, std::unique_ptr<DevMgrCBMsg> report);
