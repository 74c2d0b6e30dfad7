// The small MKP panels' configuration file: the bytes of each model's default file and of a
// filled MKP-XY file against files written by hand, round trips through the store, the deletion
// replay, and the readers' rules (marker line, old files, unit codes, blank rows, damaged text).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/QrtData.h"
#include "panels/mkp_small/MkpSmallClasses.h"
#include "panels/mkp_small/MkpSmallFileReader.h"
#include "panels/mkp_small/MkpSmallFileWriter.h"
#include "panels/mkp_small/MkpSmallFormat.h"
#include "panels/mkp_small/MkpSmallFixture.h"
#include "platform/Format.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

class MkpSmallFileTest : public MkpSmallFixture {
protected:
    // A panel listed with a node id of its own.
    void ListPanel(const std::string& name, const std::string& model, int nodeId)
    {
        CQrtData header;
        header.SetDeviceType(4);
        header.SetDeviceFamily(1);
        header.SetName(name);
        header.SetModel(model);
        header.SetNodeId(nodeId);
        ASSERT_NE(store.AddDevice(header, model), 0);
    }

    // The registered family's deletion replay of the queued messages.
    void ReplayDeletions(const std::vector<std::pair<int, std::string>>& deleted)
    {
        CRefreshTable refreshes;
        CPanelFamilyRegistrar registrar(Context(), store, refreshes, {});
        ASSERT_EQ(registrar.RegisterPanelFamily(MkpSmallFamily()), 5);
        for (const auto& [kind, name] : deleted) {
            edit_message message;
            message.kind = kind;
            message.name = name;
            store.QueueEditMessage(1, message);
        }
        store.ApplyEditMessagesToPanels();
    }

    // The controller without the named devices, stored: what the list editor's OK leaves.
    void DeleteFromController(const std::string& source, const std::string& destination)
    {
        CQX7Editor controller(EditorContext{&store, {}});
        ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        for (CSrcDestDeviceList* list : {&controller.Sources, &controller.Destinations}) {
            for (int slot = 0; slot < list->GetSize(); ++slot) {
                CSrcDestDeviceDef* device = list->GetDeviceAtSlot(slot);
                if (device != nullptr && (device->name8 == source || device->name8 == destination))
                    device->inUse = 0;
            }
        }
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }

    static std::string Section(const std::string& file, std::string_view header)
    {
        const size_t start = file.find(header);
        if (start == std::string::npos)
            return {};
        const size_t end = file.find("\r\n[", start + 1);
        return file.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    }
};

// Each model's default file and a filled MKP-XY file are the bytes written by hand from the
// format; reading what was written and writing again gives the same bytes.
TEST_F(MkpSmallFileTest, FilesAreTheBytesWrittenByHand)
{
    struct Case {
        const char* model;
        const char* golden;
        void (*fill)(CMkpSmallEditor&);
        int nodeId;
    };
    const Case cases[] = {
        {"MKP-XY", "mkp_xy_default.conf", nullptr, 0}, {"MKP-MX", "mkp_mx_default.conf", nullptr, 0},
        {"MKP-SX", "mkp_sx_default.conf", nullptr, 0}, {"MKP-1", "mkp_1_default.conf", nullptr, 0},
        {"MKP-2", "mkp_2_default.conf", nullptr, 0},   {"MKP-XY", "mkp_xy_filled.conf", FillMkpXY, 9},
    };
    int panel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string name = "GOLDEN " + std::to_string(++panel);
        ListPanel(name, c.model, c.nodeId);
        auto editor = Editor(c.model);
        ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        if (c.fill)
            c.fill(*editor);
        const std::string golden = PanelGolden(std::string("mkp_small/") + c.golden);
        EXPECT_EQ(editor->RenderConfigFile(name), golden);
        ASSERT_EQ(editor->StoreToDataStore(name), 1);
        EXPECT_EQ(Reopen(name, c.model)->RenderConfigFile(name), golden) << "read back and written again";
    }
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

