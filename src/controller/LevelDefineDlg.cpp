/*
 * Lets the user define one controller level: its name, type, router, "Disc. Input" and the levels
 * it follows. The data class holds plain fields and the checks; the window fills its controls from
 * them once, in its constructor, so the opener has to set the fields, router names and level list
 * before running it. OK copies the controls back and runs the checks. A refused OK has already
 * changed the fields, so they count only after IDOK.
 */
#include "controller/LevelDefineDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controller/LevelRows.h"
#include "controller/PageWidgets.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/QtPrompt.h"

const std::vector<std::string>& CLevelDefineDlg::LevelTypes()
{
    // "Analog Audio" has to stay ahead of its Left and Right forms: the drop-down selects the
    // first entry that begins with the stored type, so the other order would show "Analog Audio"
    // as "Analog Audio Left".
    static const std::vector<std::string> types = {
        "Analog Audio", "Analog Audio Left", "Analog Audio Right", "Analog Video", "Digital Audio",
        "Digital Video", "Embedded Digital Video", "HD Video", "Red", "Green", "Blue", "Other",
        "Data (Auto-disconnect)", "Data (Manual-disconnect)", "AES Audio"};
    return types;
}

void CLevelDefineDlg::FillFollowLevels()
{
    FollowItems.clear();
    if (Levels) {
        for (int row = 0; row < Levels->GetCount(); ++row) {
            const CLevelRows::Row& cells = Levels->At(row);
            FollowItem item;
            item.name = cells[CLevelRows::kName];
            item.levelNumber = conftext::DecimalOr(cells[CLevelRows::kIndex], -1);
            // The row that bears the dialog's own name is listed but disabled, so the user can't
            // make a level follow itself.
            item.enabled = item.name != Name;
            FollowItems.push_back(item);
        }
    }
    // Each number is looked for from the item matched last on, so only an ascending follow
    // text ticks every level it names.
    size_t from = 0;
    size_t start = 0;
    while (start <= FollowText.size()) {
        const size_t comma = FollowText.find(',', start);
        const std::string part = FollowText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int number = 0;
        if (conftext::ParseDecimal(part, number)) {
            for (size_t i = from; i < FollowItems.size(); ++i) {
                if (FollowItems[i].levelNumber == number) {
                    FollowItems[i].ticked = true;
                    // The next search starts at i and not at i + 1, so a repeated number such as
                    // "2,2" finds the same item again.
                    from = i;
                    break;
                }
            }
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// Goes in list order, so rows sorted by number give the ascending text that FillFollowLevels needs
// to tick them all again. Items 1, 2 and 4 with 1 and 4 ticked give "1,4"; no ticks give an empty
// text.
std::string CLevelDefineDlg::TickedFollowText() const
{
    std::string text;
    for (const FollowItem& item : FollowItems) {
        if (!item.ticked)
            continue;
        if (!text.empty())
            text += ',';
        text += std::to_string(item.levelNumber);
    }
    return text;
}

// The checks stop at the first refusal, so the user gets one message at a time.
int CLevelDefineDlg::OnOK()
{
    FollowText = TickedFollowText();
    if (Name.empty())
        return RefuseField("The Level name can't be blank", kNameEdit);
    if (!IsQuotableName(Name))
        return RefuseField("The Level name can't contain a comma or a double quote", kNameEdit);
    // Counts bytes, not letters: nine é are 18 bytes and are refused.
    if (Name.size() > kNameLength)
        return RefuseField(velk::NameTooLongText(Name, kNameLength).c_str(), kNameEdit);
    if (LevelType.empty())
        return RefuseField("You have to select a Level type", kTypeList);
    if (RouterName.empty())
        return RefuseField("You have to select a Router", kRouterList);
    // The dialog's own index goes along so that an edited level can keep its name; for a new level
    // it is empty.
    if (Levels && Levels->IsNameTakenByOther(Name, std::string(conftext::TrimBoth(Index))))
        return RefuseField("The Level name is duplicated", kNameEdit);
    return 0;
}

int CLevelDefineDlg::RunModal()
{
    CLevelDefineWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

// ---------------------------------------------------------------------------------------------
// Window

CLevelDefineWindow::CLevelDefineWindow(CLevelDefineDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Level Definition");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    velk::ShowAsReadOnly(*pagewidgets::AddEdit(*this, *form, "Index", CLevelDefineDlg::kIndexEdit, data.Index));
    name_ = pagewidgets::AddEdit(*this, *form, "Level Name:", CLevelDefineDlg::kNameEdit, data.Name);
    // This limit counts characters, so it can't hold the name to 16 bytes by itself; OnOK makes
    // the final byte check.
    name_->setMaxLength(static_cast<int>(CLevelDefineDlg::kNameLength));
    name_->setValidator(new velk::NameBytesValidator(CLevelDefineDlg::kNameLength, name_));
    type_ = pagewidgets::AddChoice(*this, *form, "Level Type:", CLevelDefineDlg::kTypeList, CLevelDefineDlg::LevelTypes(),
                                   data.LevelType);
    // A sorted copy, so the opener's order stays as it is. Sorting also puts "Router 1" ahead of
    // "Router 10", which the selection by beginning needs to find the shorter name.
    std::vector<std::string> routers = data.RouterNames;
    std::sort(routers.begin(), routers.end());
    router_ = pagewidgets::AddChoice(*this, *form, "Router Name:", CLevelDefineDlg::kRouterList, routers, data.RouterName);
    follow_ = new QListWidget(this);
    follow_->setObjectName(QString::number(CLevelDefineDlg::kFollowList));
    // The list gets one entry per follow item in the same order; accept() relies on that to copy
    // the ticks back by position.
    data.FillFollowLevels();
    for (const CLevelDefineDlg::FollowItem& entry : data.FollowItems) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), follow_);
        item->setData(Qt::UserRole, entry.levelNumber);
        item->setFlags(entry.enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable : Qt::NoItemFlags);
        item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    }
    form->addRow("Follow Levels:", follow_);
    disc_ = pagewidgets::AddEdit(*this, *form, "Disc. Input:", CLevelDefineDlg::kDiscEdit, data.DiscInput);
    // Digits only, but an empty text is allowed: CLevelRows::ReadLevelRow turns it into -1.
    disc_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), disc_));
    layout->addLayout(form);
    pagewidgets::AddOkCancel(*this, *layout);
    velk::FitDialog(*this);
}

void CLevelDefineWindow::accept()
{
    data_.Name = name_->text().toStdString();
    // A list without a selection gives an empty text, which OnOK refuses for both the type and the
    // router.
    data_.LevelType = type_->currentText().toStdString();
    data_.RouterName = router_->currentText().toStdString();
    data_.DiscInput = disc_->text().toStdString();
    for (int i = 0; i < follow_->count() && i < static_cast<int>(data_.FollowItems.size()); ++i)
        data_.FollowItems[static_cast<size_t>(i)].ticked = follow_->item(i)->checkState() == Qt::Checked;
    // On a refusal the window stays open with everything the user typed; it closes only when OnOK
    // returns 0.
    if (!pagewidgets::FocusRefusedField(*this, data_.OnOK()))
        QDialog::accept();
}
