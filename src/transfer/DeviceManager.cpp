#include "transfer/DeviceManager.h"

#include <cstdio>
#include <thread>

#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/ProgramLog.h"
#include "platform/TextFile.h"

namespace {

std::mutex g_commandIdLock;
int32_t g_commandIdCounter = 0;

constexpr const char* kNotSentLog = "%s: the configuration was not sent: %s";
constexpr const char* kLostLog = "%s: %s; %s";
constexpr const char* kCutLog = "%s: the program stopped with the connection open; %s";
// A request is cut into packets that fit (DevMgrMsgXferDevCfg::SplitToFit): only a name too long
// for any packet comes here.
constexpr const char* kTooBigText = "Command packet not sent: its size of %zu bytes exceeds %zu";

// "PANEL1 at 10.1.0.3:5001"
std::string ConnectionDeviceText(const CConfSocket& connection)
{
    return velk::Format("%s at %s:%d", connection.GetDeviceName().c_str(), connection.GetAddress().c_str(),
                        connection.GetPort());
}

// "2 commands unconfirmed: panel1, panel2", "3 commands not sent: p1, p2, p3"
std::string CommandsText(const std::vector<std::string>& names, const char* what)
{
    std::string text = velk::Format("%zu command%s %s:", names.size(), names.size() == 1 ? "" : "s", what);
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? " " : ", ") + names[i];
    return text;
}

// The log's line of a request whose configuration never reached its device, naming each command
// it carried, as the page's rows do.
std::string NotSentLogLine(const CConfSocket& connection, const std::string& cause)
{
    std::string line = velk::Format(kNotSentLog, ConnectionDeviceText(connection).c_str(), cause.c_str());
    if (const std::vector<std::string> commands = connection.UnconfirmedCommands(); !commands.empty())
        line += "; " + CommandsText(commands, "not sent");
    return line;
}

}  // namespace

int32_t NextCommandId()
{
    std::lock_guard guard(g_commandIdLock);
    const int32_t id = g_commandIdCounter;
    g_commandIdCounter = id == INT32_MAX ? 0 : id + 1;
    return id;
}

DeviceManager::DeviceManager() : clock_([] { return std::chrono::steady_clock::now(); })
{
}

DeviceManager::~DeviceManager()
{
    Stop(true);
    for (auto& connection : connections_) {
        // Whatever the device had not confirmed is left in doubt: the log says which.
        const std::vector<std::string> unconfirmed = connection->UnconfirmedCommands();
        if (!unconfirmed.empty())
            velk::WriteProgramLog(velk::Format(kCutLog, ConnectionDeviceText(*connection).c_str(),
                                               CommandsText(unconfirmed, "unconfirmed").c_str()));
        connection->Close();
    }
}

void DeviceManager::SetCallback(DevMgrCallback callback, void* context)
{
    std::lock_guard guard(callbackLock_);
    callback_ = callback;
    callbackContext_ = context;
}

void DeviceManager::SetRestoreTieLinesQuery(std::function<bool()> query)
{
    restoreTieLines_ = std::move(query);
}

void DeviceManager::SetClock(Clock clock)
{
    clock_ = std::move(clock);
}

bool DeviceManager::Post(std::unique_ptr<DevMgrMsg> request)
{
    if (!request)
        return true;
    {
        std::lock_guard guard(queueLock_);
        if (const auto* transfer = dynamic_cast<const DevMgrMsgXferDevCfg*>(request.get());
            transfer && transfer->GetTag() != 0)
            ++unfinished_[transfer->GetTag()];
        queue_.push_back(std::move(request));
        ++postedCount_;
    }
    Wake();
    return true;
}

bool DeviceManager::WaitUntilTaken(std::chrono::milliseconds limit)
{
    std::unique_lock guard(queueLock_);
    const uint64_t posted = postedCount_;
    return taken_.wait_for(guard, limit, [&] { return takenCount_ >= posted; });
}

void DeviceManager::SendGeneralStatus(const std::string& text)
{
    DevMgrCallback callback;
    void* context;
    {
        std::lock_guard guard(callbackLock_);
        callback = callback_;
        context = callbackContext_;
    }
    if (!callback)
        return;
    auto report = std::make_unique<DevMgrCBMsgGeneralStatus>();
    report->SetText(text);
    callback(context, std::move(report));
}

