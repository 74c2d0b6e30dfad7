/*
 * Runs the three dialogs that define a pool, add or change a tie line, and replicate one. Each
 * constructor builds the widgets and fills them from the sheet and the handed-in texts. On OK an
 * accept override passes the texts to the plain check functions; a refusal shows its message, sets
 * the focus and keeps the dialog open, while a pass stores the results in public members for the
 * caller and closes. The sheet is held by const reference, so it must outlive the dialog.
 * CTieLevelLists serves the last two dialogs and matches values to levels by position.
 */
#include "controller/TieLineDialogs.h"

#include <cstdlib>
#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controller/TieLineSheet.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/Prompt.h"
#include "platform/TSListCtrl.h"

namespace {

// Builds the edit without a parent; the layout it is added to hands it to the dialog. The digit
// validator accepts the empty text too, so an empty number field passes here.
QLineEdit* Edit(int maxLength, bool digits, bool readOnly = false)
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    if (digits)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    if (readOnly)
        velk::ShowAsReadOnly(*edit);
    return edit;
}

// A pool's or a tie line's name: the edit counts the bytes the name is kept in.
QLineEdit* TieNameEdit()
{
    QLineEdit* edit = Edit(CTieLineSheet::kMaxNameLength, false);
    // setMaxLength counts characters, and a character outside ASCII takes more than one byte, so
    // that limit alone would let a name grow past kMaxNameLength bytes.
    edit->setValidator(new velk::NameBytesValidator(static_cast<size_t>(CTieLineSheet::kMaxNameLength), edit));
    return edit;
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// An empty message, as after a question answered No, opens no box but still moves the focus.
void Refuse(const TieCheckResult& result, QWidget* field)
{
    if (!result.message.empty())
        velk::ShowMessage(result.message);
    if (field)
        field->setFocus();
}

// The slot is virtual, so connecting to QDialog::accept reaches the dialog's own override and OK
// runs the checks before anything closes.
QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The wait cursor while a search runs.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs its own restore; the destructor
    // gives it on every way out of the search.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// CAddTiePool

CAddTiePool::CAddTiePool(const CTieLineSheet& sheet, TiePoolForm form, QWidget* parent)
    : QDialog(parent), Form(std::move(form)), sheet_(sheet)
{
    setWindowTitle("Tieline Pool Definition");
    index_ = Edit(2, true, !Form.handedIndex.empty());
    name_ = TieNameEdit();
    capacity_ = Edit(3, true);
    threshold_ = Edit(3, true);
    percent_ = new QCheckBox("%.");
    fromList_ = new QListWidget;
    toList_ = new QListWidget;
    auto* layout = new QGridLayout(this);
    auto* fields = new QFormLayout;
    fields->addRow("Index:", index_);
    fields->addRow("Name:", name_);
    fields->addRow("Capacity:", capacity_);
    auto* alarm = new QHBoxLayout;
    alarm->addWidget(threshold_);
    alarm->addWidget(percent_);
    fields->addRow("Alarm Threshold.:", alarm);
    layout->addLayout(fields, 0, 0, 1, 2);
    layout->addWidget(new QLabel("From (Dst levels):"), 1, 0);
    layout->addWidget(new QLabel("To (Src levels):"), 1, 1);
    layout->addWidget(fromList_, 2, 0);
    layout->addWidget(toList_, 2, 1);
    layout->addWidget(OkCancel(this), 3, 0, 1, 2);
    FillLevelLists();
    velk::FitDialog(*this);
    // Connected after FillLevelLists, so the ticks set there do not run OnLevelClicked; the
    // filling greys the opposite rows itself.
    connect(fromList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { OnLevelClicked(fromList_, toList_, fromList_->row(item)); });
    connect(toList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { OnLevelClicked(toList_, fromList_, toList_->row(item)); });
}

// Fills both lists with the same levels in the same order, so one row number means the same level
// on both sides; OnLevelClicked and accept rely on it.
void CAddTiePool::FillLevelLists()
{
    for (QListWidget* list : {fromList_, toList_}) {
        for (const TieLevelRow& level : sheet_.Levels()) {
            auto* item = new QListWidgetItem(QString::fromStdString(level.name), list);
            item->setData(Qt::UserRole, level.number);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // Each handed-in level is ticked on its side and greyed on the other.
    auto tick = [](const std::string& text, QListWidget* list, QListWidget* other) {
        // The search for each number starts at the row of the last match, so the numbers must come
        // in list order. With levels 1, 2, 3 and the text "1,3", rows 0 and 2 are ticked here and
        // greyed opposite; a number not found from there on ticks nothing.
        int from = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const int number = std::atoi(text.substr(start, comma - start).c_str());
            for (int row = from; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toInt() == number) {
                    list->item(row)->setCheckState(Qt::Checked);
                    other->item(row)->setFlags(other->item(row)->flags() & ~Qt::ItemIsEnabled);
                    from = row;
                    break;
                }
            }
            start = comma + 1;
        }
    };
    tick(Form.handedToText, toList_, fromList_);
    // Form has no separate handed-in From text: fromText, which also carries the result, must hold
    // the pool's From levels before the dialog is built.
    tick(Form.fromText, fromList_, toList_);
    index_->setText(QString::fromStdString(Form.handedIndex));
    name_->setText(QString::fromStdString(Form.handedName));
    capacity_->setText(QString::fromStdString(Form.handedCapacity));
    std::string threshold = Form.handedThreshold;
    // Starting at position 1 asks for at least one character before the sign. "80%" finds it at 2,
    // ticks the box and leaves "80"; an empty threshold finds nothing.
    const size_t percent = threshold.find('%', 1);
    percent_->setChecked(percent != std::string::npos);
    if (percent != std::string::npos)
        threshold.erase(percent);
    threshold_->setText(QString::fromStdString(threshold));
}

// Keeps a level on one side at most: ticking it greys the same row of the other list, and
// unticking frees that row again.
void CAddTiePool::OnLevelClicked(QListWidget* clicked, QListWidget* other, int row)
{
    if (row < 0 || row >= other->count())
        return;
    QListWidgetItem* item = other->item(row);
    const bool ticked = clicked->item(row)->checkState() == Qt::Checked;
    // A change of flags reports the item changed as well; without the blocker the two lists
    // would answer each other without end.
    const QSignalBlocker quiet(other);
    item->setFlags(ticked ? item->flags() & ~Qt::ItemIsEnabled : item->flags() | Qt::ItemIsEnabled);
}

// Turns the field number of a refusal into its widget. A number without a case of its own, -1
// included, gives the To list, so the focus always has a target.
QWidget* CAddTiePool::Field(int id) const
{
    switch (id) {
    case TiePoolForm::kIndexEdit: return index_;
    case TiePoolForm::kNameEdit: return name_;
    case TiePoolForm::kCapacityEdit: return capacity_;
    case TiePoolForm::kThresholdEdit: return threshold_;
    case TiePoolForm::kFromList: return fromList_;
    default: return toList_;
    }
}

void CAddTiePool::accept()
{
    // The check writes its results into the form it gets, so it works on a copy; after a refusal
    // Form still holds what was handed in.
    TiePoolForm form = Form;
    form.index = Text(index_);
    form.name = Text(name_);
    form.capacity = Text(capacity_);
    form.threshold = Text(threshold_);
    form.percent = percent_->isChecked();
    form.levelItems = toList_->count();
    form.toLevels.clear();
    form.fromLevels.clear();
    // One loop serves both lists because their rows match, and it leaves the level numbers in list
    // order.
    for (int row = 0; row < toList_->count(); ++row) {
        if (toList_->item(row)->checkState() == Qt::Checked)
            form.toLevels.push_back(toList_->item(row)->data(Qt::UserRole).toInt());
        if (fromList_->item(row)->checkState() == Qt::Checked)
            form.fromLevels.push_back(fromList_->item(row)->data(Qt::UserRole).toInt());
    }
    const TieCheckResult result = CheckTiePool(form, sheet_, [](const std::string& text) { return velk::AskYesNo(text); });
    if (!result.Passed()) {
        Refuse(result, Field(result.field));
        return;
    }
    Form = form;
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// level lists

CTieLevelLists::CTieLevelLists(QWidget* parent, const char* fromTitle, const char* toTitle)
    : From(new CTSListCtrl(parent)), To(new CTSListCtrl(parent))
{
    for (auto [list, id, title, number] : {std::tuple{From, 1, fromTitle, "Physical Output"},
                                           std::tuple{To, 0, toTitle, "Physical Input"}}) {
        list->SetListId(id);
        list->InsertColumn(0, title, 120);
        list->InsertColumn(1, number, 100);
        list->SetColumnEditor(0, 0, 0, -1, "", 22);
        list->SetColumnEditor(1, 2, 0, 4, "1234567890 ", 22);
    }
}

// Gives one row to each column that a side's mask holds, in column order, and takes the values in
// that same order. With To columns 0 and 2, toValues[1] lands in the row of column 2. When the
// values run out, the remaining rows get missing: empty in the tie-line dialog, "1" in the
// replication dialog.
void CTieLevelLists::Fill(const CTieLineSheet& sheet, const std::vector<std::string>& toValues,
                          const std::vector<std::string>& fromValues, const std::string& missing)
{
    size_t nextTo = 0;
    size_t nextFrom = 0;
    for (size_t column = 0; column < sheet.Columns.size(); ++column) {
        const QString level = QString::fromStdString(sheet.Columns[column]);
        auto add = [&](CTSListCtrl* list, const std::vector<std::string>& values, size_t& next) {
            const int row = list->InsertItem(list->GetItemCount(), level);
            list->SetItemText(row, 1, QString::fromStdString(next < values.size() ? values[next++] : missing));
            list->item(row, 0)->setData(static_cast<int>(column), Qt::UserRole);
        };
        // Bit n of a mask stands for column n, so the shift is defined for columns 0 to 31 only.
        if (sheet.ToColumnMask & (1u << column))
            add(To, toValues, nextTo);
        if (sheet.FromColumnMask & (1u << column))
            add(From, fromValues, nextFrom);
    }
    velk::FitTable(*From);
    velk::FitTable(*To);
}

std::vector<std::pair<std::string, std::string>> CTieLevelLists::Rows(bool to) const
{
    const CTSListCtrl* list = to ? To : From;
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.emplace_back(list->GetItemText(row, 0).toStdString(), list->GetItemText(row, 1).toStdString());
    return rows;
}

// Writes the numbers back by position, so the rows must be in the order Rows gave them and no more
// than the list has. The level texts are left alone.
void CTieLevelLists::SetRows(bool to, const std::vector<std::pair<std::string, std::string>>& rows)
{
    CTSListCtrl* list = to ? To : From;
    for (size_t row = 0; row < rows.size(); ++row)
        list->SetItemText(static_cast<int>(row), 1, QString::fromStdString(rows[row].second));
}

// ---------------------------------------------------------------------------------------------
// CAddTielineDlg

CAddTielineDlg::CAddTielineDlg(const CTieLineSheet& sheet, const std::string& index, const std::string& name,
                               std::vector<std::string> toValues, std::vector<std::string> fromValues, QWidget* parent)
    : QDialog(parent), Index(index), Name(name), ToValues(std::move(toValues)), FromValues(std::move(fromValues)),
      sheet_(sheet), handedName_(name), name_(TieNameEdit()),
      lists_(this, "From (Dst levels)", "To (Src levels)")
{
    setWindowTitle("Tielines");
    auto* indexEdit = Edit(10, false, true);
    indexEdit->setText(QString::fromStdString(Index));
    name_->setText(QString::fromStdString(Name));
    name_->installEventFilter(this);
    auto* find = new QPushButton("Find");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Tieline Pool: " + QString::fromStdString(sheet.SelectedPoolName)), 0, 0, 1, 2);
    layout->addWidget(new QLabel("Tieline Index:"), 1, 0);
    layout->addWidget(indexEdit, 1, 1);
    layout->addWidget(new QLabel("Tieline Name:"), 2, 0);
    layout->addWidget(name_, 2, 1);
    layout->addWidget(lists_.From, 3, 0);
    layout->addWidget(lists_.To, 3, 1);
    auto* buttons = OkCancel(this);
    // ActionRole keeps the button box from sending accepted or rejected, so Find leaves the dialog
    // open.
    buttons->addButton(find, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons, 4, 0, 1, 2);
    lists_.Fill(sheet, ToValues, FromValues, std::string());
    connect(find, &QPushButton::clicked, this, &CAddTielineDlg::OnFind);
    // Connected after Fill, so the numbers handed in are not checked as if they had been typed.
    for (CTSListCtrl* list : {lists_.From, lists_.To})
        connect(list, &CTSListCtrl::CellTextChanged, this, [this, list](int packed, const QString&) { OnCellEdited(list, packed); });
    velk::FitDialog(*this);
}

// Returning true swallows the key, so a refused digit never reaches the name. Keys whose text is
// not exactly one character, such as the arrows, go on untouched.
bool CAddTielineDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == name_ && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && RefusesLeadingDigit(Text(name_), text[0].toLatin1())) {
            velk::ShowMessage("Tieline name can not start with a number.");
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Works on copies of the rows and shows them again afterwards; the sheet stays as it is, and the
// numbers reach ToValues and FromValues in accept.
void CAddTielineDlg::OnFind()
{
    WaitCursor wait;
    auto to = lists_.Rows(true);
    auto from = lists_.Rows(false);
    FindTieCells(sheet_, to, from);
    lists_.SetRows(true, to);
    lists_.SetRows(false, from);
}

void CAddTielineDlg::OnCellEdited(CTSListCtrl* list, int packed)
{
    // packed carries the row in its upper 16 bits: 0x00020001 is row 2.
    const int row = packed >> 16;
    const bool to = list == lists_.To;
    const std::string text = list->GetItemText(row, 1).toStdString();
    const std::string message =
        CheckEditedTieCell(sheet_, to, list->GetItemText(row, 0).toStdString(), text, lists_.Rows(to));
    if (message.empty())
        return;
    velk::ShowMessage(message);
    list->EditCell(row, 1);
}

void CAddTielineDlg::accept()
{
    std::string name = Text(name_);
    // The check may replace name with the one to keep, so Name is set from the variable and not
    // from the edit.
    const TieCheckResult result = CheckTielineName(name, handedName_, sheet_.SelectedPoolName, sheet_);
    if (!result.Passed()) {
        Refuse(result, name_);
        return;
    }
    Name = name;
    ToValues.clear();
    FromValues.clear();
    // Empty cells are passed on too: a value belongs to its level by position alone, the way Fill
    // reads it.
    for (const auto& row : lists_.Rows(true))
        ToValues.push_back(row.second);
    for (const auto& row : lists_.Rows(false))
        FromValues.push_back(row.second);
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// CReplicateTielineDlg

CReplicateTielineDlg::CReplicateTielineDlg(const CTieLineSheet& sheet, const std::string& index, const std::string& name,
                                           int maxReplications, QWidget* parent)
    : QDialog(parent), sheet_(sheet), maxReplications_(maxReplications), count_(Edit(3, true)),
      auto_(new QRadioButton("Auto Increment")), find_(new QRadioButton("Find")),
      lists_(this, "From (Dst levels)", "To (Src levels)")
{
    setWindowTitle("Tieline Replication");
    auto* indexEdit = Edit(10, false, true);
    indexEdit->setText(QString::fromStdString(index));
    auto* nameEdit = Edit(10, false, true);
    nameEdit->setText(QString::fromStdString(name));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Tieline Pool: " + QString::fromStdString(sheet.SelectedPoolName)), 0, 0, 1, 2);
    layout->addWidget(new QLabel("Tieline Index:"), 1, 0);
    layout->addWidget(indexEdit, 1, 1);
    layout->addWidget(new QLabel("Tieline Name:"), 2, 0);
    layout->addWidget(nameEdit, 2, 1);
    layout->addWidget(new QLabel("How many times should this Tieline be replicated?"), 3, 0);
    layout->addWidget(count_, 3, 1);
    layout->addWidget(auto_, 4, 0);
    layout->addWidget(find_, 4, 1);
    layout->addWidget(lists_.From, 5, 0);
    layout->addWidget(lists_.To, 5, 1);
    layout->addWidget(OkCancel(this), 6, 0, 1, 2);
    auto_->setChecked(true);
    // With no values given each cell starts as "1", a step of one per copy, which suits the Auto
    // Increment choice made above.
    lists_.Fill(sheet, {}, {}, "1");
    connect(auto_, &QRadioButton::clicked, this, &CReplicateTielineDlg::OnAutoIncrementClicked);
    connect(find_, &QRadioButton::clicked, this, &CReplicateTielineDlg::OnFindClicked);
    for (CTSListCtrl* list : {lists_.From, lists_.To}) {
        connect(list, &CTSListCtrl::CellTextChanged, this, [list](int packed, const QString&) {
            const int row = packed >> 16;
            // A typed "0" is emptied and its cell reopened at once. Emptying cannot set this off
            // again, as the test wants exactly "0".
            if (list->GetItemText(row, 1) == "0") {
                list->SetItemText(row, 1, QString());
                list->EditCell(row, 1);
            }
        });
    }
    velk::FitDialog(*this);
}

// Guards both ways to a search, the Find button and OK, so FindNumbers converts a count that has
// passed the check.
bool CReplicateTielineDlg::CheckCount()
{
    const TieCheckResult result = CheckReplicateCount(Text(count_), maxReplications_);
    if (result.Passed())
        return true;
    Refuse(result, count_);
    return false;
}

// After a search the cells hold physical numbers; Auto Increment reads them as steps, so each is
// set to 1 again.
void CReplicateTielineDlg::OnAutoIncrementClicked()
{
    for (CTSListCtrl* list : {lists_.From, lists_.To}) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            list->SetItemText(row, 1, "1");
    }
}

void CReplicateTielineDlg::OnFindClicked()
{
    if (CheckCount())
        FindNumbers();
}

// The search leaves the last copy's numbers in the row copies, and those are what the lists show;
// the numbers of all copies go to ToValues and FromValues.
void CReplicateTielineDlg::FindNumbers()
{
    WaitCursor wait;
    auto to = lists_.Rows(true);
    auto from = lists_.Rows(false);
    searchedCount_ = std::atoi(Text(count_).c_str());
    const ReplicaNumbers found = FindReplicaNumbers(sheet_, searchedCount_, to, from);
    lists_.SetRows(true, to);
    lists_.SetRows(false, from);
    ToValues = found.toValues;
    FromValues = found.fromValues;
    searchDone_ = true;
}

void CReplicateTielineDlg::accept()
{
    if (!CheckCount()) {
        // A refused count drops the earlier search, so the next OK with Find chosen searches
        // afresh.
        if (find_->isChecked())
            searchDone_ = false;
        return;
    }
    Count = std::atoi(Text(count_).c_str());
    if (auto_->isChecked()) {
        const auto to = lists_.Rows(true);
        const auto from = lists_.Rows(false);
        // A step of 0 would never move past a taken number.
        const TieCheckResult steps = CheckReplicateSteps(to, from);
        if (!steps.Passed()) {
            Refuse(steps, steps.field == 1213 ? lists_.To : lists_.From);
            return;
        }
        // For mode 0 one step per level is enough, as MakeCopies starts the values over for each
        // copy.
        Mode = 0;
        ToValues.clear();
        FromValues.clear();
        for (const auto& row : to)
            ToValues.push_back(row.second);
        for (const auto& row : from)
            FromValues.push_back(row.second);
    } else if (find_->isChecked()) {
        // For mode 1 the values cover every copy, and MakeCopies reads on through them from one
        // copy to the next.
        Mode = 1;
        // A count changed after the search needs numbers for every copy.
        if (!searchDone_ || searchedCount_ != Count)
            FindNumbers();
    } else {
        velk::ShowMessage("You have to select Auto Inc or Find");
        return;
    }
    QDialog::accept();
}
