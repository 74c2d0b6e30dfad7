// The template panels' screen face: the sixteen keys under the standard strip, the source grid
// under the keys, and the mouse; and the grid's shape and rows, which the editor keeps in step
// with its entries.
#include <algorithm>
#include <optional>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/FaceClientRect.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_template/MkpKeyFace.h"
#include "panels/mkp_common/MkpNameSplitter.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "platform/Format.h"

namespace {

// The keys: a row of eight is 20 key sizes of the client width, starting 10 pixels in, 10
// pixels below the strip.
constexpr int kKeySizesAcross = 20;
constexpr int kKeysLeft = 10;
constexpr int kTemplateKeysBelowStrip = 10;
// The grid: the room around it, its distance below the keys and the text its width is measured by.
constexpr int kGridMargin = 20;
constexpr int kGridBelowKeys = 10;
constexpr const char* kGridWidthText = "SourcesSources";

// The grid's colours (red, green, blue) and its rows of a page.
constexpr AuxColour kHeaderGrey = AuxRgb(192, 192, 192);
constexpr AuxColour kDarkGrey = AuxRgb(128, 128, 128);
constexpr AuxColour kDarkBlue = AuxRgb(0, 0, 100);
constexpr AuxColour kCornerText = AuxRgb(182, 0, 0);
using panelcolour::kWhite;
constexpr int kRowsAPage = 32;

}  // namespace

// --- the source grid -----------------------------------------------------------------------

void CMkpTemplateEditor::SetSourceGrid(CAuxGridTable* grid)
{
    if (sourceGrid_ != nullptr && sourceGrid_ != grid)
        sourceGrid_->SetRowOwner({});
    sourceGrid_ = grid;
    if (grid == nullptr)
        return;
    // The grid's own commands on its rows come here.
    grid->SetRowOwner({[this](int row) { OnSourceGridDeleteRow(row); },
                       [this](int row, int column, int flag) { OnSourceGridInheritToggle(row, column, flag); }});
}

CAuxGridTable* CMkpTemplateEditor::LoadGrid() const
{
    CEditorHost* view = GetParentView();
    if (view != nullptr && GetLoadMode() == kLoadForSend)
        return view->GetAuxGrid(model_->grid, kLoadForSend);
    return sourceGrid_;
}

void CMkpTemplateEditor::SetUpSourceGrid(CAuxGridTable& grid) const
{
    const int rows = model_->sourceRows;
    grid.SetRowCount(rows);
    grid.SetColCount(3);
    grid.SetCell(0, 0, {model_->gridCorner, kHeaderGrey, kCornerText, false});
    for (int row = 1; row <= rows; ++row) {
        grid.SetCell(row, 1, {" ", kWhite, 0, false});
        grid.SetCell(row, 2, {" ", kWhite, 0, false});
        grid.SetCell(row, 3, {"", kWhite, 0, false});
    }
    // Each column as wide as its header's second line, with a blank of room on either side
    // (the grid's font is proportional: the texts would not fit exactly).
    const char* const headers[] = {"8 Char\nDevice Name", "4 Char\nDevice Name", "Inherit\nFrom Template"};
    const char* const widths[] = {" Device Name ", " Device Name ", " From Template "};
    for (int column = 1; column <= 3; ++column) {
        grid.SetCell(0, column, {headers[column - 1], kHeaderGrey, kDarkBlue, false});
        grid.SetColWidthToText(column, widths[column - 1]);
    }
    grid.SetRowHeight(0, 2 * CAuxGridTable::kTemplateRowHeight);
    std::string widest;
    for (int row = 1; row <= rows; ++row) {
        std::string header;
        if (model_->pagedRows) {
            const int page = (row - 1) / kRowsAPage + 1;
            const bool odd = page % 2 == 1;
            header = velk::Format("%s %2d %s %4d", "Page", page, "Source", (row - 1) % kRowsAPage + 1);
            grid.SetCell(row, 0, {header, odd ? kHeaderGrey : kDarkGrey, odd ? kDarkBlue : kWhite, false});
        } else {
            header = velk::Format("%s %4d", "Button", row);
            grid.SetCell(row, 0, {header, kHeaderGrey, kDarkBlue, false});
        }
        if (header.size() >= widest.size())
            widest = header;
    }
    // The row headers fit (they are longer than the corner's "Sources" and its blanks).
    grid.SetColWidthToText(0, " " + widest + " ");
}

