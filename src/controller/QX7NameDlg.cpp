/*
 * Asks for a device name in a modal window and keeps the text once it passes the checks. RunModal
 * builds the window over the dialog object, whose Name prefills the edit; accept hands the typed
 * text to OnOK, which writes Name only after both checks pass.
 */
#include "controller/QX7NameDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/ConfigTextScanner.h"
#include "controller/PageWidgets.h"
#include "model/ConfNameFormatter.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/QtPrompt.h"

bool CQX7NameDlg::OnOK(const std::string& text)
{
    if (conftext::TrimLeading(text).empty()) {
        velk::ShowMessage("QX-7 Name cannot be blank");
        return false;
    }
    // size() counts UTF-8 bytes, not letters: nine two-byte letters make 18 bytes and are refused,
    // though they fit the edit's 20 characters.
    if (text.size() > kMaxNameBytes) {
        velk::ShowMessage(velk::NameTooLongText(text, kMaxNameBytes));
        return false;
    }
    Name = text;
    // The name rules: a byte 0xFF, which would end a configuration text, becomes "y".
    CConfNameFormatter::ReplaceEndOfInputByte(Name);
    return true;
}

int CQX7NameDlg::RunModal()
{
    CQX7NameWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CQX7NameWindow::CQX7NameWindow(CQX7NameDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("QX-7 Device Name");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("What is this new QX-7 device's name?", this));
    name_ = new QLineEdit(QString::fromStdString(data.Name), this);
    name_->setObjectName("1010");
    name_->setMaxLength(CQX7NameDlg::kNameLength);
    // setMaxLength counts UTF-16 units, so the byte limit needs its own validator.
    name_->setValidator(new velk::NameBytesValidator(CQX7NameDlg::kMaxNameBytes, name_));
    layout->addWidget(name_);
    pagewidgets::AddOkCancel(*this, *layout);
    velk::FitDialog(*this);
}

void CQX7NameWindow::accept()
{
    // Returning without QDialog::accept keeps the window open with the typed text, ready to be
    // corrected.
    if (!data_.OnOK(name_->text().toStdString())) {
        name_->setFocus();
        return;
    }
    QDialog::accept();
}
