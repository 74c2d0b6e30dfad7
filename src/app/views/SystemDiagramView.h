#pragma once

#include <vector>

#include <QPoint>

#include "app/views/DeviceAction.h"
#include "app/views/SystemDiagram.h"
#include "controller/HostedEditor.h"

class CVelkApp;
class CVelkDoc;
class CWorkingView;
class QPainter;

// The system diagram as the working view shows it in "mainview": it draws the diagram of the
// open document's devices, records each device's rectangle and the cell size, sizes the
// scroll area, and shows the device popup on a right click.
//
// The working view holds it in its registry under kSystemDiagramEntry: the view's table sends
// "mainview"'s drawing here (DrawPanel) and its right button (OnRButtonDown), after the view
// itself has selected the device under the click. The document is the application's open one,
// read at every call; without one the diagram draws nothing and offers nothing.
class CSystemDiagramView : public CHostedEditor {
public:
    CSystemDiagramView(CVelkApp& app, CWorkingView& view);

    // --- CHostedEditor ---
    void DrawPanel(QPainter& painter, CEditorHost& host) override;
    void OnRButtonDown(unsigned flags, QPoint point) override;

    // Draws the diagram with the painter at the view's client origin: the scroll sizes first,
    // then the diagram moved by the scroll position.
    void Draw(QPainter& painter);
    // The list slot of the device whose picture holds the point (client coordinates), or -1.
    int HitTest(QPoint point) const;

    const DeviceRect& CellSize() const { return cellSize_; }
    CDeviceAction& Actions() { return actions_; }

private:
    bool IsShown() const;
    void PrepareScrollSizes(const std::vector<DiagramDevice>& devices);
    void RecordRectangles(CVelkDoc& document, const std::vector<DiagramDevice>& devices, const DiagramLayout& layout);

    CVelkApp& app_;
    CWorkingView& view_;
    CDeviceAction actions_;
    // Empty until the first drawing.
    DeviceRect cellSize_;
};
