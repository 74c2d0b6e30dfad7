/*
 * Shows the diagram in the shared scrolling view and brings it back to where it was after other
 * pages have used the scroll bars. Drawing runs through DrawPart, which has Refresh renew the
 * cached layout if needed, sets the scroll bars and paints the exposed part. Refresh also records
 * the rectangles in the store, which HitTest later reads. The cached drawing, the kept place, the
 * last own scroll position and the away flag depend on one another, so the order in which they are
 * updated matters.
 */
#include "app/views/SystemDiagramView.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/views/SystemDiagramPainter.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"
#include "model/DeviceList.h"
#include "store/TsxDataStore.h"

namespace {

// The part of the client area a painter paints, in its own coordinates: the bounds of the
// region of the paint event it was made for; none on a picture, which takes everything.
std::optional<QRect> PaintedRect(QPainter& painter)
{
    // The result is in client coordinates only while the painter has not yet been moved by the
    // scroll position, so this must run before DrawPart translates it.
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion region = engine ? engine->systemClip() : QRegion();
    if (region.isEmpty())
        return std::nullopt;
    // The region is in the device's pixels (the window's, at its pixel ratio).
    return painter.deviceTransform().inverted().map(region).boundingRect();
}

}  // namespace

CSystemDiagramView::CSystemDiagramView(CVelkApp& app, CWorkingView& view)
    : app_(app), view_(view), actions_(app, view)
{
}

void CSystemDiagramView::DrawPanel(QPainter& painter, CEditorHost&)
{
    Draw(painter);
}

void CSystemDiagramView::OnRButtonDown(unsigned, QPoint point)
{
    if (!IsShown())
        return;
    // The click is in client coordinates and means the right device only once the scroll bars
    // stand at the diagram's position again.
    TakeBackScroll();
    actions_.DeviceAction(point);
}

void CSystemDiagramView::LeaveScrollBars()
{
    if (away_)
        return;
    // The position of the last drawing is used, not the bars' present one, which may already
    // belong to another page. A repeated call returns above.
    KeepPlace(ownScroll_);
    away_ = true;
}

void CSystemDiagramView::TakeBackScroll()
{
    if (!away_ || !IsShown())
        return;
    // The place is taken back in the layout of the view as it is now.
    Refresh(app_.GetDocument()->Store, false);
    // Cleared only after Refresh, which reads the flag to choose between the remembered position
    // and the bars' present one.
    away_ = false;
    ScrollToPlace();
    // Remembering the restored position keeps the next drawing from taking this move for the
    // person's scrolling and dropping the place.
    ownScroll_ = view_.ScrollPosition();
    ownPage_ = view_.viewport()->size();
}

void CSystemDiagramView::KeepPlace(QPoint scroll)
{
    // The first place kept wins, so several layout changes in a row do not drift away from where
    // the person last scrolled.
    if (!place_ && drawing_)
        place_ = PlaceIn(*drawing_, scroll);
}

CSystemDiagramView::Place CSystemDiagramView::PlaceIn(const Drawing& drawing, QPoint scroll) const
{
    const QRect sight(scroll, ownPage_);
    const DiagramItem* topLeft = nullptr;
    for (const DiagramItem& item : drawing.layout.items) {
        const DeviceRect& rect = item.rect;
        // A QRect made from two points includes both corners, hence the - 1. A picture that is
        // only partly in sight counts too.
        if (!sight.intersects(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))))
            continue;
        if (!topLeft || std::tie(rect.top, rect.left) < std::tie(topLeft->rect.top, topLeft->rect.left))
            topLeft = &item;
    }
    Place place;
    if (topLeft) {
        place.device = drawing.devices[topLeft->device].listName;
        // The offset is negative for a picture partly scrolled out: a top of 123 at scroll 150
        // gives -27. If a new layout puts that picture at 241, ScrollToPlace scrolls to 268 and it
        // is cut at the same point.
        place.offset = QPoint(topLeft->rect.left, topLeft->rect.top) - scroll;
    }
    int width = 0;
    int height = 0;
    CSystemDiagram::ScrollSize(drawing.layout, width, height);
    const auto fraction = [](int value, int range) { return range > 0 ? static_cast<double>(value) / range : 0.0; };
    // The fractions are filled in even when a device was found, as the fallback if that device is
    // no longer drawn when the place is used. A diagram that fits the view has no range and gives
    // 0.
    place.fractionX = fraction(scroll.x(), width - ownPage_.width());
    place.fractionY = fraction(scroll.y(), height - ownPage_.height());
    return place;
}

void CSystemDiagramView::ScrollToPlace()
{
    // The range comes first, because a scroll bar clamps the values set on it to its current
    // range.
    SetScrollSizes(drawing_->layout);
    if (!place_)
        return;
    QScrollBar& horizontal = *view_.horizontalScrollBar();
    QScrollBar& vertical = *view_.verticalScrollBar();
    const Place& place = *place_;
    if (!place.device.empty()) {
        for (const DiagramItem& item : drawing_->layout.items) {
            if (drawing_->devices[item.device].listName == place.device) {
                horizontal.setValue(item.rect.left - place.offset.x());
                vertical.setValue(item.rect.top - place.offset.y());
                return;
            }
        }
    }
    horizontal.setValue(static_cast<int>(std::lround(place.fractionX * horizontal.maximum())));
    vertical.setValue(static_cast<int>(std::lround(place.fractionY * vertical.maximum())));
}

