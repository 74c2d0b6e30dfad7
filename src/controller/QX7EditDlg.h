#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "controller/HostedEditor.h"
#include "controller/QX7PageModel.h"

class QLineEdit;
class QTableWidget;
class CQX7PageWidget;

// The controller page (310): the system controller's configuration edited inside the working
// view, shown while the selected tab is a controller. The working view holds one page for the
// program's life and calls it as every hosted editor: LoadDevice on tab activation (0xBEEF when
// the tab opens, 0xFEED when it is selected again), AfterLoad (the old-store upgrade),
// StoreEditCopy when the tab is left, DrawPanel to show it and HideControls to hide it. Its own
// OK and Cancel close the tab through the view.
//
// The logic lives in the page model (CQX7PageModel); the widget is a thin view over it, made
// once the view is bound. The document's data store is taken from the context source each time
// the view calls, so the page follows whatever document is open.
class CQX7EditDlg : public CHostedEditor {
public:
    static constexpr int kDialogId = 310;
    using ContextSource = std::function<EditorContext()>;

    explicit CQX7EditDlg(ContextSource contextSource = {});
    ~CQX7EditDlg() override;

    CQX7PageModel& Page() { return page_; }
    // The page's widget; nullptr until the view is bound.
    CQX7PageWidget* Widget() const { return widget_.get(); }
    // The tie-lines dialog the page's "Tie Lines" opens.
    void SetTieLinesEditor(TieLinesEditor editor) { page_.SetTieLinesEditor(std::move(editor)); }
    // Sets the application's controller print request to none; run when the page opens.
    void SetPrintRequestReset(std::function<void()> reset) { resetPrintRequest_ = std::move(reset); }

    // Yes to the save's question for a controller's session: its edits stored as the page's
    // own store does (CQX7PageModel::StoreSessionEdits). 1 when stored.
    int StoreSessionEdits(CEditSession& session, const std::string& editCopy);

    // A new controller device (the device-type pane calls it after asking the name).
    static int CreateControllerDevice(CTsxDataStore& store, const std::string& name);

    // --- CHostedEditor ---
    void SetParentView(CEditorHost* view) override;
    void ShowSession(CEditSession* session) override { page_.ShowSession(session); }
    void ForgetSession(const CEditSession& session) override { page_.ForgetSession(session); }
    void LoadDevice(const std::string& name, const std::string& model, int loadMode) override;
    void StoreEditCopy() override;
    void AfterLoad() override;
    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    void HideControls() override;
    int OnOK(int argument) override;
    void OnCancel() override;

private:
    void TakeContext();

    ContextSource contextSource_;
    CQX7PageModel page_;
    CEditorHost* view_ = nullptr;
    std::unique_ptr<CQX7PageWidget> widget_;
    std::function<void()> resetPrintRequest_;
};

// The widget of the controller page: the parameter edits, the router and level lists in their
// group boxes and the page's buttons. Every edit writes through to the page model's fields;
// every command runs on the page model and shows the page again.
class CQX7PageWidget : public QWidget {
public:
    CQX7PageWidget(CQX7PageModel& page, QWidget* parent);

    // The edit of a field (CQX7PageModel::Field).
    QLineEdit* FieldEdit(int field) const { return fields_.at(static_cast<size_t>(field)); }
    QTableWidget* RouterList() const { return routers_; }
    QTableWidget* LevelList() const { return levels_; }
    // Shows the page model's fields and rows again.
    void Refresh();
    // A command of the page by its control id (OK, Save, Cancel, the list commands, the doors).
    void OnCommand(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* MakeList(int id, const QStringList& titles);
    void SizeColumns();
    void ReadSelections();

    CQX7PageModel& page_;
    std::array<QLineEdit*, CQX7PageModel::kFieldCount> fields_{};
    QTableWidget* routers_ = nullptr;
    QTableWidget* levels_ = nullptr;
    bool refreshing_ = false;
};
