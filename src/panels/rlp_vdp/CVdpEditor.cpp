#include "panels/rlp_vdp/CVdpEditor.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/rlp_vdp/RlpFileSections.h"
#include "panels/rlp_vdp/VdpFileSections.h"
#include "panels/rlp_vdp/VdpPassCode.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"

namespace {

constexpr int kSources = 1;
constexpr int kDestinations = 2;
constexpr const char* kCalc = "CALC";
// A single blank: a name cell as the grids are cleared.
const std::string kBlankCell = " ";

constexpr AuxColour kTitleText = AuxRgb(182, 0, 0);
constexpr AuxColour kTitleInterior = AuxRgb(192, 192, 192);
constexpr AuxColour kCaptionInterior = AuxRgb(220, 220, 220);
constexpr AuxColour kBlack = 0;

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
int PaneModeOf(VdpGrid grid)
{
    switch (grid) {
    case VdpGrid::Sources: return 0;
    case VdpGrid::Destinations: return 2;
    case VdpGrid::SourceGroups: return 3;
    case VdpGrid::DestGroups: return 4;
    }
    return 1;
}

std::optional<VdpGrid> GridOfPaneMode(int mode, int kind)
{
    for (VdpGrid grid : kVdpGrids)
        if (PaneModeOf(grid) == mode && SideOf(grid) == kind)
            return grid;
    return std::nullopt;
}

// Blanks off both ends, as a view of the same text (TrimBlanks without the copy, for the rows
// of a name section).
std::string_view WithoutBlanks(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

std::string Bounded(std::string text)
{
    if (text.size() > vdpfile::kMaxFieldChars)
        text.resize(vdpfile::kMaxFieldChars);
    return text;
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
    ResetFileFormat();
    droppedNames_ = {};
    droppedGroups_ = {};
    ParseConfigFile(text);
    return true;
}

void CVdpEditor::ResetFileFormat()
{
    GetHeader().customerName.clear();
    GetHeader().fileFormat = "00.05";
}

// The face of a load: a new panel (a file without a pass-code section) starts with the preset
// pass code, disabled, and with the levels its reader keeps (entries 9 to 16 unmapped, as every
// read of its file leaves them); the grids are set up for the model and cleared.
void CVdpEditor::AddDefaultButtons()
{
    ResetFileFormat();
    std::fill(GetLevelMap().begin() + vdpfile::kMappedLevels, GetLevelMap().end(), -1);
    SetPassCode(vdp::PassCodePreset());
    SetPassCodeEnabled(0);
    droppedNames_ = {};
    droppedGroups_ = {};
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

void CVdpEditor::SetUpGrids()
{
    for (VdpGrid grid : kVdpGrids) {
        CAuxGridTable& table = GetGrid(grid);
        const GridTexts texts = TextsOf(grid);
        const int rows = model_->RowCount(grid);
        table.SetRowCount(rows);
        table.SetColCount(2);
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
            CAuxGridTable::SetCellText(&table, row, 1, kBlankCell);
            CAuxGridTable::SetCellText(&table, row, 2, kBlankCell);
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
    if (drag.kind != SideOf(grid))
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
    if (name.size() > kMaxDeviceNameChars)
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
    int cleared = static_cast<int>(droppedNames_[side].count(TrimBlanks(message.name)));
    // The group entries of a side are counted with its first deletion only.
    cleared += std::exchange(droppedGroups_[side], 0);
    return cleared;
}

// --- the file --------------------------------------------------------------------------------

void CVdpEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    WriteFileSkeleton(out, deviceName, [this](CPanelFileWriter& body) {
        WriteLogicalToPhysicalSection(body);
        WriteNameSection(body, VdpGrid::Sources);
        WriteNameSection(body, VdpGrid::Destinations);
        if (model_->HasKeypadSections()) {
            WriteKeypadSection(body, VdpGrid::SourceGroups);
            WriteKeypadSection(body, VdpGrid::DestGroups);
        }
        if (model_->layoutChoice)
            WriteKeypadOrientation(body);
        else
            WriteKeypadOrientationWith(body, kCalc);
        if (model_->passCode)
            WritePasswordSection(body);
    });
}

void CVdpEditor::WriteNameSection(CPanelFileWriter& out, VdpGrid grid)
{
    if (grid == VdpGrid::Sources)
        vdpfile::WriteSourceHeader(out);
    else
        vdpfile::WriteDestinationHeader(out);
    // The catalogue does not change while a section is written; it is looked at once.
    const vdpfile::CatalogueNames names(Catalogue(SideOf(grid)));
    const CAuxGridTable& table = GetGrid(grid);
    const int rows = model_->RowCount(grid);
    bool any = false;
    for (int r = 1; r <= rows; ++r) {
        if (const CSrcDestDeviceDef* device = names.Find(table.GetValue(r, 1))) {
            vdpfile::WriteDeviceRow(out, *device, GetLevelMap());
            any = true;
        } else {
            out.Line(vdpfile::kNothingRow);
        }
    }
    if (!any)
        out.Line(panelfile::kBlankRow);
    out.Line();
}

void CVdpEditor::WriteKeypadSection(CPanelFileWriter& out, VdpGrid grid)
{
    const int rows = model_->RowCount(grid);
    if (rows < 1)
        return;
    vdpfile::WriteKeypadHeader(out, grid == VdpGrid::SourceGroups ? rlpfile::kKeypad : rlpfile::kKeypadDestinations);
    const CAuxGridTable& table = GetGrid(grid);
    for (int r = 1; r <= rows; ++r)
        out.Line(vdpfile::FormatKeypadRow(table.GetValue(r, 1), table.GetValue(r, 2), r));
    out.EmptyLines(2);
}

bool CVdpEditor::IsKnownSection(std::string_view header) const
{
    static constexpr std::string_view kRead[] = {
        panelfile::kFlashVersion, panelfile::kPassword,           panelfile::kSourceDefinitions,
        panelfile::kPrimaryOutput, rlpfile::kKeypad,              rlpfile::kKeypadDestinations,
        panelfile::kKeypadOrientation, panelfile::kLogicalToPhysical,
    };
    const auto in = [header](const auto& headers) {
        return std::find(std::begin(headers), std::end(headers), header) != std::end(headers);
    };
    return in(kRead) || in(panelfile::kPassedOverSections);
}

void CVdpEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    panelfile::FlashVersionFields& fields = GetHeader();
    if (header == panelfile::kFlashVersion) {
        ReadFlashVersionSection(in);
        // The panels take 20 characters; a longer value is damage that must not grow the file.
        for (std::string* value : {&fields.fileFormat, &fields.customerName, &fields.systemName, &fields.fileDate,
                                   &fields.fileRevision, &fields.nodeId})
            *value = Bounded(std::move(*value));
    } else if (header == panelfile::kPassword) {
        ReadPasswordSection(in);
        SetPassCode(Bounded(GetPassCode()));
    } else if (header == panelfile::kSourceDefinitions) {
        ReadNameSection(in, VdpGrid::Sources);
    } else if (header == panelfile::kPrimaryOutput) {
        ReadNameSection(in, VdpGrid::Destinations);
    } else if (header == rlpfile::kKeypad) {
        ReadKeypadSection(in, VdpGrid::SourceGroups);
    } else if (header == rlpfile::kKeypadDestinations) {
        ReadKeypadSection(in, VdpGrid::DestGroups);
    } else if (header == panelfile::kKeypadOrientation) {
        ReadKeypadOrientation(in);
        SetKeypadOrientation(Bounded(GetKeypadOrientation()));
    } else if (header == panelfile::kLogicalToPhysical) {
        vdpfile::ReadLevelMap(in, GetLevelMap());
        UpdateLevelMapButton();
    }
    // The other known sections are passed over by the header search.
}

void CVdpEditor::ReadNameSection(CPanelFileReader& in, VdpGrid grid)
{
    const int side = SideOf(grid);
    const vdpfile::CatalogueNames names(Catalogue(side));
    CAuxGridTable& table = GetGrid(grid);
    // The rows first, then their names looked up one after another, then the cells: a look-up
    // is a walk into the catalogue's tables, and the walks of a whole section go faster one
    // after another than each between the reading of two rows.
    struct Row {
        int row;
        std::string_view name8;  // as the file has it (a view of the text)
        std::string_view trimmed;
        const CSrcDestDeviceDef* device;
    };
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(model_->RowCount(grid)));
    // The custom-status rows other families append end what this panel reads.
    vdpfile::ReadNameRows(in, true, model_->RowCount(grid), [&rows](int row, std::string_view name8, std::string_view) {
        rows.push_back({row, name8, WithoutBlanks(name8), nullptr});
    });
    for (Row& row : rows) {
        if (row.trimmed != panelfile::kNothing)
            row.device = names.Find(row.name8);
    }
    for (const Row& row : rows) {
        if (row.device == nullptr && !row.trimmed.empty() && row.trimmed != panelfile::kNothing)
            droppedNames_[static_cast<size_t>(side)].insert(Bounded(std::string(row.trimmed)));
        // The catalogue's names: what the file names, in the filling the drops and the writer use.
        CAuxGridTable::SetCellText(&table, row.row, 1, row.device ? row.device->name8 : std::string());
        CAuxGridTable::SetCellText(&table, row.row, 2, row.device ? row.device->name4 : std::string());
    }
}

void CVdpEditor::ReadKeypadSection(CPanelFileReader& in, VdpGrid grid)
{
    const int side = SideOf(grid);
    const std::unordered_set<std::string>& groups = KnownGroups(side);
    CAuxGridTable& table = GetGrid(grid);
    // The rows go by position; the unit field is not looked at.
    vdpfile::ReadNameRows(in, false, model_->RowCount(grid),
                          [&](int row, std::string_view name8, std::string_view name4) {
                              std::string group8 = TrimBlanks(name8);
                              std::string group4 = Bounded(TrimBlanks(name4));
                              if (groups.count(group8) == 0) {
                                  if (!group8.empty())
                                      ++droppedGroups_[static_cast<size_t>(side)];
                                  group8.clear();
                                  group4.clear();
                              }
                              CAuxGridTable::SetCellText(&table, row, 1, group8);
                              CAuxGridTable::SetCellText(&table, row, 2, group4);
                          });
}

const std::unordered_set<std::string>& CVdpEditor::KnownGroups(int side)
{
    GroupNamesOf& known = knownGroups_.at(static_cast<size_t>(side));
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    const std::vector<GroupName>& table = GetController().GetGroups(0);
    const auto same = [](const GroupName& a, const GroupName& b) {
        return a.index == b.index && a.extensionSize == b.extensionSize && a.name == b.name;
    };
    const int hexNames = CConfNameFormatter::UseHexNames();
    if (known.stamp != catalogue.Stamp() || known.hexNames != hexNames ||
        !std::equal(table.begin(), table.end(), known.table.begin(), known.table.end(), same)) {
        known.names = vdpfile::GroupNames(catalogue, GetController());
        known.stamp = catalogue.Stamp();
        known.hexNames = hexNames;
        known.table = table;
    }
    return known.names;
}

// --- the family ------------------------------------------------------------------------------
