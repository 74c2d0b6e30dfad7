#include "panels/mkp_template/MkpTemplatePanel.h"

#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/PanelKeys.h"

namespace mkptemplate {

namespace {

using panelcolour::kWhite;
using panelcolour::kBlack;

}  // namespace

void Rows::Clear()
{
    sourceNames.assign(kSourceNames, std::string());
    sourceRowsRead.clear();
    sourceNameCount = 0;
    // A file without a key-function section gives no offset; none of the previous device's.
    sourceRowOffset = 0;
    destinationNames.clear();
    sourceRowOfDevice.clear();
    destinationRowOfDevice.clear();
    keyRows = 0;
}

void AddDefaultEntries(const MkpTemplateModel& model, CButtonList& entries)
{
    for (int index = 0, count = kKeys + model.sourceRows; index < count; ++index) {
        // Keys keep their place on the face until the next paint lays them out again.
        const CButtonDef* slot = entries.GetButton(index);
        const ButtonRect rect = index < kKeys && slot != nullptr ? slot->GetRect() : ButtonRect{};
        const int entry = entries.AddButton(rect, "", "", kWhite, kWhite, kBlack);
        entries.SetOrdinal(entry, entry);
        entries.SetTag(entry, -1);
        entries.SetButtonNumber(entry, entry);
        entries.SetUpperDevice(entry, -1);
        entries.SetLowerDevice(entry, -1);
        entries.SetAuxDevice(entry, -1);
        entries.SetLabel(entry, 3, "");
        entries.SetFunctionNumber(entry, model.indexFunctions ? entry : -1);
        entries.SetFunctionGroup(entry, model.defaultGroup);
    }
}

CButtonDef NewDefaultDestination()
{
    // The record's button number.
    constexpr int kDefaultDestinationButton = 22;
    CButtonDef record;
    record.SetFunctionNumber(-1);
    record.SetFunctionGroup(kDestinationKey);
    record.SetButtonNumber(kDefaultDestinationButton);
    return record;
}

std::string SourceName(const Rows& rows, int index)
{
    const long position = static_cast<long>(rows.sourceRowOffset) + index;
    // The offset comes from the file; rows that would lie past the list show no name.
    if (index < 0 || position < 0 || position >= static_cast<long>(rows.sourceNames.size()))
        return {};
    return rows.sourceNames[static_cast<size_t>(position)];
}

}  // namespace mkptemplate

const CButtonDef* MkpTemplateFileData::EntryFor(const CButtonList& keys, mkptemplate::Form form, int index) const
{
    if (form == mkptemplate::Form::Device && templateKeys != nullptr && keys.IsInherited(index))
        return templateKeys->GetButton(index);
    return keys.GetButton(index);
}

const CButtonDef& MkpTemplateFileData::DefaultDestinationFor(mkptemplate::Form form) const
{
    if (form == mkptemplate::Form::Device && templateDefaultDestination != nullptr && defaultDestination.GetInherited())
        return *templateDefaultDestination;
    return defaultDestination;
}
