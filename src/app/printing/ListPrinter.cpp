/*
 * Draws the rows of the editor's source or destination list page by page, in screen pixels.
 * BeginListPrinting picks the font, measures columns and rows and lets the pagination cut them
 * into pages; PrintListPage then draws the headers, rows, title and footer of the page the print
 * info names. Both steps work from the editor pointer, font, cell size and modes that the begin
 * step stored, so it has to run first, and EndPrinting drops the pointer again. Headers and rows
 * get their column widths from the same pagination, which keeps them aligned.
 */
#include "app/printing/ListPrinter.h"
#include "app/printing/PageFrame.h"

#include <algorithm>
#include <ctime>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QScreen>

#include "platform/Format.h"
#include "platform/Prompt.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"

namespace {

// Cuts blanks at both ends, but not tabs or line ends; a text of nothing but blanks becomes empty.
std::string Trim(std::string text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // The end is cut first, so the index in first still holds: "  ab " has first 2, loses what
    // follows position 3 and gives "ab" from position 2.
    text.erase(text.find_last_not_of(' ') + 1);
    return text.substr(first);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// measuring

void CListPrinter::BeginListPrinting(QPainter& painter, CPrintInfo& info)
{
    editor_ = sources_.editor ? sources_.editor() : nullptr;
    if (!editor_ || editor_->List().RowCount() == 0)
        return;
    const CDeviceListModel& list = editor_->List();
    const CDeviceListCtrl* control = editor_->ListControl();
    font_ = pageframe::ScreenFont(control ? control->font() : QGuiApplication::font());
    const QFontMetrics metrics(font_);
    // At least 1, because the header and row loops divide column widths by it.
    charWidth_ = std::max(1, metrics.averageCharWidth());
    rowHeight_ = metrics.height() + 4;
    longNameMode_ = sources_.longNameMode ? sources_.longNameMode() : 0;
    listType_ = editor_->ListType();

    const QPaintDevice* device = painter.device();
    CListPagination::Input input;
    input.listType = listType_;
    input.longNameMode = longNameMode_;
    input.destColumnSize = sources_.destColumnSize ? std::clamp(sources_.destColumnSize(), 10, 32) : 10;
    input.charWidth = charWidth_;
    input.rowHeight = rowHeight_;
    // Printer pixels for one screen pixel: 600 dpi on a 96 dpi screen gives 6.25.
    input.ratioX = device->logicalDpiX() / pageframe::ScreenDpi(true);
    input.ratioY = device->logicalDpiY() / pageframe::ScreenDpi(false);
    input.printerWidth = device->width();
    input.printerHeight = device->height();
    input.landscape = info.Printer && info.Printer->pageLayout().orientation() == QPageLayout::Landscape;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        // A column the control does not have counts as 0 wide on screen, so its text alone
        // decides. WidestText measures in font_, which must be set by now.
        const int screen = control && column < control->columnCount() ? control->columnWidth(column) : 0;
        input.columns.push_back({list.ColumnTitle(column), column == 0 ? 0 : std::max(screen, WidestText(column))});
    }
    input.rowCount = list.RowCount();
    // Called back for single rows; it reads the editor, the list type and the long name mode, so
    // those are stored before Paginate runs.
    input.twoLines = [this](int row) { return HasSecondLine(row); };
    pagination_.Paginate(input);
    info.MaxPage = pagination_.PageCount();
    info.CurrentPage = 1;
}

bool CListPrinter::HasSecondLine(int row) const
{
    const CDeviceListModel& list = editor_->List();
    const std::string& name8 = list.Cell(row, CDeviceListModel::kName8Column);
    if (longNameMode_ == 1) {
        const devEntry* record = list.RecordOfName(name8);
        return record && record->recordNumber >= 0 && !record->description.empty();
    }
    if (listType_ != CDeviceListModel::kDestinationList)
        return false;
    // A destination that is not stored gives a negative index; the editor is then asked by name
    // instead of the model by index.
    const int index = editor_->StoredDestinationIndex(name8);
    return index >= 0 ? editor_->Model().HasDestTiePool(index) != 0 : editor_->HasDestTiePools(name8);
}

int CListPrinter::WidestText(int column) const
{
    const CDeviceListModel& list = editor_->List();
    const QFontMetrics metrics(font_);
    int widest = 0;
    // Blanks around a text are left out of the measure, so a padded cell does not widen its
    // column.
    auto measure = [&](const std::string& text) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(Trim(text))));
    };
    std::string line2;
    std::string line3;
    // The call returns the first header line and fills the other two, so they can be measured only
    // after it.
    measure(CListPagination::SplitHeaderText(list.ColumnTitle(column), column, line2, line3));
    measure(line2);
    measure(line3);
    for (int row = 0; row < list.RowCount(); ++row)
        measure(list.Cell(row, column));
    // A blank before the text (the first cell's inset) and one after it, clear of the next cell.
    return widest > 0 ? widest + 2 * metrics.horizontalAdvance(' ') : 0;
}

// usedChars is the width, in characters, of the columns already placed on this page. The header
// and row loops must count it the same way, or cells would no longer stand under their headers.
int CListPrinter::ColumnWidth(int column, int usedChars)
{
    return pagination_.ColumnPrintWidth(column, editor_->List().ColumnTitle(column), usedChars);
}

// ---------------------------------------------------------------------------------------------
// one page

