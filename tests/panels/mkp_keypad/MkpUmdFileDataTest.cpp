// The display panel's file on plain data: the file's reader and writer with no editor, no store
// and no widget, against the golden files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpFileCatalogue.h"
#include "panels/mkp_keypad/MkpUmdFileReader.h"
#include "panels/mkp_keypad/MkpUmdFileWriter.h"
#include "panels/mkp_keypad/MkpUmdPanel.h"
#include "panels/mkp_keypad/UmdSectionTable.h"

namespace velk::test {
namespace {

// The file's reader and writer on plain panel data, without an editor or a store: both golden
// files read into new section tables (the tests' catalogue as the store gives it back)
// are written again byte for byte; the filled file's device section names its destination.
TEST(MkpUmdFileData, GoldenFilesReadAndWrittenAgain)
{
    CControllerCatalogue controller;
    ASSERT_NO_FATAL_FAILURE(FillMkpFileCatalogue(controller, false));
    struct Case {
        const char* golden;
        int sections;
        int deviceSlot;  // -1 none
    };
    for (const Case& c : {Case{"mkpumd_default.conf", 2, -1}, Case{"mkpumd_filled.conf", 4, 1}}) {
        SCOPED_TRACE(c.golden);
        CButtonList keys;
        PanelFields fields;
        panelfile::LevelMap levelMap{};
        PanelData panel{CModelNames::Find("MKPUMD")->panelFile, keys, fields, levelMap, nullptr, nullptr, controller};
        CUmdSectionTable display;
        CUmdSectionTable tally;
        std::vector<std::string> unknownDeviceRows;
        MkpUmdFileData family{*MkpUmdTable().Find("MKPUMD"), display, tally, unknownDeviceRows};

        const std::string text = PanelGolden(std::string("mkp_keypad/") + c.golden);
        CMkpUmdFileReader(panel, family).Read(text);
        EXPECT_EQ(display.CountSections(), c.sections);
        EXPECT_EQ(tally.CountSections(), 0) << "the file carries placeholders only";
        if (c.deviceSlot != -1) {
            EXPECT_EQ(display.Section(c.deviceSlot)->deviceIndex, 5);
            EXPECT_EQ(display.Section(c.deviceSlot)->deviceName, "MON    1");
        }
        CPanelFileWriter out;
        CMkpUmdFileWriter(panel, family).Write(out, fields.header);
        EXPECT_EQ(out.Bytes(), text);
    }
}

}  // namespace
}  // namespace velk::test
