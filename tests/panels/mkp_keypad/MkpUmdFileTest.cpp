// The display panel's file: golden bytes of the default and the filled panel, what a read
// brings back (and what it cannot: the tally events), the rows' variants, damaged text, the
// models' tables, the deletion replay and the send run's refresh.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ModelNames.h"
#include "model/SrcDestDeviceList.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/mkp_common/MkpTestCatalogue.h"
#include "panels/mkp_keypad/MkpUmdClasses.h"
#include "panels/mkp_keypad/MkpUmdFileReader.h"
#include "panels/mkp_keypad/MkpUmdFileWriter.h"
#include "panels/mkp_keypad/MkpUmdFixture.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpUmdFileTest : public MkpUmdFixture {
protected:
    // The primary-output rows of a rendered file, without the section's comment lines.
    static Strings OutputRows(const std::string& file)
    {
        Strings rows;
        const size_t start = file.find("[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]");
        size_t line = file.find("\r\n", start) + 2;
        while (line < file.size()) {
            const size_t end = file.find("\r\n", line);
            const std::string row = file.substr(line, end - line);
            line = end + 2;
            if (row.empty())
                break;
            if (row[0] != '#')
                rows.push_back(row);
        }
        return rows;
    }
    static std::string Repeat(const std::string& text, int times)
    {
        std::string repeated;
        for (int i = 0; i < times; ++i)
            repeated += text;
        return repeated;
    }
    // A primary-output section of the rows given, for ParseSections.
    static std::string OutputSection(const std::string& rows)
    {
        return "[CONFIG_DEFINITION_DATA_START]\r\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n" + rows +
               "[END_CONFIG_FILE]\r\n";
    }
};

// The default and the filled panel render to the bytes written by hand; a fresh editor reads
// them back to the same bytes and sections; the tally events come back empty.
TEST_F(MkpUmdFileTest, GoldenFiles)
{
    auto editor = Open("UMD1");
    const std::string defaults = PanelGolden("mkp_keypad/mkpumd_default.conf");
    EXPECT_EQ(editor->RenderConfigFile("UMD1"), defaults);
    ASSERT_EQ(store.WriteDeviceData("UMD1", defaults), 1);
    auto reread = Open("UMD1");
    EXPECT_EQ(Sections(reread->GetDisplayTable()), (Strings{"1-10 label '        ' red", "11-20 label '        ' green"}));
    EXPECT_EQ(Sections(reread->GetTallyTable()), Strings{}) << "the file carries placeholders only";
    EXPECT_EQ(reread->RenderConfigFile("UMD1"), defaults);

    Fill(*editor);
    EXPECT_EQ(Sections(editor->GetTallyTable()), (Strings{"1-10 label 'TL' green", "11-20 label '' red"}));
    const std::string filled = PanelGolden("mkp_keypad/mkpumd_filled.conf");
    EXPECT_EQ(editor->RenderConfigFile("UMD1"), filled);
    ASSERT_EQ(editor->StoreToDataStore("UMD1"), 1);
    reread = Open("UMD1");
    EXPECT_EQ(reread->RenderConfigFile("UMD1"), filled) << "a read brings the panel back";
    EXPECT_EQ(Sections(reread->GetDisplayTable()),
              (Strings{"1-5 label 'CAM 1   ' green flashing lit", "6-10 device 5 'MON    1' orange lit",
                       "11-15 label '        ' red", "16-20 label 'STUDIO-B' red lit"}));
    EXPECT_EQ(Sections(reread->GetTallyTable()), Strings{});
    EXPECT_EQ(reread->GetDestCustomStatus(), 1);
    EXPECT_EQ(reread->GetLevelMap(), editor->GetLevelMap());
    EXPECT_EQ(reread->GetHeader().customerName, "ACME");
    EXPECT_EQ(Messages(), Strings{});
}

