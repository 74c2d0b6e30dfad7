/*
 * Carries one transfer request over TCP: it connects, sends the command packet, cuts the bytes
 * that come back into status records and hands each to a callback as a report. The command table
 * ties this together: registering fills it, each record updates its entry, and the queries and
 * failure reports read from it which commands are still open. Callback, address, port and commands
 * have to be set before init, then sendChars and repeated calls of Poll follow. The first cause of
 * a failure is kept and ends further reading.
 */
#include "transfer/ConfSocket.h"

#include <algorithm>
#include <cstddef>

#include "platform/Format.h"

namespace {

// The cause a socket error number names; none for a number that names no cause of its own.
std::optional<ConnectionFailure> FailureOfError(int wsaError)
{
    switch (wsaError) {
    case velk::WSAECONNREFUSED: return ConnectionFailure::Refused;
    case velk::WSAECONNRESET:
    case velk::WSAECONNABORTED:
    case velk::WSAENETRESET: return ConnectionFailure::Reset;
    // Nobody there: the connect timed out, or the device's address is not answered.
    case velk::WSAETIMEDOUT:
    case velk::WSAEHOSTUNREACH:
    case velk::WSAEHOSTDOWN: return ConnectionFailure::NoAnswer;
    // No cause here lets the caller supply the one that fits its step: NotConnected after a
    // connect, Reset after a send or a receive.
    default: return std::nullopt;
    }
}

}  // namespace

const char* ConnectionFailureText(ConnectionFailure failure)
{
    switch (failure) {
    case ConnectionFailure::Closed: return "Failed: connection closed by the device";
    case ConnectionFailure::Reset: return "Failed: connection reset";
    case ConnectionFailure::Refused: return "Failed: connection refused";
    case ConnectionFailure::NoAnswer: return "Failed: no answer";
    // Leaves the switch for the return below it, which also answers a value outside the
    // enumeration, so the result is never null.
    case ConnectionFailure::NotConnected: break;
    }
    return "Failed: could not connect";
}

std::string ConnectFailureText(int wsaError, const std::string& systemWords, const std::string& address, int port)
{
    std::string explanation = velk::SocketConnectErrorText(wsaError, address, port);
    if (explanation.empty())
        explanation = systemWords;
    return velk::Format("Could not get socket to connect: %d: 0x%x: %s", 0, wsaError, explanation.c_str());
}

void CConfSocket::SetCallback(std::recursive_mutex* callbackLock, DevMgrCallback callback, void* context)
{
    callbackLock_ = callbackLock;
    callback_ = callback;
    context_ = context;
}

void CConfSocket::RegisterCommand(int32_t commandId, const std::string& baseName, int32_t operation)
{
    Command command;
    command.name = baseName;
    command.sentFor = operation;
    commands_.emplace(commandId, command);
}

void CConfSocket::LeaveOutOfPacket(int32_t commandId, const std::string& baseName, int32_t operation,
                                   const std::string& cause, const std::string& commandFile, const std::string& why)
{
    Command command;
    command.name = baseName;
    command.sentFor = operation;
    command.inPacket = false;
    command.leftOut = cause;
    command.commandFile = commandFile;
    command.leftOutWhy = why;
    // emplace does nothing for an id already in the table, so a command first registered as part
    // of the packet stays part of it.
    commands_.emplace(commandId, command);
}

void CConfSocket::SetNotSentCause(const std::string& row, const std::string& log)
{
    notSentRow_ = row;
    notSentLog_ = log;
}

std::vector<CConfSocket::Untaken> CConfSocket::UntakenCommands() const
{
    // Whatever ended the request without saying why, its commands did not go out.
    static const std::string kNotSent = "Failed: not sent";
    std::vector<Untaken> untaken;
    for (const auto& [id, command] : commands_) {
        // A taken packet settles only the commands it names; one left out of it stays in the list
        // until FailCommand ends it. Ending a row sets failed, so a second call no longer returns
        // that command.
        if (command.done || command.failed || (command.inPacket && packetTaken_))
            continue;
        if (!command.inPacket)
            untaken.push_back({id, command.name, command.leftOut, command.leftOutWhy, command.commandFile});
        else
            untaken.push_back({id, command.name, notSentRow_.empty() ? kNotSent : notSentRow_,
                               notSentLog_.empty() ? kNotSent : notSentLog_, {}});
    }
    return untaken;
}

