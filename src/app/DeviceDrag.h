#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

#include <QCursor>
#include <QPointer>

#include "controller/HostedEditor.h"

class CDeviceDragWatch;
class QWidget;

// The device drag shared by every drag source (the device panes, the function pane) and drop
// target (the panes in the main view, the working view elsewhere): the drag cursor (296) over
// the saved cursor, the mouse captured by the window that will take the release, and the drag
// state below. Held by the application object; written and read on the user-interface thread
// only: the drag sources fill the names and the text, BeginDeviceDrag and EndDeviceDrag the
// flags, the capture and the cursor, the drop target reads them.
//
// A drag always ends: the drop target ends it at the button release, before it takes the drop
// (CDeviceDrop), so that a box the drop raises has the mouse and the keys; while it lasts a watch
// over the application's events cancels it on Escape, on a release that no drop target takes,
// when the capture is lost and when the application loses the focus, so that no capture and no
// drag cursor outlive it.
struct CDeviceDragState {
    CDeviceDragState();
    ~CDeviceDragState();
    CDeviceDragState(const CDeviceDragState&) = delete;
    CDeviceDragState& operator=(const CDeviceDragState&) = delete;

    DeviceDrag::Kind DragKind = DeviceDrag::Kind::None;
    std::optional<QCursor> SavedCursor;
    std::string DragSourceText;
    std::list<std::string> DraggedFunctionNames;
    // The groups of the dragged functions: one for each dragged item under a group, in
    // selection order (the function pane writes it with the names).
    std::list<std::string> DraggedGroupNames;
    std::list<std::string> DraggedDeviceNames;
    int DragInProgress = 0;
    // The drag ended at its release over a drop target that is taking the drop now (CDeviceDrop):
    // the names stay readable while the capture, the watch and the cursor are gone already.
    int DropInProgress = 0;
    // The widget that holds the mouse while the drag lasts; none where no drop target takes it.
    QPointer<QWidget> Capture;
    // The function selected in the function pane (the function pane writes it).
    std::string SelectedFunctionName;
    // The device that Copy took and Paste makes a copy of (the device actions write it).
    std::string CopiedDeviceName;

    std::unique_ptr<CDeviceDragWatch> Watch;
};

// Starts a drag of the kind (source devices, destination or network devices, key functions).
// capture is the drop target that takes the release, or none; a scroll area
// captures through its viewport, the widget its mouse events reach.
void BeginDeviceDrag(CDeviceDragState& drag, DeviceDrag::Kind kind, QWidget* capture);
// Ends the drag in progress: the capture released, the saved cursor back, the flag cleared.
// false when no drag was in progress.
bool EndDeviceDrag(CDeviceDragState& drag);

// The drop of the drag in progress, taken by the drop target at the button release: the drag
// ends when the drop starts, and what it carried stays readable (DropInProgress) until the drop
// is taken. A box the drop raises meets no capture, no Escape watch and no drag cursor.
class CDeviceDrop {
public:
    explicit CDeviceDrop(CDeviceDragState& drag);
    ~CDeviceDrop();
    CDeviceDrop(const CDeviceDrop&) = delete;
    CDeviceDrop& operator=(const CDeviceDrop&) = delete;

private:
    CDeviceDragState& drag_;
};
