/*
 * Edits the Datatek exclude list in a copy, Rows, which goes back to the settings when the caller
 * asks for it. LoadFrom has to fill Rows before RunModal shows them, and StoreTo belongs after OK.
 * The button, key and cell handlers work through AddNew, DeleteRows and OnCellChanged, which hold
 * the rules and show the messages; the list control is then brought in line with Rows. The rules
 * can therefore run without the widgets.
 */
#include "app/io/ExcludesDatatekDlg.h"

#include <algorithm>
#include <functional>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/ConfNameFormatter.h"
#include "platform/DialogFit.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"
#include "platform/QtPrompt.h"
#include "platform/TSListCtrl.h"

namespace {

// Works on its own copy of the text, so the caller's row or settings entry stays unchanged.
std::string WithoutLeadingBlanks(std::string text)
{
    CConfNameFormatter::Trim(text, 1);
    return text;
}

// Column editor kinds of the list control.
constexpr int kNotEdited = 0;
constexpr int kEdited = 2;

// Insert and Delete pressed in the list.
class KeyCommands : public QObject {
public:
    KeyCommands(std::function<void()> insert, std::function<void()> erase)
        : insert_(std::move(insert)), erase_(std::move(erase))
    {
    }
    // True stops the event here, so the list does not also act on Insert or Delete. Other keys and
    // other events return false and reach the list as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert)
            insert_();
        else if (key == Qt::Key_Delete)
            erase_();
        else
            return false;
        return true;
    }

private:
    std::function<void()> insert_;
    std::function<void()> erase_;
};

}  // namespace

void CExcludesDatatekFile::LoadFrom(const CVelkApp& app)
{
    // Loading replaces the rows, so a second call does not double them.
    Rows.clear();
    for (const velk::CSettingsValues::DataExc& entry : app.Settings.DatatekExcludeList)
        Rows.push_back({WithoutLeadingBlanks(entry.Name), WithoutLeadingBlanks(entry.Replace)});
}

// The settings list is rebuilt from nothing, so a row deleted in the dialog disappears there too.
// Rows added with "Add New" but left without a name are dropped here.
void CExcludesDatatekFile::StoreTo(CVelkApp& app) const
{
    app.Settings.DatatekExcludeList.clear();
    for (const Row& row : Rows) {
        std::string name = WithoutLeadingBlanks(row.Name);
        if (!name.empty())
            app.Settings.DatatekExcludeList.push_back({name, WithoutLeadingBlanks(row.Replace)});
    }
}

int CExcludesDatatekFile::AddNew()
{
    Rows.push_back({});
    return static_cast<int>(Rows.size()) - 1;
}

// Positions outside the list and repeated ones are dropped before the question is asked, so the
// count it shows is the number of rows that go. With five rows, a selection of 4, 1, 1 and 9
// becomes 1 and 4, and the question speaks of 2 names.
bool CExcludesDatatekFile::DeleteRows(std::vector<int> selected)
{
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [this](int row) { return row < 0 || row >= static_cast<int>(Rows.size()); }),
                   selected.end());
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    if (selected.empty()) {
        velk::ShowMessage("Select a 8 char name to delete first");
        return false;
    }
    const std::string question = selected.size() == 1
                                     ? std::string("Are you sure you want to delete this 8 char name?")
                                     : velk::Format("Are you sure you want to delete these %zu names?", selected.size());
    if (!velk::AskYesNo(question))
        return false;
    // Deleting from the highest position down keeps the remaining positions valid: with 1 and 4,
    // removing row 1 first would move row 4 to position 3.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        Rows.erase(Rows.begin() + *row);
    return true;
}

