// The RLP panel files through the editor and a store: each model's default file and the filled
// files against bytes written by hand, read back stable, the deletion replay, and the readers'
// variants and damaged text. The file's writer and reader on plain data: RlpFileDataTest.
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "panels/framework/DeletionReplay.h"
#include "panels/rlp_vdp/Rlp2Editor.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpMXEditor.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpSXEditor.h"
#include "panels/rlp_vdp/RlpTestSupport.h"
#include "panels/rlp_vdp/RlpXYEditor.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace rlpkey;

TEST_F(RlpFamilyTest, EachModelsNewPanelWritesItsDefaultFile)
{
    for (const RlpGoldenFile& file : kRlpDefaultFiles) {
        SCOPED_TRACE(file.model);
        auto editor = NewPanel(file.model, file.model + std::string(" P"));
        const std::string rendered = editor->RenderConfigFile("PANEL");
        EXPECT_EQ(rendered, RlpGolden(file.pieces));
        // Read back into a fresh editor and written again: the same bytes.
        auto reread = Editor(file.model);
        reread->ParseConfigFile(rendered);
        EXPECT_EQ(reread->RenderConfigFile("PANEL"), rendered);
    }
}

// The filled panels of kRlpFilledFiles: how each is filled, and what its keys show afterwards.
struct FilledFile {
    const char* model;
    const char* name;
    std::function<void(CRlpFamilyEditor&)> fill;
    // What the keys show once VTR 1 and MON 2 are deleted (KeyText), on the panel reopened.
    std::vector<std::pair<int, std::string>> afterDeletion;
    // Keys the file does not carry back as they were filled (a group is written for the first of
    // its keys only), with what they show reopened.
    std::vector<std::pair<int, std::string>> reopened = {};
    // The panel has a keypad and exclude lists.
    bool lists = true;
};

const FilledFile kFilledFiles[] = {
    {"RLP-SD16", "FILLED SD", [](CRlpFamilyEditor& editor) { RlpFamilyTest::Fill(editor, false); },
     {{kSrc5, ""}, {kDest2, ""}, {kSrc1, "CAM    1"}, {kA, " | "}}},
    {"RLP-XY/16", "FILLED XY", [](CRlpFamilyEditor& editor) { RlpFamilyTest::Fill(editor, true); },
     {{kSrc5, ""}, {kDest2, ""}, {kSrc1, "CAM    1"}, {kA, " | "}}},
    {"RLP-MX/16", "FILLED MX", RlpFamilyTest::FillMx,
     {{mxkey::kA, " | "}, {mxkey::kOne, "CAM|MON"}, {mxkey::kZero, " |MON"}},
     {{mxkey::kZero, " |MON"}}},
    {"RLP-SX/16", "FILLED SX", RlpFamilyTest::FillMx,
     {{mxkey::kA, " | "}, {mxkey::kOne, "CAM|MON"}, {mxkey::kZero, " | "}},
     {{mxkey::kZero, " | "}}},
    {"RLP-2", "FILLED 2", RlpFamilyTest::FillRlp2,
     {{rlp2key::kSrc2, ""}, {rlp2key::kDest, "/MON    1"}, {rlp2key::kSrc1, "CAM    1"},
      {rlp2key::kSixteen, " |MON"}}},
    {"RLP-32", "FILLED 32", RlpFamilyTest::Fill32,
     {{btnkey::kFirstOfRow2, ""}, {btnkey::kLastOfRow1, "CAM    1"}},
     {},
     false},
    {"RLP-64/8", "FILLED 64", RlpFamilyTest::Fill64,
     {{btnkey::kFirstSource, "/"}, {btnkey::kDest, "MON    1/"}, {37, "CAM    1/"}},
     {},
     false},
};

