// The program-status page as widgets: reports from a worker thread, the progress cells, and the
// reports of one turn of the event loop shown together.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/views/DlgProgDevStatus.h"
#include "platform/Format.h"
#include "transfer/StatusReports.h"
#include "support/TestOutput.h"

namespace {

using velk::test::General;
using velk::test::Update;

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
    worker.join();
    EXPECT_EQ(dialog.List()->model()->rowCount(), 0);  // nothing before the event loop runs
    ProcessEvents();
    EXPECT_EQ(dialog.List()->model()->rowCount(), 2);
    EXPECT_EQ(dialog.TotalProgress()->value(), 70);
    ASSERT_EQ(dialog.Messages()->count(), 1);
    EXPECT_EQ(dialog.Messages()->item(0)->text(), "P hello");
    EXPECT_EQ(dialog.List()->model()->headerData(3, Qt::Horizontal).toString(), "Progress");
    // The message column is 250 wide, or takes the rest of a wider frame.
    EXPECT_GE(dialog.List()->columnWidth(4), 250);
    EXPECT_EQ(dialog.OnReportMessage(0, nullptr), 0);

    dialog.List()->selectRow(0);
    dialog.OnRemove();
    EXPECT_EQ(dialog.List()->model()->rowCount(), 1);
    EXPECT_EQ(dialog.Model().List().GetProgressTotal(), 100);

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
    // The columns reach across the frame: the message column takes what the others leave.
    EXPECT_EQ(list->horizontalHeader()->length(), list->viewport()->width());
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString output = velk::test::TestOutputFolder();
    QDir().mkpath(output);
    shot.save(output + "/ProgressCells.png", "PNG");

    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = list->visualRect(list->model()->index(row, ProgDevStatusModel::kProgress));
        const QRect barRect = cell.adjusted(2, 2, -2, -2);
        QProgressBar platform;
        platform.setRange(0, 100);
        platform.setValue(values[row]);
        platform.setAlignment(Qt::AlignCenter);
        platform.setTextVisible(true);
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
        EXPECT_LE(differing, barRect.width() * barRect.height() / 100) << "of " << barRect.width() * barRect.height();
    }

    // The text's middle is the cell's middle: "0%" dark on an empty bar.
    const QRect empty = list->visualRect(list->model()->index(2, ProgDevStatusModel::kProgress)).adjusted(4, 4, -4, -4);
    QRect text;
    for (int y = empty.top(); y <= empty.bottom(); ++y)
        for (int x = empty.left(); x <= empty.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.center().x(), empty.center().x(), 2);
    EXPECT_NEAR(text.center().y(), empty.center().y(), 2);
}

// Half filled, the text's "%" lies beyond the fill. Some styles colour the whole text by the
// fill (the common style, under the Windows style, from half full on): there the "%" would be
// white on the white groove. In every style the part of the text over the groove is dark, and
// the part over the fill is light.
TEST(DlgProgDevStatusWidget, TheTextBeyondTheFillStaysReadableInEveryStyle)
{
    for (const char* name : {"Windows", "Fusion"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QStyle> style(QStyleFactory::create(name));
        ASSERT_NE(style, nullptr);
        DlgProgDevStatus dialog;
        dialog.List()->setStyle(style.get());
        dialog.resize(800, 400);
        dialog.show();
        dialog.PostReport(Update(1, 50, "panel"));
        ProcessEvents();
        QTableView* list = dialog.List();
        const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect bar = list->visualRect(list->model()->index(0, ProgDevStatusModel::kProgress)).adjusted(4, 4, -4, -4);
        shot.copy(bar).save(velk::test::TestOutputFolder() + "/ProgressCell50_" + name + ".png");

        // Over the groove (the right half, clear of the fill's edge) and over the fill (the left
        // half): dark and light text pixels, on a light and a dark ground.
        int darkOnGroove = 0;
        int lightOnFill = 0;
        for (int y = bar.top(); y <= bar.bottom(); ++y) {
            for (int x = bar.center().x() + 3; x <= bar.right(); ++x)
                darkOnGroove += qGray(shot.pixel(x, y)) < 100;
            for (int x = bar.left(); x < bar.center().x() - 3; ++x)
                lightOnFill += qGray(shot.pixel(x, y)) > 200;
        }
        EXPECT_GT(darkOnGroove, 5);
        EXPECT_GT(lightOnFill, 5);
    }
}

std::vector<std::string> Shown(const QListWidget& list)
{
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    return lines;
}

// Lines come in turns of the event loop of every size, with texts that repeat (a send run says
// the same things of many devices), past the 50 the list keeps, and after a new document. After
// each turn the list shows the newest 50 lines in the order they came, each once, scrolled to the
// newest, nothing selected; what it shows is what the page holds.
TEST(DlgProgDevStatusWidget, LinesOfEveryTurnAreShownInOrderEachOnce)
{
    DlgProgDevStatus dialog;
    dialog.resize(800, 400);
    dialog.show();
    ProcessEvents();
    QListWidget& list = *dialog.Messages();
    std::deque<std::string> expected;
    int said = 0;
    const int turns[] = {1, 2, 47, 1, 3, 60, 0, 1, 120, 5, -1, 4, 70};  // -1: a new document
    for (const int lines : turns) {
        SCOPED_TRACE(::testing::Message() << "turn of " << lines << " after " << said);
        if (lines < 0) {
            dialog.Clear();
            expected.clear();
        }
        for (int i = 0; i < lines; ++i, ++said) {
            const std::string name = "dev" + std::to_string(said % 4);
            const std::string text = "step " + std::to_string(said % 7);
            dialog.PostReport(General(name, text));
            expected.push_back(name + " " + text);
            if (said % 9 == 0)
                dialog.PostReport(std::make_unique<DevMgrCBMsgGeneralStatus>());  // says nothing
            if (expected.size() > 50)
                expected.pop_front();
        }
        ProcessEvents();
        const std::vector<std::string> want(expected.begin(), expected.end());
        ASSERT_EQ(Shown(list), want);
        const auto& held = dialog.Model().Messages();
        EXPECT_EQ(std::vector<std::string>(held.begin(), held.end()), want);
        EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
        EXPECT_TRUE(list.selectedItems().isEmpty());
    }
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0) << "the list was long enough to scroll";
}

