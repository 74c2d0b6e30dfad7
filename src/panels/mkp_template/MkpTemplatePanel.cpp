#include "panels/mkp_template/MkpTemplatePanel.h"

#include "panels/framework/ButtonList.h"

namespace mkptemplate {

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
