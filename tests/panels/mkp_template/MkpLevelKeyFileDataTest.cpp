// The level-key panels' file on plain data: the file's reader and writer with no editor, no store
// and no widget, against the golden files.
#include <string>

#include <gtest/gtest.h>

#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpFileCatalogue.h"
#include "panels/mkp_template/MkpLevelKeyFileReader.h"
#include "panels/mkp_template/MkpLevelKeyFileWriter.h"
#include "panels/mkp_template/MkpLevelKeyPanel.h"

namespace velk::test {
namespace {

// The file's reader and writer on plain panel data, without an editor or a store: every golden
// file read into a new panel of its model, over the tests' catalogue as the store gives it back,
// is written again byte for byte; what the filled files
// say is in the data (the default destination, devices named by their rows).
TEST(MkpLevelKeyFileData, GoldenFilesReadAndWrittenAgain)
{
    struct Case {
        const char* model;
        const char* golden;
        int defaultDestination;
        // "group function upper lower" of keys 5 and 24; empty: not looked at.
        const char* key5;
        const char* key24;
    };
    const Case cases[] = {
        {"MKP-36", "mkp36_default.conf", -1, "", ""},
        {"MKP-36-2", "mkp36_2_default.conf", -1, "", ""},
        {"MKP-72", "mkp72_default.conf", -1, "", ""},
        {"MKP-72-2", "mkp72_2_default.conf", -1, "", ""},
        {"MKP-36", "mkp36_filled.conf", 5, "1 5 3 -1", "13 0 5 -1"},
        {"MKP-36-2", "mkp36_2_filled.conf", 5, "1 5 3 -1", "13 0 5 -1"},
        {"MKP-72", "mkp72_filled.conf", 8, "17 1 3 12", "13 0 8 -1"},
        {"MKP-72-2", "mkp72_2_filled.conf", 8, "17 1 3 12", "13 0 8 -1"},
    };
    const auto describe = [](const CButtonList& keys, int key) {
        return std::to_string(keys.GetFunctionGroup(key)) + " " + std::to_string(keys.GetFunctionNumber(key)) + " " +
               std::to_string(keys.GetUpperDevice(key)) + " " + std::to_string(keys.GetLowerDevice(key));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const MkpLevelKeyModel& model = *MkpLevelKeyTable().Find(c.model);
        CControllerCatalogue controller;
        ASSERT_NO_FATAL_FAILURE(FillMkpFileCatalogue(controller, false));
        CButtonList keys;
        mkplevelkey::AddDefaultKeys(model, keys);
        PanelFields fields;
        panelfile::LevelMap levelMap{};
        PanelData panel{CModelNames::Find(c.model)->panelFile, keys, fields, levelMap, nullptr, nullptr, controller};
        int defaultDestination = 42;
        CMkpLevelKeyRows sourceRows;
        CMkpLevelKeyRows outputRows;
        MkpLevelKeyFileData family{model, defaultDestination, sourceRows, outputRows};

        const std::string text = PanelGolden(std::string("mkp_template/") + c.golden);
        CMkpLevelKeyFileReader(panel, family).Read(text);
        EXPECT_EQ(defaultDestination, c.defaultDestination);
        if (*c.key5 != 0) {
            EXPECT_EQ(describe(keys, 5), c.key5);
            EXPECT_EQ(describe(keys, 24), c.key24);
        }
        CPanelFileWriter out;
        CMkpLevelKeyFileWriter(panel, family).Write(out, fields.header);
        EXPECT_EQ(out.Bytes(), text);
    }
}

}  // namespace
}  // namespace velk::test