// One assignment of every kind, written and read on a fresh editor of each model: names with
// their blanks, both halves of pair keys, labels of device keys, the default destination, the
// exclude lists, the level map; then a deletion replay clears the deleted devices' keys and
// rows, and stores only the panels it changed.
TEST_F(MkpSmallFileTest, RoundTripAndDeletionReplayPerModel)
{
    for (const MkpSmallModel& row : mkpsmall::Table().Rows()) {
        SCOPED_TRACE(row.model);
        const std::string name = std::string("RT ") + row.model;
        auto editor = NewPanel(name, row.model);
        CButtonList& keys = editor->GetButtons();
        // Plain keys turned into device keys of each kind, and the first device key.
        std::vector<int> plain;
        int deviceKey = -1;
        for (int entry = 1; entry < keys.GetButtonCount(); ++entry) {
            if (keys.GetButtonNumber(entry) == -1)
                continue;  // a caption cell
            if (keys.GetFunctionGroup(entry) == 6 && deviceKey == -1)
                deviceKey = entry;
            else if (keys.GetFunctionGroup(entry) != 6 && plain.size() < 4)
                plain.push_back(entry);
        }
        ASSERT_EQ(plain.size(), 4u);
        ASSERT_NE(deviceKey, -1);
        const auto make = [&](int entry, int group, int upper, int lower) {
            keys.SetFunctionGroup(entry, group);
            keys.SetFunctionNumber(entry, entry);
            keys.SetUpperDevice(entry, upper);
            keys.SetLowerDevice(entry, lower);
        };
        make(plain[0], 1, 5, -1);   // VTR
        make(plain[1], 17, 2, 9);   // CAM 2 over SERVER 4
        make(plain[2], 2, 7, -1);   // REC
        make(plain[3], 13, 4, -1);  // MON 2 over nothing
        keys.SetUpperLabel(deviceKey, "CAM");
        keys.SetLowerLabel(deviceKey, "MON");
        editor->SetDefaultDestination(7);
        editor->GetSourceExcludeList().SetValue(1, 1, "VTR     ");
        editor->GetDestExcludeList().SetValue(2, 1, "MON    1");
        editor->GetLevelMap()[0] = 3;
        editor->ToggleCustomStatus(0);
        const std::string written = editor->RenderConfigFile(name);
        ASSERT_EQ(editor->StoreToDataStore(name), 1);

        auto reread = Reopen(name, row.model);
        // A pair key's function number is the first position its row gives.
        const auto assignment = [](const CMkpSmallEditor& panel, int entry) {
            const std::string described = Describe(panel, entry);
            const size_t number = described.find('/');
            return described.substr(0, number) + described.substr(described.find('/', number + 1));
        };
        for (int entry : {plain[0], plain[1], plain[2], plain[3], deviceKey})
            EXPECT_EQ(assignment(*reread, entry), assignment(*editor, entry)) << entry;
        EXPECT_EQ(Describe(*reread, plain[0]), Describe(*editor, plain[0]));
        EXPECT_EQ(reread->GetDefaultDestination(), 7);
        EXPECT_EQ(reread->GetSourceExcludeList().GetValue(1, 1), "VTR");
        EXPECT_EQ(reread->GetDestExcludeList().GetValue(1, 1), "MON    1") << "the names close up";
        EXPECT_EQ(reread->GetLevelMap()[0], 3);
        EXPECT_EQ(reread->GetDestCustomStatus(), 1);
        EXPECT_EQ(reread->RenderConfigFile(name), written);
        EXPECT_EQ(reread->GetMarkerFlag(), row.markerLine ? 1 : 0);
    }

    // Untouched by the deletions: a panel whose keys hold neither device, written on another day.
    auto other = NewPanel("UNTOUCHED");
    std::string untouched = other->RenderConfigFile("UNTOUCHED");
    untouched.replace(untouched.find("12/14/2026"), 10, "01/02/2020");
    ASSERT_EQ(store.WriteDeviceData("UNTOUCHED", untouched), 1);

    DeleteFromController("VTR     ", "REC     ");
    ReplayDeletions({{CEditMessageQueues::kSourceDeleted, "VTR     "}, {CEditMessageQueues::kDestinationDeleted, "REC"}});
    for (const MkpSmallModel& row : mkpsmall::Table().Rows()) {
        SCOPED_TRACE(row.model);
        const std::string name = std::string("RT ") + row.model;
        const std::string file = Read(name);
        EXPECT_EQ(file.find("VTR     ,"), std::string::npos) << "no row names the deleted source";
        EXPECT_EQ(file.find("REC     ,"), std::string::npos) << "nor the deleted destination";
        EXPECT_NE(file.find("CAM    2,C  2"), std::string::npos) << "the other devices stay";
        EXPECT_NE(file.find("MON    2,M  2"), std::string::npos);
        // Without a default destination the first row, a device-key group's, is read as one.
        EXPECT_EQ(Reopen(name, row.model)->GetDefaultDestination(), 3);
    }
    EXPECT_EQ(Read("UNTOUCHED"), untouched) << "nothing cleared: not stored again";
}

