/*
 * Builds a small panel family on the framework's RLP editor, with one editor class driven by a row
 * holding a model name and a key count. The factory finds that row by model name and hands it to
 * the editor, which lays out the keys from it. When a panel file is read, known section headers go
 * to their readers, and each button row ends in AssignSource, the same path a dropped source
 * takes. A source deletion message undoes these assignments.
 */
#include "panels/FakePanel.h"

#include <cstdlib>

#include "model/ConfNameFormatter.h"

namespace velk::test {

const FakePanelModel CFakePanel4::kModel = {"RLP-SD16", 4};
const FakePanelModel CFakePanel200::kModel = {"RLP-XY/16", 200};

namespace {

constexpr FakePanelModel kFakeModels[] = {
    {"RLP-32", 8}, {"RLP-2", 4}, {"RLP-64/8", 8}, {"RLP-XY/16", 200}, {"RLP-SX/16", 4}, {"RLP-MX/16", 4}, {"RLP-SD16", 4},
};
constexpr CPanelFamilyTable<FakePanelModel> kFakeTable{kFakeModels};

}  // namespace

const CPanelFamilyTable<FakePanelModel>& FakeFamilyTable()
{
    return kFakeTable;
}

PanelFamily FakePanelFamily()
{
    return {CModelNames::EditorKind::Rlp,
            [](const CModelNames::Row& row, const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                // A model without a row yields a null editor. The editor keeps a reference to the
                // row, not a copy, so rows must outlive it; kFakeTable and the kModel constants
                // are static.
                const FakePanelModel* model = kFakeTable.Find(row.model);
                return model ? std::make_unique<CFakePanelEditor>(*model, context) : nullptr;
            }};
}

CFakePanelEditor::CFakePanelEditor(const FakePanelModel& model, PanelEditorContext context)
    : CRlpEditor(model.model, std::move(context)),
      model_(model)
{
}

int CFakePanelEditor::AssignSource(int key, const std::string& name)
{
    // The catalogue keeps 8-character names, as the panes hand them over.
    std::string name8 = name;
    // ReadPanelButtonRows passes a trimmed name, so "CAM1" must become "CAM1" and four blanks
    // again before the look-up.
    CConfNameFormatter::PadRight(name8, 8);
    const CSrcDestDeviceDef* source = GetController().Sources.GetDeviceByName(name8);
    // Both checks come before the first write, so a result of 0 leaves the key and the last
    // assigned name as they were.
    if (source == nullptr || !GetButtons().IsButtonInUse(key))
        return 0;
    GetButtons().SetDeviceName(key, 1, source->name8);
    GetButtons().SetUpperDevice(key, source->deviceIndex);
    SetCurrentButton(key);
    SetLastAssignedName(source->name8);
    return 1;
}

void CFakePanelEditor::AddDefaultButtons()
{
    for (int key = 0; key < model_.keyCount; ++key) {
        // Keys are 36 wide at a step of 40: key 2 spans 80 to 116.
        const int index = GetButtons().AddButton({key * 40, 0, key * 40 + 36, 36}, "", "", 0xC0C0C0, 0xC0C0C0, 0);
        // Numbers start at 1 while indexes start at 0; panel files name keys by number.
        GetButtons().SetButtonNumber(index, key + 1);
        GetButtons().SetDeviceKind(index, 1);
    }
}

void CFakePanelEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    panelfile::WritePanelFile(out, FileData(), FlashFields(deviceName), kFakeSectionOrder, {}, {});
}

bool CFakePanelEditor::IsKnownSection(std::string_view header) const
{
    for (std::string_view known : {panelfile::kFlashVersion, panelfile::kLogicalToPhysical, panelfile::kSourceDefinitions,
                                   panelfile::kPanelButtons, panelfile::kMisc, panelfile::kSourceExclude,
                                   panelfile::kOutputExclude}) {
        if (header == known)
            return true;
    }
    return false;
}

void CFakePanelEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kFlashVersion)
        ReadFlashVersionSection(in);
    else if (header == panelfile::kLogicalToPhysical)
        ReadLogicalToPhysicalSection(in);
    else if (header == panelfile::kPanelButtons)
        ReadPanelButtonRows(in);
    else if (header == panelfile::kMisc)
        ReadMiscSection(in);
    else if (header == panelfile::kSourceExclude)
        ReadSourceExcludeSection(in);
    else if (header == panelfile::kOutputExclude)
        ReadOutputExcludeSection(in);
}

// "%8s,%4s,%02d,Y" rows: the source by its 8-character name on the key of that number.
void CFakePanelEditor::ReadPanelButtonRows(CPanelFileReader& in)
{
    std::string name8;
    std::string name4;
    std::string number;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const bool whole = in.ReadField(name8) == 1 && in.ReadField(name4) == 1 && in.ReadField(number) == 1;
        // The rest of the line is dropped even after a failed field, so the next row starts
        // cleanly on its own line.
        in.SkipLine();
        const std::string name = TrimBlanks(name8);
        if (!whole || name.empty())
            continue;
        // A number field of "02" becomes 2, which is the key at index 1.
        const int key = GetButtons().FindByButtonNumber(std::atoi(number.c_str()));
        if (key != -1)
            AssignSource(key, name);
    }
}

int CFakePanelEditor::ClearDeletedDevice(const edit_message& message)
{
    if (message.kind != CEditMessageQueues::kSourceDeleted)
        return 0;
    // One source may sit on several keys, so the loop runs to the end and returns how many it
    // cleared.
    int cleared = 0;
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (GetButtons().GetDeviceName(key, 1) == message.name) {
            GetButtons().SetDeviceName(key, 1, "");
            GetButtons().SetUpperDevice(key, -1);
            ++cleared;
        }
    }
    return cleared;
}

}  // namespace velk::test
