#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "app/views/DeviceAction.h"
#include "app/views/SystemDiagram.h"
#include "controller/HostedEditor.h"

class CTsxDataStore;
class CVelkApp;
class CWorkingView;
class QPainter;

// The system diagram as the working view shows it in "mainview": it draws the diagram of the
// open document's devices, records each device's rectangle and the cell size, sizes the
// scroll area, and shows the device popup on a right click.
//
// The diagram is gathered and laid out again (and the rectangles recorded) only when the
// device list, the client width or the small-icon setting changed since the last drawing, and
// gathered again when the whole client area is drawn: the roll call's changes reach the view
// as such a drawing, and its layout is kept when they change nothing. A paint draws only what
// lies in its region, so scrolling a diagram of thousands of devices costs what is shown.
//
// The diagram shares the scrolling view with every face and page, but keeps its own place in
// it: whatever another page left on the scroll bars, the diagram comes back where it was
// scrolled, at its next drawing or click. The place is the device at the top left of what was
// in sight, where it stood in the view (the fraction of the range when no device was in sight),
// not a scroll value: the layout the diagram comes back to may not be the one it left (a face
// has no vertical bar, so a row of the view without it holds one more picture, and the range of
// that layout is shorter), and a value clamped to it would be kept. The place holds until the
// person scrolls, so also a change of the window's width or of the list keeps that device
// where it was. Its line step is a tenth of the view, a scroll view's default line; the faces
// set their own.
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
    // Another page was drawn in the view: the scroll bars are no longer the diagram's.
    void HideControls() override { LeaveScrollBars(); }

    // The scroll bars are another page's, or were set back to the view's top left corner (every
    // tab change): the diagram keeps its place for its next drawing.
    void LeaveScrollBars();
    // The scroll bars set back to the diagram's place, when another page had them since; before
    // a click is hit-tested against the diagram.
    void TakeBackScroll();

    // Draws the diagram with the painter at the view's client origin: the scroll sizes first,
    // then the diagram moved by the scroll position; of it, the part in the region the painter
    // paints (a paint event's region), or all of it on a painter without one (a picture).
    void Draw(QPainter& painter);
    // The same for the part of the client area given, in client coordinates.
    void Draw(QPainter& painter, const QRect& exposed);
    // The list slot of the device whose picture holds the point (client coordinates), or -1.
    int HitTest(QPoint point) const;

    const DeviceRect& CellSize() const { return cellSize_; }
    CDeviceAction& Actions() { return actions_; }

private:
    // What the last drawing was made of, and its layout.
    struct Drawing {
        uint64_t generation = 0;  // of the device list
        int clientWidth = 0;
        bool smallIcons = false;
        std::vector<DiagramDevice> devices;
        DiagramLayout layout;
    };

    // Where the diagram was scrolled, as it comes back there in another layout.
    struct Place {
        std::string device;  // the list name of the device at the top left of what was in sight
        QPoint offset;       // its picture's top left corner in the view
        // Without a device in sight: the scroll position as fractions of the range.
        double fractionX = 0;
        double fractionY = 0;
    };

    bool IsShown() const;
    // exposed: client coordinates; none for all of it.
    void DrawPart(QPainter& painter, const std::optional<QRect>& exposed);
    // Brings the drawing up to date with the store's device list; whole: the whole client area
    // is about to be drawn. True when the layout changed.
    bool Refresh(CTsxDataStore& store, bool whole);
    void RecordRectangles(CTsxDataStore& store, const Drawing& drawing);
    // The view's scroll area: the diagram's extent, a line a tenth of the view.
    void SetScrollSizes(const DiagramLayout& layout);
    // The place of the last drawing scrolled as given, unless one is kept already.
    void KeepPlace(QPoint scroll);
    // In the view's size at the last drawing.
    Place PlaceIn(const Drawing& drawing, QPoint scroll) const;
    // The scroll sizes of the current drawing, the scroll bars at the place kept (when one is).
    void ScrollToPlace();

    CVelkApp& app_;
    CWorkingView& view_;
    CDeviceAction actions_;
    // Empty until the first drawing.
    DeviceRect cellSize_;
    std::optional<Drawing> drawing_;
    // Where the diagram was scrolled at its last drawing and the size of the view then, and
    // whether another page has had the scroll bars since.
    QPoint ownScroll_;
    QSize ownPage_;
    bool away_ = false;
    // The place to come back to: from when the scroll bars were left or the layout changed,
    // until the person scrolls.
    std::optional<Place> place_;
};
