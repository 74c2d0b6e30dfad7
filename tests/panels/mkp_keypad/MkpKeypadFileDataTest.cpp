// The keypad panels' file on plain data: the file's reader and writer with no editor, no store
// and no widget, against the golden files.
#include <array>
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "model/AuxGridTable.h"
#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpFileCatalogue.h"
#include "panels/mkp_keypad/MkpKeypadFileReader.h"
#include "panels/mkp_keypad/MkpKeypadFileWriter.h"
#include "panels/mkp_keypad/MkpKeypadPages.h"
#include "panels/mkp_keypad/MkpKeypadPanel.h"

namespace velk::test {
namespace {

// The file's reader and writer on plain panel data, without an editor or a store: every golden
// file read into a new panel of its model (the tests' catalogue as the store gives it back, page
// lists no view shows) is written again byte for byte; the filled files' pages and unit
// keys come from the reading.
TEST(MkpKeypadFileData, GoldenFilesReadAndWrittenAgain)
{
    CControllerCatalogue controller;
    ASSERT_NO_FATAL_FAILURE(FillMkpFileCatalogue(controller, true));
    CFunctionFileMgr functions;
    ASSERT_TRUE(functions.LoadFunctionFile());
    for (const char* modelName : {"MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"}) {
        for (const std::string variant : {"default", "filled"}) {
            SCOPED_TRACE(std::string(modelName) + " " + variant);
            const MkpKeypadModel& model = *MkpKeypadTable().Find(modelName);
            CButtonList keys;
            mkpkeypad::AddDefaultKeys(model, keys);
            PanelFields fields;
            panelfile::LevelMap levelMap{};
            PanelData panel{CModelNames::Find(modelName)->panelFile, keys, fields, levelMap, nullptr, nullptr,
                            controller};
            std::array<MkpKeypadSide, 2> sides;
            CAuxGridTable sourcePages(AuxGrid::KeypadSources);
            CAuxGridTable destinationPages(AuxGrid::KeypadDestinations);
            InitMkpPageList(sourcePages, kMkpSourcePages, false);
            InitMkpPageList(destinationPages, kMkpDestinationPages, false);
            CMkpKeypadIndexes indexes;
            MkpKeypadFileData family{model, sides, {&sourcePages, &destinationPages}, indexes,
                                     [&functions]() -> const CFunctionFileMgr& { return functions; }};

            std::string stem = modelName;
            for (char& c : stem)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::string text = PanelGolden("mkp_keypad/keypad/" + stem + "_" + variant + ".conf");
            CMkpKeypadFileReader(panel, family).Read(text);
            if (variant == "filled") {
                EXPECT_EQ(sourcePages.GetValue(1, 1), "SRC5    ");
                EXPECT_EQ(sourcePages.GetValue(3, 1), "VTR    3");
                EXPECT_EQ(destinationPages.GetValue(2, 1), "REC    2");
                EXPECT_EQ(keys.GetLabel(model.FirstUnitKey(), 1), "VTR");
                EXPECT_EQ(keys.GetLabel(model.FirstUnitKey() + 1, 2), "MON");
            }
            CPanelFileWriter out;
            CMkpKeypadFileWriter(panel, family).Write(out, fields.header);
            EXPECT_EQ(out.Bytes(), text);
        }
    }
}

}  // namespace
}  // namespace velk::test
