/*
 * Checks the working copy that the tie-line dialogs edit, together with the rules those dialogs
 * apply at OK. A test fills a CQX7Editor model, builds a CTieLineSheet on it and calls Open, which
 * lists the pools and shows the tie lines of the first one. Edits and checks then work on the
 * sheet's Pools and Rows, and StorePools and StoreTielines write them to the model. A tie line
 * takes two entries of Rows: the first has its index, name and From (output) numbers, the second
 * its To (input) numbers. Level columns start at kFixedColumns.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "controller/QX7Editor.h"
#include "controller/TieLineDialogChecks.h"
#include "controller/TieLineSheet.h"
#include "controller/TielinesEditDlg.h"
#include "support/ScriptedPrompt.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Routers 1 and 2; levels 1 "VID" and 3 "AUD" on router 1 unless split, level 4 "TC" on 2.
class TieLineSheetTest : public ::testing::Test {
protected:
    // Has to run before a sheet is made, because the sheet gets its level rows from the model at
    // that moment. Sharing a router matters to the number searches: a number used on VID then also
    // counts as used on AUD.
    void Build(bool shareRouter)
    {
        model.SetMaxInputs(64);
        model.SetMaxOutputs(64);
        for (int index : {1, 2}) {
            RouterConfigData router;
            router.routerIndex = index;
            router.name = "R" + std::to_string(index);
            model.AddRouter(router);
        }
        AddLevel(1, "VID", "1");
        // Level 2 is left out on purpose of the numbering: AUD is the second level row but sits at
        // position 2 (number 3 - 1) of the per-level arrays, so row and position cannot be mixed
        // up unnoticed.
        AddLevel(3, "AUD", shareRouter ? "1" : "2");
        AddLevel(4, "TC", "2");
    }
    void AddLevel(int number, const std::string& name, const std::string& router)
    {
        LevelConfigData level;
        level.levelNumber = number;
        level.name = name;
        level.routerIndex = router;
        model.AddLevel(level);
    }
    // The position is the level number minus one. All other positions are set to -1, so the device
    // occupies exactly one number on one level.
    void AddDevice(CSrcDestDeviceList& list, int index, int position, int number)
    {
        CSrcDestDeviceDef device = velk::test::Device(index, "DEV" + std::to_string(index), "D" + std::to_string(index), -1, -1);
        device.levels.fill(-1);
        device.inUse = 1;
        device.levels[position] = number;
        ASSERT_GE(list.AddDevice(device), 0);
    }
    // A pool row in the list (and the table): From levels and To levels as masks.
    static void SetPool(CQX7Editor& model, int row, int index, const std::string& name, int capacity, int32_t from, int32_t to)
    {
        // Row and index are separate: the row is the place in the table, the index is the number
        // tie lines refer to. Bit n of a mask stands for level n + 1, so 0x1 is level 1 and 0x4 is
        // level 3. The alarm percentage is left as it was.
        poolentry& pool = *model.TiePools.GetPool(row);
        pool.index = index;
        pool.name = name;
        pool.capacity = capacity;
        pool.alarmThreshold = 1;
        pool.fromDstLevels = from;
        pool.toSrcLevels = to;
    }
    static void SetTie(CQX7Editor& model, int index, int pool, const std::string& name)
    {
        // The table only grows here; setting a lower index later must not cut off the rows behind
        // it.
        if (model.TieLines.GetSize() < index)
            model.TieLines.SetSize(index);
        tieline& tie = *model.TieLines.GetRow(index - 1);
        // The reset comes before the assignments, since it would otherwise wipe the index, pool
        // and name just set.
        CTieLineDef::ResetRow(tie);
        tie.index = index;
        tie.pool = pool;
        tie.name = name;
    }
    CTieLineSheet Sheet() { return CTieLineSheet(model, CTieLineSheet::LevelRowsFromModel(model), 64, 64); }

    CQX7Editor model;
};

TEST_F(TieLineSheetTest, PoolListAndStoreKeepThresholdsAndMasks)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 25, 0x1, 0x4);
    poolentry& pool = *model.TiePools.GetPool(0);
    // A percentage takes the place of the plain threshold: the list shows "10%", and storing works
    // out 10 % of 25 as 2, replacing the 1 that SetPool wrote.
    pool.alarmPercent = 10;
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    ASSERT_EQ(sheet.Pools.size(), 1u);
    EXPECT_EQ(sheet.Pools[0].cells[TiePoolRow::kThreshold], "10%");
    EXPECT_EQ(sheet.Pools[0].cells[TiePoolRow::kFromText], "1");
    EXPECT_EQ(sheet.Pools[0].cells[TiePoolRow::kToText], "3");
    // The columns are the levels the shown pool uses on either side, so TC has none.
    EXPECT_EQ(sheet.Columns, (std::vector<std::string>{"VID", "AUD"}));
    sheet.StorePools();
    EXPECT_EQ(model.TiePools.GetPool(0)->alarmThreshold, 2);
    EXPECT_EQ(model.TiePools.GetPool(0)->alarmPercent, 10);
    EXPECT_EQ(sheet.MaxTielines, 25);
}

TEST_F(TieLineSheetTest, PoolDialogChecksOneMessageARow)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 200, 0x1, 0x4);
    SetPool(model, 1, 2, "P2", 250, 0x1, 0x4);
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    sheet.UpdateMaxTielines();
    // The sum of both capacities, 200 + 250. The pools together may hold 500, which leaves the 50
    // that the capacity case below runs into.
    ASSERT_EQ(sheet.MaxTielinesText, "450");
    struct Case {
        std::function<void(TiePoolForm&)> change;
        std::string message;
    };
    // Each case spoils a form that would pass, so the message names the rule that was hit. Where
    // From has every level and To has none, the From message shows that From is checked first.
    // Selecting all levels is judged by count against levelItems: two To levels out of 2 items are
    // refused. Blanks in front do not make "  P1" a new name.
    const Case cases[] = {
        {[](TiePoolForm&) {}, ""},
        {[](TiePoolForm& f) { f.capacity = "60"; }, "Pool capacity limit is: 50 "},
        {[](TiePoolForm& f) { f.index = "33"; }, "Index number has to be between 1 and 32"},
        {[](TiePoolForm& f) { f.index = "2"; }, "Index number is duplicate"},
        {[](TiePoolForm& f) { f.name = "  P1"; }, "Pool Name is duplicate"},
        {[](TiePoolForm& f) { f.name = ""; }, "Pool name can't be blank"},
        {[](TiePoolForm& f) { f.name = "A,B"; }, "The Pool name can't contain a comma or a double quote"},
        {[](TiePoolForm& f) { f.capacity = "0"; }, "Pool Capacity  has to be between 1 and 500"},
        {[](TiePoolForm& f) { f.capacity = ""; }, "Pool capacity can't be blank"},
        {[](TiePoolForm& f) { f.threshold = "51"; }, "Pool Alarm  has to be between 1 and capacity"},
        {[](TiePoolForm& f) { f.threshold = "101"; f.percent = true; }, "Pool Alarm (%)  has to be <= 100 %"},
        {[](TiePoolForm& f) { f.threshold = ""; }, "Pool alarm can't be blank"},
        {[](TiePoolForm& f) { f.fromLevels = {}; }, " You have to select at least 1 From (Dest) level."},
        {[](TiePoolForm& f) { f.fromLevels = {1, 3, 4}; f.toLevels = {}; }, " You have to leave unselected at least 1 From (Dest) level."},
        {[](TiePoolForm& f) { f.toLevels = {}; }, " You have to select at least 1 To (Src level)."},
        {[](TiePoolForm& f) { f.toLevels = {3, 4}; f.fromLevels = {1}; f.levelItems = 2; }, " You have to leave unselected at least 1 To (Src level)."},
    };
    for (const Case& c : cases) {
        TiePoolForm form;
        form.name = "P3";
        form.capacity = "50";
        form.threshold = "5";
        form.fromLevels = {1};
        form.toLevels = {3};
        form.levelItems = 3;
        c.change(form);
        // The question callback answers yes, so a refusal here can only come from the rules
        // themselves.
        const TieCheckResult result = CheckTiePool(form, sheet, [](const std::string&) { return true; });
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.Passed(), c.message.empty()) << c.message;
        if (result.Passed()) {
            EXPECT_EQ(form.index, "3");  // the lowest free index
            // A passing check writes derived values back into the form: To level 3 becomes 1 << 2
            // = 4, and From level 1 becomes the text "1".
            EXPECT_EQ(form.toMask, 4);
            EXPECT_EQ(form.fromText, "1");
        }
    }
}

TEST_F(TieLineSheetTest, EditedPoolKeepsRoomForItsTielinesAndAsksAboutChangedLevels)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 20, 0x1, 0x4);
    for (int index = 1; index <= 12; ++index)
        SetTie(model, index, 1, "T" + std::to_string(index));
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    ASSERT_EQ(sheet.TielineCount(), 12);
    TiePoolForm form;
    // The handed fields are the pool as it was when the dialog opened. Comparing against them
    // tells an edit from a new pool, so index 1 and name P1 are not reported as duplicates of
    // themselves.
    form.handedIndex = form.index = "1";
    form.handedName = form.name = "P1";
    form.handedCapacity = "20";
    form.capacity = "11";
    form.handedThreshold = form.threshold = "1";
    form.handedToText = "3";
    form.fromLevels = {1};
    form.toLevels = {3};
    form.levelItems = 3;
    std::vector<std::string> asked;
    // Records each question and answers no, which lets the test see both whether it was asked and
    // that a no stops the check.
    auto ask = [&asked](const std::string& text) { asked.push_back(text); return false; };
    EXPECT_EQ(CheckTiePool(form, sheet, ask).message, "The Pool already has 12 tielines, so the capacity limit has to be > 12 ");
    // A capacity equal to the 12 tie lines held passes, while 11 does not. Nothing is asked, as To
    // level 3 still matches handedToText.
    form.capacity = "12";
    EXPECT_TRUE(CheckTiePool(form, sheet, ask).Passed());
    EXPECT_TRUE(asked.empty());
    form.toLevels = {4};
    const TieCheckResult changed = CheckTiePool(form, sheet, ask);
    EXPECT_FALSE(changed.Passed());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "The Pool: P1  has tielines that uses the previous levels. Do you want to change them anyway?");
}

TEST_F(TieLineSheetTest, TielineDialogChecks)
{
    Build(false);
    SetPool(model, 0, 1, "P1", 20, 0x1, 0x4);
    SetPool(model, 1, 2, "P2", 20, 0x1, 0x4);
    SetTie(model, 1, 1, "T1");
    SetTie(model, 2, 2, "T2");
    model.TieLines.SetLevelValue(CTieLineDef::kSource, 2, 9, 0);
    AddDevice(model.Sources, 0, 2, 5);
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    // Open showed P1 only. With all pools listed, T2 of P2 is in Rows too, so the name check has
    // to look at the pool as well as the name.
    sheet.ViewAll = true;
    sheet.ShowAllTielines();
    struct Case {
        std::string name, handed, message;
    };
    // The second field is the name the tie line had before the edit; a tie line may keep its own
    // name, so T1 passes there but is a duplicate when new.
    const Case cases[] = {
        {"T2", "", ""},  // a tie line of another pool
        {"T1", "", "Tieline Name is duplicate in the pool"},
        {"T1", "T1", ""},
        {"", "", "Tieline name can't be blank"},
        {"7up", "", "Tieline name can not start with a number."},
        {"A\"B", "", "The Tieline name can't contain a comma or a double quote"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(CheckTielineName(name, c.handed, "P1", sheet).message, c.message) << c.name;
    }
    // Leading blanks do not count: a digit typed after them would still be the first character of
    // the name.
    EXPECT_TRUE(RefusesLeadingDigit("  ", '7'));
    EXPECT_FALSE(RefusesLeadingDigit("T", '7'));
    const Rows rows{{"AUD", "5"}};
    EXPECT_EQ(CheckEditedTieCell(sheet, true, "AUD", "5", rows),
              "The physical input: 5 already exists in level: AUD. Choose a different one.");
    EXPECT_EQ(CheckEditedTieCell(sheet, true, "AUD", "9", rows),
              "The physical input: 9 already exists in tielines in level: AUD. Choose a different one.");
    EXPECT_EQ(CheckEditedTieCell(sheet, true, "AUD", "6", rows), "");
    // An empty cell holds no number, so there is nothing to collide with.
    EXPECT_EQ(CheckEditedTieCell(sheet, false, "AUD", "", rows), "");
}

// Level 3 is the table's second row: its numbers sit at position 2 of every per-level array.
TEST_F(TieLineSheetTest, ChecksReadTheLevelsOwnPosition)
{
    Build(false);
    AddDevice(model.Sources, 0, 2, 5);   // input 5 on level 3
    // A lookup by level row (1 for AUD) instead of position (2) would find this 7, and the tie
    // line's 11 below, in place of 5 and 9.
    AddDevice(model.Sources, 1, 1, 7);   // input 7 at the position of the absent level 2
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    SetTie(model, 1, 1, "T1");
    model.TieLines.SetLevelValue(CTieLineDef::kSource, 2, 9, 0);
    model.TieLines.SetLevelValue(CTieLineDef::kSource, 1, 11, 0);
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    sheet.ReleasedIndexes = {1};  // the listed row alone must not decide
    // The two queries answer in opposite senses: here 0 means the number is taken, while
    // IsUsedByTielines returns 1 for a taken number.
    EXPECT_EQ(sheet.IsFreeOfDevices(5, "AUD", CTieLineSheet::kSourceSide), 0);
    EXPECT_EQ(sheet.IsFreeOfDevices(7, "AUD", CTieLineSheet::kSourceSide), 1);
    sheet.ReleasedIndexes.clear();
    // With Rows empty, the 9 can only be found in the model's stored tie lines.
    sheet.Rows.clear();
    EXPECT_EQ(sheet.IsUsedByTielines("AUD", 9, "", CTieLineSheet::kSourceSide), 1);
    EXPECT_EQ(sheet.IsUsedByTielines("AUD", 11, "", CTieLineSheet::kSourceSide), 0);
}

TEST_F(TieLineSheetTest, FindSkipsNumbersOfTheRouterGroupAndEmptyCells)
{
    Build(true);  // VID and AUD share router 1
    AddDevice(model.Sources, 0, 0, 1);  // input 1 on level 1
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    // To values come before From values in this call. Each list has one entry per level of that
    // side, and an empty text leaves the cell for Find to fill.
    sheet.AppendTieline("1", "T1", {""}, {""});
    ASSERT_TRUE(sheet.Find());
    // The AUD source cell: 0 is taken by the empty cell itself, 1 by the device on VID.
    EXPECT_EQ(sheet.Rows[1][CTieLineSheet::kFixedColumns + 1], "2");
    // There are no destination devices, so output 0 alone is lost, to the empty cell, and 1 is the
    // first free one.
    EXPECT_EQ(sheet.Rows[0][CTieLineSheet::kFixedColumns + 0], "1");
    // With a limit of 0 inputs there is no candidate at all, and the source cell must stay empty
    // instead of getting a number out of range. The first sheet was not stored, so this one starts
    // without tie lines.
    CTieLineSheet none(model, CTieLineSheet::LevelRowsFromModel(model), 0, 64);
    none.Open();
    none.AppendTieline("1", "T1", {""}, {""});
    none.Find();
    EXPECT_EQ(none.Rows[1][CTieLineSheet::kFixedColumns + 1], "");
}

TEST_F(TieLineSheetTest, NextIndexPrefersReleasedAndFillsGaps)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    for (int index : {1, 2, 4})
        SetTie(model, index, 1, "T" + std::to_string(index));
    // Index 3 was skipped by the loop, so its row, 2, is put into the unused state by hand.
    model.TieLines.GetRow(2)->name.clear();
    CTieLineDef::ResetRow(*model.TieLines.GetRow(2));
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    // 1, 2 and 4 are in use, so the gap at 3 is filled before 5 is handed out.
    EXPECT_EQ(sheet.GetNextTielineIndex(), 3);
    // Either of its two rows stands for the whole tie line: rows 2 and 3 go together, and the
    // count drops by one.
    sheet.DeleteTielines({3});  // the second row of tie line 2
    EXPECT_EQ(sheet.TielineCount(), 2);
    EXPECT_EQ(sheet.GetNextTielineIndex(), 2);
}

TEST_F(TieLineSheetTest, ReplicationNamesAndNumbers)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    AddDevice(model.Sources, 0, 2, 6);  // input 6 on level 3
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    sheet.AppendTieline("1", "TL07", {"5"}, {"10"});
    // Capacity 10 less the one tie line in the list.
    EXPECT_EQ(sheet.GetPoolRoom("P1"), 9);
    // The arguments are the template's row, the number of copies, the mode and the To and From
    // values, which in mode 0 are steps. Inputs go from 5 by 1, but 6 belongs to the device, so
    // the copies get 7, 8 and 9. Outputs go from 10 by 2 to 12, 14 and 16.
    sheet.MakeCopies(0, 3, 0, {"1"}, {"2"});
    ASSERT_EQ(sheet.TielineCount(), 4);
    const size_t aud = CTieLineSheet::kFixedColumns + 1;
    const size_t vid = CTieLineSheet::kFixedColumns;
    // The number at the end counts up with its width kept, so 07 is followed by 08 and not by 8.
    const std::string names[] = {"TL08", "TL09", "TL10"};
    const std::string inputs[] = {"7", "8", "9"};
    const std::string outputs[] = {"12", "14", "16"};
    for (int copy = 0; copy < 3; ++copy) {
        // The template fills rows 0 and 1, so copy n starts at row 2 + 2 * n, with its inputs one
        // row further down.
        EXPECT_EQ(sheet.Rows[2 + 2 * copy][2], names[copy]);
        EXPECT_EQ(sheet.Rows[2 + 2 * copy][0], std::to_string(2 + copy));
        EXPECT_EQ(sheet.Rows[3 + 2 * copy][aud], inputs[copy]);
        EXPECT_EQ(sheet.Rows[2 + 2 * copy][vid], outputs[copy]);
    }
    sheet.AppendTieline("9", "ABCDEFGH99", {}, {});
    // Going from 99 to 100 needs one more digit; the H is dropped so that the name stays at ten
    // characters.
    EXPECT_EQ(sheet.MakeReplicaName("ABCDEFGH99"), "ABCDEFG100");
    // A name without a number at its end gets a 0.
    EXPECT_EQ(sheet.MakeReplicaName("Feed"), "Feed0");
    // The pool now has the template, three copies and ABCDEFGH99, so its room is 10 - 5 = 5.
    EXPECT_EQ(CheckReplicateCount("7", sheet.GetPoolRoom("P1")).message, "The max number of replications is: 5");
    EXPECT_EQ(CheckReplicateCount("0", 5).message, "Replicate number must be >0");
    EXPECT_EQ(CheckReplicateCount("", 5).message, "Tieline number of replications can't be blank");
}

TEST_F(TieLineSheetTest, AutoIncrementStepZeroIsRefusedAndEnds)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    AddDevice(model.Sources, 0, 2, 5);
    CTieLineSheet sheet = Sheet();
    sheet.Open();
    sheet.AppendTieline("1", "T1", {"5"}, {"1"});
    EXPECT_FALSE(CheckReplicateSteps({{"AUD", "0"}}, {{"VID", "1"}}).Passed());
    EXPECT_FALSE(CheckReplicateSteps({{"AUD", "1"}}, {{"VID", ""}}).Passed());
    EXPECT_TRUE(CheckReplicateSteps({{"AUD", "1"}}, {{"VID", "3"}}).Passed());
    // MakeCopies is called directly, past the step check. A step of 0 leads from 5 back to 5, so a
    // search waiting for a free number would never finish; the copy is added all the same.
    sheet.MakeCopies(0, 1, 0, {"0"}, {"0"});  // ends although 5 is taken
    EXPECT_EQ(sheet.TielineCount(), 2);
}

TEST_F(TieLineSheetTest, ReplicaFindLeavesMissingNumbersEmpty)
{
    Build(true);
    // Replaces the 64 set by Build, so that inputs run only from 0 to 2.
    model.SetMaxInputs(3);
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    CTieLineSheet sheet(model, CTieLineSheet::LevelRowsFromModel(model), 3, 64);
    sheet.Open();
    sheet.AppendTieline("1", "T1", {"0"}, {"0"});
    Rows to{{"AUD", "1"}};
    Rows from{{"VID", "1"}};
    // Inputs 0 is taken by the template; 1 and 2 remain for three copies.
    const ReplicaNumbers found = FindReplicaNumbers(sheet, 3, to, from);
    // One entry per copy, in order, with an empty text where the numbers ran out, so the list
    // still lines up with the three copies.
    EXPECT_EQ(found.toValues, (std::vector<std::string>{"1", "2", ""}));
    // Mode 1 takes the values as finished numbers for each copy, not as steps. The third copy is
    // rows 6 and 7, hence the empty input cell in row 7.
    sheet.MakeCopies(0, 3, 1, found.toValues, found.fromValues);
    EXPECT_EQ(sheet.Rows[7][CTieLineSheet::kFixedColumns + 1], "");
    EXPECT_EQ(sheet.Rows[3][CTieLineSheet::kFixedColumns + 1], "1");
}

// A pool read from a text may name a level both as From and as To. Its tie lines keep both
// numbers of that level through an OK with no edit (pools and tie lines stored), in the
// pool's view and in the all-pools view, and through an edit that changes only the name.
TEST_F(TieLineSheetTest, ALevelSharedByFromAndToKeepsBothNumbersWhenStored)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 10, 0x1 | 0x4, 0x4);  // From VID and AUD, To AUD
    for (int index : {1, 2}) {
        SetTie(model, index, 1, "T" + std::to_string(index));
        tieline& tie = *model.TieLines.GetRow(index - 1);
        // The offsets 10, 20 and 30 keep the three numbers of a tie line apart (11, 21 and 31 for
        // the first), so a swapped or overwritten side would show.
        tie.destinations[0] = 10 + index;  // VID
        tie.destinations[2] = 20 + index;  // AUD, From
        tie.sources[2] = 30 + index;       // AUD, To
    }
    // A copy by value, needed because both passes below store into the same model.
    const CTieLineDef before = model.TieLines;
    for (const bool viewAll : {false, true}) {
        SCOPED_TRACE(viewAll ? "all pools" : "one pool");
        CTieLineSheet sheet = Sheet();
        sheet.Open();
        if (viewAll) {
            sheet.ViewAll = true;
            sheet.ShowAllTielines();
        } else {
            sheet.ShowPoolTielines(0);
            std::vector<std::string> to;
            std::vector<std::string> from;
            sheet.GetTielineValues(2, to, from);
            sheet.RewriteTieline(2, "2", "RENAMED", to, from);
        }
        ASSERT_EQ(sheet.TielineCount(), 2);
        sheet.StorePools();
        sheet.StoreTielines();
        for (int row = 0; row < 2; ++row) {
            const tieline& stored = *model.TieLines.GetRow(row);
            const tieline& was = *before.GetRow(row);
            EXPECT_EQ(stored.destinations, was.destinations) << row;
            EXPECT_EQ(stored.sources, was.sources) << row;
            EXPECT_EQ(stored.pool, 1);
        }
        // 0x1 | 0x4: level 3 must stay in the From mask although To names it as well.
        EXPECT_EQ(model.TiePools.GetPool(0)->fromDstLevels, 0x5);
        EXPECT_EQ(model.TiePools.GetPool(0)->toSrcLevels, 0x4);
    }
}

TEST_F(TieLineSheetTest, StoreAndReloadThroughTheText)
{
    Build(true);
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    SetPool(model, 1, 2, "P2", 10, 0x1, 0x4);
    {
        CTieLineSheet sheet = Sheet();
        sheet.Open();
        for (const char* name : {"A1", "A2", "A3"})
            sheet.AppendTieline(std::to_string(sheet.GetNextTielineIndex()), name, {"4"}, {"5"});
        // Row 2 belongs to A2, which leaves indexes 1 and 3 in use.
        sheet.DeleteTielines({2});
        sheet.StorePools();
        sheet.StoreTielines();
    }
    // Going through the text into a fresh editor shows that the gap at index 2 and the numbers are
    // part of what is saved, not just of the sheet's memory.
    const std::string text = velk::test::Render(model);
    CQX7Editor reloaded;
    ASSERT_EQ(velk::test::Parse(reloaded, text), 1);
    CTieLineSheet sheet(reloaded, CTieLineSheet::LevelRowsFromModel(reloaded), 64, 64);
    sheet.Open();
    ASSERT_EQ(sheet.TielineCount(), 2);
    EXPECT_EQ(sheet.Rows[2][0], "3");
    EXPECT_EQ(sheet.Rows[3][CTieLineSheet::kFixedColumns + 1], "4");
    sheet.ShowPoolTielines(1);
    // Indexes are shared by all pools: P2 is empty, but 1 and 3 belong to tie lines of P1. B1
    // therefore gets 2, and B2 after it gets 4.
    ASSERT_EQ(sheet.GetNextTielineIndex(), 2);
    sheet.AppendTieline("2", "B1", {"6"}, {"7"});
    sheet.AppendTieline(std::to_string(sheet.GetNextTielineIndex()), "B2", {"8"}, {"9"});
    EXPECT_EQ(sheet.Rows[2][0], "4");
    // Storing has to come before the switch, because ShowPoolTielines fills Rows anew. It happens
    // with only P2 in view and must leave the tie lines of P1 in the table, as the counts of 2 and
    // 4 below confirm.
    sheet.StoreTielines();
    sheet.ShowPoolTielines(0);
    ASSERT_EQ(sheet.TielineCount(), 2);
    EXPECT_EQ(sheet.Rows[0][2], "A1");
    EXPECT_EQ(sheet.Rows[2][2], "A3");
    sheet.ViewAll = true;
    sheet.ShowAllTielines();
    EXPECT_EQ(sheet.TielineCount(), 4);
}

}  // namespace

namespace {

// The editor window over the sheet (offscreen): parameters, and switching views after edits.
TEST_F(TieLineSheetTest, EditorWindowRefusesMaxSearchAndKeepsEditsAcrossViewAll)
{
    using velk::test::Prompts;
    Build(true);
    SetPool(model, 0, 1, "P1", 10, 0x1, 0x4);
    SetTie(model, 1, 1, "T1");
    std::vector<int> printed;
    CTielinesEditDlg dialog(model, CTieLineSheet::LevelRowsFromModel(model), 64, 64,
                            [&printed](int kind, QAbstractItemView*) { printed.push_back(kind); });
    EXPECT_EQ(printed, std::vector<int>{-1});  // opening clears any request
    EXPECT_EQ(dialog.TielineList()->rowCount(), 2);
    for (const char* search : {"0", "11", ""}) {
        // The answer is queued first, since OnSave shows its message before it returns. Both 0 and
        // 11 lie just outside the range of 1 to 10.
        Prompts().AnswerMessage(velk::IDOK);
        dialog.MaxSearchEdit()->setText(search);
        EXPECT_FALSE(dialog.OnSave());
    }
    dialog.MaxSearchEdit()->setText("10");
    EXPECT_TRUE(dialog.OnSave());
    // The tie line goes straight into the sheet after the save, so the dialog has an unsaved
    // change when the view is switched.
    dialog.Sheet().AppendTieline("2", "T2", {"3"}, {"4"});
    Prompts().AnswerMessage(velk::IDYES);
    dialog.ViewAllBox()->setChecked(true);
    // In Qt, setChecked emits no clicked signal, so the handler is called here by hand.
    dialog.OnViewAllTielines();
    EXPECT_EQ(dialog.TielineList()->rowCount(), 4);
    // Answering yes stored the new tie line before the list was rebuilt; index 2 is row 1 of the
    // table.
    EXPECT_EQ(model.TieLines.GetRow(1)->name, "T2");
    const std::vector<std::string> texts = Prompts().Texts();
    // Three refusals and one question; the accepted value 10 added no message.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Max. Tieline Search value has to be between 1 and 10");
    EXPECT_EQ(texts[2], "Max. Tieline Search can't be blank");
    EXPECT_EQ(texts[3], "Do you want to save the changes in P1 tieline(s)?");
    dialog.OnPrintTielines();
    EXPECT_EQ(printed.back(), 0);
}

}  // namespace