// Expects the new text to be in Rows already and puts the previous one back when it refuses. The
// length is counted in bytes: four é take 8 and pass, five take 10 and are refused. A row outside
// the list returns true, as there is nothing to put back.
bool CExcludesDatatekFile::OnCellChanged(int row, int column, const std::string& previous)
{
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        return true;
    std::string& edited = column == kReplaceColumn ? Rows[row].Replace : Rows[row].Name;
    if (const size_t maxBytes = kMaxName; edited.size() > maxBytes) {
        velk::ShowMessage(velk::NameTooLongText(edited, maxBytes));
        edited = previous;
        return false;
    }
    const std::string& name = Rows[row].Name;
    // Rows without a name yet are dropped at OK and clash with nothing.
    bool repeated = false;
    // The comparison is exact, so "CAM1" and "cam1" may both stand in the list. The row itself is
    // skipped, or each name would clash with itself.
    for (int other = 0; other < static_cast<int>(Rows.size()) && !name.empty(); ++other)
        repeated = repeated || (other != row && Rows[other].Name == name);
    if (!repeated)
        return true;
    velk::ShowMessage(velk::Format("The name: %s  is already in the Exclude list", name.c_str()));
    (column == kReplaceColumn ? Rows[row].Replace : Rows[row].Name) = previous;
    return false;
}

int CExcludesDatatekFile::RunModal()
{
    QDialog dialog(velk::DialogOwner());
    dialog.setWindowTitle("Exclude list of Src/Dest names");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new CTSListCtrl;
    list->setObjectName("1011");
    list->InsertColumn(kNumberColumn, "Number", 50);
    list->InsertColumn(kNameColumn, "8 Char. Name", 107);
    list->InsertColumn(kReplaceColumn, "Replacement Name", 110);
    const int rowHeight = list->fontMetrics().height() + 6;
    list->SetColumnEditor(kNumberColumn, kNotEdited, 0, -1, "", rowHeight);
    list->SetColumnEditor(kNameColumn, kEdited, 0, kMaxName, "", rowHeight);
    list->SetColumnEditor(kReplaceColumn, kEdited, 0, kMaxName, "", rowHeight);
    list->verticalHeader()->hide();
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton("Add New");
    add->setObjectName("1295");
    auto* remove = new QPushButton("Delete");
    remove->setObjectName("1296");
    row->addWidget(add);
    row->addWidget(remove);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    // Rebuilds the whole list from Rows, which also renumbers it: after row 1 of rows 0 to 3 is
    // deleted, the rest show 0, 1 and 2.
    const auto show = [&] {
        list->DeleteAllItems();
        for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
            list->InsertItem(r, QString::number(r));
            list->SetItemText(r, kNameColumn, QString::fromStdString(Rows[r].Name));
            list->SetItemText(r, kReplaceColumn, QString::fromStdString(Rows[r].Replace));
        }
    };
    show();

    const auto addRow = [&] {
        const int added = AddNew();
        // The new row has to be in the list control before its name cell can be opened for
        // editing.
        show();
        list->EditCell(added, kNameColumn);
    };
    const auto deleteRows = [&] {
        std::vector<int> selected;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            selected.push_back(index.row());
        // An empty selection is passed on as well, since DeleteRows answers it with a message.
        if (DeleteRows(selected))
            show();
    };
    QObject::connect(add, &QPushButton::clicked, &dialog, addRow);
    QObject::connect(remove, &QPushButton::clicked, &dialog, deleteRows);
    // The signal carries the cell as row times 65536 plus column: 131073 is row 2, column 1. The
    // new text is written to Rows first because OnCellChanged judges what Rows holds. On refusal
    // Rows has its previous text again, so the list is set back to match and the cell is reopened
    // for another try.
    QObject::connect(list, &CTSListCtrl::CellTextChanged, &dialog, [&](int packed, const QString& previous) {
        const int edited = packed / 65536;
        const int column = packed & 0xFF;
        if (edited < 0 || edited >= static_cast<int>(Rows.size()) || column == kNumberColumn)
            return;
        (column == kNameColumn ? Rows[edited].Name : Rows[edited].Replace) = list->GetItemText(edited, column).toStdString();
        if (!OnCellChanged(edited, column, previous.toStdString())) {
            list->SetItemText(edited, column, previous);
            list->EditCell(edited, column);
        }
    });
    // Insert and Delete in the list act as the two buttons.
    KeyCommands keys(addRow, deleteRows);
    // The filter is a local object, which is enough because exec() below does not return until the
    // dialog is closed.
    list->installEventFilter(&keys);

    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    velk::FitDialog(dialog);
    // Rows already holds every accepted edit at this point, after Cancel too. A cancelled edit is
    // discarded by the caller not calling StoreTo.
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}