// Counts the lines the message list's delegate had to measure (no size kept with the line).
class MeasureCounter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(Qt::SizeHintRole).isValid())
            ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

// A line's text is laid out once when it comes, not once more for every line that follows; its
// size still follows the list's font, and a long line keeps its whole width.
TEST(DlgProgDevStatusWidget, EachLineIsMeasuredOnceAndKeepsItsWholeText)
{
    DlgProgDevStatus dialog;
    QListWidget& list = *dialog.Messages();
    auto* counter = new MeasureCounter(&list);
    list.setItemDelegate(counter);
    dialog.resize(800, 400);
    dialog.show();
    ProcessEvents();
    const int lines = 200;
    for (int i = 0; i < lines; ++i) {
        dialog.PostReport(General("P", "line " + std::to_string(i)));
        ProcessEvents();
    }
    EXPECT_LE(counter->measured, 2 * lines);

    const std::string wide = "STUDIO B: not active in the local network: " + std::string(200, 'W');
    dialog.PostReport(General("P", wide));
    ProcessEvents();
    QFont large = list.font();
    large.setPointSizeF(large.pointSizeF() * 2);
    list.setFont(large);
    const QFontMetrics metrics(large);
    for (int row = 0; row < list.count(); ++row) {
        SCOPED_TRACE(row);
        const QRect rect = list.visualItemRect(list.item(row));
        EXPECT_GE(rect.height(), metrics.height());
        EXPECT_GE(rect.width(), metrics.horizontalAdvance(list.item(row)->text()));
    }
}

// A send run's row updates come many a turn: the rows are redrawn once for them, the selected
// command stays selected through new rows and a removal among them, the newest row is scrolled
// into view and the total counts every update.
TEST(DlgProgDevStatusWidget, RowUpdatesOfATurnAreDrawnOnceKeepingTheSelection)
{
    DlgProgDevStatus dialog;
    dialog.resize(800, 400);
    dialog.show();
    for (int id = 1; id <= 3; ++id)
        dialog.PostReport(Update(id, 0, "panel " + std::to_string(id)));
    ProcessEvents();
    QTableView& list = *dialog.List();
    list.selectRow(1);  // command 2
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);

    for (int id = 4; id <= 60; ++id)
        dialog.PostReport(Update(id, 100, "panel " + std::to_string(id)));
    dialog.PostReport(std::make_unique<DevMgrCBMsgRemove>(1));
    dialog.PostReport(Update(2, 100, "panel 2"));
    dialog.PostReport(Update(61, 100, "panel 61"));
    ProcessEvents();

    // One redraw for the updates before the removal, one for the removal, one for the rest.
    EXPECT_LE(resets.count(), 3);
    ASSERT_EQ(list.model()->rowCount(), 60);
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), "panel 2");
    EXPECT_EQ(list.model()->index(59, 0).data().toString(), "panel 61");
    const auto selected = list.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 0);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(59, 0))));
    EXPECT_EQ(dialog.TotalProgress()->value(), (0 + 100 * 59) / 60);
    EXPECT_EQ(list.model()->index(0, ProgDevStatusModel::kProgress).data().toString(), "100");
}

}  // namespace
