/*
 * Turns a panel's data and grids into the text of its file. Write gives WritePanelFile a callback
 * that emits the body sections in order, and the name and keypad helpers each walk one grid from
 * row 1. Name rows are resolved through the catalogue, while keypad rows are copied from the
 * grid's text without a look-up.
 */
#include "panels/rlp_vdp/VdpFileWriter.h"

#include "model/AuxGridTable.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/rlp_vdp/RlpFileSections.h"
#include "panels/rlp_vdp/VdpFileSections.h"

namespace {

// The layout the file names on the models without a layout choice.
constexpr const char* kCalc = "CALC";

}  // namespace

CVdpFileWriter::CVdpFileWriter(const VdpModelRow& model, const PanelData& panel, const VdpGrids& grids)
    : data_(panel), panel_{model, grids, panel.controller}
{
}

void CVdpFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash) const
{
    const VdpModelRow& model = panel_.model;
    const PanelFields& fields = data_.fields;
    panelfile::WritePanelFile(out, data_, flash, [&](CPanelFileWriter& body) {
        // This same map decides the level cells of each device row below, so map and rows must
        // come from one unchanged state.
        panelfile::WriteLogicalToPhysicalSection(body, data_.levelMap);
        WriteNameSection(body, VdpGrid::Sources);
        WriteNameSection(body, VdpGrid::Destinations);
        if (model.HasKeypadSections()) {
            WriteKeypadSection(body, VdpGrid::SourceGroups);
            WriteKeypadSection(body, VdpGrid::DestGroups);
        }
        panelfile::WriteKeypadOrientationSection(body, model.layoutChoice ? fields.keypadOrientation : kCalc);
        if (model.passCode)
            panelfile::WritePasswordSection(body, fields.passCode, fields.passCodeEnabled);
    });
}

void CVdpFileWriter::WriteNameSection(CPanelFileWriter& out, VdpGrid grid) const
{
    if (grid == VdpGrid::Sources)
        vdpfile::WriteSourceHeader(out);
    else
        vdpfile::WriteDestinationHeader(out);
    // The catalogue does not change while a section is written; it is looked at once.
    const vdpfile::CatalogueNames names(panel_.Catalogue(SideOf(grid)));
    const CAuxGridTable& table = panel_.Grid(grid);
    const int rows = panel_.model.RowCount(grid);
    bool any = false;
    for (int r = 1; r <= rows; ++r) {
        // Each grid row yields exactly one line, because a reader counts lines to find the
        // position. If row 2 names no device, its filler line keeps row 3 at position 3.
        if (const CSrcDestDeviceDef* device = names.Find(table.GetValue(r, 1))) {
            vdpfile::WriteDeviceRow(out, *device, data_.levelMap);
            any = true;
        } else {
            out.Line(vdpfile::kNothingRow);
        }
    }
    // Also reached with zero rows; otherwise it follows the filler lines.
    if (!any)
        out.Line(panelfile::kBlankRow);
    out.Line();
}

void CVdpFileWriter::WriteKeypadSection(CPanelFileWriter& out, VdpGrid grid) const
{
    const int rows = panel_.model.RowCount(grid);
    // Leaves before the header, so a model without such rows gets no empty section.
    if (rows < 1)
        return;
    vdpfile::WriteKeypadHeader(out, grid == VdpGrid::SourceGroups ? rlpfile::kKeypad : rlpfile::kKeypadDestinations);
    const CAuxGridTable& table = panel_.Grid(grid);
    // The row number becomes a zero-based hexadecimal unit: row 11 is written as 0A.
    for (int r = 1; r <= rows; ++r)
        out.Line(vdpfile::FormatKeypadRow(table.GetValue(r, 1), table.GetValue(r, 2), r));
    out.EmptyLines(2);
}
