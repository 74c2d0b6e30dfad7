// The level-key panel file as the editor uses it: the writer and the reader over the panel's
// data, and the deletion replay.
#include "model/SrcDestDeviceList.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/mkp_template/MkpLevelKeyFileReader.h"
#include "panels/mkp_template/MkpLevelKeyFileWriter.h"

MkpLevelKeyFileData CMkpLevelKeyEditor::FamilyData()
{
    return {*model_, defaultDestination_, sourceRows_, outputRows_};
}

void CMkpLevelKeyEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    const panelfile::FlashVersionFields flash = MkpFlashFields(deviceName);
    MkpLevelKeyFileData family = FamilyData();
    CMkpLevelKeyFileWriter(FileData(), family).Write(out, flash);
}

void CMkpLevelKeyEditor::ResetBeforeRead()
{
    PanelData data = FileData();
    MkpLevelKeyFileData family = FamilyData();
    CMkpLevelKeyFileReader(data, family).Reset();
}

bool CMkpLevelKeyEditor::IsMkpSection(std::string_view header) const
{
    return CMkpLevelKeyFileReader::IsFamilySection(header);
}

void CMkpLevelKeyEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    PanelData data = FileData();
    MkpLevelKeyFileData family = FamilyData();
    CMkpLevelKeyFileReader(data, family).ReadSection(header, in);
}

// --- deletion replay -----------------------------------------------------------------------

// The stored copy names devices by their rows' 8-character names, the keys hold indexes. A
// deleted device is found both ways: by the index its name resolves to (where the catalogue
// still has its slot), and by the rows of the copy just read (the copy must lose its row even
// when the catalogue no longer knows the name, and then no key holds it any more).
int CMkpLevelKeyEditor::ClearDeletedDevice(const edit_message& message)
{
    const bool source = message.kind == CEditMessageQueues::kSourceDeleted;
    const CSrcDestDeviceList& catalogue = source ? GetController().Sources : GetController().Destinations;
    const std::vector<std::string>& rows = source ? sourceRows_.names : outputRows_.names;
    int cleared = 0;
    for (const std::string& row : rows)
        cleared += row == message.name ? 1 : 0;
    const int device = catalogue.LookupIndexByName(message.name);
    if (device == -1)
        return cleared;
    CButtonList& keys = GetButtons();
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const int group = keys.GetFunctionGroup(key);
        const bool sameSide = source ? (group == kSourceKey || group == kSourcePairKey)
                                     : (group == kDestinationKey || group == kDestinationPairKey);
        if (!sameSide)
            continue;
        if (keys.GetUpperDevice(key) == device) {
            keys.SetUpperDevice(key, -1);
            ++cleared;
        }
        if (keys.GetLowerDevice(key) == device) {
            keys.SetLowerDevice(key, -1);
            ++cleared;
        }
    }
    if (!source && defaultDestination_ == device) {
        defaultDestination_ = -1;
        ++cleared;
    }
    return cleared;
}
