// The keypad panels' files: golden bytes of every model's default and filled panel, what a read
// brings back, the rows the issue names, reading cases and damaged text, the family table, the
// page lists of editors with and without a view, the deletion replay and the send runs' refresh.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/EditSessions.h"
#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpTestCatalogue.h"
#include "panels/mkp_keypad/MkpDTAEditor.h"
#include "panels/mkp_keypad/MkpDTBEditor.h"
#include "panels/mkp_keypad/MkpKeypadClasses.h"
#include "panels/mkp_keypad/MkpKeypadFileReader.h"
#include "panels/mkp_keypad/MkpKeypadFileWriter.h"
#include "panels/mkp_keypad/MkpKeypadFixture.h"
#include "panels/mkp_keypad/MkpMMAEditor.h"
#include "panels/mkp_keypad/MkpMMBEditor.h"
#include "platform/Paths.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

class MkpKeypadFileTest : public MkpKeypadFixture {
protected:
    static std::string DeviceOf(const std::string& model) { return "PNL" + model.substr(3); }
    static std::string Golden(const std::string& model, const char* variant)
    {
        std::string stem = model;
        for (char& c : stem)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return PanelGolden("mkp_keypad/keypad/" + stem + "_" + variant + ".conf");
    }
    static bool Has(const std::string& text, const std::string& line) { return text.find("\r\n" + line + "\r\n") != std::string::npos; }

    void QueueDeletion(int kind, const std::string& name)
    {
        edit_message deletion;
        deletion.kind = kind;
        deletion.name = name;
        store.QueueEditMessage(1, deletion);
    }
};

// Each model's default and filled panel render to the bytes written by hand; a fresh editor
// reads them back to the same bytes; a deletion replay takes a source away from the key and the
// page that hold it and leaves the rest.
TEST_F(MkpKeypadFileTest, GoldenFilesOfEveryModel)
{
    for (const std::string model : kModels) {
        SCOPED_TRACE(model);
        const std::string device = DeviceOf(model);
        auto editor = Open(device, model);
        EXPECT_EQ(editor->RenderConfigFile(device), Golden(model, "default"));

        Fill(*editor);
        const std::string filled = Golden(model, "filled");
        EXPECT_EQ(editor->RenderConfigFile(device), filled);
        ASSERT_EQ(editor->StoreToDataStore(device), 1);
        auto reread = Open(device, model);
        EXPECT_EQ(reread->RenderConfigFile(device), filled) << "a read brings the panel back";
        EXPECT_EQ(Prompts().Texts(), Strings{});
    }

    // SRV 7 (the source pair key's lower half) and SRC5 (the first source page) leave the
    // catalogue; the list saves the controller before the panels replay.
    RemoveFromController(1, 7);
    RemoveFromController(1, 5);
    QueueDeletion(CEditMessageQueues::kSourceDeleted, "SRV    7");
    QueueDeletion(CEditMessageQueues::kSourceDeleted, "SRC5    ");
    for (const std::string model : kModels) {
        SCOPED_TRACE(model);
        const std::string device = DeviceOf(model);
        EXPECT_EQ(Editor(model)->ApplyDeviceDeletions(device), 1);
        const std::string stored = Read(device);
        EXPECT_EQ(stored.find("SRV    7"), std::string::npos);
        EXPECT_EQ(stored.find("SRC5    "), std::string::npos);
        auto reread = Open(device, model);
        const FillKeys k = KeysOf(*reread);
        EXPECT_EQ(Key(*reread, k.sourcePair), "17 1 3 -1");
        EXPECT_EQ(Key(*reread, k.source), "1 3 12 -1") << "CAM1 keeps its key";
        EXPECT_EQ(PageNames(*reread, kSources, 3), (Strings{" ", " ", "VTR    3"})) << "the pages keep their places";
    }
}

