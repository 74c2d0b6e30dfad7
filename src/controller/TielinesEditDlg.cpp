/*
 * Runs the modal editor for pools and tie lines: two tables display what sheet_ holds, and the
 * edits are made on sheet_, not on the table cells. A command typically checks the selection,
 * opens a sub-dialog, hands its result to sheet_ and then redraws through ShowPools or
 * ShowTielines. Table rows match the sheet's rows by number, and each tie line takes two
 * neighbouring rows, the first one even. Selecting a pool switches the tie-line list to it, after
 * a save question if edits are pending; showing_ mutes that reaction while the code itself changes
 * the pool list. StoreAll checks the search limit and stores both tables for Save and OK, and
 * RunTielinesEditor puts the two limits into the model after OK.
 */
#include "controller/TielinesEditDlg.h"

#include <algorithm>
#include <cstdlib>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controller/QX7Editor.h"
#include "controller/TieLineDialogs.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

// Whole-row selection is what SelectedRows relies on, because Qt's selectedRows() reports a row
// only when all its columns are selected. Extended selection allows several pools, or both rows of
// a tie line, at once. Editing in the cells is off, so changes have to pass through the
// sub-dialogs and their checks. The table has no parent yet; the layout it is added to gives it
// one.
QTableWidget* ReportList()
{
    auto* list = new QTableWidget;
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->verticalHeader()->hide();
    return list;
}

// Takes title and pixel width for each column. It also sets the column count to the length of the
// list, so a table that needs further columns must have its count raised again afterwards.
void SetColumns(QTableWidget* list, const std::vector<std::pair<const char*, int>>& columns)
{
    list->setColumnCount(static_cast<int>(columns.size()));
    for (size_t column = 0; column < columns.size(); ++column) {
        list->setHorizontalHeaderItem(static_cast<int>(column), new QTableWidgetItem(columns[column].first));
        list->setColumnWidth(static_cast<int>(column), columns[column].second);
    }
}

// The table owns the new item and deletes the one it replaces, so data attached to the old item
// goes with it. Row and column must lie within the counts set before.
void SetCell(QTableWidget* list, int row, int column, const std::string& text)
{
    list->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

}  // namespace

