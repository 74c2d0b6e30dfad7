// The VDP family table against the model table, the grids each model sets up, and the rules
// by which devices go into the grids (drops, the panes' double clicks), the rename and the
// pass-code preset, all on the data face.
#include <string>
#include <vector>

#include "controller/HostedEditor.h"
#include "panels/rlp_vdp/VdpClasses.h"
#include "panels/rlp_vdp/VdpTestSupport.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using PaneMode = CRlpEditor::PaneMode;

std::vector<std::string> Captions(const CAuxGridTable& grid)
{
    std::vector<std::string> captions;
    for (int row = 1; row <= grid.GetRowCount(); ++row)
        captions.push_back(grid.GetValue(row, 0));
    return captions;
}

std::vector<std::string> Numbered(const std::string& caption, int first, int last)
{
    std::vector<std::string> captions;
    for (int n = first; n <= last; ++n)
        captions.push_back(caption + " " + std::to_string(n));
    return captions;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(VdpFamilyTable, NamesTheModelsOfTheVdpEditorKind)
{
    const std::vector<std::string_view> models = CModelNames::ModelsOfKind(CModelNames::EditorKind::Vdp);
    EXPECT_EQ(VdpFamilyTable().Models(), models);
    const std::vector<std::pair<std::string_view, int>> codes = {
        {"VDP-16160", 19}, {"VDP-1605", 20}, {"VDP-30", 21}, {"VDP-1602", 22}, {"VDP-1610", 31}, {"VDP-1600", 32},
        {"VDPD", 33},      {"JD-4", 34},     {"VDP-1910", 35}, {"VDP-40", 36}, {"VDP-260", 40}};
    ASSERT_EQ(models.size(), codes.size());
    for (const auto& [model, code] : codes) {
        const CModelNames::Row* row = CModelNames::Find(model);
        ASSERT_NE(row, nullptr) << model;
        EXPECT_EQ(row->typeCode, code) << model;
        EXPECT_EQ(row->family, CModelNames::Family::Vdp) << model;
        EXPECT_EQ(row->editorClass, "CVdpEditor") << model;
        EXPECT_EQ(row->stripMask, 0xDAF) << model;
    }
}

// Every model's grids: its row counts, the captions of its rows, the titles and headers.
TEST(VdpFamilyTable, EachModelSetsItsGridsUp)
{
    const auto entries = [](int n) { return Numbered("Entry", 1, n); };
    const std::vector<std::string> keypad = {"Keypad Button 0", "Keypad Button 1", "Keypad Button 2", "Keypad Button 3",
                                             "Keypad Button 4", "Keypad Button 5", "Keypad Button 6", "Keypad Button 7",
                                             "Keypad Button 8", "Keypad Button 9", "Keypad Button A", "Keypad Button B",
                                             "Keypad Button C", "Keypad Button D", "Keypad Button E", "Keypad Button F"};
    struct Case {
        const char* model;
        std::vector<std::string> sources;
        int destinations;
        bool sourceGroups;
        bool destinationGroups;
    };
    const Case cases[] = {
        {"VDP-16160", entries(320), 320, true, true},
        {"VDP-1605", entries(320), 10, true, false},
        {"VDP-30", Numbered("Button", 1, 90), 1, false, false},
        {"VDP-1602", Joined(Numbered("DirTake", 1, 2), entries(318)), 2, true, false},
        {"VDP-1610", entries(320), 20, true, false},
        {"VDP-1600", entries(320), 2, true, false},
        {"VDPD", entries(320), 320, true, true},
        {"JD-4", entries(320), 1, false, false},
        {"VDP-1910", entries(320), 20, true, false},
        {"VDP-40", Numbered("Button", 1, 40), 1, false, false},
        {"VDP-260", Joined(Numbered("DirTake", 1, 4), entries(256)), 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CVdpEditor editor(PanelEditorContext{}, c.model);
        EXPECT_EQ(Captions(editor.GetGrid(VdpGrid::Sources)), c.sources);
        EXPECT_EQ(Captions(editor.GetGrid(VdpGrid::Destinations)), Numbered("Dest", 1, c.destinations));
        EXPECT_EQ(Captions(editor.GetGrid(VdpGrid::SourceGroups)), c.sourceGroups ? keypad : std::vector<std::string>{});
        EXPECT_EQ(Captions(editor.GetGrid(VdpGrid::DestGroups)),
                  c.destinationGroups ? keypad : std::vector<std::string>{});
    }

    // The face of a grid: its title in the corner, two-line headers, every name a blank.
    CVdpEditor editor(PanelEditorContext{}, "VDP-16160");
    struct Face {
        VdpGrid grid;
        const char* title;
        const char* header1;
        const char* header2;
    };
    for (const Face& face : {Face{VdpGrid::Sources, " Sources ", "8 Char\nDevice Name", "4 Char\nDevice Name"},
                             Face{VdpGrid::Destinations, "Destinations", "8 Char\nDevice Name", "4 Char\nDevice Name"},
                             Face{VdpGrid::SourceGroups, "Source Group", "Long Device\nGroup Name", "Short Device\nGroup Name"},
                             Face{VdpGrid::DestGroups, "Destination Group", "Long Device\n Group Name",
                                  "Short Device\nGroup Name"}}) {
        const CAuxGridTable& grid = editor.GetGrid(face.grid);
        EXPECT_EQ(grid.GetColCount(), 2);
        EXPECT_EQ(grid.GetCell(0, 0), (CAuxGridTable::Cell{face.title, AuxRgb(192, 192, 192), AuxRgb(182, 0, 0), true}));
        EXPECT_EQ(grid.GetColWidth(0).measuredText, face.grid == VdpGrid::Sources ? "  Entry 100  " :
                                                    face.grid == VdpGrid::Destinations ? "  Destinations  " :
                                                    face.grid == VdpGrid::SourceGroups ? "  Keypad Button 0  " :
                                                                                         "  Destination Group  ");
        EXPECT_EQ(grid.GetValue(0, 1), face.header1);
        EXPECT_EQ(grid.GetValue(0, 2), face.header2);
        EXPECT_EQ(grid.GetCell(1, 0).interior, AuxRgb(220, 220, 220));
        EXPECT_EQ(grid.GetCell(grid.GetRowCount(), 2), (CAuxGridTable::Cell{" ", AuxRgb(255, 255, 255), 0, false}));
    }
}

// Drops on the grids: the side a grid takes, the rows that fit, group names in the group grids,
// and the pane mode and next row they leave for the panes' double clicks.
TEST_F(VdpFamilyTest, DropsFillRowsFromTheRowUnderThePoint)
{
    MakeController();
    struct Case {
        const char* what;
        VdpGrid grid;
        int row;
        DeviceDrag drag;
        int filled;
        PaneMode paneMode;
        int nextRow;
        std::vector<std::string> rows;
    };
    // A mode no drop sets, so that a drop that sets none shows.
    const PaneMode kNoDropMode = static_cast<PaneMode>(7);
    const Case cases[] = {
        {"five sources on row 318 of 320", VdpGrid::Sources, 318, {DragKind::Sources, {kCam1, kCam, kVtr, kCam1, kCam}},
         3, PaneMode::SourceList, 321, {"318:CAM1    |CAM1", "319:CAM    1|C  1", "320:VTR    1|V  1"}},
        {"sources on the source groups", VdpGrid::SourceGroups, 2, {DragKind::Sources, {kCam, kVtr}}, 2,
         PaneMode::SourceGroupList, 4, {"2:CAM|C", "3:VTR|V"}},
        {"destinations", VdpGrid::Destinations, 1, {DragKind::Destinations, {kMon2}}, 1, PaneMode::DestinationList, 2,
         {"1:MON    2|M  2"}},
        {"destinations on the destination groups", VdpGrid::DestGroups, 16, {DragKind::Destinations, {kMon1, kMon2}}, 1,
         PaneMode::DestinationGroupList, 17, {"16:MON|M"}},
        {"a name the catalogue does not hold", VdpGrid::Sources, 5, {DragKind::Sources, {"GONE    "}}, 1,
         PaneMode::SourceList, 6, {"5:GONE    |"}},
        {"destinations on the sources", VdpGrid::Sources, 1, {DragKind::Destinations, {kMon1}}, 0, kNoDropMode, 7, {}},
        {"sources on the destinations", VdpGrid::Destinations, 1, {DragKind::Sources, {kCam}}, 0, kNoDropMode, 7, {}},
        {"key functions", VdpGrid::Sources, 1, {DragKind::Functions, {"Take"}}, 0, kNoDropMode, 7, {}},
        {"on the title row", VdpGrid::Sources, 0, {DragKind::Sources, {kCam}}, 0, PaneMode::SourceList, 7, {}},
        {"below the last row", VdpGrid::DestGroups, 17, {DragKind::Destinations, {kMon1}}, 0,
         PaneMode::DestinationGroupList, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel("VDP-16160", "DROP " + std::to_string(&c - cases));
        CRlpEditor::SetPaneMode(kNoDropMode);
        CRlpEditor::SetNextExcludeRow(7);
        EXPECT_EQ(editor->DropOnGrid(c.grid, c.row, c.drag), c.filled);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), c.paneMode);
        EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), c.nextRow);
        EXPECT_EQ(FilledRows(*editor, c.grid), c.rows);
    }
}

