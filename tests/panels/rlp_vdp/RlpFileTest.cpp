// The RLP panel files: each model's default file and the filled files of the two panels with a
// face against bytes written by hand, read back stable, the deletion replay, and the readers'
// variants and damaged text.
#include <string>
#include <vector>

#include "panels/rlp_vdp/RlpFileSections.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "panels/rlp_vdp/RlpTestSupport.h"
#include "panels/rlp_vdp/RlpXYEditor.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using namespace rlpkey;

struct DefaultFile {
    const char* model;
    std::vector<const char*> pieces;
};

// A new panel of each model, with no controller configured: every section has its blank rows.
const DefaultFile kDefaultFiles[] = {
    {"RLP-32",
     {"title", "flash", "l2p", "source_blank88", "output_blank88_two_lines", "panel_button_blank",
      "direct_destination_blank", "end_tight"}},
    {"RLP-2",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_blank93", "panel_button_blank",
      "direct_destination_blank", "keypad_blank_spaced", "keypad_destinations_blank_spaced", "source_exclude_empty",
      "end_tight"}},
    {"RLP-64/8",
     {"title", "flash_named", "l2p", "source_blank88", "output_blank88", "panel_button_blank",
      "direct_destination_blank", "end"}},
    {"RLP-XY/16",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_blank93", "panel_button_blank",
      "direct_destination_blank", "keypad_blank", "keypad_destinations_blank", "source_exclude_empty",
      "output_exclude_empty", "end"}},
    {"RLP-SX/16",
     {"title", "flash", "misc_off", "l2p", "source_blank93", "output_blank93", "direct_destination_blank",
      "keypad_blank_spaced_two_lines", "keypad_destinations_blank_spaced_two_lines", "source_exclude_empty",
      "output_exclude_empty", "end"}},
    {"RLP-MX/16",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_blank93", "direct_destination_blank",
      "keypad_blank_spaced_two_lines", "keypad_destinations_blank_spaced_two_lines", "source_exclude_empty",
      "output_exclude_empty", "end"}},
    {"RLP-SD16",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_sd16_blank", "panel_button_blank",
      "direct_destination_blank", "keypad_sd16_empty", "keypad_destinations_sd16_empty", "source_exclude_empty",
      "output_exclude_empty", "end"}},
};

std::string Assemble(const std::vector<const char*>& pieces)
{
    std::string bytes;
    for (const char* piece : pieces)
        bytes += PanelGolden(std::string("rlp_vdp/") + piece + ".txt");
    return bytes;
}

TEST_F(RlpFamilyTest, EachModelsNewPanelWritesItsDefaultFile)
{
    for (const DefaultFile& file : kDefaultFiles) {
        SCOPED_TRACE(file.model);
        auto editor = NewPanel(file.model, file.model + std::string(" P"));
        const std::string rendered = editor->RenderConfigFile("PANEL");
        EXPECT_EQ(rendered, Assemble(file.pieces));
        // Read back into a fresh editor and written again: the same bytes.
        auto reread = Editor(file.model);
        reread->ParseConfigFile(rendered);
        EXPECT_EQ(reread->RenderConfigFile("PANEL"), rendered);
    }
}

struct FilledFile {
    const char* model;
    bool xy;
    std::vector<const char*> pieces;
};

const FilledFile kFilledFiles[] = {
    {"RLP-SD16", false,
     {"title", "flash", "misc_off", "l2p", "source_sd16_filled", "output_sd16_filled", "panel_button_filled",
      "direct_destination_filled", "keypad_sd16_filled", "keypad_destinations_sd16_filled", "source_exclude_filled",
      "output_exclude_filled", "end"}},
    {"RLP-XY/16", true,
     {"title", "flash", "misc_off", "l2p", "source_xy_filled", "output_xy_filled", "panel_button_filled",
      "direct_destination_filled", "keypad_xy_filled", "keypad_destinations_xy_filled", "source_exclude_filled",
      "output_exclude_filled", "end"}},
};