// A panel with one assignment of every kind: rendered as written by hand, stored, opened on a
// fresh editor with the same keys and rendered to the same bytes; a deleted source and a deleted
// destination are cleared from its stored copy.
TEST_F(RlpFamilyTest, FilledPanelsRoundTripAndLoseDeletedDevices)
{
    MakeController();
    for (const FilledFile& file : kFilledFiles) {
        SCOPED_TRACE(file.model);
        auto editor = NewPanel(file.model, file.name);
        file.fill(*editor);
        const std::string rendered = editor->RenderConfigFile("PANEL");
        EXPECT_EQ(rendered, RlpGolden(RlpFilledFile(file.model).pieces));
        ASSERT_EQ(editor->StoreToDataStore(file.name), 1);

        auto reopened = Editor(file.model);
        ASSERT_EQ(reopened->LoadDevice(file.name, CRlpEditor::kLoadStored), 1);
        for (int key = 0; key < editor->GetButtons().GetButtonCount(); ++key) {
            std::string expected = KeyText(*editor, key);
            for (const auto& [changed, text] : file.reopened)
                if (changed == key)
                    expected = text;
            EXPECT_EQ(KeyText(*reopened, key), expected) << "key " << key;
        }
        EXPECT_EQ(reopened->GetDefaultDestination(), editor->GetDefaultDestination());
        if (file.lists) {
            EXPECT_EQ(reopened->GetSourceExcludeList().GetValue(1, 1), "CAM    2");
        }
        EXPECT_EQ(reopened->RenderConfigFile("PANEL"), rendered);
    }

    // The source list's OK: VTR 1 and MON 2 leave the catalogues and every panel is replayed.
    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {5}, {4}));
    // The family's replay, registered as the program registers it, runs each panel on a fresh
    // editor of its own model.
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes, nullptr);
    ASSERT_EQ(registrar.RegisterPanelFamily(RlpFamily()), 7);
    store.ApplyEditMessagesToPanels();
    for (const FilledFile& file : kFilledFiles) {
        SCOPED_TRACE(file.model);
        const std::string stored = Read(file.name);
        EXPECT_EQ(stored.find("VTR"), std::string::npos) << "row, key and keypad group gone";
        EXPECT_EQ(stored.find("MON    2"), std::string::npos) << "key, default destination and row gone";
        if (file.lists) {
            EXPECT_NE(stored.find("MON     ,M   ,"), std::string::npos) << "MON 1 keeps its group on the keypad";
        }
        auto reopened = Editor(file.model);
        ASSERT_EQ(reopened->LoadDevice(file.name, CRlpEditor::kLoadStored), 1);
        for (const auto& [key, text] : file.afterDeletion)
            EXPECT_EQ(KeyText(*reopened, key), text) << "key " << key;
        EXPECT_EQ(reopened->GetDefaultDestination(), "");
    }
}

// The panels of one replay read their keypad groups and check them against catalogue views made
// once for all of them: every RLP model's filled panel, replayed with one replay, makes one view
// of each side, as one panel alone would, and each panel loses the deleted devices.
TEST_F(RlpFamilyTest, ReplayMakesEachCatalogueViewOnceForAllItsPanels)
{
    MakeController();
    for (const FilledFile& file : kFilledFiles) {
        auto editor = NewPanel(file.model, file.name);
        file.fill(*editor);
        ASSERT_EQ(editor->StoreToDataStore(file.name), 1);
    }
    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {5}, {4}));
    CDeletionReplay replay(CQX7Editor(Context()).SharedStoredModel(kController));
    ASSERT_TRUE(replay.Controller());
    for (const FilledFile& file : kFilledFiles) {
        SCOPED_TRACE(file.model);
        ASSERT_EQ(Editor(file.model)->ApplyDeviceDeletions(file.name, &replay), 1);
        EXPECT_EQ(replay.Kept<RlpCatalogueViews>().Made(), 2);
        const std::string stored = Read(file.name);
        EXPECT_EQ(stored.find("VTR"), std::string::npos);
        EXPECT_EQ(stored.find("MON    2"), std::string::npos);
    }
}

// An "RLP-XY/16" keypad: key "A" is written 0A, key "16" is written 16, and both read back.
TEST_F(RlpFamilyTest, XyKeypadUnitsAreHexadecimalBelowSixteen)
{
    MakeController();
    CRlpXYEditor editor(Context());
    ASSERT_EQ(editor.CreateDeviceRecord("XY"), 1);
    ASSERT_EQ(editor.LoadDevice("XY", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor.GetButtons().GetUpperLabel(kTen), "16");
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"VTR    1"}}, kA).assigned, 1);
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1"}}, kTen).assigned, 1);
    const std::string file = editor.RenderConfigFile("XY");
    EXPECT_NE(file.find("VTR     ,V   ,0A\r\n"), std::string::npos);
    EXPECT_NE(file.find("CAM     ,C   ,16\r\n"), std::string::npos);

    CRlpXYEditor reread(Context());
    ASSERT_EQ(reread.LoadDevice("XY", CRlpEditor::kLoadStored), 1);
    reread.ParseConfigFile(file);
    EXPECT_EQ(reread.GetKeypadGroup(kA, 1), "VTR");
    EXPECT_EQ(reread.GetKeypadGroup(kTen, 1), "CAM");
}