// The rows' variants as the row formats give them: a section's cells and enable in its Flags
// row, labels cut or filled to 8, the "XXXXXXXX" rows up to three sections, a section whose
// device was never found left out, one placeholder a tally section beyond three.
TEST_F(MkpUmdFileTest, RowVariants)
{
    const std::string fillers = Repeat(", -1 ", 11);
    const std::string noLevels = Repeat(",-1  ", 16);
    const std::string filler = "XXXXXXXX, -1 " + Repeat(",  -1", 16);
    const std::string placeholder = "T-all-yy,    ,-1  ,-1  ,-1  ,-1  ,-1  " + fillers;
    auto editor = Open("UMD1");
    CUmdSectionTable& display = editor->GetDisplayTable();
    CUmdSection& second = *display.Section(1);
    EXPECT_EQ(OutputRows(editor->RenderConfigFile("UMD1")).at(3), "Flags   ,    ,2   ,0   ,11  ,-11 ,-20 " + fillers);
    second.enable = true;
    second.label = "ABCDEFG";
    display.Section(0)->label = "ABCDEFGHIJKL";
    Strings rows = OutputRows(editor->RenderConfigFile("UMD1"));
    EXPECT_EQ(rows.at(0), "ABCDEFGH,    " + noLevels) << "cut to 8";
    EXPECT_EQ(rows.at(2), "ABCDEFG ,    " + noLevels) << "filled to 8";
    EXPECT_EQ(rows.at(3), "Flags   ,    ,2   ,0   ,11  ,11  ,20  " + fillers);

    // One section: two fillers; a device section never found: no rows, but it counts.
    display.SetRange(0, 0, 19);
    rows = OutputRows(editor->RenderConfigFile("UMD1"));
    EXPECT_EQ(rows.size(), 2u + 2 * 2 + 3);
    EXPECT_EQ(rows.at(2), filler);
    EXPECT_EQ(rows.at(3), "        ,    ,-1  ,-1  ,-1  ,-1  ,-1  " + fillers);
    display.SetRange(0, 0, 4);
    display.SetRange(kNone, 5, 9);
    display.SetRange(kNone, 10, 14);
    display.Section(1)->kind = CUmdSection::kDevice;
    display.Section(1)->deviceName = "GHOST   ";
    rows = OutputRows(editor->RenderConfigFile("UMD1"));
    EXPECT_EQ(rows.size(), 2u * 2 + 3) << "three sections shown, one of them left out: no filler";
    EXPECT_EQ(rows.at(2), "        ,    " + noLevels) << "the third section follows the first";

    // Four tally sections: four placeholders.
    CUmdSectionTable& tally = editor->GetTallyTable();
    tally.SetRange(0, 0, 4);
    tally.SetRange(1, 5, 9);
    tally.SetRange(kNone, 10, 14);
    tally.SetRange(kNone, 15, 19);
    rows = OutputRows(editor->RenderConfigFile("UMD1"));
    ASSERT_EQ(rows.size(), 2u * 2 + 4);
    EXPECT_EQ(rows.back(), placeholder);
}

// What a read takes from the rows: "Tally" rows add tally sections (not with the label "-1"),
// Flags values give cells and enable, short rows are dropped, line ends of any kind, damaged
// text stops the section cleanly.
TEST_F(MkpUmdFileTest, ReadingCases)
{
    const std::string label = "LBL     ,    " + Repeat(",-1  ", 16);
    struct Case {
        const char* name;
        std::string rows;
        Strings display;
        Strings tally;
    };
    const std::vector<Case> cases = {
        {"a Tally row", label + "\r\nFlags,,2,1,1,-1,-5," + Repeat("-1,", 10) + "-1\r\nTally,LBL,2,1,1,1,5\r\n",
         {"1-5 label 'LBL     ' green flashing"}, {"1-5 label 'LBL' green flashing lit"}},
        {"a Tally row with the label -1", "Tally, -1 ,2,1,1,1,5\r\n", {}, {}},
        {"a Tally row of 18 fields", "Tally,T2,3,0,0,-3,-4" + Repeat(", -1 ", 11) + "\r\n" + label + "\r\n",
         {}, {"3-4 label 'T2' orange"}},
        {"an end cell written as 0", label + "\nFlags,,1,0,1,1,0" + Repeat(",-1", 11) + "\n", {"1-1 label 'LBL     ' red lit"}, {}},
        {"a short Flags row still takes its section's place",
         label + "\rFlags,,1,0,1,1,5\r" + label + "\rFlags,,3,0,7,7,9" + Repeat(",-1", 11) + "\r",
         {"7-9 label 'LBL     ' orange lit"}, {}},
        {"a row without a second field", "ALONE\n" + label + "\nFlags,,1,0,1,1,5" + Repeat(",-1", 11) + "\n",
         {"1-5 label 'LBL     ' red lit"}, {}},
        {"a Flags range beyond the cells", label + "\nFlags,,1,0,1,1,21" + Repeat(",-1", 11) + "\n", {}, {}},
        {"0xFF ends the text", label + "\nFlags,,1,0,1,1,5\xff" + Repeat(",-1", 11) + "\n", {}, {}},
        {"a line of a megabyte", std::string(1 << 20, 'A') + Repeat(",-1", 17) + "\nFlags,,2,0,1,1,3" +
                                     Repeat(",-1", 11) + "\n",
         {"1-3 label 'AAAAAAAAAAAAAAAAAAAA' green lit"}, {}},
    };
    auto editor = Open("UMD1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(editor->ParseSections(OutputSection(c.rows)), 1);
        EXPECT_EQ(Sections(editor->GetDisplayTable()), c.display);
        EXPECT_EQ(Sections(editor->GetTallyTable()), c.tally);
    }
    // Text that ends inside a Flags row, then inside a label row.
    const std::string start = "[CONFIG_DEFINITION_DATA_START]\r\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n";
    ASSERT_EQ(editor->ParseSections(start + label + "\r\nFlags,,1,0,1,1,5,-1"), 1);
    EXPECT_EQ(Sections(editor->GetDisplayTable()), Strings{});
    ASSERT_EQ(editor->ParseSections(start + "Flags,,1,0,1,1,5" + Repeat(",-1", 11) + "\r\nLBL,    ,-1"), 1);
    EXPECT_EQ(Sections(editor->GetDisplayTable()), Strings{"1-5 label 'LBL' red lit"});
    EXPECT_EQ(Messages(), Strings{});
}

