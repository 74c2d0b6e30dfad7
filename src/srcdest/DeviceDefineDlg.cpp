/*
 * Builds the device definition window and carries values between its widgets and the model. A
 * typed group, extension or size goes straight to the model, whose fields are then written back
 * into the widgets; showing_ marks that write-back so that the signals it raises are not taken for
 * typing. The index, long name and description reach the model as they are typed, and TakeFields
 * gathers them once more before OK or a step collects the definition. The event filter sees key
 * presses in the index, extension and size fields first and decides which of them the fields
 * receive.
 */
#include "srcdest/DeviceDefineDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "controller/PageWidgets.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/TSListCtrl.h"
#include "srcdest/DialogWidgets.h"
#include "srcdest/LevelListView.h"

using namespace srcdestwidgets;
using Model = CSrcDstDeviceDefineModel;

namespace {

constexpr int kLongNameLength = 64;
constexpr int kDescriptionLength = 120;

// Counts on Qt numbering Key_0 to Key_9 in sequence: '1' and '8' give the span from Key_1 to
// Key_8.
bool IsDigitKey(int key, char from, char to) { return key >= Qt::Key_0 + (from - '0') && key <= Qt::Key_0 + (to - '0'); }

// Backspace, Enter and Escape stay in the field: Enter and Escape do not close the dialog there.
bool IsFieldKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

// Defined here because it needs the complete dialog class, which the model's own source does not
// include.
int CSrcDstDeviceDefineModel::RunModal() { return srcdestwidgets::RunWindow<CSrcDstDeviceDefineDlg>(*this); }

CSrcDstDeviceDefineDlg::CSrcDstDeviceDefineDlg(CSrcDstDeviceDefineModel& model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    setWindowTitle("Device Definition Dialog");
    const DeviceDefinition& definition = model.Definition();
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromStdString(definition.prompt), this);
    prompt->setObjectName(QString::number(kPromptText));
    prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);

    auto* grid = new QGridLayout;
    index_ = AddEdit(*this, kIndexEdit, 4);
    index_->setMaximumWidth(80);
    // The star lets the field be emptied; with a plus, deleting the last digit would not be an
    // acceptable text.
    index_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), index_));
    // The filter hands each typed digit to IndexDigit before the field takes it, so a refused
    // digit does not appear.
    index_->installEventFilter(this);
    grid->addWidget(new QLabel("Device Index:", this), 0, 0);
    grid->addWidget(index_, 0, 1);
    grid->addWidget(new QLabel(QString::fromStdString(definition.label8), this), 1, 0, 1, 8);
    BuildSide(0, *grid, 2);
    grid->addWidget(new QLabel(QString::fromStdString(definition.label4), this), 3, 0, 1, 8);
    BuildSide(1, *grid, 4);
    alias_ = AddEdit(*this, kLongName, kLongNameLength);
    description_ = AddEdit(*this, kDescription, kDescriptionLength);
    grid->addWidget(new QLabel("Long Name:", this), 5, 0);
    grid->addWidget(alias_, 5, 1, 1, 7);
    grid->addWidget(new QLabel("Description:", this), 6, 0);
    grid->addWidget(description_, 6, 1, 1, 7);
    layout->addLayout(grid);

    auto* box = new QGroupBox("Level Mapping to Router", this);
    auto* boxLayout = new QVBoxLayout(box);
    const CLevelListView::Layout columns{150, 90, 200, 175, 114, model.GetMode() == Model::kSeveralRows, "1234567890"};
    levels_ = new CLevelListView(model.Levels(), model.IsSource(), columns, box);
    levels_->setObjectName(QString::number(kLevelList));
    boxLayout->addWidget(levels_);
    layout->addWidget(box, 1);

    auto* stepRow = new QHBoxLayout;
    const struct {
        Model::Step step;
        int id;
        const char* caption;
        QStyle::StandardPixmap icon;
    } steps[] = {{Model::kFirst, kFirstDevice, "First Device", QStyle::SP_MediaSkipBackward},
                 {Model::kPrevious, kPreviousDevice, "Previous Device", QStyle::SP_MediaSeekBackward},
                 {Model::kNext, kNextDevice, "Next Device", QStyle::SP_MediaSeekForward},
                 {Model::kLast, kLastDevice, "Last Device", QStyle::SP_MediaSkipForward}};
    for (const auto& each : steps) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(each.id));
        button->setIcon(style()->standardIcon(each.icon));
        button->setToolTip(each.caption);
        // The lambda outlives the constructor's local table, so it captures a copy of the step and
        // not a reference to the entry.
        const Model::Step step = each.step;
        connect(button, &QToolButton::clicked, this, [this, step] { Step(step); });
        // Stored by the step's enum value, which is how StepButton looks it up; the order of the
        // table only sets the order on screen.
        steps_[static_cast<size_t>(each.step)] = button;
        stepRow->addWidget(button);
    }
    stepRow->addStretch();
    layout->addLayout(stepRow);
    pagewidgets::AddOkCancel(*this, *layout);

    // The group and size signals are already connected by BuildSide, so this first filling depends
    // on showing_ to keep them from reaching the model as edits.
    ShowFields();
    // The free texts go to the model as they are typed: every other field's change shows the
    // model again.
    for (auto [edit, field] : {std::pair{alias_, &model_.alias}, std::pair{description_, &model_.description}})
        connect(edit, &QLineEdit::textEdited, this, [field](const QString& text) { *field = text.toStdString(); });
    // Typed digits are checked key by key; a paste or a deletion is checked as a whole.
    connect(index_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A refused text, such as a pasted 2500, is replaced by the last index the model accepted.
        if (!model_.IndexTyped(text.toStdString()))
            ShowText(*index_, model_.index);
    });
    velk::FitDialog(*this);
}

