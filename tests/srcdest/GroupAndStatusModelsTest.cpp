/*
 * Runs the group-names and custom-status list models on a stored controller without a window. Each
 * test opens the source list, builds a model over the editor's own CQX7Editor and list, changes
 * rows directly and calls the check that an in-place edit would reach. Answers to message boxes
 * are queued through Prompts() before the call that asks, and the texts are compared afterwards.
 * The tests end by carrying the rows into the editor's model and reading that model back.
 */
#include <algorithm>
#include <strings.h>

#include <gtest/gtest.h>

#include "srcdest/CustomStatusModel.h"
#include "srcdest/GroupNamesModel.h"
#include "srcdest/SrcDestFixture.h"
#include "support/ScriptedPrompt.h"

namespace {

using velk::test::Prompts;

class GroupAndStatusTest : public velk::test::SrcDestEditorTest {};

// The three groups differ in who uses them: a source row uses CAM, a destination uses DST and
// nothing uses SPARE. The size limits and the delete rule both depend on that.
TEST_F(GroupAndStatusTest, GroupsAddDeleteAndExtensionSizeLimits)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    CQX7Editor& model = editor->Model();
    const int cam = model.SetGroupName({-1, "CAM", 5});
    const int dst = model.SetGroupName({-1, "DST", 3});
    const int spare = model.SetGroupName({-1, "SPARE", 3});
    CDeviceListModel::RowValues values;
    values.name8 = "CAM  123";
    // -1 stands for a level without a number, so the row brings in just a name and its group.
    values.levels.fill(-1);
    values.group8 = cam;
    editor->List().AddRow(values, true);
    CSrcDestDeviceDef device;
    device.inUse = 1;
    device.deviceIndex = 40;
    device.name8 = "DST    1";
    device.group = dst;
    model.Destinations.AddDevice(device);

    CGrpNamesModel dialog(model, editor->List(), 7);
    dialog.FillLists();
    // Name and extension share 8 characters: NEWCAM takes 6 and leaves 2, so a size of 3 is
    // refused.
    std::string name = "NEWCAM";
    std::string size = "3";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(CGrpNamesModel::CheckExtSize(size, name, 8));
    EXPECT_EQ(size, "") << "the refused size is emptied";
    name = "CAM";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(CGrpNamesModel::CheckName(name, dialog.List(0)));
    // CAMX and a size of 4 fill the 8 characters exactly, which is still accepted.
    name = "CAMX";
    size = "4";
    EXPECT_TRUE(CGrpNamesModel::CheckName(name, dialog.List(0)));
    EXPECT_TRUE(CGrpNamesModel::CheckExtSize(size, name, 8));
    // Read before AddGroup, because the new group takes this index.
    const int expected = dialog.LowestFreeIndex(0);
    dialog.AddGroup(0, name, size);
    EXPECT_EQ(dialog.List(0).back().index, std::to_string(expected));
    EXPECT_TRUE(dialog.Changed());

    // CAM's longest used extension is "123": sizes 3 to 5.
    EXPECT_EQ(dialog.MinimumExtSize(cam, 0), 3);
    // Row numbers can shift when a group is deleted, so rows are found by name; -1 means the group
    // is not in the list.
    auto rowOf = [&](const std::string& group) {
        for (size_t row = 0; row < dialog.List(0).size(); ++row)
            if (dialog.List(0)[row].name == group)
                return static_cast<int>(row);
        return -1;
    };
    const int camRow = rowOf("CAM");
    // The new text is already in the cell when the check runs, and the old text goes in as the
    // last argument so that a refusal can put it back. 2 is below the minimum of 3; the maximum of
    // 5 is 8 less the three letters of CAM.
    dialog.List(0)[static_cast<size_t>(camRow)].extSize = "2";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.OnExtSizeEdited(0, camRow, "5"));
    EXPECT_EQ(dialog.List(0)[static_cast<size_t>(camRow)].extSize, "5");

    // DST is used only by a destination while sources are edited; SPARE by nothing.
    dialog.List(0)[static_cast<size_t>(rowOf("DST"))].selected = true;
    dialog.List(0)[static_cast<size_t>(rowOf("SPARE"))].selected = true;
    // Queued in the order they are asked: YES to the question, then OK to the refusal of DST. That
    // refusal does not keep SPARE from being deleted.
    Prompts().AnswerMessage(velk::IDYES);
    Prompts().AnswerMessage(velk::IDOK);
    dialog.DeleteSelectedGroups(0);
    EXPECT_NE(rowOf("DST"), -1);
    EXPECT_EQ(rowOf("SPARE"), -1);
    EXPECT_EQ(Prompts().Texts(),
              (std::vector<std::string>{"The extension size can not be more than 2", "Group Name is duplicate in the list",
                                        "The extension size can not be more than: 5  or less than  3",
                                        "Do you want to delete these Group names?",
                                        "The Group Name: DST can't be deleted, It has devices associated to it."}));
    (void)spare;

    // A size inside the limits is a change the list must save.
    CGrpNamesModel fresh(model, editor->List(), 7);
    // The first model has reported a change since AddGroup, so it takes a second one to see what a
    // size edit does.
    fresh.FillLists();
    fresh.List(0)[static_cast<size_t>(camRow)].extSize = "4";
    EXPECT_TRUE(fresh.OnExtSizeEdited(0, camRow, "5"));
    EXPECT_TRUE(fresh.Changed());
    // A size of 4 leaves 4 characters for the name: "CAM " and then four nines.
    EXPECT_EQ(fresh.Maximum(0), "CAM 9999");

    dialog.SortList(0, 1);
    EXPECT_EQ(dialog.SortMark(1), 430);
    EXPECT_TRUE(std::is_sorted(dialog.List(0).begin(), dialog.List(0).end(),
                               [](const auto& a, const auto& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; }));
    // Sorting by the same column again turns the order round, and the mark goes from 430 to 431.
    dialog.SortList(0, 1);
    EXPECT_EQ(dialog.SortMark(1), 431);
    // Ascending when read backwards means descending, so the same comparison serves both
    // directions.
    EXPECT_TRUE(std::is_sorted(dialog.List(0).rbegin(), dialog.List(0).rend(),
                               [](const auto& a, const auto& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; }));

    dialog.ApplyToModel();
    GroupName group;
    EXPECT_FALSE(model.GetGroupByName("SPARE", group, 0));
    ASSERT_TRUE(model.GetGroupByName("CAMX", group, 0));
    EXPECT_EQ(group.extensionSize, 4);
}

