/*
 * Holds the fixed differences between the VDP models and answers questions about their four grids:
 * which working table a grid uses, which side it belongs to, how many rows it has and how a row is
 * captioned. VdpModel turns a model name into its row, and the row counts and captions are then
 * read from that row. The table is constant and lives as long as the program, so references to it
 * stay valid.
 */
#include "panels/rlp_vdp/VdpFamilyTable.h"

#include <stdexcept>

#include "platform/Format.h"

namespace {

constexpr int kEntries = 320;
constexpr int kKeypadButtons = 16;

// The initialisers must follow the member order of VdpModelRow. A column left out keeps its
// default, so VDP-30 has no group rows, and only JD-4 turns the pass code off.
constexpr VdpModelRow kVdpRows[] = {
    {.model = "VDP-16160", .sourceRows = kEntries, .destinationRows = 320, .sourceGroupRows = kKeypadButtons,
     .destinationGroupRows = kKeypadButtons, .layoutChoice = true, .keypad = true},
    {.model = "VDP-1605", .sourceRows = kEntries, .destinationRows = 10, .sourceGroupRows = kKeypadButtons,
     .layoutChoice = true, .keypad = true},
    {.model = "VDP-30", .sourceRows = 90, .sourceCaption = "Button", .destinationRows = 1},
    {.model = "VDP-1602", .sourceRows = kEntries, .firstCaption = "DirTake", .firstRows = 2, .destinationRows = 2,
     .sourceGroupRows = kKeypadButtons, .keypad = true},
    {.model = "VDP-1610", .sourceRows = kEntries, .destinationRows = 20, .sourceGroupRows = kKeypadButtons,
     .keypad = true},
    {.model = "VDP-1600", .sourceRows = kEntries, .destinationRows = 2, .sourceGroupRows = kKeypadButtons,
     .layoutChoice = true, .keypad = true},
    {.model = "VDPD", .sourceRows = kEntries, .destinationRows = 320, .sourceGroupRows = kKeypadButtons,
     .destinationGroupRows = kKeypadButtons, .layoutChoice = true, .keypad = true},
    {.model = "JD-4", .sourceRows = kEntries, .destinationRows = 1, .passCode = false},
    {.model = "VDP-1910", .sourceRows = kEntries, .destinationRows = 20, .sourceGroupRows = kKeypadButtons,
     .keypad = true},
    {.model = "VDP-40", .sourceRows = 40, .firstCaption = "Button", .firstRows = 40, .destinationRows = 1},
    {.model = "VDP-260", .sourceRows = 260, .firstCaption = "DirTake", .firstRows = 4, .destinationRows = 2,
     .sourceGroupRows = kKeypadButtons, .keypad = true},
};

constexpr CPanelFamilyTable<VdpModelRow> kVdpTable{kVdpRows};

}  // namespace

AuxGrid AuxGridOf(VdpGrid grid)
{
    // The return after the switch serves only values outside the enumeration.
    switch (grid) {
    case VdpGrid::Sources: return AuxGrid::VdpSources;
    case VdpGrid::Destinations: return AuxGrid::VdpDestinations;
    case VdpGrid::SourceGroups: return AuxGrid::VdpSourceGroups;
    case VdpGrid::DestGroups: return AuxGrid::VdpDestGroups;
    }
    return AuxGrid::VdpSources;
}

int SideOf(VdpGrid grid)
{
    // The file reader also indexes its per-side arrays with this number.
    return grid == VdpGrid::Sources || grid == VdpGrid::SourceGroups ? 1 : 2;
}

bool IsGroupGrid(VdpGrid grid)
{
    return grid == VdpGrid::SourceGroups || grid == VdpGrid::DestGroups;
}

int VdpModelRow::RowCount(VdpGrid grid) const
{
    // A list the model lacks counts 0, as the destination groups of VDP-1605 do.
    switch (grid) {
    case VdpGrid::Sources: return sourceRows;
    case VdpGrid::Destinations: return destinationRows;
    case VdpGrid::SourceGroups: return sourceGroupRows;
    case VdpGrid::DestGroups: return destinationGroupRows;
    }
    return 0;
}

std::string VdpRowCaption(const VdpModelRow& model, VdpGrid grid, int row)
{
    switch (grid) {
    case VdpGrid::Sources:
        // With firstRows 2, as in VDP-1602, rows 1 and 2 become "DirTake 1" and "DirTake 2", and
        // row 3 becomes "Entry 1".
        if (row <= model.firstRows)
            return velk::Format("%s %d", std::string(model.firstCaption).c_str(), row);
        return velk::Format("%s %d", std::string(model.sourceCaption).c_str(), row - model.firstRows);
    case VdpGrid::Destinations:
        return velk::Format("%s %d", "Dest", row);
    case VdpGrid::SourceGroups:
    case VdpGrid::DestGroups:
        // Rows count from 1 and buttons from 0: row 1 gives 0, row 11 gives A, row 16 gives F.
        return velk::Format("Keypad Button %X", row - 1);
    }
    return {};
}

const CPanelFamilyTable<VdpModelRow>& VdpFamilyTable()
{
    return kVdpTable;
}

const VdpModelRow& VdpModel(std::string_view model)
{
    const VdpModelRow* row = kVdpTable.Find(model);
    if (row == nullptr)
        throw std::invalid_argument("not a VDP model: " + std::string(model));
    return *row;
}
