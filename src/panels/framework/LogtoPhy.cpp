/*
 * Lets the user assign a logical level name to each physical level. CLogtoPhy holds the data and
 * the rules; CLogtoPhyWindow shows them in a table and works on the same object by reference. The
 * window's constructor fills the work values through OnInitDialog, which has to come before rows
 * are shown. Edits live in the table until ReadColumn copies them into Assigned; on OK,
 * CLogtoPhy::OnOK then either reports a duplicate and keeps the window open or writes the changed
 * rows to LevelMap.
 */
#include "panels/framework/LogtoPhy.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"
#include "platform/Format.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

const QColor kErrorColour(255, 200, 200);
constexpr int kAssignedColumn = 2;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Column 2 is edited with a drop-down list of the names the dialog offers.
class AssignedNameDelegate : public QStyledItemDelegate {
public:
    // Only a reference is kept, so the data must outlive the table; the names are fetched anew
    // each time an editor opens.
    AssignedNameDelegate(const CLogtoPhy& data, QObject* parent) : QStyledItemDelegate(parent), data_(data) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        for (const std::string& entry : data_.DropDownEntries())
            combo->addItem(Q(entry));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // findText gives -1 for a name that is not offered; the maximum turns that into 0, the
        // empty entry at the top of the list.
        combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const CLogtoPhy& data_;
};

// The level list; it can end an edit in progress so that its text counts.
class LevelTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // The state and the commit and close calls are protected in the Qt view, which is why a
    // subclass is needed. Without the commit, a name chosen in a drop-down still open would not be
    // in the item when the column is read.
    void EndEdit()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Logic

int CLogtoPhy::ShownRows() const
{
    // At least one row is shown: a LevelCount of 0 gives 1, and one above kLevels gives kLevels.
    return std::clamp(LevelCount, 1, kLevels);
}

void CLogtoPhy::OnInitDialog()
{
    const int n = ShownRows();
    for (int i = 0; i < kLevels; ++i) {
        const int entry = LevelMap[i];
        // An entry outside 0 to kLevels - 1, such as the -1 OnOK stores for an unassigned level,
        // shows as an empty name; the range test also keeps it from indexing LogicalNames.
        RowNames[i] = i < n && entry >= 0 && entry < kLevels ? LogicalNames[entry] : std::string();
    }
    // Assigned starts equal to RowNames, which stays as the state to compare with: OnOK takes a
    // row as changed when the two differ.
    Assigned.assign(RowNames.begin(), RowNames.begin() + n);
    Errors.clear();
    errorNames_.clear();
    SelectedError = -1;
    Coloured.assign(n, false);
}

std::vector<std::string> CLogtoPhy::DropDownEntries() const
{
    // The empty first entry is how a level is left without a logical name.
    std::vector<std::string> entries{std::string()};
    for (int i = 0; i < ShownRows(); ++i)
        if (!LogicalNames[i].empty())
            entries.push_back(LogicalNames[i]);
    return entries;
}

void CLogtoPhy::OnSetDefaults()
{
    // LevelMap is set here directly, level i to entry i, and not in OnOK: since RowNames changes
    // together with Assigned, OnOK finds these rows unchanged and passes over them unless they are
    // edited again.
    std::fill(Coloured.begin(), Coloured.end(), false);
    for (int i = 0; i < ShownRows(); ++i) {
        LevelMap[i] = i;
        RowNames[i] = LogicalNames[i];
        Assigned[i] = LogicalNames[i];
    }
}

void CLogtoPhy::ColourRowsOf(const std::string& name)
{
    // Every row is set, so the marks of an earlier name go away. Coloured needs one entry for each
    // row of Assigned, as OnInitDialog creates them.
    for (size_t row = 0; row < Assigned.size(); ++row)
        Coloured[row] = Assigned[row] == name;
}

void CLogtoPhy::SelectError(int line)
{
    // errorNames_ runs parallel to Errors, so a line of the error list is also the index of the
    // name to mark; other lines are ignored.
    if (line < 0 || line >= static_cast<int>(errorNames_.size()))
        return;
    SelectedError = line;
    ColourRowsOf(errorNames_[line]);
}

