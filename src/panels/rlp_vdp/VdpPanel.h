#pragma once

#include <array>

#include "panels/framework/PanelData.h"
#include "panels/rlp_vdp/VdpFamilyTable.h"

class CAuxGridTable;
class CControllerCatalogue;
class CSrcDestDeviceList;

// The four assignment grids of a VDP panel, by VdpGrid: data rows 1 to the model's row count,
// the 8-character name (a group grid: the long group name) in column 1, the 4-character (short)
// one in column 2.
using VdpGrids = std::array<CAuxGridTable*, kVdpGridCount>;

// A VDP panel as data, whoever holds it (an editor, a test): its model's row, its four grids and
// the controller's catalogue, by which the grids name devices and groups. The grids and the
// catalogue must remain live while it is used.
struct VdpPanel {
    const VdpModelRow& model;
    VdpGrids grids;
    const CControllerCatalogue& controller;

    CAuxGridTable& Grid(VdpGrid grid) const { return *grids[static_cast<size_t>(grid)]; }
    // The catalogue of a side: 1 sources, 2 destinations.
    const CSrcDestDeviceList& Catalogue(int side) const;
};

namespace vdppanel {

// FILE_FORMAT back to "00.05" and CUSTOMER_NAME emptied: what a panel starts from at every
// load and at every reading of its stored file.
void ResetFileFormat(panelfile::FlashVersionFields& header);
// A new panel (its file has no pass-code section): the file format reset, the preset pass code,
// disabled, and the level map's entries 9 to 16 unmapped, as every reading of its file leaves
// them.
void SetNewPanelFields(PanelFields& fields, panelfile::LevelMap& levelMap);
// A grid of the model as a new panel has it: its rows, the two name columns, every name cell a
// single blank.
void ClearGrid(const VdpModelRow& model, VdpGrid grid, CAuxGridTable& table);

}  // namespace vdppanel