// Rows the readers meet in files written elsewhere: other fillings of names, groups ending in a
// digit, rows naming what the catalogue does not hold, button numbers that end the section.
TEST_F(RlpFamilyTest, ReadersTakeTheRowsTheyCanPlace)
{
    MakeController();
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    ASSERT_EQ(controller.SetGroupName({4, "STUDIO2", -1}), 4);
    AddDevice(controller.Sources, 20, "STUDIO2A", "S2A", 4, {1});
    ASSERT_EQ(controller.SaveToDataStore(kController), 1);

    CRlpSD16 editor(Context());
    ASSERT_EQ(editor.CreateDeviceRecord("SD"), 1);
    ASSERT_EQ(editor.LoadDevice("SD", CRlpEditor::kLoadStored), 1);
    editor.ParseConfigFile(
        "[CONFIG_DEFINITION_DATA_START]\r\n"
        "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\n"
        "# comment\n"
        "STUDIO 2,S   ,01\r\n"         // a group ending in a digit, its number re-aligned
        "NOGROUP ,N   ,02\r\n"         // no device has that group
        "VTR     ,V   ,20\r\n"         // no unit 20
        "VTR     ,V\r\n"               // a row that ends early
        "VTR     ,V   ,10\r"           // CR alone ends a line
        "[PANEL_BUTTON_DEFINITIONS_START]\r\n"
        "CAM 1   ,C  1,26,Y\r\n"       // another filling of "CAM    1"
        "GONE    ,G   ,27,Y\r\n"       // not in the catalogue
        "VTR    1,V  1,22,Y\r\n"       // a destination key's number
        "VTR    1,V  1,-1,Y\r\n"       // ends the section
        "VTR    1,V  1,30,Y\r\n"
        "[DIRECT_DESTINATION_DEFINITIONS_START]\r\n"
        "MON    2,M  2,25\r\n"         // an older file without the fourth column
        "[END_CONFIG_FILE]\r\n");
    EXPECT_EQ(editor.GetKeypadGroup(kOne, 1), "STUDIO2");
    EXPECT_EQ(editor.GetKeypadGroup(11, 1), " ");
    EXPECT_EQ(editor.GetKeypadGroup(kA, 1), "VTR");
    EXPECT_EQ(KeyText(editor, kSrc1), "CAM    1");
    EXPECT_EQ(KeyText(editor, 35), "");
    EXPECT_EQ(KeyText(editor, kDest1), "") << "a source never goes on a destination key";
    EXPECT_EQ(KeyText(editor, kSrc5), "") << "not read after the number that ended the section";
    EXPECT_EQ(KeyText(editor, kDest4), "MON    2");
    EXPECT_NE(editor.RenderConfigFile("SD").find("STUDIO2 ,S2A ,01\r\n"), std::string::npos);
}

