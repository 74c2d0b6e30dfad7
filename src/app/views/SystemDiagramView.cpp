#include "app/views/SystemDiagramView.h"

#include <QPainter>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/views/SystemDiagramPainter.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"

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
    if (IsShown())
        actions_.DeviceAction(point);
}

bool CSystemDiagramView::IsShown() const
{
    return app_.CurrentViewName == "mainview" && app_.GetDocument();
}

void CSystemDiagramView::Draw(QPainter& painter)
{
    if (!IsShown())
        return;
    CVelkDoc& document = *app_.GetDocument();
    const std::vector<DiagramDevice> devices = CSystemDiagram::Gather(document.Store);
    PrepareScrollSizes(devices);
    const bool smallIcons = CConfNameFormatter::UseSmallIcons() != 0;
    const DiagramLayout layout = CSystemDiagram::Layout(devices, view_.viewport()->width(), smallIcons);
    RecordRectangles(document, devices, layout);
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

void CSystemDiagramView::RecordRectangles(CVelkDoc& document, const std::vector<DiagramDevice>& devices,
                                          const DiagramLayout& layout)
{
    CTsxDataStore& store = document.Store;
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
    const CVelkDoc* document = app_.GetDocument();
    if (!document)
        return -1;
    const QPoint at = point + view_.ScrollPosition();
    return document->Store.HitTestDevice(at.x(), at.y());
}
