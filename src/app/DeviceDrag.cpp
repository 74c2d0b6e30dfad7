#include "app/DeviceDrag.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

#include "app/VelkApp.h"

void BeginDeviceDrag(CVelkApp& app, int kind, QWidget* capture)
{
    const QCursor* current = QGuiApplication::overrideCursor();
    app.SavedCursor = current ? *current : QCursor(Qt::ArrowCursor);
    QGuiApplication::setOverrideCursor(QCursor(QPixmap(":/diagram/296.png"), 1, 1));
    if (capture)
        capture->grabMouse();
    app.DragInProgress = 1;
    app.DragKind = kind;
}

bool EndDeviceDrag(CVelkApp& app)
{
    if (app.DragInProgress == 0)
        return false;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    app.DragInProgress = 0;
    // Only the cursor the drag put on top goes; a cursor set by someone else stays.
    if (app.SavedCursor) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        app.SavedCursor.reset();
    }
    return true;
}
