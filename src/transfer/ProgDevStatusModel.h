#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "transfer/DevMgrMsg.h"
#include "transfer/ProgMultiColListBox.h"

// What the program-status dialog shows, without its widgets: the command rows, the total
// progress and the newest 50 general messages. Reports of the transfer manager are applied
// here; the dialog only draws the result.
class ProgDevStatusModel {
public:
    enum Column { kDevice = 0, kOperation = 1, kResult = 2, kProgress = 3, kMessage = 4 };
    static constexpr size_t kMessageLines = 50;

    ProgDevStatusModel();

    // Acts on one report by its kind: 1 message, 2 and 3 suspend and resume row drawing,
    // 4 row update, 5 row removal; any other kind nothing.
    void HandleReport(const DevMgrCBMsg& report);
    void AddMessage(const DevMgrCBMsgGeneralStatus& report);
    void UpdateRow(const DevMgrCBMsgDownloadUpdate& report);
    void RemoveRow(const DevMgrCBMsgRemove& report);
    // The "Remove" button: the selected rows go; the total bar stays until the next update.
    void RemoveSelected(const std::vector<int>& rows);
    // A new document: no messages, no rows, total 0.
    void Clear();

    ProgMultiColListBox& List() { return list_; }
    const ProgMultiColListBox& List() const { return list_; }
    const std::deque<std::string>& Messages() const { return messages_; }
    // The position of the total progress bar, 0 to 100.
    int GetTotalProgress() const { return totalProgress_; }

    static std::string OperationText(int operation);

private:
    ProgMultiColListBox list_;
    std::deque<std::string> messages_;
    int totalProgress_ = 0;
};
