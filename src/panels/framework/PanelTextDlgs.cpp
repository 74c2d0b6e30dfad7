/*
 * Runs two small modal dialogs, one for a name and one for a pass code, each split into a data
 * object that the caller fills and a window that shows it. RunModal builds the window over the
 * data object, runs it and turns Qt's result into IDOK or IDCANCEL. A window copies the data into
 * its widgets when it is built and writes them back in accept(), so Cancel leaves the caller's
 * values alone.
 */
#include "panels/framework/PanelTextDlgs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/QtPrompt.h"

namespace {

// The connection to QDialog::accept still dispatches virtually, so the click reaches the window's
// own accept(). An id other than IDOK rejects.
QPushButton* AddButton(QDialog& dialog, const char* caption, int id)
{
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(QString::number(id));
    if (id == velk::IDOK) {
        button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    } else {
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::reject);
    }
    return button;
}

int RunWindow(QDialog& window)
{
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

}  // namespace

int CNameChangeDlg::RunModal()
{
    CNameChangeWindow window(*this, velk::DialogOwner());
    return RunWindow(window);
}

CNameChangeWindow::CNameChangeWindow(CNameChangeDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Change Device Name");
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("1010");
    edit_->setAlignment(Qt::AlignCenter);
    // This limit counts UTF-16 units, the validator bytes: ten two-byte letters are within 19
    // units but make 20 bytes.
    edit_->setMaxLength(static_cast<int>(data.MaxBytes));
    edit_->setValidator(new velk::NameBytesValidator(data.MaxBytes, edit_));
    edit_->setText(QString::fromStdString(data.Text));
    layout->addWidget(edit_);
    auto* row = new QHBoxLayout;
    // OK stays hidden; a hidden default button takes no Enter here, so the edit's Enter
    // confirms instead.
    QPushButton* ok = AddButton(*this, "OK", velk::IDOK);
    ok->hide();
    connect(edit_, &QLineEdit::returnPressed, this, &QDialog::accept);
    row->addWidget(ok);
    row->addWidget(AddButton(*this, "Cancel", velk::IDCANCEL));
    layout->addLayout(row);
    velk::FitDialog(*this);
}

void CNameChangeWindow::accept()
{
    const std::string text = edit_->text().toStdString();
    // The validator does not hold back a text set by setText, so the bytes are counted again.
    // Returning without QDialog::accept keeps the window open and Text unchanged.
    if (text.size() > data_.MaxBytes) {
        velk::ShowMessage(velk::NameTooLongText(text, data_.MaxBytes));
        edit_->setFocus();
        return;
    }
    data_.Text = text;
    QDialog::accept();
}

int CPasscodeChangeDlg::RunModal()
{
    CPasscodeChangeWindow window(*this, velk::DialogOwner());
    return RunWindow(window);
}

CPasscodeChangeWindow::CPasscodeChangeWindow(CPasscodeChangeDlg& data, QWidget* parent)
    : QDialog(parent), data_(data)
{
    setWindowTitle("Change Passcode");
    auto* layout = new QGridLayout(this);
    edit_ = new QLineEdit(QString::fromStdString(data.Passcode), this);
    edit_->setObjectName("1010");
    edit_->setAlignment(Qt::AlignCenter);
    // The pattern also matches an empty text, so OK can hand back an empty pass code.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit_));
    enable_ = new QCheckBox("Enable Passcode", this);
    enable_->setObjectName("1144");
    enable_->setChecked(data.Enabled != 0);
    layout->addWidget(edit_, 0, 0);
    layout->addWidget(AddButton(*this, "OK", velk::IDOK), 0, 1);
    layout->addWidget(enable_, 1, 0);
    layout->addWidget(AddButton(*this, "Cancel", velk::IDCANCEL), 1, 1);
    edit_->setFocus();
    edit_->selectAll();
    edit_->end(true);
    velk::FitDialog(*this);
}

void CPasscodeChangeWindow::accept()
{
    data_.Passcode = edit_->text().toStdString();
    // Any non-zero flag given by the caller comes back as 1 while the box stays checked.
    data_.Enabled = enable_->isChecked() ? 1 : 0;
    QDialog::accept();
}
