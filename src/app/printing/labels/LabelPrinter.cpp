/*
 * Prints the label table of a panel on a single page. BeginLabelPrinting takes the panel, fills
 * the table if it is unbuilt or belongs to another panel, and sets the row height the drawing
 * relies on; PrintLabelPage then draws header, footer and the scaled body, and EndPrinting lets
 * the panel go. Device lines, cells and rules are all placed from that row height, and the last
 * two share CellWidth so that they line up.
 */
#include "app/printing/labels/LabelPrinter.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPalette>
#include <QPrinter>

#include "app/printing/PageFrame.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelLayouts.h"
#include "panels/framework/Labeler.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Asks the source for the panel itself, as panel_ is filled later, in BeginLabelPrinting. Without
// a panel or layout the printer keeps its orientation.
void CLabelPrinter::PrepareLabelPrinter(QPrinter& printer)
{
    const std::optional<CLabelPanel> panel = sources_.panel ? sources_.panel() : std::nullopt;
    const LabelLayoutRow* layout = panel ? FindLabelLayout(panel->model) : nullptr;
    if (layout && layout->landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
}

void CLabelPrinter::BeginLabelPrinting(QPainter& painter, CPrintInfo& info)
{
    panel_ = sources_.panel ? sources_.panel() : std::nullopt;
    // No table, or one made for another panel (the labels of a panel previewed before).
    const bool otherPanel = panel_ && (table_.PanelName != panel_->deviceName || table_.PanelModel != panel_->model);
    // A table already filled for this device and model is kept, so changes made to its cells
    // print. A height base of 0 also marks a table built for a model without layout.
    if (table_.LabelHeightBase == 0 || otherPanel) {
        if (panel_)
            BuildLabelTable(*panel_, table_, LabelFontFace());
        else
            table_.ClearCells();
    }
    // Twips to points, 20 to one, plus 1: a base of 300 gives 300 / 20 + 1 = 16. A base of 0 still
    // gives 1, which keeps the body height that PrintLabelPage divides by above zero.
    rowHeight_ = table_.LabelHeightBase / 20 + 1;
    info.MinPage = 1;
    info.MaxPage = 1;
    info.CurrentPage = 1;
    inJob_ = true;
}

void CLabelPrinter::PrintLabelPage(QPainter& painter, CPrintInfo& info)
{
    if (!inJob_)
        return;
    const QRect area = pageframe::LogicalPage(painter);
    const int h = rowHeight_;
    painter.save();
    QFont title(kTitleFace);
    title.setStyleHint(QFont::Courier);
    title.setBold(true);
    title.setPixelSize(9);
    painter.setFont(title);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    const std::string root = sources_.rootDirectory ? sources_.rootDirectory() : std::string();
    pageframe::PrintPageHeader(painter, area, kCharWidth, h, "DataStore:  " + root);
    pageframe::PrintPageFooter(painter, area, kCharWidth, h, 1, 1, -1);
    painter.restore();

    painter.save();
    const int left = 5 * kCharWidth;
    const int top = 4 * std::min(h, 20);
    // Moved before scaling, so the margins keep their size when the body shrinks.
    painter.translate(left, top);
    // A grid taller or wider than the page (the 192-key panel's 48 rows) is drawn smaller so that
    // it stays clear of the footer's rule and the page's edge.
    const double bodyHeight = (3 + std::max(table_.LabelRows, 0)) * h + 2.0;
    const double bodyWidth = std::max(table_.LabelColumns, 0) * CellWidth() + 6.0;
    const double roomHeight = area.height() - 3 * std::min(h, 20) - top - h;
    const double roomWidth = area.width() - left - 4 * kCharWidth;
    // The tighter fit decides, and 1.0 keeps a small grid from being enlarged. With h = 16, 48
    // rows and an area 792 high, the body is 51 * 16 + 2 = 818, the room 792 - 48 - 64 - 16 = 664,
    // and the scale about 0.81 if the width fits.
    const double scale = std::min({1.0, roomHeight / bodyHeight, bodyWidth > 0 ? roomWidth / bodyWidth : 1.0});
    // A page without room gives a zero or negative scale, which would collapse or mirror the body;
    // it is drawn at full size instead.
    bodyScale_ = scale > 0 && scale < 1.0 ? scale : 1.0;
    painter.scale(bodyScale_, bodyScale_);
    PrintLabelBody(painter);
    painter.restore();
}

void CLabelPrinter::PrintLabelBody(QPainter& painter)
{
    const LabelLayoutRow* layout = panel_ ? FindLabelLayout(panel_->model) : nullptr;
    const bool boxes = layout && layout->rules == LabelRules::Boxes;
    const int h = rowHeight_;
    painter.save();
    if (boxes)
        painter.translate(1, 0);
    const QFont font = pageframe::ScreenFont(QGuiApplication::font());
    painter.setFont(font);
    painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    const int blank = QFontMetrics(font).horizontalAdvance(' ');
    const int lineWidth = table_.LabelWidthBase + 8 * blank + 400;
    const std::string name = panel_ ? panel_->deviceName : std::string();
    const std::string model = panel_ ? panel_->model : std::string();
    painter.drawText(QRect(0, 0, lineWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString("Device Name:  " + name));
    painter.drawText(QRect(0, h, lineWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString("Device Type:  " + model));
    // Two device lines and an empty row stand above the grid. They are the 3 in the body height of
    // PrintLabelPage, so change both together.
    const int top = 3 * h;
    // Cells come first, as their background fills would otherwise cover part of the rules on the
    // cell borders.
    DrawCells(painter, top);
    DrawRules(painter, layout, top);
    painter.restore();
}

void CLabelPrinter::DrawRules(QPainter& painter, const LabelLayoutRow* layout, int top)
{
    const int h = rowHeight_;
    const int cw = CellWidth();
    const int rows = std::min(table_.LabelRows, CButtonLabelTable::kRows);
    const int columns = std::min(table_.LabelColumns, CButtonLabelTable::kColumns);
    if (rows <= 0 || columns <= 0 || cw <= 0)
        return;
    const LabelRules rules = layout ? layout->rules : LabelRules::KeyRows;
    painter.setPen(QPen(Qt::black, rules == LabelRules::Boxes ? 5 : 2));
    const int right = columns * cw;
    for (int r = 0; r < rows; ++r) {
        const int y = top + r * h;
        switch (rules) {
        // Four rows give lines at 0, 2h, 2h and 4h below the top, so none parts the two rows of a
        // key.
        case LabelRules::KeyPairs:
            if (r % 2 == 0)
                painter.drawLine(0, y, right, y);
            else
                painter.drawLine(0, y + h, right, y + h);
            break;
        case LabelRules::Boxes:
            for (int c = 0; c < columns; ++c) {
                painter.drawLine(c * cw, y, (c + 1) * cw, y);
                painter.drawLine((c + 1) * cw, y, (c + 1) * cw, y + h);
                painter.drawLine(c * cw, y + h, (c + 1) * cw, y + h);
            }
            break;
        case LabelRules::KeyRows: {
            // With 3 lines a key and 6 rows, lines fall above rows 0 and 3 and below row 5. The
            // count is a divisor here, so a layout must not set it to 0.
            const int lines = layout ? layout->lines : 3;
            if (r % lines == 0)
                painter.drawLine(0, y, right, y);
            if (r == rows - 1)
                painter.drawLine(0, y + h, right, y + h);
            for (int c = 0; c < columns; ++c)
                painter.drawLine((c + 1) * cw, y, (c + 1) * cw, y + h);
            break;
        }
        }
    }
    // The left and right edges, down to the last row (also the last of an odd count).
    painter.drawLine(0, top, 0, top + rows * h);
    painter.drawLine(right, top, right, top + rows * h);
}

void CLabelPrinter::DrawCells(QPainter& painter, int top)
{
    const int h = rowHeight_;
    const int cw = CellWidth();
    // Clamped to the table's size because the pointer from Cell is used directly.
    const int rows = std::min(table_.LabelRows, CButtonLabelTable::kRows);
    const int columns = std::min(table_.LabelColumns, CButtonLabelTable::kColumns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const ButtonLabelRecord* cell = table_.Cell(r, c);
            const QRect box(c * cw, top + r * h, cw, h);
            if (cell->BackgroundColour != 0 && cell->BackgroundColour != kWhite)
                painter.fillRect(box, ToQColor(cell->BackgroundColour));
            // Tested after the fill, so a coloured cell without text still shows its background.
            if (cell->Text.empty())
                continue;
            // A point size of 9 gives 13 pixels; fractions are cut, so 9.75 gives 13 too. The
            // lower bound of 1 is there because Qt does not accept a pixel size of 0 or less.
            QFont font(QString::fromStdString(cell->FaceName));
            // The character height of the point size, in the page's pixels.
            font.setPixelSize(std::max(1, static_cast<int>(cell->PointSize + 4)));
            font.setWeight(cell->Bold ? QFont::Bold : QFont::Normal);
            font.setItalic(cell->Italic != 0);
            font.setUnderline(cell->Underline != 0);
            font.setStrikeOut(cell->StrikeOut != 0);
            painter.setFont(font);
            painter.setPen(ToQColor(cell->TextColour));
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(cell->Text));
        }
    }
}

// Drops the panel because its pointers are good for one job only. The table stays, so the next job
// for the same panel can reuse it.
void CLabelPrinter::EndPrinting()
{
    inJob_ = false;
    panel_.reset();
    CChainedPageRoutines::EndPrinting();
}
