#include "app/DeviceDrag.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

void BeginDeviceDrag(CDeviceDragState& drag, int kind, QWidget* capture)
{
    const QCursor* current = QGuiApplication::overrideCursor();
    drag.SavedCursor = current ? *current : QCursor(Qt::ArrowCursor);
    QGuiApplication::setOverrideCursor(QCursor(QPixmap(":/diagram/296.png"), 1, 1));
    if (capture)
        capture->grabMouse();
    drag.DragInProgress = 1;
    drag.DragKind = kind;
}

bool EndDeviceDrag(CDeviceDragState& drag)
{
    if (drag.DragInProgress == 0)
        return false;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    drag.DragInProgress = 0;
    // Only the cursor the drag put on top goes; a cursor set by someone else stays.
    if (drag.SavedCursor) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        drag.SavedCursor.reset();
    }
    return true;
}
