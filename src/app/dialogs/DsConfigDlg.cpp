/*
 * Shows a data store's name, path and objects in a window that changes nothing. ListObjects has to
 * run before RunModal for the table to have rows, since the window's constructor copies the texts
 * into its widgets once and keeps no link to the data.
 */
#include "app/dialogs/DsConfigDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"
#include "platform/QtPrompt.h"
#include "store/TsxDataStore.h"

// The value returned by each call is both the verdict on that object and the argument of the next
// call. A 1 adds a row, -1 ends the loop, and another value is passed over while the enumeration
// goes on: 1, 0, 1, -1 gives two rows. Clearing first keeps a second call from doubling the list.
void CDsConfigDlg::ListObjects(CTsxDataStore& store)
{
    Objects.clear();
    std::string name;
    std::string typeName;
    for (int step = store.EnumerateObjects(-1, name, typeName); step != -1;
         step = store.EnumerateObjects(step, name, typeName)) {
        if (step == 1)
            Objects.emplace_back(name, typeName);
    }
}

int CDsConfigDlg::RunModal()
{
    CDsConfigWindow window(*this, velk::DialogOwner());
    window.exec();
    // Closing the window with Esc also counts as IDOK, as there is nothing to cancel.
    return velk::IDOK;
}

CDsConfigWindow::CDsConfigWindow(const CDsConfigDlg& data, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Datastore Configuration Name");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Data store name and location", this);
    auto* form = new QFormLayout(group);
    auto field = [group](int id, const std::string& text) {
        auto* edit = new QLineEdit(QString::fromStdString(text), group);
        edit->setObjectName(QString::number(id));
        velk::ShowAsReadOnly(*edit);
        return edit;
    };
    form->addRow("Name", field(1010, data.StoreName));
    form->addRow("path", field(1130, data.RootDirectory));
    layout->addWidget(group);

    auto* list = new QTableWidget(static_cast<int>(data.Objects.size()), 2, this);
    list->setObjectName("1011");
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->setHorizontalHeaderLabels({"Objects In Data Store", "Model"});
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // each half the width
    int row = 0;
    // The table was created with one row per object, which setItem relies on: it does not add rows
    // itself.
    for (const auto& [name, typeName] : data.Objects) {
        list->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(name)));
        list->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(typeName)));
        ++row;
    }
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// The search goes down through the group box that owns the edits. It also matches the type, so
// 1011, the table's name, gives nullptr here.
QLineEdit* CDsConfigWindow::Field(int controlId) const
{
    return findChild<QLineEdit*>(QString::number(controlId));
}

QTableWidget* CDsConfigWindow::ObjectList() const
{
    return findChild<QTableWidget*>("1011");
}
