/*
 * Cuts a list into a grid of printed pages and answers which columns and rows a page holds.
 * Paginate keeps a copy of the input, walks the columns to fill breaks_ with the last column of
 * each page across, then walks the rows to fill bands_. PageAt only reads these results, so
 * Paginate must run first; ColumnPrintWidth also depends on the stored input and page width. Pages
 * are numbered across first, then down.
 */
#include "srcdest/ListPagination.h"

#include <algorithm>
#include <cmath>

namespace {

int Clamp(int width, int minimum) { return width < minimum ? minimum : std::min(width, 500); }

}  // namespace

// Columns 0 and 1 are cut after seven characters, wherever that falls; other headers longer than
// seven are cut at blanks. Later lines keep their leading blank, so joining two needs no
// separator: "In Use Flag" splits into "In", " Use" and " Flag", and the first two join to "In
// Use", leaving line2 empty and line3 set.
std::string CListPagination::SplitHeaderText(const std::string& header, int column, std::string& line2, std::string& line3)
{
    line2.clear();
    line3.clear();
    if (column == 0 || column == 1) {
        line2 = header.size() > 7 ? header.substr(7) : std::string();
        return header.substr(0, 7);
    }
    if (header.size() <= 7)
        return header;
    const size_t first = header.find(' ');
    std::string line1 = header.substr(0, first);
    if (first != std::string::npos) {
        const size_t second = header.find(' ', first + 1);
        line2 = header.substr(first, second == std::string::npos ? std::string::npos : second - first);
        if (second != std::string::npos) {
            const size_t third = header.find(' ', second + 1);
            line3 = header.substr(second, third == std::string::npos ? std::string::npos : third - second);
        }
    }
    if (line1.size() > 7) {
        if (line2.size() + line3.size() <= 7) {
            line2 += line3;
            line3.clear();
        }
    } else if (line1.size() + line2.size() <= 7) {
        line1 += line2;
        line2.clear();
    }
    return line1;
}

int CListPagination::ColumnPrintWidth(int column, const std::string& header, int usedChars)
{
    const int w = input_.charWidth;
    // Level columns of a destination list have a fixed width, 70 for 10 characters of 7 units, and
    // return before the header is split, so they never set thirdHeaderLine_.
    if (input_.longNameMode == 0 && input_.listType == 8 && column >= 4)
        return w * input_.destColumnSize;
    // The description column takes what the page has left: with 90 characters, 40 of them used,
    // (90 - 40 - 1) * 7 = 343, which is also its minimum.
    if (input_.longNameMode == 1 && column == 4)
        return std::max((pageWidthChars_ - usedChars - 1) * w, 343);
    std::string line2;
    std::string line3;
    const std::string line1 = SplitHeaderText(header, column, line2, line3);
    // Stays set until the next Paginate, so one three-line header counts for the whole list.
    if (thirdHeaderLine_ == -1 && !line3.empty())
        thirdHeaderLine_ = 1;
    const int longest = static_cast<int>(std::max({line1.size(), line2.size(), line3.size()}));
    const int text = longest * w + 10;
    const int screen = column < static_cast<int>(input_.columns.size()) ? input_.columns[static_cast<size_t>(column)].screenWidth : 0;
    if (column == 0)
        return Clamp(screen, 110);
    if (column == 1)
        return Clamp(screen, 70);
    // The longest header line is the minimum here: 6 characters of 7 units need 52, so a screen
    // width of 40 becomes 52, and one of 620 is cut to 500.
    return Clamp(screen, text);
}

void CListPagination::Paginate(const Input& input)
{
    input_ = input;
    breaks_.clear();
    bands_.clear();
    pagesAcross_ = 0;
    thirdHeaderLine_ = -1;
    // With breaks_ and bands_ already cleared, returning here leaves a page count of 0.
    if (input.rowCount <= 0 || input.columns.empty())
        return;
    const int w = std::max(1, input.charWidth);
    rowPitch_ = std::max(1, static_cast<int>(input.rowHeight * input.ratioY));
    pageWidthChars_ = input.printerWidth / std::max(1, static_cast<int>((w + 1) * input.ratioX)) - 9;

    // Pages across: a column that overflows the page stays on it and ends it.
    const int columnCount = static_cast<int>(input.columns.size());
    // In long-name mode column 4 is left out of the walk because its width is whatever remains; it
    // is added as the last break below.
    const int lastWalked = input.longNameMode == 1 ? std::min(3, columnCount - 1) : columnCount - 1;
    int sum = 0;
    for (int column = 0; column <= lastWalked && static_cast<int>(breaks_.size()) < kMaxBreaks; ++column) {
        sum += ColumnPrintWidth(column, input.columns[static_cast<size_t>(column)].header) / w;
        // With 91 characters a page, columns of 40, 40 and 20 reach 100, so the break is column 2
        // and the next page starts at column 3.
        if (sum > pageWidthChars_) {
            breaks_.push_back(column);
            ++pagesAcross_;
            sum = 0;
        }
    }
    const int lastColumn = input.longNameMode == 1 ? 4 : columnCount - 1;
    // Closes the last page across unless the walk already ended on that column, which would
    // otherwise add a page without columns. pagesAcross_ stays equal to the size of breaks_.
    if (breaks_.empty() || breaks_.back() != lastColumn) {
        breaks_.push_back(lastColumn);
        ++pagesAcross_;
    }

    // At least one row a page, whatever the paper.
    rowsPerPage_ = std::max(1, input.printerHeight / rowPitch_ - 10 - (input.landscape ? 1 : 0));

    const bool countsLines = input.longNameMode == 1 || input.listType == 8;
    if (!countsLines) {
        // A full last band is followed by one with the headers only.
        const int bands = input.rowCount / rowsPerPage_ + 1;
        // For 80 rows at 40 a page the third band is {80, 80}, with no rows in it.
        for (int band = 0; band < bands; ++band)
            bands_.push_back({band * rowsPerPage_, std::min((band + 1) * rowsPerPage_, input.rowCount)});
        return;
    }
    int first = 0;
    int lines = 0;
    for (int row = 0; row < input.rowCount; ++row) {
        lines += input.twoLines && input.twoLines(row) ? 2 : 1;
        // The row that reaches the limit still belongs to this band, so a two-line row may pass it
        // by one: 39 lines plus 2 gives 41 on a page of 40.
        if (lines >= rowsPerPage_) {
            bands_.push_back({first, row + 1});
            first = row + 1;
            lines = 0;
        }
    }
    if (first < input.rowCount)
        bands_.push_back({first, input.rowCount});
}

CListPagination::Page CListPagination::PageAt(int pageNumber) const
{
    Page page{1, 0, 0, 0, 0};
    if (pagesAcross_ <= 0 || bands_.empty())
        return page;
    // Page numbers count from 1. With two pages across, page 3 is the first page of band 1; a
    // number past the end stays in the last band.
    const int across = (pageNumber - 1) % pagesAcross_;
    page.band = std::min((pageNumber - 1) / pagesAcross_, static_cast<int>(bands_.size()) - 1);
    page.firstColumn = across == 0 ? 1 : breaks_[static_cast<size_t>(across - 1)] + 1;
    page.lastColumn = breaks_[static_cast<size_t>(across)];
    page.firstRow = bands_[static_cast<size_t>(page.band)].firstRow;
    page.endRow = bands_[static_cast<size_t>(page.band)].endRow;
    return page;
}
