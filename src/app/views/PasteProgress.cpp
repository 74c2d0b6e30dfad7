/*
 * Shows a small grey overlay with a centred picture over a rectangle of its parent widget. PutOver
 * prepares the picture, places the widget and paints it at once; TakeDown hides it again. The
 * drawn pixmap is kept between uses, and paintEvent centres it in whatever size the widget has.
 */
#include "app/views/PasteProgress.h"

#include <QPainter>

CPasteProgress::CPasteProgress(QWidget* viewport) : QWidget(viewport)
{
    // Only a picture: the mouse goes on to the view under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // An explicit hide also keeps the overlay from appearing when its parent is shown.
    hide();
}

void CPasteProgress::PutOver(const QRect& rect, Picture picture)
{
    // The null test is needed for the first use: picture_ starts as Copying, so a first Copying
    // request would otherwise look already drawn.
    if (pixmap_.isNull() || picture != picture_)
        pixmap_ = DrawPicture(picture);
    picture_ = picture;
    setGeometry(rect);
    show();
    raise();
    // The paste that follows holds the user-interface thread: the picture is painted now.
    repaint();
}

void CPasteProgress::TakeDown()
{
    hide();
}

void CPasteProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.setPen(Qt::black);
    painter.setBrush(QColor(kGrey, kGrey, kGrey));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep the right and bottom edges visible.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    DrawCentred(painter, area, pixmap_);
}

void CPasteProgress::DrawCentred(QPainter& painter, const QRect& rect, const QPixmap& picture)
{
    int width = picture.width();
    int height = picture.height();
    // In a rectangle 50 wide, the 67-wide picture is cut to 44: it is drawn 3 pixels in, from
    // source column (67 - 44) / 2 = 11.
    if (rect.width() < width)
        width = rect.width() - 6;
    if (rect.height() < height)
        height = rect.height() - 6;
    // A rectangle 6 pixels or less across leaves nothing to draw, as does a null pixmap.
    if (width <= 0 || height <= 0)
        return;
    const int x = rect.x() + (rect.width() - width) / 2;
    const int y = rect.y() + (rect.height() - height) / 2;
    painter.drawPixmap(x, y, picture, (picture.width() - width) / 2, (picture.height() - height) / 2, width, height);
}

QPixmap CPasteProgress::DrawPicture(Picture picture)
{
    QPixmap pixmap(kPictureWidth, kPictureHeight);
    pixmap.fill(QColor(kGrey, kGrey, kGrey));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (picture == Picture::Copying) {
        // Two sheets, the second laid over the first a little lower and to the right.
        painter.setBrush(Qt::white);
        // The second sheet must come after the first, since its white fill hides the overlapped
        // corner.
        painter.drawRect(18, 4, 16, 20);
        painter.drawRect(30, 10, 16, 20);
        painter.drawLine(33, 15, 43, 15);
        painter.drawLine(33, 19, 43, 19);
        painter.drawLine(33, 23, 41, 23);
        painter.drawText(QRect(0, 32, kPictureWidth, 14), Qt::AlignCenter, "Copying");
    } else {
        painter.drawText(QRect(0, 8, kPictureWidth, 14), Qt::AlignCenter, "Copying");
        painter.drawText(QRect(0, 26, kPictureWidth, 14), Qt::AlignCenter, "Sources");
    }
    return pixmap;
}