// A double click in a pane fills the grid of the last drop at the next row; the side must be
// the grid's; the end of the grid ends it.
TEST_F(VdpFamilyTest, PaneDoubleClicksFollowTheLastDrop)
{
    MakeController();
    auto editor = NewPanel("VDP-1605", "PANES");
    CHostedEditor& hosted = *editor;
    struct Case {
        PaneMode paneMode;
        int nextRow;
        int kind;
        const char* name;
        VdpGrid grid;
        const char* row;  // what the row holds afterwards, or nullptr when nothing was filled
    };
    const Case cases[] = {
        {PaneMode::SourceList, 4, 1, kCam, VdpGrid::Sources, "4:CAM    1|C  1"},
        {PaneMode::SourceList, 4, 2, kMon1, VdpGrid::Destinations, nullptr},
        {PaneMode::DestinationList, 10, 2, kMon1, VdpGrid::Destinations, "10:MON    1|M  1"},
        {PaneMode::DestinationList, 11, 2, kMon2, VdpGrid::Destinations, nullptr},  // beyond the ten rows
        {PaneMode::DestinationList, 3, 1, kCam, VdpGrid::Sources, nullptr},
        {PaneMode::SourceGroupList, 16, 1, kVtr, VdpGrid::SourceGroups, "16:VTR|V"},
        {PaneMode::SourceGroupList, 1, 2, kMon1, VdpGrid::DestGroups, nullptr},
        // The model has no destination groups.
        {PaneMode::DestinationGroupList, 1, 2, kMon1, VdpGrid::DestGroups, nullptr},
        {PaneMode::PanelKeys, 1, 1, kCam, VdpGrid::Sources, nullptr},
        {PaneMode::SourceList, 0, 1, kCam, VdpGrid::Sources, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.paneMode)) + " " + c.name);
        for (VdpGrid grid : kVdpGrids)
            for (int row = 1; row <= editor->GetGrid(grid).GetRowCount(); ++row)
                CAuxGridTable::SetCellText(&editor->GetGrid(grid), row, 1, " ");
        CRlpEditor::SetPaneMode(c.paneMode);
        CRlpEditor::SetNextExcludeRow(c.nextRow);
        if (c.kind == 1)
            hosted.OnSourceDblClk(c.name);
        else
            hosted.OnDestinationDblClk(c.name);
        EXPECT_EQ(FilledRows(*editor, c.grid), c.row ? std::vector<std::string>{c.row} : std::vector<std::string>{});
        EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), c.nextRow + (c.row ? 1 : 0));
    }

    // After a destination drop a source double click does nothing until the next source drop.
    ASSERT_EQ(editor->DropOnGrid(VdpGrid::Destinations, 1, {DragKind::Destinations, {kMon1}}), 1);
    hosted.OnSourceDblClk(kCam);
    EXPECT_EQ(FilledRows(*editor, VdpGrid::Sources), std::vector<std::string>{});
    hosted.OnDestinationDblClk(kMon2);
    EXPECT_EQ(RowText(*editor, VdpGrid::Destinations, 2), "MON    2|M  2");
}