void CSrcDstDeviceDefineDlg::BuildSide(int side, QGridLayout& grid, int row)
{
    const bool eight = side == 0;
    SideWidgets& widgets = sides_[Side(side)];
    widgets.group = new CComboAutoComplete(this);
    widgets.group->setObjectName(QString::number(eight ? kGroup8 : kGroup4));
    widgets.group->lineEdit()->setMaxLength(eight ? 8 : 4);
    widgets.group->lineEdit()->setValidator(new velk::NameBytesValidator(eight ? 8 : 4, widgets.group->lineEdit()));
    // One character less than the name is wide, 7 of 8 or 3 of 4, which leaves a place for the
    // group.
    widgets.extension = AddEdit(*this, eight ? kExtension8 : kExtension4, eight ? 7 : 3);
    widgets.extension->installEventFilter(this);
    widgets.extSize = new QSpinBox(this);
    widgets.extSize->setObjectName(QString::number(eight ? kExtSize8 : kExtSize4));
    // -1 shows as a blank field.
    widgets.extSize->setRange(-1, eight ? 7 : 3);
    // Qt shows this text at the minimum, here -1. It has to be a blank, since an empty string
    // turns the special text off and -1 would be shown.
    widgets.extSize->setSpecialValueText(" ");
    widgets.extSize->installEventFilter(this);
    widgets.maximum = AddEdit(*this, eight ? kMaximum8 : kMaximum4, 0, true);
    const int width = eight ? 8 : 4;
    UseNameFont(*widgets.group, width + 2);
    UseNameFont(*widgets.extension, width - 1);
    UseNameFont(*widgets.maximum, width);
    grid.addWidget(new QLabel("Group:", this), row, 0);
    grid.addWidget(widgets.group, row, 1);
    grid.addWidget(new QLabel("Extension:", this), row, 2);
    grid.addWidget(widgets.extension, row, 3);
    grid.addWidget(new QLabel("Ext. Size:", this), row, 4);
    grid.addWidget(widgets.extSize, row, 5);
    grid.addWidget(new QLabel("Maximum value:", this), row, 6);
    grid.addWidget(widgets.maximum, row, 7);
    // Unlike textEdited, editTextChanged and the spin box's valueChanged also fire when the
    // program sets the value. Their handlers therefore have to test showing_.
    connect(widgets.group, &QComboBox::editTextChanged, this, [this, side](const QString& text) { OnGroupText(side, text); });
    connect(widgets.extension, &QLineEdit::textEdited, this,
            [this, side](const QString& text) { OnExtensionText(side, text); });
    connect(widgets.extSize, &QSpinBox::valueChanged, this, [this, side](int value) { OnExtSize(side, value); });
}

void CSrcDstDeviceDefineDlg::ShowFields()
{
    // Without the flag, setting the combo text or the size below would call the handlers, which
    // change the model and call ShowFields again in the middle of this one.
    showing_ = true;
    ShowText(*index_, model_.index);
    SetEditable(*index_, model_.indexEditable);
    ShowText(*alias_, model_.alias);
    SetEditable(*alias_, model_.aliasEditable);
    ShowText(*description_, model_.description);
    ShowSide(0);
    ShowSide(1);
    for (QToolButton* button : steps_)
        button->setVisible(model_.stepButtons);
    showing_ = false;
}

void CSrcDstDeviceDefineDlg::ShowSide(int side)
{
    const Model::Side& shown = model_.SideOf(side);
    SideWidgets& widgets = sides_[Side(side)];
    QStringList choices;
    for (const std::string& choice : shown.choices)
        choices.append(QString::fromStdString(choice));
    QStringList listed;
    for (int i = 0; i < widgets.group->count(); ++i)
        listed.append(widgets.group->itemText(i));
    // Clearing an editable combo also empties its edit text, so the choices are replaced only when
    // they differ, and the group text is written after them.
    if (listed != choices) {
        widgets.group->clear();
        widgets.group->addItems(choices);
    }
    ShowText(*widgets.group->lineEdit(), shown.group);
    widgets.group->setEnabled(shown.groupEnabled);
    ShowText(*widgets.extension, shown.extension);
    SetEditable(*widgets.extension, shown.extensionEditable);
    // An empty size becomes -1, the spin box's blank; a size of "0" stays a visible 0.
    widgets.extSize->setValue(shown.extSize.empty() ? -1 : std::atoi(shown.extSize.c_str()));
    widgets.extSize->setEnabled(shown.extSizeEnabled);
    ShowText(*widgets.maximum, shown.maximum);
}

