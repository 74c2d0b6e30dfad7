#include "app/DeviceDrag.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

// Watches the application's events while a drag lasts and cancels the drag where no drop
// target will end it. Installed at the start of each drag and removed at its end.
class CDeviceDragWatch : public QObject {
public:
    explicit CDeviceDragWatch(CDeviceDragState& drag) : drag_(drag) {}

    void Start()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        application->installEventFilter(this);
        // Another program taking the focus takes the mouse with it.
        if (auto* gui = qobject_cast<QGuiApplication*>(application))
            stateConnection_ = connect(gui, &QGuiApplication::applicationStateChanged, this,
                                       [this](Qt::ApplicationState state) {
                                           if (state != Qt::ApplicationActive)
                                               EndDeviceDrag(drag_);
                                       });
    }

    void Stop()
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
        disconnect(stateConnection_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event reaches the window first and its widget after: the widget's turn decides.
        if (!drag_.DragInProgress || !watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                EndDeviceDrag(drag_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The capture drops and ends the drag itself; a release anywhere else has no drop target.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched != drag_.Capture)
                EndDeviceDrag(drag_);
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            // A popup or another widget took the capture: the release will never reach the target.
            if (drag_.Capture && QWidget::mouseGrabber() != drag_.Capture)
                EndDeviceDrag(drag_);
            break;
        default:
            break;
        }
        return false;
    }

private:
    CDeviceDragState& drag_;
    QMetaObject::Connection stateConnection_;
};

CDeviceDragState::CDeviceDragState() = default;

CDeviceDragState::~CDeviceDragState()
{
    if (QCoreApplication::instance())
        EndDeviceDrag(*this);
}

void BeginDeviceDrag(CDeviceDragState& drag, DeviceDrag::Kind kind, QWidget* capture)
{
    // A drag whose end never came goes first, with its capture and its cursor.
    EndDeviceDrag(drag);
    // A scroll area drops the mouse events that reach the area itself: its viewport takes them.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(capture))
        capture = area->viewport();
    const QCursor* current = QGuiApplication::overrideCursor();
    drag.SavedCursor = current ? *current : QCursor(Qt::ArrowCursor);
    QGuiApplication::setOverrideCursor(QCursor(QPixmap(":/diagram/296.png"), 1, 1));
    drag.Capture = capture;
    if (capture)
        capture->grabMouse();
    drag.DragInProgress = 1;
    drag.DropInProgress = 0;
    drag.DragKind = kind;
    if (!drag.Watch)
        drag.Watch = std::make_unique<CDeviceDragWatch>(drag);
    drag.Watch->Start();
}

bool EndDeviceDrag(CDeviceDragState& drag)
{
    if (drag.DragInProgress == 0)
        return false;
    if (drag.Watch)
        drag.Watch->Stop();
    // Only the drag's own capture goes; a popup that took the mouse since keeps it.
    if (drag.Capture && QWidget::mouseGrabber() == drag.Capture)
        drag.Capture->releaseMouse();
    drag.Capture = nullptr;
    drag.DragInProgress = 0;
    // Only the cursor the drag put on top goes; a cursor set by someone else stays.
    if (drag.SavedCursor) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        drag.SavedCursor.reset();
    }
    return true;
}

CDeviceDrop::CDeviceDrop(CDeviceDragState& drag) : drag_(drag)
{
    drag_.DropInProgress = EndDeviceDrag(drag_) ? 1 : 0;
}

CDeviceDrop::~CDeviceDrop()
{
    drag_.DropInProgress = 0;
}
