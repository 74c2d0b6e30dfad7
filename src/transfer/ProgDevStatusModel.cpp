/*
 * Applies the transfer manager's reports to the state the dialog draws. HandleReport chooses by
 * kind: general messages go to a bounded queue, updates and removals to the row list, which finds
 * rows by command id. After an update or removal report the total is read again from the list's
 * average, which the list can give only because the constructor names its progress column.
 */
#include "transfer/ProgDevStatusModel.h"

ProgDevStatusModel::ProgDevStatusModel()
{
    list_.SetProgressColumn(kProgress);
}

std::string ProgDevStatusModel::OperationText(int operation)
{
    switch (operation) {
    case 0: return "Waiting";
    case 1: return "Configuration";
    case 2: return "Upgrade";
    case 3: return "Verify";
    default: return {};
    }
}

void ProgDevStatusModel::HandleReport(const DevMgrCBMsg& report)
{
    switch (report.GetKind()) {
    case DevMgrCBMsg::kGeneralStatus:
        // A report is used only if its class matches its kind as well; otherwise it is ignored.
        if (const auto* general = dynamic_cast<const DevMgrCBMsgGeneralStatus*>(&report))
            AddMessage(*general);
        break;
    case DevMgrCBMsg::kBulkBegin:
        list_.SuspendDrawing();
        break;
    case DevMgrCBMsg::kBulkEnd:
        list_.ResumeDrawing();
        break;
    case DevMgrCBMsg::kDownloadUpdate:
        if (const auto* update = dynamic_cast<const DevMgrCBMsgDownloadUpdate*>(&report))
            UpdateRow(*update);
        break;
    case DevMgrCBMsg::kRemove:
        if (const auto* remove = dynamic_cast<const DevMgrCBMsgRemove*>(&report))
            RemoveRow(*remove);
        break;
    default:
        break;
    }
}

void ProgDevStatusModel::AddMessage(const DevMgrCBMsgGeneralStatus& report)
{
    const auto& name = report.GetName();
    const auto& text = report.GetText();
    if (!name && !text)
        return;
    // A report with only one of the two still gives a line: name "Panel 3" without text becomes
    // "Panel 3 [No message]".
    std::string line = name ? *name + " " : std::string();
    line += text ? *text : std::string("[No message]");
    messages_.push_back(std::move(line));
    while (messages_.size() > kMessageLines)
        messages_.pop_front();
}

void ProgDevStatusModel::UpdateRow(const DevMgrCBMsgDownloadUpdate& report)
{
    const StatusRecord& record = report.GetRecord();
    std::string progress;
    std::string result;
    // Any negative progress is passed on as exactly "-1", the one value the list takes as a
    // failure; -7 would otherwise be stored as an ordinary number.
    if (record.progress < 0) {
        progress = "-1";
        result = "Failed";
    } else if (record.progress < 100) {
        progress = std::to_string(record.progress);
        result = "In progress";
    } else {
        progress = "100";
        result = "Completed";
    }
    ProgMultiColListBox::Texts texts;
    // The list takes the device name only when it creates the row; later reports leave it as it
    // was.
    texts[kDevice] = report.GetName().value_or(std::string());
    texts[kOperation] = OperationText(record.operation);
    texts[kResult] = result;
    texts[kProgress] = progress;
    texts[kMessage] = record.Message();
    list_.SetRow(record.commandId, texts);
    totalProgress_ = list_.GetAverageProgress();
}

void ProgDevStatusModel::RemoveRow(const DevMgrCBMsgRemove& report)
{
    // An unknown command id gives row -1, which RemoveRow ignores.
    list_.RemoveRow(list_.FindRow(report.GetCommandId()));
    totalProgress_ = list_.GetAverageProgress();
}

void ProgDevStatusModel::RemoveSelected(const std::vector<int>& rows)
{
    list_.RemoveSelected(rows);
}

void ProgDevStatusModel::Clear()
{
    messages_.clear();
    list_.RemoveAll();
    totalProgress_ = 0;
}
