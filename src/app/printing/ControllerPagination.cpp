/*
 * Turns a list's headers, text widths and printer size into column breaks and row bands, then
 * tells which cells a given page holds. Paginate must run first: it stores the input, adds up the
 * column widths and fills breaks_, which PageAt only reads. The stored input also serves later
 * ColumnPrintWidth calls, so drawing uses the widths the breaks were computed from.
 */
#include "app/printing/ControllerPagination.h"

#include <algorithm>

#include "app/TextFields.h"
#include "srcdest/ListPagination.h"

namespace {

using velk::Trimmed;

}  // namespace

std::string CControllerPagination::SplitHeaderText(const std::string& header, int column, std::string& line2,
                                                   std::string& line3)
{
    // The list pages split their headers the same way; columns 0 and 1 (and below) are cut at 7.
    return CListPagination::SplitHeaderText(header, std::max(column, 0), line2, line3);
}

// Splits as for column 2, then rejoins short parts. From the parts "SDI", "Main" and "East", 3 + 4
// is not above 11, so line1 becomes "SDI Main" and line2 "East".
void CControllerPagination::HeaderLines(const std::string& header, std::string& line1, std::string& line2)
{
    std::string second;
    std::string third;
    line1 = Trimmed(SplitHeaderText(header, 2, second, third));
    second = Trimmed(second);
    third = Trimmed(third);
    if (line1.size() >= 13) {
        if (second.size() + third.size() < 12 && !third.empty())
            second += " " + third;
    } else if (line1.size() + second.size() > 11) {
        second.clear();
    } else if (!second.empty()) {
        line1 += " " + second;
        second = third;
    }
    line2 = second;
}

int CControllerPagination::ColumnPrintWidth(int column, const std::string& header)
{
    const int width = HeaderWidth(column, header);
    const bool measured = column >= 0 && column < static_cast<int>(input_.textWidths.size());
    return measured ? std::max(width, input_.textWidths[static_cast<size_t>(column)]) : width;
}

int CControllerPagination::HeaderWidth(int column, const std::string& header)
{
    const bool pools = input_.kind == kPools;
    switch (column) {
    case 0: return 60;
    case 1: return 100;
    case 2: return pools ? 80 : 100;
    case 3: return pools ? 90 : 160;
    case 4:
    case 5:
        if (pools)
            return 120;
        break;
    default: break;
    }
    std::string line1;
    std::string line2;
    HeaderLines(header, line1, line2);
    // The first header measured here after Paginate's reset settles the flag. Pool columns 0 to 5
    // return above, so paginating a pool list leaves it at -1.
    if (thirdHeaderLine_ == -1)
        thirdHeaderLine_ = line2.empty() ? 0 : 1;
    const size_t longest = std::max(line1.size(), line2.size());
    if (longest <= 2)
        return 30;
    if (longest > 12)
        return 120;
    return 10 * static_cast<int>(longest);
}

void CControllerPagination::Paginate(const Input& input)
{
    input_ = input;
    breaks_.clear();
    thirdHeaderLine_ = -1;
    pageCount_ = 0;
    columnCount_ = static_cast<int>(input.headers.size());
    if (input.kind == kPools)
        columnCount_ = std::min(columnCount_, kPoolPrintColumns);
    if (input.rowCount <= 0 || columnCount_ == 0)
        return;
    const int w = std::max(1, input.charWidth);
    const int unit = std::max(1, static_cast<int>(input.ratioX * (w + 1)));
    pageWidthChars_ = input.printerWidth / unit - 9;
    int sum = 0;
    // A break is the last column of a page across; the column that brings the sum to the limit
    // still belongs to that page. With w = 7, widths 60, 100, 100 and 160 sum to 8, 22, 36 and 58,
    // so a limit of 50 breaks after column 3.
    for (int column = 0; column < columnCount_; ++column) {
        sum += ColumnPrintWidth(column, input.headers[column]) / w;
        if (sum >= pageWidthChars_) {
            breaks_.push_back(column);
            sum = 0;
        }
    }
    if (breaks_.empty() || breaks_.back() != columnCount_ - 1)
        breaks_.push_back(columnCount_ - 1);
    const int pitch = std::max(1, static_cast<int>(input.rowHeight * input.ratioY));
    // Large fonts or small paper leave no room below the title: one row a page still prints.
    rowsPerPage_ = std::max(1, input.printerHeight / pitch - 10);
    pageCount_ = PagesAcross() * (input.rowCount / rowsPerPage_ + 1);
}

CControllerPagination::Page CControllerPagination::PageAt(int pageNumber) const
{
    // A last column below the first means no page. The range check must precede the divisions, as
    // PagesAcross() is 0 when nothing was paginated.
    Page page{0, -1, 0, 0};
    if (pageNumber < 1 || pageNumber > pageCount_)
        return page;
    // Pages run across before down: with breaks 3 and 7, page 4 holds columns 4 to 7 of the second
    // band.
    const int across = (pageNumber - 1) % PagesAcross();
    const int band = (pageNumber - 1) / PagesAcross();
    page.firstColumn = across == 0 ? 0 : breaks_[across - 1] + 1;
    page.lastColumn = breaks_[across];
    page.firstRow = std::min(band * rowsPerPage_, input_.rowCount);
    page.endRow = std::min(page.firstRow + rowsPerPage_, input_.rowCount);
    return page;
}
