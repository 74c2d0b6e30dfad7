#include "panels/rlp_vdp/CVdpEditor.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/DeletionReplay.h"
#include "panels/framework/PanelColours.h"
#include "panels/rlp_vdp/RlpPanel.h"
#include "panels/rlp_vdp/VdpFileWriter.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"

namespace {

using rlpkeys::kDestinations;
using rlpkeys::kSources;

constexpr AuxColour kTitleText = AuxRgb(182, 0, 0);
constexpr AuxColour kTitleInterior = AuxRgb(192, 192, 192);
constexpr AuxColour kCaptionInterior = AuxRgb(220, 220, 220);
using panelcolour::kBlack;

struct GridTexts {
    const char* title;
    const char* header1;
    const char* header2;
    const char* width1;
    const char* width2;
};

GridTexts TextsOf(VdpGrid grid)
{
    switch (grid) {
    case VdpGrid::Sources:
        return {" Sources ", "8 Char\nDevice Name", "4 Char\nDevice Name", "Device Name", "Device Name"};
    case VdpGrid::Destinations:
        return {"Destinations", "8 Char\nDevice Name", "4 Char\nDevice Name", "Device Name", "Device Name"};
    case VdpGrid::SourceGroups:
        return {"Source Group", "Long Device\nGroup Name", "Short Device\nGroup Name", "Long Device", "Short Device"};
    case VdpGrid::DestGroups:
        // The blank after the line break is the panel's own text.
        return {"Destination Group", "Long Device\n Group Name", "Short Device\nGroup Name", "Long Device",
                "Short Device"};
    }
    return {};
}

// The pane mode a drop on a grid sets: what the panes' double clicks fill from then on.
using PaneMode = CRlpEditor::PaneMode;

PaneMode PaneModeOf(VdpGrid grid)
{
    switch (grid) {
    case VdpGrid::Sources: return PaneMode::SourceList;
    case VdpGrid::Destinations: return PaneMode::DestinationList;
    case VdpGrid::SourceGroups: return PaneMode::SourceGroupList;
    case VdpGrid::DestGroups: return PaneMode::DestinationGroupList;
    }
    return PaneMode::PanelKeys;
}

std::optional<VdpGrid> GridOfPaneMode(PaneMode mode, int kind)
{
    for (VdpGrid grid : kVdpGrids)
        if (PaneModeOf(grid) == mode && SideOf(grid) == kind)
            return grid;
    return std::nullopt;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

CVdpEditor::CVdpEditor(PanelEditorContext context, std::string_view model)
    : CRlpEditor(model, std::move(context)), model_(&VdpModel(model))
{
    CVdpEditor::AddDefaultButtons();
}

CVdpEditor::~CVdpEditor() = default;

void CVdpEditor::OnModelSelected()
{
    model_ = &VdpModel(GetModel());
}

// --- loads -----------------------------------------------------------------------------------

void CVdpEditor::LoadDevice(const std::string& deviceName, const std::string& model, int loadMode)
{
    SelectModel(model);
    LoadDeviceInView(deviceName, loadMode);
}

int CVdpEditor::LoadDeviceInView(const std::string& deviceName, int loadMode, CEditorHost* view)
{
    if (view != nullptr)
        SetParentView(view);
    SelectStoredModel(deviceName);
    return CRlpEditor::LoadDevice(deviceName, loadMode);
}

int CVdpEditor::LoadDeviceWithOwnGrids(const std::string& deviceName, int loadMode)
{
    ownGridsOnly_ = true;
    return LoadDeviceInView(deviceName, loadMode);
}

void CVdpEditor::SelectStoredModel(const std::string& deviceName)
{
    CTsxDataStore* store = GetPanelContext().store;
    if (store == nullptr)
        return;
    const std::string model = store->GetDeviceModel(deviceName);
    if (VdpFamilyTable().Find(model) != nullptr)
        SelectModel(model);
}

bool CVdpEditor::ParseStoredText(std::string_view text)
{
    vdppanel::ResetFileFormat(GetHeader());
    leftOut_.Clear();
    ParseConfigFile(text);
    return true;
}

// The face of a load: a new panel (a file without a pass-code section) starts with the preset
// pass code, disabled, and with the levels its reader keeps (entries 9 to 16 unmapped, as every
// read of its file leaves them); the grids are set up for the model and cleared.
void CVdpEditor::AddDefaultButtons()
{
    PanelData data = FileData();
    vdppanel::SetNewPanelFields(data.fields, data.levelMap);
    leftOut_.Clear();
    SetUpGrids();
}

// --- grids -----------------------------------------------------------------------------------

CAuxGridTable& CVdpEditor::GetGrid(VdpGrid grid) const
{
    const AuxGrid aux = AuxGridOf(grid);
    if (!ownGridsOnly_) {
        CEditorHost* view = GetParentView();
        if (view != nullptr && GetLoadMode() == kLoadForSend)
            if (CAuxGridTable* build = view->GetAuxGrid(aux, kLoadForSend))
                return *build;
        if (CAuxGridTable* handed = handed_[Index(grid)])
            return *handed;
        if (view != nullptr)
            if (CAuxGridTable* shown = view->GetAuxGrid(aux, GetLoadMode()))
                return *shown;
    }
    CAuxGridTable* own = ownGrids_.Get(aux);
    return own != nullptr ? *own : ownGrids_.Create(aux);
}

VdpGrids CVdpEditor::Grids() const
{
    VdpGrids grids{};
    for (VdpGrid grid : kVdpGrids)
        grids[Index(grid)] = &GetGrid(grid);
    return grids;
}

void CVdpEditor::SetUpGrids()
{
    for (VdpGrid grid : kVdpGrids) {
        CAuxGridTable& table = GetGrid(grid);
        const GridTexts texts = TextsOf(grid);
        const int rows = model_->RowCount(grid);
        vdppanel::ClearGrid(*model_, grid, table);
        table.SetCell(0, 0, {texts.title, kTitleInterior, kTitleText, true});
        table.SetCell(0, 1, {texts.header1, kTitleInterior, kBlack, true});
        table.SetCell(0, 2, {texts.header2, kTitleInterior, kBlack, true});
        // The view pads its cells: blanks on each side keep the texts whole. The row captions
        // share the title's column, so the longest of them sets its width.
        std::string widest = TrimBlanks(texts.title);
        for (int row = 1; row <= rows; ++row) {
            std::string caption = VdpRowCaption(*model_, grid, row);
            if (caption.size() > widest.size())
                widest = caption;
            table.SetCell(row, 0, {std::move(caption), kCaptionInterior, kBlack, true});
        }
        table.SetColWidthToText(0, "  " + widest + "  ");
        table.SetColWidthToText(1, std::string("  ") + texts.width1 + "  ");
        table.SetColWidthToText(2, std::string("  ") + texts.width2 + "  ");
    }
}

const CSrcDestDeviceList& CVdpEditor::Catalogue(int side) const
{
    return side == kSources ? GetController().Sources : GetController().Destinations;
}

// --- assignment rules ------------------------------------------------------------------------

void CVdpEditor::FillRow(VdpGrid grid, int row, const std::string& deviceName)
{
    const CSrcDestDeviceDef* device = Catalogue(SideOf(grid)).GetDeviceByName(deviceName);
    std::string name8 = deviceName;
    std::string name4 = device != nullptr ? device->name4 : std::string();
    if (IsGroupGrid(grid)) {
        GetController().GetGroupPrefix(device != nullptr ? device->group : -1, name8, 0);
        GetController().GetGroupPrefix(device != nullptr ? device->group4 : -1, name4, 1);
    }
    CAuxGridTable& table = GetGrid(grid);
    CAuxGridTable::SetCellText(&table, row, 1, name8);
    CAuxGridTable::SetCellText(&table, row, 2, name4);
}

int CVdpEditor::DropOnGrid(VdpGrid grid, int row, const DeviceDrag& drag)
{
    if (drag.Side() != SideOf(grid))
        return 0;
    SetPaneMode(PaneModeOf(grid));
    const int rows = model_->RowCount(grid);
    if (row < 1 || row > rows)
        return 0;
    const int filled = std::min(static_cast<int>(drag.names.size()), rows + 1 - row);
    for (int k = 0; k < filled; ++k)
        FillRow(grid, row + k, drag.names[static_cast<size_t>(k)]);
    SetNextExcludeRow(row + filled);
    return filled;
}

int CVdpEditor::AssignFromPaneMode(int kind, const std::string& deviceName)
{
    const std::optional<VdpGrid> grid = GridOfPaneMode(GetPaneMode(), kind);
    const int row = GetNextExcludeRow();
    if (!grid || row < 1 || row > model_->RowCount(*grid))
        return 0;
    FillRow(*grid, row, deviceName);
    SetNextExcludeRow(row + 1);
    return 1;
}

std::string CVdpEditor::RenameDevice(const std::string& name)
{
    if (name.empty())
        return kEmptyNameMessage;
    if (name.size() > kMaxDeviceNameBytes)
        return kNameTooLongMessage;
    // The store names objects without regard to case: another case of the panel's own name is
    // still its own object.
    if (Lower(name) != Lower(GetDeviceName())) {
        CTsxDataStore* store = GetPanelContext().store;
        std::string stored;
        if (store != nullptr && (store->FindDeviceIndex(name) != -1 || store->ReadDeviceData(name, stored) == 1))
            return velk::Format(kNameTakenMessage, name.c_str());
        return velk::Format(kNoSuchDeviceMessage, name.c_str());
    }
    SetDeviceName(name);
    return {};
}

// --- host contract ---------------------------------------------------------------------------

void CVdpEditor::StoreEditCopy()
{
    CRlpEditor::StoreEditCopy();
    HideStandardButtons();
    if (CEditorHost* view = GetParentView())
        view->RefreshView();
}

int CVdpEditor::CreateDeviceRecord(const std::string& deviceName, const std::string& model)
{
    if (VdpFamilyTable().Find(model) == nullptr)
        return -1;
    return CreatePanelDevice(deviceName, model);
}

int CVdpEditor::ClearDeletedDevice(const edit_message& message)
{
    const int side = message.kind == CEditMessageQueues::kSourceDeleted ? kSources : kDestinations;
    int cleared = leftOut_.Names(side, TrimBlanks(message.name)) ? 1 : 0;
    // The keypad rows of the deleted device's group, left out once no device is left in it. Rows
    // of other groups the catalogue lacks are no reference to the deleted device: the panel is
    // not stored again for them.
    const std::string group = TrimBlanks(message.text);
    cleared += !group.empty() && leftOut_.Groups(side, group) ? 1 : 0;
    return cleared;
}

// --- the file --------------------------------------------------------------------------------

void CVdpEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    const panelfile::FlashVersionFields flash = FlashFields(deviceName);
    CVdpFileWriter(*model_, FileData(), Grids()).Write(out, flash);
}

bool CVdpEditor::IsKnownSection(std::string_view header) const
{
    return CVdpFileReader::IsKnownSection(header);
}

void CVdpEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    PanelData data = FileData();
    // The panels of a deletion replay share the group names they work out (each side's is kept
    // with what it was worked out from).
    CVdpGroupNames& groupNames = Replay() != nullptr ? Replay()->Kept<CVdpGroupNames>() : groupNames_;
    CVdpFileReader(*model_, data, Grids(), leftOut_, groupNames).ReadSection(header, in);
    // The face shows what was read.
    if (header == panelfile::kLogicalToPhysical)
        UpdateLevelMapButton();
}

// --- the family ------------------------------------------------------------------------------
