/*
 * Drives the models of the device definition and replication dialogs without showing a window. A
 * test opens list 7 (sources) or 8 (destinations) in the fixture's editor, hands a
 * DeviceDefinition or ReplicationValues to a dialog model, and changes fields through the calls
 * that typing, choosing and stepping would make. The model writes its result back into the struct
 * it was given, so the tests read their own variable after CollectDefinition, CollectLevels or
 * OnOK. Message boxes are answered from a script: the answer has to be queued before the call that
 * shows the box, and Texts() keeps the messages in order.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "srcdest/CustomStatusModel.h"
#include "srcdest/DeviceDefineModel.h"
#include "srcdest/DeviceReplicateModel.h"
#include "srcdest/GroupNamesModel.h"
#include "srcdest/SrcDestFixture.h"
#include "support/ScriptedPrompt.h"

namespace {

using velk::test::Prompts;
using Define = CSrcDstDeviceDefineModel;

// The helpers other than NewDevice and Level work on the editor's open list, so OpenList has to
// come before them.
class DialogModelsTest : public velk::test::SrcDestEditorTest {
protected:
    DeviceDefinition NewDevice(bool source)
    {
        // The row is left unset, which makes the dialog start in its new-device mode; OneRow
        // builds on this and sets it.
        DeviceDefinition definition;
        definition.prompt = "Fill in the definition for the new device";
        definition.label4 = source ? "Source Name (4 Characters or less):" : "Destination Name (4 Characters or less):";
        return definition;
    }

    DeviceDefinition OneRow(bool source, int row)
    {
        DeviceDefinition definition = NewDevice(source);
        definition.row = row;
        // Only the texts shown in the list are copied. The group numbers are not, so splitting a
        // name into group and extension is left to the dialog model.
        definition.name8 = editor->List().Cell(row, CDeviceListModel::kName8Column);
        definition.name4 = editor->List().Cell(row, CDeviceListModel::kName4Column);
        definition.indexText = editor->List().Cell(row, CDeviceListModel::kIndexColumn);
        return definition;
    }

    LevelRow& Level(Define& dialog, const std::string& name)
    {
        // The reference is to the dialog's own row, so a test edits a cell by assigning to it.
        // That does not run CellChanged, which a test calls itself when the follow-up matters. An
        // unknown name fails the test but still has to return some row, so the list must not be
        // empty.
        for (LevelRow& row : dialog.Levels().Rows())
            if (row.level == name)
                return row;
        ADD_FAILURE() << name;
        return dialog.Levels().Rows().front();
    }

    // A row of the open list with the groups given.
    int AddGroupedRow(const std::string& name8, const std::string& name4, int group8, int group4)
    {
        // The index text stays blank and the row is added with true, so it takes the lowest free
        // index.
        CDeviceListModel::RowValues values;
        values.name8 = name8;
        values.name4 = name4;
        values.levels.fill(-1);
        values.group8 = group8;
        values.group4 = group4;
        return editor->List().AddRow(values, true);
    }
};

TEST_F(DialogModelsTest, NamesAndMaximumValues)
{
    // The group stands at the left, the extension at the right, and blanks fill the width between
    // them: "CAM" and "12" in 8 get three blanks, "CAMERA" and "12" none.
    struct Case {
        std::string group, extension;
        int width;
        std::string name;
    } names[] = {{"CAM", "12", 8, "CAM   12"}, {"CAM", "1", 8, "CAM    1"}, {"VTR", "A", 4, "VTRA"},
                 {"CAMERA", "12", 8, "CAMERA12"}, {"", "7", 4, "   7"}};
    for (const Case& c : names)
        EXPECT_EQ(Define::ComposeName(c.group, c.extension, c.width), c.name) << c.group << c.extension;

    // The number of nines is the larger of the size and the extension's length: size 1 with "123"
    // gives 999, and size -1, no size, with "12" gives 99. The width only sets the blanks;
    // "CAMERA" with size 4 is shown as ten characters.
    struct Maximum {
        std::string group;
        int size;
        std::string extension;
        int width;
        std::string shown;
    } maxima[] = {{"CAM", 3, "1", 8, "CAM  999"}, {"CAM", 3, "", 8, "CAM  999"}, {"CAM", 1, "123", 8, "CAM  999"},
                  {"CAM", -1, "12", 8, "CAM   99"}, {"C", 2, "", 4, "C 99"}, {"CAMERA", 4, "", 8, "CAMERA9999"}};
    for (const Maximum& m : maxima)
        EXPECT_EQ(Define::MaximumValue(m.group, m.size, m.extension, m.width), m.shown) << m.group << m.size << m.extension;
}

TEST_F(DialogModelsTest, EachModeSetsUpItsFields)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    const int a = RowOf("A");
    // A row number alone does not tell one row from several, as both modes have one; this
    // definition differs by its placeholder texts. The alias goes in as "----" and is expected to
    // show as "Various".
    DeviceDefinition several = NewDevice(true);
    several.row = a;
    several.name8 = "Various";
    several.indexText = "---";
    several.name4 = several.alias = several.description = "----";
    struct Case {
        DeviceDefinition definition;
        Define::Mode mode;
        std::string index, group8, maximum8, alias;
        bool indexEditable, group8Enabled, group4Enabled, extSizesEnabled, extension8Editable, aliasEditable, steps;
    } cases[] = {
        {NewDevice(true), Define::kNewDevice, "0", "", "", "", true, true, true, true, true, true, false},
        {OneRow(true, a), Define::kOneRow, "12", "A", "A9999999", "", true, false, true, false, false, true, true},
        {several, Define::kSeveralRows, "---", "Various", "", "Various", false, true, false, false, false, false, false},
    };
    // Not const, because the dialog takes the definition to write its result into it.
    for (Case& c : cases) {
        Define dialog(*editor, c.definition);
        dialog.Init();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(dialog.GetMode(), c.mode);
        EXPECT_EQ(dialog.index, c.index);
        EXPECT_EQ(dialog.Side8().group, c.group8);
        EXPECT_EQ(dialog.Side8().maximum, c.maximum8);
        EXPECT_EQ(dialog.alias, c.alias);
        EXPECT_EQ(dialog.indexEditable, c.indexEditable);
        EXPECT_EQ(dialog.Side8().groupEnabled, c.group8Enabled);
        EXPECT_EQ(dialog.Side4().groupEnabled, c.group4Enabled);
        EXPECT_EQ(dialog.Side8().extSizeEnabled, c.extSizesEnabled);
        EXPECT_EQ(dialog.Side4().extSizeEnabled, c.extSizesEnabled);
        EXPECT_EQ(dialog.Side8().extensionEditable, c.extension8Editable);
        EXPECT_EQ(dialog.aliasEditable, c.aliasEditable);
        EXPECT_EQ(dialog.stepButtons, c.steps);
    }
}

TEST_F(DialogModelsTest, TheIndexFieldTakes0To1999)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    DeviceDefinition definition = NewDevice(true);
    Define dialog(*editor, definition);
    dialog.Init();
    EXPECT_EQ(dialog.index, "0") << "the lowest index no source uses";
    // Emptied first, since the digits are added to what the field holds. 1, 19, 199 and 1999 are
    // each within the limit, so no key is refused on the way.
    dialog.index.clear();
    for (char digit : std::string("1999"))
        EXPECT_TRUE(dialog.IndexKey(digit));
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.IndexKey('0'));
    EXPECT_EQ(dialog.index, "1999");
    // One more 0 would make 2000, the first value over the limit; the case above would have made
    // 19990. The refused key leaves the text as it was.
    dialog.index = "200";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.IndexKey('0'));
    EXPECT_EQ(dialog.index, "200");
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>(2, "The device index cannot be greater than: 1999 or less than 0"));
    // No answer is queued for the letter: it is refused without a message, unlike a number that is
    // too large.
    EXPECT_FALSE(dialog.IndexKey('x'));
}

// The new-device dialog offers the lowest free index; the row it becomes counts the index
// once, so a cancelled dialog or a deleted row leaves it free for the next new device.
TEST_F(DialogModelsTest, AnIndexOfferedForANewDeviceIsCountedOnceByItsRow)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // The dialog is dropped without CollectDefinition, as when it is cancelled. The index is
    // returned as a copy, so it outlives the dialog.
    const auto offered = [this] {
        DeviceDefinition definition = NewDevice(true);
        Define dialog(*editor, definition);
        dialog.Init();
        return dialog.index;
    };
    EXPECT_EQ(offered(), "0");
    EXPECT_EQ(offered(), "0") << "a cancelled dialog took nothing";

    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    values.name8 = "NEW";
    values.indexText = offered();
    const int row = editor->AddSourceRow(values);
    // One use, not two: Init merely looked the index up, and the row is what counts it. If
    // offering it counted as well, deleting the row would leave 1 and the index would stay taken.
    EXPECT_EQ(editor->List().IndexUse(0), 1);
    EXPECT_EQ(offered(), "1");
    editor->List().DeleteRow(row);
    EXPECT_EQ(editor->List().IndexUse(0), 0);
    EXPECT_EQ(offered(), "0") << "free again without reopening the list";
}

TEST_F(DialogModelsTest, ANewSourceInANewGroupWithLevelCodes)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    DeviceDefinition definition = NewDevice(true);
    Define dialog(*editor, definition);
    dialog.Init();
    EXPECT_FALSE(dialog.stepButtons);
    // Side 0 is the 8-character name, side 1 the 4-character one. The group is put in capitals,
    // and until an extension is typed its size is the room left, 8 - 3 = 5.
    dialog.GroupTyped(0, "cam");
    EXPECT_EQ(dialog.Side8().group, "CAM");
    EXPECT_TRUE(dialog.Side8().extSizeEnabled);
    EXPECT_EQ(dialog.Side8().extSize, "5");
    dialog.ExtensionTyped(0, "1");
    EXPECT_EQ(dialog.Side8().extSize, "1") << "a new group's size follows the extension";
    // The second argument is the size wanted, not an amount to add: from size 1 this gives 3, as
    // the three nines and the stored group's size show.
    dialog.ExtSizeStepped(0, 3);
    EXPECT_EQ(dialog.Side8().maximum, "CAM  999");
    dialog.GroupTyped(1, "C");
    dialog.ExtensionTyped(1, "1");

    // An assertion, because the cells below are reached by position and need both rows.
    ASSERT_EQ(dialog.Levels().Rows().size(), 2u);
    Level(dialog, "VID").number = "7";
    Level(dialog, "AUD").number = "9";
    Level(dialog, "AUD").option = "Salvo Save # 12";
    // CellChanged is called after the edit, with the row, the column and the text the cell had
    // before. Column 2 is the option, and setting it clears the 9 typed as a number.
    dialog.Levels().CellChanged(1, 2, "");
    EXPECT_EQ(Level(dialog, "AUD").number, "") << "an option empties the number";

    // Collecting also enters the new group in the group table; definition.group8 then holds the
    // number by which it is found below.
    ASSERT_TRUE(dialog.CollectDefinition());
    EXPECT_EQ(definition.name8, "CAM    1");
    EXPECT_EQ(definition.name4, "C  1");
    EXPECT_EQ(definition.levels[0], 7);
    // Salvo Save # 12 is 4223 + 12. The array goes by level, not by dialog row: AUD is the second
    // row but has place 3, and places without a row stay -1.
    EXPECT_EQ(definition.levels[3], 4235);
    EXPECT_EQ(definition.levels[1], -1);
    GroupName group;
    ASSERT_TRUE(editor->Model().GetGroupByIndex(definition.group8, group, 0));
    EXPECT_EQ(group.name, "CAM");
    EXPECT_EQ(group.extensionSize, 3);

    struct Option {
        std::string text;
        int code;
    } options[] = {{"Salvo # 1", 4096}, {"Salvo Save # 12", 4235}, {"Tieline", 8224}, {"Disconnect", 4095},
                   {"Remove", -3},      {"", -1},                  {"Salvo # 0", -1}};
    // "Salvo # 0" lies below the first salvo and gives the same -1 as an empty option, not 4095,
    // which would mean a disconnect.
    for (const Option& o : options)
        EXPECT_EQ(CDeviceLevelRows::OptionCode(o.text), o.code) << o.text;
}

TEST_F(DialogModelsTest, GroupFieldRulesAndRefusals)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // Entered before the dialog is set up, so that the group is among its choices.
    editor->Model().SetGroupName({-1, "VTR", 2});
    DeviceDefinition definition = NewDevice(true);
    Define dialog(*editor, definition);
    dialog.Init();
    const std::vector<std::string>& choices = dialog.Side8().choices;
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
    EXPECT_NE(std::find(choices.begin(), choices.end(), "VTR"), choices.end());
    // A listed group brings its stored size, 2, and locks the size field. That is why the longer
    // extension typed next changes nothing there, while for a new group the size follows the
    // extension.
    dialog.GroupChosen(0, "VTR");
    EXPECT_EQ(dialog.Side8().extSize, "2");
    EXPECT_FALSE(dialog.Side8().extSizeEnabled);
    dialog.ExtensionTyped(0, "123456");
    EXPECT_EQ(dialog.Side8().extension, "12345") << "cut to the width";
    EXPECT_EQ(dialog.Side8().extSize, "2") << "a listed group keeps its size";
    // The extension "12345" takes five of the eight bytes, so three letters of the group remain.
    dialog.GroupTyped(0, "VTRX");
    EXPECT_TRUE(dialog.Side8().extSizeEnabled);
    EXPECT_EQ(dialog.Side8().group, "VTR") << "group and extension fit in 8";

    // Each refusal in this test shows one message box, so one answer is queued for each
    // CollectDefinition.
    Prompts().AnswerMessage(velk::IDOK);
    dialog.GroupTyped(0, "");
    EXPECT_FALSE(dialog.CollectDefinition());
    // A new name equal to a row's is refused, the group text named.
    dialog.GroupTyped(0, "A");
    // Without an extension the composed name is just "A", the name of a stored row; with "12345"
    // still there it would not be a duplicate.
    dialog.ExtensionTyped(0, "");
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.CollectDefinition());
    // A name no row has gets past the duplicate check, so the comma in the alias is what is
    // refused next.
    dialog.GroupTyped(0, "NEW");
    dialog.alias = "Cam, left";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.CollectDefinition());
    EXPECT_EQ(Prompts().Texts(),
              (std::vector<std::string>{"8 characters Name can not be blank",
                                        "The 8 character device name: A is duplicated, Please select a different one",
                                        "Names and descriptions cannot hold a comma or a double quote"}));
}

// Group and extension share the 4 characters as the group-names dialog keeps them: a new group
// VTR leaves room for one digit whatever the spin asks, a larger size is refused before any
// group is added, and a row of a group stored wider (by an older program) comes back unchanged.
TEST_F(DialogModelsTest, AFourCharacterNameNeverExceedsFour)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    DeviceDefinition definition = NewDevice(true);
    Define dialog(*editor, definition);
    dialog.Init();
    dialog.GroupTyped(0, "VTR");
    dialog.ExtensionTyped(0, "2");
    dialog.GroupTyped(1, "VTR");
    dialog.ExtensionTyped(1, "2");
    // Asks for 2, but three letters leave 4 - 3 = 1, so the size stays 1 and the maximum shows a
    // single nine.
    dialog.ExtSizeStepped(1, 2);
    EXPECT_EQ(dialog.Side4().extSize, "1");
    EXPECT_EQ(dialog.Side4().maximum, "VTR9");
    dialog.Side4().extSize = "2";  // as no spin step leaves it
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.CollectDefinition());
    EXPECT_EQ(Prompts().Texts().back(), "The extension size can not be more than 1");
    GroupName group;
    // The 8-character group had nothing wrong with it and is still not stored: both sides are
    // checked before either table is changed.
    EXPECT_FALSE(editor->Model().GetGroupByName("VTR", group, 0)) << "no group added by a refusal";
    EXPECT_FALSE(editor->Model().GetGroupByName("VTR", group, 1));
    dialog.ExtSizeStepped(1, 1);
    ASSERT_TRUE(dialog.CollectDefinition());
    EXPECT_EQ(definition.name4, "VTR2");

    // Three letters and size 2 make five characters, more than a 4-character name holds, though
    // the row's own name "VTS1" fits. A check of the size on unchanged groups would make such a
    // row impossible to edit.
    const int wide8 = editor->Model().SetGroupName({-1, "VTS", 5});
    const int wide4 = editor->Model().SetGroupName4({-1, "VTS", 2});
    const int row = AddGroupedRow("VTS    1", "VTS1", wide8, wide4);
    DeviceDefinition edited = OneRow(true, row);
    Define again(*editor, edited);
    again.Init();
    EXPECT_EQ(again.Side4().extension, "1");
    ASSERT_TRUE(again.CollectDefinition());
    EXPECT_EQ(edited.name4, "VTS1");
}

// A byte 0xFF in a name entered here (it would end the controller text) becomes "y": in the
// group, so also in the group table and the composed names, in the long name and description.
TEST_F(DialogModelsTest, ByteFFInEnteredNamesBecomesY)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    DeviceDefinition definition = NewDevice(true);
    Define dialog(*editor, definition);
    dialog.Init();
    // The group is put in capitals after the replacement, hence "CAMY" here but "Camyra" in the
    // alias.
    dialog.GroupTyped(0, "CAM\xFF");
    dialog.ExtensionTyped(0, "1");
    dialog.GroupTyped(1, "C\xFF");
    dialog.ExtensionTyped(1, "1");
    // The escape ends before "r" because that is no hexadecimal digit; a letter from a to f in its
    // place would be read as part of the number.
    dialog.alias = "Cam\xFFra";
    dialog.description = "\xFF";
    ASSERT_TRUE(dialog.CollectDefinition());
    EXPECT_EQ(definition.name8, "CAMY   1");
    EXPECT_EQ(definition.name4, "CY 1");
    EXPECT_EQ(definition.alias, "Camyra");
    EXPECT_EQ(definition.description, "y");
    GroupName group;
    ASSERT_TRUE(editor->Model().GetGroupByIndex(definition.group8, group, 0));
    EXPECT_EQ(group.name, "CAMY");
}

// A typed group takes the bytes its name has room for beside the extension (8 or 4 bytes of
// UTF-8, where "É" takes two): a letter that would not fit whole is left out.
TEST_F(DialogModelsTest, TypedGroupKeepsItsLettersWhole)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    struct Case {
        int side;
        const char* extension;
        const char* typed;
        const char* kept;
    };
    // With a plain letter as one byte, seven letters and "É" need 9 bytes of 8, six and "É"
    // exactly 8. An extension of one digit leaves 7, so the same six letters lose the "É". On the
    // 4-byte side three letters and "É" need 5, two and "É" exactly 4.
    const Case cases[] = {
        {0, "", "ABCDEFG\u00C9", "ABCDEFG"},
        {0, "", "ABCDEF\u00C9", "ABCDEF\u00C9"},
        {0, "1", "ABCDEF\u00C9", "ABCDEF"},
        {1, "", "ABC\u00C9", "ABC"},
        {1, "", "AB\u00C9", "AB\u00C9"},
    };
    for (const Case& c : cases) {
        DeviceDefinition definition = NewDevice(true);
        Define dialog(*editor, definition);
        dialog.Init();
        // The extension goes in first because the part entered later is the one cut to the room
        // left; the other way round the group would be kept and the extension cut.
        dialog.ExtensionTyped(c.side, c.extension);
        dialog.GroupTyped(c.side, c.typed);
        EXPECT_EQ(dialog.SideOf(c.side).group, c.kept) << c.side << " " << c.extension << " " << c.typed;
    }
}

TEST_F(DialogModelsTest, SeveralRowsGiveRemoveAndNoGroups)
{
    // Both kinds of list are run because "Remove" has a code of its own in each, -3 for sources
    // and -4 for destinations. It is typed as a number here, not chosen as an option.
    for (int listType : {7, 8}) {
        editor->OpenList(listType, CVelkEditor::kLoadStored);
        DeviceDefinition definition = NewDevice(listType == 7);
        definition.row = 0;
        definition.name8 = "Various";
        definition.indexText = "---";
        definition.name4 = definition.alias = definition.description = "----";
        Define dialog(*editor, definition);
        dialog.Init();
        EXPECT_EQ(dialog.GetMode(), Define::kSeveralRows);
        EXPECT_FALSE(dialog.indexEditable);
        EXPECT_FALSE(dialog.Side4().groupEnabled);
        Level(dialog, "VID").number = "Remove";
        ASSERT_TRUE(dialog.CollectDefinition());
        // No group is set for several rows, and a level left alone stays -1, apart from the code
        // for removal.
        EXPECT_EQ(definition.group8, -1);
        EXPECT_EQ(definition.group4, -1);
        EXPECT_EQ(definition.levels[0], listType == 7 ? -3 : -4);
        EXPECT_EQ(definition.levels[3], -1);
    }
}

TEST_F(DialogModelsTest, ADestinationPoolFollowsItsLevels)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);
    DeviceDefinition definition = OneRow(false, 1);
    Define dialog(*editor, definition);
    dialog.Init();
    EXPECT_EQ(Level(dialog, "VID").option, "POOLTHREE") << "D2's stored pool";
    EXPECT_EQ(Level(dialog, "AUD").option, "POOLTHREE");
    EXPECT_EQ(dialog.Levels().ComboList(0, 2), (std::vector<std::string>{"", "POOLTHREE"}));
    EXPECT_EQ(dialog.Levels().ComboList(1, 3).size(), 11u) << "AES Audio: empty and ten attributes";

    // The cell is changed first and the pool it held is then passed to CellChanged, which needs
    // the old name to find the other levels still showing it.
    Level(dialog, "VID").option = "";
    dialog.Levels().CellChanged(0, 2, "POOLTHREE");
    EXPECT_EQ(Level(dialog, "AUD").option, "") << "the replaced pool is cleared wherever it stood";
    Level(dialog, "AUD").option = "POOLTHREE";
    // The other direction: a pool set on AUD, where nothing stood before, is carried over to VID.
    dialog.Levels().CellChanged(1, 2, "");
    EXPECT_EQ(Level(dialog, "VID").option, "POOLTHREE");
    Level(dialog, "AUD").attribute = "Mono Left";
    ASSERT_TRUE(dialog.CollectDefinition());
    // Pool and attribute go into arrays of their own, beside the level's number and not in place
    // of it.
    EXPECT_EQ(definition.tiePools[0], 3);
    EXPECT_EQ(definition.tiePools[3], 3);
    EXPECT_EQ(definition.attributes[3], 3);
    EXPECT_EQ(definition.levels[0], 3);

    // The name of an attribute depends on the kind of level as well as the number: 12 has a name
    // for digital video, 2 has none there. The way back needs the text alone.
    EXPECT_EQ(CDeviceLevelRows::AttributeName(12, "Digital Video"), "Rate 270");
    EXPECT_EQ(CDeviceLevelRows::AttributeName(2, "Digital Video"), "");
    EXPECT_EQ(CDeviceLevelRows::AttributeName(4, "Data (Auto-disconnect)"), "Tributary Std");
    EXPECT_EQ(CDeviceLevelRows::AttributeNumber("Auto Src NonStd"), 3);
}

TEST_F(DialogModelsTest, SteppingWritesTheRowAndStopsAtTheEnds)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    DeviceDefinition definition = OneRow(true, 2);
    Define dialog(*editor, definition);
    dialog.Init();
    EXPECT_TRUE(dialog.stepButtons);
    EXPECT_FALSE(dialog.StepTo(Define::kNext)) << "the last row";
    dialog.description = "Edited";
    // The step stores the edited fields in row 2 before it moves to row 0. The definition's row
    // moves along, so the edit has to be looked up by the old row number.
    ASSERT_TRUE(dialog.StepTo(Define::kFirst));
    EXPECT_EQ(definition.row, 0);
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(editor->List().RecordOfRow(2)->description, "Edited");
    EXPECT_FALSE(dialog.StepTo(Define::kPrevious));
}

TEST_F(DialogModelsTest, ReplicationCountsAgainstDigitsAndTheRowLimit)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    CQX7Editor& model = editor->Model();
    const int cam = model.SetGroupName({-1, "CAM", 2});
    const int c = model.SetGroupName4({-1, "Q", 2});
    const int vtr = model.SetGroupName({-1, "VTR", 2});
    const int v = model.SetGroupName4({-1, "W", 1});
    const int noNumber = model.SetGroupName4({-1, "VTRX", 0});
    // The copies allowed are the smaller of what the two names can still count. 01 of two digits
    // leaves 98; a group without a number leaves 0; A of one hexadecimal digit leaves 5 up to F,
    // however much 0A has left; 95 leaves 4, although 10 would leave 89.
    struct Case {
        std::string name8, name4;
        int group8, group4, allowed;
    } cases[] = {{"CAM   01", "Q 01", cam, c, 98},
                 {"CAM   01", "VTRX", cam, noNumber, 0},
                 {"VTR   0A", "W  A", vtr, v, 5},
                 {"CAM   10", "Q 95", cam, c, 4}};
    for (const Case& each : cases) {
        ReplicationValues values;
        values.name8 = each.name8;
        values.name4 = each.name4;
        values.row = AddGroupedRow(each.name8, each.name4, each.group8, each.group4);
        CDeviceReplicateModel dialog(*editor, 7, values);
        EXPECT_EQ(dialog.AllowedCopies(), each.allowed) << each.name8 << "/" << each.name4;
    }

    ReplicationValues values;
    values.name8 = "CAM   01";
    values.name4 = "Q 01";
    values.row = AddGroupedRow(values.name8, values.name4, cam, c);
    CDeviceReplicateModel dialog(*editor, 7, values);
    dialog.Init();
    // One more than the 98 allowed. OnOK refuses, puts the largest allowed count in the field and
    // returns false, so a second OnOK can accept it.
    dialog.count = "99";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(dialog.count, "98");
    EXPECT_EQ(values.split.base8, "CAM");
    EXPECT_EQ(values.split.number4, "01");
    // Filled to 1990 rows, so the limit of 2000 leaves room for 10 copies and now counts before
    // the 98 the digits allow. The group numbers of -1 mean no group.
    while (editor->List().RowCount() < 1990)
        AddGroupedRow("X", "X", -1, -1);
    dialog.count = "20";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(dialog.count, "10");
    // The corrected count passes without a message, so no answer is queued, and it reaches the
    // values as a number.
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(values.count, 10);
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{"You can only replicate this device 98 times",
                                                           "You can only replicate this device 10 times"}));
}

TEST_F(DialogModelsTest, ReplicationLevelsStartFromTheDevice)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    ReplicationValues values;
    values.row = RowOf("B");
    editor->List().SelectOnly(values.row);
    // Columns 2 and 3 are the 8-character and the 4-character name.
    values.name8 = editor->List().Cell(values.row, 2);
    values.name4 = editor->List().Cell(values.row, 3);
    CDeviceReplicateModel dialog(*editor, 7, values);
    dialog.Init();
    ASSERT_EQ(dialog.Levels().Rows().size(), 2u);
    // The stored codes of the device come up as options with the number left empty, not as 4095 or
    // 4102 in the number column.
    EXPECT_EQ(dialog.Levels().Rows()[0].option, "Disconnect");
    EXPECT_EQ(dialog.Levels().Rows()[0].number, "");
    EXPECT_EQ(dialog.Levels().Rows()[1].option, "Salvo # 7");
    dialog.Levels().Rows()[1].option = "";
    // An option is collected as its code, here 4095 for the disconnect. An emptied row gives 0 and
    // a level without a row 1, so the two cases must not be mixed up.
    dialog.CollectLevels();
    EXPECT_EQ(values.increments[0], 4095);
    EXPECT_EQ(values.increments[3], 0) << "an emptied increment and option: no increment";
    EXPECT_EQ(values.increments[1], 1) << "levels without a row keep the increment 1";

    // Below the range of 1 to 999, so it is refused before any copies are made.
    dialog.count = "0";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(Prompts().Texts().back(), "Please enter an integer between 1 and 999.");
}

}  // namespace
