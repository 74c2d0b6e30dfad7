#include "store/DSOverwriteWarnDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char* const CDSOverwriteWarnDlg::kText =
    "Warning:  A datastore already exists in the directory you are saving your configuration to.  Hit"
    " \"Copy All\" "
    "to overwrite all existing data with your new configuration data.  Hit"
    " \"Prompt\" "
    "to be asked whether or not to overwrite each individual object.";

int CDSOverwriteWarnDlg::RunModal()
{
    CDSOverwriteWarnWindow window;
    const int result = window.exec();
    return result == QDialog::Rejected ? velk::IDCANCEL : result;
}

CDSOverwriteWarnWindow::CDSOverwriteWarnWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("WARNING!  Datastore Overwrite Alert");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(CDSOverwriteWarnDlg::kText, this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    auto button = [this, row](const char* caption, int result) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::number(result));
        connect(pushButton, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(pushButton);
        return pushButton;
    };
    button("Copy All", velk::IDOK)->setDefault(true);
    button("Prompt", CDSOverwriteWarnDlg::kPrompt);
    button("Cancel", velk::IDCANCEL);
    layout->addLayout(row);
}

QPushButton* CDSOverwriteWarnWindow::Button(int result) const
{
    return findChild<QPushButton*>(QString::number(result));
}
