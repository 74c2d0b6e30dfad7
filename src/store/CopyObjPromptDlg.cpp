/*
 * Asks the user about one existing object in a modal window. RunModal builds the window from the
 * dialog's data, and the result code of the button that ends it is what the caller gets back.
 */
#include "store/CopyObjPromptDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"

int CCopyObjPromptDlg::RunModal()
{
    CCopyObjPromptWindow window(*this);
    return velk::ExecForResult(window);
}

CCopyObjPromptWindow::CCopyObjPromptWindow(const CCopyObjPromptDlg& data, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Object Already Exists!");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Do you want to copy this object?", this));
    auto* name = new QLineEdit(QString::fromStdString(data.ObjectName), this);
    // NameField finds the field again by this object name, so the two strings must stay the same.
    name->setObjectName("1010");
    name->setReadOnly(true);
    layout->addWidget(name);
    // Created without a parent; addLayout below hands it to the outer layout, which then owns it.
    auto* row = new QHBoxLayout;
    velk::AddResultButton(*this, *row, "Yes", velk::IDOK)->setDefault(true);
    velk::AddResultButton(*this, *row, "No", velk::IDCANCEL);
    velk::AddResultButton(*this, *row, "Yes to All", CCopyObjPromptDlg::kYesToAll);
    velk::AddResultButton(*this, *row, "No to All", CCopyObjPromptDlg::kNoToAll);
    layout->addLayout(row);
}

QLineEdit* CCopyObjPromptWindow::NameField() const
{
    return findChild<QLineEdit*>("1010");
}

QPushButton* CCopyObjPromptWindow::Button(int result) const
{
    return velk::ResultButton(*this, result);
}