size_t CConfSocket::PacketCommandCount() const
{
    return static_cast<size_t>(
        std::count_if(commands_.begin(), commands_.end(), [](const auto& each) { return each.second.inPacket; }));
}

int CConfSocket::init(const std::function<bool()>& abandon)
{
    if (!socket_.Create(velk::Socket::Kind::Stream)) {
        const int code = socket_.LastError();
        failure_ = ConnectionFailure::NotConnected;
        failureText_ =
            velk::Format("Could not create socket: 0x%x: %s", code, velk::SocketCreateErrorText(code).c_str());
        return -1;
    }
    // The port must have been set: the initial -1 would turn into 65535 in this cast.
    if (socket_.Connect(address_, static_cast<uint16_t>(port_), abandon))
        return 1;
    const int code = socket_.LastError();
    // Noted before the stop is checked, so after a stop GetFailure holds a cause while the failure
    // text stays empty.
    NoteFailure(code, ConnectionFailure::NotConnected);
    // Given up for a stop: the cause is the stop, not the device.
    if (abandon && abandon())
        return -2;
    failureText_ = ConnectFailureText(code, socket_.LastErrorText(), address_, port_);
    return -2;
}

std::vector<std::string> CConfSocket::UnconfirmedCommands() const
{
    std::vector<std::string> names;
    for (const auto& [id, command] : commands_) {
        if (command.inPacket && !command.done && !command.failed)
            names.push_back(command.name);
    }
    return names;
}

std::vector<std::string> CConfSocket::FailedByDevice() const
{
    std::vector<std::string> names;
    for (const auto& [id, command] : commands_) {
        // Set from device records alone; a row ended by FailCommand does not count here.
        if (command.deviceFailed)
            names.push_back(command.name);
    }
    return names;
}

int CConfSocket::sendChars(const void* data, size_t length, std::chrono::milliseconds limit,
                           const std::function<bool()>& abandon)
{
    if (!socket_.IsOpen())
        return -1;
    size_t sent = 0;
    if (socket_.SendAll(data, length, limit, abandon, sent))
        return static_cast<int>(sent);
    const int code = socket_.LastError();
    if (code == velk::WSAETIMEDOUT) {
        // The device accepted the connection and reads nothing (or too little): it has not
        // answered what it was sent.
        NoteFailure(code, ConnectionFailure::NoAnswer);
        // The limit is shown in whole seconds, rounded down: 1500 ms reads as 1 s.
        failureText_ = velk::Format("the device took %zu of the command packet's %zu bytes and no more within %lld s",
                                    sent, length, static_cast<long long>(limit.count() / 1000));
    } else if (code != velk::WSAEINTR) {
        // WSAEINTR is the attempt given up through abandon, which keeps no cause.
        NoteFailure(code, ConnectionFailure::Reset);
    }
    // A broken send still returns what went out, for example 40 of 100 bytes, so the caller has to
    // compare the result with length and not just test for -1.
    return sent == 0 ? -1 : static_cast<int>(sent);
}

void CConfSocket::NoteFailure(int wsaError, ConnectionFailure otherwise)
{
    // A later error is often only a consequence of the first, so the first cause stays.
    if (!failure_)
        failure_ = FailureOfError(wsaError).value_or(otherwise);
}

void CConfSocket::Poll()
{
    // Whatever waits is read, not only whole records: the end of the connection comes after
    // the bytes before it, and a device may well close it in the middle of a record.
    while (socket_.IsOpen() && !failure_ && socket_.WaitReadable(0)) {
        // Room for four records, 448 bytes, in one read; more than that is fetched by the next
        // pass of the loop.
        uint8_t bytes[4 * transfer_format::kStatusRecordSize];
        const int got = socket_.Receive(bytes, sizeof bytes);
        if (got > 0)
            received_.insert(received_.end(), bytes, bytes + got);
        else if (got == 0)
            failure_ = ConnectionFailure::Closed;
        else
            NoteFailure(socket_.LastError(), ConnectionFailure::Reset);
        // Run after every read, so the records that came before a close or reset are reported
        // before the loop ends on failure_.
        HandleWholeRecords();
    }
}

