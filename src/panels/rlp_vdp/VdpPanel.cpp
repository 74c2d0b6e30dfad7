/*
 * Picks a side's catalogue and puts fields and grids into their new-panel state. The reset
 * functions overwrite what they are given.
 */
#include "panels/rlp_vdp/VdpPanel.h"

#include <algorithm>

#include "controller/ControllerCatalogue.h"
#include "model/AuxGridTable.h"
#include "panels/rlp_vdp/VdpFileSections.h"
#include "panels/rlp_vdp/VdpPassCode.h"

const CSrcDestDeviceList& VdpPanel::Catalogue(int side) const
{
    // Any side other than 1 gets the destinations.
    return side == 1 ? controller.Sources : controller.Destinations;
}

namespace vdppanel {

void ResetFileFormat(panelfile::FlashVersionFields& header)
{
    header.customerName.clear();
    header.fileFormat = "00.05";
}

void SetNewPanelFields(PanelFields& fields, panelfile::LevelMap& levelMap)
{
    ResetFileFormat(fields.header);
    // Only indices 8 to 15 are unmapped; the first eight entries stay as the caller set them.
    std::fill(levelMap.begin() + vdpfile::kMappedLevels, levelMap.end(), -1);
    // A copy, so a later change of the preset does not reach this panel.
    fields.passCode = vdp::PassCodePreset();
    fields.passCodeEnabled = 0;
}

void ClearGrid(const VdpModelRow& model, VdpGrid grid, CAuxGridTable& table)
{
    // A single blank, not the empty text: the panel's own filling of a cleared cell.
    static const std::string kBlankCell = " ";
    const int rows = model.RowCount(grid);
    // The table is sized first, so that the cells written below exist.
    table.SetRowCount(rows);
    table.SetColCount(2);
    for (int row = 1; row <= rows; ++row) {
        CAuxGridTable::SetCellText(&table, row, 1, kBlankCell);
        CAuxGridTable::SetCellText(&table, row, 2, kBlankCell);
    }
}

}  // namespace vdppanel
