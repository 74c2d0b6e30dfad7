#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QEvent>
#include <QWidget>

#include "transfer/DevMgrMsg.h"
#include "transfer/ProgDevStatusModel.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class ProgListTableModel;

// Message 0x2001: a transfer report on its way to the program-status dialog. The event owns
// the report's holder; Qt deletes an event that was never delivered together with its
// receiver, so a report whose dialog is gone is dropped and freed, never leaked or handed to
// freed memory.
class DevMgrReportEvent : public QEvent {
public:
    static QEvent::Type Type();
    explicit DevMgrReportEvent(std::unique_ptr<DevMgrCBMsg> report) : QEvent(Type()), holder_(std::move(report)) {}
    DevMgrCBMsgHolder& Holder() { return holder_; }

private:
    DevMgrCBMsgHolder holder_;
};

// The program-status dialog (291): a row per command with its progress bar, the total
// progress and the message list, over ProgDevStatusModel. Lives on the user-interface thread;
// worker threads reach it only through PostReport, which queues the report there.
class DlgProgDevStatus : public QWidget {
public:
    static constexpr int kDialogId = 291;
    // The message that carries a report holder to the dialog.
    static constexpr int kReportMessage = 0x2001;

    explicit DlgProgDevStatus(QWidget* parent = nullptr);
    ~DlgProgDevStatus() override;

    // Any thread: wraps the report in a holder and posts message 0x2001 with it. The reports
    // queued for the page are taken together, in order, and the widgets redrawn once for them.
    void PostReport(std::unique_ptr<DevMgrCBMsg> report);
    // Message 0x2001 on the user-interface thread: acts on the held report and releases it.
    // A missing holder is ignored. Returns 0.
    int OnReportMessage(int wParam, DevMgrCBMsgHolder* holder);
    // The "Remove" button.
    void OnRemove();
    // A new document: empties the messages and the rows, total bar 0.
    void Clear();
    // Told every report once the page has taken it (the status bar's send-run figures).
    void SetReportListener(std::function<void(const DevMgrCBMsg&)> listener) { listener_ = std::move(listener); }

    ProgDevStatusModel& Model() { return model_; }
    QTableView* List() const { return list_; }
    QListWidget* Messages() const { return messages_; }
    QProgressBar* TotalProgress() const { return total_; }
    // Beside the total: how many rows failed; hidden while none has.
    QLabel* FailedCount() const { return failed_; }
    QPushButton* RemoveButton() const { return remove_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<int32_t> SelectedIds() const;
    void Refresh(const std::set<int32_t>& selected);
    // The rows and the message list follow the model once a turn of the event loop, however
    // many reports came in it.
    void TakeReports(DevMgrReportEvent& first);
    void ShowPending();
    void RefreshMessages();
    void HintSize(int row);

    ProgDevStatusModel model_;
    ProgListTableModel* tableModel_ = nullptr;
    QTableView* list_ = nullptr;
    QListWidget* messages_ = nullptr;
    // The lines the message list shows, as the model gave them.
    std::deque<std::string> shownLines_;
    bool takingReports_ = false;
    // What the reports taken since the widgets were last brought up to date changed.
    bool rowsChanged_ = false;
    bool messagesChanged_ = false;
    std::optional<int32_t> newRowId_;  // the newest row added, to scroll into view
    QProgressBar* total_ = nullptr;
    QLabel* failed_ = nullptr;
    std::function<void(const DevMgrCBMsg&)> listener_;
    QPushButton* remove_ = nullptr;
};