// The rename through the device-name area: at most 16 characters, never the name of another
// device of the store, never a name the store has no object for (OK could not store under it);
// each refusal is said at once and the panel keeps its name, so OK stores where it did.
TEST_F(VdpFamilyTest, RenameRefusesWhatWouldOverwriteAnotherDeviceOrCouldNotBeStored)
{
    MakeController();
    auto other = NewPanel("VDP-40", "OTHER PANEL");
    other->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kVtr}});
    ASSERT_EQ(other->StoreToDataStore("OTHER PANEL"), 1);
    const std::string otherStored = Read("OTHER PANEL");
    // An object the document no longer lists is still another device's configuration.
    ASSERT_EQ(store.CreateNamedObject("ORPHAN", "vdp40"), 1);

    auto editor = NewPanel("VDP-30", "STUDIO");
    editor->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {kCam1}});
    editor->SetPassCode("86420");
    struct Case {
        std::string name;
        std::string message;
    };
    const std::string taken = "already exists: renaming this panel to it would overwrite its stored configuration.";
    const std::string missing = "in the datastore, so this panel's configuration cannot be stored under that name.";
    const Case cases[] = {
        {"", CVdpEditor::kEmptyNameMessage},
        {"SEVENTEEN CHARS X", CVdpEditor::kNameTooLongMessage},
        {"OTHER PANEL", "Device OTHER PANEL " + taken},
        {"other panel", "Device other panel " + taken},
        {"ORPHAN", "Device ORPHAN " + taken},
        {kController, "Device QX7 " + taken},
        {"NEWNAME", "There is no device NEWNAME " + missing},
        {"SIXTEEN CHARS XY", "There is no device SIXTEEN CHARS XY " + missing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor->RenameDevice(c.name), c.message) << c.name;
        EXPECT_EQ(editor->GetDeviceName(), "STUDIO");
    }
    EXPECT_EQ(editor->OnOK(0), 1);
    EXPECT_EQ(Read("OTHER PANEL"), otherStored);
    EXPECT_EQ(store.FindDeviceIndex("NEWNAME"), -1);
    EXPECT_NE(Read("STUDIO").find("CAM1    ,CAM1,  12"), std::string::npos);

    // The panel's own name in another case is its own object: taken, and OK stores there.
    EXPECT_EQ(editor->RenameDevice("studio"), "");
    EXPECT_EQ(editor->GetDeviceName(), "studio");
    editor->DropOnGrid(VdpGrid::Sources, 2, {DragKind::Sources, {kVtr}});
    EXPECT_EQ(editor->OnOK(0), 1);
    EXPECT_NE(Read("STUDIO").find("VTR    1,V  1"), std::string::npos);

    // A store that fails is still said and logged, never with the pass code.
    ASSERT_EQ(store.RemoveDevice("STUDIO"), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(editor->OnOK(0), 0);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"Data could not be stored for device studio"});
    EXPECT_NE(ProgramLog().find("studio"), std::string::npos) << "the failed store is logged";
    EXPECT_EQ(ProgramLog().find("86420"), std::string::npos) << "the pass code never is";
}

