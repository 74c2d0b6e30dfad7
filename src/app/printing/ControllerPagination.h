#pragma once

#include <string>
#include <vector>

// How the controller's pool list or tie-line list is cut into printed pages: columns that do
// not fit the page width go to further pages across, rows to further bands down. Lengths are
// logical units (screen pixels); the printer's pixels come in through the two ratios. No
// drawing here: the printer asks for the pages and draws them.
class CControllerPagination {
public:
    enum Kind { kTielines = 0, kPools = 1 };
    // The pool list prints columns 0 to 5; its column 6 (the From mask) stays on screen.
    static constexpr int kPoolPrintColumns = 6;

    struct Input {
        int kind = kTielines;
        int charWidth = 7;    // w: the list font's average character width
        int rowHeight = 16;   // h: the list's first row
        double ratioX = 1.0;  // printer pixels per screen pixel
        double ratioY = 1.0;
        int printerWidth = 0;  // printable area in printer pixels
        int printerHeight = 0;
        std::vector<std::string> headers;  // every column of the list
        // The widest printed text of each column (header lines and cells) with room round it;
        // a column is never narrower, so no name loses its last characters under the next
        // cell. Columns past its end have no such minimum.
        std::vector<int> textWidths;
        int rowCount = 0;
    };

    struct Page {
        int firstColumn;
        int lastColumn;
        int firstRow;
        int endRow;  // exclusive
    };

    // Measures and paginates; page count 0 when the list has no rows.
    void Paginate(const Input& input);

    int PageWidthChars() const { return pageWidthChars_; }
    int RowsPerPage() const { return rowsPerPage_; }
    int PagesAcross() const { return static_cast<int>(breaks_.size()); }
    int PageCount() const { return pageCount_; }
    int ColumnCount() const { return columnCount_; }
    const std::vector<int>& Breaks() const { return breaks_; }
    // 1 when the first computed header has a second line, else 0; -1 before measuring.
    int ThirdHeaderLine() const { return thirdHeaderLine_; }
    Page PageAt(int pageNumber) const;

    // A column's print width in logical units: the width its kind and header give it, or its
    // widest text when that is wider.
    int ColumnPrintWidth(int column, const std::string& header);
    // A level header in at most two lines, as the width and the header drawing take it.
    static void HeaderLines(const std::string& header, std::string& line1, std::string& line2);
    // A header in up to three lines at blanks; returns the first.
    static std::string SplitHeaderText(const std::string& header, int column, std::string& line2, std::string& line3);

private:
    int HeaderWidth(int column, const std::string& header);

    Input input_;
    int pageWidthChars_ = 0;
    int rowsPerPage_ = 1;
    int pageCount_ = 0;
    int columnCount_ = 0;
    int thirdHeaderLine_ = -1;
    std::vector<int> breaks_;
};
