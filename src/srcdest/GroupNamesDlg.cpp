/*
 * Shows the two group tables side by side and passes clicks, edits and buttons on to the model.
 * Table 0 is on the left and 1 on the right, and that number goes with each call. A table row and
 * the model row of the same position belong together, which is why every add, delete or sort ends
 * in Fill. Changes stay in the model's rows until OK writes them to the controller data. The
 * second window asks for one new group and leaves the checking to its model.
 */
#include "srcdest/GroupNamesDlg.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include "controller/PageWidgets.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/TSListCtrl.h"
#include "srcdest/DialogWidgets.h"

using namespace srcdestwidgets;

namespace {

constexpr int kNameRowHeight = 18;
// SortList in the model takes these same numbers as its column argument, so the two have to change
// together.
enum NameColumn { kIndex = 0, kName = 1, kExtSize = 2 };

// An edit that shows what is typed in upper case.
void MakeUpperCase(QLineEdit& edit)
{
    // textEdited reports only the user's typing, so the setText in the handler does not call it
    // again. The caret is restored because setText moves it to the end.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& text) {
        const int cursor = edit.cursorPosition();
        edit.setText(text.toUpper());
        edit.setCursorPosition(cursor);
    });
}

}  // namespace

int CGrpNamesModel::RunModal() { return srcdestwidgets::RunWindow<CGrpNamesDlg>(*this); }

int CAddGrpNameModel::RunModal() { return srcdestwidgets::RunWindow<CAddGrpNameDlg>(*this); }

// ---------------------------------------------------------------------------------------------
// CGrpNamesDlg

CGrpNamesDlg::CGrpNamesDlg(CGrpNamesModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle("Edit Group Names");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int table = 0; table < 2; ++table) {
        auto* list = new CTSListCtrl(this);
        list->setObjectName(QString::number(table == 0 ? kList8 : kList4));
        list->SetListId(table);
        list->verticalHeader()->hide();
        list->InsertColumn(kIndex, "Index", 40);
        list->InsertColumn(kName, "Group Names ", 116);
        list->InsertColumn(kExtSize, "Ext. Size", 54);
        list->SetColumnEditor(kIndex, 0, 0, -1, "", kNameRowHeight);
        list->SetColumnEditor(kName, 0, 0, -1, "", kNameRowHeight);
        list->SetColumnEditor(kExtSize, 2, 0, 1, "01234567", kNameRowHeight);
        list->setMinimumSize(40 + 116 + 54 + 24, 260);
        // The pointer is stored before Fill runs at the end of this turn, as Fill finds its table
        // through List().
        lists_[static_cast<size_t>(table)] = list;
        // The handlers capture the table number by value, since the loop variable is gone by the
        // time they run.
        connect(list, &CTSListCtrl::CellClicked, this, [this, table](int row, int) {
            model_.RowClicked(table, row);
            ShowText(*maximum_[static_cast<size_t>(table)], model_.Maximum(table));
        });
        connect(list, &CTSListCtrl::CellTextChanged, this,
                [this, table](int packed, const QString& previous) { OnExtSizeEdited(table, packed, previous); });
        connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, table](int column) { OnSort(table, column); });

        auto* maximum = AddEdit(*this, table == 0 ? kMaximum8 : kMaximum4, 0, true);
        maximum_[static_cast<size_t>(table)] = maximum;
        auto* form = new QFormLayout;
        form->addRow(table == 0 ? "Max. 8 Char. value:" : "Max. 4 Char. value:", maximum);

        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton("Add", this);
        add->setObjectName(QString::number(table == 0 ? kAdd8 : kAdd4));
        auto* remove = new QPushButton("Delete", this);
        remove->setObjectName(QString::number(table == 0 ? kDelete8 : kDelete4));
        connect(add, &QPushButton::clicked, this, [this, table] { OnAdd(table); });
        connect(remove, &QPushButton::clicked, this, [this, table] { OnDelete(table); });
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();

        grid->addLayout(form, 0, table);
        grid->addWidget(list, 1, table);
        grid->addLayout(buttons, 2, table);
        Fill(table);
    }
    layout->addLayout(grid);
    pagewidgets::AddOkCancel(*this, *layout);
    for (CTSListCtrl* list : lists_)
        velk::FitTable(*list);
    velk::FitDialog(*this);
}

void CGrpNamesDlg::Fill(int table)
{
    CTSListCtrl* list = List(table);
    // The whole table is rebuilt in the model's row order, because the handlers use a table row
    // directly as the position in the model's vector.
    list->DeleteAllItems();
    const std::vector<CGrpNamesModel::Row>& rows = model_.List(table);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = list->InsertItem(static_cast<int>(i), QString::fromStdString(rows[i].index));
        list->SetItemText(row, kName, QString::fromStdString(rows[i].name));
        list->SetItemText(row, kExtSize, QString::fromStdString(rows[i].extSize));
    }
    velk::FitColumns(*list);
}