int32_t DeviceManager::Run()
{
    while (!IsStopRequested()) {
        ServiceOnce();
        if (WaitForStop(kServiceInterval))
            break;
    }
    return 0;
}

void DeviceManager::ServiceOnce()
{
    // A stop leaves the requests still queued to the destructor.
    while (!IsStopRequested()) {
        auto request = TakeRequest();
        if (!request)
            break;
        const int32_t kind = request->GetKind();
        const auto* transfer = dynamic_cast<const DevMgrMsgXferDevCfg*>(request.get());
        if (!transfer)
            continue;
        const bool open = kind >= transfer_format::kProgramPanel && kind <= transfer_format::kLocateOff &&
                          Transfer(*transfer);
        if (!open)
            EndTagged(transfer->GetTag());
    }
    ServiceConnections();
}

bool DeviceManager::HasEnded(uint64_t tag) const
{
    std::lock_guard guard(queueLock_);
    return unfinished_.count(tag) == 0;
}

void DeviceManager::EndTagged(uint64_t tag)
{
    // After the reports of what ended: whoever sees the tag ended has had them all.
    std::lock_guard guard(queueLock_);
    const auto found = unfinished_.find(tag);
    if (found != unfinished_.end() && --found->second <= 0)
        unfinished_.erase(found);
}

std::unique_ptr<DevMgrMsg> DeviceManager::TakeRequest()
{
    std::unique_ptr<DevMgrMsg> request;
    {
        std::lock_guard guard(queueLock_);
        if (queue_.empty())
            return nullptr;
        request = std::move(queue_.front());
        queue_.pop_front();
        ++takenCount_;
    }
    taken_.notify_all();
    return request;
}

bool DeviceManager::Transfer(const DevMgrMsgXferDevCfg& request)
{
    auto connection = std::make_unique<CConfSocket>();
    connection->SetTag(request.GetTag());
    {
        std::lock_guard guard(callbackLock_);
        connection->SetCallback(&callbackLock_, callback_, callbackContext_);
    }
    connection->SetAddress(request.GetAddress());
    connection->SetPort(request.GetPort());
    connection->SetDeviceName(request.GetName());

    std::vector<std::string> names;
    WriteCommandFiles(request, names, *connection);
    // Every command file failed (each was reported): there is nothing to tell the device.
    if (names.empty() && !request.GetFileMap().empty())
        return false;

    std::vector<std::string> deviceNames;
    for (const auto& name : names)
        deviceNames.push_back(transfer_format::CommandFileDeviceName(request.GetDeviceDir(), name));
    std::vector<uint8_t> packet;
    std::string whyNot;
    if (transfer_format::BuildCommandPacket(request.GetDevicePath(), deviceNames, packet, whyNot) &&
        packet.size() > transfer_format::kCommandPacketLimit)
        whyNot = velk::Format(kTooBigText, packet.size(), transfer_format::kCommandPacketLimit);
    if (!whyNot.empty()) {
        ReportRefused(*connection, whyNot);
        return false;
    }

    // A device that does not answer keeps the connect waiting for the system's time-out,
    // minutes on end; a stop must not wait that long.
    if (connection->init([this] { return IsStopRequested(); }) != 1) {
        connection->Close();
        ReportNotSent(*connection, ConnectionFailure::NotConnected);
        return false;
    }
    const size_t count = names.size();
    ReportGeneral({}, velk::Format("Submitted %zu programming command file%s", count, count == 1 ? " " : "s"));
    // A device that did not take the whole packet was told nothing it can act on; waiting
    // 30 minutes for its reports would be waiting for nothing.
    if (connection->sendChars(packet.data(), packet.size()) != static_cast<int>(packet.size())) {
        connection->Close();
        ReportNotSent(*connection, ConnectionFailure::Reset);
        return false;
    }
    connection->SetSendTime(clock_());
    connections_.push_back(std::move(connection));
    openConnections_ = connections_.size();
    return true;
}