void CMkpTemplateEditor::FillSourceGrid()
{
    FillGridRows(sourceGrid_);
}

// Each row shows its source in effect: the template's, marked "Inheriting", where the row
// inherits from a template in use; else its own.
void CMkpTemplateEditor::FillGridRows(CAuxGridTable* grid) const
{
    if (grid == nullptr)
        return;
    const CButtonList& entries = GetButtons();
    const int rows = std::min(model_->sourceRows, grid->GetRowCount());
    for (int row = 1; row <= rows; ++row) {
        const int entry = kKeys + row - 1;
        const bool inherits = IsTemplateInUse() && entries.IsInherited(entry);
        const CButtonDef* shown = EffectiveEntry(entry);
        ShowSourceRow(grid, row, shown ? shown->GetAuxDevice() : -1, inherits ? kInheriting : "");
    }
}

void CMkpTemplateEditor::ShowSourceRow(CAuxGridTable* grid, int row, int device, const std::string& marker) const
{
    const CSrcDestDeviceList& sources = Catalogues().Sources;
    CAuxGridTable::SetCellText(grid, row, 1, sources.GetName8(device));
    CAuxGridTable::SetCellText(grid, row, 2, sources.GetDeviceName(device, 1));
    CAuxGridTable::SetCellText(grid, row, 3, marker);
}

// --- drawing -------------------------------------------------------------------------------

// A paint reads the function catalogue as the last load left it, and never a file itself.
void CMkpTemplateEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    const QRect shown = FaceClientRect(dc, view);
    // The face from the view's scrolled origin, drawn to the view's size but never narrower than
    // the strip needs: a narrower view scrolls sideways over it, a key a click of an arrow.
    const QRect client = WidenForStrip(shown.translated(-view.ScrollPosition()));
    const QRect free = LayoutStandardButtons(client);
    ShowDefaultDestination();

    const int s = client.width() / kKeySizesAcross;
    const int top = free.y() + free.height() + kTemplateKeysBelowStrip;
    faceRect_ = QRect(client.x(), top, kKeySizesAcross * s, 2 * s);
    CButtonList& keys = GetButtons();
    for (int key = 0; key < kKeys; ++key) {
        const int left = client.x() + kKeysLeft + (key % kKeysPerRow) * s;
        const int keyTop = top + (key / kKeysPerRow) * s;
        keys.SetButtonRect(key, {left, keyTop, left + s, keyTop + s});
    }
    CControllerNameSplitter splitter(Catalogues());
    CLabeler labeler({}, &splitter);
    for (int key = 0; key < kKeys; ++key)
        DrawKey(dc, labeler, key);

    // The grid fills the room under the keys, as wide as its columns need.
    const int keysBottom = top + 2 * s;
    const QRect room = QRect(QPoint(client.x(), keysBottom), QPoint(client.right(), client.bottom()))
                           .adjusted(kGridMargin, kGridMargin, -kGridMargin, -model_->gridBottomMargin);
    const int width = model_->gridWidthTenths * dc.fontMetrics().horizontalAdvance(kGridWidthText) / 10;
    gridRect_ = QRect(room.x(), room.y() + kGridBelowKeys, width, std::max(0, room.bottom() + 1 - room.y() - kGridBelowKeys));
    if (sourceGrid_ != nullptr)
        sourceGrid_->SetPlacement({gridRect_.x(), gridRect_.y(), gridRect_.width(), gridRect_.height()});
    // A face narrower than its grid (which the view shows no narrower than its columns): the
    // view scrolls sideways to the grid's edge too. The range is set once: a narrower one set
    // first would pull the view's scroll back to it at every paint.
    const int gridWidth = std::max(gridRect_.width(), view.GridColumnsWidth(model_->grid));
    const int reach = gridRect_.x() + gridWidth + kGridMargin - client.x();
    const QSize step(std::max(s, 1), std::max(s, 1));
    view.SetScrollSizes(QSize(std::max(client.width(), reach), shown.height()), step);
}

