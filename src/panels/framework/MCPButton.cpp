/*
 * Paints a push button from nine pixmaps and passes its mouse events on to handlers. CMCPButton
 * holds the state and can be filled before a window exists; its setters store the value first and
 * schedule a repaint only if there is a window. The Qt window keeps just a back pointer, through
 * which paintEvent calls DrawItem and the mouse events call the handlers with the id. Either side
 * may go first: the QPointer turns null when Qt destroys the window, and Detach clears the back
 * pointer when the owner goes.
 */
#include "panels/framework/MCPButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "panels/framework/Bitmaps.h"

CMCPButton::~CMCPButton()
{
    // The pointer is already null if the Qt parent has destroyed the window, so it is not deleted
    // twice. Detach comes before the delete so that an event during destruction finds no owner.
    if (window_) {
        window_->Detach();
        delete window_.data();
    }
}

int CMCPButton::Create(QWidget* parent, int id)
{
    if (window_ || !parent)
        return 0;
    id_ = id;
    caption_.clear();
    window_ = new CMCPButtonWindow(*this, parent);
    window_->setObjectName(QString::number(id));
    window_->setGeometry(1, 1, 1, 1);
    window_->show();
    return 1;
}

QPushButton* CMCPButton::Window() const
{
    return window_.data();
}

void CMCPButton::LoadBitmaps(const std::array<int, 9>& ids)
{
    bitmapIds_ = ids;
    for (size_t i = 0; i < ids.size(); ++i)
        bitmaps_[i] = LoadBitmapResource(ids[i]);
    if (window_)
        window_->update();
}

QSize CMCPButton::GetBitmapSize() const
{
    const QPixmap& normal = bitmaps_[6];
    return normal.isNull() ? QSize(0, 0) : normal.size();
}

void CMCPButton::SetCaption(const std::string& caption)
{
    // Captions are set while a panel face is painted: a repaint here, inside the parent's
    // paint, makes Qt paint the parent again, without end. A scheduled update paints once.
    const bool changed = caption != caption_;
    caption_ = caption;
    if (window_ && changed)
        window_->update();
}

void CMCPButton::SetMode(int mode)
{
    const bool changed = mode != mode_;
    mode_ = mode;
    if (window_ && changed)
        window_->update();
}

void CMCPButton::DrawItem(QPainter& dc, const QRect& rect, bool selected, bool focused) const
{
    if (mode_ >= 0 && mode_ <= 2) {
        // Mode 2 starts at index 0, mode 1 at 3 and mode 0 at 6; pressed wins over focused, so
        // mode 1 pressed and focused takes 3 + 1 = 4.
        const int set = (2 - mode_) * 3;
        const QPixmap& bitmap = bitmaps_[set + (selected ? 1 : focused ? 2 : 0)];
        if (!bitmap.isNull())
            dc.drawPixmap(rect.topLeft(), bitmap, QRect(0, 0, rect.width(), rect.height()));
    }
    if (caption_.empty())
        return;
    dc.save();
    dc.setPen(Qt::black);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.drawText(rect.adjusted(5, 5, -5, -5), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextDontClip,
                QString::fromStdString(caption_));
    dc.restore();
}

CMCPButtonWindow::CMCPButtonWindow(CMCPButton& owner, QWidget* parent) : QPushButton(parent), owner_(&owner)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (owner_ && owner_->OnClicked)
            owner_->OnClicked(owner_->id_);
    });
}

void CMCPButtonWindow::paintEvent(QPaintEvent*)
{
    if (!owner_)
        return;
    QPainter painter(this);
    owner_->DrawItem(painter, rect(), isDown(), hasFocus());
}

void CMCPButtonWindow::mousePressEvent(QMouseEvent* event)
{
    // A right click goes to the parent's handler alone.
    if (event->button() == Qt::RightButton) {
        if (owner_ && owner_->OnRightClick)
            owner_->OnRightClick(owner_->id_);
        // Returning before the base class keeps the button from going down, so a right click gives
        // no OnClicked.
        return;
    }
    QPushButton::mousePressEvent(event);
}

void CMCPButtonWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && owner_ && owner_->OnDoubleClick)
        owner_->OnDoubleClick(owner_->id_);
    // Qt's default treats the double click as a press, so mousePressEvent runs too and the second
    // release gives another OnClicked.
    QPushButton::mouseDoubleClickEvent(event);
}