// A new panel takes the program's pass-code preset, disabled; a file's own section wins.
TEST_F(VdpFamilyTest, NewPanelsTakeThePassCodePreset)
{
    EXPECT_EQ(vdp::PassCodePreset(), "000");
    for (const char* refused : {"12", "1234", "12a", "", " 12"})
        EXPECT_FALSE(vdp::SetPassCodePreset(refused)) << refused;
    EXPECT_TRUE(vdp::SetPassCodePreset("427"));
    EXPECT_EQ(vdp::PassCodePreset(), "427");

    auto editor = NewPanel("VDP-1610", "PRESET");
    EXPECT_EQ(editor->GetPassCode(), "427");
    EXPECT_EQ(editor->GetPassCodeEnabled(), 0);
    EXPECT_NE(editor->RenderConfigFile("PRESET").find("\r\n427,DISABLE\r\n"), std::string::npos);

    // The same editor on a panel whose file has its own code, then on a new panel again: the
    // first panel's code does not reach the second.
    editor->SetPassCode("951");
    editor->SetPassCodeEnabled(1);
    ASSERT_EQ(editor->StoreToDataStore("PRESET"), 1);
    ASSERT_EQ(editor->CreateDeviceRecord("FRESH", "VDP-1610"), 1);
    ASSERT_EQ(editor->LoadDeviceInView("PRESET", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor->GetPassCode(), "951");
    EXPECT_EQ(editor->GetPassCodeEnabled(), 1);
    ASSERT_EQ(editor->LoadDeviceInView("FRESH", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor->GetPassCode(), "427");
    EXPECT_EQ(editor->GetPassCodeEnabled(), 0);
}

// One editor serves every model: each load takes the model the store holds for the device.
TEST_F(VdpFamilyTest, OneEditorTakesEachDevicesModel)
{
    MakeController();
    ASSERT_EQ(NewPanel("VDP-40", "SMALL")->StoreToDataStore("SMALL"), 1);
    ASSERT_EQ(NewPanel("VDPD", "LARGE")->StoreToDataStore("LARGE"), 1);
    CVdpEditor editor(Context(), "JD-4");
    for (const auto& [name, model, code, sources, destinationGroups] :
         {std::tuple{"LARGE", "VDPD", 33, 320, 16}, std::tuple{"SMALL", "VDP-40", 36, 40, 0}}) {
        ASSERT_EQ(editor.LoadDeviceInView(name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(editor.GetModel(), model);
        EXPECT_EQ(editor.GetTypeCode(), code);
        EXPECT_EQ(editor.GetGrid(VdpGrid::Sources).GetRowCount(), sources);
        EXPECT_EQ(editor.GetGrid(VdpGrid::DestGroups).GetRowCount(), destinationGroups);
    }
    // A device of another family is nothing to the editor: it keeps its model.
    EXPECT_EQ(static_cast<CHostedEditor&>(editor).CreateDeviceRecord("AN RLP", "RLP-32"), -1);
    EXPECT_FALSE(Listed("AN RLP"));
}

// Registered by its table, the family gives every VDP model the working view's one editor, the
// deletion replay and the send runs' refresh.
TEST_F(VdpFamilyTest, TheFamilyRegistersEveryVdpModel)
{
    CRefreshTable refreshes;
    std::vector<std::string> hosted;
    CPanelFamilyRegistrar registrar(Context(), store, refreshes,
                                    [&](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                        ASSERT_NE(dynamic_cast<CVdpEditor*>(editor.get()), nullptr);
                                        hosted.push_back(editorClass);
                                    });
    EXPECT_EQ(registrar.RegisterPanelFamily(VdpFamily()), 11);
    EXPECT_EQ(hosted, std::vector<std::string>{"CVdpEditor"});
    for (std::string_view model : VdpFamilyTable().Models())
        EXPECT_TRUE(refreshes.Find(std::string(model))) << model;
}

}  // namespace
}  // namespace velk::test