bool CLogtoPhy::OnOK()
{
    Errors.clear();
    errorNames_.clear();
    SelectedError = -1;
    std::fill(Coloured.begin(), Coloured.end(), false);
    const int n = static_cast<int>(Assigned.size());
    for (int i = 0; i < n; ++i) {
        // Empty names are no duplicates: several levels may be unassigned at once.
        if (Assigned[i].empty())
            continue;
        for (int j = i + 1; j < n; ++j) {
            // The first pair found ends the check, so there is one error at a time, and LevelMap
            // has not been touched yet when false is returned.
            if (Assigned[j] == Assigned[i]) {
                Errors.push_back(velk::Format(kDuplicateError, Assigned[i].c_str()));
                errorNames_.push_back(Assigned[i]);
                SelectError(0);
                return false;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        // An unchanged row keeps its entry as it is. With 4 rows shown, an entry of 6 would not be
        // found by the search below, which covers only the first 4 names.
        if (Assigned[i] == RowNames[i])
            continue;
        if (Assigned[i].empty()) {
            LevelMap[i] = -1;
            continue;
        }
        // The position of the name becomes the entry: a first row given the name in
        // LogicalNames[2] sets LevelMap[0] to 2. The search runs to the end, so among equal names
        // the last one counts.
        for (int j = 0; j < n; ++j)
            if (LogicalNames[j] == Assigned[i])
                LevelMap[i] = j;
    }
    return true;
}

int CLogtoPhy::RunModal()
{
    // The window changes this object directly, so after OK the new LevelMap is already here and
    // only the button needs to be reported.
    CLogtoPhyWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

// ---------------------------------------------------------------------------------------------
// Window

CLogtoPhyWindow::CLogtoPhyWindow(CLogtoPhy& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Logical to Physical Level Assignment");
    resize(378, 314);
    setMinimumSize(size());
    auto* layout = new QVBoxLayout(this);

    levels_ = new LevelTable(0, 3, this);
    levels_->setObjectName("1288");
    levels_->setHorizontalHeaderLabels({"", "Physical Level Assignments", "Logical Level Assignments"});
    levels_->verticalHeader()->hide();
    levels_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    levels_->setSelectionBehavior(QAbstractItemView::SelectRows);
    levels_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    levels_->setItemDelegateForColumn(kAssignedColumn, new AssignedNameDelegate(data_, levels_));
    layout->addWidget(levels_);

    errors_ = new QListWidget(this);
    errors_->setObjectName("1289");
    errors_->setMaximumHeight(24);
    errors_->hide();
    connect(errors_, &QListWidget::currentRowChanged, this, [this](int line) {
        // Qt reports row -1 when the list has no current line; the marks then stay as they are.
        if (line < 0)
            return;
        data_.SelectError(line);
        ShowColours();
    });
    layout->addWidget(errors_);

    auto* row = new QHBoxLayout;
    auto* defaults = new QPushButton("Set Defaults", this);
    defaults->setObjectName("1290");
    connect(defaults, &QPushButton::clicked, this, [this] { OnSetDefaults(); });
    row->addWidget(defaults);
    row->addStretch();
    velk::AddResultButton(*this, *row, "Cancel", QDialog::Rejected);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(velk::IDOK));
    ok->setDefault(true);
    // OK goes to the window's own accept(), which checks the assignments first and closes only
    // when they pass.
    connect(ok, &QPushButton::clicked, this, &CLogtoPhyWindow::accept);
    row->addWidget(ok);
    layout->addLayout(row);

    data_.OnInitDialog();
    ShowRows();
    // The layout is applied now because the window has not been shown yet and the column widths
    // below depend on the viewport's real width.
    layout->activate();
    // Columns are sized in units of a 210th of the list's width.
    const int unit = std::max(1, levels_->viewport()->width() / 210);
    levels_->setColumnWidth(0, 28 * unit);
    levels_->setColumnWidth(1, 153 * unit);
    levels_->setColumnWidth(2, 153 * unit);
    // Those widths are where the columns start: a title that needs more widens its column.
    velk::FitTable(*levels_);
    levels_->setFocus();
    velk::FitDialog(*this);
}

void CLogtoPhyWindow::ShowRows()
{
    const int n = data_.ShownRows();
    levels_->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        auto* logical = new QTableWidgetItem(Q(data_.LogicalNames[i]));
        // The first two columns lose their editable flag, so the edit triggers open an editor only
        // in the assignment column.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        logical->setFlags(logical->flags() & ~Qt::ItemIsEditable);
        // The table takes ownership of each item and deletes the one it replaces, so this method
        // can be run again after the defaults are set.
        levels_->setItem(i, 0, number);
        levels_->setItem(i, 1, logical);
        levels_->setItem(i, kAssignedColumn, new QTableWidgetItem(Q(data_.Assigned[i])));
    }
    ShowColours();
}

void CLogtoPhyWindow::ShowColours()
{
    for (int i = 0; i < levels_->rowCount(); ++i)
        if (QTableWidgetItem* item = levels_->item(i, kAssignedColumn))
            item->setBackground(data_.Coloured[i] ? QBrush(kErrorColour) : QBrush());
}

void CLogtoPhyWindow::ReadColumn()
{
    // The open edit has to end first, or its row would be read with the old name. The cast holds
    // because the constructor creates levels_ as a LevelTable.
    static_cast<LevelTable*>(levels_)->EndEdit();
    for (int i = 0; i < levels_->rowCount(); ++i)
        data_.Assigned[i] = levels_->item(i, kAssignedColumn)->text().toStdString();
}

void CLogtoPhyWindow::SetAssigned(int row, const std::string& name)
{
    // Only the table's text changes; it reaches the data at the next ReadColumn. A row outside the
    // table has no item and is ignored.
    if (QTableWidgetItem* item = levels_->item(row, kAssignedColumn))
        item->setText(Q(name));
}

void CLogtoPhyWindow::OnSetDefaults()
{
    // This closes an open editor before ShowRows replaces the items; the names it reads are
    // overwritten by the defaults right after.
    ReadColumn();
    data_.OnSetDefaults();
    ShowRows();
}

void CLogtoPhyWindow::accept()
{
    ReadColumn();
    if (data_.OnOK()) {
        QDialog::accept();
        return;
    }
    // Filling the list and choosing its line would call the currentRowChanged handler. OnOK has
    // already selected the error and marked its rows, so the signals are held back and ShowColours
    // below shows the result.
    errors_->blockSignals(true);
    errors_->clear();
    for (const std::string& line : data_.Errors)
        errors_->addItem(Q(line));
    errors_->setCurrentRow(data_.SelectedError);
    errors_->blockSignals(false);
    errors_->show();
    // The selection is drawn over an item's background and would hide the mark on a selected row.
    levels_->clearSelection();
    ShowColours();
}
