#include "transfer/DeviceManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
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
constexpr const char* kCutLog = "%s: the program stopped before the device confirmed its commands; %s";
constexpr const char* kFailedByDeviceLog = "%s: %s";
// A command file that could not be written is said under its own command's name; a part of a
// send run whose many files could not be written (a full share) in one line.
constexpr const char* kFileNotWrittenLog =
    "%s: its command file %s could not be written: %s: the configuration was not sent";
constexpr const char* kFilesNotWrittenLog =
    "%zu command files could not be written in %s: %s: the configurations were not sent; %s";
// A part of a send run carries many devices' commands to one address: its failure says how many.
constexpr const char* kNotSentAtText = "at %s:%d: the commands of %zu device%s were not sent: %s";
constexpr const char* kStoppedLog = "the program stopped before it was sent";
constexpr const char* kStoppedUnconfirmedRow = "Failed: the program stopped before the device confirmed it";
// A request is cut into packets that fit (DevMgrMsgXferDevCfg::SplitToFit): only a name too long
// for any packet comes here.
constexpr const char* kTooBigText = "Command packet not sent: its size of %zu bytes exceeds %zu";

// "PANEL1 at 10.1.0.3:5001"; a request of many devices' commands by its part's name, "the
// panels' part 2 of 3 at 10.1.0.1:5001", never by the device at that address.
std::string ConnectionDeviceText(const CConfSocket& connection)
{
    const std::string& name = connection.GetPartName().empty() ? connection.GetDeviceName() : connection.GetPartName();
    return velk::Format("%s at %s:%d", name.c_str(), connection.GetAddress().c_str(), connection.GetPort());
}

// "2 commands unconfirmed: panel1, panel2", "3 commands not sent: p1, p2, p3"
std::string CommandsText(const std::vector<std::string>& names, const char* what)
{
    std::string text = velk::Format("%zu command%s %s:", names.size(), names.size() == 1 ? "" : "s", what);
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? " " : ", ") + names[i];
    return text;
}

// Creates or truncates the command file and writes the text whole (text mode); the system's
// error when it could not.
std::error_code WriteCommandFile(const std::string& path, const std::string& text)
{
    FILE* out = velk::OpenTextFile(velk::MapDrivePath(path), "w");
    if (!out)
        return {errno, std::generic_category()};
    const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int writeError = errno;
    if (std::fclose(out) == 0 && whole)
        return {};
    return {whole ? errno : (writeError != 0 ? writeError : EIO), std::generic_category()};
}

// The folder of a command file's path on this computer: "c:\tsx\temp\run" of
// "c:\tsx\temp\run\velk003.cmd".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// The log's lines of the commands of a request that never reached its device, as the page's rows
// name them. Commands whose command file could not be written: under the command's own name when
// one file failed for a cause, else one line for all of them. The others: one line a cause,
// naming the request's device and every command of that cause.
std::vector<std::string> NotSentLogLines(const CConfSocket& connection,
                                         const std::vector<CConfSocket::Untaken>& untaken)
{
    using ByCause = std::vector<std::pair<std::string, std::vector<const CConfSocket::Untaken*>>>;
    ByCause notWritten;
    ByCause notSent;
    for (const auto& command : untaken) {
        ByCause& causes = command.commandFile.empty() ? notSent : notWritten;
        auto cause = std::find_if(causes.begin(), causes.end(),
                                  [&](const auto& each) { return each.first == command.logCause; });
        if (cause == causes.end())
            cause = causes.insert(causes.end(), {command.logCause, {}});
        cause->second.push_back(&command);
    }
    const auto names = [](const std::vector<const CConfSocket::Untaken*>& commands) {
        std::vector<std::string> each;
        for (const auto* command : commands)
            each.push_back(command->name);
        return each;
    };
    std::vector<std::string> lines;
    for (const auto& [why, commands] : notWritten) {
        const CConfSocket::Untaken& first = *commands.front();
        if (commands.size() == 1)
            lines.push_back(
                velk::Format(kFileNotWrittenLog, first.name.c_str(), first.commandFile.c_str(), why.c_str()));
        else
            lines.push_back(velk::Format(kFilesNotWrittenLog, commands.size(), FolderOf(first.commandFile).c_str(),
                                         why.c_str(), CommandsText(names(commands), "not sent").c_str()));
    }
    for (const auto& [cause, commands] : notSent)
        lines.push_back(velk::Format(kNotSentLog, ConnectionDeviceText(connection).c_str(), cause.c_str()) + "; " +
                        CommandsText(names(commands), "not sent"));
    return lines;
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
    // What is left (the requests of a thread never started) is named in the log only: the
    // windows its rows would go to may be gone.
    SetCallback(nullptr, nullptr);
    EndAtStop();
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
        ++postedCount_;
        if (stopped_)
            ++takenCount_;  // ended below, at once
        else
            queue_.push_back(std::move(request));
    }
    // After a stop nothing takes a request any more: it ends here, as one still queued at the
    // stop ends.
    if (request)
        EndNotSent(std::move(request));
    else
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
    auto report = std::make_unique<DevMgrCBMsgGeneralStatus>();
    report->SetText(text);
    DeliverOnCallersThread(std::move(report));
}

