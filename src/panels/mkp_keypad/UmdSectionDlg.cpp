/*
 * Shows and edits one panel section in a modal window that works on the caller's own dialog object
 * by reference. RunModal builds the window, whose constructor lays out the controls, connects the
 * radio buttons and then fills the controls from that object. Typed text lives only in the edit
 * until OK; accept checks a device name first and then copies the controls back. Opening can
 * already change the object: tally mode forces the constant-label choice, and an unlisted colour
 * becomes red.
 */
#include "panels/mkp_keypad/UmdSectionDlg.h"

#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

constexpr const char* kConstantLabelCaption = "Constant Label";
constexpr const char* kDeviceNameCaption = "Assigned Device Name";
constexpr const char* kRed = "Red";
// The colour list as it shows: sorted.
constexpr const char* kColours[] = {"Green", "Orange", kRed};

// Returns the same widget with its type kept, so creation, id and assignment fit in one
// expression. The id is stored as decimal text, 1155 as "1155", which findChild can look up.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A list entry's number as "%d" reads it; the value stays when the text holds none.
void ReadCell(const QComboBox& list, int& cell)
{
    int value = 0;
    // An empty list gives an empty text, for which sscanf returns EOF and not 1, so a CellCount of
    // 0 leaves the caller's range untouched.
    if (std::sscanf(list.currentText().toStdString().c_str(), "%d", &value) == 1)
        cell = value;
}

}  // namespace

int CMkpUmdCharSegmentDlg::RunModal()
{
    // The window keeps a reference to this object, so it is a local that ends before the call
    // returns.
    CMkpUmdCharSegmentWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window);
}

CMkpUmdCharSegmentWindow::CMkpUmdCharSegmentWindow(CMkpUmdCharSegmentDlg& data, QWidget* parent)
    : QDialog(parent), data_(data)
{
    using D = CMkpUmdCharSegmentDlg;
    setWindowTitle(D::kCaption);
    auto* layout = new QHBoxLayout(this);
    auto* body = new QVBoxLayout;
    layout->addLayout(body);

    auto* range = new QGroupBox("Cell Range", this);
    auto* rangeGrid = new QGridLayout(range);
    begin_ = Named(new QComboBox(range), D::kBeginCell);
    end_ = Named(new QComboBox(range), D::kEndCell);
    rangeGrid->addWidget(new QLabel("Begin", range), 0, 0, Qt::AlignHCenter);
    rangeGrid->addWidget(new QLabel("End", range), 0, 1, Qt::AlignHCenter);
    rangeGrid->addWidget(begin_, 1, 0);
    rangeGrid->addWidget(end_, 1, 1);
    // setCurrentIndex still works on a disabled list, so OnInitDialog can show the range and
    // accept can read it back.
    begin_->setEnabled(false);
    end_->setEnabled(false);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range);
    rangeRow->addStretch();
    body->addLayout(rangeRow);

    auto* configuration = new QGroupBox("Destination and Label Configuration", this);
    auto* configurationLayout = new QVBoxLayout(configuration);
    auto* contents = new QGroupBox("Display Contents", configuration);
    auto* contentsGrid = new QGridLayout(contents);
    // Both radio buttons have the same parent, which makes them exclusive by Qt's default:
    // checking one clears the other, so accept needs to ask only useLabel_.
    useLabel_ = Named(new QRadioButton("Use Constant Label", contents), D::kUseConstantLabel);
    useDevice_ = Named(new QRadioButton("Use Destination Device", contents), D::kUseDestinationDevice);
    edit_ = Named(new QLineEdit(contents), D::kEdit);
    caption_ = Named(new QLabel(kConstantLabelCaption, contents), D::kEditCaption);
    caption_->setAlignment(Qt::AlignHCenter);
    contentsGrid->addWidget(useLabel_, 0, 0);
    contentsGrid->addWidget(useDevice_, 1, 0);
    contentsGrid->addWidget(edit_, 0, 1);
    contentsGrid->addWidget(caption_, 1, 1);
    configurationLayout->addWidget(contents);

    auto* lower = new QHBoxLayout;
    auto* characteristics = new QGroupBox("Characteristics", configuration);
    auto* characteristicsGrid = new QGridLayout(characteristics);
    auto* colourCaption = new QLabel("Character Color", characteristics);
    colourCaption->setAlignment(Qt::AlignCenter);
    colour_ = Named(new QComboBox(characteristics), D::kColour);
    colour_->setEditable(false);
    for (const char* colour : kColours)
        colour_->addItem(colour);
    flashing_ = Named(new QCheckBox("Flashing Characters", characteristics), D::kFlashing);
    characteristicsGrid->addWidget(colourCaption, 0, 0);
    characteristicsGrid->addWidget(colour_, 0, 1);
    characteristicsGrid->addWidget(flashing_, 1, 0, 1, 2);
    auto* ledBar = new QGroupBox("LED Bar", configuration);
    auto* ledLayout = new QVBoxLayout(ledBar);
    enable_ = Named(new QCheckBox("Enable", ledBar), D::kEnable);
    ledLayout->addWidget(enable_, 0, Qt::AlignCenter);
    lower->addWidget(characteristics);
    lower->addWidget(ledBar);
    configurationLayout->addLayout(lower);
    body->addWidget(configuration);

    auto* buttons = new QVBoxLayout;
    auto* ok = Named(new QPushButton("OK", this), velk::IDOK);
    ok->setDefault(true);
    // accept is virtual, so this reaches the window's own override with its name check, although
    // the base function is named.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    velk::AddResultButton(*this, *buttons, "Cancel", velk::IDCANCEL);
    buttons->addStretch();
    layout->addLayout(buttons);

    // setChecked does not emit clicked, so filling the dialog never runs these handlers. A click
    // on the button already chosen does emit it, and puts the stored text back over what was
    // typed.
    connect(useLabel_, &QRadioButton::clicked, this, [this] { OnUseConstantLabel(); });
    connect(useDevice_, &QRadioButton::clicked, this, [this] { OnUseDestinationDevice(); });
    // Needs the controls to exist, since it writes to them; the fit follows once the texts and
    // list entries are in place.
    OnInitDialog();
    velk::FitDialog(*this);
}

