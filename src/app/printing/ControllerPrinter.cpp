/*
 * Draws the controller's lists page by page from the models behind their views.
 * BeginControllerPrinting picks the list for the pending request, measures its text and hands the
 * sizes to the pagination, which sets the page count. PrintControllerPage then draws the column
 * headers, the rows and the title and footer of one page, relying on the font, row height and kind
 * stored by that first step. Headers and cells go through the same helper functions when measured
 * and when drawn, so the widths fit what is printed. EndPrinting drops the request.
 */
#include "app/printing/ControllerPrinter.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTableView>

#include "app/printing/PageFrame.h"

namespace {

std::string Cell(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString().toStdString();
}

std::string Header(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal).toString().toStdString();
}

// Strips blanks only, not tabs; a text of blanks alone becomes empty.
std::string TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// The match is exact: in the tie-line list "__" becomes "---" while "A_" stays, and pool cells
// pass unchanged. WidestText measures this result, not the raw cell.
std::string CControllerPrinter::PrintedCellText(int kind, const std::string& text)
{
    return kind == CControllerPagination::kTielines && (text == "_" || text == "__") ? std::string("---") : text;
}

// Asks the source again on each call instead of keeping the pointer, because the dialog can close
// between two pages. A view without a model counts as no list, so callers may use model() on a
// non-null result.
QAbstractItemView* CControllerPrinter::CurrentList() const
{
    if (kind_ < 0 || !sources_.list)
        return nullptr;
    QAbstractItemView* list = sources_.list(kind_);
    return list && list->model() ? list : nullptr;
}

// Measures in font_ and lets kind_ choose the header lines, so both must be set before the call.
// All rows count, not just one page's, which keeps a column equally wide on each band. A result of
// 0 leaves the width to the header rules of the pagination.
int CControllerPrinter::WidestText(const QAbstractItemModel& model, int column) const
{
    const QFontMetrics metrics(font_);
    int widest = 0;
    auto measure = [&](const std::string& text) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    };
    // The header's lines as any page may print them (first on its page or not).
    for (const bool firstOnPage : {false, true})
        for (const std::string& line : HeaderLinesOf(Header(model, column), column, firstOnPage))
            measure(TrimLeft(line));
    for (int row = 0; row < model.rowCount(); ++row)
        measure(PrintedCellText(kind_, Cell(model, row, column)));
    // A blank before the text (the first cell's inset) and one after it, clear of the next cell.
    return widest > 0 ? widest + 2 * metrics.horizontalAdvance(' ') : 0;
}

// Takes the request rather than the list kind, since request 2 shares the pool list but not its
// title. Any value other than 1 or 2 gives the tie-line title.
std::string CControllerPrinter::PageTitle(int request)
{
    const char* list = request == 2 ? "Pools and Tielines List  "
                       : request == CControllerPagination::kPools ? "Pools List  "
                                                                  : "Tielines List  ";
    return std::string(list) + "DataStore:  ";
}

void CControllerPrinter::BeginControllerPrinting(QPainter& painter, CPrintInfo& info)
{
    request_ = sources_.printKind ? sources_.printKind() : -1;
    // Kind 2 has no control that asks for it; it prints the pool list under its own title.
    kind_ = request_ == 2 ? CControllerPagination::kPools : request_;
    QAbstractItemView* list = CurrentList();
    // Zero pages is the answer for no request, a closed list and an empty one alike. Past this
    // point row 0 exists, so its height can be read.
    if (!list || list->model()->rowCount() == 0) {
        info.MaxPage = 0;
        return;
    }
    const QAbstractItemModel& model = *list->model();
    font_ = pageframe::ScreenFont(list->font());
    const QFontMetrics metrics(font_);
    charWidth_ = std::max(1, metrics.averageCharWidth());
    const auto* table = qobject_cast<const QTableView*>(list);
    rowHeight_ = table && table->rowHeight(0) > 0 ? table->rowHeight(0) : metrics.height() + 4;

    CControllerPagination::Input input;
    input.kind = kind_;
    input.charWidth = charWidth_;
    input.rowHeight = rowHeight_;
    const QPaintDevice* device = painter.device();
    input.ratioX = device->logicalDpiX() / pageframe::ScreenDpi(true);
    input.ratioY = device->logicalDpiY() / pageframe::ScreenDpi(false);
    input.printerWidth = device->width();
    input.printerHeight = device->height();
    // Both vectors take one entry for each model column, so an index means the same column in
    // each. The pagination itself leaves out pool columns that are not printed.
    for (int column = 0; column < model.columnCount(); ++column) {
        input.headers.push_back(Header(model, column));
        input.textWidths.push_back(WidestText(model, column));
    }
    input.rowCount = model.rowCount();
    pagination_.Paginate(input);
    info.MaxPage = pagination_.PageCount();
    info.CurrentPage = 1;
}

void CControllerPrinter::PrintControllerPage(QPainter& painter, CPrintInfo& info)
{
    QAbstractItemView* list = CurrentList();
    const CControllerPagination::Page page = pagination_.PageAt(info.CurrentPage);
    // Covers a list that closed after printing began as well as a page number out of range, for
    // which PageAt returns last column -1.
    if (!list || page.lastColumn < page.firstColumn)
        return;
    const QRect area = pageframe::LogicalPage(painter);
    const int w = charWidth_;
    const int h = rowHeight_;
    const bool third = pagination_.ThirdHeaderLine() == 1;

    painter.setFont(font_);
    PrintColumnHeaders(painter, page, 5 * w, 4 * h);
    // Headers start at 4h and the rows below them. With h = 16 the first row is at 96, or at 99 +
    // 16 = 115 when a third header line is used, just clear of three lines ending at 112.
    int y = static_cast<int>((third ? 6.2 : 5.0) * h) + h;
    for (int row = page.firstRow; row < page.endRow; ++row, y += h)
        PrintControllerRow(painter, page, row, area, 5 * w, y);

    // The title and the footer last, so that no header or row fill covers their rules.
    painter.save();
    QFont bold = font_;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setBackgroundMode(Qt::TransparentMode);
    const std::string root = sources_.rootDirectory ? sources_.rootDirectory() : std::string();
    pageframe::PrintPageHeader(painter, area, w, h, PageTitle(request_) + root);
    pageframe::PrintPageFooter(painter, area, w, h, info.CurrentPage, info.MaxPage, pageframe::HeaderRuleY(h, third));
    painter.restore();
}

