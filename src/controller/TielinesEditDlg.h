#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "controller/QX7PageModel.h"
#include "controller/TieLineDialogChecks.h"
#include "controller/TieLineSheet.h"

class CQX7Editor;
class QAbstractItemView;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

// What a print button of the tie-line editor asks for: kind 0 the tie-line list, 1 the pool
// list, and the list to print. The application records the request and prints at once. The
// editor calls it with kind -1 and no list when it opens: no request is pending then.
using TielinePrintRequest = std::function<void(int kind, QAbstractItemView* list)>;

// "Tielines" (107): the controller's pools and tie lines, a thin view over CTieLineSheet.
// The lists are the working copy; Save, OK and Yes to the save question of a pool change
// rewrite the model's tables. What was stored stays stored after Cancel; only maximum tie
// lines and maximum search wait for OK (MaxTielines(), MaxSearch()).
class CTielinesEditDlg : public QDialog {
public:
    CTielinesEditDlg(CQX7Editor& model, std::vector<TieLevelRow> levels, int maxInputs, int maxOutputs,
                     TielinePrintRequest print = {}, QWidget* parent = nullptr);

    CTieLineSheet& Sheet() { return sheet_; }
    int MaxTielines() const { return sheet_.MaxTielines; }
    int MaxSearch() const { return maxSearch_; }
    QTableWidget* PoolList() const { return poolList_; }
    QTableWidget* TielineList() const { return tieList_; }
    QCheckBox* ViewAllBox() const { return viewAll_; }
    QLineEdit* MaxSearchEdit() const { return maxSearchEdit_; }

    // Asked before a pool goes that has listed tie lines, or in which destinations have a place
    // (the page keeps those places for the pool added again at its index until its tab closes).
    static std::string DeleteAnywayQuestion(const std::string& pool, int tielines, int places);

    // The commands.
    void OnAddPool();
    void OnEditPool();
    void OnDeletePool();
    void OnPrintPools();
    void OnAddTieline();
    void OnEditTieline();
    void OnDeleteTieline();
    void OnReplicate();
    void OnFind();
    void OnPrintTielines();
    void OnViewAllTielines();
    void OnPoolSelectionChanged(int row);
    void OnTielineClick(int row);
    bool OnSave();
    void accept() override;  // OnOK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPools();
    void ShowTielines();
    std::vector<int> SelectedRows(QTableWidget* list) const;
    // The first row of the one selected tie line; -1 after a message when none or several are.
    int SelectedTieline(const char* noneMessage) const;
    void SelectPoolRow(int row);
    bool StoreAll(bool saveOnly);
    TiePoolForm PoolForm(int row) const;
    void SetPoolRow(TiePoolRow& row, const TiePoolForm& form) const;
    void ColourTieRow(int row);

    CTieLineSheet sheet_;
    TielinePrintRequest print_;
    int maxSearch_ = 1;
    bool showing_ = false;
    QLineEdit* maxTielinesEdit_;
    QLineEdit* maxSearchEdit_;
    QCheckBox* viewAll_;
    QTableWidget* poolList_;
    QGroupBox* tieGroup_;
    QTableWidget* tieList_;
};

// The tie-lines editor run on a controller model: after OK maximum tie lines and maximum search
// go into the model. maxInputs and maxOutputs are the MX router's, as the page shows them
// (non-numbers count 0). IDOK or IDCANCEL.
int RunTielinesEditor(CQX7Editor& model, const std::vector<TieLevelRow>& levels, int maxInputs, int maxOutputs,
                      TielinePrintRequest print = {}, QWidget* parent = nullptr);

// What the controller page's "Tie Lines" opens: the editor on the page's model with the page's
// level rows as they stand and its MX limits; after OK the request carries the model's new
// maximum tie lines and maximum search back to the page.
TieLinesEditor MakeTieLinesEditor(TielinePrintRequest print = {}, QWidget* parent = nullptr);