// A fresh editor reads back every kind of assignment: groups, functions, devices, the unit
// keys' prefixes, both page lists (a name no catalogue holds comes back empty), the header.
TEST_F(MkpKeypadFileTest, WriteThenReadOnAFreshEditor)
{
    for (const std::string model : kModels) {
        SCOPED_TRACE(model);
        const std::string device = DeviceOf(model);
        auto editor = Open(device, model);
        Fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore(device), 1);
        auto reread = Open(device, model);
        const CButtonList& keys = editor->GetButtons();
        ASSERT_EQ(reread->GetButtons().GetButtonCount(), editor->GetFamilyRow().KeyCount());
        for (int key = 0; key < keys.GetButtonCount(); ++key) {
            if (keys.GetButtonNumber(key) == -1)
                continue;  // display windows are not in the file
            // A pair key's function number comes back as the row its upper half names.
            const int group = keys.GetFunctionGroup(key);
            const CButtonList& read = reread->GetButtons();
            EXPECT_EQ(read.GetFunctionGroup(key), group) << key;
            EXPECT_EQ(read.GetUpperDevice(key), keys.GetUpperDevice(key)) << key;
            EXPECT_EQ(read.GetLowerDevice(key), keys.GetLowerDevice(key)) << key;
            if (group != kSourcePairKey && group != kDestinationPairKey) {
                EXPECT_EQ(read.GetFunctionNumber(key), keys.GetFunctionNumber(key)) << key;
            }
            if (keys.GetFunctionGroup(key) == kUnitKey) {
                EXPECT_EQ(reread->GetButtons().GetLabel(key, 1), keys.GetLabel(key, 1)) << key;
                EXPECT_EQ(reread->GetButtons().GetLabel(key, 2), keys.GetLabel(key, 2)) << key;
            }
        }
        const int unit = editor->GetFamilyRow().FirstUnitKey();
        EXPECT_EQ(Labels(*reread, unit), "VTR|00| ");
        EXPECT_EQ(Labels(*reread, unit + 1), "|01|MON");
        EXPECT_EQ(Labels(*reread, unit + 12), "CAM|0C| ");
        EXPECT_EQ(PageNames(*reread, kSources, 4), (Strings{"SRC5    ", " ", "VTR    3", " "}));
        EXPECT_EQ(reread->GetPages(kSources).GetValue(1, 2), "S5  ");
        EXPECT_EQ(PageNames(*reread, kDestinations, 3), (Strings{"MON    1", "REC    2", " "}));
        EXPECT_EQ(reread->GetLevelMap(), editor->GetLevelMap());
        EXPECT_EQ(reread->GetHeader().customerName, "ACME");
        EXPECT_EQ(reread->GetHeader().fileFormat, "01.02");
        EXPECT_EQ(reread->GetDefaultDestination(), -1) << "the file does not carry it";
    }
}