// The order matters: widgets and connections come first, then the sheet is opened, then the lists
// are filled from it, and the sizes are fitted last, when the contents are known.
CTielinesEditDlg::CTielinesEditDlg(CQX7Editor& model, std::vector<TieLevelRow> levels, int maxInputs, int maxOutputs,
                                   TielinePrintRequest print, QWidget* parent)
    : QDialog(parent), sheet_(model, std::move(levels), maxInputs, maxOutputs), print_(std::move(print))
{
    setWindowTitle("Tielines");
    maxTielinesEdit_ = new QLineEdit;
    velk::ShowAsReadOnly(*maxTielinesEdit_);
    maxSearchEdit_ = new QLineEdit;
    maxSearchEdit_->setMaxLength(2);
    // The validator lets only digits through but accepts an empty field and values such as 0 or
    // 99, so StoreAll still has to check for blank text and for the range. Two characters are
    // enough for the largest allowed value, 10.
    maxSearchEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), maxSearchEdit_));
    viewAll_ = new QCheckBox("View all Tielines");
    poolList_ = ReportList();
    SetColumns(poolList_, {{"Index", 50}, {"Pool Name", 110}, {"Capacity", 110}, {"Alarm Threshold", 110},
                           {"From (Dst levels)", 110}, {"To (Src levels)", 110}, {"s", 1}});
    // Column 6 only carries the From mask: a one-pixel column would still show its title's "s".
    poolList_->setColumnHidden(TiePoolRow::kFromMask, true);
    tieList_ = ReportList();
    tieGroup_ = new QGroupBox("TieLines");

    auto button = [this](const char* caption, void (CTielinesEditDlg::*command)()) {
        auto* pushButton = new QPushButton(caption);
        // A focused auto-default button would take Enter as a click. Without it Enter travels on
        // to keyPressEvent, which edits the selected tie line.
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, command);
        return pushButton;
    };
    auto* layout = new QVBoxLayout(this);
    auto* params = new QHBoxLayout;
    params->addWidget(new QLabel("Max. Tielines:"));
    params->addWidget(maxTielinesEdit_);
    params->addWidget(new QLabel("Max. Search:"));
    params->addWidget(maxSearchEdit_);
    params->addWidget(viewAll_);
    layout->addLayout(params);
    auto* pools = new QHBoxLayout;
    pools->addWidget(poolList_);
    auto* poolButtons = new QVBoxLayout;
    poolButtons->addWidget(button("&Add", &CTielinesEditDlg::OnAddPool));
    poolButtons->addWidget(button("&Delete", &CTielinesEditDlg::OnDeletePool));
    poolButtons->addWidget(button("&Edit", &CTielinesEditDlg::OnEditPool));
    poolButtons->addWidget(button("&Print", &CTielinesEditDlg::OnPrintPools));
    pools->addLayout(poolButtons);
    layout->addLayout(pools);
    auto* ties = new QHBoxLayout(tieGroup_);
    ties->addWidget(tieList_);
    auto* tieButtons = new QVBoxLayout;
    tieButtons->addWidget(button("&Add", &CTielinesEditDlg::OnAddTieline));
    tieButtons->addWidget(button("&Delete", &CTielinesEditDlg::OnDeleteTieline));
    tieButtons->addWidget(button("&Edit", &CTielinesEditDlg::OnEditTieline));
    tieButtons->addWidget(button("&Replicate", &CTielinesEditDlg::OnReplicate));
    tieButtons->addWidget(button("&Print", &CTielinesEditDlg::OnPrintTielines));
    tieButtons->addWidget(button("&Find", &CTielinesEditDlg::OnFind));
    ties->addLayout(tieButtons);
    layout->addWidget(tieGroup_);
    auto* bottom = new QHBoxLayout;
    auto* save = new QPushButton("Save");
    auto* ok = new QPushButton("OK");
    auto* cancel = new QPushButton("Cancel");
    for (QPushButton* b : {save, ok, cancel})
        b->setAutoDefault(false);
    // The result is dropped because Save leaves the dialog open whether or not the check passed.
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(ok, &QPushButton::clicked, this, &CTielinesEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTielinesEditDlg::reject);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // clicked is sent only for the user's action, not for setChecked(). ShowTielines can therefore
    // set the box from the sheet without starting OnViewAllTielines again.
    connect(viewAll_, &QCheckBox::clicked, this, &CTielinesEditDlg::OnViewAllTielines);
    // Reacts to the user's selection only. With showing_ set the code is refilling or reselecting,
    // and reacting then could ask the save question at the wrong moment.
    connect(poolList_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!showing_ && poolList_->currentRow() >= 0)
            OnPoolSelectionChanged(poolList_->currentRow());
    });
    // The list has already made its own selection when the press is reported, so the handler can
    // add the partner row to it.
    connect(tieList_, &QTableWidget::cellPressed, this, [this](int row, int) { OnTielineClick(row); });
    // The filter sees the keys before the tables do, which would otherwise use some of them for
    // their own navigation and selection.
    poolList_->installEventFilter(this);
    tieList_->installEventFilter(this);

    // The print request is optional, and calling an empty std::function throws, hence the test
    // here and in both print commands.
    if (print_)
        print_(-1, nullptr);
    sheet_.Open();
    maxTielinesEdit_->setText(QString::fromStdString(sheet_.MaxTielinesText));
    maxSearchEdit_->setText(QString::fromStdString(sheet_.MaxSearchText));
    maxSearch_ = std::atoi(sheet_.MaxSearchText.c_str());
    // The pool rows must be in the table before one can be selected. Selecting the first pool
    // fills the tie-line list as well; the ShowTielines call after it also covers a sheet without
    // pools.
    ShowPools();
    if (!sheet_.Pools.empty())
        SelectPoolRow(0);
    ShowTielines();
    velk::FitTable(*poolList_);
    velk::FitTable(*tieList_);
    velk::FitDialog(*this);
}

// ---------------------------------------------------------------------------------------------
// showing the sheet