// Damaged text ends the reading cleanly and keeps what was read before it.
TEST_F(RlpFamilyTest, DamagedFilesEndTheReadingCleanly)
{
    MakeController();
    auto source = NewPanel("RLP-SD16", "SOURCE");
    Fill(*source, false);
    const std::string whole = source->RenderConfigFile("SOURCE");
    const std::string longValue(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string text;
        bool keypadRead;
    };
    std::string ffInKeypad = whole;
    ffInKeypad[ffInKeypad.find("CAM     ,C   ,01")] = '\xFF';
    std::string longFlashValue = whole;
    longFlashValue.insert(longFlashValue.find("CUSTOMER_NAME: @") + 16, longValue);
    std::string longRow = whole;
    longRow.insert(longRow.find("VTR     ,V   ,10"), longValue + ",V,10\r\n");
    const Case cases[] = {
        {"truncated in the row after VTR's", whole.substr(0, whole.find("VTR     ,V   ,10") + 22), true},
        {"0xFF in the keypad rows", ffInKeypad, false},
        {"a 1 MB flash value", longFlashValue, true},
        {"a 1 MB row", longRow, true},
        {"only line feeds", [&] {
             std::string lf;
             for (char c : whole)
                 if (c != '\r')
                     lf += c;
             return lf;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRlpSD16 editor(Context());
        ASSERT_EQ(editor.LoadDevice("SOURCE", CRlpEditor::kLoadStored), 1);
        editor.ParseConfigFile(c.text);
        EXPECT_EQ(editor.GetKeypadGroup(kZero, 1), "CAM") << "unit 00 comes first";
        EXPECT_EQ(editor.GetKeypadGroup(kA, 1), c.keypadRead ? "VTR" : " ");
        EXPECT_EQ(editor.GetHeader().fileFormat, "00.05");
        EXPECT_LE(editor.GetHeader().customerName.size(), 256u) << "a value is read whole, and kept bounded";
    }
}

// The same damage in the keypad-destinations section of the 38-key panels: what came before it
// (the default destination, the halves of "Dest", the source groups) is read, and the reading ends.
TEST_F(RlpFamilyTest, DamagedFilesOfTheThirtyEightKeyPanels)
{
    MakeController();
    struct Panel {
        const char* model;
        std::function<void(CRlpFamilyEditor&)> fill;
        int key;
        // A key whose whole assignment is read before the damage.
        int readKey;
    };
    const Panel panels[] = {{"RLP-MX/16", FillMx, mxkey::kOne, mxkey::kA}, {"RLP-2", FillRlp2, rlp2key::kOne, rlp2key::kDest}};
    const std::string_view header = "[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]";
    for (const Panel& panel : panels) {
        auto source = NewPanel(panel.model, panel.model);
        panel.fill(*source);
        const std::string whole = source->RenderConfigFile("P");
        const size_t at = whole.find(header) + header.size() + 2;
        std::string withFF = whole;
        withFF.insert(at, "MON  \xFF  ,M   ,01\r\n");
        std::string longRow = whole;
        longRow.insert(at, std::string(1 << 20, 'M') + ",M,01\r\n");
        for (const auto& [what, text] : {std::pair{"truncated", whole.substr(0, at + 5)}, std::pair{"0xFF", withFF},
                                         std::pair{"a 1 MB row", longRow}}) {
            SCOPED_TRACE(std::string(panel.model) + ": " + what);
            auto editor = Editor(panel.model);
            ASSERT_EQ(editor->LoadDevice(panel.model, CRlpEditor::kLoadStored), 1);
            editor->ParseConfigFile(text);
            EXPECT_EQ(editor->GetKeypadGroup(panel.key, 1), "CAM");
            EXPECT_EQ(editor->GetDefaultDestination(), source->GetDefaultDestination());
            EXPECT_EQ(KeyText(*editor, panel.readKey), KeyText(*source, panel.readKey));
        }
    }
}

// The flash-version reader takes whole lines: a key of another name ends it; the
// logical-to-physical reader takes one line and never runs into the next header.
TEST_F(RlpFamilyTest, HeaderSectionsReadWholeLines)
{
    auto editor = NewPanel("RLP-SD16");
    editor->ParseConfigFile(
        "[CONFIG_DEFINITION_DATA_START]\n"
        "[FLASH_VERSION_DATA_START]\n"
        "# c\n"
        "FILE_FORMAT:   @00.04\n"
        "CUSTOMER_NAME: @" + std::string(300, 'N') + "\n"
        "OTHER_KEY:     @x\n"
        "SYSTEM_NAME:   @NOT READ\n"
        "[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]\n"
        "0000,0001,\n"
        "[VELK_MISC_DEFINITIONS_START]\n"
        "CUSTOM_STATUS_SRC:    @TRUE\n");
    EXPECT_EQ(editor->GetHeader().fileFormat, "00.04");
    EXPECT_EQ(editor->GetHeader().customerName, std::string(256, 'N')) << "read whole, kept to 256 characters";
    EXPECT_EQ(editor->GetHeader().systemName, "");
    EXPECT_EQ(editor->GetLevelMap()[0], -1) << "a short row leaves every level unmapped";
    EXPECT_EQ(editor->GetSourceCustomStatus(), 1) << "the next section is still read";

    // Comment lines up to the end of the text end the skipping there.
    auto commentsOnly = NewPanel("RLP-SD16", "COMMENTS");
    commentsOnly->ParseConfigFile("[CONFIG_DEFINITION_DATA_START]\n[FLASH_VERSION_DATA_START]\n#  one\n   # two");
    commentsOnly->ParseConfigFile("[CONFIG_DEFINITION_DATA_START]\n[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]\n#");
    EXPECT_EQ(commentsOnly->GetHeader().fileFormat, "00.05");
    EXPECT_EQ(commentsOnly->GetLevelMap()[5], -1);
}

// "RLP-SX/16" searches each header from right after the previous one, the other models from
// where the section reader stopped: a bracketed text inside the rows of a section is a header
// to the SX search only.
TEST_F(RlpFamilyTest, SxSearchesEachHeaderFromThePreviousOne)
{
    const std::string text =
        "[CONFIG_DEFINITION_DATA_START]\n"
        "[ROUTER_SOURCE_DEFINITIONS_EXCLUDE_START]\n"
        "CAM1 [VELK_MISC_DEFINITIONS_START]\n"
        "CUSTOM_STATUS_DEST:   @TRUE\n"
        "[VELK_MISC_DEFINITIONS_START]\n"
        "CUSTOM_STATUS_SRC:    @TRUE\n";
    for (const auto& [model, fromHeader] : {std::pair{"RLP-SX/16", 1}, std::pair{"RLP-MX/16", 0}}) {
        SCOPED_TRACE(model);
        auto editor = Editor(model);
        editor->ParseConfigFile(text);
        EXPECT_EQ(editor->GetDestCustomStatus(), fromHeader);
        EXPECT_EQ(editor->GetSourceCustomStatus(), 1) << "the next header is found either way";
    }
}

// "RLP-MX/16" reads a unit in hexadecimal, and a number above 15 again in decimal: 0A and 10 are
// key "A", 16 is key "16", 15 is key "F"; 20 names no key.
TEST_F(RlpFamilyTest, MxKeypadUnitsReadBack)
{
    MakeController();
    struct Case {
        const char* unit;
        int key;
    };
    for (const Case& c : {Case{"0A", mxkey::kA}, Case{"16", mxkey::kSixteen}, Case{"10", mxkey::kA},
                          Case{"15", mxkey::kF}, Case{"20", -1}}) {
        SCOPED_TRACE(c.unit);
        CRlpMXEditor editor(Context());
        ASSERT_EQ(editor.CreateDeviceRecord("MX"), 1);
        ASSERT_EQ(editor.LoadDevice("MX", CRlpEditor::kLoadStored), 1);
        editor.ParseConfigFile("[CONFIG_DEFINITION_DATA_START]\r\n[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\r\nVTR     ,V   ," +
                               std::string(c.unit) + "\r\n[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]\r\n"
                               "MON     ,M   ," + c.unit + "\r\n[END_CONFIG_FILE]\r\n");
        std::vector<int> carrying;
        for (int key = 0; key < 38; ++key)
            if (KeyText(editor, key) != " | " && editor.GetKeyRole(key) == RlpKeyRole::Keypad)
                carrying.push_back(key);
        EXPECT_EQ(carrying, c.key == -1 ? std::vector<int>{} : std::vector<int>{c.key});
        if (c.key != -1) {
            EXPECT_EQ(KeyText(editor, c.key), "VTR|MON");
        }
    }
}

// With no source group on any key the source section's blank row is 88 characters on
// "RLP-MX/16" and 93 on "RLP-SX/16"; a destination group on keys "1" and "0" gives the rows 01 and
// 00 on "RLP-MX/16" and the one row 01 on "RLP-SX/16".
TEST_F(RlpFamilyTest, MxAndSxDifferInTheSourceBlankRowAndTheDestinationKeypadRows)
{
    MakeController();
    const std::string blank88 =
        "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    \r\n";
    const std::string blank93 =
        "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    \r\n";
    const std::string dashes = "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n";
    const std::string keypadHeader =
        "[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]\r\n#\r\n"
        "# These keys are assigned from left ot right - top to bottom.\r\n# Name  ,Name\r\n#  8    , 4  , Unit\r\n"
        "# ----  ,----, --------\r\n";
    struct Case {
        const char* model;
        std::string sourceBlank;
        std::string destinationRows;
    };
    for (const Case& c : {Case{"RLP-MX/16", blank88, "MON     ,M   ,01\r\nMON     ,M   ,00\r\n\r\n\r\n"},
                          Case{"RLP-SX/16", blank93, "MON     ,M   ,01\r\n\r\n\r\n"}}) {
        SCOPED_TRACE(c.model);
        auto editor = NewPanel(c.model, c.model);
        ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"MON    1"}}, mxkey::kOne).assigned, 1);
        ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"MON    2"}}, mxkey::kZero).assigned, 1);
        const std::string file = editor->RenderConfigFile("P");
        EXPECT_NE(file.find("[ROUTER_SOURCE_DEFINITIONS_START]\r\n# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS\r\n"
                            "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16\r\n" +
                            dashes + c.sourceBlank + "\r\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"),
                  std::string::npos)
            << file;
        EXPECT_EQ(c.sourceBlank.size(), c.sourceBlank == blank88 ? 90u : 95u) << "with the line end";
        EXPECT_NE(file.find(keypadHeader + c.destinationRows), std::string::npos) << file;
    }
}

