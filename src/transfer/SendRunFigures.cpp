#include "transfer/SendRunFigures.h"

#include <algorithm>

#include "transfer/DevMgrMsg.h"

void CSendRunFigures::Start()
{
    // Command ids grow, and a command is reported first when it is made: a later id is a
    // later command.
    firstRunId_ = lastReportedId_ + 1;
    running_ = true;
    ended_ = false;
    commands_.clear();
    counts_ = {};
    files_.clear();
}

void CSendRunFigures::End(const CTransferDriver::SendRunCounts& counts)
{
    counts_ = counts;
    files_ = std::set<std::string>(counts.files.begin(), counts.files.end());
    ended_ = running_;
    running_ = false;
}

void CSendRunFigures::Apply(const DevMgrCBMsg& report)
{
    const auto* update = dynamic_cast<const DevMgrCBMsgDownloadUpdate*>(&report);
    if (update == nullptr)
        return;
    const StatusRecord& record = update->GetRecord();
    if (record.commandId < 0)
        return;
    lastReportedId_ = std::max(lastReportedId_, record.commandId);
    if ((running_ || ended_) && record.commandId >= firstRunId_)
        commands_[record.commandId] = {update->GetName().value_or(std::string()), record.progress < 0};
}

int CSendRunFigures::FailedInTransfer() const
{
    // A device's last command says how it went.
    std::map<std::string, bool> devices;
    for (const auto& [id, command] : commands_) {
        if (files_.count(command.first) != 0)
            devices[command.first] = command.second;
    }
    return static_cast<int>(std::count_if(devices.begin(), devices.end(), [](const auto& d) { return d.second; }));
}

std::string CSendRunFigures::RunEndText() const
{
    return ended_ ? CTransferDriver::SendRunEndText(counts_) : std::string();
}

std::string CSendRunFigures::Text() const
{
    CTransferDriver::SendRunCounts shown = counts_;
    const int failed = FailedInTransfer();
    shown.submitted -= failed;
    shown.failed += failed;
    return CTransferDriver::SendRunEndText(shown);
}
