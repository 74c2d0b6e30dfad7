/*
 * Shows a modal form for an on/off switch and a number of minutes, and hands both back to the
 * caller's data object. RunModal builds the window over that object, which seeds the fields, and
 * turns the outcome of exec into IDOK or IDCANCEL. The window writes to the object only in accept,
 * once the number has passed its checks, so a cancelled dialog leaves the caller's values as they
 * were.
 */
#include "app/dialogs/AutoReprogramDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/Format.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

constexpr const char* kNotANumberText = "Please enter a positive integer.";
constexpr const char* kOutOfRangeText = "Please enter an integer between %u and %u.";

}  // namespace

int CAutoReprogramDlg::RunModal()
{
    CAutoReprogramWindow window(*this, velk::DialogOwner());
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CAutoReprogramWindow::CAutoReprogramWindow(CAutoReprogramDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Diagnostic Automatic Reprogramming");
    auto* layout = new QVBoxLayout(this);
    enable_ = new QCheckBox("Enable", this);
    enable_->setObjectName("1137");
    enable_->setChecked(data.Enable);
    layout->addWidget(enable_);
    auto* form = new QFormLayout;
    minutes_ = new QLineEdit(QString::number(data.Minutes), this);
    minutes_->setObjectName("1010");
    form->addRow("Reprogramming interval in minutes", minutes_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The connection names QDialog::accept, but it is virtual, so OK runs the checking override
    // below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    velk::FitDialog(*this);
}

void CAutoReprogramWindow::accept()
{
    bool isNumber = false;
    // Blanks around the number are dropped first. Text that toUInt cannot read, such as an empty
    // field, "-5" or a value too big for unsigned, clears isNumber; "0" and "61" convert and fail
    // the range test instead.
    const unsigned minutes = minutes_->text().trimmed().toUInt(&isNumber);
    std::string text;
    if (!isNumber) {
        text = kNotANumberText;
    } else if (minutes < CAutoReprogramDlg::kMinMinutes || minutes > CAutoReprogramDlg::kMaxMinutes) {
        text = velk::Format(kOutOfRangeText, CAutoReprogramDlg::kMinMinutes, CAutoReprogramDlg::kMaxMinutes);
    }
    if (!text.empty()) {
        velk::ShowMessage(text, velk::MB_OK | velk::MB_ICONWARNING);
        minutes_->setFocus();
        minutes_->selectAll();
        return;
    }
    data_.Enable = enable_->isChecked();
    data_.Minutes = minutes;
    QDialog::accept();
}
