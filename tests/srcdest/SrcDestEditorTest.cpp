/*
 * Drives CSrcDestEditor through whole sessions on a stored controller: open the source list (7) or
 * the destination list (8), edit, validate, and leave. OnTabChange() with ok set to 1 validates,
 * stores the controller text and passes deletes on to the panels; without ok it asks whether to
 * save. editor->Model() is the working copy, while StoredModel() reads back what was stored. Tests
 * that need special data save it before OpenList(), which loads the stored text, and an answer is
 * queued for each message before the call that shows it.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "srcdest/SrcDestFixture.h"
#include "support/ScriptedPrompt.h"

namespace {

using velk::test::Prompts;
using SrcDestEditorTest = velk::test::SrcDestEditorTest;

TEST_F(SrcDestEditorTest, OpensTheCatalogueWithAColumnPerNamedLevel)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    const CDeviceListModel& list = editor->List();
    EXPECT_EQ(editor->ControllerName(), "QX7");
    // Four fixed columns and one for each of the two named levels. Level 2 has no name and no
    // column, so column 5 is level 4, found in entry 3 of the level arrays.
    ASSERT_EQ(list.ColumnCount(), 6);
    EXPECT_EQ(list.ColumnTitle(4), "VID");
    EXPECT_EQ(list.ColumnTitle(5), "AUD");
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.Cell(1, 1), "3");
    // B holds 4095 on level 1, shown as DISC, and 4102 on level 4, shown as a salvo: 4102 - 4095 =
    // 7.
    EXPECT_EQ(list.Cell(1, 4), "DISC");
    EXPECT_EQ(list.Cell(1, 5), "SALVO7");
    EXPECT_EQ(list.Cell(2, 4), "    ");
    EXPECT_EQ(list.IndexUse(12), 1);
    EXPECT_EQ(list.Cell(1, 2), N8("B"));

    editor->OpenList(8, CVelkEditor::kLoadStored);
    ASSERT_EQ(editor->List().RowCount(), 2);
    EXPECT_EQ(editor->List().Cell(0, 5), "2");
    // The mark tells that a tie pool serves the cell. One pool marks the column of each level it
    // serves, whichever level it was entered on.
    EXPECT_FALSE(editor->List().IsMarked(0, 4));
    EXPECT_TRUE(editor->List().IsMarked(1, 4)) << "pool 3 serves D2 on VID";
    EXPECT_TRUE(editor->List().IsMarked(1, 5)) << "and on AUD";
}

TEST_F(SrcDestEditorTest, InPlaceEditsOfIndexAndShortName)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Prompts().AnswerMessage(velk::IDOK);
    // 2000 is refused already and 1999 passes: indexes run from 0 to 1999.
    EXPECT_FALSE(Edit(0, 1, "2000"));
    EXPECT_EQ(Prompts().Texts().back(), "Device index cannot be greater then 2000");
    // A refused edit restores the cell and leaves both the record and the changed flag as they
    // were.
    EXPECT_EQ(editor->List().Cell(0, 1), "12");
    EXPECT_EQ(editor->List().RecordOfRow(0)->deviceIndex, 12);
    EXPECT_FALSE(editor->IndexesChanged());
    EXPECT_TRUE(Edit(0, 1, "1999"));
    EXPECT_TRUE(editor->IndexesChanged());

    // The text is put into capitals, split into letters and number and padded to 4 characters:
    // "xy1" becomes "XY 1". The letters become the row's 4-character group.
    EXPECT_TRUE(Edit(1, 3, "xy1"));
    EXPECT_EQ(editor->List().Cell(1, 3), "XY 1");
    EXPECT_EQ(editor->List().RecordOfRow(1)->name4, "XY 1");
    GroupName group;
    // The last argument 1 asks for the 4-character groups.
    ASSERT_TRUE(editor->Model().GetGroupByIndex(editor->List().RecordOfRow(1)->group4, group, 1));
    EXPECT_EQ(group.name, "XY");
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_FALSE(Edit(1, 3, "abcde"));
    EXPECT_EQ(Prompts().Texts().back(), "Name cannot be more than 4 characters");
    EXPECT_EQ(editor->List().Cell(1, 3), "XY 1");
}

TEST_F(SrcDestEditorTest, ABlankAndTwoSpellingsOfOneIndexAreRefused)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // A has 12, so "012" repeats it although the texts differ: indexes are compared as numbers.
    ASSERT_TRUE(Edit(RowOf("B"), 1, "012"));
    // Blanks are filled during the same validation, here with 0, the lowest index no row uses.
    ASSERT_TRUE(Edit(RowOf("C"), 1, ""));
    Prompts().AnswerMessage(velk::IDOK);
    // The return value is the repeated index; -1 means there was none.
    EXPECT_EQ(editor->ValidateIndexes(), 12);
    EXPECT_EQ(Prompts().Texts().back(), "Index 12 is repeated");
    EXPECT_TRUE(editor->List().IsSelected(RowOf("A")));
    EXPECT_TRUE(editor->List().IsSelected(RowOf("B")));
    EXPECT_FALSE(editor->List().IsSelected(RowOf("C")));
    EXPECT_EQ(editor->List().Cell(RowOf("C"), 1), "0") << "the blank was filled first";

    // Leaving by OK stores nothing while the repetition stands.
    ok = 1;
    // Taken after the edits, which have not touched the stored text yet. OnTabChange returns 0
    // when the list may not be left, and its own validation shows the message again, hence another
    // answer.
    const std::string before = ControllerStoreFixture::Stored("QX7");
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_EQ(editor->OnTabChange(), 0);
    EXPECT_EQ(ControllerStoreFixture::Stored("QX7"), before);
}

// A validation shows what it does in status pane 0; a clean one gives the pane its own text
// back (an empty text), one that finds a repetition leaves its message there.
TEST_F(SrcDestEditorTest, ValidationGivesTheStatusPaneBackUnlessItFoundARepetition)
{
    // Turns the 4-character validation on; with 0 it returns at once with an empty result.
    check4 = 1;
    editor->OpenList(7, CVelkEditor::kLoadStored);
    ASSERT_TRUE(Edit(RowOf("C"), 1, ""));
    ASSERT_TRUE(Edit(RowOf("B"), 3, "CC"));
    EXPECT_EQ(editor->ValidateIndexes(), -1);
    EXPECT_EQ(editor->Validate4CharNames(), "");
    EXPECT_EQ(statusLines, (std::vector<std::string>{"Validating Indexes...", "Blank Id detected, finding new...", "",
                                                     "Validating 4 char Names...", ""}));
    // The bar goes over the three rows, once for each validation, and is taken away.
    using Steps = std::vector<std::pair<int, int>>;
    // Each step is the position and the total, and {0, 0} takes the bar away.
    const Steps overThree{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 0}};
    Steps twice = overThree;
    twice.insert(twice.end(), overThree.begin(), overThree.end());
    EXPECT_EQ(progress, twice);

    // Both records are emptied so that what follows shows the second validation alone.
    statusLines.clear();
    progress.clear();
    ASSERT_TRUE(Edit(RowOf("B"), 1, "12"));
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_EQ(editor->ValidateIndexes(), 12);
    // No empty text comes last this time, so the message stays in the pane.
    EXPECT_EQ(statusLines, (std::vector<std::string>{"Validating Indexes...", "Index 12 is repeated"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(0, 0)) << "no bar is left behind the message";
}

TEST_F(SrcDestEditorTest, ACleanListStoresIntoTheControllerText)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    ASSERT_TRUE(Edit(RowOf("B"), 1, "7"));
    // Column 4 is level 1, so the number ends up in entry 0.
    ASSERT_TRUE(Edit(RowOf("A"), 4, "33"));
    ok = 1;
    EXPECT_EQ(editor->OnTabChange(), 1);
    EXPECT_EQ(exportRequests, 1);
    // Once stored, the edits no longer count as pending changes.
    EXPECT_FALSE(editor->HasChanges());
    auto stored = StoredModel();
    ASSERT_NE(stored->Sources.GetDeviceByName(N8("B")), nullptr);
    EXPECT_EQ(stored->Sources.GetDeviceByName(N8("B"))->deviceIndex, 7);
    // DISC and SALVO7 are ways of showing a number; the store gets 4095 and 4102 back unchanged.
    EXPECT_EQ(stored->Sources.GetDeviceByName(N8("B"))->levels[0], 4095);
    EXPECT_EQ(stored->Sources.GetDeviceByName(N8("B"))->levels[3], 4102);
    EXPECT_EQ(stored->Sources.GetDeviceByName(N8("A"))->levels[0], 33);
    // Level 2 has no column: its numbers are kept.
    EXPECT_EQ(stored->Sources.GetDeviceByName(N8("A"))->levels[1], 8);
    EXPECT_EQ(stored->Sources.GetDeviceByName(N8("B"))->levels[1], 20);
    const std::string text = ControllerStoreFixture::Stored("QX7");
    // The index is written right-aligned at the start of a line. The text up to the next line
    // break must then hold B's name, which ties the new index to the right device.
    const size_t line = text.find("\n   7 , ");
    ASSERT_NE(line, std::string::npos);
    EXPECT_NE(text.substr(line, text.find('\n', line + 1) - line).find("\"B\""), std::string::npos);
}

// The store's folder gone under the document: leaving the list says why its text was not
// stored, as a save says why it saves nothing.
TEST_F(SrcDestEditorTest, LeavingForAStoreThatIsGoneSaysWhyNothingWasStored)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    ASSERT_TRUE(Edit(RowOf("B"), 1, "7"));
    // Removed after the list was opened, so loading succeeds and the store fails.
    const std::filesystem::path folder = velk::MapDrivePath("c:\\cfg\\") / "velkdatastore";
    std::filesystem::remove_all(folder);
    ok = 1;
    Prompts().AnswerMessage(velk::IDOK);
    // A failed store does not hold the user back: the result is 1, unlike the 0 for a repeated
    // index.
    EXPECT_EQ(editor->OnTabChange(), 1);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"The datastore in c:\\cfg\\ is missing or cannot be read: the "
                                                          "configuration of QX7 was not stored.\nc:\\cfg\\velkdatastore: "
                                                          "No such file or directory"});
}

TEST_F(SrcDestEditorTest, ADeletedSourceReachesTheListedPanelsOnOk)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    editor->List().SelectOnly(RowOf("A"));
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnDeleteDevice(7);
    EXPECT_EQ(Prompts().Texts().back(), "Are you sure you want to delete this device?");
    // The delete waits as an edit message until the list is stored. OK replays it to the listed
    // panel and empties the queue.
    EXPECT_EQ(store.GetEditMessageCount(1), 1);
    ok = 1;
    EXPECT_EQ(editor->OnTabChange(), 1);
    EXPECT_EQ(replayed, (std::vector<std::string>{"RLP1"}));
    // The number before the name tells the lists apart: 1 for sources, 4 for destinations.
    EXPECT_EQ(replayedNames, (std::vector<std::string>{"1:" + N8("A")}));
    EXPECT_EQ(store.GetEditMessageCount(1), 0);
    EXPECT_EQ(StoredModel()->Sources.GetDeviceByName(N8("A")), nullptr);
}

// The OK after a delete in a full list finds each row's record through one index: the names its
// look-ups compare grow with the rows (a few tens a row), not with their pairs.
TEST_F(SrcDestEditorTest, OkAfterADeleteInAFullListLooksEachRowUpOnce)
{
    {
        // The full list is saved to the store first, since OpenList reads from there and not from
        // this model.
        auto model = StoredModel();
        model->Sources.RemoveAll();
        for (int index = 0; index < CSrcDestEditor::kMaxDevices; ++index)
            AddTo(model->Sources, index, "SRC " + std::to_string(index), {index, -1, -1, -1});
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
    }
    editor->OpenList(7, CVelkEditor::kLoadStored);
    const int rows = editor->List().RowCount();
    ASSERT_EQ(rows, CSrcDestEditor::kMaxDevices);
    // Deleting SRC 1 frees index 1, and blanking SRC 7 below frees 7 too. Index 0 is in use, so
    // the fill takes 1.
    editor->List().SelectOnly(RowOf("SRC 1"));
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnDeleteDevice(7);
    ASSERT_TRUE(Edit(RowOf("SRC 7"), CDeviceListModel::kIndexColumn, ""));  // a blank to fill
    // Read just before leaving, so the comparisons made by loading, deleting and editing do not
    // count.
    const uint64_t before = editor->List().NameComparisons();
    ok = 1;
    ASSERT_EQ(editor->OnTabChange(), 1);
    const uint64_t compared = editor->List().NameComparisons() - before;
    EXPECT_GT(compared, 0u);
    // For 2000 rows the limit is 96,000 comparisons, where comparing rows pair by pair would come
    // near 4,000,000.
    EXPECT_LE(compared, static_cast<uint64_t>(rows) * 48) << compared / rows << " names a row";
    const auto stored = StoredModel();
    EXPECT_EQ(stored->Sources.GetDeviceCount(), rows - 1);
    EXPECT_EQ(stored->Sources.GetIndexByName(N8("SRC 7")), 1) << "the blank took the lowest free index, the deleted one's";
}

// A full destination list whose every destination a tie pool serves marks its cells through one
// pass over the tie-pool rows: the rows its look-ups visit grow with the destinations, not with
// their pairs.
TEST_F(SrcDestEditorTest, AFullDestinationListMarksItsPoolCellsInOnePass)
{
    {
        auto model = StoredModel();
        model->Destinations.RemoveAll();
        // The pool rows go by destination index, so old ones would otherwise be mixed with those
        // set below.
        model->ClearDestTiePools();
        for (int index = 0; index < CSrcDestEditor::kMaxDevices; ++index) {
            AddTo(model->Destinations, index, "DST " + std::to_string(index), {index, -1, -1, -1});
            DestTiePool pools;
            pools.destIndex = index;
            // Entered on level 1 alone; the mark on AUD comes from the pool serving that level
            // too.
            pools.values[0] = 3;
            model->SetDestTiePool(pools);
        }
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
    }
    editor->OpenList(8, CVelkEditor::kLoadStored);
    const int rows = editor->List().RowCount();
    ASSERT_EQ(rows, CSrcDestEditor::kMaxDevices);
    const uint64_t visited = editor->Model().DestRowsVisited();
    // At most 4000 rows for 2000 destinations, where a search of the table for each destination
    // would visit up to 4,000,000.
    EXPECT_LE(visited, static_cast<uint64_t>(rows) * 2) << visited / rows << " tie-pool rows a destination";
    EXPECT_TRUE(editor->List().IsMarked(RowOf("DST 1999"), 4)) << "pool 3 serves the last destination on VID";
    EXPECT_TRUE(editor->List().IsMarked(RowOf("DST 1999"), 5)) << "and on AUD";
}

TEST_F(SrcDestEditorTest, CustomStatusYesStoresAndReplaysLikeOk)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);
    editor->List().SelectOnly(RowOf("D1"));
    // The first YES confirms the delete, the second answers the question about saving that
    // OnCustomStatus asks because the list has changes.
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnDeleteDevice(8);
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnCustomStatus(8);
    EXPECT_EQ(Prompts().Texts().back(), "Changes detected in the Destination list. Do you want to save them?");
    // ok is not set here, yet the delete reaches the panels and the store just as it does through
    // OnTabChange.
    EXPECT_EQ(replayedNames, (std::vector<std::string>{"4:" + N8("D1")}));
    EXPECT_EQ(StoredModel()->Destinations.GetDeviceByName(N8("D1")), nullptr);
}

TEST_F(SrcDestEditorTest, LeavingWithNoDropsTheChanges)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    editor->List().SelectOnly(RowOf("C"));
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnDeleteDevice(7);
    // With ok unset, leaving a changed list asks first. NO drops the edits and the waiting delete
    // message, and the tab change still goes ahead.
    Prompts().AnswerMessage(velk::IDNO);
    EXPECT_EQ(editor->OnTabChange(), 1);
    EXPECT_TRUE(replayed.empty());
    // Reading the list from the store again shows that nothing was written.
    editor->OpenList(7, CVelkEditor::kLoadStored);
    EXPECT_EQ(editor->List().RowCount(), 3) << "the deleted row is back";
    EXPECT_EQ(store.GetEditMessageCount(1), 0);
}

TEST_F(SrcDestEditorTest, StoringDestinationsMovesPendingPoolsAndDropsRowsOfDeletedOnes)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);
    // D2 (index 1, pool 3) goes; a new destination takes the freed index 1.
    editor->List().SelectOnly(RowOf("D2"));
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnDeleteDevice(8);
    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    values.name8 = "NEW";
    values.name4 = "NEW";
    // Unset() gives arrays with no pool or attribute on any level, so the entries set below are
    // the only ones.
    std::array<int32_t, 16> pools = DeviceDefinition::Unset();
    std::array<int32_t, 16> attributes = DeviceDefinition::Unset();
    attributes[3] = 6;
    editor->AddDestinationRow(values, pools, attributes);
    desttiepool pending;
    // The new row has no index yet, so its pools and attributes are kept under its name until the
    // list is stored. It has an attribute but no pool, and so only the second look-up succeeds.
    EXPECT_FALSE(editor->GetNamedTiePools("NEW", pending));
    EXPECT_TRUE(editor->GetNamedAttributes("NEW", pending));
    ok = 1;
    EXPECT_EQ(editor->OnTabChange(), 1);
    auto stored = StoredModel();
    ASSERT_NE(stored->Destinations.GetDeviceByName(N8("NEW")), nullptr);
    const int index = stored->Destinations.GetDeviceByName(N8("NEW"))->deviceIndex;
    EXPECT_EQ(index, 1) << "the lowest free index";
    DestTiePool row;
    // Pool rows are found by destination index. D2's row must go with D2, or the next device at
    // index 1 would be served by pool 3.
    EXPECT_FALSE(stored->GetDestTiePool(1, row)) << "D2's pools are not inherited";
    // The attribute kept under the name has moved to the index the new device got.
    ASSERT_TRUE(stored->GetDestAttributes(1, row));
    EXPECT_EQ(row.values[3], 6);
}

TEST_F(SrcDestEditorTest, PendingPoolsOfANewDestination)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);
    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    values.name8 = "NEW";
    std::array<int32_t, 16> pools = DeviceDefinition::Unset();
    // The same pool on levels 1 and 4. It is kept in the first entry alone, and the marks and
    // names show it on both levels because it serves both.
    pools[0] = 3;
    pools[3] = 3;
    const int row = editor->AddDestinationRow(values, pools, DeviceDefinition::Unset());
    desttiepool pending;
    ASSERT_TRUE(editor->GetNamedTiePools("NEW", pending));
    EXPECT_EQ(pending.values[0], 3);
    EXPECT_EQ(pending.values[3], -1) << "a pool is kept once";
    EXPECT_TRUE(editor->List().IsMarked(row, 4));
    EXPECT_TRUE(editor->List().IsMarked(row, 5));
    std::array<std::string, 16> names;
    editor->GetDestTiePoolNames("NEW", names, 16);
    EXPECT_EQ(names[0], "POOLTHREE");
    EXPECT_EQ(names[3], "POOLTHREE");
    // "$" is given for level 2, which has no column, whereas a single blank means a level that
    // could have a pool but has none.
    EXPECT_EQ(names[1], "$");
    editor->GetDestTiePoolNames("OTHER", names, 16);
    EXPECT_EQ(names[0], " ");
    EXPECT_EQ(names[1], "$");
    EXPECT_TRUE(editor->HasDestTiePools("NEW"));
    // An empty name matches no pending pools.
    EXPECT_FALSE(editor->HasDestTiePools(""));
}

TEST_F(SrcDestEditorTest, DuplicateNamesAreReportedWhenStored)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    ASSERT_TRUE(Edit(RowOf("C"), 1, "40"));
    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    values.name8 = N8("A");
    // Given its own index so that just the name is repeated.
    values.indexText = "41";
    editor->AddSourceRow(values);
    Prompts().AnswerMessage(velk::IDOK);
    // StoreList is called directly, without the validation on leaving, and reports the repeated
    // names itself.
    editor->StoreList(7);
    EXPECT_EQ(Prompts().Texts().back(), "These names are listed more than once; only their first row was stored: " + N8("A"));
}

TEST_F(SrcDestEditorTest, VerifyLooksLevelsUpByNumberAndWritesItsReport)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // A has 9 on level 4, C gets 9 on level 1; both levels are on router 0.
    ASSERT_TRUE(Edit(RowOf("C"), 4, "9"));
    // Verify reports an input number used on two levels of one router. The lines are expected to
    // hold 4 for AUD, its level number, although it is the second level column.
    Prompts().AnswerMessage(velk::IDOK);
    editor->OnVerify(7, "QX7");
    EXPECT_EQ(Prompts().Texts().back(), "ON VERIFY PRocessed with errors");
    ASSERT_EQ(reports.size(), 1u);
    // c:\tsx\temp\verify.txt, where the drive root keeps drive C.
    EXPECT_EQ(reports[0], velk::DriveRoot() / "c" / "tsx" / "temp" / "verify.txt");
    // Opened in binary so that the \r\n line ends are compared as they were written.
    std::ifstream file(reports[0], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("A          AUD        4   C          VID        1\r\n"), std::string::npos) << text;

    // Without the 9 on C the clash is gone, and the same command ends with the OK message.
    ASSERT_TRUE(Edit(RowOf("C"), 4, ""));
    Prompts().AnswerMessage(velk::IDOK);
    editor->OnVerify(7, "QX7");
    EXPECT_EQ(Prompts().Texts().back(), "ON VERIFY PRocessed OK");
}

TEST_F(SrcDestEditorTest, AReportThatCannotBeWrittenSaysSo)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    ASSERT_TRUE(Edit(RowOf("C"), 4, "9"));
    // Creating a folder below the report path makes the path itself a folder, so no file can be
    // written there.
    std::filesystem::create_directories(CSrcDestEditor::VerifyReportPath() / "blocked");
    // Two messages follow, each with its own answer: one about the report, then the result of the
    // verify, which is still given.
    Prompts().AnswerMessage(velk::IDOK);
    Prompts().AnswerMessage(velk::IDOK);
    editor->OnVerify(7, "QX7");
    const auto texts = Prompts().Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("The verify report ", 0), 0u);
    EXPECT_EQ(texts[1], "ON VERIFY PRocessed with errors");
    // No report is handed on when none was written.
    EXPECT_TRUE(reports.empty());
}

TEST_F(SrcDestEditorTest, RefusalsBeforeAnyDialog)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // The commands look at the selection, so it is cleared for them to find no device.
    for (int row = 0; row < editor->List().RowCount(); ++row)
        editor->List().SetSelected(row, false);
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { editor->OnDeleteDevice(7); }, "Select a device first"},
        {[&] { editor->OnGroupDelete(7); }, "Select a device first"},
        {[&] { editor->OnEditDevice(); }, "You must first select a device to edit"},
        {[&] { editor->OnReplicate(7); }, "You must first select a device to replicate"},
    };
    for (const auto& [command, text] : cases) {
        Prompts().AnswerMessage(velk::IDOK);
        command();
        EXPECT_EQ(Prompts().Texts().back(), text);
    }
    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    // With the 3 stored sources, 1997 more make exactly 2000. The limit is checked before the
    // definition dialog would open.
    for (int i = 0; i < 1997; ++i) {
        values.name8 = "X" + std::to_string(i);
        editor->AddSourceRow(values);
    }
    Prompts().AnswerMessage(velk::IDOK);
    editor->OnAddDevice(7);
    EXPECT_EQ(Prompts().Texts().back(), "You have reached the maximum number of devices (2000)");
}

TEST_F(SrcDestEditorTest, GroupDeleteTakesGroupedAndUngroupedRowsOfOneKey)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    const int group = editor->Model().SetGroupName({-1, "CAM", 2});
    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    // These rows are added without a group, so they are matched by name. Cut by the group's size
    // of 2, the first two have the base CAM; CAMERA  1 also starts with CAM, but a common
    // beginning is not enough.
    for (const char* name : {"CAM   01", "CAM   02", "CAMERA  1"}) {
        values.name8 = name;
        editor->AddSourceRow(values);
    }
    values.name8 = "XY";
    values.group8 = group;  // a row of the group CAM whatever its name
    editor->AddSourceRow(values);
    editor->List().SelectOnly(RowOf("CAM   01"));
    // One answer covers the whole group.
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnGroupDelete(7);
    EXPECT_EQ(RowOf("CAM   01"), -1);
    EXPECT_EQ(RowOf("CAM   02"), -1);
    EXPECT_EQ(RowOf("XY"), -1);
    EXPECT_NE(RowOf("CAMERA  1"), -1);
    // One waiting delete message for each row removed, not one for the group.
    EXPECT_EQ(store.GetEditMessageCount(1), 3);
}

TEST_F(SrcDestEditorTest, TheFourCharacterOption)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // Sets the state of the check box, which the command below reads; the YES then turns the
    // option on.
    editor->SetValidateBoxState(true);
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnValidate4CharNamesOption(7);
    EXPECT_EQ(check4, 1);
    // Switching the option on counts as a change of the list and of its names, even with no row
    // edited.
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_TRUE(editor->NamesChanged());
    ASSERT_TRUE(Edit(RowOf("B"), 3, "XY"));
    ASSERT_TRUE(Edit(RowOf("C"), 3, "XY"));
    Prompts().AnswerMessage(velk::IDOK);
    // Returns the repeated name and selects the rows that share it.
    EXPECT_EQ(editor->Validate4CharNames(), "XY");
    EXPECT_EQ(Prompts().Texts().back(), "4 char name XY is repeated");
    EXPECT_TRUE(editor->List().IsSelected(RowOf("B")));
    EXPECT_TRUE(editor->List().IsSelected(RowOf("C")));
    // With the option off the repetition still stands, but nothing is checked and no message
    // appears.
    check4 = 0;
    EXPECT_EQ(editor->Validate4CharNames(), "");
}

// A 4-character name stored longer than 4 characters (an older program let one through) is
// named by the validation and keeps the list from being stored.
TEST_F(SrcDestEditorTest, TheFourCharacterValidationNamesAStoredNameOverFour)
{
    {
        std::unique_ptr<CQX7Editor> model = StoredModel();
        // Written straight into the model, because an edit in the list refuses more than 4
        // characters.
        model->Sources.GetDeviceByName(N8("B"))->name4 = "VTRR1";
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
    }
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // Loading keeps the fifth character; a shortened name would leave the validation nothing to
    // find.
    ASSERT_EQ(editor->List().Cell(RowOf("B"), 3), "VTRR1");
    editor->SetValidateBoxState(true);
    Prompts().AnswerMessage(velk::IDYES);
    editor->OnValidate4CharNamesOption(7);
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_EQ(editor->Validate4CharNames(), "VTRR1");
    EXPECT_EQ(Prompts().Texts().back(), "4 char name VTRR1 is more than 4 characters");
    // The row with the long name is the only one selected.
    EXPECT_EQ(editor->List().SelectedRows(), std::vector<int>{RowOf("B")});
}

// OK on a list nobody edited leaves the stored controller text as it was, byte for byte, also
// when its catalogue is not in name order.
TEST_F(SrcDestEditorTest, OkWithNoEditLeavesTheStoredTextAlone)
{
    {
        std::unique_ptr<CQX7Editor> model = StoredModel();
        // A copy, because RemoveAll empties the list the devices are then taken from.
        const CSrcDestDeviceList sources = model->Sources;
        model->Sources.RemoveAll();
        for (const char* name : {"C", "A", "B"})
            model->Sources.AddDevice(*sources.GetDeviceByName(N8(name)));
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
    }
    for (int list : {7, 8}) {
        // Read again for each list, so each is compared with the text as it stood just before
        // opening.
        const std::string before = ControllerStoreFixture::Stored("QX7");
        editor->OpenList(list, CVelkEditor::kLoadStored);
        ok = 1;
        EXPECT_EQ(editor->OnTabChange(), 1);
        // Back to 0, so that the next list is opened without an OK already given.
        ok = 0;
        EXPECT_EQ(ControllerStoreFixture::Stored("QX7"), before) << list;
    }
}

// The dialogs as a script: each answers with what the test sets.
class ScriptedDialogs : public CSrcDestDialogs {
public:
    // Left empty, DefineDevice returns false, which is the answer of a cancelled dialog.
    std::function<bool(DeviceDefinition&)> define;
    std::vector<std::string> prompts;

    bool DefineDevice(CQX7Editor&, CDeviceListModel&, int, DeviceDefinition& definition) override
    {
        // Recorded before the script runs, so the prompt is known even when the dialog is
        // cancelled.
        prompts.push_back(definition.prompt + "|" + definition.label8);
        return define && define(definition);
    }
    bool ReplicateDevice(CQX7Editor&, CDeviceListModel&, int, ReplicationValues&) override { return false; }
    bool EditGroupNames(CQX7Editor&, CDeviceListModel&, int, bool& changed) override
    {
        // Reports a change without making one, which is enough to see that the editor takes note
        // of it.
        changed = true;
        return true;
    }
    bool EditCustomStatus(CQX7Editor&, CDeviceListModel&, int, bool&) override { return false; }
};

TEST_F(SrcDestEditorTest, AddAndEditThroughTheDefinitionDialog)
{
    ScriptedDialogs dialogs;
    // The editor is handed the address, so the script object has to live as long as commands are
    // run.
    editor->SetDialogs(&dialogs);
    editor->OpenList(8, CVelkEditor::kLoadStored);
    dialogs.define = [](DeviceDefinition& definition) {
        definition.name8 = "AAA";
        definition.name4 = "AAA";
        definition.levels[0] = 40;
        // Entry 3 is level 4, which shows as the mark on column 5. The attribute in entry 0 is
        // asked for below as level 1.
        definition.tiePools[3] = 3;
        definition.attributes[0] = 2;
        return true;
    };
    editor->OnAddDevice(8);
    EXPECT_EQ(dialogs.prompts.back(),
              "Fill in the definition for the new device|Destination Name (8 Characters or less):");
    const int added = RowOf("AAA");
    EXPECT_EQ(added, 0) << "sorted by name";
    EXPECT_TRUE(editor->List().IsSelected(added));
    EXPECT_EQ(editor->List().Cell(added, 4), "40");
    EXPECT_TRUE(editor->List().IsMarked(added, 5));
    EXPECT_TRUE(editor->HasAttributeAt(added, 1));
    EXPECT_TRUE(editor->HasChanges());

    // Two stored destinations at once: pool 3 is removed from level 4 wherever it serves.
    editor->List().SetSelected(added, false);
    editor->List().SetSelected(RowOf("D1"), true);
    editor->List().SetSelected(RowOf("D2"), true);
    dialogs.define = [](DeviceDefinition& definition) {
        EXPECT_EQ(definition.name8, "Various");
        // -3 takes a value away from the selected devices, whereas the level not touched here
        // keeps its number, as the 4 in column 5 shows.
        definition.tiePools[3] = -3;
        definition.levels[0] = -3;
        definition.description = "Various";
        return true;
    };
    editor->OnEditDevice();
    EXPECT_EQ(dialogs.prompts.back(), "Edit definitions of these devices|Destination Name (8 Characters or less):");
    const int d2 = RowOf("D2");
    EXPECT_FALSE(editor->List().IsMarked(d2, 4)) << "every level of the dropped pool loses its mark";
    EXPECT_FALSE(editor->List().IsMarked(d2, 5));
    EXPECT_EQ(editor->List().Cell(d2, 4), "");
    EXPECT_EQ(editor->List().Cell(d2, 5), "4") << "no number leaves the cell";
    DestTiePool pools;
    ASSERT_TRUE(editor->Model().GetDestTiePool(1, pools));
    // D2 has pool 3 in entry 0, while the dialog dropped it on level 4. The pool is removed by its
    // number wherever it is entered, not just from the entry that was edited.
    EXPECT_EQ(pools.values[0], -1);

    editor->OnEditGroupNames(8);
    EXPECT_TRUE(editor->HasChanges());
}

// A device deleted in the list takes its salvo takes and its custom status with it at once: a
// new device that takes the freed index in the same session, stored with OK, is switched by no
// take and shows no status of the deleted one. The other takes of the buffer close up in order.
TEST_F(SrcDestEditorTest, ADeletedDeviceLeavesNothingToTheNewOneAtItsIndex)
{
    using Take = std::pair<int, int>;  // source, destination
    // Source 3 is in one take, so two takes are left. Destination 0 is in the first and the third,
    // so only the take to destination 1 is left.
    const struct {
        int listType;
        const char* deleted;
        const char* freedIndex;
        std::vector<Take> takesLeft;
        std::vector<int> statusLeft;
    } cases[] = {
        {7, "B", "3", {{12, 1}, {5, 0}}, {5}},
        {8, "D1", "0", {{12, 1}}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        {
            auto model = StoredModel();
            // Takes and status rows are set afresh for each case, because the case before has
            // stored a changed controller.
            model->Salvos.ClearAll();
            const Take takes[] = {{3, 0}, {12, 1}, {5, 0}};
            for (int position = 0; position < 3; ++position)
                model->Salvos.SetTake(0, position, SalvoTake{takes[position].first, takes[position].second, 1, ""});
            for (int table : {CQX7Editor::kSourceTable, CQX7Editor::kDestTable}) {
                model->ClearCustomStatus(table);
                // Each table gets the device to be deleted and one more, which must still have its
                // status at the end.
                for (int device : table == CQX7Editor::kSourceTable ? std::vector<int>{3, 5} : std::vector<int>{0, 1}) {
                    CustomStatus status;
                    status.deviceIndex = device;
                    status.levelFlags[0] = 1;
                    // The mask has bit 0 set, matching the one level flagged above.
                    status.levelMask = 1;
                    status.names8[0] = "ON AIR";
                    status.names4[0] = "AIR";
                    model->SetCustomStatus(status, table);
                }
            }
            ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
        }
        ScriptedDialogs dialogs;
        // Set anew in each round, because the dialogs of the round before no longer exist.
        editor->SetDialogs(&dialogs);
        editor->OpenList(c.listType, CVelkEditor::kLoadStored);
        editor->List().SelectOnly(RowOf(c.deleted));
        Prompts().AnswerMessage(velk::IDYES);
        editor->OnDeleteDevice(c.listType);
        dialogs.define = [&](DeviceDefinition& definition) {
            definition.name8 = "NEW";
            definition.name4 = "NEW";
            // The freed index is asked for by name instead of relying on the lowest free one, so
            // the new device is certain to stand where the deleted one stood.
            definition.indexText = c.freedIndex;
            return true;
        };
        editor->OnAddDevice(c.listType);
        ok = 1;
        ASSERT_EQ(editor->OnTabChange(), 1);
        ok = 0;

        auto stored = StoredModel();
        const CSrcDestDeviceList& catalogue = c.listType == 7 ? stored->Sources : stored->Destinations;
        ASSERT_NE(catalogue.GetDeviceByName(N8("NEW")), nullptr);
        EXPECT_EQ(catalogue.GetDeviceByName(N8("NEW"))->deviceIndex, std::stoi(c.freedIndex));
        // Gathered in the order of their positions, so the comparison also checks that the
        // remaining takes keep their order.
        std::vector<Take> takesLeft;
        for (int position = 0; position < CSalvoBuffer::kTakes; ++position)
            if (const SalvoTake* take = stored->Salvos.GetTake(0, position); take->InUse())
                takesLeft.emplace_back(take->Source, take->Destination);
        EXPECT_EQ(takesLeft, c.takesLeft);
        std::vector<int> statusLeft;
        // Table 0 holds the status of sources and 1 that of destinations; rows with a negative row
        // index are passed over.
        for (const CustomStatus& row : stored->CustomStatusTable(c.listType == 7 ? 0 : 1))
            if (row.rowIndex >= 0)
                statusLeft.push_back(row.deviceIndex);
        EXPECT_EQ(statusLeft, c.statusLeft);
    }
}


}  // namespace