// The rows the issue names: device rows, an empty panel's sections, pair keys with no device,
// unit texts and a prefix row, the multi-mode destination blocks without destination keys.
TEST_F(MkpKeypadFileTest, RowsOfTheFormat)
{
    std::string row;
    FormatMkpDeviceRow(MakeDevice(5, "SRC5", "S5", {1, 2}), row, true);
    std::string expected = "SRC5    ,S5  ,   5,   5";
    for (int level = 3; level <= 16; ++level)
        expected += ",  -1";
    EXPECT_EQ(row, expected);

    auto editor = Open("PNLDTA", "MKPDTA");
    std::string file = editor->RenderConfigFile("PNLDTA");
    EXPECT_TRUE(Has(file, "000,   8,  22,  -1"));
    EXPECT_TRUE(Has(file, "002,   8,  16,  -1"));
    EXPECT_TRUE(Has(file, "024,   8,   2,  -1\r\n025,   8,   2,  -1\r\n026,   8,   2,  -1\r\n027,   8,   2,  -1"));
    EXPECT_TRUE(Has(file, "028,  -1,  -1,  -1\r\n029,  -1,  -1,  -1\r\n030,  -1,  -1,  -1\r\n031,  -1,  -1,  -1"));
    EXPECT_TRUE(Has(file, "032,   7,   0,  -1") && Has(file, "039,   7,   7,  -1"));
    EXPECT_TRUE(Has(file, "040,  20,   0,   0") && Has(file, "055,  20,  15,  15"));
    EXPECT_TRUE(Has(file, "# ----  ,----,--------\r\n        ,    ,  "));
    EXPECT_TRUE(Has(file, "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n" +
                              std::string(panelfile::kBlankRow)));

    // Source pair keys without a device with S = 5 (five known page rows): at key index 4 (key
    // number 3) and at key index 0.
    editor->DropOnPages(kSources, 1, {"VTR    3", "CAM1    ", "SRV    7", "SRC5    ", "CAM    5"});
    editor->DropOnKey(4, true, Drag(DragKind::Functions, {"Source Pair"}), {"Source Pair Keys"});
    editor->DropOnKey(0, true, Drag(DragKind::Functions, {"Source Pair"}), {"Source Pair Keys"});
    file = editor->RenderConfigFile("PNLDTA");
    EXPECT_EQ(editor->GetRowsWritten(kSources), 5);
    EXPECT_TRUE(Has(file, "003,  17,   9,   9"));
    EXPECT_TRUE(Has(file, "000,  17,   6,   6"));

    // A key whose source the catalogue no longer holds names no row, not the first page row.
    editor->DropOnKey(3, true, Drag(DragKind::Functions, {"Sources"}));
    editor->GetButtons().SetUpperDevice(3, 99);
    file = editor->RenderConfigFile("PNLDTA");
    EXPECT_TRUE(Has(file, "002,   1,   3,   0"));

    // Unit texts, and a unit key with the source prefix CAM (4-character prefix CM) on unit 12.
    EXPECT_EQ(CMkpKeypadEditor::UnitText(12), "0C");
    EXPECT_EQ(CMkpKeypadEditor::UnitText(16), "16");
    EXPECT_EQ(CMkpKeypadEditor::UnitText(20), "");
    for (int unit = 0; unit < 20; ++unit)
        EXPECT_EQ(CMkpKeypadEditor::UnitNumber(CMkpKeypadEditor::UnitText(unit)), unit);
    EXPECT_EQ(CMkpKeypadEditor::UnitNumber("  "), -1);
    editor->DropOnKey(7 + 12, true, Drag(DragKind::Sources, {"CAM    5"}));
    EXPECT_TRUE(Has(editor->RenderConfigFile("PNLDTA"), "# ----  ,----,--------\r\nCAM     ,CM  ,0C"));

    // A page row whose name no device in use has: 93 characters.
    const std::string unknown = std::string("        ,    ") + [] {
        std::string fields;
        for (int level = 0; level < 16; ++level)
            fields += ",  -1";
        return fields;
    }();
    EXPECT_EQ(unknown.size(), 93u);
    editor->DropOnPages(kSources, 1, {"NONE    ", "VTR    3"});
    EXPECT_TRUE(Has(editor->RenderConfigFile("PNLDTA"), "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n" + unknown));

    // MKPMMA without destination keys: the blocks name the first twelve destination rows.
    auto mma = Open("PNLMMA", "MKPMMA");
    file = mma->RenderConfigFile("PNLMMA");
    EXPECT_TRUE(Has(file, "039,  -1,  -1,  -1\r\n040,   2,  40,   0\r\n041,   2,  41,   1\r\n042,   2,  42,   2\r\n"
                          "043,  -1,  -1,  -1\r\n044,   2,  43,   3"));
    EXPECT_TRUE(Has(file, "052,   2,  49,   9\r\n053,   2,  50,  10\r\n054,   2,  51,  11"));
}