void DeviceManager::SendCommandFailed(const std::string& name, const std::string& text)
{
    StatusRecord record;
    record.commandId = NextCommandId();
    record.operation = transfer_format::OperationOfKind(transfer_format::kProgramPanel);
    record.progress = -1;
    record.SetMessage(text);
    auto report = std::make_unique<DevMgrCBMsgDownloadUpdate>();
    report->SetName(name);
    report->SetRecord(record);
    DeliverOnCallersThread(std::move(report));
}

void DeviceManager::DeliverOnCallersThread(std::unique_ptr<DevMgrCBMsg> report)
{
    DevMgrCallback callback;
    void* context;
    {
        std::lock_guard guard(callbackLock_);
        callback = callback_;
        context = callbackContext_;
    }
    if (callback)
        callback(context, std::move(report));
}

int32_t DeviceManager::Run()
{
    {
        std::lock_guard guard(queueLock_);
        stopped_ = false;
    }
    while (!IsStopRequested()) {
        ServiceOnce();
        if (WaitForStop(kServiceInterval))
            break;
    }
    // On this thread, while the windows its rows go to are still there.
    EndAtStop();
    return 0;
}

void DeviceManager::ServiceOnce()
{
    // A stop leaves the requests still queued to EndAtStop.
    while (!IsStopRequested()) {
        auto request = TakeRequest();
        if (!request)
            break;
        const auto* transfer = dynamic_cast<const DevMgrMsgXferDevCfg*>(request.get());
        if (!transfer)
            continue;
        if (!IsHandledKind(*transfer)) {
            EndTagged(transfer->GetTag());
            continue;
        }
        auto connection = NewConnection(*transfer);
        const bool open = Transfer(*transfer, *connection);
        EndUntaken(*connection);
        if (open) {
            connections_.push_back(std::move(connection));
            openConnections_ = connections_.size();
        } else {
            EndConnection(*connection);
        }
    }
    ServiceConnections();
}

bool DeviceManager::IsHandledKind(const DevMgrMsgXferDevCfg& request)
{
    return request.GetKind() >= transfer_format::kProgramPanel && request.GetKind() <= transfer_format::kLocateOff;
}

std::unique_ptr<CConfSocket> DeviceManager::NewConnection(const DevMgrMsgXferDevCfg& request)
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
    connection->SetPartName(request.GetPartName());
    return connection;
}

void DeviceManager::EndUntaken(CConfSocket& connection)
{
    const std::vector<CConfSocket::Untaken> untaken = connection.UntakenCommands();
    if (untaken.empty())
        return;
    for (const std::string& line : NotSentLogLines(connection, untaken))
        velk::WriteProgramLog(line);
    std::lock_guard guard(callbackLock_);
    for (const auto& command : untaken)
        connection.FailCommand(command.id, command.rowCause);
}

void DeviceManager::EndAtStop()
{
    for (auto& connection : connections_) {
        // What the device said before the stop is read first: a command it confirmed, its
        // record waiting on the connection, is not failed.
        connection->Poll();
        // Whatever the device had not confirmed is left in doubt: its rows fail, and the log
        // says which.
        const std::vector<std::string> unconfirmed = connection->UnconfirmedCommands();
        if (!unconfirmed.empty()) {
            velk::WriteProgramLog(velk::Format(kCutLog, ConnectionDeviceText(*connection).c_str(),
                                               CommandsText(unconfirmed, "unconfirmed").c_str()));
            std::lock_guard guard(callbackLock_);
            connection->ReportFailure(kStoppedUnconfirmedRow);
        }
        EndConnection(*connection);
    }
    connections_.clear();
    openConnections_ = 0;
    // A request still queued was told to no device, nor is one posted from now on.
    std::deque<std::unique_ptr<DevMgrMsg>> queued;
    {
        std::lock_guard guard(queueLock_);
        stopped_ = true;
        queued.swap(queue_);
        takenCount_ += queued.size();
    }
    taken_.notify_all();
    for (auto& request : queued)
        EndNotSent(std::move(request));
}

void DeviceManager::EndNotSent(std::unique_ptr<DevMgrMsg> request)
{
    const auto* transfer = dynamic_cast<const DevMgrMsgXferDevCfg*>(request.get());
    if (!transfer)
        return;
    if (IsHandledKind(*transfer)) {
        auto connection = NewConnection(*transfer);
        const int32_t operation = transfer_format::OperationOfKind(transfer->GetKind());
        for (const auto& [deviceName, file] : transfer->GetFileMap())
            connection->RegisterCommand(NextCommandId(), transfer_format::BaseName(file), operation);
        connection->SetNotSentCause(kStoppedBeforeSentRow, kStoppedLog);
        EndUntaken(*connection);
    }
    EndTagged(transfer->GetTag());
}

