#pragma once

#include <functional>
#include <string>
#include <vector>

// How the source or destination list is cut into printed pages: columns that do not fit the
// page width go to further pages across, rows to further bands down. Lengths are logical
// units (screen pixels); the printer's own pixels come in through the two ratios. No drawing
// here: the printing code asks for the pages and draws them.
class CListPagination {
public:
    static constexpr int kMaxBreaks = 34;

    struct Column {
        std::string header;
        int screenWidth = 0;
    };

    struct Input {
        int listType = 7;      // 7 sources, 8 destinations
        int longNameMode = 0;  // 1: long name and description instead of the levels
        int destColumnSize = 10;
        int charWidth = 7;   // w: the list font's average character width
        int rowHeight = 16;  // h: one list row
        double ratioX = 1.0;  // printer pixels per screen pixel
        double ratioY = 1.0;
        int printerWidth = 0;  // printable area in printer pixels
        int printerHeight = 0;
        bool landscape = false;
        std::vector<Column> columns;
        int rowCount = 0;
        // Whether a row prints a second line (a destination's pools, a long name's description).
        std::function<bool(int row)> twoLines;
    };

    struct Band {
        int firstRow;
        int endRow;  // exclusive
    };

    // The columns and rows of one page.
    struct Page {
        int firstColumn;
        int lastColumn;
        int band;
        int firstRow;
        int endRow;
    };

    // Measures and paginates; nothing when the list has no rows (page count 0).
    void Paginate(const Input& input);

    int PageWidthChars() const { return pageWidthChars_; }
    int RowPitch() const { return rowPitch_; }
    int RowsPerPage() const { return rowsPerPage_; }
    int PagesAcross() const { return pagesAcross_; }
    int PageCount() const { return pagesAcross_ * static_cast<int>(bands_.size()); }
    const std::vector<int>& Breaks() const { return breaks_; }
    const std::vector<Band>& Bands() const { return bands_; }
    // 1 once a header split gave a third line, else -1.
    int ThirdHeaderLine() const { return thirdHeaderLine_; }
    Page PageAt(int pageNumber) const;

    // The print width of a column; usedChars: characters already on this page (long-name
    // column only).
    int ColumnPrintWidth(int column, const std::string& header, int usedChars = 0);
    // A header in up to three lines; returns the first.
    static std::string SplitHeaderText(const std::string& header, int column, std::string& line2, std::string& line3);

private:
    Input input_;
    int pageWidthChars_ = 0;
    int rowPitch_ = 1;
    int rowsPerPage_ = 1;
    int pagesAcross_ = 0;
    int thirdHeaderLine_ = -1;
    std::vector<int> breaks_;
    std::vector<Band> bands_;
};
