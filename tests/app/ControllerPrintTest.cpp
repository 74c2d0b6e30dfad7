/*
 * Checks the page layout of the controller lists by number, then prints one list for real. The
 * layout tests fill an Input, pass it to Paginate and read back breaks, rows and page counts, so a
 * changed constant shows up as a wrong figure. The last test puts CControllerPrinter over a table
 * widget: BeginControllerPrinting lays out the pages and sets MaxPage, and PrintControllerPage
 * then draws whichever page CurrentPage names. The pages found in the PDF must equal the pages
 * announced.
 */
#include <memory>
#include <string>
#include <vector>

#include <QPainter>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/printing/ControllerPagination.h"
#include "app/printing/ControllerPrinter.h"

namespace {

// Four fixed columns come before the level columns, so level n stands at column index 3 + n. The
// height is given as thirty rows of 16 to keep the row arithmetic in whole numbers.
CControllerPagination::Input TielineInput(int rows, int levels)
{
    CControllerPagination::Input input;
    input.kind = CControllerPagination::kTielines;
    input.charWidth = 7;
    input.rowHeight = 16;
    input.printerWidth = 1000;
    input.printerHeight = 16 * 30;
    input.headers = {"Index", "Pool Name", "Name", "Connection"};
    for (int level = 0; level < levels; ++level)
        input.headers.push_back("Level " + std::to_string(level + 1));
    input.rowCount = rows;
    return input;
}

TEST(ControllerPagination, BreaksColumnsAndRowsForAFixedFontAndPage)
{
    CControllerPagination pagination;
    pagination.Paginate(TielineInput(40, 8));
    // 1000 / (7 + 1) - 9 characters; 30 rows of 16 less 10 a page.
    EXPECT_EQ(pagination.PageWidthChars(), 116);
    EXPECT_EQ(pagination.RowsPerPage(), 20);
    // 60/7 + 100/7 + 100/7 + 160/7 = 8 + 14 + 14 + 22 = 58, then "Level n" 70/7 = 10 each:
    // the sum reaches 116 at the sixth level column (index 9).
    EXPECT_EQ(pagination.Breaks(), (std::vector<int>{9, 11}));
    // 40 rows at 20 a page: a last band with headers only, on both pages across.
    EXPECT_EQ(pagination.PageCount(), 2 * 3);
    // Pages count from 1 and run across the columns before going down the rows: page 2 still
    // starts at row 0 but shows columns 10 and 11. A break is the last column of its page,
    // inclusive.
    const CControllerPagination::Page second = pagination.PageAt(2);
    EXPECT_EQ(second.firstColumn, 10);
    EXPECT_EQ(second.lastColumn, 11);
    EXPECT_EQ(second.firstRow, 0);
    const CControllerPagination::Page last = pagination.PageAt(6);
    // endRow is exclusive, so equal first and end rows mean a band without data rows.
    EXPECT_EQ(last.firstRow, 40);
    EXPECT_EQ(last.endRow, 40);
    EXPECT_EQ(pagination.ThirdHeaderLine(), 0);
}

TEST(ControllerPagination, PoolsPrintSixColumnsAndAtLeastOneRowAPage)
{
    CControllerPagination::Input input = TielineInput(3, 0);
    input.kind = CControllerPagination::kPools;
    // Seven headers go in, but a pool list prints six, so the last break is column 5.
    input.headers = {"Index", "Pool Name", "Capacity", "Alarm Threshold", "From (Dst levels)", "To (Src levels)", "s"};
    // Five rows less the ten reserved would be negative; the page is held at one row. Three rows
    // then need three bands plus the closing one with headers only, 4 pages.
    input.printerHeight = 16 * 5;  // smaller than the title and headers need
    CControllerPagination pagination;
    pagination.Paginate(input);
    EXPECT_EQ(pagination.ColumnCount(), 6);
    EXPECT_EQ(pagination.Breaks().back(), 5);
    EXPECT_EQ(pagination.RowsPerPage(), 1);
    EXPECT_EQ(pagination.PageCount(), 4);
    // An empty list gives no page at all, not even the band with headers only.
    pagination.Paginate([&] { auto empty = input; empty.rowCount = 0; return empty; }());
    EXPECT_EQ(pagination.PageCount(), 0);
}

TEST(ControllerPagination, LevelHeaderWidths)
{
    CControllerPagination pagination;
    pagination.Paginate(TielineInput(1, 0));
    // Column 4 is the first level column. The widths fit ten units a character, held between 30
    // and 120: one letter gives 30, five give 50, sixteen give 120 instead of 160.
    EXPECT_EQ(pagination.ColumnPrintWidth(4, "V"), 30);
    EXPECT_EQ(pagination.ColumnPrintWidth(4, "VIDEO"), 50);
    EXPECT_EQ(pagination.ColumnPrintWidth(4, "ABCDEFGHIJKLMNOP"), 120);
    // A column's widest text, when wider, widens it (and moves the page breaks with it).
    CControllerPagination::Input measured = TielineInput(1, 8);
    // Only three widths are given for twelve columns; column 3 has none and keeps its 160. A text
    // narrower than the standard width, such as 40 against 100, changes nothing.
    measured.textWidths = {0, 200, 40};
    pagination.Paginate(measured);
    EXPECT_EQ(pagination.ColumnPrintWidth(0, "Index"), 60);
    EXPECT_EQ(pagination.ColumnPrintWidth(1, "Pool Name"), 200);
    EXPECT_EQ(pagination.ColumnPrintWidth(2, "Name"), 100);
    EXPECT_EQ(pagination.ColumnPrintWidth(3, "Connection"), 160);
    // 8 + 28 + 14 + 22 = 72, then 10 a level column: 116 is reached at the fifth (index 8).
    EXPECT_EQ(pagination.Breaks().front(), 8);
    EXPECT_EQ(CControllerPrinter::PrintedCellText(CControllerPagination::kTielines, "_"), "---");
    EXPECT_EQ(CControllerPrinter::PrintedCellText(CControllerPagination::kTielines, "__"), "---");
    EXPECT_EQ(CControllerPrinter::PrintedCellText(CControllerPagination::kPools, "_"), "_");
}

// Needs a window system (offscreen) and prints to a PDF file.
TEST(ControllerPrintWithPrinter, TielineListRendersItsPagesToPdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto list = std::make_unique<QTableWidget>(45, 6);
    list->setHorizontalHeaderLabels({"Index", "Pool Name", "Name", "Connection", "VID", "AUD"});
    for (int row = 0; row < 45; ++row) {
        for (int column = 0; column < 6; ++column)
            list->setItem(row, column, new QTableWidgetItem(column == 5 && row % 2 == 0 ? "_" : QString::number(row)));
    }
    int kind = 0;
    // The callbacks hold kind and list by reference, so both must outlive the calls made through
    // the printer.
    CControllerPrinter printer({[&kind] { return kind; },
                                [&list](int) -> QAbstractItemView* { return list.get(); },
                                [] { return std::string("/data/store"); }});
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    const QString path = folder.filePath("tielines.pdf");
    device.setOutputFileName(path);
    // Constructing the painter starts the print job, so format and file name have to be set on the
    // device before this.
    QPainter painter(&device);
    CPrintInfo info;
    info.Printer = &device;
    printer.BeginControllerPrinting(painter, info);
    const int pages = printer.Pagination().PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(info.MaxPage, pages);
    // The painter has already opened the first page, so newPage is called from the second on;
    // otherwise the PDF would begin with a blank one.
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        info.CurrentPage = page;
        printer.PrintControllerPage(painter, info);
    }
    // Ending the painter finishes the PDF; read earlier, the file would be incomplete.
    painter.end();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The search text for a page also matches the page tree entries "/Type /Pages", which are
    // subtracted.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), pages);

    // The dialog has gone: the request prints nothing.
    list.reset();
    CPrintInfo closed;
    CControllerPrinter gone({[&kind] { return kind; }, [](int) -> QAbstractItemView* { return nullptr; }, {}});
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter imagePainter(&image);
    gone.BeginControllerPrinting(imagePainter, closed);
    EXPECT_EQ(closed.MaxPage, 0);
}

}  // namespace