// "RLP-2": its end marker's writer puts no empty line before "[END_CONFIG_FILE]" (the empty lines
// there are the last section's own) and one after it; with source custom status on, the status
// rows of the sources on its direct keys come first.
TEST_F(RlpFamilyTest, Rlp2EndMarkerAndStatusRowsOfItsDirectKeysFirst)
{
    MakeController();
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    controller.SrcCustomStatus.resize(3);
    const std::tuple<int, const char*, const char*> records[] = {{1, "CAMLIVE", "CL"}, {2, "CAMREC", "CR"},
                                                                 {5, "VTRPLAY", "VP"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [device, name8, name4] = records[i];
        controller.SrcCustomStatus[i].rowIndex = static_cast<int>(i);
        controller.SrcCustomStatus[i].deviceIndex = device;
        controller.SrcCustomStatus[i].names8[0] = name8;
        controller.SrcCustomStatus[i].names4[0] = name4;
        controller.SrcCustomStatus[i].levelFlags[0] = 1;
    }
    ASSERT_EQ(controller.SaveToDataStore(kController), 1);

    CRlp2Editor editor(Context());
    ASSERT_EQ(editor.CreateDeviceRecord("RLP2"), 1);
    ASSERT_EQ(editor.LoadDevice("RLP2", CRlpEditor::kLoadStored), 1);
    ASSERT_EQ(editor.DropOnKey({DragKind::Sources, {"VTR    1", "CAM    2"}}, rlp2key::kSrc1).assigned, 2);
    editor.ToggleCustomStatus(1);
    const std::string file = editor.RenderConfigFile("RLP2");
    const std::string none = ",  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n";
    // VTR 1 and CAM 2 are on direct keys only (their rows in catalogue order); their status
    // records move to the front in the table's order, before that of CAM 1.
    EXPECT_NE(file.find("VTR    1,V  1,   5,  -1,   5,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n"
                        "CAM    2,C  2,   2,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n"
                        "STAT    ,STAT,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n"
                        "CAMREC  ,CR  ,   2" + none +
                        "VTRPLAY ,VP  ,   5" + none +
                        "CAMLIVE ,CL  ,   1" + none +
                        "ENDSTAT ,ENST,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n"
                        "\r\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"),
              std::string::npos)
        << file;
    const std::string end = "[ROUTER_SOURCE_DEFINITIONS_EXCLUDE_START]\r\n\r\n\r\n\r\n[END_CONFIG_FILE]\r\n\r\n";
    ASSERT_GE(file.size(), end.size());
    EXPECT_EQ(file.substr(file.size() - end.size()), end);
}

// The deletion replay reads each panel on an editor of its own: a panel replayed after another
// takes neither its default destination nor its keypad groups into its stored file.
TEST_F(RlpFamilyTest, ReplayNeverCarriesOnePanelIntoTheNext)
{
    MakeController();
    auto first = NewPanel("RLP-MX/16", "MX A");
    FillMx(*first);
    ASSERT_EQ(first->StoreToDataStore("MX A"), 1);
    auto second = NewPanel("RLP-MX/16", "MX B");
    ASSERT_EQ(second->DropOnKey({DragKind::Sources, {"VTR    1"}}, mxkey::kB).assigned, 1);
    ASSERT_EQ(second->DropOnKey({DragKind::Sources, {"CAM    2"}}, mxkey::kFour).assigned, 1);
    ASSERT_EQ(second->StoreToDataStore("MX B"), 1);

    // CAM 2 leaves the catalogue: CAM 1 keeps the group, so on both panels only its row goes.
    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {2}, {}));

    const auto checkSecond = [this] {
        const std::string stored = Read("MX B");
        EXPECT_EQ(stored.find("CAM    2,"), std::string::npos) << "replayed and stored";
        EXPECT_EQ(stored.find("MON"), std::string::npos) << "no default destination, no destination group of MX A";
        EXPECT_EQ(stored.find("CAM     ,C   ,01"), std::string::npos) << "no source group of MX A";
        EXPECT_NE(stored.find("CAM     ,C   ,04\r\nVTR     ,V   ,0B\r\n"), std::string::npos) << stored;
    };
    // One editor object for both panels, as the view's editor would be...
    auto replay = Editor("RLP-MX/16");
    ASSERT_EQ(replay->ApplyDeviceDeletions("MX A"), 1);
    ASSERT_EQ(replay->ApplyDeviceDeletions("MX B"), 1);
    checkSecond();
    EXPECT_NE(Read("MX A").find("MON    2,M  2,22,Y"), std::string::npos);
    EXPECT_EQ(Read("MX A").find("CAM    2,"), std::string::npos);
    // ...and the family's replay as the program registers it.
    ASSERT_EQ(first->StoreToDataStore("MX A"), 1);
    ASSERT_EQ(second->StoreToDataStore("MX B"), 1);
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes, nullptr);
    ASSERT_EQ(registrar.RegisterPanelFamily(RlpFamily()), 7);
    store.ApplyEditMessagesToPanels();
    checkSecond();
}