// What a read keeps as the file gives it.
TEST_F(MkpKeypadFileTest, ReadingCases)
{
    auto editor = Open("PNLDTA", "MKPDTA");
    const std::string start = "[CONFIG_DEFINITION_DATA_START]\n";
    const std::string keys = "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\n";

    // Rows: "NOTHING" and unknown names are empty entries, STAT ends the section; a source key
    // naming the second row makes the page list start at the third.
    ASSERT_EQ(editor->ParseSections(start + "[ROUTER_SOURCE_DEFINITIONS_START]\r\n# rows\r\n"
                                            "VTR    3,V  3,   3\r\nCAM1    ,C1  \rNOTHING ,N   \nSRV    7,S  7\n"
                                            "STAT    ,STAT,  -1\nSRC5    ,S5  \n" +
                                            keys + "002,   1,   3,   2\n"),
              1);
    EXPECT_EQ(editor->GetRowNames(kSources), (Strings{"VTR    3", "CAM1    ", "        ", "SRV    7"}));
    EXPECT_EQ(Key(*editor, 3), "1 3 12 -1");
    EXPECT_EQ(editor->GetGridStart(kSources), 2);
    EXPECT_EQ(PageNames(*editor, kSources, 3), (Strings{" ", "SRV    7", " "}));
    EXPECT_EQ(Key(*editor, 0), "-1 -1 -1 -1") << "a key the rows do not name loses its function";

    // A destination pair key whose lower half is the first destination row keeps it, and the
    // page list starts after that row.
    editor = Open("PNLDTA", "MKPDTA");
    ASSERT_EQ(editor->ParseSections(start + "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\nREC    2,R  2\nMON    1,M  1\n" +
                                    keys + "004,  13,   8,   0\n"),
              1);
    EXPECT_EQ(Key(*editor, 6), "13 8 -1 8");
    EXPECT_EQ(editor->GetGridStart(kDestinations), 1);
    EXPECT_EQ(PageNames(*editor, kDestinations, 2), (Strings{"MON    1", " "}));

    // The grid starts belong to each read: a file without key-function rows gives the pages
    // every row.
    ASSERT_EQ(editor->ParseSections(start + "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\nREC    2,R  2\n"), 1);
    EXPECT_EQ(editor->GetGridStart(kDestinations), 0);
    EXPECT_EQ(PageNames(*editor, kDestinations, 1), Strings{"REC    2"});

    // Key rows before the device rows name no devices; key numbers the panel lacks are passed
    // over; a row of three fields is ignored; a field that is no number reads -1.
    ASSERT_EQ(editor->ParseSections(start + keys + "003,  17,   1,   2\n099,   1,   1,   1\n002,   1,\n"
                                    "001,   x,   5,   7\n[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3\n"),
              1);
    EXPECT_EQ(Key(*editor, 4), "17 1 -1 -1");
    EXPECT_EQ(Key(*editor, 3), "-1 -1 -1 -1");
    EXPECT_EQ(Key(*editor, 5), "-1 5 7 -1");

    // Prefix rows: a prefix no catalogue device has, a unit text that is no number and a row
    // without its unit change nothing; a known prefix reaches the unit key whose label reads as
    // the unit (16 on the 20-unit panels).
    auto dtb = Open("PNLDTB", "MKPDTB");
    ASSERT_EQ(dtb->ParseSections(start + "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\n#\nGONE    ,G   ,03\n"
                                         "VTR     ,V   ,zz\nVTR     ,V\n  CAM   ,CM  ,16\n"
                                         "[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]\nREC,R,0F\n"),
              1);
    EXPECT_EQ(Labels(*dtb, 7 + 3), "|| ");
    EXPECT_EQ(Labels(*dtb, 7 + 16), "CAM|16| ");
    EXPECT_EQ(Labels(*dtb, 7 + 15), "|0F|REC");

    // The rows the classes keep: 1044, and 1520 on the multi-mode panels.
    std::string rows = start + "[ROUTER_SOURCE_DEFINITIONS_START]\n";
    for (int row = 0; row < 1600; ++row)
        rows += "VTR    3,V  3\n";
    ASSERT_EQ(editor->ParseSections(rows), 1);
    EXPECT_EQ(editor->GetRowNames(kSources).size(), 1044u);
    auto mma = Open("PNLMMA", "MKPMMA");
    ASSERT_EQ(mma->ParseSections(rows), 1);
    EXPECT_EQ(mma->GetRowNames(kSources).size(), 1520u);
    EXPECT_EQ(mma->GetPages(kSources).GetValue(1024, 1), "VTR    3") << "the page list has 1024 rows";
}

