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
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/ConfNameFormatter.h"
#include "platform/Format.h"

namespace {

std::string WithoutLeadingBlanks(std::string text)
{
    CConfNameFormatter::Trim(text, 1);
    return text;
}

// In-place editors of at most eight characters.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(CExcludesDatatekFile::kMaxName);
        return editor;
    }
};

}  // namespace

void CExcludesDatatekFile::LoadFrom(const CVelkApp& app)
{
    Rows.clear();
    for (const CVelkApp::DataExc& entry : app.DatatekExcludeList)
        Rows.push_back({WithoutLeadingBlanks(entry.Name), WithoutLeadingBlanks(entry.Replace)});
}

void CExcludesDatatekFile::StoreTo(CVelkApp& app) const
{
    app.DatatekExcludeList.clear();
    for (const Row& row : Rows) {
        std::string name = WithoutLeadingBlanks(row.Name);
        if (!name.empty())
            app.DatatekExcludeList.push_back({name, WithoutLeadingBlanks(row.Replace)});
    }
}

int CExcludesDatatekFile::AddNew()
{
    Rows.push_back({});
    return static_cast<int>(Rows.size()) - 1;
}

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
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        Rows.erase(Rows.begin() + *row);
    return true;
}

bool CExcludesDatatekFile::OnCellChanged(int row, int column, const std::string& previous)
{
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        return true;
    const std::string& name = Rows[row].Name;
    // Rows without a name yet are dropped at OK and clash with nothing.
    bool repeated = false;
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
    QDialog dialog;
    dialog.setWindowTitle("Exclude list of Src/Dest names");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTableWidget(0, 3);
    list->setObjectName("1011");
    list->setHorizontalHeaderLabels({"Number", "8 Char. Name", "Replacement Name"});
    list->setColumnWidth(kNumberColumn, 50);
    list->setColumnWidth(kNameColumn, 107);
    list->setColumnWidth(kReplaceColumn, 110);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(true);
    list->verticalHeader()->hide();
    list->setItemDelegate(new NameDelegate(list));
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

    bool filling = false;
    const auto show = [&] {
        filling = true;
        list->setRowCount(static_cast<int>(Rows.size()));
        for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
            auto* number = new QTableWidgetItem(QString::number(r));
            number->setFlags(number->flags() & ~Qt::ItemIsEditable);
            list->setItem(r, kNumberColumn, number);
            list->setItem(r, kNameColumn, new QTableWidgetItem(QString::fromStdString(Rows[r].Name)));
            list->setItem(r, kReplaceColumn, new QTableWidgetItem(QString::fromStdString(Rows[r].Replace)));
        }
        filling = false;
    };
    show();

    const auto addRow = [&] {
        const int added = AddNew();
        show();
        list->setCurrentCell(added, kNameColumn);
        list->editItem(list->item(added, kNameColumn));
    };
    const auto deleteRows = [&] {
        std::vector<int> selected;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            selected.push_back(index.row());
        if (DeleteRows(selected))
            show();
    };
    QObject::connect(add, &QPushButton::clicked, &dialog, addRow);
    QObject::connect(remove, &QPushButton::clicked, &dialog, deleteRows);
    QObject::connect(list, &QTableWidget::itemChanged, &dialog, [&](QTableWidgetItem* item) {
        if (filling || item->column() == kNumberColumn)
            return;
        Row& edited = Rows[item->row()];
        std::string& cell = item->column() == kNameColumn ? edited.Name : edited.Replace;
        const std::string previous = cell;
        cell = item->text().toStdString();
        if (!OnCellChanged(item->row(), item->column(), previous)) {
            show();
            list->editItem(list->item(item->row(), item->column()));
        }
    });
    // Insert and Delete in the list act as the two buttons.
    struct Keys : QObject {
        std::function<void()> insert, erase;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Insert)
                insert();
            else if (key == Qt::Key_Delete)
                erase();
            else
                return false;
            return true;
        }
    } keys;
    keys.insert = addRow;
    keys.erase = deleteRows;
    list->installEventFilter(&keys);

    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}