void CSrcDstDeviceDefineDlg::TakeFields()
{
    // The callers go on to collect the definition from the level rows, so the list commits before
    // anything is read.
    levels_->Commit();
    model_.index = Text(*index_);
    model_.alias = Text(*alias_);
    model_.description = Text(*description_);
}

void CSrcDstDeviceDefineDlg::OnGroupText(int side, const QString& text)
{
    if (showing_)
        return;
    // The model may turn the text to upper case, cut it to the room beside the extension or
    // recognise a stored group and lock its size, so all fields are shown again after each change.
    model_.GroupTyped(side, text.toStdString());
    ShowFields();
}

void CSrcDstDeviceDefineDlg::OnExtensionText(int side, const QString& text)
{
    if (showing_)
        return;
    // The model drops characters that are not hexadecimal and cuts what does not fit; showing the
    // fields again puts the accepted text in place of the typed one.
    model_.ExtensionTyped(side, text.toStdString());
    ShowFields();
}

void CSrcDstDeviceDefineDlg::OnExtSize(int side, int value)
{
    if (showing_)
        return;
    // The blank is stored as an empty size, with the maximum refreshed by hand. ExtSizeStepped
    // would clamp -1 to 0 and turn "no size" into a size of zero.
    if (value < 0) {
        model_.SideOf(side).extSize.clear();
        model_.RefreshMaximum(side);
    } else {
        model_.ExtSizeStepped(side, value);
    }
    ShowFields();
}

void CSrcDstDeviceDefineDlg::accept()
{
    TakeFields();
    const bool collected = model_.CollectDefinition();
    // Shown after a refusal too, because collecting can change the texts and the group choices.
    // The dialog then stays open with the focus on the 8-character group.
    ShowFields();
    if (collected) {
        QDialog::accept();
        return;
    }
    sides_[0].group->setFocus();
}

void CSrcDstDeviceDefineDlg::Step(CSrcDstDeviceDefineModel::Step step)
{
    TakeFields();
    // A successful step has rebuilt the level rows for the new device, so the list is filled
    // again. After a refused step the rows are still the ones on screen.
    if (model_.StepTo(step))
        levels_->Fill();
    ShowFields();
}

bool CSrcDstDeviceDefineDlg::ExtensionKey(const QKeyEvent& key) const
{
    const int code = key.key();
    // Letters are compared by key code, so a and A both pass; the model makes them upper case.
    return IsDigitKey(code, '0', '9') || (code >= Qt::Key_A && code <= Qt::Key_F) || IsFieldKey(code);
}

bool CSrcDstDeviceDefineDlg::ExtSizeKey(const QKeyEvent& key) const
{
    return IsDigitKey(key.key(), '1', '8') || IsFieldKey(key.key());
}

void CSrcDstDeviceDefineDlg::IndexDigit(const QString& digit)
{
    // The text as the digit would leave it.
    QString typed = index_->text();
    int at = index_->cursorPosition();
    if (index_->hasSelectedText()) {
        at = index_->selectionStart();
        typed.remove(at, index_->selectedText().size());
    }
    typed.insert(at, digit);
    // The digit is tried on a copy: with the cursor after the 1 of "12", a 5 asks the model about
    // "152". If the model refuses, the field and its cursor stay as they were.
    if (!model_.IndexTyped(typed.toStdString()))
        return;
    // setText does not emit textEdited, so the model is not asked a second time. It moves the
    // cursor to the end, hence the next line puts it behind the new digit.
    index_->setText(typed);
    index_->setCursorPosition(at + 1);
}

// Returning true swallows the key, returning false lets the watched field handle it, and keys of
// no concern here go to the base class.
bool CSrcDstDeviceDefineDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Let through before the field rules, which would otherwise swallow Tab and trap the focus in
    // an extension field.
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return false;
    const bool field = IsFieldKey(key.key());
    if (watched == sides_[0].extension || watched == sides_[1].extension) {
        if (!ExtensionKey(key))
            return true;
        // Enter and Escape end here; the other keys reach the field.
        if (field && key.key() != Qt::Key_Backspace)
            return true;
        return false;
    }
    if (watched == sides_[0].extSize) {
        if (!ExtSizeKey(key))
            return true;
        // The accepted digits and Backspace go on to the spin box; Enter and Escape stop here.
        return field && key.key() != Qt::Key_Backspace;
    }
    // A read-only index, as shown for several rows, skips this branch, since IndexDigit would set
    // the text in spite of the read-only state.
    if (watched == index_ && !index_->isReadOnly() && IsDigitKey(key.key(), '0', '9')) {
        IndexDigit(key.text().left(1));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
