#include "app/views/SystemDiagramView.h"

#include <QPainter>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/views/SystemDiagramPainter.h"
#include "model/ConfNameFormatter.h"

CSystemDiagramView::CSystemDiagramView(CVelkApp& app, CVelkDoc& document, CWorkingView& view)
    : app_(app), document_(document), view_(view), actions_(app, document, view)
{
}

void CSystemDiagramView::Install()
{
    view_.SetContentPainter([this](QPainter& painter) { Draw(painter); });
    view_.SetMouseHook([this](CWorkingView::MouseAction action, QPoint point) { OnMouse(action, point); });
}

bool CSystemDiagramView::IsShown() const
{
    return app_.CurrentViewName == "mainview";
}

void CSystemDiagramView::Draw(QPainter& painter)
{
    if (!IsShown())
        return;
    const std::vector<DiagramDevice> devices = CSystemDiagram::Gather(document_.Store);
    PrepareScrollSizes(devices);
    const bool smallIcons = CConfNameFormatter::UseSmallIcons() != 0;
    const DiagramLayout layout = CSystemDiagram::Layout(devices, view_.viewport()->width(), smallIcons);
    RecordRectangles(devices, layout);
    cellSize_ = layout.cellSize;
    painter.save();
    painter.translate(-view_.ScrollPosition());
    PaintSystemDiagram(painter, layout, smallIcons);
    painter.restore();
}

void CSystemDiagramView::PrepareScrollSizes(const std::vector<DiagramDevice>& devices)
{
    int width = 0;
    int height = 0;
    CSystemDiagram::ScrollSize(devices, view_.viewport()->width(), cellSize_, width, height);
    view_.SetScrollSizes(QSize(width, height));
}

void CSystemDiagramView::RecordRectangles(const std::vector<DiagramDevice>& devices, const DiagramLayout& layout)
{
    CTsxDataStore& store = document_.Store;
    std::vector<bool> drawn(devices.size(), false);
    for (const DiagramItem& item : layout.items) {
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
    const QPoint at = point + view_.ScrollPosition();
    return document_.Store.HitTestDevice(at.x(), at.y());
}

void CSystemDiagramView::Select(int slot)
{
    DeviceRect selected;
    DeviceRect previous;
    document_.Store.SelectDevice(slot, selected, previous);
    view_.viewport()->update();
}

void CSystemDiagramView::OnMouse(CWorkingView::MouseAction action, QPoint point)
{
    if (!IsShown())
        return;
    if (action == CWorkingView::MouseAction::LeftDown) {
        Select(HitTest(point));
    } else if (action == CWorkingView::MouseAction::RightDown) {
        Select(HitTest(point));
        actions_.DeviceAction(point);
    }
}