void CMkpTemplateEditor::SplitNameForKey(int kind, int device, std::string& upper, std::string& lower) const
{
    const CSrcDestDeviceList& catalogue = kind == kSourceKey ? Catalogues().Sources : Catalogues().Destinations;
    upper = lower = catalogue.GetName8(device);
    if (upper.find('|') != std::string::npos) {
        CConfNameFormatter::SplitAtBar(upper, lower);
        return;
    }
    Catalogues().SplitDeviceName(device, upper, lower, 0, kind);
}

// The key as its entry in effect shows it, in the catalogue's colours of its function; crossed
// out when the panel's own key inherits.
void CMkpTemplateEditor::DrawKey(QPainter& dc, CLabeler& labeler, int key)
{
    const QRect rect = ToQRect(GetButtons().GetButtonRect(key));
    const CButtonDef* shown = EffectiveEntry(key);
    if (shown == nullptr)
        return;
    const int group = shown->GetFunctionGroup();
    const CFunctionFileMgr& catalogue = catalogue_;
    const auto [fill, text] = mkpkeypaint::PaintKeyBack(dc, rect, catalogue, group, shown->GetFunctionNumber());

    if (group == kSourceKey || group == kDestinationKey) {
        const int upperDevice = shown->GetUpperDevice();
        if (upperDevice != -1) {
            std::string upper;
            std::string lower;
            SplitNameForKey(group, upperDevice, upper, lower);
            labeler.DrawButtonText(dc, rect, upper, lower, text, fill);
        }
    } else {
        mkpface::DrawFunctionKey(dc, labeler, rect, *shown, catalogue, Catalogues(), text, fill, text);
    }
    dc.setPen(Qt::black);
    DrawButtonCross(dc, key, rect.adjusted(0, 0, -1, -1));
}

// --- mouse ---------------------------------------------------------------------------------

void CMkpTemplateEditor::OnLButtonUp(unsigned, QPoint point)
{
    const std::optional<DeviceDrag> released = ReleasedDrag();
    if (!released)
        return;
    const DeviceDrag& drag = *released;
    CEditorHost* view = GetParentView();
    DropOnExcludeList(point, drag);
    if (gridRect_.contains(point)) {
        if (drag.kind == DeviceDrag::Kind::Sources) {
            const int row = view->GridRowAt(model_->grid, point - gridRect_.topLeft());
            if (row >= 1)
                DropOnGrid(row, drag.names);
        }
        return;
    }
    if (InStripDestinationBox(point)) {
        if (drag.names.empty())
            ShowDefaultDestination();
        else
            DropOnDefaultDestination(drag.names.front());
        return;
    }
    bool upper = false;
    const int key = HitKey(point, &upper);
    if (key == -1)
        return;
    DropOnKey(key, upper, drag, drag.groups);
}

void CMkpTemplateEditor::OnRButtonDown(unsigned, QPoint point)
{
    bool upper = false;
    const int key = HitKey(point, &upper);
    if (key != -1)
        ClearKey(key, upper);
}

void CMkpTemplateEditor::OnMouseMove(unsigned, QPoint point)
{
    const int key = HitKey(point);
    if (key == -1) {
        hover_.SetInUse(0);
        hover_.SetFunctionGroup(-1);
        hoverKey_ = -1;
        hoverRect_ = QRect();
        return;
    }
    GetButtons().CopyButtonTo(key, hover_);
    hover_.SetInUse(1);
    hoverKey_ = key;
    hoverRect_ = ToQRect(GetButtons().GetButtonRect(key));
}

void CMkpTemplateEditor::OnLButtonDblClk(unsigned, QPoint point)
{
    ToggleKeyInherit(GetTemplateName().empty() ? -1 : HitKey(point));
}

std::string CMkpTemplateEditor::StripDeviceType() const
{
    return std::string(model_->title);
}