void CListPrinter::PrintListPage(QPainter& painter, CPrintInfo& info)
{
    if (!editor_ || pagination_.PageCount() == 0)
        return;
    const CListPagination::Page page = pagination_.PageAt(info.CurrentPage);
    const QRect area = pageframe::LogicalPage(painter);
    const int w = charWidth_;
    const int h = rowHeight_;
    const bool third = pagination_.ThirdHeaderLine() == 1;
    const int headerHeight = h;

    painter.setFont(font_);
    PrintColumnHeaders(painter, page, 5 * w, 2 * h);
    // The three header lines fill rows 2 to 4 of the page, and the first list row starts at or
    // just below the rule of HeaderRuleY. With h = 16 that is 80 + 16 = 96 with the rule at 96, or
    // 99 + 16 = 115 with the rule at 112 when there is a third line.
    int y = static_cast<int>((third ? 6.2 : 5.0) * h) + headerHeight;
    for (int row = page.firstRow; row < page.endRow; ++row)
        y += PrintRow(painter, page, row, 5 * w, y);

    // The title and the footer last, so that no header or row fill covers their rules.
    painter.save();
    // A bold copy, so font_ stays the font the columns were measured in; save and restore keep the
    // change to the title and footer.
    QFont bold = font_;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setBackgroundMode(Qt::TransparentMode);
    const std::string root = sources_.rootDirectory ? sources_.rootDirectory() : std::string();
    pageframe::PrintPageHeader(painter, area, w, h,
                    (listType_ == CDeviceListModel::kSourceList ? "Source List: " : "Destination List: ") + root);
    pageframe::PrintPageFooter(painter, area, w, h, info.CurrentPage, info.MaxPage, pageframe::HeaderRuleY(h, third));
    painter.restore();
}

void CListPrinter::PrintColumnHeaders(QPainter& painter, const CListPagination::Page& page, int x, int y)
{
    const QPalette palette = QGuiApplication::palette();
    int used = 0;
    for (int column = page.firstColumn; column <= page.lastColumn; ++column) {
        const int width = ColumnWidth(column, used);
        // Whole characters only: a width of 75 at 7 pixels a character adds 10.
        used += width / charWidth_;
        std::string header = editor_->List().ColumnTitle(column);
        std::string line2;
        std::string line3;
        std::string line1 = CListPagination::SplitHeaderText(header, column, line2, line3);
        if (longNameMode_ == 1 && column == 4) {
            line1 = "Long Name and Description";
            line2.clear();
            line3.clear();
        }
        // An untitled column keeps its width but gets no fill. Column 4 in long name mode is
        // exempt, since its caption does not come from the list.
        if (header.empty() && !(longNameMode_ == 1 && column == 4)) {
            x += width;
            continue;
        }
        int lineY = y;
        // Empty lines are filled too, so the header block is three rows high whatever the titles
        // hold.
        for (const std::string& line : {line1, line2, line3}) {
            const QRect cell(x, lineY, width, rowHeight_);
            painter.fillRect(cell, palette.color(QPalette::Button));
            painter.setPen(palette.color(QPalette::WindowText));
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(Trim(line)));
            lineY += rowHeight_;
        }
        x += width;
    }
}

// Draws one row's cells for the columns of this page and returns the height used, one row or two,
// which the caller adds to y to place the next row.
int CListPrinter::PrintRow(QPainter& painter, const CListPagination::Page& page, int row, int x, int y)
{
    const CDeviceListModel& list = editor_->List();
    const std::string& name8 = list.Cell(row, CDeviceListModel::kName8Column);
    const int blank = QFontMetrics(font_).horizontalAdvance(' ');
    std::array<std::string, 16> pools;
    bool second = false;
    const devEntry* record = nullptr;
    if (longNameMode_ == 1) {
        record = list.RecordOfName(name8);
        second = record && !record->description.empty();
    } else if (listType_ == CDeviceListModel::kDestinationList) {
        const int index = editor_->StoredDestinationIndex(name8);
        if (index >= 0)
            editor_->Model().GetDestPoolNames(index, pools);
        else
            editor_->GetDestTiePoolNames(name8, pools, 16);
        // One real name is enough for a second line; blank entries and "$" do not count.
        second = std::any_of(pools.begin(), pools.end(), [](const std::string& p) {
            const std::string t = Trim(p);
            return !t.empty() && t != "$";
        });
    }
    int used = 0;
    for (int column = page.firstColumn; column <= page.lastColumn; ++column) {
        const int width = ColumnWidth(column, used);
        used += width / charWidth_;
        std::string text = list.Cell(row, column);
        std::string below;
        if (longNameMode_ == 1 && column == 4) {
            // The alias goes on the first line and the description below it; without a record both
            // stay empty.
            text = record ? record->alias : std::string();
            below = record ? record->description : std::string();
        } else if (second && longNameMode_ == 0) {
            const int level = list.LevelOfColumn(column);
            if (level > 0) {
                // Levels count from 1 and the array from 0, so level 3 reads pools[2]; a level
                // above 16 would read past the array.
                const std::string& pool = pools[static_cast<size_t>(level - 1)];
                below = pool == "$" || pool == " " ? std::string() : pool;
            } else if (column == page.firstColumn) {
                below = "   ";
            }
        }
        const QRect cell(x, y, width, rowHeight_);
        painter.fillRect(cell, Qt::white);
        painter.setPen(Qt::black);
        // Only the text of the page's first column moves in by a blank; the white fill keeps the
        // full cell.
        const QRect inset = column == page.firstColumn ? cell.adjusted(blank, 0, 0, 0) : cell;
        painter.drawText(inset, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
        if (second && !below.empty())
            painter.drawText(inset.translated(0, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(below));
        x += width;
    }
    return rowHeight_ * (second ? 2 : 1);
}

void CListPrinter::EndPrinting()
{
    // With the pointer gone, a page step without a new begin step draws nothing. The base call
    // passes the end of the job on to the next routines in the chain.
    editor_ = nullptr;
    CChainedPageRoutines::EndPrinting();
}