// A device takes two rows, its 8-character texts above its 4-character ones, so rows 2 and 3 are
// the second pair. Level texts start at cell 3.
TEST_F(GroupAndStatusTest, CustomStatusPairsDropDeleteAndWrite)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    CCustomStatusModel dialog(editor->Model(), editor->List(), 7);
    dialog.Init();
    ASSERT_EQ(dialog.Titles(), (std::vector<std::string>{"Index", "Sources", "Nr. Char", "VID", "AUD"}));
    ASSERT_EQ(dialog.Tree().size(), 3u);
    EXPECT_EQ(dialog.Tree()[0].name, "A");

    dialog.Drop({"A", "B"}, -1);
    ASSERT_EQ(dialog.Rows().size(), 4u);
    EXPECT_EQ(dialog.Rows()[2].cells[0], "1");
    EXPECT_EQ(dialog.Rows()[3].cells[2], "4 Char Name");
    // The blanks around the name do not keep the device from being found.
    EXPECT_TRUE(dialog.AddByDoubleClick(" C "));
    EXPECT_EQ(dialog.Rows().size(), 6u);
    // One answer is enough for both drops: row 2 belongs to B, so A is reported as listed, while
    // row 1 is A's own lower row.
    Prompts().AnswerMessage(velk::IDOK);
    dialog.Drop({"A"}, 2);
    dialog.Drop({"A"}, 1);  // onto its own pair: nothing, silently
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"The Device: A is already in the List"});
    EXPECT_EQ(dialog.Rows().size(), 6u);

    dialog.Rows()[0].cells[3] = "CAMOK";
    dialog.Rows()[1].cells[3] = "OK";
    dialog.Rows()[0].cells[4] = "AUDOK";
    // Seven characters in a 4-character row. The refused text stays in the cell, so the write is
    // refused as well until the cell is corrected.
    dialog.Rows()[1].cells[4] = "TOOLONG";
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.CellEdited(1, 4));
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(dialog.WriteCustomStatus()) << "refused, not written";
    EXPECT_TRUE(editor->Model().SrcCustomStatus.empty());
    dialog.Rows()[1].cells[4] = "AOK";

    // Delete the middle pair: indexes 0 and 2 stay, the next device gets 1.
    dialog.SelectPair(3);
    // Row 3 is the lower row of B's pair; selecting it takes both rows, and six become four.
    Prompts().AnswerMessage(velk::IDYES);
    dialog.DeleteSelected();
    ASSERT_EQ(dialog.Rows().size(), 4u);
    EXPECT_EQ(dialog.GetLowestFreeIndex(), 1);

    ASSERT_TRUE(dialog.WriteCustomStatus());
    EXPECT_TRUE(dialog.Saved());
    const CustomStatus& written = editor->Model().SrcCustomStatus.at(0);
    EXPECT_EQ(written.rowIndex, 0);
    EXPECT_EQ(written.deviceIndex, 12);
    EXPECT_EQ(written.names8[0], "CAMOK");
    // The arrays go by level number less one, not by column: AUD is the second level column but
    // level 4, hence entry 3.
    EXPECT_EQ(written.names4[3], "AOK");
    EXPECT_EQ(written.levelFlags[3], 1);
    EXPECT_EQ(written.levelFlags[1], -1);
    // One bit for each level with text: 1 for level 1 and 8 for level 4 make 9.
    EXPECT_EQ(written.levelMask, 9);

    CCustomStatusModel reopened(editor->Model(), editor->List(), 7);
    reopened.Init();
    ASSERT_EQ(reopened.Rows().size(), 4u);
    EXPECT_EQ(reopened.Rows()[0].cells[4], "AUDOK");
    EXPECT_EQ(reopened.Rows()[1].cells[3], "OK");
    // C keeps index 2 after B is gone; the indexes are not closed up.
    EXPECT_EQ(reopened.Rows()[2].cells[0], "2");
}

}  // namespace