// Damaged text stops the read cleanly where it breaks: what was read before stays.
TEST_F(MkpKeypadFileTest, DamagedText)
{
    auto editor = Open("PNLMMB", "MKPMMB");
    Fill(*editor);
    const std::string file = editor->RenderConfigFile("PNLMMB");
    struct Case {
        const char* what;
        std::string text;
    };
    std::string longLine = file;
    longLine.insert(longLine.find("VTR    3,V  3"), std::string(1 << 20, 'A'));
    std::string ff = file;
    ff[ff.find("[PANEL_KEY_FUNCTION")] = '\xFF';
    const Case cases[] = {
        {"truncated in a key row", file.substr(0, file.find("002,  17,") + 6)},
        {"0xFF before the key rows", ff},
        {"a 1 MB line in the source rows", longLine},
        {"truncated in a prefix row", file.substr(0, file.find("CAM     ,CM  ,16") + 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto reader = Open("PNLMMB", "MKPMMB");
        EXPECT_EQ(reader->ParseSections(c.text), 1);
        EXPECT_LE(reader->GetRowNames(kSources).size(), 1520u);
        for (const std::string& name : reader->GetRowNames(kSources))
            EXPECT_LE(name.size(), (1u << 20) + 8);
        EXPECT_NO_THROW(reader->RenderConfigFile("PNLMMB"));
    }
    auto reader = Open("PNLMMB", "MKPMMB");
    ASSERT_EQ(reader->ParseSections(ff), 1);
    EXPECT_EQ(Key(*reader, 3), "8 16 -1 -1") << "the key rows after the 0xFF are not read";
    EXPECT_EQ(PageNames(*reader, kSources, 1), Strings{"VTR    3"}) << "no key rows: the pages take every row";
}

// The family's table and the model table name the same models, of the keypad kind; the factory
// makes each model's own class; what the keypad models' rows say.
TEST_F(MkpKeypadFileTest, FamilyTableAndModelTableAgree)
{
    Strings models;
    for (std::string_view model : CModelNames::ModelsOfKind(CModelNames::EditorKind::MkpKeypad))
        models.emplace_back(model);
    Strings familyModels;
    for (std::string_view model : MkpKeypadTable().Models())
        familyModels.emplace_back(model);
    EXPECT_EQ(familyModels, models);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const CModelNames::Row& row = *CModelNames::Find(model);
        auto editor = MkpKeypadFamily().make(row, Context());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->GetModel(), model);
        const std::string made = dynamic_cast<CMkpDTAEditor*>(editor.get())   ? "CMkpDTAEditor"
                                 : dynamic_cast<CMkpDTBEditor*>(editor.get()) ? "CMkpDTBEditor"
                                 : dynamic_cast<CMkpMMAEditor*>(editor.get()) ? "CMkpMMAEditor"
                                 : dynamic_cast<CMkpMMBEditor*>(editor.get()) ? "CMkpMMBEditor"
                                                                              : "none";
        EXPECT_EQ(row.editorClass, made);
        EXPECT_EQ(row.stripMask, 0xDEF);
        EXPECT_TRUE(row.panelFile.mode2ReadsStored);
        EXPECT_TRUE(row.panelFile.namedFlash);
        EXPECT_EQ(row.refreshLoadMode, CModelNames::kRefreshForSend);
        EXPECT_EQ(row.keptGrids, AuxGridBit(AuxGrid::KeypadSources) | AuxGridBit(AuxGrid::KeypadDestinations));
        const auto& keypad = static_cast<CMkpKeypadEditor&>(*editor);
        const bool multiMode = keypad.GetFamilyRow().face == MkpKeypadModel::Face::MultiMode;
        EXPECT_EQ(keypad.FileRules().sourceRowRules.rowLimit, multiMode ? 1520 : 1044);
        // Two loads in a row leave the model's keys, never more.
        AddPanel("TWICE " + model, model);
        ASSERT_EQ(editor->LoadDevice("TWICE " + model, CRlpEditor::kLoadStored), 1);
        ASSERT_EQ(editor->LoadDevice("TWICE " + model, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(editor->GetButtons().GetButtonCount(), keypad.GetFamilyRow().KeyCount());
    }
    // A new keypad editor arms the panes for the keys.
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::SourceList);
    CRlpEditor::SetNextExcludeRow(7);
    Editor("MKPDTA");
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::PanelKeys);
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 0);
}

