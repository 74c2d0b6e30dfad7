/*
 * Builds the labelled controls and the button row that the controller dialogs share. Each control
 * gets its decimal id as object name, and FocusRefusedField later uses that name to find the field
 * a check refused. The controls get the dialog as parent, which deletes them with itself.
 */
#include "controller/PageWidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DialogButtons.h"
#include "platform/Prompt.h"

namespace pagewidgets {

QLineEdit* AddEdit(QDialog& dialog, QFormLayout& form, const char* label, int id, const std::string& text)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), &dialog);
    edit->setObjectName(QString::number(id));
    form.addRow(label, edit);
    return edit;
}

QComboBox* AddChoice(QDialog& dialog, QFormLayout& form, const char* label, int id,
                     const std::vector<std::string>& entries, const std::string& text)
{
    auto* list = new QComboBox(&dialog);
    list->setObjectName(QString::number(id));
    for (const std::string& entry : entries)
        list->addItem(QString::fromStdString(entry));
    // Has to follow the filling: Qt selects the first entry added to an empty list, and this call
    // replaces that selection.
    SelectStartingWith(*list, text);
    form.addRow(label, list);
    return list;
}

void SelectStartingWith(QComboBox& list, const std::string& text)
{
    // Cleared first, so a text that no entry begins with leaves the list without a selection. Case
    // is ignored: "red" selects "Red".
    list.setCurrentIndex(-1);
    if (text.empty())
        return;
    const QString start = QString::fromStdString(text);
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemText(i).startsWith(start, Qt::CaseInsensitive)) {
            list.setCurrentIndex(i);
            return;
        }
    }
}

bool FocusRefusedField(QDialog& dialog, int control)
{
    if (control == 0)
        return false;
    if (QWidget* field = dialog.findChild<QWidget*>(QString::number(control)))
        field->setFocus();
    // True even when no control has that id, so a refused dialog never closes.
    return true;
}

void AddOkCancel(QDialog& dialog, QBoxLayout& layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    // OK goes through accept(), where the dialog checks its fields.
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName(QString::number(velk::IDOK));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    row->addWidget(ok);
    velk::AddResultButton(dialog, *row, "Cancel", velk::IDCANCEL);
    layout.addLayout(row);
}

}  // namespace pagewidgets
