/*
 * Checks the program-status page at two levels: the model alone, fed with hand-made reports, then
 * the dialog, fed through PostReport and read back from its widgets. The model applies a report at
 * once, so those tests look at row texts, totals and messages straight after each call. A report
 * posted to the dialog shows only after the event loop has run, so the dialog tests post, call
 * ProcessEvents and then read the widgets. The last test goes down to pixels and compares the
 * drawn cells with real progress bars.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QProgressBar>
#include <QStyle>
#include <QTableView>
#include <cstring>
#include <thread>

#include "platform/Format.h"
#include "transfer/DlgProgDevStatus.h"

namespace {

// Builds a progress report for one command. The id picks the row: a second report with the same id
// updates that row instead of adding one. A negative progress reports a failure.
std::unique_ptr<DevMgrCBMsgDownloadUpdate> Update(int32_t id, int progress, const std::string& name = "panel",
                                                  int operation = 1, const std::string& message = "msg")
{
    auto report = std::make_unique<DevMgrCBMsgDownloadUpdate>();
    report->SetName(name);
    StatusRecord record;
    record.commandId = id;
    record.operation = operation;
    record.progress = progress;
    record.SetMessage(message);
    report->SetRecord(record);
    return report;
}

std::unique_ptr<DevMgrCBMsgGeneralStatus> General(const std::string& name, const std::string& text)
{
    auto report = std::make_unique<DevMgrCBMsgGeneralStatus>();
    report->SetName(name);
    report->SetText(text);
    return report;
}

TEST(ProgDevStatusModel, RowTextsFollowProgressAndTheTotalCountsEachRowOnce)
{
    ProgDevStatusModel model;
    // The steps run in order on one row, so each starts from what the last one left: 100 replaces
    // the 50 in the total rather than adding to it, 250 is held at 100, and -5 changes the result
    // but leaves the shown 100.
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
        EXPECT_EQ(row.texts[ProgDevStatusModel::kResult], step.result) << step.progress;
        EXPECT_EQ(row.texts[ProgDevStatusModel::kProgress], step.shown) << step.progress;
        EXPECT_EQ(model.List().GetProgressTotal(), step.total) << step.progress;
    }
    EXPECT_EQ(model.List().GetRowCount(), 1);

    // A second row at 50: the bar shows the average.
    model.UpdateRow(*Update(2, 50, "other"));
    // The first row still counts 100 although it failed last: (100 + 50) / 2 = 75.
    EXPECT_EQ(model.GetTotalProgress(), 75);
    // An existing row keeps its device text.
    model.UpdateRow(*Update(2, 60, "renamed"));
    EXPECT_EQ(model.List().GetRow(1).texts[0], "other");
}

// A failed command has ended: its bar keeps how far it came, the total counts it as done.
TEST(ProgDevStatusModel, FailedRowCountsAsEndedInTheTotal)
{
    ProgDevStatusModel model;
    model.UpdateRow(*Update(1, 100, "a"));
    model.UpdateRow(*Update(2, 50, "b"));
    EXPECT_EQ(model.GetTotalProgress(), 75);
    model.UpdateRow(*Update(2, -1, "b", 1, "Failed: connection reset"));
    EXPECT_EQ(model.List().GetText(1, ProgDevStatusModel::kProgress), "50");
    EXPECT_EQ(model.List().GetText(1, ProgDevStatusModel::kResult), "Failed");
    // The second row shows 50 but counts 100, so the average is (100 + 100) / 2.
    EXPECT_EQ(model.GetTotalProgress(), 100);
    model.UpdateRow(*Update(2, -1, "b"));  // failing again counts once
    // This total is the sum over the rows, 100 + 100, not the average that the bar shows.
    EXPECT_EQ(model.List().GetProgressTotal(), 200);
    model.UpdateRow(*Update(2, 60, "b"));  // the device went on after all
    // The failed row's 100 has to come out again before its 60 goes in: (100 + 60) / 2 = 80.
    EXPECT_EQ(model.GetTotalProgress(), 80);
    model.UpdateRow(*Update(2, -1, "b"));
    // The row shows 60 but counts 100 since it failed. Removal must take out what was counted;
    // taking out the 60 would leave 140 instead of 100.
    model.RemoveRow(DevMgrCBMsgRemove(2));
    EXPECT_EQ(model.List().GetProgressTotal(), 100);
}

TEST(ProgDevStatusModel, OperationTextsAndBoundedMessage)
{
    ProgDevStatusModel model;
    // Indexed by the operation code. Code 4 has no text, and its row must show an empty one rather
    // than keep "Verify" from the step before.
    const char* texts[] = {"Waiting", "Configuration", "Upgrade", "Verify", ""};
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
    // With no terminator to stop at, the text has to end by a bound: exactly 100 characters come
    // through.
    EXPECT_EQ(model.List().GetRow(1).texts[ProgDevStatusModel::kMessage], std::string(100, 'z'));
    // This report was never given a name, which leaves the device text empty.
    EXPECT_EQ(model.List().GetRow(1).texts[ProgDevStatusModel::kDevice], "");
}

TEST(ProgDevStatusModel, MessageListKeepsTheNewestFifty)
{
    ProgDevStatusModel model;
    // A report with neither name nor text adds no line, while a name alone gets a placeholder for
    // its text.
    model.AddMessage(*General("", ""));
    EXPECT_TRUE(model.Messages().empty());
    model.AddMessage(*General("PANEL 1", ""));
    EXPECT_EQ(model.Messages().back(), "PANEL 1 [No message]");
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
    list.OnColumnClick(ProgDevStatusModel::kProgress);
    EXPECT_EQ(list.GetText(0, 3), "100");  // as text, "100" < "20" < "5"
    EXPECT_EQ(list.GetText(1, 3), "20");
    // A second click on the same column reverses the order.
    list.OnColumnClick(ProgDevStatusModel::kProgress);
    EXPECT_EQ(list.GetText(0, 3), "5");
    EXPECT_EQ(list.GetText(2, 3), "100");
    // The direction does not start afresh for a new column: it was descending after two clicks, so
    // this one makes it ascending and puts "a" on top.
    list.OnColumnClick(ProgDevStatusModel::kDevice);  // another column still toggles
    EXPECT_EQ(list.GetText(0, 0), "a");

    const int bar = model.GetTotalProgress();
    // The indices are positions in the present order a, b, c, and both count from before the
    // removal. Once row 0 is gone, "c" no longer sits at 2. The total falls from 125 to 100.
    model.RemoveSelected({0, 2});  // "a" (20) and "c" (5)
    EXPECT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetProgressTotal(), 100);
    EXPECT_EQ(model.GetTotalProgress(), bar);  // the bar waits for the next update

    // Here the number is a command id, not a position: "b" has id 2 and now sits in row 0. Unlike
    // RemoveSelected, this brings the bar up to date.
    model.RemoveRow(DevMgrCBMsgRemove(2));
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(model.GetTotalProgress(), 0);
    model.AddMessage(*General("", "x"));
    model.Clear();
    EXPECT_TRUE(model.Messages().empty());
}

// Runs the event loop several rounds, so that events queued while others are handled get their
// turn as well.
void ProcessEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TEST(DlgProgDevStatusWidget, ReportsFromAWorkerArriveOnTheUserInterfaceThread)
{
    DlgProgDevStatus dialog;
    std::thread worker([&] {
        dialog.PostReport(Update(1, 40));
        dialog.PostReport(General("P", "hello"));
        dialog.PostReport(std::make_unique<DevMgrCBMsgDLUpdateBulkBegin>());
        dialog.PostReport(Update(2, 100));
        dialog.PostReport(std::make_unique<DevMgrCBMsgDLUpdateBulkEnd>());
    });
    // Joining first means that the five reports have been posted by now, so the count of 0 below
    // does not depend on timing.
    worker.join();
    EXPECT_EQ(dialog.List()->model()->rowCount(), 0);  // nothing before the event loop runs
    ProcessEvents();
    // The bulk begin and end reports add neither rows nor messages: two updates make two rows, and
    // their average is (40 + 100) / 2 = 70.
    EXPECT_EQ(dialog.List()->model()->rowCount(), 2);
    EXPECT_EQ(dialog.TotalProgress()->value(), 70);
    ASSERT_EQ(dialog.Messages()->count(), 1);
    EXPECT_EQ(dialog.Messages()->item(0)->text(), "P hello");
    EXPECT_EQ(dialog.List()->model()->headerData(3, Qt::Horizontal).toString(), "Progress");
    EXPECT_EQ(dialog.List()->columnWidth(4), 250);
    // A call without a report must return 0 and not follow the null pointer.
    EXPECT_EQ(dialog.OnReportMessage(0, nullptr), 0);

    // Row 0 is the command at 40, so the one at 100 is left in the total.
    dialog.List()->selectRow(0);
    dialog.OnRemove();
    EXPECT_EQ(dialog.List()->model()->rowCount(), 1);
    EXPECT_EQ(dialog.Model().List().GetProgressTotal(), 100);

    // Takes effect at once, with no event loop run before the checks.
    dialog.Clear();
    EXPECT_EQ(dialog.List()->model()->rowCount(), 0);
    EXPECT_EQ(dialog.Messages()->count(), 0);
    EXPECT_EQ(dialog.TotalProgress()->value(), 0);
}

// The Progress cell is drawn as the platform draws a progress bar (the total progress bar
// above the list is one): the same pixels as a progress bar of the cell's size at that value,
// its percentage centred; no pure-blue bar with its text elsewhere.
TEST(DlgProgDevStatusWidget, ProgressCellsAreThePlatformsBarWithTheTextCentred)
{
    DlgProgDevStatus dialog;
    dialog.resize(800, 400);
    dialog.show();
    const int values[] = {100, 40, 0};
    for (int row = 0; row < 3; ++row)
        dialog.PostReport(Update(row + 1, values[row], "panel " + std::to_string(row + 1)));
    ProcessEvents();
    QTableView* list = dialog.List();
    // The viewport is grabbed because visualRect answers in viewport coordinates, so a cell's
    // position can index the image directly. Both images are brought to RGB32 to make their pixels
    // comparable.
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString output = QCoreApplication::applicationDirPath() + "/../test-output";
    QDir().mkpath(output);
    shot.save(output + "/ProgressCells.png", "PNG");

    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = list->visualRect(list->model()->index(row, ProgDevStatusModel::kProgress));
        // The bar sits 2 pixels inside its cell on each side. This inset must match the one the
        // cell is drawn with, or the comparison is shifted throughout.
        const QRect barRect = cell.adjusted(2, 2, -2, -2);
        QProgressBar platform;
        platform.setRange(0, 100);
        platform.setValue(values[row]);
        platform.setAlignment(Qt::AlignCenter);
        platform.setTextVisible(true);
        // The percentage is part of the compared pixels, so the reference bar needs the list's
        // font.
        platform.setFont(list->font());
        platform.resize(barRect.size());
        const QImage expected = platform.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        int blue = 0;
        for (int y = 0; y < barRect.height(); ++y)
            for (int x = 0; x < barRect.width(); ++x) {
                const QRgb got = shot.pixel(barRect.left() + x, barRect.top() + y);
                differing += got != expected.pixel(x, y);
                blue += got == qRgb(0, 0, 255);
            }
        EXPECT_EQ(blue, 0);
        // One pixel in a hundred may differ: a bar of 100 by 20 pixels allows 20.
        EXPECT_LE(differing, barRect.width() * barRect.height() / 100) << "of " << barRect.width() * barRect.height();
    }

    // The text's middle is the cell's middle: "0%" dark on an empty bar.
    const QRect empty = list->visualRect(list->model()->index(2, ProgDevStatusModel::kProgress)).adjusted(4, 4, -4, -4);
    // Starts as a null rectangle; uniting it with each dark pixel (grey below 100) makes it the
    // bounding box of the text.
    QRect text;
    for (int y = empty.top(); y <= empty.bottom(); ++y)
        for (int x = empty.left(); x <= empty.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                text |= QRect(x, y, 1, 1);
    // Without a dark pixel the box has no meaningful centre, so the checks below must not be
    // reached.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.center().x(), empty.center().x(), 2);
    EXPECT_NEAR(text.center().y(), empty.center().y(), 2);
}

}  // namespace
