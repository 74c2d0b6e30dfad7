#include "store/CopyObjPromptDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int CCopyObjPromptDlg::RunModal()
{
    CCopyObjPromptWindow window(*this);
    const int result = window.exec();
    return result == QDialog::Rejected ? velk::IDCANCEL : result;
}

CCopyObjPromptWindow::CCopyObjPromptWindow(const CCopyObjPromptDlg& data, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Object Already Exists!");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Do you want to copy this object?", this));
    auto* name = new QLineEdit(QString::fromStdString(data.ObjectName), this);
    name->setObjectName("1010");
    name->setReadOnly(true);
    layout->addWidget(name);
    auto* row = new QHBoxLayout;
    auto button = [this, row](const char* caption, int result) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::number(result));
        connect(pushButton, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(pushButton);
        return pushButton;
    };
    button("Yes", velk::IDOK)->setDefault(true);
    button("No", velk::IDCANCEL);
    button("Yes to All", CCopyObjPromptDlg::kYesToAll);
    button("No to All", CCopyObjPromptDlg::kNoToAll);
    layout->addLayout(row);
}

QLineEdit* CCopyObjPromptWindow::NameField() const
{
    return findChild<QLineEdit*>("1010");
}

QPushButton* CCopyObjPromptWindow::Button(int result) const
{
    return findChild<QPushButton*>(QString::number(result));
}