// A panel with one assignment of every kind: rendered as written by hand, stored, opened on a
// fresh editor with the same keys and rendered to the same bytes; a deleted source and a deleted
// destination are cleared from its stored copy.
TEST_F(RlpFamilyTest, FilledPanelsRoundTripAndLoseDeletedDevices)
{
    MakeController();
    for (const FilledFile& file : kFilledFiles) {
        SCOPED_TRACE(file.model);
        const std::string name = std::string("FILLED ") + (file.xy ? "XY" : "SD");
        auto editor = NewPanel(file.model, name);
        Fill(*editor, file.xy);
        const std::string rendered = editor->RenderConfigFile("PANEL");
        EXPECT_EQ(rendered, Assemble(file.pieces));
        ASSERT_EQ(editor->StoreToDataStore(name), 1);

        auto reopened = Editor(file.model);
        ASSERT_EQ(reopened->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        for (int key = 0; key < editor->GetButtons().GetButtonCount(); ++key)
            EXPECT_EQ(KeyText(*reopened, key), KeyText(*editor, key)) << "key " << key;
        EXPECT_EQ(reopened->GetSourceExcludeList().GetValue(1, 1), "CAM    2");
        EXPECT_EQ(reopened->RenderConfigFile("PANEL"), rendered);
    }

    // The source list's OK: VTR 1 and MON 2 leave the catalogues and every panel is replayed.
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    const std::string vtr = controller.Sources.GetName8(5);
    const std::string mon = controller.Destinations.GetName8(4);
    for (auto [list, gone] : {std::pair{&controller.Sources, 5}, std::pair{&controller.Destinations, 4}}) {
        std::vector<CSrcDestDeviceDef> kept;
        for (int slot = 0; slot < list->GetSize(); ++slot)
            if (const CSrcDestDeviceDef* device = list->GetDeviceAtSlot(slot); device && device->deviceIndex != gone)
                kept.push_back(*device);
        list->ClearAll();
        for (const CSrcDestDeviceDef& device : kept)
            ASSERT_GE(list->AddDevice(device), 0);
    }
    ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    edit_message deletedSource;
    deletedSource.kind = CEditMessageQueues::kSourceDeleted;
    deletedSource.name = vtr;
    store.QueueEditMessage(1, deletedSource);
    edit_message deletedDestination;
    deletedDestination.kind = CEditMessageQueues::kDestinationDeleted;
    deletedDestination.name = mon;
    store.QueueEditMessage(1, deletedDestination);
    // The family's replay, registered as the program registers it, runs each panel on a fresh
    // editor of its own model.
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes, nullptr);
    ASSERT_EQ(registrar.RegisterPanelFamily(RlpFamily()), 7);
    store.ApplyEditMessagesToPanels();
    for (const FilledFile& file : kFilledFiles) {
        SCOPED_TRACE(file.model);
        const std::string name = std::string("FILLED ") + (file.xy ? "XY" : "SD");
        const std::string stored = Read(name);
        EXPECT_EQ(stored.find("VTR"), std::string::npos) << "row, key and keypad group gone";
        EXPECT_EQ(stored.find("MON    2"), std::string::npos);
        EXPECT_NE(stored.find("MON     ,M   ,"), std::string::npos) << "MON 1 keeps its group on the keypad";
        auto reopened = Editor(file.model);
        ASSERT_EQ(reopened->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(KeyText(*reopened, kSrc5), "");
        EXPECT_EQ(KeyText(*reopened, kDest2), "");
        EXPECT_EQ(KeyText(*reopened, kSrc1), "CAM    1");
        EXPECT_EQ(KeyText(*reopened, kA), " | ");
    }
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

// An "RLP-XY/16" keypad: key "A" is written 0A, key "16" is written 16, and both read back.
TEST_F(RlpFamilyTest, XyKeypadUnitsAreHexadecimalBelowSixteen)
{
    MakeController();
    CRlpXYEditor editor(Context());
    ASSERT_EQ(editor.CreateDeviceRecord("XY"), 1);
    ASSERT_EQ(editor.LoadDevice("XY", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor.GetButtons().GetUpperLabel(kTen), "16");
    EXPECT_EQ(editor.DropOnKey({1, {"VTR    1"}}, kA).assigned, 1);
    EXPECT_EQ(editor.DropOnKey({1, {"CAM    1"}}, kTen).assigned, 1);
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

// The models whose keys come with their own editor later keep the rows of their key sections
// as read: a stored panel is rendered again without losing them.
TEST_F(RlpFamilyTest, ModelsWithoutAFaceKeepTheirKeySectionsAsRead)
{
    const std::string rows =
        "[CONFIG_DEFINITION_DATA_START]\r\n"
        "[ROUTER_SOURCE_DEFINITIONS_START]\r\n"
        "# comment\r\n"
        "CAM    1,C  1,   1,   1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n"
        "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\r\n"
        "CAM     ,C   ,01\r\n"
        "\r\n"
        "VTR     ,V   ,0A\r\n"
        "[DIRECT_DESTINATION_DEFINITIONS_START]\r\n"
        "MON    1,M  1,22,Y\r\n"
        "[END_CONFIG_FILE]\r\n";
    for (const char* model : {"RLP-2", "RLP-MX/16", "RLP-SX/16"}) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model, std::string("KEPT ") + model);
        ASSERT_EQ(store.WriteDeviceData(std::string("KEPT ") + model, rows), 1);
        auto reopened = Editor(model);
        ASSERT_EQ(reopened->LoadDevice(std::string("KEPT ") + model, CRlpEditor::kLoadStored), 1);
        const std::string file = reopened->RenderConfigFile("KEPT");
        EXPECT_NE(file.find("  -1,  -1\r\n\r\n[ROUTER_PRIMARY_OUTPUT"), std::string::npos) << file;
        EXPECT_NE(file.find("CAM     ,C   ,01\r\nVTR     ,V   ,0A\r\n\r\n\r\n"), std::string::npos);
        EXPECT_NE(file.find("MON    1,M  1,22,Y\r\n\r\n\r\n"), std::string::npos);
        EXPECT_EQ(file.find("# comment"), std::string::npos) << "comments are the family's own";
    }
}

}  // namespace
}  // namespace velk::test