void CTielinesEditDlg::ShowPools()
{
    // Changing the row count can change the selection. The flag keeps that from being taken for a
    // pool change by the user.
    showing_ = true;
    poolList_->setRowCount(static_cast<int>(sheet_.Pools.size()));
    for (size_t row = 0; row < sheet_.Pools.size(); ++row) {
        for (int column = 0; column < TiePoolRow::kColumns; ++column)
            SetCell(poolList_, static_cast<int>(row), column, sheet_.Pools[row].cells[column]);
        // The To mask has no column of its own, so it is attached to the Index cell. This must
        // follow SetCell, which has just replaced that item.
        poolList_->item(static_cast<int>(row), 0)->setData(Qt::UserRole, sheet_.Pools[row].toMask);
    }
    maxTielinesEdit_->setText(QString::fromStdString(sheet_.MaxTielinesText));
    velk::FitColumns(*poolList_);
    showing_ = false;
}

// Halving the row number gives both rows of a tie line the same shade: rows 0 and 1 give 0 and are
// grey, rows 2 and 3 give 1 and are white, rows 4 and 5 give 2 and are grey again.
void CTielinesEditDlg::ColourTieRow(int row)
{
    // Tie lines alternate light grey and white; "_" and "__" cells are filled grey.
    const QColor base = (row / 2) % 2 == 0 ? QColor(230, 230, 230) : QColor(255, 255, 255);
    for (int column = 0; column < tieList_->columnCount(); ++column) {
        QTableWidgetItem* item = tieList_->item(row, column);
        if (!item)
            continue;
        const QString text = item->text();
        // An invalid colour marks an ordinary cell, which then gets the row's base shade and black
        // text.
        const QColor colour = text == "_" ? QColor(160, 160, 160) : text == "__" ? QColor(120, 120, 120) : QColor();
        item->setBackground(colour.isValid() ? colour : base);
        // Text in the colour of its background makes the underscores invisible, so such a cell
        // looks like a plain filled block.
        item->setForeground(colour.isValid() ? colour : QColor(Qt::black));
    }
}

void CTielinesEditDlg::ShowTielines()
{
    viewAll_->setChecked(sheet_.ViewAll);
    tieGroup_->setTitle(QString::fromStdString(sheet_.Caption));
    const int columns = CTieLineSheet::kFixedColumns + static_cast<int>(sheet_.Columns.size());
    // Removes items and headers but keeps the table's dimensions, so rows and columns are set anew
    // below.
    tieList_->clear();
    tieList_->setColumnCount(columns);
    // Pool Name gets no width unless all tie lines are viewed. The column still exists, so that
    // column numbers here stay equal to the cell numbers in the sheet's rows.
    std::vector<std::pair<const char*, int>> fixed{{"Index", 40}, {"Pool Name", sheet_.ViewAll ? 80 : 0}, {"Name", 80},
                                                   {"Connection", 100}};
    SetColumns(tieList_, fixed);
    // SetColumns has just cut the count to the fixed columns. It has to be raised again first,
    // because a header item set beyond the count is ignored.
    tieList_->setColumnCount(columns);
    for (size_t column = 0; column < sheet_.Columns.size(); ++column) {
        const int at = CTieLineSheet::kFixedColumns + static_cast<int>(column);
        tieList_->setHorizontalHeaderItem(at, new QTableWidgetItem(QString::fromStdString(sheet_.Columns[column])));
        tieList_->setColumnWidth(at, 80);
    }
    tieList_->setRowCount(static_cast<int>(sheet_.Rows.size()));
    for (size_t row = 0; row < sheet_.Rows.size(); ++row) {
        // Each sheet row must hold a cell for every column, the fixed ones and those from
        // sheet_.Columns.
        for (int column = 0; column < columns; ++column)
            SetCell(tieList_, static_cast<int>(row), column, sheet_.Rows[row][column]);
        ColourTieRow(static_cast<int>(row));
    }
    velk::FitColumns(*tieList_);
}

