// The VDP panel files on plain data: the file's writer and reader with no editor, no store and
// no widget, against the golden files.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/AuxGridTable.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/rlp_vdp/PlainPanel.h"
#include "panels/rlp_vdp/VdpFileReader.h"
#include "panels/rlp_vdp/VdpFileWriter.h"
#include "panels/rlp_vdp/VdpPanel.h"
#include "panels/rlp_vdp/VdpPassCode.h"
#include "panels/rlp_vdp/VdpTestFiles.h"

namespace velk::test {
namespace {

// A VDP panel as plain data, as a test holds it: no editor and no store. A new panel's fields
// and grids, and FillVdpCatalogues' catalogues when asked for.
struct PlainVdpPanel : PlainPanelCommon {
    explicit PlainVdpPanel(const std::string& modelName, bool catalogues = false)
        : PlainPanelCommon(modelName), model(VdpModel(modelName))
    {
        vdppanel::SetNewPanelFields(fields, levelMap);
        for (VdpGrid grid : kVdpGrids)
            vdppanel::ClearGrid(model, grid, Grid(grid));
        if (catalogues)
            FillVdpCatalogues(controller);
    }
    CAuxGridTable& Grid(VdpGrid grid) { return *Grids()[static_cast<size_t>(grid)]; }
    VdpGrids Grids() { return {&sources, &destinations, &sourceGroups, &destinationGroups}; }
    // The panels keep no exclude lists.
    PanelData Data() { return PlainPanelCommon::Data(nullptr, nullptr); }
    std::string Write(const std::string& deviceName)
    {
        CPanelFileWriter out;
        CVdpFileWriter(model, Data(), Grids()).Write(out, Flash(deviceName));
        return out.Release();
    }
    void Read(std::string_view text)
    {
        PanelData data = Data();
        CVdpFileReader(model, data, Grids(), leftOut, groupNames).Read(text);
    }

    const VdpModelRow& model;
    CAuxGridTable sources{AuxGrid::VdpSources};
    CAuxGridTable destinations{AuxGrid::VdpDestinations};
    CAuxGridTable sourceGroups{AuxGrid::VdpSourceGroups};
    CAuxGridTable destinationGroups{AuxGrid::VdpDestGroups};
    CVdpLeftOut leftOut;
    CVdpGroupNames groupNames;
};

// The file's writer on plain data gives each model's new panel its file, and the reader on plain
// data reads each one into a new panel that writes it again byte for byte.
TEST(VdpFileData, NewPanelsWriteAndReadTheirDefaultFiles)
{
    vdp::ResetPassCodePreset();
    for (const VdpDefaultFile& file : kVdpDefaultFiles) {
        SCOPED_TRACE(file.model);
        const std::string golden = VdpDefaultFileBytes(file);
        EXPECT_EQ(PlainVdpPanel(file.model).Write("PANEL"), golden);
        PlainVdpPanel reread(file.model);
        reread.Read(golden);
        EXPECT_EQ(reread.Write("PANEL"), golden);
    }
}

// The filled golden file read on plain data: the grids, layout, pass code and level map it names,
// written again byte for byte; read without the catalogues, what it names is left out and noted.
TEST(VdpFileData, FilledFileReadAndWrittenAgain)
{
    const std::string golden = VdpFilledFileBytes();
    PlainVdpPanel panel("VDP-16160", true);
    panel.Read(golden);
    EXPECT_EQ(VdpFilledRows(panel.sources), (std::vector<std::string>{"1:CAM1    |CAM1", "320:VTR    1|V  1"}));
    EXPECT_EQ(VdpFilledRows(panel.destinations), std::vector<std::string>{"2:MON    2|M  2"});
    EXPECT_EQ(VdpFilledRows(panel.sourceGroups), (std::vector<std::string>{"1:CAM|C", "16:VTR|V"}));
    EXPECT_EQ(VdpFilledRows(panel.destinationGroups), std::vector<std::string>{"2:MON|M"});
    EXPECT_EQ(panel.fields.keypadOrientation, "CALC");
    EXPECT_EQ(panel.fields.passCode, "123");
    EXPECT_EQ(panel.fields.passCodeEnabled, 1);
    EXPECT_EQ(panel.levelMap, (panelfile::LevelMap{0, 2, 1, -1, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(panel.Write("FILLED"), golden);

    PlainVdpPanel bare("VDP-16160");
    bare.Read(golden);
    for (VdpGrid grid : kVdpGrids)
        EXPECT_EQ(VdpFilledRows(bare.Grid(grid)), std::vector<std::string>{}) << static_cast<int>(grid);
    EXPECT_TRUE(bare.leftOut.Names(1, "CAM1"));
    EXPECT_TRUE(bare.leftOut.Names(1, "VTR    1"));
    EXPECT_TRUE(bare.leftOut.Names(2, "MON    2"));
    EXPECT_FALSE(bare.leftOut.Names(2, "MON    1")) << "no row names it";
    EXPECT_FALSE(bare.leftOut.Names(1, "NOTHING"));
    EXPECT_TRUE(bare.leftOut.Groups(1, "CAM"));
    EXPECT_TRUE(bare.leftOut.Groups(1, "VTR"));
    EXPECT_TRUE(bare.leftOut.Groups(2, "MON"));
    EXPECT_FALSE(bare.leftOut.Groups(2, "CAM")) << "no row of the side names it";
    // A reading of another text notes afresh.
    bare.Read(VdpDefaultFileBytes(kVdpDefaultFiles[0]));
    EXPECT_FALSE(bare.leftOut.Names(1, "CAM1"));
}

}  // namespace
}  // namespace velk::test
