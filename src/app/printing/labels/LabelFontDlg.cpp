/*
 * Embeds Qt's font dialog in a dialog that adds a colour list, so that one OK gives both a font
 * and a colour. GetFont runs it modally and reads both choices after OK, while the dialog still
 * exists. A change in the colour list recolours the sample, and the keys that would close the
 * embedded dialog give this dialog's own results instead. Each list entry carries its colour
 * number as data.
 */
#include "app/printing/labels/LabelFontDlg.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "panels/framework/Labeler.h"
#include "platform/DialogButtons.h"
#include "platform/Prompt.h"

namespace {

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    // Red lands in the lowest byte: Rgb(128, 128, 0) is 128 + 128 * 256 = 32896.
    return red | green << 8 | blue << 16;
}

// A small square of the colour beside its name.
QIcon Swatch(uint32_t value)
{
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(value));
    return QIcon(swatch);
}

// The group of Qt's font dialog with that title; none when its layout is not the one expected.
QGroupBox* GroupOf(const QFontDialog& dialog, const QString& title)
{
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (group->title() == title)
            return group;
    return nullptr;
}

}  // namespace

const CLabelFontDlg::NamedColour CLabelFontDlg::kColours[16] = {
    {"Black", Rgb(0, 0, 0)},         {"Maroon", Rgb(128, 0, 0)},     {"Green", Rgb(0, 128, 0)},
    {"Olive", Rgb(128, 128, 0)},     {"Navy", Rgb(0, 0, 128)},       {"Purple", Rgb(128, 0, 128)},
    {"Teal", Rgb(0, 128, 128)},      {"Gray", Rgb(128, 128, 128)},   {"Silver", Rgb(192, 192, 192)},
    {"Red", Rgb(255, 0, 0)},         {"Lime", Rgb(0, 255, 0)},       {"Yellow", Rgb(255, 255, 0)},
    {"Blue", Rgb(0, 0, 255)},        {"Fuchsia", Rgb(255, 0, 255)},  {"Aqua", Rgb(0, 255, 255)},
    {"White", Rgb(255, 255, 255)},
};

CLabelFontDlg::CLabelFontDlg(const QFont& initial, uint32_t colour, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Font");
    auto* layout = new QVBoxLayout(this);
    // Qt's own dialog, shown as a part of this one: its lists, its effects and its sample.
    fonts_ = new QFontDialog(initial, this);
    // A native dialog would be a window of its own without the Qt group boxes searched below, so
    // Qt's widget version is asked for.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QDialog is a top-level window even with a parent; this flag makes it a plain child that
    // the layout can place.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setObjectName("fonts");
    fonts_->installEventFilter(this);
    layout->addWidget(fonts_);

    colour_ = new QComboBox(this);
    colour_->setObjectName("Color");
    for (const NamedColour& named : kColours)
        colour_->addItem(Swatch(named.value), named.name, static_cast<uint>(named.value));
    // The search goes by the colour number, not the name. 65793 matches none of the sixteen, so it
    // becomes the entry at index 16, and OK without a change gives it back unaltered.
    int current = colour_->findData(static_cast<uint>(colour));
    if (current < 0) {
        colour_->addItem(Swatch(colour), "Custom", static_cast<uint>(colour));
        current = colour_->count() - 1;
    }
    colour_->setCurrentIndex(current);
    auto* caption = new QLabel("Color:", this);
    caption->setBuddy(colour_);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(caption);
    colourRow->addWidget(colour_, 1);
    // The colour is one of the effects, under underline and strike-out; beneath the lists when
    // the dialog has no such group.
    QGroupBox* effects = GroupOf(*fonts_, QFontDialog::tr("Effects"));
    if (auto* effectsLayout = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr)
        effectsLayout->addLayout(colourRow);
    else
        layout->addLayout(colourRow);
    // The title is looked up through Qt's own translation, as in the embedded dialog. Without the
    // group sample_ stays null and ShowColourInSample does nothing.
    if (QGroupBox* sample = GroupOf(*fonts_, QFontDialog::tr("Sample")))
        sample_ = sample->findChild<QLineEdit*>();
    connect(colour_, &QComboBox::currentIndexChanged, this, [this] { ShowColourInSample(); });
    // The starting entry was chosen before the signal was connected, so its colour has to be shown
    // once by hand.
    ShowColourInSample();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    velk::AddResultButton(*this, *buttons, "OK", velk::IDOK)->setDefault(true);
    velk::AddResultButton(*this, *buttons, "Cancel", velk::IDCANCEL);
    layout->addLayout(buttons);
}

QFont CLabelFontDlg::SelectedFont() const
{
    return fonts_->currentFont();
}

uint32_t CLabelFontDlg::SelectedColour() const
{
    return colour_->currentData().toUInt();
}

bool CLabelFontDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != fonts_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape)
        done(velk::IDCANCEL);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        done(velk::IDOK);
    else
        return QDialog::eventFilter(watched, event);
    // True ends the key's journey here; otherwise the embedded dialog would handle it too and
    // could hide itself inside this one.
    return true;
}

void CLabelFontDlg::ShowColourInSample()
{
    if (sample_ == nullptr)
        return;
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::Text, ToQColor(SelectedColour()));
    sample_->setPalette(palette);
}

std::optional<CLabelFontDlg::Choice> CLabelFontDlg::GetFont(const QFont& initial, uint32_t colour, QWidget* parent)
{
    CLabelFontDlg dialog(initial, colour, parent);
    if (velk::ExecForResult(dialog) != velk::IDOK)
        return std::nullopt;
    return Choice{dialog.SelectedFont(), dialog.SelectedColour()};
}
