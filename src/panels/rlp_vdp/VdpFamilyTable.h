#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/AuxGridTable.h"
#include "panels/framework/PanelFamilyTable.h"

// The VDP panels and the "JD-4", one row a model: what the one VDP editor (CVdpEditor) reads
// of the model it edits. A VDP panel is four lists, each shown in an assignment grid: its
// source entries, its destination entries, and the source and destination groups of its 16
// keypad buttons. The type code, strip mask and panel-file columns are the model table's.

// The four assignment grids, in the order the face places them left to right.
enum class VdpGrid { Sources, Destinations, SourceGroups, DestGroups };
inline constexpr int kVdpGridCount = 4;
inline constexpr std::array<VdpGrid, kVdpGridCount> kVdpGrids = {VdpGrid::Sources, VdpGrid::Destinations,
                                                                  VdpGrid::SourceGroups, VdpGrid::DestGroups};
// The working view's table of each grid.
AuxGrid AuxGridOf(VdpGrid grid);
// 1 for the grids of sources (Sources, Source Group), 2 for those of destinations: the drag
// kind each takes.
int SideOf(VdpGrid grid);
// True for the two keypad grids, whose rows hold device groups.
bool IsGroupGrid(VdpGrid grid);

struct VdpModelRow {
    std::string_view model;
    // Sources: the first firstRows rows are captioned firstCaption 1 to firstRows, the others
    // sourceCaption, numbered again from 1.
    int sourceRows = 0;
    std::string_view firstCaption = {};
    int firstRows = 0;
    std::string_view sourceCaption = "Entry";
    int destinationRows = 0;
    int sourceGroupRows = 0;
    int destinationGroupRows = 0;
    // The panel asks for a pass code: the file has its pass-code section, the face its box.
    bool passCode = true;
    // The user chooses the keypad layout ("TELE" or "CALC"); without the choice the file says
    // "CALC".
    bool layoutChoice = false;
    // The panel has keypad sections although it has no layout choice.
    bool keypad = false;

    int RowCount(VdpGrid grid) const;
    // The keypad sections are written (each only when its group grid has rows).
    bool HasKeypadSections() const { return layoutChoice || keypad; }
};

// The caption of a data row (1 to the grid's row count) of a grid: "%s %d" of the sources'
// captions, "Dest n", "Keypad Button " and the row less one as an upper-case hexadecimal digit.
std::string VdpRowCaption(const VdpModelRow& model, VdpGrid grid, int row);

const CPanelFamilyTable<VdpModelRow>& VdpFamilyTable();
// The row of a model of the family; throws std::invalid_argument for another model.
const VdpModelRow& VdpModel(std::string_view model);