void CSystemDiagramView::SetScrollSizes(const DiagramLayout& layout)
{
    int width = 0;
    int height = 0;
    CSystemDiagram::ScrollSize(layout, width, height);
    const QSize page = view_.viewport()->size();
    // The lower limit of 1 keeps the line step usable in a very small view.
    view_.SetScrollSizes(QSize(width, height), QSize(std::max(1, page.width() / 10), std::max(1, page.height() / 10)));
}

bool CSystemDiagramView::IsShown() const
{
    return app_.Navigation.IsMainView() && app_.GetDocument();
}

void CSystemDiagramView::Draw(QPainter& painter)
{
    DrawPart(painter, PaintedRect(painter));
}

void CSystemDiagramView::Draw(QPainter& painter, const QRect& exposed)
{
    DrawPart(painter, exposed);
}

void CSystemDiagramView::DrawPart(QPainter& painter, const std::optional<QRect>& exposed)
{
    if (!IsShown())
        return;
    // The person scrolled since the last drawing: the diagram's place is where it is now.
    if (!away_ && view_.ScrollPosition() != ownScroll_)
        place_.reset();
    CTsxDataStore& store = app_.GetDocument()->Store;
    // A drawing of the whole client area makes Refresh gather the devices again even if the list's
    // generation has not changed.
    const bool relaidOut = Refresh(store, !exposed || exposed->contains(view_.viewport()->rect()));
    const Drawing& drawing = *drawing_;
    if (away_ || relaidOut) {
        away_ = false;
        ScrollToPlace();
    } else {
        // The layout depends on the view's width but not on its height, so a change of height
        // alone reaches the scroll bars here.
        SetScrollSizes(drawing.layout);
    }
    // Read only now, since setting the sizes or the place may have moved the bars.
    const QPoint scroll = view_.ScrollPosition();
    ownScroll_ = scroll;
    ownPage_ = view_.viewport()->size();
    painter.save();
    painter.translate(-scroll);
    if (exposed)
        PaintSystemDiagram(painter, drawing.layout, drawing.smallIcons, exposed->translated(scroll));
    else
        PaintSystemDiagram(painter, drawing.layout, drawing.smallIcons);
    painter.restore();
}

bool CSystemDiagramView::Refresh(CTsxDataStore& store, bool whole)
{
    const bool smallIcons = CConfNameFormatter::UseSmallIcons() != 0;
    const int clientWidth = view_.viewport()->width();
    // A copy costs little (the names' index is shared), and is read under the store's lock.
    const CDeviceList list = store.CopyDeviceList();
    // Both comparisons are false without a drawing, so the first call builds one and callers may
    // use drawing_ afterwards.
    const bool sameFrame = drawing_ && drawing_->clientWidth == clientWidth && drawing_->smallIcons == smallIcons;
    const bool sameList = drawing_ && drawing_->generation == list.GetGeneration();
    if (sameFrame && sameList && !whole)
        return false;
    std::vector<DiagramDevice> devices = CSystemDiagram::Gather(list);
    if (sameFrame && sameList && devices == drawing_->devices)
        return false;
    // The place in the layout that goes: while the diagram has the scroll bars, where they are.
    KeepPlace(away_ ? ownScroll_ : view_.ScrollPosition());
    Drawing drawing;
    drawing.generation = list.GetGeneration();
    drawing.clientWidth = clientWidth;
    drawing.smallIcons = smallIcons;
    drawing.layout = CSystemDiagram::Layout(devices, clientWidth, smallIcons);
    // Moved only after Layout has read the vector, and before RecordRectangles, which finds the
    // devices through the drawing.
    drawing.devices = std::move(devices);
    RecordRectangles(store, drawing);
    cellSize_ = drawing.layout.cellSize;
    drawing_ = std::move(drawing);
    return true;
}

void CSystemDiagramView::RecordRectangles(CTsxDataStore& store, const Drawing& drawing)
{
    const std::vector<DiagramDevice>& devices = drawing.devices;
    // One flag per device, by the same index as the layout's items, to find those left without a
    // picture.
    std::vector<bool> drawn(devices.size(), false);
    for (const DiagramItem& item : drawing.layout.items) {
        store.SetDeviceRect(devices[item.device].listName, item.rect);
        drawn[item.device] = true;
    }
    // A device the diagram does not draw (a type it has no picture for) cannot be hit; edit
    // copies are never given a rectangle.
    for (size_t i = 0; i < devices.size(); ++i)
        if (!drawn[i] && !devices[i].editCopy)
            store.SetDeviceRect(devices[i].listName, {});
}

int CSystemDiagramView::HitTest(QPoint point) const
{
    const CVelkDoc* document = app_.GetDocument();
    if (!document)
        return -1;
    // The recorded rectangles are in diagram coordinates, so the scroll position is added: a click
    // at row 20 with a scroll of 300 tests row 320.
    const QPoint at = point + view_.ScrollPosition();
    return document->Store.HitTestDevice(at.x(), at.y());
}