void DeviceManager::WriteCommandFiles(const DevMgrMsgXferDevCfg& request, std::vector<std::string>& names,
                                      CConfSocket& connection)
{
    const bool restoreTieLines = request.GetKind() == transfer_format::kProgramController && RestoreTieLines();
    int index = request.GetFirstCommandFile();
    for (const auto& [deviceName, file] : request.GetFileMap()) {
        const std::string name = transfer_format::CommandFileName(index++);
        const std::string path = velk::Format("%s\\%s", request.GetLocalDir().c_str(), name.c_str());
        FILE* out = velk::OpenTextFile(velk::MapDrivePath(path), "w");
        if (!out) {
            // Left out of the packet: the device must not be sent to run a file that is not there.
            ReportGeneral(deviceName, velk::Format("FileOpen for %s Failed", path.c_str()));
            continue;
        }
        const int32_t id = NextCommandId();
        const std::string text = transfer_format::CommandFileText(request.GetKind(), request.GetDeviceDir(), file, id,
                                                                  request.GetNodeNumber(), restoreTieLines);
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (std::fclose(out) != 0 || !written) {
            ReportGeneral(deviceName, velk::Format("FileOpen for %s Failed", path.c_str()));
            continue;
        }
        const std::string base = transfer_format::BaseName(file);
        connection.RegisterCommand(id, base, transfer_format::OperationOfKind(request.GetKind()));
        StatusRecord opened;
        opened.commandId = id;
        opened.SetMessage(velk::Format("File %s opened", path.c_str()));
        auto report = std::make_unique<DevMgrCBMsgDownloadUpdate>();
        report->SetName(base);
        report->SetRecord(opened);
        report->SetTag(request.GetTag());
        Deliver(std::move(report));
        names.push_back(name);
    }
}

void DeviceManager::ServiceConnections()
{
    const TimePoint now = clock_();
    for (auto it = connections_.begin(); it != connections_.end();) {
        CConfSocket& connection = **it;
        connection.Poll();
        // A closed or reset connection goes at once: no record can come over it any more.
        const auto failure = connection.GetFailure();
        const bool timedOut = now - connection.GetSendTime() > kConnectionLimit;
        if (!connection.IsFinished() && (failure || timedOut))
            ReportLost(connection, failure.value_or(ConnectionFailure::NoAnswer));
        if (connection.IsFinished() || failure || timedOut) {
            connection.Close();
            const uint64_t tag = connection.GetTag();
            it = connections_.erase(it);
            EndTagged(tag);
        } else {
            ++it;
        }
    }
    openConnections_ = connections_.size();
}

void DeviceManager::ReportNotSent(CConfSocket& connection, ConnectionFailure otherwise)
{
    const ConnectionFailure failure = connection.GetFailure().value_or(otherwise);
    const std::string& text = connection.GetFailureText();
    velk::WriteProgramLog(NotSentLogLine(connection, text.empty() ? ConnectionFailureText(failure) : text));
    std::lock_guard guard(callbackLock_);
    connection.ReportFailure(failure);
    ReportGeneral(connection.GetDeviceName(), "Could Not Initialize Socket");
    // Which address would not take the connection, and why.
    if (!text.empty())
        ReportGeneral(connection.GetDeviceName(), velk::Format("at %s:%d: %s", connection.GetAddress().c_str(),
                                                               connection.GetPort(), text.c_str()));
}

void DeviceManager::ReportRefused(CConfSocket& connection, const std::string& whyNot)
{
    velk::WriteProgramLog(NotSentLogLine(connection, whyNot));
    std::lock_guard guard(callbackLock_);
    connection.ReportFailure(whyNot);
    ReportGeneral(connection.GetDeviceName(), whyNot);
}

void DeviceManager::ReportLost(CConfSocket& connection, ConnectionFailure failure)
{
    const std::vector<std::string> unconfirmed = connection.UnconfirmedCommands();
    std::lock_guard guard(callbackLock_);
    // Commands that all completed or failed by the device's own word need no line.
    if (connection.ReportFailure(failure) == 0)
        return;
    ReportGeneral(connection.GetDeviceName(), ConnectionFailureText(failure));
    velk::WriteProgramLog(velk::Format(kLostLog, ConnectionDeviceText(connection).c_str(),
                                       ConnectionFailureText(failure), CommandsText(unconfirmed, "unconfirmed").c_str()));
}

void DeviceManager::Deliver(std::unique_ptr<DevMgrCBMsg> report)
{
    std::lock_guard guard(callbackLock_);
    if (callback_)
        callback_(callbackContext_, std::move(report));
}

void DeviceManager::ReportGeneral(const std::string& name, const std::string& text)
{
    auto report = std::make_unique<DevMgrCBMsgGeneralStatus>();
    report->SetName(name);
    report->SetText(text);
    Deliver(std::move(report));
}

bool DeviceManager::RestoreTieLines() const
{
    return restoreTieLines_ && restoreTieLines_();
}
