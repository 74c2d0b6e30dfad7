#pragma once

#include <QPoint>

#include "app/views/DeviceAction.h"
#include "app/views/SystemDiagram.h"
#include "app/views/WorkingView.h"

class CVelkApp;
class CVelkDoc;
class QPainter;

// The system diagram as the working view shows it in "mainview": it draws the diagram of the
// open document's devices, records each device's rectangle and the cell size, sizes the
// scroll area, and takes the mouse (selection, and the device popup on a right click).
//
// The working view reaches it through its content painter and mouse hook (Install); every
// entry does nothing in any other view. A host that selects the device under a right click
// itself draws through Draw and hands the click to Actions().DeviceAction.
class CSystemDiagramView {
public:
    CSystemDiagramView(CVelkApp& app, CVelkDoc& document, CWorkingView& view);

    // Hooks the diagram into the working view's drawing and mouse.
    void Install();

    // Draws the diagram with the painter at the view's client origin: the scroll sizes first,
    // then the diagram moved by the scroll position.
    void Draw(QPainter& painter);
    // Points in client coordinates.
    void OnMouse(CWorkingView::MouseAction action, QPoint point);
    // The list slot of the device whose picture holds the point, or -1.
    int HitTest(QPoint point) const;
    // The device in the slot (or none, -1) becomes the selected one; the view is repainted.
    void Select(int slot);

    const DeviceRect& CellSize() const { return cellSize_; }
    CDeviceAction& Actions() { return actions_; }

private:
    bool IsShown() const;
    void PrepareScrollSizes(const std::vector<DiagramDevice>& devices);
    void RecordRectangles(const std::vector<DiagramDevice>& devices, const DiagramLayout& layout);

    CVelkApp& app_;
    CVelkDoc& document_;
    CWorkingView& view_;
    CDeviceAction actions_;
    // Empty until the first drawing.
    DeviceRect cellSize_;
};
