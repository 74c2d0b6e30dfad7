#include "store/DSObjectDeleteConfirmDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int CDSObjectDeleteConfirmDlg::RunModal()
{
    CDSObjectDeleteConfirmWindow window;
    const int result = window.exec();
    return result == QDialog::Rejected ? velk::IDCANCEL : result;
}

CDSObjectDeleteConfirmWindow::CDSObjectDeleteConfirmWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Data Store Delete?");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("Would you like to remove the object from the permanent data store also?", this);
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
    button("From Data Store Also", velk::IDOK);
    button("From Document Only", CDSObjectDeleteConfirmDlg::kFromDocumentOnly);
    button("Cancel Delete", velk::IDCANCEL)->setDefault(true);
    layout->addLayout(row);
}

QPushButton* CDSObjectDeleteConfirmWindow::Button(int result) const
{
    return findChild<QPushButton*>(QString::number(result));
}
