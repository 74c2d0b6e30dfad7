/*
 * Asks how a source or destination list is to be printed, with the decisions in a plain data
 * object and a thin window around it. The window calls OnInitDialog once, hands each radio click
 * to OnRadioClicked and redraws from the object's flags through ShowState. On OK it copies the
 * edit's text into SizeText before OnOK checks it, and closes only when OnOK returns true.
 */
#include "panels/framework/PrintListDlg.h"

#include <algorithm>
#include <cstdlib>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "platform/Format.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

// The column size is held by reference, so the caller's variable must outlive the dialog.
CPrintListDlg::CPrintListDlg(int& columnSize, std::function<void()> saveSettings)
    : columnSize_(columnSize), saveSettings_(std::move(saveSettings))
{
}

void CPrintListDlg::OnInitDialog()
{
    MinSize = 10;
    MaxSize = 32;
    SizeShown = IsDestinationList();
    if (SizeShown) {
        // The clamp writes through the reference: a setting of 5 becomes 10 as soon as the dialog
        // opens.
        columnSize_ = std::clamp(columnSize_, MinSize, MaxSize);
        SizeText = std::to_string(columnSize_);
    }
    LevelsChecked = true;
    LongNameChecked = false;
}

void CPrintListDlg::OnRadioClicked(bool levels)
{
    LevelsChecked = levels;
    LongNameChecked = !levels;
    // The width applies to level columns, so it is hidden while the long name is chosen. For a
    // source list SizeShown stays false.
    if (IsDestinationList())
        SizeShown = LevelsChecked;
}

bool CPrintListDlg::OnOK()
{
    if (IsDestinationList()) {
        if (SizeText.empty()) {
            // An empty edit means the present size; it is put into SizeText because the text is
            // parsed again below.
            SizeText = std::to_string(columnSize_);
        } else {
            const long size = std::strtol(SizeText.c_str(), nullptr, 10);
            // "05" parses as 5 and is refused, "10" and "32" pass. Nothing has been stored yet at
            // this point.
            if (size < MinSize || size > MaxSize) {
                velk::ShowMessage(velk::Format(kSizeMessage, MaxSize, MinSize), velk::MB_OK);
                return false;
            }
        }
    }
    LongName = LongNameChecked ? 1 : 0;
    if (IsDestinationList())
        columnSize_ = static_cast<int>(std::strtol(SizeText.c_str(), nullptr, 10));
    if (saveSettings_)
        saveSettings_();
    return true;
}

int CPrintListDlg::RunModal()
{
    CPrintListWindow window(*this, velk::DialogOwner());
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CPrintListWindow::CPrintListWindow(CPrintListDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Printing Options");
    auto* layout = new QGridLayout(this);
    levels_ = new QRadioButton("Print Levels (Default)", this);
    levels_->setObjectName("1298");
    longName_ = new QRadioButton("Print Long name and Description", this);
    longName_->setObjectName("1299");
    sizeLabel_ = new QLabel("Level Columns Size:", this);
    sizeLabel_->setObjectName("1300");
    size_ = new QLineEdit(this);
    size_->setObjectName("1301");
    size_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), size_));
    size_->setMaxLength(2);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(velk::IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(QString::number(velk::IDCANCEL));
    layout->addWidget(levels_, 0, 0, 1, 2);
    layout->addWidget(longName_, 1, 0, 1, 2);
    layout->addWidget(sizeLabel_, 2, 0);
    layout->addWidget(size_, 2, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(cancel, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CPrintListWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is sent for user clicks and not for setChecked, so ShowState can set the buttons
    // without calling back here.
    connect(levels_, &QRadioButton::clicked, this, [this] {
        data_.OnRadioClicked(true);
        ShowState();
    });
    connect(longName_, &QRadioButton::clicked, this, [this] {
        data_.OnRadioClicked(false);
        ShowState();
    });

    data_.OnInitDialog();
    size_->setText(QString::fromStdString(data_.SizeText));
    ShowState();
    velk::FitDialog(*this);
}

void CPrintListWindow::ShowState()
{
    levels_->setChecked(data_.LevelsChecked);
    longName_->setChecked(data_.LongNameChecked);
    sizeLabel_->setVisible(data_.SizeShown);
    size_->setVisible(data_.SizeShown);
}

void CPrintListWindow::accept()
{
    data_.SizeText = size_->text().toStdString();
    if (!data_.OnOK()) {
        size_->setFocus();
        return;
    }
    // OnOK may have filled in an empty size, so the edit is brought into line with it.
    size_->setText(QString::fromStdString(data_.SizeText));
    QDialog::accept();
}
