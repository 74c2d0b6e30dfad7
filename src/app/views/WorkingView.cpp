#include "app/views/WorkingView.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/DeviceDrag.h"
#include "app/VelkApp.h"
#include "transfer/DlgProgDevStatus.h"

namespace {

const QColor kBackground(128, 128, 128);
// The program-status page sits this far from the view's top-left corner.
constexpr int kProgramStatusInset = 5;

}  // namespace

CWorkingView::CWorkingView(CVelkApp& app, QWidget* parent) : QAbstractScrollArea(parent), app_(app)
{
    setObjectName("Main");
    setFrameShape(QFrame::Box);
    programStatus_ = new DlgProgDevStatus(viewport());
    programStatus_->resize(programStatus_->sizeHint());
    programStatus_->hide();
}

CWorkingView::~CWorkingView() = default;

void CWorkingView::RefreshView(const std::string&)
{
    const std::string& view = app_.CurrentViewName;
    if (view == "MKP-XY" || view == "VDP-16160")
        return;
    if (QWidget* strip = parentWidget())
        strip->update();
    viewport()->update();
}

void CWorkingView::OnTimer(int)
{
    if (app_.CurrentViewName == "MKPUMD" && blinkStep_)
        blinkStep_();
}

void CWorkingView::OnDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report)
{
    programStatus_->PostReport(std::move(report));
}

void CWorkingView::ClearProgramStatus()
{
    programStatus_->Clear();
}

void CWorkingView::ScrollToOrigin()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CWorkingView::SetScrollSizes(QSize total)
{
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, total.width() - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, total.height() - client.height()));
    verticalScrollBar()->setPageStep(client.height());
}

QPoint CWorkingView::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CWorkingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ForwardMouse(MouseAction::LeftDown, event);
    else if (event->button() == Qt::RightButton)
        ForwardMouse(MouseAction::RightDown, event);
}

void CWorkingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ForwardMouse(MouseAction::LeftUp, event);
    // A drag from a device pane ends here, after the editor has taken the drop.
    EndDeviceDrag(app_);
}

void CWorkingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ForwardMouse(MouseAction::LeftDoubleClick, event);
}

void CWorkingView::mouseMoveEvent(QMouseEvent* event)
{
    ForwardMouse(MouseAction::Move, event);
}

void CWorkingView::ForwardMouse(MouseAction action, QMouseEvent* event)
{
    if (mouseHook_ && app_.CurrentViewName != "viewprogdev")
        mouseHook_(action, event->position().toPoint());
}

void CWorkingView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kBackground);
    OnDraw(painter);
}

void CWorkingView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void CWorkingView::OnDraw(QPainter& painter)
{
    if (app_.CurrentViewName == "viewprogdev") {
        PlaceProgramStatus();
    } else {
        programStatus_->hide();
        if (contentPainter_)
            contentPainter_(painter);
    }
}

void CWorkingView::PlaceProgramStatus()
{
    programStatus_->move(kProgramStatusInset, kProgramStatusInset);
    if (!programStatus_->isVisible())
        programStatus_->show();
    // A page wider than the view can be scrolled into sight.
    const int right = programStatus_->geometry().right();
    if (right > viewport()->rect().right())
        horizontalScrollBar()->setRange(0, right - viewport()->rect().right());
}