// A send run's temporary editors, made on the scheduler's thread, leave the panes' shared pane
// mode and next exclude row as the screen set them.
TEST_F(RlpFamilyTest, SendRunTemporariesLeaveThePanesAlone)
{
    MakeController();
    for (const char* model : {"RLP-MX/16", "RLP-SX/16", "RLP-2"})
        NewPanel(model, model);
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes, nullptr);
    ASSERT_EQ(registrar.RegisterPanelFamily(RlpFamily()), 7);
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::SourceList);
    CRlpEditor::SetNextExcludeRow(5);
    std::thread run([&] {
        for (const char* model : {"RLP-MX/16", "RLP-SX/16", "RLP-2"}) {
            CDeviceRefresher::Call call;
            call.model = model;
            call.deviceName = model;
            call.loadMode = CModelNames::kRefreshForSend;
            call.sendRun = true;
            EXPECT_TRUE(refreshes.Find(model)->refresher->Refresh(call).has_value()) << model;
        }
    });
    run.join();
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::SourceList);
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 5);
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    CRlpEditor::SetNextExcludeRow(0);
}

// "CAM1" (index 12, physical numbers on levels 1 and 3 only) on an "RLP-32" source key: its row
// has sixteen cells filled on the right; without a default destination the file ends with the
// blank direct-destination row, one empty line and the end marker.
TEST_F(RlpFamilyTest, Rlp32SourceRowAndFileEnd)
{
    auto editor = NewPanel("RLP-32", "CAM PANEL");
    CSrcDestDeviceList& sources = editor->EditController().Sources;
    ASSERT_GE(sources.AddDevice(MakeDevice(12, "CAM1", "CAM1", {1, 3})), 0);
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM1"}}, btnkey::kFirstSource).assigned, 1);
    const std::string file = editor->RenderConfigFile("CAM PANEL");
    EXPECT_NE(file.find("\r\nCAM1    ,CAM1,12  ,-1  ,12  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  "
                        "\r\n\r\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"),
              std::string::npos)
        << file;
    const std::string end = "[DIRECT_DESTINATION_DEFINITIONS_START]\r\n# Name  ,Name, Button  ,  Fix button\r\n"
                            "#  8    , 4  , Assigned,  assignment\r\n# ----  ,----, --------\r\n"
                            "        ,    ,  ,Y\r\n\r\n[END_CONFIG_FILE]\r\n\r\n";
    ASSERT_GE(file.size(), end.size());
    EXPECT_EQ(file.substr(file.size() - end.size()), end);
}