// Three sections, the middle one's device gone from the catalogue: its row reads as an empty
// section (or, in the form the panel writes for a vanished device, as a section without cells)
// and the third keeps its own range, colour and enable.
TEST_F(MkpUmdFileTest, ASectionWhoseDeviceVanishedLeavesTheNextItsOwnRow)
{
    {
        auto editor = Open("UMD1");
        CUmdSectionTable& display = editor->GetDisplayTable();
        display.SetRange(0, 0, 5);
        display.SetRange(1, 6, 12);
        display.SetRange(kNone, 13, 19);
        editor->DropOnSection(1, Drag(DragKind::Destinations, {"MON    1"}));
        display.Section(2)->label = "THIRD";
        display.Section(2)->colour = CUmdCell::kOrange;
        display.Section(2)->enable = true;
        ASSERT_EQ(editor->StoreToDataStore("UMD1"), 1);
        EXPECT_EQ(Sections(display), (Strings{"1-6 label '' red", "7-13 device 5 'MON    1' green",
                                              "14-20 label 'THIRD' orange lit"}));

        // The panel's own form for a section whose device is no longer in its catalogue.
        editor->EditController().Destinations.GetDevice(5)->inUse = 0;
        const Strings rows = OutputRows(editor->RenderConfigFile("UMD1"));
        EXPECT_EQ(rows.at(2), "        ,    " + Repeat(",-1  ", 16));
        EXPECT_EQ(rows.at(3), "        ,    ,-1  ,-1  ,-1  ,-1  ,-1  " + Repeat(", -1 ", 11));
        auto reader = Open("UMD1");
        ASSERT_EQ(reader->ParseSections(editor->RenderConfigFile("UMD1")), 1);
        EXPECT_EQ(Sections(reader->GetDisplayTable()),
                  (Strings{"1-6 label '        ' red", "14-20 label 'THIRD   ' orange lit"}));
    }
    RemoveFromController(2, 5);
    auto reread = Open("UMD1");
    EXPECT_EQ(Sections(reread->GetDisplayTable()),
              (Strings{"1-6 label '        ' red", "7-13 device -1 '' green", "14-20 label 'THIRD   ' orange lit"}));
}

// The family's table and the model table name the same model, of the display kind, with the
// display panel's columns.
TEST_F(MkpUmdFileTest, FamilyTableAndModelTableAgree)
{
    Strings models;
    for (std::string_view model : CModelNames::ModelsOfKind(CModelNames::EditorKind::MkpDisplay))
        models.emplace_back(model);
    Strings familyModels;
    for (std::string_view model : MkpUmdTable().Models())
        familyModels.emplace_back(model);
    EXPECT_EQ(familyModels, models);
    EXPECT_EQ(models, Strings{"MKPUMD"});
    const CModelNames::Row& row = *CModelNames::Find("MKPUMD");
    auto editor = MkpDisplayFamily().make(row, Context());
    ASSERT_TRUE(dynamic_cast<CMkpUmdEditor*>(editor.get()));
    EXPECT_EQ(row.editorClass, "CMkpUmdEditor");
    EXPECT_EQ(editor->GetTypeCode(), CMkpUmdEditor::kTypeCode);
    EXPECT_EQ(editor->GetStripMask(), 0xDEF);
    EXPECT_TRUE(row.takesTimerTicks);
    // A document build (mode 2) never reaches the display panel: it fetches nothing; a new
    // editor leaves the panes' shared pane mode alone; the send runs refresh the stored copy.
    EXPECT_FALSE(row.panelFile.mode2ReadsStored);
    EXPECT_FALSE(row.panelFile.resetsPaneMode);
    EXPECT_EQ(row.refreshLoadMode, CModelNames::kRefreshStored);
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::DestinationList);
    Editor();
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::DestinationList);
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    AddPanel("UMD1", kModel);
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(Editor()->LoadDevice("UMD1", CRlpEditor::kLoadForSend), 0);
}

