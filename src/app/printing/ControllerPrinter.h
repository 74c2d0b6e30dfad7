#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QFont>

#include "app/printing/ControllerPagination.h"
#include "app/printing/PrintRoutines.h"

class QAbstractItemModel;
class QAbstractItemView;
class QRect;

// The printed pool list and tie-line list of the controller's tie-line dialog: the rows as
// the dialog's list shows them, cut into pages by CControllerPagination, with the shared page
// title and footer. Only the controller kinds print here; the list and label steps set no pages
// (the main view's other routines draw them).
class CControllerPrinter : public CPageRoutines {
public:
    struct Sources {
        // The pending request: -1 none, 0 tie lines, 1 pools, 2 both.
        std::function<int()> printKind;
        // The list of a kind, or nullptr once its dialog has closed.
        std::function<QAbstractItemView*(int kind)> list;
        std::function<std::string()> rootDirectory;
    };

    explicit CControllerPrinter(Sources sources) : sources_(std::move(sources)) {}

    void BeginListPrinting(QPainter& painter, CPrintInfo& info) override;
    void PrintListPage(QPainter& painter, CPrintInfo& info) override;
    void BeginLabelPrinting(QPainter& painter, CPrintInfo& info) override;
    void PrintLabelPage(QPainter& painter, CPrintInfo& info) override;
    void BeginControllerPrinting(QPainter& painter, CPrintInfo& info) override;
    void PrintControllerPage(QPainter& painter, CPrintInfo& info) override;
    void EndPrinting() override;

    const CControllerPagination& Pagination() const { return pagination_; }
    // The printed text of a cell: "---" for the tie-line list's "_" and "__".
    static std::string PrintedCellText(int kind, const std::string& text);
    // The title of a request's pages, before the data store's root directory.
    static std::string PageTitle(int request);

private:
    QAbstractItemView* CurrentList() const;
    // The header of a column in the lines it prints in, top to bottom (empty lines keep their
    // row); the first column of a page across splits headers that others print whole.
    std::vector<std::string> HeaderLinesOf(const std::string& header, int column, bool firstOnPage) const;
    // The widest printed text of a column (its header lines and cells) in the list font, with a
    // blank each side; 0 when it has none.
    int WidestText(const QAbstractItemModel& model, int column) const;
    void PrintColumnHeaders(QPainter& painter, const CControllerPagination::Page& page, int x, int y);
    void PrintControllerRow(QPainter& painter, const CControllerPagination::Page& page, int row, const QRect& area,
                            int x, int y);

    Sources sources_;
    CControllerPagination pagination_;
    // The request as made (-1, 0, 1 or 2) and the list it prints (0 tie lines, 1 pools).
    int request_ = -1;
    int kind_ = -1;
    // The list's font at its on-screen size: what the layout is measured in and drawn with.
    QFont font_;
    int charWidth_ = 7;
    int rowHeight_ = 16;
};