// The readers of the button panels: which rows take a key, which end the section, and the
// direct-destination rows by model and file format.
TEST_F(RlpFamilyTest, ButtonPanelReaders)
{
    MakeController();
    const std::string start = "[CONFIG_DEFINITION_DATA_START]\r\n[FLASH_VERSION_DATA_START]\r\nFILE_FORMAT:   @";
    struct Case {
        const char* what;
        const char* model;
        std::string format;
        std::string rows;
        // Keys with what they show afterwards (KeyText), and the default destination.
        std::vector<std::pair<int, std::string>> keys;
        std::string defaultDestination;
    };
    const std::string buttons = "\r\n[PANEL_BUTTON_DEFINITIONS_START]\r\n";
    const std::string direct = "[DIRECT_DESTINATION_DEFINITIONS_START]\r\n";
    const Case cases[] = {
        {"upper and lower numbers; 60 names no half; -1 ends the section", "RLP-64/8", "00.05",
         buttons + "CAM    1,C  1,26,Y\r\nVTR    1,V  1,85,Y\r\nCAM    2,C  2,60,Y\r\nCAM1    ,CM1 ,116,Y\r\n"
                   "CAM    2,C  2,-1,Y\r\nCAM    2,C  2,27,Y\r\n" + direct +
                   "MON    2,M  2,23,Y\r\nMON    1,M  1,22,Y\r\n",
         {{3, "CAM    1/VTR    1"}, {4, "/"}, {38, "/CAM1    "}, {btnkey::kDest, "MON    1/MON    2"}}, ""},
        {"a source row on the destination key's number", "RLP-64/8", "00.05",
         buttons + "CAM    1,C  1,22,Y\r\nCAM    1,C  1,23,Y\r\n",
         {{btnkey::kDest, "/"}}, ""},
        {"an older format: every button row, one direct destination", "RLP-64/8", "00.04",
         buttons + "CAM    1,C  1,26\r\nCAM    2,C  2,27\r\n" + direct + "MON    1,M  1,22\r\nMON    2,M  2,23\r\n",
         {{3, "CAM    1/"}, {4, "CAM    2/"}, {btnkey::kDest, "MON    1/"}}, ""},
        {"RLP-32: the first whole row is the default destination, whatever its number", "RLP-32", "00.05",
         buttons + "CAM    1,C  1,26,Y\r\nVTR    1,V  1,57,Y\r\n" + direct + "MON    1,M  1\r\nMON    2,M  2,30,Y\r\n"
                   "MON    1,M  1,22,Y\r\n",
         {{3, "CAM    1"}, {38, "VTR    1"}}, "MON    2"},
        {"RLP-32: a name the catalogue lacks is kept as read", "RLP-32", "00.05",
         "\r\n" + direct + "GONE    ,G   ,22,Y\r\n", {}, "GONE"},
        {"RLP-32: the blank row names none", "RLP-32", "00.05",
         "\r\n" + direct + "        ,    ,  ,Y\r\n", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model, c.model);
        editor->ParseConfigFile(start + c.format + c.rows + "[END_CONFIG_FILE]\r\n");
        for (const auto& [key, text] : c.keys)
            EXPECT_EQ(KeyText(*editor, key), text) << "key " << key;
        EXPECT_EQ(editor->GetDefaultDestination(), c.defaultDestination);
    }
}