// A key's device is named in the file by the name of its row: a name no device in use holds
// resolves to none, also when a new device took the deleted one's index.
TEST_F(MkpSmallFileTest, ADeletedNameNeverReachesTheDeviceThatTookItsIndex)
{
    auto writer = NewPanel("PANEL A");
    writer->DropOnEntry(Drag(DragKind::Sources, {"SERVER 4"}), kFirstSourceKey, true);
    ASSERT_EQ(writer->StoreToDataStore("PANEL A"), 1);

    // In the run's model SERVER 4 (index 9) is deleted, its slot keeps the name, and a new
    // device took index 9.
    CQX7Editor run(EditorContext{&store, {}});
    ASSERT_EQ(run.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    CSrcDestDeviceList& sources = run.Sources;
    for (int slot = 0; slot < sources.GetSize(); ++slot) {
        CSrcDestDeviceDef* device = sources.GetDeviceAtSlot(slot);
        if (device != nullptr && device->name8 != "VTR     ")
            device->inUse = 0;
    }
    ASSERT_GE(sources.AddDevice(MakeDevice(20, "NEW A   ", "NEWA", {1})), 0);  // into the CAM slots
    ASSERT_GE(sources.AddDevice(MakeDevice(9, "NEW B   ", "NEWB", {1})), 0);
    ASSERT_EQ(sources.LookupIndexByName("SERVER 4"), 9) << "the freed slot still names it";

    auto reader = Editor();
    ASSERT_EQ(reader->LoadDeviceWithController("PANEL A", CRlpEditor::kLoadStored, run), 1);
    EXPECT_EQ(reader->GetButtons().GetUpperDevice(kFirstSourceKey), -1);
    EXPECT_EQ(reader->GetButtons().GetButton(kFirstSourceKey)->GetUpperDeviceName(), "SERVER 4");
}

// The marker line: every file written carries it after the misc section; an MKP-XY file without
// it is an old one, whose key with button number 1 becomes the protect key once.
TEST_F(MkpSmallFileTest, OldMkpXYFilesGetTheProtectKey)
{
    auto writer = NewPanel("PANEL A");
    writer->DropOnEntry(Drag(DragKind::Sources, {"CAM    1"}), kFirstSourceKey, true);
    const std::string current = writer->RenderConfigFile("PANEL A");
    const std::string misc = "CUSTOM_STATUS_DEST:   @FALSE\r\n\r\nMKPXY_NEW_PROTECT_BTN\r\n\r\n";
    ASSERT_NE(current.find(misc), std::string::npos);
    ASSERT_NE(current.find("001,   8,  11,  -1\r\n"), std::string::npos);
    std::string old = current;
    old.replace(old.find("001,   8,  11,  -1"), 18, "001,   1,   2,   1");  // source row 1: CAM 1

    struct Case {
        const char* model;
        const char* markerLine;  // nullptr: none
        const char* expected;    // entry of button 1 after reading
        int marker;
    };
    const Case cases[] = {
        {"MKP-XY", nullptr, "8/11/1/-1//", 1},  // converted; the half still read as a source
        {"MKP-XY", "MKPXY_NEW_PROTECT_BTN", "1/2/1/-1//", 1},
        {"MKP-XY", "MKPXY_NEW_PROTECT_BT", "1/2/1/-1//", 1},
        {"MKP-XY", "MKPXY_NEW_PROTECT_B", "8/11/1/-1//", 1},  // not the marker: converted
        {"MKP-MX", nullptr, "1/2/1/-1//", 0},                 // the MKP-MX reader converts nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + (c.markerLine ? c.markerLine : "no marker"));
        std::string text = old;
        const size_t marker = text.find("MKPXY_NEW_PROTECT_BTN\r\n");
        text.replace(marker, 23, c.markerLine ? std::string(c.markerLine) + "\r\n" : "");
        auto reader = PanelFromText(text, c.model, std::string("OLD ") + c.model);
        const int key = reader->GetButtons().FindByButtonNumber(1);
        EXPECT_EQ(Describe(*reader, key), c.expected);
        EXPECT_EQ(reader->GetMarkerFlag(), c.marker);
        if (std::string(c.model) == "MKP-XY") {
            EXPECT_NE(reader->RenderConfigFile("OLD").find(misc), std::string::npos) << "written with the marker";
        }
    }

    // The row of an old default face.
    std::string plain = current;
    plain.erase(plain.find("MKPXY_NEW_PROTECT_BTN\r\n"), 23);
    plain.replace(plain.find("001,   8,  11,  -1"), 18, "001,   1,   2,  -1");
    auto converted = PanelFromText(plain, "MKP-XY", "PLAIN OLD");
    EXPECT_EQ(Describe(*converted, kProtectKey), "8/11/-1/-1//");
    ASSERT_EQ(converted->StoreToDataStore("PLAIN OLD"), 1);
    EXPECT_NE(Read("PLAIN OLD").find("\r\nMKPXY_NEW_PROTECT_BTN\r\n"), std::string::npos);
    EXPECT_EQ(Describe(*Reopen("PLAIN OLD"), kProtectKey), "8/11/-1/-1//");

    // Only the first row of that key is converted.
    std::string twice = old;
    twice.erase(twice.find("MKPXY_NEW_PROTECT_BTN\r\n"), 23);
    twice.insert(twice.find("002,   8,   1,  -1"), "001,   7,   3,  -1\r\n");
    EXPECT_EQ(Describe(*PanelFromText(twice, "MKP-XY", "TWICE"), kProtectKey), "7/3/-1/-1//");
}

TEST(MkpUnitCodes, WrittenAndRead)
{
    struct Case {
        int function;
        const char* code;
    };
    for (const Case& c : {Case{0, "00"}, Case{9, "09"}, Case{10, "0A"}, Case{15, "0F"}, Case{16, "16"},
                          Case{19, "19"}, Case{20, ""}, Case{-1, ""}}) {
        EXPECT_EQ(CMkpSmallEditor::GetUnitCode(c.function), c.code) << c.function;
        if (*c.code) {
            EXPECT_EQ(CMkpSmallEditor::ReadUnit(c.code), c.function) << c.code;
        }
    }
    // Read as hexadecimal: 16 is 0x16 = 22, taken as 16.
    EXPECT_EQ(CMkpSmallEditor::ReadUnit("1A"), 26);
    EXPECT_EQ(CMkpSmallEditor::ReadUnit(" 0b"), 11);
    EXPECT_EQ(CMkpSmallEditor::ReadUnit("0x0C"), 12);
    for (const char* none : {"", "  ", "G1", "-"})
        EXPECT_EQ(CMkpSmallEditor::ReadUnit(none), std::nullopt) << '"' << none << '"';
}

// Keypad rows label the device key of their unit with their group; a row whose unit is no
// hexadecimal number labels nothing, as does a group no device of the catalogue has.
TEST_F(MkpSmallFileTest, KeypadRowsLabelTheDeviceKeyOfTheirUnit)
{
    auto editor = NewPanel("PANEL A");
    CButtonList& keys = editor->GetButtons();
    const int unit16 = keys.FindByButtonNumber(28);  // device key of unit 16
    const int unit10 = keys.FindByButtonNumber(25);  // unit 10
    ASSERT_EQ(keys.GetFunctionNumber(unit16), 16);
    ASSERT_EQ(keys.GetFunctionNumber(unit10), 10);
    keys.SetUpperLabel(unit16, "CAM");
    keys.SetLowerLabel(unit10, "MON");
    EXPECT_EQ(editor->IsGroupOnDeviceKey("CAM    2", 0, 1), 1);
    EXPECT_EQ(editor->IsGroupOnDeviceKey("MON    2", 1, 1), 0) << "not an upper label";
    EXPECT_EQ(editor->IsGroupOnDeviceKey("MON    2", 1, 2), 1);
    EXPECT_EQ(editor->IsGroupOnDeviceKey("CAM    7", -1, 1), 1) << "without a group: its text part";
    const std::string file = editor->RenderConfigFile("PANEL A");
    EXPECT_NE(file.find("[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\r\n#\r\n# These keys are assigned from left to right - top "
                        "to bottom.\r\n# Name  ,Name\r\n#  8    , 4  , Unit\r\n# ----  ,----,--------\r\n"
                        "CAM     ,C   ,16\r\n\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("MON     ,M   ,0A\r\n\r\n\r\n"), std::string::npos);

    const std::string keypad = "[CONFIG_DEFINITION_DATA_START]\n[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]\n";
    struct Case {
        const char* rows;
        int button;  // the key labelled, -1 none
        const char* label;
    };
    const Case cases[] = {
        {"CAM     ,CAM ,16\n", 28, "CAM"},
        {"CAM,CAM,0A\r\n", 25, "CAM"},
        {" CAM    ,    ,19", 50, "CAM"},
        {"VTR     ,VTR ,01\n", 20, "VTR"},  // an ungrouped device's name without its number
        {"CAM     ,CAM ,\n", -1, ""},        // no unit
        {"CAM     ,CAM ,ZZ\n", -1, ""},
        {"CAM     ,CAM\n", -1, ""},
        {"CAM\n", -1, ""},                   // ends before its second field
        {"MON     ,MON ,16\n", -1, ""},      // a destination group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        auto reader = PanelFromText(keypad + c.rows);
        std::vector<std::string> labelled;
        for (int entry = 0; entry < reader->GetButtons().GetButtonCount(); ++entry) {
            const std::string label = reader->GetButtons().GetUpperLabel(entry);
            if (!label.empty() && reader->GetButtons().GetButtonNumber(entry) != -1)
                labelled.push_back(std::to_string(reader->GetButtons().GetButtonNumber(entry)) + " " + label);
        }
        const std::vector<std::string> expected =
            c.button == -1 ? std::vector<std::string>{} : std::vector<std::string>{std::to_string(c.button) + " " + c.label};
        EXPECT_EQ(labelled, expected);
    }
}

// A render after the catalogue changed, on the same editor, writes the rows of the catalogue
// as it is now: a device added to a shown group, a device moved out of it.
TEST_F(MkpSmallFileTest, RowsFollowTheCatalogueBetweenRenders)
{
    auto editor = NewPanel("PANEL A");
    CButtonList& keys = editor->GetButtons();
    keys.SetUpperLabel(keys.FindByButtonNumber(28), "CAM");
    const auto sourceRows = [&] {
        std::vector<std::string> names;
        const std::string file = editor->RenderConfigFile("PANEL A");
        for (const char* name : {"CAM    1", "CAM    2", "CAM    3"})
            if (file.find(std::string("\n") + name + ",") != std::string::npos)
                names.push_back(name);
        return names;
    };
    EXPECT_EQ(sourceRows(), (std::vector<std::string>{"CAM    1", "CAM    2"}));

    CQX7Editor& controller = editor->EditController();
    AddMkpDevice(controller.Sources, 11, "CAM    3", "C  3", {1}, 0);
    controller.Sources.GetDeviceByName("CAM    2")->group = 1;
    EXPECT_EQ(sourceRows(), (std::vector<std::string>{"CAM    1", "CAM    3"}));
}

// A device key whose catalogue label is no unit matches none, whatever the key before it had.
TEST_F(MkpSmallFileTest, ADeviceKeyWithoutAUnitLabelMatchesNoUnit)
{
    auto editor = NewPanel("PANEL A");
    CButtonList& keys = editor->GetButtons();
    const int unit0 = keys.FindByButtonNumber(45);
    ASSERT_EQ(keys.GetFunctionNumber(unit0), 0);
    keys.SetFunctionNumber(kFirstDeviceKey, 40);  // the catalogue has no unit 40
    EXPECT_EQ(editor->GetFunctionCatalogue().FunctionList.GetLabel(40, 6), "");
    EXPECT_EQ(editor->FindDeviceKeyByUnit(0), unit0);
    EXPECT_EQ(keys.GetButton(unit0)->GetThirdLabel(), "00");
    EXPECT_EQ(editor->FindDeviceKeyByUnit(40), -1);
    // Two device keys of one unit: the first only.
    keys.SetFunctionNumber(kFirstDeviceKey + 1, 0);
    EXPECT_EQ(editor->FindDeviceKeyByUnit(0), kFirstDeviceKey + 1);
}

// The source and primary-output sections' blank rows: one 88-character row for an empty
// source catalogue, none when devices exist but no key holds one; the 93-character row after
// the destination keys' rows when there is no default destination and no device-key group.
TEST_F(MkpSmallFileTest, BlankRowsOfTheDeviceSections)
{
    const std::string levels =
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16\r\n"
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n";
    const std::string sourceHead =
        "[ROUTER_SOURCE_DEFINITIONS_START]\r\n# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS\r\n" + levels;
    const std::string outputHead = "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n# Name  ,Name, Dest\r\n#  8    , 4  ,  #  "
                                   "\r\n# ----  ,----, ----\r\n" + levels;
    const std::string blank88 = std::string(panelfile::kBlankRow);
    const std::string blank93 = std::string(panelfile::kBlankRow93);
    ASSERT_EQ(blank88.size(), 88u);
    ASSERT_EQ(blank93.size(), 93u);

    auto editor = NewPanel("PANEL A");
    EXPECT_EQ(Section(editor->RenderConfigFile("PANEL A"), "[ROUTER_SOURCE_DEFINITIONS_START]"), sourceHead + "\r\n");

    editor->GetButtons().SetUpperDevice(kFirstDestKey, 4);  // MON 2 on a destination key, no default
    editor->GetButtons().SetUpperDevice(kRow3DestKey, 7);
    const std::string file = editor->RenderConfigFile("PANEL A");
    EXPECT_EQ(Section(file, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"),
              outputHead + "MON    2,M  2,   4,   4,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1\r\n" +
                  "REC     ,REC ,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   7\r\n" +
                  blank93 + "\r\n\r\n");
    EXPECT_NE(file.find("011,   2,   0,   0\r\n"), std::string::npos);
    EXPECT_NE(file.find("032,   2,   2,   1\r\n"), std::string::npos);
    ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    EXPECT_EQ(Reopen("PANEL A")->GetDefaultDestination(), 4) << "read back, the first row is the default destination";

    // A controller without sources.
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    controller.Sources.RemoveAll();
    ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    EXPECT_EQ(Section(Reopen("PANEL A")->RenderConfigFile("PANEL A"), "[ROUTER_SOURCE_DEFINITIONS_START]"),
              sourceHead + blank88 + "\r\n\r\n");
}

// Key-function rows: a device on two keys has one row and both keys its position; halves
// without a device get numbers past the rows, which read back as no device.
TEST_F(MkpSmallFileTest, KeyFunctionRowsNameDevicesByTheirRow)
{
    auto editor = NewPanel("PANEL A");
    CButtonList& keys = editor->GetButtons();
    keys.SetUpperDevice(kFirstSourceKey, 9);
    keys.SetUpperDevice(kFirstSourceKey + 1, 9);
    keys.SetUpperDevice(kFirstSourceKey + 2, 42);  // no device has index 42
    keys.SetFunctionGroup(kRow3SourceKey, 17);
    keys.SetLowerDevice(kRow3SourceKey, 5);
    keys.SetFunctionGroup(kRow3DestKey, 13);
    const std::string file = editor->RenderConfigFile("PANEL A");
    EXPECT_EQ(file.find("SERVER 4,"), file.rfind("SERVER 4,")) << "one row";
    EXPECT_NE(file.find("014,   1,   0,   1\r\n015,   1,   1,   1\r\n016,   1,   2,   0\r\n"), std::string::npos);
    // Source rows: SERVER 4, VTR (S = 2); destination rows: none (D = 0).
    EXPECT_NE(file.find("035,  17,  47,   2\r\n"), std::string::npos) << "upper empty: S + i + 1";
    EXPECT_NE(file.find("032,  13,  42,  42\r\n"), std::string::npos) << "both empty: D + i + 1";
    ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    auto reread = Reopen("PANEL A");
    EXPECT_EQ(Describe(*reread, kRow3SourceKey), "17/47/-1/5//");
    EXPECT_EQ(Describe(*reread, kRow3DestKey), "13/42/-1/-1//");
    EXPECT_EQ(Describe(*reread, kFirstSourceKey + 2), "1/2/-1/-1//");

    // Read in another order, the key rows find no rows to name devices by.
    std::string late = Read("PANEL A");
    const std::string keySection = Section(late, panelfile::kKeyFunctions);
    late.erase(late.find(keySection), keySection.size());
    late.insert(late.find("[ROUTER_SOURCE_DEFINITIONS_START]"), keySection);
    EXPECT_EQ(Describe(*PanelFromText(late), kFirstSourceKey), "1/0/-1/-1//");
}

// Catalogues as an imported or edited text can leave them: a used slot without an index
// holding a key device's name, an index repeated in a later slot, an index outside the index
// table, a group id the table does not hold, a free slot, a group whose devices do not all
// stand together. Devices by index are the first used slot holding it; a name's row is the
// first row holding that name; read back, names resolve to the first used slot holding them
// (the default destination to the first with an index).
TEST_F(MkpSmallFileTest, UnusualCataloguesKeepTheRulesOfTheLookUps)
{
    auto writer = NewPanel("PANEL A");
    ASSERT_EQ(writer->StoreToDataStore("PANEL A"), 1);

    CQX7Editor run(EditorContext{&store, {}});
    ASSERT_EQ(run.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    // The devices slot by slot, each with its group id in both tables.
    const auto fill = [](CSrcDestDeviceList& list, const std::vector<std::pair<CSrcDestDeviceDef, int>>& devices) {
        list.RemoveAll();
        list.ReserveSlots(static_cast<int>(devices.size()));
        for (size_t slot = 0; slot < devices.size(); ++slot) {
            CSrcDestDeviceDef device = devices[slot].first;
            device.group = device.group4 = devices[slot].second;
            list.SetDeviceAt(static_cast<int>(slot), device);
        }
    };
    fill(run.Sources, {{MakeDevice(-1, "CAM    2", "C  2", {1}), 0},
                       {MakeDevice(1, "CAM    1", "C  1", {1}), 0},
                       {MakeDevice(2, "CAM    2", "C  2", {1, 2}), 0},
                       {MakeDevice(2, "DUP    2", "D  2", {1}), -1},
                       {MakeDevice(5, "OLD     ", "OLD ", {1}), -1},
                       {MakeDevice(5, "VTR     ", "VTR ", {1, 3}), -1},
                       {MakeDevice(2500, "FAR     ", "FAR ", {16}), 7},
                       {MakeDevice(9, "SERVER 4", "SV 4", {2}), -1},
                       {MakeDevice(10, "CAM    3", "C  3", {1}), 0}});
    run.Sources.GetDeviceAtSlot(4)->inUse = 0;
    fill(run.Destinations, {{MakeDevice(-1, "REC     ", "REC ", {1}), -1},
                            {MakeDevice(3, "MON    1", "M  1", {1}), 1},
                            {MakeDevice(7, "REC     ", "REC ", {16}), -1},
                            {MakeDevice(4, "MON    2", "M  2", {1, 2}), 1}});

    ASSERT_EQ(writer->LoadDeviceWithController("PANEL A", CRlpEditor::kLoadStored, run), 1);
    CButtonList& keys = writer->GetButtons();
    keys.SetUpperDevice(kFirstSourceKey, 2);
    keys.SetUpperDevice(kFirstSourceKey + 1, 5);
    keys.SetUpperDevice(kFirstSourceKey + 2, 2500);
    keys.SetFunctionGroup(kRow3SourceKey, 17);
    keys.SetUpperDevice(kRow3SourceKey, 9);
    keys.SetLowerDevice(kRow3SourceKey, 2);
    keys.SetUpperDevice(kFirstDestKey, 4);
    keys.SetUpperLabel(kFirstDeviceKey, "CAM");
    keys.SetLowerLabel(kFirstDeviceKey, "MON");
    keys.SetUpperLabel(kFirstDeviceKey + 1, "FAR     ");
    writer->SetDefaultDestination(7);
    const std::string file = writer->RenderConfigFile("PANEL A");

    // A device row: the names, then the index cell on the levels given and -1 on the others.
    const auto row = [](const char* names, const char* index, std::initializer_list<int> levels) {
        std::string text = names;
        for (int level = 1; level <= 16; ++level) {
            const bool numbered = std::find(levels.begin(), levels.end(), level) != levels.end();
            text += std::string(",") + (numbered ? index : "  -1");
        }
        return text + "\r\n";
    };
    const std::string levels =
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16\r\n"
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n";
    EXPECT_EQ(Section(file, "[ROUTER_SOURCE_DEFINITIONS_START]"),
              "[ROUTER_SOURCE_DEFINITIONS_START]\r\n# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS\r\n" + levels +
                  row("CAM    2,C  2", "  -1", {1}) + row("CAM    1,C  1", "   1", {1}) +
                  row("CAM    2,C  2", "   2", {1, 2}) + row("FAR     ,FAR ", "2500", {16}) +
                  row("CAM    3,C  3", "  10", {1}) + row("VTR     ,VTR ", "   5", {1, 3}) +
                  row("SERVER 4,SV 4", "   9", {2}) + "\r\n");
    EXPECT_EQ(Section(file, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]"),
              "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n# Name  ,Name, Dest\r\n#  8    , 4  ,  #  \r\n"
              "# ----  ,----, ----\r\n" + levels + row("REC     ,REC ", "   7", {16}) +
                  row("MON    1,M  1", "   3", {1}) + row("MON    2,M  2", "   4", {1, 2}) + "\r\n");
    for (const char* keyRow : {"011,   2,   0,   2\r\n", "014,   1,   0,   1\r\n", "015,   1,   1,   6\r\n",
                               "016,   1,   2,   4\r\n", "035,  17,   7,   1\r\n"}) {
        EXPECT_NE(file.find(keyRow), std::string::npos) << keyRow;
    }
    EXPECT_NE(file.find("# ----  ,----,--------\r\nCAM     ,C   ,01\r\nFAR     ,FAR     ,02\r\n\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("# ----  ,----,--------\r\nMON     ,M   ,01\r\n\r\n\r\n"), std::string::npos);

    ASSERT_EQ(store.WriteDeviceData("PANEL A", file), 1);
    auto reader = Editor();
    ASSERT_EQ(reader->LoadDeviceWithController("PANEL A", CRlpEditor::kLoadStored, run), 1);
    EXPECT_EQ(reader->GetDefaultDestination(), 7) << "the first slot with an index holding the name";
    EXPECT_EQ(Describe(*reader, kFirstSourceKey), "1/0/-1/-1//") << "the first used slot holding CAM 2";
    EXPECT_EQ(Describe(*reader, kFirstSourceKey + 1), "1/1/5/-1//");
    EXPECT_EQ(Describe(*reader, kFirstSourceKey + 2), "1/2/2500/-1//");
    EXPECT_EQ(Describe(*reader, kRow3SourceKey), "17/7/9/-1//");
    EXPECT_EQ(Describe(*reader, kFirstDestKey), "2/0/4/-1//");
    EXPECT_EQ(Describe(*reader, kFirstDeviceKey), "6/1/-1/-1/CAM/MON");
    EXPECT_EQ(reader->GetButtons().GetUpperLabel(kFirstDeviceKey + 1), "")
        << "a device of a group the table does not hold has its whole name as group name, not the row's trimmed one";
}

// MKP-1 files of the old layout number the source row's keys from 19 without a gap; MKP-2
// files are read as numbered.
TEST_F(MkpSmallFileTest, OldLayoutRowsOfMkp1)
{
    std::string rows = "[CONFIG_DEFINITION_DATA_START]\r\n[PANEL_KEY_FUNCTION_DEFINITIONS_START]\r\n";
    for (int number = 0; number <= 37; ++number)
        rows += velk::Format("%03d,  11,%4d,  -1\r\n", number, 100 + number);
    auto mkp1 = PanelFromText(rows, "MKP-1", "OLD 1");
    const CButtonList& keys1 = mkp1->GetButtons();
    EXPECT_EQ(keys1.GetFunctionNumber(keys1.FindByButtonNumber(18)), 118);
    EXPECT_EQ(keys1.GetFunctionNumber(keys1.FindByButtonNumber(22)), 119);
    EXPECT_EQ(keys1.GetFunctionNumber(keys1.FindByButtonNumber(40)), 137);
    auto mkp2 = PanelFromText(rows, "MKP-2", "OLD 2");
    const CButtonList& keys2 = mkp2->GetButtons();
    EXPECT_EQ(keys2.GetFunctionNumber(keys2.FindByButtonNumber(19)), 119);
    EXPECT_EQ(keys2.GetFunctionNumber(keys2.FindByButtonNumber(40)), -1) << "no row names it";
}

// Damaged stored copies: line ends of any kind, a file cut anywhere, a 0xFF byte, a line of a
// megabyte. The reader stops cleanly and keeps what came before; no value keeps a CR. A file
// cut before its first section gives no panel at all: it is not read.
TEST_F(MkpSmallFileTest, DamagedTextReadsCleanly)
{
    auto writer = NewPanel("PANEL A");
    FillMkpXY(*writer);
    const std::string good = writer->RenderConfigFile("PANEL A");
    std::string lf = good;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    std::string cr = good;
    cr.erase(std::remove(cr.begin(), cr.end(), '\n'), cr.end());
    for (const std::string& text : {good, lf, cr}) {
        auto reader = PanelFromText(text);
        EXPECT_EQ(reader->RenderConfigFile("PANEL A"), good);
        for (const std::string& name : reader->GetSourceRows())
            EXPECT_EQ(name.find('\r'), std::string::npos);
    }

    const size_t keyRows = good.find(panelfile::kKeyFunctions);
    const std::string firstHeader = "[FLASH_VERSION_DATA_START]";
    const size_t firstSection = good.find(firstHeader) + firstHeader.size();
    std::vector<std::string> damaged;
    for (size_t cut = 97; cut < good.size(); cut += 97) {
        if (cut >= firstSection) {
            damaged.push_back(good.substr(0, cut));
            continue;
        }
        auto refused = Editor();
        ASSERT_EQ(store.WriteDeviceData("PANEL A", good.substr(0, cut)), 1);
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(refused->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 0) << cut;
        EXPECT_TRUE(refused->IsStoredCopyUnread());
        Prompts().Reset();
    }
    damaged.push_back(good.substr(0, keyRows) + "014,   1,  2\xFF" + good.substr(keyRows));
    damaged.push_back(good.substr(0, keyRows + 120) + std::string(1 << 20, '7') + good.substr(keyRows + 120));
    damaged.push_back(good.substr(0, keyRows) + "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\r\n" +
                      std::string(1 << 20, ',') + "\r\n" + good.substr(keyRows));
    for (const std::string& text : damaged) {
        auto reader = PanelFromText(text);
        EXPECT_NO_THROW(reader->RenderConfigFile("PANEL A"));
        for (const std::string& name : reader->GetSourceRows())
            EXPECT_LE(name.size(), 64u);
    }
    // What came before the damage stays.
    auto cutAfterRows = PanelFromText(good.substr(0, keyRows + 200));
    EXPECT_EQ(cutAfterRows->GetDefaultDestination(), 7);
    EXPECT_EQ(Describe(*cutAfterRows, 9), "8/2/-1/-1//");
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velk::test
