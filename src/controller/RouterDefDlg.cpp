/*
 * Lets the user enter or change one router and refuses values the router list can't take. The
 * fields live as plain strings in the dialog object: the window copies them into its controls when
 * built, and on OK copies them back before OnOK checks them. The checks thus read only the
 * object's fields and need no window. A refused OK has already overwritten the fields, so an
 * opener must use them only after IDOK, not after a cancel.
 */
#include "controller/RouterDefDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controller/PageWidgets.h"
#include "controller/RouterRows.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/QtPrompt.h"

const std::vector<std::string>& CRouterDefDlg::RouterTypes()
{
    // The list is sorted, as the dialog shows it.
    static const std::vector<std::string> types = {"Analog Audio",  "Analog Video", "Data",
                                                   "Digital Audio", "Digital Video", "HD Video"};
    return types;
}

const std::vector<std::string>& CRouterDefDlg::RouterModels()
{
    static const std::vector<std::string> models = {"Quorra 1", "Quorra 2"};
    return models;
}

int CRouterDefDlg::OnOK() const
{
    // The checks stop at the first failure, so one message is shown at a time. Later ones build on
    // earlier ones: the search for duplicates runs only on a name that is filled, quotable and
    // short enough.
    if (Name.empty())
        return RefuseField("The Router name can't be blank", kNameEdit);
    if (!IsQuotableName(Name))
        return RefuseField("The Router name can't contain a comma or a double quote", kNameEdit);
    if (Name.size() > kNameLength)
        return RefuseField(velk::NameTooLongText(Name, kNameLength).c_str(), kNameEdit);
    if (Type.empty())
        return RefuseField("You have to select a Router type", kTypeList);
    if (Model.empty())
        return RefuseField("You have to select a Router model", kModelList);
    // Index is passed along so that a router being edited can keep its own name; it is empty for a
    // new router. Without Rows the check is skipped.
    if (Rows && Rows->IsNameTakenByOther(Name, std::string(conftext::TrimBoth(Index))))
        return RefuseField("The Router name is duplicated", kNameEdit);
    // Only the form of the number is checked here, and the parsed value is dropped. The range from
    // 0 to kLevelMax is held by the window's spin box.
    int level = 0;
    if (!conftext::ParseDecimal(Level, level))
        return RefuseField("Please enter an integer.", kLevelEdit);
    return 0;
}

int CRouterDefDlg::LevelValue() const
{
    // Falls back to 0 because the window asks for the value before any check has run, when Level
    // may still be empty, as for a new router.
    return conftext::DecimalOr(Level, 0);
}

int CRouterDefDlg::RunModal()
{
    CRouterDefWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

// ---------------------------------------------------------------------------------------------
// Window

CRouterDefWindow::CRouterDefWindow(CRouterDefDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Router Definition");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    index_ = pagewidgets::AddEdit(*this, *form, "Index:", CRouterDefDlg::kIndexEdit, data.Index);
    velk::ShowAsReadOnly(*index_);
    name_ = pagewidgets::AddEdit(*this, *form, "Router Name:", CRouterDefDlg::kNameEdit, data.Name);
    // Two limits work together: setMaxLength counts UTF-16 units, the name limit counts bytes.
    // Sixteen letters é pass the first but take 32 bytes, which is why the validator gets the byte
    // limit too. It is a child of name_ and is deleted with it.
    name_->setMaxLength(static_cast<int>(CRouterDefDlg::kNameLength));
    name_->setValidator(new velk::NameBytesValidator(CRouterDefDlg::kNameLength, name_));
    type_ = pagewidgets::AddChoice(*this, *form, "Router Type:", CRouterDefDlg::kTypeList, CRouterDefDlg::RouterTypes(),
                                   data.Type);
    model_ = pagewidgets::AddChoice(*this, *form, "Router Model:", CRouterDefDlg::kModelList,
                                    CRouterDefDlg::RouterModels(), data.Model);
    level_ = new QSpinBox(this);
    // The object name is the control's id as text, the same id OnOK returns for a refused level.
    level_->setObjectName(QString::number(CRouterDefDlg::kLevelEdit));
    level_->setRange(0, CRouterDefDlg::kLevelMax);
    // setValue clamps to the range set above, so a stored level of 40 shows as 32 and is saved as
    // 32 on OK.
    level_->setValue(data.LevelValue());
    form->addRow("Router Level:", level_);
    simulate_ = new QCheckBox("Simulation", this);
    simulate_->setObjectName("1095");
    simulate_->setChecked(data.Simulate);
    refresh_ = new QCheckBox("Refresh", this);
    refresh_->setObjectName("1096");
    refresh_->setChecked(data.Refresh);
    form->addRow(simulate_);
    form->addRow(refresh_);
    // The old disconnect values ride along unseen.
    disc_ = new QLineEdit(QString::fromStdString(data.DiscInput), this);
    disc_->setObjectName("1105");
    disc_->hide();
    mmDisc_ = new QLineEdit(QString::fromStdString(data.MmDiscOutput), this);
    mmDisc_->setObjectName("1106");
    mmDisc_->hide();
    layout->addLayout(form);
    pagewidgets::AddOkCancel(*this, *layout);
    velk::FitDialog(*this);
}

void CRouterDefWindow::accept()
{
    data_.Name = name_->text().toStdString();
    data_.Type = type_->currentText().toStdString();
    data_.Model = model_->currentText().toStdString();
    data_.Level = level_->text().toStdString();
    data_.Simulate = simulate_->isChecked();
    data_.Refresh = refresh_->isChecked();
    data_.DiscInput = disc_->text().toStdString();
    data_.MmDiscOutput = mmDisc_->text().toStdString();
    // OnOK's result, 0 or a control id, decides here: when a field was refused the base accept
    // isn't called, so the window stays open.
    if (!pagewidgets::FocusRefusedField(*this, data_.OnOK()))
        QDialog::accept();
}