void CConfSocket::HandleWholeRecords()
{
    // With 300 bytes waiting, the records at 0 and 112 are handled, the loop stops at 224, and the
    // last 76 bytes stay for the next read.
    size_t at = 0;
    for (; received_.size() - at >= transfer_format::kStatusRecordSize; at += transfer_format::kStatusRecordSize)
        Handle(StatusRecord::FromWire(received_.data() + at));
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(at));
}

void CConfSocket::Handle(const StatusRecord& record)
{
    // The id -1 marks a message about no single command; it changes no entry in the table.
    if (record.commandId == -1) {
        StatusRecord general = record;
        // The device may fill the whole field, so the last byte is forced to end the text.
        general.message[sizeof general.message - 1] = '\0';
        ReportGeneral(general.Message());
        return;
    }
    const auto entry = commands_.find(record.commandId);
    // A record with an unknown id is still reported, with an empty name, but has no entry to
    // update.
    ReportStatus(entry == commands_.end() ? std::string() : entry->second.name, record);
    if (entry == commands_.end())
        return;
    Command& command = entry->second;
    command.operation = record.operation;
    // Set anew by each record: progress -1 marks the command failed, and a following 40 clears
    // that again.
    command.failed = record.progress < 0;
    command.deviceFailed = command.failed;
    // A failed command also returns here, so it is not done and holds finished_ back.
    if (record.progress < 100)
        return;
    command.done = true;
    // A command left out of the packet has nothing to wait for.
    finished_ = std::all_of(commands_.begin(), commands_.end(),
                            [](const auto& each) { return each.second.done || !each.second.inPacket; });
}

int CConfSocket::ReportFailure(ConnectionFailure failure)
{
    return ReportFailure(std::string(ConnectionFailureText(failure)));
}

int CConfSocket::ReportFailure(const std::string& cause)
{
    int reported = 0;
    for (const auto& [id, command] : commands_) {
        // Rows that ended earlier are not counted, so a second call returns 0.
        if (command.inPacket && FailCommand(id, cause))
            ++reported;
    }
    return reported;
}

bool CConfSocket::FailCommand(int32_t commandId, const std::string& cause)
{
    const auto entry = commands_.find(commandId);
    // The device's own word on a failed command is the better cause; it stays.
    if (entry == commands_.end() || entry->second.done || entry->second.failed)
        return false;
    Command& command = entry->second;
    command.failed = true;
    StatusRecord record;
    record.commandId = commandId;
    // A row that failed never reads "Waiting" when the command was for something.
    record.operation = command.operation != 0 ? command.operation : command.sentFor;
    record.progress = -1;
    record.SetMessage(cause);
    ReportStatus(command.name, record);
    return true;
}

void CConfSocket::Close()
{
    // Only the connection goes; the commands, the cause and the texts can still be queried.
    socket_.Close();
}

void CConfSocket::ReportGeneral(const std::string& text)
{
    auto report = std::make_unique<DevMgrCBMsgGeneralStatus>();
    report->SetText(text);
    Deliver(std::move(report));
}

void CConfSocket::ReportStatus(const std::string& name, const StatusRecord& record)
{
    auto report = std::make_unique<DevMgrCBMsgDownloadUpdate>();
    report->SetName(name);
    report->SetRecord(record);
    report->SetTag(tag_);
    Deliver(std::move(report));
}

void CConfSocket::Deliver(std::unique_ptr<DevMgrCBMsg> report)
{
    // Declared outside the condition so that the lock is held until the callback has returned.
    // Without a lock set, the callback runs unguarded; without a callback, the report is simply
    // destroyed.
    std::unique_lock<std::recursive_mutex> guard;
    if (callbackLock_)
        guard = std::unique_lock(*callbackLock_);
    if (callback_)
        callback_(context_, std::move(report));
}