std::vector<int> CTielinesEditDlg::SelectedRows(QTableWidget* list) const
{
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Selection order follows the user's clicks, not the table. After sorting, rows[0] is the
    // topmost row, which the callers count on: rows picked as 5, then 4 come back as 4, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CTielinesEditDlg::SelectPoolRow(int row)
{
    // Clearing and selecting would each signal a change, and no handler call could be relied on if
    // they were just muted. So the signals are ignored and the handler is called once by hand,
    // which also works when the row was already selected.
    showing_ = true;
    poolList_->clearSelection();
    poolList_->selectRow(row);
    showing_ = false;
    OnPoolSelectionChanged(row);
}

// ---------------------------------------------------------------------------------------------
// pools

void CTielinesEditDlg::OnPoolSelectionChanged(int row)
{
    // A row outside the pools does nothing, for example when OnViewAllTielines falls back to row 0
    // and there are no pools.
    if (row < 0 || row >= static_cast<int>(sheet_.Pools.size()))
        return;
    sheet_.ViewAll = false;
    if (SelectedRows(poolList_).size() <= 1 && sheet_.Modified) {
        // The question has to come before ShowPoolTielines, which fills the sheet for the newly
        // chosen pool.
        if (velk::AskYesNo(velk::Format("Do you want to save the changes in %s tieline(s)?", sheet_.SelectedPoolName.c_str()))) {
            sheet_.StoreTielines();
        } else {
            // After No nothing is stored. Both marks are cleared so that the next pool change does
            // not ask about the same edits again.
            sheet_.ReleasedIndexes.clear();
            sheet_.Modified = false;
        }
    }
    sheet_.ShowPoolTielines(row);
    ShowTielines();
}

// A negative row gives an empty form, used for adding. Otherwise the current cells go into the
// "handed" fields, while SetPoolRow later reads the dialog's answer from the plain ones; fromText
// alone serves in both directions.
TiePoolForm CTielinesEditDlg::PoolForm(int row) const
{
    TiePoolForm form;
    if (row >= 0) {
        const TiePoolRow& pool = sheet_.Pools[row];
        form.handedIndex = pool.cells[TiePoolRow::kIndex];
        form.handedName = pool.cells[TiePoolRow::kName];
        form.handedCapacity = pool.cells[TiePoolRow::kCapacity];
        form.handedThreshold = pool.cells[TiePoolRow::kThreshold];
        form.fromText = pool.cells[TiePoolRow::kFromText];
        form.handedToText = pool.cells[TiePoolRow::kToText];
    }
    return form;
}

// Writes the dialog's answer back into all seven cells. The From mask is kept as decimal text, so
// a mask of 5 becomes "5", while the To mask stays a number beside the cells.
void CTielinesEditDlg::SetPoolRow(TiePoolRow& row, const TiePoolForm& form) const
{
    row.cells[TiePoolRow::kIndex] = form.index;
    row.cells[TiePoolRow::kName] = form.name;
    row.cells[TiePoolRow::kCapacity] = form.capacity;
    row.cells[TiePoolRow::kThreshold] = form.threshold;
    row.cells[TiePoolRow::kFromText] = form.fromText;
    row.cells[TiePoolRow::kToText] = form.toText;
    row.cells[TiePoolRow::kFromMask] = std::to_string(form.fromMask);
    row.toMask = form.toMask;
}

void CTielinesEditDlg::OnAddPool()
{
    if (sheet_.Pools.size() >= CTieLineSheet::kMaxPools) {
        velk::ShowMessage("Only can add pools up to 32");
        return;
    }
    CAddTiePool dialog(sheet_, PoolForm(-1), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sheet_.Pools.emplace_back();
    SetPoolRow(sheet_.Pools.back(), dialog.Form);
    // Must run before ShowPools, which also displays the maximum tie lines text.
    sheet_.UpdateMaxTielines();
    ShowPools();
    // The new pool is the last row, and it can be selected only now that ShowPools has created
    // that row. Selecting it may bring up the save question for the pool left behind.
    SelectPoolRow(static_cast<int>(sheet_.Pools.size()) - 1);
    poolList_->setFocus();
}

void CTielinesEditDlg::OnEditPool()
{
    const std::vector<int> rows = SelectedRows(poolList_);
    if (rows.empty()) {
        velk::ShowMessage("Select pool to edit");
        return;
    }
    if (rows.size() > 1) {
        velk::ShowMessage("Select only one pool");
        return;
    }
    CAddTiePool dialog(sheet_, PoolForm(rows[0]), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog worked on a form, so the pool itself is untouched until this point and Cancel
    // needs no undoing.
    SetPoolRow(sheet_.Pools[rows[0]], dialog.Form);
    sheet_.ShowPoolTielines(rows[0]);
    sheet_.UpdateMaxTielines();
    ShowPools();
    ShowTielines();
}

std::string CTielinesEditDlg::DeleteAnywayQuestion(const std::string& pool, int tielines, int places)
{
    // With 3 tie lines and no places the text is "The Pool: A  has 3 tielines, Do you want to
    // delete it anyway?" for a pool named A. With 1 place the middle part reads "1 destination
    // has", with 2 it reads "2 destinations have".
    std::string question = "The Pool: " + pool + "  has " + std::to_string(tielines) + " tielines";
    if (places > 0)
        question += velk::Format(", and %d %s a place in it (kept until the controller's tab closes, should the "
                                 "pool be added again at its index)",
                                 places, places == 1 ? "destination has" : "destinations have");
    return question + ", Do you want to delete it anyway?";
}

void CTielinesEditDlg::OnDeletePool()
{
    const std::vector<int> rows = SelectedRows(poolList_);
    if (rows.empty()) {
        velk::ShowMessage("Select a pool first.");
        return;
    }
    if (!velk::AskYesNo(rows.size() == 1 ? "Do you want to delete this Pool?" : "Do you want to delete these Pools?"))
        return;
    // The first question covers the whole selection; this callback asks about a single pool. It
    // looks the name up when called, so the row must be valid in Pools at that moment.
    sheet_.DeletePools(rows, [this](int row, int tielines, int places) {
        return velk::AskYesNo(DeleteAnywayQuestion(sheet_.Pools[row].cells[TiePoolRow::kName], tielines, places));
    });
    ShowPools();
    ShowTielines();
}

// ---------------------------------------------------------------------------------------------
// tie lines

void CTielinesEditDlg::OnTielineClick(int row)
{
    if (row < 0)
        return;
    // Finds the other row of the tie line: pressing row 5 gives 4, pressing row 4 gives 5.
    const int other = row % 2 ? row - 1 : row + 1;
    // Select without a clear flag adds the partner to the rows already selected instead of
    // replacing them.
    if (other < tieList_->rowCount())
        tieList_->selectionModel()->select(tieList_->model()->index(other, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CTielinesEditDlg::OnAddTieline()
{
    if (sheet_.Pools.empty()) {
        velk::ShowMessage("The pool has to be declared first");
        return;
    }
    if (sheet_.SelectedPoolName.empty()) {
        velk::ShowMessage("Select a Pool first");
        return;
    }
    if (!sheet_.HasRoomInSelectedPool()) {
        velk::ShowMessage("Already reach the capacity limit for this pool");
        return;
    }
    // The next index is only a proposal: the tie line is appended with the index the dialog
    // returns. Empty name and value lists stand for a new tie line.
    CAddTielineDlg dialog(sheet_, std::to_string(sheet_.GetNextTielineIndex()), std::string(), {}, {}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sheet_.AppendTieline(dialog.Index, dialog.Name, dialog.ToValues, dialog.FromValues);
    ShowTielines();
}

int CTielinesEditDlg::SelectedTieline(const char* noneMessage) const
{
    const std::vector<int> rows = SelectedRows(tieList_);
    if (rows.empty()) {
        velk::ShowMessage(noneMessage);
        return -1;
    }
    // Two rows are the normal case, since a click selects both rows of a tie line; a single row is
    // accepted too.
    if (rows.size() > 2) {
        velk::ShowMessage("Select only one tieline");
        return -1;
    }
    // Rounds down to the even first row, so 7 becomes 6 and 6 stays 6.
    return rows[0] - rows[0] % 2;
}

void CTielinesEditDlg::OnEditTieline()
{
    const int first = SelectedTieline("Select Tieline to edit");
    if (first < 0)
        return;
    sheet_.Modified = true;
    // When all tie lines are viewed, the row can belong to another pool than the one last
    // selected, so its pool is made current before the dialog works on the sheet.
    sheet_.SelectPoolOfTieline(first);
    std::vector<std::string> to;
    std::vector<std::string> from;
    sheet_.GetTielineValues(first, to, from);
    // Cells 0 and 2 are the index and the name; cell 1 between them is the pool name.
    CAddTielineDlg dialog(sheet_, sheet_.Rows[first][0], sheet_.Rows[first][2], to, from, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sheet_.RewriteTieline(first, dialog.Index, dialog.Name, dialog.ToValues, dialog.FromValues);
    ShowTielines();
}

void CTielinesEditDlg::OnDeleteTieline()
{
    const std::vector<int> rows = SelectedRows(tieList_);
    if (rows.empty()) {
        velk::ShowMessage("Select tieline first");
        return;
    }
    // Two selected rows are one tie line, hence the singular wording for 2.
    if (!velk::AskYesNo(rows.size() == 2 ? "Do you want to delete this Tieline?" : "Do you want to delete these Tielines?"))
        return;
    sheet_.DeleteTielines(rows);
    ShowTielines();
}

void CTielinesEditDlg::OnReplicate()
{
    const int first = SelectedTieline("Select Tieline to replicate");
    if (first < 0)
        return;
    sheet_.SelectPoolOfTieline(first);
    // The room left in the pool is checked before the dialog opens and is handed to it along with
    // the index and name.
    const int room = sheet_.GetPoolRoom(sheet_.Rows[first][1]);
    if (room < 1) {
        velk::ShowMessage("Already reach the capacity limit for this pool");
        return;
    }
    CReplicateTielineDlg dialog(sheet_, sheet_.Rows[first][0], sheet_.Rows[first][2], room, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sheet_.MakeCopies(first, dialog.Count, dialog.Mode, dialog.ToValues, dialog.FromValues);
    ShowTielines();
}

void CTielinesEditDlg::OnFind()
{
    // Qt keeps override cursors on a stack, so each one set needs its restore; a return added
    // between the two would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    sheet_.Find();
    QGuiApplication::restoreOverrideCursor();
    ShowTielines();
}

void CTielinesEditDlg::OnPrintTielines()
{
    if (tieList_->rowCount() == 0) {
        velk::ShowMessage("Tielines List is Empty");
        return;
    }
    if (print_)
        print_(0, tieList_);
}

void CTielinesEditDlg::OnPrintPools()
{
    if (poolList_->rowCount() == 0) {
        velk::ShowMessage("Pools List is Empty");
        return;
    }
    if (print_)
        print_(1, poolList_);
}

void CTielinesEditDlg::OnViewAllTielines()
{
    // Switching views rebuilds the list from the table: unsaved tie lines get the same save
    // question as a pool change, so added ones are not dropped while deletions stay in force.
    if (sheet_.Modified) {
        if (velk::AskYesNo(velk::Format("Do you want to save the changes in %s tieline(s)?", sheet_.SelectedPoolName.c_str()))) {
            sheet_.StoreTielines();
        } else {
            sheet_.ReleasedIndexes.clear();
            sheet_.Modified = false;
        }
    }
    // The click has already switched the box, so this is the view the user wants now.
    if (viewAll_->isChecked()) {
        // The selection handler would set ViewAll back to false and show a single pool, so
        // clearing the selection is muted.
        showing_ = true;
        poolList_->clearSelection();
        showing_ = false;
        sheet_.ViewAll = true;
        sheet_.ShowAllTielines();
        ShowTielines();
        return;
    }
    sheet_.ViewAll = false;
    const std::vector<int> rows = SelectedRows(poolList_);
    // Entering the full view cleared the pool selection, so without a new one the first pool is
    // shown.
    SelectPoolRow(rows.empty() ? 0 : rows[0]);
}

// Both checks come before anything is stored: on false the sheet's tables have not been written
// and the focus is in the faulty field. Values 1 and 10 pass; 0 and 11 are refused.
bool CTielinesEditDlg::StoreAll(bool saveOnly)
{
    const std::string text = maxSearchEdit_->text().toStdString();
    if (text.empty()) {
        velk::ShowMessage("Max. Tieline Search can't be blank");
        maxSearchEdit_->setFocus();
        return false;
    }
    const int search = std::atoi(text.c_str());
    if (search < 1 || search > 10) {
        velk::ShowMessage("Max. Tieline Search value has to be between 1 and 10");
        maxSearchEdit_->setFocus();
        return false;
    }
    maxSearch_ = search;
    sheet_.StorePools();
    // Only a warning, and only for Save: the tie lines are stored in either case.
    if (saveOnly && sheet_.CountIncompleteTielines() > 0)
        velk::ShowMessage("Some of the tielines are incomplete. You have to enter the missing data.");
    sheet_.StoreTielines();
    // The field is refreshed from the sheet because storing may have changed the maximum.
    maxTielinesEdit_->setText(QString::fromStdString(sheet_.MaxTielinesText));
    return true;
}

bool CTielinesEditDlg::OnSave()
{
    return StoreAll(true);
}

void CTielinesEditDlg::accept()
{
    // If the check fails the dialog stays open, so the user can correct the search value.
    if (StoreAll(false))
        QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// keys

bool CTielinesEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != poolList_ && watched != tieList_))
        return QDialog::eventFilter(watched, event);
    // The cast is valid because the type was tested above.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool pools = watched == poolList_;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const int code = key->key();
    // The same key runs the matching command of whichever list has the focus. Delete, Enter and
    // Insert have Ctrl+D, Ctrl+E and Ctrl+A as alternatives; P, F and R need no Ctrl, and F and R
    // work only in the tie-line list.
    if (code == Qt::Key_Delete || (ctrl && code == Qt::Key_D))
        pools ? OnDeletePool() : OnDeleteTieline();
    else if (code == Qt::Key_Return || code == Qt::Key_Enter || (ctrl && code == Qt::Key_E))
        pools ? OnEditPool() : OnEditTieline();
    else if (code == Qt::Key_Insert || (ctrl && code == Qt::Key_A))
        pools ? OnAddPool() : OnAddTieline();
    else if (code == Qt::Key_P)
        pools ? OnPrintPools() : OnPrintTielines();
    else if (code == Qt::Key_F && !pools)
        OnFind();
    else if (code == Qt::Key_R && !pools)
        OnReplicate();
    else
        return QDialog::eventFilter(watched, event);
    // Handled keys stop here. Otherwise Ctrl+A would also select all rows, and Enter in the pool
    // list could go on to keyPressEvent and open a tie line as well.
    return true;
}

void CTielinesEditDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter outside the two lists edits the selected tie line; Escape and Enter do not close.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEditTieline();
        return;
    }
    // The base class would reject the dialog on Escape.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

int RunTielinesEditor(CQX7Editor& model, const std::vector<TieLevelRow>& levels, int maxInputs, int maxOutputs,
                      TielinePrintRequest print, QWidget* parent)
{
    CTielinesEditDlg dialog(model, levels, maxInputs, maxOutputs, std::move(print), parent);
    if (dialog.exec() != QDialog::Accepted)
        return velk::IDCANCEL;
    model.SetMaxTieLines(dialog.MaxTielines());
    model.SetMaxSearch(dialog.MaxSearch());
    return velk::IDOK;
}

TieLinesEditor MakeTieLinesEditor(TielinePrintRequest print, QWidget* parent)
{
    // The returned function may run long after this call. QPointer turns null if the parent widget
    // has been destroyed meanwhile, and the editor then opens without a parent.
    QPointer<QWidget> owner(parent);
    return [print = std::move(print), owner](TieLinesRequest& request) {
        const int result = RunTielinesEditor(request.model, CTieLineSheet::LevelRowsFromPage(request.levels),
                                             request.maxInputs, request.maxOutputs, print, owner.data());
        // After Cancel the request keeps its old limits. After OK they are read back from the
        // model, so the page gets what the model reports.
        if (result == velk::IDOK) {
            request.maxTieLines = request.model.GetMaxTieLines();
            request.maxSearch = request.model.GetMaxSearch();
        }
        return result;
    };
}
