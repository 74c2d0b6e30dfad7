// The RLP panel files on plain data: the file's writer and reader with no editor, no store and
// no widget, against the golden files, and the keypad sections' unit column.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/AuxGridTable.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/rlp_vdp/PlainPanel.h"
#include "panels/rlp_vdp/RlpFileReader.h"
#include "panels/rlp_vdp/RlpFileSections.h"
#include "panels/rlp_vdp/RlpFileWriter.h"
#include "panels/rlp_vdp/RlpPanel.h"
#include "panels/rlp_vdp/RlpTestFiles.h"

namespace velk::test {
namespace {

using namespace rlpkey;

// An RLP panel as plain data, as a test holds it: no editor and no store. The keys are the
// model's face; the catalogues are FillRlpCatalogues' when asked for.
struct PlainRlpPanel : PlainPanelCommon {
    explicit PlainRlpPanel(const std::string& modelName, bool catalogues = false)
        : PlainPanelCommon(modelName), model(RlpModel(modelName))
    {
        rlppanel::AddDefaultKeys(model, keys, defaultDestination);
        panelfile::BlankExcludeList(sourceExclude);
        panelfile::BlankExcludeList(destinationExclude);
        if (catalogues)
            FillRlpCatalogues(controller);
    }
    PanelData Data() { return PlainPanelCommon::Data(&sourceExclude, &destinationExclude); }
    std::string Write()
    {
        CPanelFileWriter out;
        CRlpFileWriter(model, Data(), defaultDestination).Write(out, Flash("PANEL"));
        return out.Release();
    }

    const RlpModelRow& model;
    CButtonList defaultDestination;
    CAuxGridTable sourceExclude{AuxGrid::SourceExclude};
    CAuxGridTable destinationExclude{AuxGrid::DestinationExclude};
    CRlpNamedInFile named;
};

// The file's writer on plain data gives each model's new panel its file.
TEST(RlpFileData, NewPanelsWriteTheirDefaultFiles)
{
    for (const RlpGoldenFile& file : kRlpDefaultFiles) {
        SCOPED_TRACE(file.model);
        EXPECT_EQ(PlainRlpPanel(file.model).Write(), RlpGolden(file.pieces));
    }
}

// The reader and the writer on plain data: every golden file read into a new panel of its model
// is written again byte for byte, and the reader found what the file names.
TEST(RlpFileData, GoldenFilesReadAndWrittenAgain)
{
    // The new panels' files were written with empty catalogues, the filled panels' with
    // FillRlpCatalogues'.
    std::vector<std::tuple<std::string, std::vector<const char*>, bool>> files;
    for (const RlpGoldenFile& file : kRlpDefaultFiles)
        files.emplace_back(file.model, file.pieces, false);
    for (const RlpGoldenFile& file : kRlpFilledFiles)
        files.emplace_back(file.model, file.pieces, true);
    for (const auto& [model, pieces, catalogues] : files) {
        SCOPED_TRACE(model);
        const std::string golden = RlpGolden(pieces);
        PlainRlpPanel panel(model, catalogues);
        PanelData data = panel.Data();
        CRlpFileReader(panel.model, data, panel.defaultDestination, panel.named).Read(golden);
        EXPECT_EQ(panel.Write(), golden);
    }
    // A few of the filled panels' keys as read.
    PlainRlpPanel sd16("RLP-SD16", true);
    PanelData data = sd16.Data();
    CRlpFileReader(sd16.model, data, sd16.defaultDestination, sd16.named)
        .Read(RlpGolden(RlpFilledFile("RLP-SD16").pieces));
    EXPECT_EQ(sd16.keys.GetDeviceName(kSrc1, 1), "CAM    1");
    EXPECT_EQ(sd16.keys.GetDeviceName(kDest2, 1), "MON    2");
    EXPECT_EQ(sd16.keys.GetLabel(kA, 2), "VTR");
    EXPECT_EQ(sd16.sourceExclude.GetValue(1, 1), "CAM    2");
    EXPECT_TRUE(sd16.named.Names(1, "VTR    1")) << "the device rows' names are noted";
}

// The unit column of the keypad sections, both ways, per model.
TEST(RlpKeypadUnits, WrittenAndReadPerModel)
{
    using rlpfile::UnitText;
    struct Case {
        int unit;
        const char* decimal;
        const char* hex;
    };
    for (const Case& c : {Case{0, "00", "00"}, Case{9, "09", "09"}, Case{10, "10", "0A"}, Case{15, "15", "0F"},
                          Case{16, "16", "16"}, Case{19, "19", "19"}, Case{20, "", ""}, Case{-1, "", ""}}) {
        EXPECT_EQ(rlpfile::KeypadUnitText(c.unit, UnitText::Decimal), c.decimal) << c.unit;
        EXPECT_EQ(rlpfile::KeypadUnitText(c.unit, UnitText::HexThenDecimal), c.hex) << c.unit;
    }
    struct Read {
        const char* field;
        int decimal;
        int hex;
    };
    for (const Read& r : {Read{"0A", 0, 10}, Read{"16", 16, 16}, Read{"10", 10, 10}, Read{"15", 15, 15},
                          Read{"0F", 0, 15}, Read{"19", 19, 19}, Read{"20", -1, -1}, Read{" 07", 7, 7},
                          Read{"", -1, -1}, Read{"  ", -1, -1}, Read{"x", -1, -1}, Read{"-1", -1, -1},
                          Read{"99999999999999999999", -1, -1}}) {
        EXPECT_EQ(rlpfile::ReadKeypadUnit(r.field, UnitText::Decimal), r.decimal) << r.field;
        EXPECT_EQ(rlpfile::ReadKeypadUnit(r.field, UnitText::HexThenDecimal), r.hex) << r.field;
    }
}

}  // namespace
}  // namespace velk::test
