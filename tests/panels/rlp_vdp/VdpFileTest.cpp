// The VDP panel files: each model's default file and a filled file against bytes written by
// hand, read back stable; a round trip per model with one assignment of every kind; the deletion
// replay across models; the readers' variants and damaged text; the level map. The file's writer
// and reader on plain data: VdpFileDataTest.
#include <string>
#include <vector>

#include "panels/rlp_vdp/VdpClasses.h"
#include "panels/rlp_vdp/VdpFileSections.h"
#include "panels/rlp_vdp/VdpTestSupport.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The text of one section: from its header to the next header.
std::string Section(const std::string& file, const std::string& header)
{
    const size_t start = file.find(header);
    if (start == std::string::npos)
        return {};
    const size_t end = file.find("\n[", start + header.size());
    return file.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

TEST_F(VdpFamilyTest, EachModelsNewPanelWritesItsDefaultFile)
{
    for (const VdpDefaultFile& file : kVdpDefaultFiles) {
        SCOPED_TRACE(file.model);
        auto editor = NewPanel(file.model, file.model);
        const std::string expected = VdpDefaultFileBytes(file);
        const std::string rendered = editor->RenderConfigFile("PANEL");
        EXPECT_EQ(rendered, expected);
        // Read back into a fresh editor and written again: the same bytes.
        auto reread = Editor(file.model);
        reread->ParseConfigFile(rendered);
        EXPECT_EQ(reread->RenderConfigFile("PANEL"), rendered);
    }
}

// A "VDP-16160" with one assignment of every kind, a level map of its own, the calculator
// layout and an enabled pass code: rendered as written by hand, stored, opened on a fresh
// editor and rendered to the same bytes.
TEST_F(VdpFamilyTest, FilledPanelMatchesTheFileWrittenByHand)
{
    MakeController();
    auto editor = NewPanel("VDP-16160", "FILLED");
    EXPECT_EQ(editor->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kCam1}}), 1);
    EXPECT_EQ(editor->DropOnGrid(VdpGrid::Sources, 320, {DragKind::Sources, {kVtr}}), 1);
    EXPECT_EQ(editor->DropOnGrid(VdpGrid::Destinations, 2, {DragKind::Destinations, {kMon2}}), 1);
    EXPECT_EQ(editor->DropOnGrid(VdpGrid::SourceGroups, 1, {DragKind::Sources, {kCam1}}), 1);
    EXPECT_EQ(editor->DropOnGrid(VdpGrid::SourceGroups, 16, {DragKind::Sources, {kVtr}}), 1);
    EXPECT_EQ(editor->DropOnGrid(VdpGrid::DestGroups, 2, {DragKind::Destinations, {kMon1}}), 1);
    editor->GetLevelMap() = {0, 2, 1, -1, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1};
    editor->SetKeypadOrientation("CALC");
    editor->SetPassCode("123");
    editor->SetPassCodeEnabled(1);

    const std::string expected = VdpFilledFileBytes();
    const std::string rendered = editor->RenderConfigFile("FILLED");
    EXPECT_EQ(rendered, expected);
    ASSERT_EQ(editor->StoreToDataStore("FILLED"), 1);

    auto reopened = Editor("VDP-16160");
    ASSERT_EQ(reopened->LoadDeviceInView("FILLED", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(FilledRows(*reopened, VdpGrid::Sources), (std::vector<std::string>{"1:CAM1    |CAM1", "320:VTR    1|V  1"}));
    EXPECT_EQ(FilledRows(*reopened, VdpGrid::Destinations), std::vector<std::string>{"2:MON    2|M  2"});
    EXPECT_EQ(FilledRows(*reopened, VdpGrid::SourceGroups), (std::vector<std::string>{"1:CAM|C", "16:VTR|V"}));
    EXPECT_EQ(FilledRows(*reopened, VdpGrid::DestGroups), std::vector<std::string>{"2:MON|M"});
    EXPECT_EQ(reopened->GetKeypadOrientation(), "CALC");
    EXPECT_EQ(reopened->GetPassCode(), "123");
    EXPECT_EQ(reopened->GetPassCodeEnabled(), 1);
    EXPECT_EQ(reopened->RenderConfigFile("FILLED"), rendered);
}

// A "VDP-40" whose Sources grid has only row 3: 40 rows, no blank row; read back, only row 3.
TEST_F(VdpFamilyTest, OneSourceRowKeepsItsPosition)
{
    MakeController();
    auto editor = NewPanel("VDP-40", "FORTY");
    ASSERT_EQ(editor->DropOnGrid(VdpGrid::Sources, 3, {DragKind::Sources, {kCam1}}), 1);
    const std::string file = editor->RenderConfigFile("FORTY");
    EXPECT_EQ(Section(file, "[ROUTER_SOURCE_DEFINITIONS_START]"),
              Piece("source_header") + Repeated("nothing", 2) + Piece("row_cam1") + Repeated("nothing", 37) +
                  Piece("section_end"));
    auto reread = NewPanel("VDP-40", "FORTY READ");
    reread->ParseConfigFile(file);
    EXPECT_EQ(FilledRows(*reread, VdpGrid::Sources), std::vector<std::string>{"3:CAM1    |CAM1"});
}

// Every model: one assignment in each grid it has, its layout, pass code and level map, stored
// and read back by a fresh editor: the same grids, settings and bytes.
TEST_F(VdpFamilyTest, EveryModelRoundTripsOnAFreshEditor)
{
    MakeController();
    for (const VdpModelRow& model : VdpFamilyTable().Rows()) {
        const std::string name = "RT " + std::string(model.model);
        SCOPED_TRACE(name);
        auto editor = NewPanel(std::string(model.model), name);
        const int lastSource = model.sourceRows;
        ASSERT_EQ(editor->DropOnGrid(VdpGrid::Sources, lastSource - 1, {DragKind::Sources, {kCam, kVtr}}), 2);
        ASSERT_EQ(editor->DropOnGrid(VdpGrid::Destinations, model.destinationRows, {DragKind::Destinations, {kMon2}}), 1);
        if (model.sourceGroupRows > 0) {
            ASSERT_EQ(editor->DropOnGrid(VdpGrid::SourceGroups, 3, {DragKind::Sources, {kVtr}}), 1);
        }
        if (model.destinationGroupRows > 0) {
            ASSERT_EQ(editor->DropOnGrid(VdpGrid::DestGroups, 16, {DragKind::Destinations, {kMon1}}), 1);
        }
        editor->GetLevelMap() = {1, 0, 2, 3, -1, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1};
        editor->SetKeypadOrientation(model.layoutChoice ? "CALC" : "TELE");
        editor->SetPassCode("321");
        editor->SetPassCodeEnabled(1);
        const std::string rendered = editor->RenderConfigFile(name);
        ASSERT_EQ(editor->StoreToDataStore(name), 1);

        auto reopened = Editor(std::string(model.model));
        ASSERT_EQ(reopened->LoadDeviceInView(name, CRlpEditor::kLoadStored), 1);
        for (VdpGrid grid : kVdpGrids)
            EXPECT_EQ(FilledRows(*reopened, grid), FilledRows(*editor, grid)) << static_cast<int>(grid);
        EXPECT_EQ(FilledRows(*reopened, VdpGrid::Sources).size(), 2u);
        EXPECT_EQ(reopened->GetLevelMap(), editor->GetLevelMap());
        // Without the layout choice the file says "CALC"; with it, the choice is kept.
        EXPECT_EQ(reopened->GetKeypadOrientation(), "CALC");
        EXPECT_EQ(reopened->GetPassCode(), model.passCode ? "321" : vdp::PassCodePreset());
        EXPECT_EQ(reopened->GetPassCodeEnabled(), model.passCode ? 1 : 0);
        EXPECT_EQ(reopened->RenderConfigFile(name), rendered);
    }
}

// The source list's OK after a source and a destination were deleted: each listed panel is
// replayed on a fresh editor of its own model and grids, and stored only when it named one.
TEST_F(VdpFamilyTest, DeletionReplayKeepsEachPanelsOwnModel)
{
    MakeController();
    auto big = NewPanel("VDP-16160", "BIG");
    big->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kCam1, kVtr}});
    big->DropOnGrid(VdpGrid::Destinations, 1, {DragKind::Destinations, {kMon1, kMon2}});
    big->DropOnGrid(VdpGrid::SourceGroups, 1, {DragKind::Sources, {kCam1, kVtr}});
    big->DropOnGrid(VdpGrid::DestGroups, 1, {DragKind::Destinations, {kMon2}});
    ASSERT_EQ(big->StoreToDataStore("BIG"), 1);
    auto small = NewPanel("JD-4", "SMALL");
    small->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kVtr, kCam1}});
    small->DropOnGrid(VdpGrid::Destinations, 1, {DragKind::Destinations, {kMon2}});
    ASSERT_EQ(small->StoreToDataStore("SMALL"), 1);
    auto untouched = NewPanel("VDP-40", "UNTOUCHED");
    untouched->DropOnGrid(VdpGrid::Sources, 2, {DragKind::Sources, {kCam1}});
    ASSERT_EQ(untouched->StoreToDataStore("UNTOUCHED"), 1);
    const std::string untouchedBefore = Read("UNTOUCHED");

    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {5}, {4}));
    // Registered as the program registers the family; a replay that stores writes a new date.
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Context(LocalTime(2027, 1, 2, 8, 0, 0)), store, refreshes, nullptr);
    ASSERT_EQ(registrar.RegisterPanelFamily(VdpFamily()), 11);
    store.ApplyEditMessagesToPanels();

    const std::string bigFile = Read("BIG");
    EXPECT_NE(bigFile.find("FILE_DATE:     @01/02/2027"), std::string::npos);
    EXPECT_EQ(bigFile.find("VTR"), std::string::npos) << "the row and the group no device has any more";
    EXPECT_EQ(bigFile.find("MON    2"), std::string::npos);
    auto bigNow = Editor("VDP-16160");
    ASSERT_EQ(bigNow->LoadDeviceInView("BIG", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(FilledRows(*bigNow, VdpGrid::Sources), std::vector<std::string>{"1:CAM1    |CAM1"});
    EXPECT_EQ(FilledRows(*bigNow, VdpGrid::Destinations), std::vector<std::string>{"1:MON    1|M  1"});
    EXPECT_EQ(FilledRows(*bigNow, VdpGrid::SourceGroups), std::vector<std::string>{"1:CAM|C"});
    EXPECT_EQ(FilledRows(*bigNow, VdpGrid::DestGroups), std::vector<std::string>{"1:MON|M"}) << "MON 1 keeps it";
    EXPECT_EQ(Count(Section(bigFile, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"), "\r\nNOTHING "), 319u);
    EXPECT_EQ(Count(bigFile, "BUTTON_DEFINITIONS_START]"), 2u) << "both keypad sections";
    EXPECT_EQ(Count(bigFile, "[PANEL_PASSWORD_DEF]"), 1u);

    const std::string smallFile = Read("SMALL");
    EXPECT_NE(smallFile.find("FILE_DATE:     @01/02/2027"), std::string::npos);
    EXPECT_EQ(smallFile.find("VTR"), std::string::npos);
    auto smallNow = Editor("JD-4");
    ASSERT_EQ(smallNow->LoadDeviceInView("SMALL", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(FilledRows(*smallNow, VdpGrid::Sources), std::vector<std::string>{"2:CAM1    |CAM1"})
        << "every other row keeps its place";
    EXPECT_EQ(Section(smallFile, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"),
              Piece("output_header") + Piece("nothing") + Piece("blank_end"));
    EXPECT_EQ(smallFile.find("BUTTON_DEFINITIONS_START]"), std::string::npos);
    EXPECT_EQ(smallFile.find("[PANEL_PASSWORD_DEF]"), std::string::npos);

    EXPECT_EQ(Read("UNTOUCHED"), untouchedBefore) << "a panel that named no deleted device is not stored";
}

// A grid name that only a free slot of the catalogue still holds (its device deleted) names no
// device, whatever device took its index since: the row says "NOTHING".
TEST_F(VdpFamilyTest, NameOfADeletedDeviceIsNothingEvenWhenItsIndexIsReused)
{
    MakeController();
    auto editor = NewPanel("VDP-40", "REUSED");
    ASSERT_EQ(editor->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kVtr}}), 1);
    CSrcDestDeviceList& sources = editor->EditController().Sources;
    sources.ClearAll();  // every slot free; "VTR    1" stays in its slot with index 5
    ASSERT_EQ(sources.LookupIndexByName(kVtr), 5);
    ASSERT_GE(sources.AddDevice(MakeDevice(5, "NEWCAM  ", "NEW", {1})), 0);
    ASSERT_EQ(sources.LookupIndexByName(kVtr), 5);
    ASSERT_EQ(sources.GetName8(5), "NEWCAM  ");
    const std::string file = editor->RenderConfigFile("REUSED");
    EXPECT_EQ(file.find("NEWCAM"), std::string::npos);
    EXPECT_EQ(Section(file, "[ROUTER_SOURCE_DEFINITIONS_START]"),
              Piece("source_header") + Repeated("nothing", 40) + Piece("blank_end"));
}

// The readers over text written elsewhere: line ends, fillings, rows the catalogue does not
// hold, the custom-status rows, rows beyond the grid, keypad units, a missing start mark.
TEST_F(VdpFamilyTest, ReadersTakeRowsByPosition)
{
    MakeController();
    const std::string file =
        "[CONFIG_DEFINITION_DATA_START]\n"
        "[ROUTER_SOURCE_DEFINITIONS_START]\r\n"
        "# comment\r\n"
        "CAM1,CAM1,  12\r\n"               // another filling of "CAM1    "
        "GONE    ,GONE,   7\r"             // not in the catalogue; CR alone ends a line
        "NOTHING ,NOTH,  -1\n"
        "VTR    1\r\n"                     // no second field: no position
        "\r\n"
        "VTR    1,V  1,   5\r\n"           // row 4
        "STAT    ,STAT,  -1\r\n"           // the custom-status rows end what is read
        "CAM    1,C  1,   1\r\n"
        "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n"
        "MON    1,M  1,   3\r\n"
        "MON    2,M  2,   4\r\n"           // beyond the one destination row of a "VDP-30"
        "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\r\n"
        "  VTR   ,  V ,0F\r\n"             // row 1 whatever its unit says
        "NOGROUP ,N   ,01\r\n"
        "[END_CONFIG_FILE]\r\n";
    // A "VDP-30" has one destination row and no keypad, a "VDP-1602" two and a keypad.
    const std::pair<const char*, std::vector<std::string>> models[] = {
        {"VDP-30", {"1:MON    1|M  1"}}, {"VDP-1602", {"1:MON    1|M  1", "2:MON    2|M  2"}}};
    for (const auto& [model, destinations] : models) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model, std::string("R ") + model);
        editor->ParseConfigFile(file);
        EXPECT_EQ(FilledRows(*editor, VdpGrid::Sources),
                  (std::vector<std::string>{"1:CAM1    |CAM1", "4:VTR    1|V  1"}));
        EXPECT_EQ(RowText(*editor, VdpGrid::Sources, 2), "|");
        EXPECT_EQ(RowText(*editor, VdpGrid::Sources, 5), " | ") << "not read after STAT";
        EXPECT_EQ(FilledRows(*editor, VdpGrid::Destinations), destinations);
        if (editor->GetVdpModel().sourceGroupRows > 0) {
            EXPECT_EQ(FilledRows(*editor, VdpGrid::SourceGroups), std::vector<std::string>{"1:VTR|V"});
        }
    }

    // Definitions before the start mark: the file gives none.
    auto editor = NewPanel("VDP-40", "NO START");
    editor->ParseConfigFile("[ROUTER_SOURCE_DEFINITIONS_START]\r\nCAM1    ,CAM1\r\n[CONFIG_DEFINITION_DATA_START]\r\n");
    EXPECT_EQ(FilledRows(*editor, VdpGrid::Sources), std::vector<std::string>{});
}

// A keypad row names a group some device of the catalogue belongs to; read again on the same
// editor after the catalogue or the group table changed, the rows follow the change.
TEST_F(VdpFamilyTest, KeypadGroupsFollowTheCatalogueBetweenReads)
{
    MakeController();
    const std::string file =
        "[CONFIG_DEFINITION_DATA_START]\r\n"
        "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\r\n"
        "VTR     ,V   ,01\r\n"
        "CAM     ,C   ,02\r\n"
        "[END_CONFIG_FILE]\r\n";
    auto editor = NewPanel("VDP-16160", "GROUPS");
    editor->ParseConfigFile(file);
    EXPECT_EQ(FilledRows(*editor, VdpGrid::SourceGroups), (std::vector<std::string>{"1:VTR|V", "2:CAM|C"}));

    // The only VTR source moves to another group: VTR is no group of the sources any more.
    editor->EditController().Sources.GetDeviceByName(kVtr)->group = 0;
    editor->ParseConfigFile(file);
    EXPECT_EQ(FilledRows(*editor, VdpGrid::SourceGroups), std::vector<std::string>{"2:CAM|C"});

    // The group is renamed in the table: the file's name is no group either.
    ASSERT_EQ(editor->EditController().SetGroupName({0, "CAMS", -1}), 0);
    editor->ParseConfigFile(file);
    EXPECT_EQ(FilledRows(*editor, VdpGrid::SourceGroups), std::vector<std::string>{});
}

// Damaged text ends the reading cleanly: what came before stays, nothing grows beyond bounds.
TEST_F(VdpFamilyTest, DamagedTextStopsCleanly)
{
    MakeController();
    const std::string start = "[CONFIG_DEFINITION_DATA_START]\r\n[ROUTER_SOURCE_DEFINITIONS_START]\r\nCAM1    ,CAM1\r\n";
    const std::string longLine(1 << 20, 'X');
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"truncated in a row", start + "VTR    1,V "},
        {"truncated in a header", start + "[ROUTER_PRIMARY_OUT"},
        {"0xFF in the middle", start + "VTR    1,V  1\r\n\xFFVTR    1,V  1\r\n"},
        {"a 1 MB line", start + "VTR    1," + longLine + "\r\n[PANEL_PASSWORD_DEF]\r\n" + longLine + ",ENABLE\r\n"
                            "[PANEL_KEYPAD_ORIENTATION_DEF]\r\n" + longLine + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel("JD-4", std::string("D ") + std::to_string(&c - cases));
        editor->ParseConfigFile(c.text);
        EXPECT_EQ(RowText(*editor, VdpGrid::Sources, 1), "CAM1    |CAM1");
        EXPECT_LE(editor->GetPassCode().size(), vdpfile::kMaxFieldChars);
        EXPECT_LE(editor->GetKeypadOrientation().size(), vdpfile::kMaxFieldChars);
        for (int row = 2; row <= 3; ++row)
            EXPECT_LE(RowText(*editor, VdpGrid::Sources, row).size(), 2 * vdpfile::kMaxFieldChars + 1);
        EXPECT_LT(editor->RenderConfigFile("D").size(), 100000u);
    }
}

// The VDP panels take eight entries of the level map; an entry that names no level of the
// panel is written unmapped.
TEST_F(VdpFamilyTest, LevelMapTakesEightEntries)
{
    MakeController();
    struct Case {
        const char* row;
        vdpfile::LevelMap map;
    };
    const vdpfile::LevelMap none = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const Case cases[] = {
        {"0003,0002,0001,0000,0004,0005,0006,0007,0008,0009,0010,0011,0012,0013,0014,0015,",
         {3, 2, 1, 0, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"0003,0002,0001,0000,0004,0005,0006,0007,0008,0009,0010,0011,0012,0013,0014,", none},
        {"0099,0016,-005,0015,   4,-001,0006,0007,0008,0009,0010,0011,0012,0013,0014,0015,",
         {-1, -1, -1, 15, 4, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto editor = NewPanel("VDP-40", "MAP " + std::to_string(&c - cases));
        editor->ParseConfigFile(std::string("[CONFIG_DEFINITION_DATA_START]\r\n"
                                            "[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]\r\n# L1\r\n") +
                                c.row + "\r\n[END_CONFIG_FILE]\r\n");
        EXPECT_EQ(editor->GetLevelMap(), c.map);
    }

    // A map that names levels the panel does not have (set elsewhere than from a file): the
    // row says -1 there and never reads past the device's sixteen levels.
    auto editor = NewPanel("VDP-40", "WIDE");
    editor->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kCam1}});
    editor->GetLevelMap() = {0, 40, -7, 2, 16, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 65535};
    EXPECT_NE(editor->RenderConfigFile("WIDE").find("\r\nCAM1    ,CAM1,  12,  -1,  -1,  12,  -1,"), std::string::npos);
}

}  // namespace
}  // namespace velk::test
