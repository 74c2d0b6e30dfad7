// The keypad panel file: the editor's entry points, which hand its data to the file's writer
// and reader, and the deletion replay over what the last read found.
#include <algorithm>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpKeypadFileReader.h"
#include "panels/mkp_keypad/MkpKeypadFileWriter.h"

MkpKeypadFileData CMkpKeypadEditor::FamilyData()
{
    return {*model_, file_, {&GetPages(kSourceKey), &GetPages(kDestinationKey)}, indexes_,
            [this]() -> const CFunctionFileMgr& { return GetCatalogue(); }};
}

// --- writing -------------------------------------------------------------------------------

void CMkpKeypadEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    const panelfile::FlashVersionFields flash = MkpFlashFields(deviceName);
    MkpKeypadFileData family = FamilyData();
    CMkpKeypadFileWriter(FileData(), family).Write(out, flash);
}

// --- reading -------------------------------------------------------------------------------

void CMkpKeypadEditor::ResetBeforeRead()
{
    // The file does not carry the default destination.
    defaultDestination_.SetUpperDevice(-1);
    mkpkeypad::ResetSides(file_);
}

bool CMkpKeypadEditor::IsMkpSection(std::string_view header) const
{
    return CMkpKeypadFileReader::IsFamilySection(header);
}

void CMkpKeypadEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    PanelData data = FileData();
    MkpKeypadFileData family = FamilyData();
    CMkpKeypadFileReader(data, family).ReadSection(header, in);
}

void CMkpKeypadEditor::CompleteRead()
{
    PanelData data = FileData();
    MkpKeypadFileData family = FamilyData();
    CMkpKeypadFileReader(data, family).Complete();
}

int CMkpKeypadEditor::GetGridStart(int kind) const
{
    return mkpkeypad::GridStart(file_, kind);
}

// --- deletion replay -----------------------------------------------------------------------

// The stored copy names devices by their rows' names, the keys hold indexes. A deleted device is
// found both ways: by the rows of the copy just read (a name the catalogue no longer has in use
// was read as no device, and the copy must lose it), and by the index its name resolves to
// where the catalogue still holds its slot: the keys, the page rows and the default
// destination holding it are cleared.
int CMkpKeypadEditor::ClearDeletedDevice(const edit_message& message)
{
    const int kind = message.kind == CEditMessageQueues::kSourceDeleted ? kSourceKey : kDestinationKey;
    const MkpKeypadSide& side = file_[Side(kind)];
    int cleared = static_cast<int>(std::count(side.unknownNames.begin(), side.unknownNames.end(), message.name));
    CAuxGridTable& pages = GetPages(kind);
    for (int row = 1; row <= pages.GetRowCount(); ++row) {
        if (pages.GetValue(row, 1) == message.name) {
            SetMkpPageRow(pages, row, " ", " ");
            ++cleared;
        }
    }
    const int device = Catalogue(kind).LookupIndexByName(message.name);
    if (device == -1)
        return cleared;
    CButtonList& keys = GetButtons();
    const int pair = kind == kSourceKey ? kSourcePairKey : kDestinationPairKey;
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const int group = keys.GetFunctionGroup(key);
        if (group != kind && group != pair)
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
    if (kind == kDestinationKey) {
        if (defaultDestination_.GetUpperDevice() == device)
            defaultDestination_.SetUpperDevice(-1);
        if (defaultDestination_.GetLowerDevice() == device)
            defaultDestination_.SetLowerDevice(-1);
    }
    return cleared;
}