void DeviceManager::EndConnection(CConfSocket& connection)
{
    // What the device itself failed is named once, with the part it came in.
    const std::vector<std::string> failed = connection.FailedByDevice();
    if (!failed.empty())
        velk::WriteProgramLog(velk::Format(kFailedByDeviceLog, ConnectionDeviceText(connection).c_str(),
                                           CommandsText(failed, "failed by the device").c_str()));
    connection.Close();
    EndTagged(connection.GetTag());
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

bool DeviceManager::Transfer(const DevMgrMsgXferDevCfg& request, CConfSocket& connection)
{
    std::vector<std::string> names;
    WriteCommandFiles(request, names, connection);
    // A stop: the device is told nothing more, whatever was written.
    if (IsStopRequested()) {
        connection.SetNotSentCause(kStoppedBeforeSentRow, kStoppedLog);
        return false;
    }
    // Every command file failed (each is left out with why): there is nothing to tell the device.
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
        ReportRefused(connection, whyNot);
        return false;
    }

    // A device that does not answer keeps the connect waiting for the system's time-out,
    // minutes on end; a stop must not wait that long.
    if (connection.init([this] { return IsStopRequested(); }) != 1) {
        connection.Close();
        ReportNotSent(connection, ConnectionFailure::NotConnected);
        return false;
    }
    if (IsStopRequested()) {
        connection.Close();
        connection.SetNotSentCause(kStoppedBeforeSentRow, kStoppedLog);
        return false;
    }
    const size_t count = names.size();
    ReportGeneral({}, velk::Format("Submitted %zu programming command file%s", count, count == 1 ? " " : "s"));
    // A device that did not take the whole packet was told nothing it can act on; waiting
    // 30 minutes for its reports would be waiting for nothing. One that takes the connection and
    // reads nothing holds the packet's send no longer than its limit, nor a stop at all.
    const int sent = connection.sendChars(packet.data(), packet.size(), kPacketSendLimit,
                                          [this] { return IsStopRequested(); });
    if (sent != static_cast<int>(packet.size())) {
        connection.Close();
        if (!connection.GetFailure() && IsStopRequested())
            connection.SetNotSentCause(kStoppedBeforeSentRow, kStoppedLog);
        else
            ReportNotSent(connection, ConnectionFailure::Reset);
        return false;
    }
    connection.SetPacketTaken();
    connection.SetSendTime(clock_());
    return true;
}

void DeviceManager::WriteCommandFiles(const DevMgrMsgXferDevCfg& request, std::vector<std::string>& names,
                                      CConfSocket& connection)
{
    const bool restoreTieLines = request.GetKind() == transfer_format::kProgramController && RestoreTieLines();
    const int32_t operation = transfer_format::OperationOfKind(request.GetKind());
    int index = request.GetFirstCommandFile();
    for (const auto& [deviceName, file] : request.GetFileMap()) {
        const std::string name = transfer_format::CommandFileName(index++);
        const std::string path = velk::Format("%s\\%s", request.GetLocalDir().c_str(), name.c_str());
        const std::string base = transfer_format::BaseName(file);
        // Every command has its id, so that one whose file fails has a row to say so.
        const int32_t id = NextCommandId();
        // Once a stop is asked no file is written: the packet does not go (Transfer).
        if (IsStopRequested()) {
            connection.RegisterCommand(id, base, operation);
            continue;
        }
        const std::string text = transfer_format::CommandFileText(request.GetKind(), request.GetDeviceDir(), file, id,
                                                                  request.GetNodeNumber(), restoreTieLines);
        if (const std::error_code error = WriteCommandFile(path, text)) {
            // Left out of the packet: the device must not be sent to run a file that is not there.
            const std::string failed = velk::Format("FileOpen for %s Failed", path.c_str());
            connection.LeaveOutOfPacket(id, base, operation, failed, path, error.message());
            ReportGeneral(deviceName, failed);
            continue;
        }
        connection.RegisterCommand(id, base, operation);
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
            EndConnection(connection);
            it = connections_.erase(it);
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
    // A connect given up for a stop failed for the stop, not for the device.
    const bool stopped = otherwise == ConnectionFailure::NotConnected && text.empty() && IsStopRequested();
    const std::string row = stopped ? kStoppedBeforeSentRow : ConnectionFailureText(failure);
    const std::string cause = stopped ? kStoppedLog : text.empty() ? row : text;
    connection.SetNotSentCause(row, cause);
    const size_t carried = connection.PacketCommandCount();
    std::lock_guard guard(callbackLock_);
    ReportGeneral(connection.GetDeviceName(), "Could Not Initialize Socket");
    // Which address would not take the packet, how many devices' commands it carried (the log
    // names each), and why.
    ReportGeneral(connection.GetDeviceName(),
                  velk::Format(kNotSentAtText, connection.GetAddress().c_str(), connection.GetPort(), carried,
                               carried == 1 ? "" : "s", cause.c_str()));
}

void DeviceManager::ReportRefused(CConfSocket& connection, const std::string& whyNot)
{
    connection.SetNotSentCause(whyNot, whyNot);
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
