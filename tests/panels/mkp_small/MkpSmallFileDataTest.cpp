// The small MKP panels' file on plain data: the file's reader and writer with no editor, no store
// and no widget, against the golden files.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/AuxGridTable.h"
#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_small/MkpSmallFileReader.h"
#include "panels/mkp_small/MkpSmallFileWriter.h"
#include "panels/mkp_small/MkpSmallPanel.h"
#include "panels/mkp_small/MkpSmallTestCatalogue.h"

namespace velk::test {
namespace {

// The file's reader and writer on plain panel data, without an editor or a store: every golden
// file read into a new panel of its model (on the tests' catalogue) is written again byte for
// byte.
TEST(MkpSmallFileData, GoldenFilesReadAndWrittenAgain)
{
    const std::pair<const char*, const char*> files[] = {
        {"MKP-XY", "mkp_xy_default.conf"}, {"MKP-MX", "mkp_mx_default.conf"}, {"MKP-SX", "mkp_sx_default.conf"},
        {"MKP-1", "mkp_1_default.conf"},   {"MKP-2", "mkp_2_default.conf"},   {"MKP-XY", "mkp_xy_filled.conf"},
    };
    CFunctionFileMgr functions;
    ASSERT_TRUE(functions.LoadFunctionFile());
    for (const auto& [modelName, golden] : files) {
        SCOPED_TRACE(golden);
        const MkpSmallModel& model = mkpsmall::Row(modelName);
        CControllerCatalogue controller;
        FillMkpCatalogue(controller);
        CButtonList keys;
        mkpsmall::AddDefaultKeys(model, keys);
        PanelFields fields;
        panelfile::LevelMap levelMap{};
        CAuxGridTable sourceExclude(AuxGrid::SourceExclude);
        CAuxGridTable destinationExclude(AuxGrid::DestinationExclude);
        PanelData panel{CModelNames::Find(modelName)->panelFile, keys, fields, levelMap, &sourceExclude,
                        &destinationExclude, controller};
        CButtonDef defaultDestination;
        CMkpRowList sourceRows;
        CMkpRowList destinationRows;
        int markerFlag = 0;
        MkpSmallFileData family{model, defaultDestination, functions, sourceRows, destinationRows, markerFlag};

        const std::string text = PanelGolden(std::string("mkp_small/") + golden);
        CMkpSmallFileReader(panel, family).Read(text);
        EXPECT_EQ(markerFlag, model.markerLine ? 1 : 0);
        CMkpRenderCatalogue sources;
        CMkpRenderCatalogue destinations;
        CPanelFileWriter out;
        CMkpSmallFileWriter(panel, family, sources, destinations).Write(out, fields.header);
        EXPECT_EQ(out.Bytes(), text);
    }
}

}  // namespace
}  // namespace velk::test
