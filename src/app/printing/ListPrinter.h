#pragma once

#include <functional>
#include <string>

#include <QFont>

#include "app/printing/PrintRoutines.h"
#include "srcdest/ListPagination.h"

class CSrcDestEditor;
class QRect;

// The printed source or destination list: the rows of the editor's list as they stand, cut
// into pages across and down (CListPagination), with the page title and footer that every
// printed page of the program shares. The label and controller pages are drawn by the
// routines set with SetOtherRoutines; without them those jobs have no pages.
class CListPrinter : public CChainedPageRoutines {
public:
    // What a list job reads besides the list.
    struct Sources {
        // The editor on screen, or nullptr.
        std::function<CSrcDestEditor*()> editor;
        // 1 long name and description, 0 levels.
        std::function<int()> longNameMode;
        // Characters of a printed destination level column (10 to 32).
        std::function<int()> destColumnSize;
        std::function<std::string()> rootDirectory;
    };

    explicit CListPrinter(Sources sources) : sources_(std::move(sources)) {}

    void BeginListPrinting(QPainter& painter, CPrintInfo& info) override;
    void PrintListPage(QPainter& painter, CPrintInfo& info) override;
    void EndPrinting() override;

    const CListPagination& Pagination() const { return pagination_; }
    int CharWidth() const { return charWidth_; }
    int RowHeight() const { return rowHeight_; }

private:
    bool HasSecondLine(int row) const;
    // The widest text of a column (its header lines and cells) in the list font, with a blank
    // each side; 0 when it has none. The column prints at least this wide (as if it were so
    // wide on screen), so no name is cut by the next cell.
    int WidestText(int column) const;
    void PrintColumnHeaders(QPainter& painter, const CListPagination::Page& page, int x, int y);
    int PrintRow(QPainter& painter, const CListPagination::Page& page, int row, int x, int y);
    int ColumnWidth(int column, int usedChars);

    Sources sources_;
    CSrcDestEditor* editor_ = nullptr;
    CListPagination pagination_;
    // The list's font at its on-screen size: what the layout is measured in and drawn with.
    QFont font_;
    int charWidth_ = 7;
    int rowHeight_ = 16;
    int longNameMode_ = 0;
    int listType_ = 7;
};
