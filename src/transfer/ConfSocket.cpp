#include "transfer/ConfSocket.h"

#include <algorithm>

#include "platform/Format.h"
#include "platform/Prompt.h"

void CConfSocket::SetCallback(std::recursive_mutex* callbackLock, DevMgrCallback callback, void* context)
{
    callbackLock_ = callbackLock;
    callback_ = callback;
    context_ = context;
}

void CConfSocket::RegisterCommand(int32_t commandId, const std::string& baseName)
{
    commands_.emplace(commandId, Command{false, baseName});
}

int CConfSocket::init(const std::function<bool()>& abandon)
{
    if (!socket_.Create(velk::Socket::Kind::Stream)) {
        const int code = socket_.LastError();
        velk::ShowMessage(velk::Format("Could not create socket: 0x%x: %s", code,
                                       velk::SocketCreateErrorText(code).c_str()),
                          velk::MB_OK);
        return -1;
    }
    if (socket_.Connect(address_, static_cast<uint16_t>(port_), abandon))
        return 1;
    if (abandon && abandon())
        return -2;
    const int code = socket_.LastError();
    velk::ShowMessage(velk::Format("Could not get socket to connect: %d: 0x%x: %s", 0, code,
                                   velk::SocketConnectErrorText(code, address_, port_).c_str()),
                      velk::MB_OK);
    return -2;
}

int CConfSocket::sendChars(const void* data, size_t length)
{
    if (!socket_.IsOpen())
        return -1;
    return socket_.Send(data, length);
}

void CConfSocket::Poll()
{
    while (socket_.IsOpen() && socket_.PendingBytes() >= static_cast<int>(transfer_format::kStatusRecordSize)) {
        uint8_t bytes[transfer_format::kStatusRecordSize];
        if (socket_.Receive(bytes, sizeof bytes, true) != static_cast<int>(sizeof bytes))
            return;
        Handle(StatusRecord::FromWire(bytes));
    }
}

void CConfSocket::Handle(const StatusRecord& record)
{
    if (record.commandId == -1) {
        StatusRecord general = record;
        general.message[sizeof general.message - 1] = '\0';
        ReportGeneral(general.Message());
        return;
    }
    const auto entry = commands_.find(record.commandId);
    ReportStatus(entry == commands_.end() ? std::string() : entry->second.name, record);
    if (record.progress < 100 || entry == commands_.end())
        return;
    entry->second.done = true;
    finished_ = std::all_of(commands_.begin(), commands_.end(), [](const auto& command) { return command.second.done; });
}

void CConfSocket::Close()
{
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
    Deliver(std::move(report));
}

void CConfSocket::Deliver(std::unique_ptr<DevMgrCBMsg> report)
{
    std::unique_lock<std::recursive_mutex> guard;
    if (callbackLock_)
        guard = std::unique_lock(*callbackLock_);
    if (callback_)
        callback_(context_, std::move(report));
}
