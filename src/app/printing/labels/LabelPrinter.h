#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/printing/PrintRoutines.h"
#include "app/printing/labels/ButtonLabelTable.h"
#include "app/printing/labels/LabelPanel.h"

struct LabelLayoutRow;

// The printed button labels of the panel being edited: one page with the shared title
// ("DataStore:  " and the store's folder) and footer in Courier, the device's name and model,
// and the grid of the label table, cell by cell in its own font and colours. The table is the
// one the label dialog filled; when there is none (height base 0) the begin step builds it from
// the panel (BuildLabelTable). Lengths are screen pixels, as on every printed page.
//
// The list and controller steps go to the routines set with SetOtherRoutines; without them
// those jobs have no pages. User-interface thread only.
class CLabelPrinter : public CChainedPageRoutines {
public:
    struct Sources {
        // The panel on screen; none when the current view shows no panel editor.
        std::function<std::optional<CLabelPanel>()> panel;
        std::function<std::string()> rootDirectory;
    };

    CLabelPrinter(CButtonLabelTable& table, Sources sources) : table_(table), sources_(std::move(sources)) {}

    // A model printed across turns the printer to landscape (it stays so for later jobs, as the
    // printer's settings do).
    void PrepareLabelPrinter(QPrinter& printer) override;
    // Builds the table when there is none or it was made for another panel, sets one page and
    // the row height (height base / 20 + 1).
    void BeginLabelPrinting(QPainter& painter, CPrintInfo& info) override;
    void PrintLabelPage(QPainter& painter, CPrintInfo& info) override;
    void EndPrinting() override;

    // The device lines and the cell grid, from the painter's origin.
    void PrintLabelBody(QPainter& painter);

    static constexpr int kCharWidth = 8;
    static constexpr const char* kTitleFace = "Courier";
    int RowHeight() const { return rowHeight_; }
    // The width of a printed cell: width base / 10 - 30.
    int CellWidth() const { return table_.LabelWidthBase / 10 - 30; }
    // How much smaller than its units the last page drew the body (1: not at all).
    double BodyScale() const { return bodyScale_; }

private:
    void DrawRules(QPainter& painter, const LabelLayoutRow* layout, int top);
    void DrawCells(QPainter& painter, int top);

    CButtonLabelTable& table_;
    Sources sources_;
    std::optional<CLabelPanel> panel_;
    int rowHeight_ = 1;
    double bodyScale_ = 1.0;
    bool inJob_ = false;
};