// The replay clears the sections holding a deleted destination (by the index its name gives),
// drops the row of a name the catalogue already lost, and stores only after a change.
TEST_F(MkpUmdFileTest, ReplayClearsByIndexAndStoresOnlyAfterAChange)
{
    {
        auto editor = Open("UMD1");
        editor->GetDisplayTable().Section(0)->label = "KEEP";
        editor->DropOnSection(1, Drag(DragKind::Destinations, {"REC    2"}));
        ASSERT_EQ(editor->StoreToDataStore("UMD1"), 1);
    }
    const std::string before = Read("UMD1");
    auto queue = [&](int kind, const std::string& name) {
        edit_message deletion;
        deletion.kind = kind;
        deletion.name = name;
        store.QueueEditMessage(1, deletion);
    };
    queue(CEditMessageQueues::kDestinationDeleted, "MON    1");
    queue(CEditMessageQueues::kSourceDeleted, "REC    2");
    EXPECT_EQ(Editor(LocalTime(2025, 1, 1, 0, 0, 0))->ApplyDeviceDeletions("UMD1"), 1);
    EXPECT_EQ(Read("UMD1"), before) << "nothing on the panel: not stored";

    RemoveFromController(2, 8);
    queue(CEditMessageQueues::kDestinationDeleted, "REC    2");
    EXPECT_EQ(Editor()->ApplyDeviceDeletions("UMD1"), 1);
    EXPECT_EQ(Read("UMD1").find("REC    2"), std::string::npos);
    auto reread = Open("UMD1");
    EXPECT_EQ(Sections(reread->GetDisplayTable()), (Strings{"1-10 label 'KEEP    ' red", "11-20 label '        ' green"}));

    // A section still holding the destination's index is cleared by it.
    auto editor = Open("UMD1");
    editor->DropOnSection(0, Drag(DragKind::Destinations, {"MON    1"}));
    ASSERT_EQ(editor->StoreToDataStore("UMD1"), 1);
    queue(CEditMessageQueues::kDestinationDeleted, "MON    1");
    EXPECT_EQ(Editor()->ApplyDeviceDeletions("UMD1"), 1);
    reread = Open("UMD1");
    EXPECT_EQ(Sections(reread->GetDisplayTable()).at(0), "1-10 label '        ' red");
}

// A send run's refresh renders the stored copy again; a damaged copy is skipped, not stored over.
TEST_F(MkpUmdFileTest, RefreshStoresWhatItRendersAndSkipsADamagedCopy)
{
    auto editor = Open("UMD1");
    Fill(*editor);
    ASSERT_EQ(editor->StoreToDataStore("UMD1"), 1);
    CPanelRefresher refresher(MkpDisplayFamily().make, Context(LocalTime(2025, 1, 2, 3, 4, 5)));
    CDeviceRefresher::Call call;
    call.model = kModel;
    call.deviceName = "UMD1";
    call.loadMode = CModelNames::kRefreshStored;
    call.sendRun = true;
    const auto refreshed = refresher.Refresh(call);
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed->find("FILE_DATE:     @01/02/2025"), std::string::npos);
    EXPECT_NE(refreshed->find("MON    1,M  1,5   "), std::string::npos);
    EXPECT_EQ(*refreshed, Read("UMD1"));

    const std::string damaged = "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\n[CONFIG_DEFINITION_DATA_START]\n";
    ASSERT_EQ(store.WriteDeviceData("UMD1", damaged), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(refresher.Refresh(call));
    EXPECT_EQ(Read("UMD1"), damaged);
    EXPECT_EQ(Messages(), Strings{"Data could not be loaded for device UMD1"});
}

}  // namespace
}  // namespace velk::test
