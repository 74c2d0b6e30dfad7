/*
 * Keeps the latest outcome of each command of one send run and counts the run's submitted files
 * whose transfer failed. Reports may come before or after the end, since files are matched only
 * when counting.
 */
#include "transfer/SendRunFigures.h"

#include <algorithm>

#include "transfer/DevMgrMsg.h"

void CSendRunFigures::End(const CTransferDriver::SendRunCounts& counts)
{
    counts_ = counts;
    files_ = std::set<std::string>(counts.files.begin(), counts.files.end());
    ended_ = true;
}

void CSendRunFigures::Apply(const DevMgrCBMsg& report)
{
    const auto* update = dynamic_cast<const DevMgrCBMsgDownloadUpdate*>(&report);
    if (update == nullptr || update->GetTag() != tag_)
        return;
    const StatusRecord& record = update->GetRecord();
    if (record.commandId < 0)
        return;
    // A later report replaces the earlier one, so progress -1 followed by 40 clears the failure.
    commands_[record.commandId] = {update->GetName().value_or(std::string()), record.progress < 0};
}

int CSendRunFigures::FailedInTransfer() const
{
    // A device's last command says how it went.
    std::map<std::string, bool> devices;
    // Ids ascend, so the highest one decides: if command 5 failed and 8 did not, the device is not
    // counted.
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
    // A copy, so repeated calls do not move the same failures twice: 10 submitted and 1 failed,
    // with 2 failed transfers, give 8 and 3.
    CTransferDriver::SendRunCounts shown = counts_;
    const int failed = FailedInTransfer();
    shown.submitted -= failed;
    shown.failed += failed;
    return CTransferDriver::SendRunEndText(shown);
}
