// The program-status page without its widgets: rows, progress total and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "StatusReports.h"
#include "platform/Format.h"
#include "transfer/ProgDevStatusModel.h"

namespace {

using velk::test::General;
using velk::test::Update;

// Takes one row through start, half, done, over-range and failure. Each report replaces the row's
// share of the total: 50 followed by 100 gives 100, not 150.
TEST(ProgDevStatusModel, RowTextsFollowProgressAndTheTotalCountsEachRowOnce)
{
    ProgDevStatusModel model;
    const struct {
        int progress;
        const char* result;
        const char* shown;
        int total;
    } steps[] = {
        {0, "In progress", "0", 0},   {50, "In progress", "50", 50}, {100, "Completed", "100", 100},
        {250, "Completed", "100", 100}, {-5, "Failed", "100", 100},
    };
    for (const auto& step : steps) {
        model.UpdateRow(*Update(1, step.progress));
        const auto& row = model.List().GetRow(0);
        // The progress streamed after each check tells which step failed.
        EXPECT_EQ(row.texts[ProgDevStatusModel::kResult], step.result) << step.progress;
        EXPECT_EQ(row.texts[ProgDevStatusModel::kProgress], step.shown) << step.progress;
        EXPECT_EQ(model.List().GetProgressTotal(), step.total) << step.progress;
    }
    EXPECT_EQ(model.List().GetRowCount(), 1);

    // A second row at 50: the bar shows the average.
    model.UpdateRow(*Update(2, 50, "other"));
    // The first row failed last but counts its full 100, so the average is (100 + 50) / 2.
    EXPECT_EQ(model.GetTotalProgress(), 75);
    // An existing row keeps its device text.
    model.UpdateRow(*Update(2, 60, "renamed"));
    EXPECT_EQ(model.List().GetRow(1).texts[0], "other");
}

// A failed command has ended: its bar keeps how far it came, the total counts it as done, and
// the failed rows are counted (the page shows the count beside the total).
TEST(ProgDevStatusModel, FailedRowCountsAsEndedInTheTotal)
{
    ProgDevStatusModel model;
    model.UpdateRow(*Update(1, 100, "a"));
    model.UpdateRow(*Update(2, 50, "b"));
    EXPECT_EQ(model.GetTotalProgress(), 75);
    EXPECT_EQ(model.List().GetFailedCount(), 0);
    // The negative progress is not shown as a number: the row keeps its 50, while its share of the
    // total rises to 100 and the failed count to 1.
    model.UpdateRow(*Update(2, -1, "b", 1, "Failed: connection reset"));
    EXPECT_EQ(model.List().GetText(1, ProgDevStatusModel::kProgress), "50");
    EXPECT_EQ(model.List().GetText(1, ProgDevStatusModel::kResult), "Failed");
    EXPECT_EQ(model.GetTotalProgress(), 100);
    EXPECT_EQ(model.List().GetFailedCount(), 1);
    model.UpdateRow(*Update(2, -1, "b"));  // failing again counts once
    // The row's share was raised to 100 by the first failure. Adding the missing 50 again would
    // give 250, and counting the row again would give 2 failures.
    EXPECT_EQ(model.List().GetProgressTotal(), 200);
    EXPECT_EQ(model.List().GetFailedCount(), 1);
    model.UpdateRow(*Update(2, 60, "b"));  // the device went on after all
    // Progress after a failure undoes it: the share drops from 100 to 60, the average is (100 +
    // 60) / 2, and the row leaves the failed count.
    EXPECT_EQ(model.GetTotalProgress(), 80);
    EXPECT_EQ(model.List().GetFailedCount(), 0);
    model.UpdateRow(*Update(2, -1, "b"));
    // The row shows 60 but counts 100, so the removal must lower the total by 100 and the failed
    // count by 1.
    model.RemoveRow(DevMgrCBMsgRemove(2));
    EXPECT_EQ(model.List().GetProgressTotal(), 100);
    EXPECT_EQ(model.List().GetFailedCount(), 0);
}

TEST(ProgDevStatusModel, OperationTextsAndBoundedMessage)
{
    ProgDevStatusModel model;
    const char* texts[] = {"Waiting", "Configuration", "Upgrade", "Verify", ""};
    // Id 10 is used throughout, so row 0 is rewritten each time. Code 4 lies past the known
    // operations and must clear the text.
    for (int operation = 0; operation < 5; ++operation) {
        model.UpdateRow(*Update(10, 5, "p", operation));
        EXPECT_EQ(model.List().GetRow(0).texts[ProgDevStatusModel::kOperation], texts[operation]);
    }
    DevMgrCBMsgDownloadUpdate report;
    StatusRecord record;
    record.commandId = 11;
    std::memset(record.message, 'z', sizeof record.message);  // no NUL
    report.SetRecord(record);
    model.UpdateRow(report);
    // The copy must stop at a bound of its own, here after 100 characters, as the field holds no
    // terminator.
    EXPECT_EQ(model.List().GetRow(1).texts[ProgDevStatusModel::kMessage], std::string(100, 'z'));
    EXPECT_EQ(model.List().GetRow(1).texts[ProgDevStatusModel::kDevice], "");
}

TEST(ProgDevStatusModel, MessageListKeepsTheNewestFifty)
{
    ProgDevStatusModel model;
    model.AddMessage(*General("", ""));
    EXPECT_TRUE(model.Messages().empty());
    model.AddMessage(*General("PANEL 1", ""));
    EXPECT_EQ(model.Messages().back(), "PANEL 1 [No message]");
    // Adds 50 lines to the one present, so exactly one, the oldest, has to go.
    for (int i = 2; i <= 51; ++i)
        model.AddMessage(*General("", velk::Format("line %d", i)));
    ASSERT_EQ(model.Messages().size(), 50u);
    EXPECT_EQ(model.Messages().front(), "line 2");
    EXPECT_EQ(model.Messages().back(), "line 51");
}

TEST(ProgDevStatusModel, SortingTogglesAndRemovingLowersTheTotal)
{
    ProgDevStatusModel model;
    model.UpdateRow(*Update(1, 20, "a"));
    model.UpdateRow(*Update(2, 100, "b"));
    model.UpdateRow(*Update(3, 5, "c"));
    auto& list = model.List();
    // The first click sorts ascending by text, not by number, and the next click reverses that.
    list.OnColumnClick(ProgDevStatusModel::kProgress);
    EXPECT_EQ(list.GetText(0, 3), "100");  // as text, "100" < "20" < "5"
    EXPECT_EQ(list.GetText(1, 3), "20");
    list.OnColumnClick(ProgDevStatusModel::kProgress);
    EXPECT_EQ(list.GetText(0, 3), "5");
    EXPECT_EQ(list.GetText(2, 3), "100");
    list.OnColumnClick(ProgDevStatusModel::kDevice);  // another column still toggles
    // The third click turns the shared direction back to ascending, although it falls on another
    // column.
    EXPECT_EQ(list.GetText(0, 0), "a");

    const int bar = model.GetTotalProgress();
    // Both positions refer to the order a, b, c before anything is removed. The sum drops by 20 +
    // 5, from 125 to 100, but the bar keeps its old value.
    model.RemoveSelected({0, 2});  // "a" (20) and "c" (5)
    EXPECT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetProgressTotal(), 100);
    EXPECT_EQ(model.GetTotalProgress(), bar);  // the bar waits for the next update

    // Goes by command id 2, which is "b" in row 0. With the last row gone the bar returns to 0.
    model.RemoveRow(DevMgrCBMsgRemove(2));
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(model.GetTotalProgress(), 0);
    model.AddMessage(*General("", "x"));
    model.Clear();
    EXPECT_TRUE(model.Messages().empty());
}

}  // namespace