// "RLP-64/8" writes the node id the store holds for the device; every reading starts from
// FILE_FORMAT "00.05" and an empty CUSTOMER_NAME.
TEST_F(RlpFamilyTest, Rlp64NodeIdFromTheStore)
{
    CQrtData header;
    header.SetName("NODE 64");
    header.SetModel("RLP-64/8");
    header.SetDeviceType(4);
    header.SetDeviceFamily(1);
    header.SetNodeId(7);
    ASSERT_EQ(store.AddDevice(header, "RLP-64/8"), 1);
    auto editor = Editor("RLP-64/8");
    editor->ParseConfigFile("[CONFIG_DEFINITION_DATA_START]\r\n[FLASH_VERSION_DATA_START]\r\nFILE_FORMAT:   @00.04\r\n"
                            "CUSTOMER_NAME: @OLD\r\n");
    ASSERT_EQ(store.WriteDeviceData("NODE 64", editor->RenderConfigFile("NODE 64")), 1);
    ASSERT_EQ(editor->LoadDevice("NODE 64", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor->GetHeader().nodeId, "7");
    const std::string file = editor->RenderConfigFile("NODE 64");
    EXPECT_NE(file.find("ZLNK_NODE_ID:  @7\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("SYSTEM_NAME:   @NODE 64.RLP-64/8    \r\n"), std::string::npos);
    EXPECT_NE(file.find("FILE_FORMAT:   @00.04\r\nCUSTOMER_NAME: @OLD\r\n"), std::string::npos) << "as stored";
    auto fresh = NewPanel("RLP-64/8", "NEW 64");
    EXPECT_EQ(fresh->GetHeader().fileFormat, "00.05");
    EXPECT_EQ(fresh->GetHeader().customerName, "");
}

// The source section names only devices on source keys: a source whose index is that of the
// destination on the destination key gets no row.
TEST_F(RlpFamilyTest, Rlp64SourceRowsComeFromSourceKeysOnly)
{
    MakeController();
    auto editor = NewPanel("RLP-64/8");
    ASSERT_GE(editor->EditController().Sources.AddDevice(MakeDevice(3, "SRC    3", "S  3", {1})), 0);
    ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"MON    1"}}, btnkey::kDest).assigned, 1);
    EXPECT_EQ(editor->GetHalfDevice(btnkey::kDest), "MON    1");
    const std::string file = editor->RenderConfigFile("P");
    EXPECT_EQ(file.find("SRC    3"), std::string::npos);
    EXPECT_NE(file.find("MON    1,M  1,3   ,"), std::string::npos);
    EXPECT_NE(file.find("#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n"
                        "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    \r\n\r\n"
                        "[ROUTER_PRIMARY_OUTPUT"),
              std::string::npos)
        << "the blank row";
}

// The deletion replay on one editor object for two "RLP-64/8" panels: the second panel's stored copy
// never takes the halves of the first.
TEST_F(RlpFamilyTest, Rlp64ReplayNeverCarriesHalvesIntoTheNextPanel)
{
    MakeController();
    auto first = NewPanel("RLP-64/8", "64 A");
    Fill64(*first);
    ASSERT_EQ(first->StoreToDataStore("64 A"), 1);
    auto second = NewPanel("RLP-64/8", "64 B");
    ASSERT_EQ(second->DropOnKey({DragKind::Sources, {"CAM1    "}}, 5, true).assigned, 1);
    ASSERT_EQ(second->DropOnKey({DragKind::Sources, {"VTR    1"}}, 6).assigned, 1);
    ASSERT_EQ(second->StoreToDataStore("64 B"), 1);

    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {5}, {}));

    auto replay = Editor("RLP-64/8");
    ASSERT_EQ(replay->ApplyDeviceDeletions("64 A"), 1);
    ASSERT_EQ(replay->ApplyDeviceDeletions("64 B"), 1);
    const std::string stored = Read("64 B");
    EXPECT_EQ(stored.find("VTR"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("CAM    1"), std::string::npos) << "nothing of 64 A";
    EXPECT_EQ(stored.find("MON"), std::string::npos) << "nothing of 64 A";
    EXPECT_NE(stored.find("CAM1    ,CM1 ,87,Y"), std::string::npos) << stored;
    EXPECT_EQ(Read("64 A").find("VTR"), std::string::npos);
    EXPECT_NE(Read("64 A").find("MON    2,M  2,23,Y"), std::string::npos);
}

}  // namespace
}  // namespace velk::test