// The page lists: the editor on screen reads and writes the grids the view handed it; a
// document build with the view the view's build pair; an editor without a view a pair of its
// own, filled from the rows after the keys' rows, so it renders what the editor on screen
// renders, also once the number of key rows changed.
TEST_F(MkpKeypadFileTest, PageListsWithAndWithoutAView)
{
    {
        auto editor = Open("PNLDTB", "MKPDTB");
        Fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore("PNLDTB"), 1);
    }
    TestEditorHost view;
    for (AuxGrid grid : {AuxGrid::KeypadSources, AuxGrid::KeypadDestinations}) {
        view.shown.Create(grid);
        view.build.Create(grid);
    }
    auto onScreen = Editor("MKPDTB");
    onScreen->SetParentView(&view);
    onScreen->SetSourceGrid(&view.Shown(AuxGrid::KeypadSources));
    onScreen->SetDestinationGrid(&view.Shown(AuxGrid::KeypadDestinations));
    ASSERT_EQ(onScreen->LoadDevice("PNLDTB", CRlpEditor::kLoadEditCopy), 1);
    EXPECT_EQ(&onScreen->GetPages(kSources), &view.Shown(AuxGrid::KeypadSources));
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetValue(1, 1), "SRC5    ");
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetValue(0, 0), "Sources             ");
    EXPECT_EQ(view.Shown(AuxGrid::KeypadDestinations).GetValue(33, 0), "Page  2 Destination    1");
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetValue(1024, 0), "Page 64 Source   16");
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetRowCount(), 1024);
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetColCount(), 2);
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetCell(17, 0).interior, AuxRgb(128, 128, 128)) << "page 2";

    auto build = Editor("MKPDTB");
    build->SetParentView(&view);
    ASSERT_EQ(build->LoadDevice("PNLDTB", CRlpEditor::kLoadForSend), 1);
    EXPECT_EQ(&build->GetPages(kSources), &view.Build(AuxGrid::KeypadSources));

    auto alone = Editor("MKPDTB");
    ASSERT_EQ(alone->LoadDevice("PNLDTB", CRlpEditor::kLoadStored), 1);
    EXPECT_NE(&alone->GetPages(kSources), &view.Shown(AuxGrid::KeypadSources));
    EXPECT_NE(&alone->GetPages(kSources), &view.Build(AuxGrid::KeypadSources));
    EXPECT_EQ(alone->RenderConfigFile("PNLDTB"), onScreen->RenderConfigFile("PNLDTB"));

    // One more source on a key and one fewer destination on keys: the key rows change, the
    // pages stay as they are.
    for (CMkpKeypadEditor* editor : {onScreen.get(), alone.get(), build.get()}) {
        editor->DropOnKey(0, true, Drag(DragKind::Functions, {"Sources"}));
        editor->DropOnKey(0, true, Drag(DragKind::Sources, {"SRC5    "}));
        editor->ClearKey(KeysOf(*editor).destination, true);
        editor->ClearKey(KeysOf(*editor).destinationPair, true);
        editor->ClearKey(KeysOf(*editor).destinationPair, false);
    }
    const std::string screen = onScreen->RenderConfigFile("PNLDTB");
    EXPECT_EQ(alone->RenderConfigFile("PNLDTB"), screen);
    EXPECT_EQ(build->RenderConfigFile("PNLDTB"), screen);
    EXPECT_EQ(onScreen->GetRowsWritten(kSources), 4 + 3);
    EXPECT_EQ(onScreen->GetRowsWritten(kDestinations), 2);
    ASSERT_EQ(alone->StoreToDataStore("PNLDTB"), 1);
    auto reread = Open("PNLDTB", "MKPDTB");
    EXPECT_EQ(PageNames(*reread, kSources, 3), (Strings{"SRC5    ", " ", "VTR    3"}));
    EXPECT_EQ(PageNames(*reread, kDestinations, 2), (Strings{"MON    1", "REC    2"}));
    EXPECT_EQ(reread->RenderConfigFile("PNLDTB"), screen);
}