void CMkpUmdCharSegmentWindow::OnInitDialog()
{
    flashing_->setChecked(data_.Flashing != 0);
    enable_->setChecked(data_.Enable != 0);
    if (data_.Mode == CMkpUmdCharSegmentDlg::kTallyMode) {
        // Set in the object and not just on the buttons, so that the common branch below picks the
        // label; a 0 passed in would otherwise open the device choice, which is disabled here.
        data_.ConstantLabel = 1;
        colour_->setCurrentText(kRed);
        enable_->setEnabled(false);
        useLabel_->setEnabled(false);
        useDevice_->setEnabled(false);
    } else {
        // setCurrentText ignores an unknown text on a list that is not editable, which would leave
        // the first entry, "Green", showing. The match is case-sensitive: "red" is not found and
        // becomes "Red".
        if (colour_->findText(Text(data_.ColourText)) == -1)
            data_.ColourText = kRed;
        colour_->setCurrentText(Text(data_.ColourText));
    }
    // Any non-zero value means the label, even the kDestinationDevice (2) that an earlier OK left
    // here; to reopen with the device choice the caller must pass 0.
    if (data_.ConstantLabel != 0) {
        useLabel_->setChecked(true);
        caption_->setText(kConstantLabelCaption);
        edit_->setText(Text(data_.Label));
    } else {
        useDevice_->setChecked(true);
        caption_->setText(kDeviceNameCaption);
        edit_->setText(Text(data_.DeviceName));
    }
    for (int cell = 1; cell <= data_.CellCount; ++cell) {
        begin_->addItem(QString::number(cell));
        end_->addItem(QString::number(cell));
    }
    // Cells count from 1 and list entries from 0, so cell 5 is entry 4. A cell of 0 gives index
    // -1, which selects nothing, and ReadCell then keeps the 0.
    begin_->setCurrentIndex(data_.BeginCell - 1);
    end_->setCurrentIndex(data_.EndCell - 1);
}

void CMkpUmdCharSegmentWindow::OnUseConstantLabel()
{
    caption_->setText(kConstantLabelCaption);
    // Taken from the object, so text typed as a device name is not carried over into the label.
    edit_->setText(Text(data_.Label));
}

void CMkpUmdCharSegmentWindow::OnUseDestinationDevice()
{
    caption_->setText(kDeviceNameCaption);
    edit_->setText(Text(data_.DeviceName));
}

void CMkpUmdCharSegmentWindow::accept()
{
    using D = CMkpUmdCharSegmentDlg;
    const std::string typed = edit_->text().toStdString();
    const bool constantLabel = useLabel_->isChecked();
    if (!constantLabel && data_.CheckDeviceName) {
        // Runs before the first write to data_, so a refused name leaves the object as it was.
        // Tally mode never gets here, as it cannot leave the constant label.
        const std::string refusal = data_.CheckDeviceName(typed);
        if (!refusal.empty()) {
            velk::ShowMessage(refusal);
            return;
        }
    }
    // Only the text of the choice made is replaced below: OK with the device choice keeps Label as
    // it was passed in.
    data_.ConstantLabel = constantLabel ? D::kConstantLabel : D::kDestinationDevice;
    ReadCell(*begin_, data_.BeginCell);
    ReadCell(*end_, data_.EndCell);
    (constantLabel ? data_.Label : data_.DeviceName) = typed;
    data_.ColourText = colour_->currentText().toStdString();
    data_.Flashing = flashing_->isChecked() ? 1 : 0;
    data_.Enable = enable_->isChecked() ? 1 : 0;
    QDialog::accept();
}
