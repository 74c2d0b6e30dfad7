/*
 * Builds the replication window from the model's exchange record and hands the input back on OK.
 * The names and the description are read-only, while the count and the level list can be edited.
 * The constructor reads the model's texts once, so the model's Init has to run before the window
 * is built. The checks and their messages belong to the model; the window only shows the count it
 * returns.
 */
#include "srcdest/DeviceReplicateDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controller/PageWidgets.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "srcdest/DialogWidgets.h"
#include "srcdest/LevelListView.h"

using namespace srcdestwidgets;

int CDeviceReplicateModel::RunModal() { return srcdestwidgets::RunWindow<CDeviceReplicateDlg>(*this); }

CDeviceReplicateDlg::CDeviceReplicateDlg(CDeviceReplicateModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle("Device Replication");
    ReplicationValues& values = model.Values();
    auto* layout = new QVBoxLayout(this);
    auto* names = new QHBoxLayout;
    names->addWidget(new QLabel("Device", this));
    for (auto [id, text] : {std::pair{kName8, values.name8}, std::pair{kName4, values.name4}}) {
        QLineEdit* name = AddEdit(*this, id, 0, true);
        name->setAlignment(Qt::AlignCenter);
        UseNameFont(*name);
        name->setText(QString::fromStdString(text));
        names->addWidget(name);
    }
    layout->addLayout(names);

    auto* form = new QFormLayout;
    count_ = AddEdit(*this, kCount, 0);
    count_->setAlignment(Qt::AlignCenter);
    count_->setMaximumWidth(80);
    // The pattern also matches an empty field; the model's OnOK refuses that, as well as numbers
    // out of range.
    count_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), count_));
    count_->setText(QString::fromStdString(model.count));
    form->addRow("How many times should this device be replicated?", count_);
    layout->addLayout(form);
    increment_ = new QCheckBox(
        "Would you also like the level numbers to be auto-incremented as each new device is created?", this);
    increment_->setObjectName(QString::number(kIncrementLevels));
    increment_->setChecked(values.incrementLevels);
    // The check box writes to the record at each toggle, not on OK. It is connected after
    // setChecked, so the initial state is not written back.
    connect(increment_, &QCheckBox::toggled, this, [this](bool checked) { model_.Values().incrementLevels = checked; });
    layout->addWidget(increment_);
    auto* description = new QFormLayout;
    QLineEdit* text = AddEdit(*this, kDescription, 0, true);
    text->setText(QString::fromStdString(values.description));
    description->addRow("Description:", text);
    layout->addLayout(description);

    auto* box = new QGroupBox("Level Mapping to Router", this);
    auto* boxLayout = new QVBoxLayout(box);
    const CLevelListView::Layout columns{148, 70, 160, 120, 113, false, "1234567890 "};
    levels_ = new CLevelListView(model.Levels(), model.IsSource(), columns, box);
    levels_->setObjectName(QString::number(kLevelList));
    boxLayout->addWidget(levels_);
    layout->addWidget(box, 1);
    pagewidgets::AddOkCancel(*this, *layout);
    velk::FitDialog(*this);
}

void CDeviceReplicateDlg::accept()
{
    // The level list is committed first, because OnOK reads increments and options from the level
    // rows.
    levels_->Commit();
    model_.count = Text(*count_);
    const bool accepted = model_.OnOK();
    // OnOK may have lowered the count to what is possible, so the field is set again even when the
    // dialog stays open.
    count_->setText(QString::fromStdString(model_.count));
    if (accepted)
        QDialog::accept();
}