// A send run's refresh renders the stored copy again on an editor of its own, never touching
// the page lists on screen; a damaged copy is skipped and left as it is.
TEST_F(MkpKeypadFileTest, RefreshStoresWhatItRendersAndSkipsADamagedCopy)
{
    {
        auto editor = Open("PNLMMA", "MKPMMA");
        Fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore("PNLMMA"), 1);
    }
    TestEditorHost view;
    for (AuxGrid grid : {AuxGrid::KeypadSources, AuxGrid::KeypadDestinations})
        view.shown.Create(grid);
    auto onScreen = Editor("MKPMMA");
    onScreen->SetParentView(&view);
    onScreen->SetSourceGrid(&view.Shown(AuxGrid::KeypadSources));
    onScreen->SetDestinationGrid(&view.Shown(AuxGrid::KeypadDestinations));
    ASSERT_EQ(onScreen->LoadDevice("PNLMMA", CRlpEditor::kLoadStored), 1);
    onScreen->DropOnPages(kSources, 1, {"CAM1    "});

    CPanelRefresher refresher(MkpKeypadFamily().make, Context(LocalTime(2025, 1, 2, 3, 4, 5)));
    CDeviceRefresher::Call call;
    call.model = "MKPMMA";
    call.deviceName = "PNLMMA";
    call.loadMode = CModelNames::kRefreshForSend;
    call.sendRun = true;
    const auto refreshed = refresher.Refresh(call);
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed->find("FILE_DATE:     @01/02/2025"), std::string::npos);
    EXPECT_NE(refreshed->find("SRC5    ,S5  ,   5,   5,"), std::string::npos);
    EXPECT_EQ(*refreshed, Read("PNLMMA"));
    EXPECT_EQ(view.Shown(AuxGrid::KeypadSources).GetValue(1, 1), "CAM1    ") << "the screen's pages are its own";

    const std::string damaged = "[ROUTER_SOURCE_DEFINITIONS_START]\n[CONFIG_DEFINITION_DATA_START]\n";
    ASSERT_EQ(store.WriteDeviceData("PNLMMA", damaged), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(refresher.Refresh(call));
    EXPECT_EQ(Read("PNLMMA"), damaged);
    EXPECT_EQ(Prompts().Texts(), Strings{"Data could not be loaded for device PNLMMA"});
}

// The replay resolves a deleted name to its index where the catalogue still holds the device,
// clears the keys and page rows holding it, and stores only after a change.
TEST_F(MkpKeypadFileTest, ReplayClearsByIndexAndStoresOnlyAfterAChange)
{
    {
        auto editor = Open("PNLDTA", "MKPDTA");
        Fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore("PNLDTA"), 1);
    }
    const std::string before = Read("PNLDTA");
    QueueDeletion(CEditMessageQueues::kSourceDeleted, "NOWHERE ");
    EXPECT_EQ(Editor("MKPDTA", LocalTime(2025, 1, 1, 0, 0, 0))->ApplyDeviceDeletions("PNLDTA"), 1);
    EXPECT_EQ(Read("PNLDTA"), before) << "nothing on the panel: not stored";

    // REC 2 is still in the catalogue: found by its index on the keys, by its name in the pages.
    QueueDeletion(CEditMessageQueues::kDestinationDeleted, "REC    2");
    EXPECT_EQ(Editor("MKPDTA")->ApplyDeviceDeletions("PNLDTA"), 1);
    auto reread = Open("PNLDTA", "MKPDTA");
    EXPECT_EQ(Key(*reread, 5), "2 5 -1 -1");
    EXPECT_EQ(Key(*reread, 6), "13 0 5 -1");
    EXPECT_EQ(PageNames(*reread, kDestinations, 2), (Strings{"MON    1", " "}));
    EXPECT_EQ(Read("PNLDTA").find("REC    2"), std::string::npos);
    EXPECT_EQ(Key(*reread, 3), "1 3 12 -1");
}

// Save (the tab is left), then OK and Program: the device's own stored copy changes, the edit
// copy is untouched, and the device itself is programmed; Cancel stores nothing.
TEST_F(MkpKeypadFileTest, SaveOkProgramAndCancel)
{
    auto editor = Open("PNL1", "MKPDTA");
    CEditSessionList sessions;  // the device's tab
    editor->ShowSession(&sessions.Open("PNL1"));
    editor->DropOnPages(kSources, 1, {"CAM1    "});
    editor->StoreEditCopy();
    const std::string copy = Read("PNL1___________$");
    EXPECT_NE(copy.find("SYSTEM_NAME:   @PNL1.MKPDTA"), std::string::npos);
    editor->DropOnPages(kSources, 2, {"VTR    3"});
    EXPECT_EQ(editor->OnOK(), 1);
    EXPECT_EQ(Read("PNL1"), editor->RenderConfigFile("PNL1"));
    EXPECT_EQ(Read("PNL1___________$"), copy);
    editor->OnProgram();
    EXPECT_EQ(calls, (Strings{"backup 2", "program PNL1"}));
    editor->DropOnPages(kSources, 3, {"SRV    7"});
    const std::string stored = Read("PNL1");
    editor->OnCancel();
    EXPECT_EQ(Read("PNL1"), stored);
}

}  // namespace
}  // namespace velk::test
