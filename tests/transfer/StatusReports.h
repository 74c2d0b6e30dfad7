#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transfer/DevMgrMsg.h"

namespace velk::test {

// A transfer's progress report for the program-status page, as the transfer manager sends it.
inline std::unique_ptr<DevMgrCBMsgDownloadUpdate> Update(int32_t id, int progress, const std::string& name = "panel",
                                                         int operation = 1, const std::string& message = "msg")
{
    auto report = std::make_unique<DevMgrCBMsgDownloadUpdate>();
    report->SetName(name);
    StatusRecord record;
    record.commandId = id;
    record.operation = operation;
    record.progress = progress;
    record.SetMessage(message);
    report->SetRecord(record);
    return report;
}

// A general status line for the program-status page's messages.
inline std::unique_ptr<DevMgrCBMsgGeneralStatus> General(const std::string& name, const std::string& text)
{
    auto report = std::make_unique<DevMgrCBMsgGeneralStatus>();
    report->SetName(name);
    report->SetText(text);
    return report;
}

}  // namespace velk::test