std::vector<std::string> CControllerPrinter::HeaderLinesOf(const std::string& header, int column, bool firstOnPage) const
{
    // These columns print their header whole, in one line. Column 0 does so even at the start of a
    // page; the others are split there, so tie-line column 3 is whole beside column 2 but split
    // when a page across begins with it.
    const bool fixed = column == 0 || (column <= 2 && kind_ == CControllerPagination::kPools) ||
                       (column <= 3 && kind_ == CControllerPagination::kTielines);
    if (fixed && !(firstOnPage && column != 0))
        return {header};
    if (kind_ == CControllerPagination::kPools) {
        std::string line2;
        std::string line3;
        std::string line1 = CControllerPagination::SplitHeaderText(header, column, line2, line3);
        // Pool headers have two rows at most, so a third part moves up by joining the first two.
        if (!line3.empty()) {
            line1 += line2;
            line2 = line3;
        }
        return {line1, line2};
    }
    std::string line1;
    std::string line2;
    CControllerPagination::HeaderLines(header, line1, line2);
    // The empty middle entry keeps its row, which puts the second text on the third header row.
    return {line1, std::string(), line2};
}

// Needs a current list, which PrintControllerPage has checked. The fill is as tall as the column's
// own line count, so a whole header colours one row and a split one two or three.
void CControllerPrinter::PrintColumnHeaders(QPainter& painter, const CControllerPagination::Page& page, int x, int y)
{
    const QAbstractItemModel& model = *CurrentList()->model();
    const QPalette palette = QGuiApplication::palette();
    const int h = rowHeight_;
    for (int column = page.firstColumn; column <= page.lastColumn; ++column) {
        const std::string header = Header(model, column);
        const int width = pagination_.ColumnPrintWidth(column, header);
        const std::vector<std::string> lines = HeaderLinesOf(header, column, column == page.firstColumn);
        const QRect box(x, y, width, h * static_cast<int>(lines.size()));
        painter.fillRect(box, palette.color(QPalette::Button));
        painter.setPen(palette.color(QPalette::WindowText));
        for (size_t line = 0; line < lines.size(); ++line) {
            painter.drawText(QRect(x, y + static_cast<int>(line) * h, width, h), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdString(TrimLeft(lines[line])));
        }
        x += width;
    }
}

void CControllerPrinter::PrintControllerRow(QPainter& painter, const CControllerPagination::Page& page, int row,
                                            const QRect& area, int x, int y)
{
    const QAbstractItemModel& model = *CurrentList()->model();
    const QPalette palette = QGuiApplication::palette();
    const int h = rowHeight_;
    const int blank = QFontMetrics(font_).horizontalAdvance(' ');
    for (int column = page.firstColumn; column <= page.lastColumn; ++column) {
        // The same width call as in PrintColumnHeaders advances x, which keeps cells under their
        // headers.
        const int width = pagination_.ColumnPrintWidth(column, Header(model, column));
        const QRect cell(x, y, width, h);
        painter.fillRect(cell, palette.color(QPalette::Base));
        painter.setPen(palette.color(QPalette::WindowText));
        const QVariant align = model.data(model.index(row, column), Qt::TextAlignmentRole);
        // The page's first column is forced left and inset by a blank; others follow the model's
        // horizontal alignment, or go left when it gives none.
        const int horizontal = column == page.firstColumn || !align.isValid()
                                   ? Qt::AlignLeft
                                   : (align.toInt() & Qt::AlignHorizontal_Mask);
        const QRect text = column == page.firstColumn ? cell.adjusted(blank, 0, 0, 0) : cell;
        painter.drawText(text, horizontal | Qt::AlignVCenter,
                         QString::fromStdString(PrintedCellText(kind_, Cell(model, row, column))));
        x += width;
    }
    // A tie line takes two rows (From, To): a rule along the bottom of its To row closes it.
    // It lies inside the row, so the next row's fill leaves it.
    if (kind_ == CControllerPagination::kTielines && row % 2 == 1) {
        // Rows count from 0, so To rows are 1, 3, 5. With y = 160 and h = 16 the rule is at 175
        // and the next row's fill starts at 176.
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(area.left() - 2, y + h - 1, area.right() - 84, y + h - 1);
    }
}

void CControllerPrinter::BeginListPrinting(QPainter&, CPrintInfo& info)
{
    info.MaxPage = 0;
}

void CControllerPrinter::PrintListPage(QPainter&, CPrintInfo&) {}

void CControllerPrinter::BeginLabelPrinting(QPainter&, CPrintInfo& info)
{
    info.MaxPage = 0;
}

void CControllerPrinter::PrintLabelPage(QPainter&, CPrintInfo&) {}

// With kind_ at -1 CurrentList returns nullptr, so a page asked for before the next
// BeginControllerPrinting draws nothing. The font and the pagination keep their last values until
// then.
void CControllerPrinter::EndPrinting()
{
    kind_ = -1;
    request_ = -1;
}