void CGrpNamesDlg::TakeSelection(int table)
{
    CTSListCtrl* list = List(table);
    std::vector<CGrpNamesModel::Row>& rows = model_.List(table);
    // Each row's flag is written, selected or not, so no mark from an earlier delete remains.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].selected = list->selectionModel()->isRowSelected(static_cast<int>(i), QModelIndex());
}

void CGrpNamesDlg::OnAdd(int table)
{
    // An open edit is committed while its row still exists; Fill clears the table afterwards.
    List(table)->CommitInPlaceEdit();
    model_.OnAdd(table);
    Fill(table);
}

void CGrpNamesDlg::OnDelete(int table)
{
    List(table)->CommitInPlaceEdit();
    // The model deletes by its own row flags, so the view's selection has to be copied before the
    // call, and before Fill discards it.
    TakeSelection(table);
    model_.DeleteSelectedGroups(table);
    Fill(table);
}

void CGrpNamesDlg::OnExtSizeEdited(int table, int packed, const QString& previous)
{
    // The row is in the upper part of the number and the column in the lowest eight bits: 196610
    // is 3 * 65536 + 2, so row 3, column 2.
    const int row = packed / 65536;
    const int column = packed & 0xFF;
    std::vector<CGrpNamesModel::Row>& rows = model_.List(table);
    if (column != kExtSize || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // The model's check reads the new size from its row, so the text is stored there first;
    // previous lets it undo the change.
    rows[static_cast<size_t>(row)].extSize = List(table)->GetItemText(row, column).toStdString();
    const bool accepted = model_.OnExtSizeEdited(table, row, previous.toStdString());
    // After a refusal the row holds the previous text again, and the cell has to show that.
    List(table)->SetItemText(row, column, QString::fromStdString(rows[static_cast<size_t>(row)].extSize));
    ShowText(*MaximumEdit(table), model_.Maximum(table));
    if (accepted)
        return;
    // The open edit goes back to the previous text too, so losing the focus commits nothing.
    if (CInPlaceEdit* edit = List(table)->InPlaceEdit())
        edit->setText(previous);
    // The cell is opened again so that the user can correct the refused size at once.
    List(table)->EditCell(row, column);
}

void CGrpNamesDlg::OnSort(int table, int column)
{
    // The edit is committed before sorting, both to sort by the new size and because the row
    // number it belongs to may change.
    List(table)->CommitInPlaceEdit();
    model_.SortList(table, column);
    Fill(table);
    List(table)->SetHeaderBitmap(column, style()->standardIcon(model_.SortMark(column) == 430 ? QStyle::SP_ArrowUp
                                                                                               : QStyle::SP_ArrowDown));
    // The sort mark takes room beside its title.
    velk::FitColumns(*List(table));
}

void CGrpNamesDlg::accept()
{
    // ApplyToModel writes just what the model's rows hold, so open edits in both tables have to be
    // committed first.
    for (CTSListCtrl* list : lists_)
        list->CommitInPlaceEdit();
    model_.ApplyToModel();
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// CAddGrpNameDlg

CAddGrpNameDlg::CAddGrpNameDlg(CAddGrpNameModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle("Add Group Name");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = AddEdit(*this, CAddGrpNameModel::kNameEdit, model.NameLength());
    // The edit's length limit counts characters, while names are limited in UTF-8 bytes: four Ä
    // are four characters but eight bytes.
    name_->setValidator(new velk::NameBytesValidator(static_cast<size_t>(model.NameLength()), name_));
    MakeUpperCase(*name_);
    extSize_ = AddEdit(*this, CAddGrpNameModel::kExtSizeEdit, 1);
    // An empty field passes this pattern, and the model's OnOK refuses it.
    extSize_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), extSize_));
    name_->setText(QString::fromStdString(model.name));
    extSize_->setText(QString::fromStdString(model.extSize));
    form->addRow("Group Name:", name_);
    form->addRow("Ext. Size:", extSize_);
    layout->addLayout(form);
    pagewidgets::AddOkCancel(*this, *layout);
    velk::FitDialog(*this);
}

void CAddGrpNameDlg::accept()
{
    model_.name = Text(*name_);
    model_.extSize = Text(*extSize_);
    // OnOK returns the id of the refused field, or 0 when both are good. It may also clear a
    // refused text, so both fields are shown again before the focus is set.
    const int refused = model_.OnOK();
    ShowText(*name_, model_.name);
    ShowText(*extSize_, model_.extSize);
    if (!pagewidgets::FocusRefusedField(*this, refused))
        QDialog::accept();
}
