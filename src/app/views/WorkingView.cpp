#include "app/views/WorkingView.h"

#include <algorithm>

#include <QPainter>
#include <QScrollBar>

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
    // The page fills the view, inset on every side, and is never narrower or lower than its
    // columns and lists need; a page larger than the view is scrolled into sight.
    const QSize room = viewport()->size() - QSize(2 * kProgramStatusInset, 2 * kProgramStatusInset);
    const QSize size = room.expandedTo(programStatus_->minimumSizeHint());
    const QPoint origin(kProgramStatusInset - horizontalScrollBar()->value(),
                        kProgramStatusInset - verticalScrollBar()->value());
    if (programStatus_->geometry() != QRect(origin, size))
        programStatus_->setGeometry(QRect(origin, size));
    if (!programStatus_->isVisible())
        programStatus_->show();
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - room.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - room.height()));
}
