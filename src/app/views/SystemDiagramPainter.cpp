#include "app/views/SystemDiagramPainter.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>

#include "panels/framework/ButtonDef.h"

namespace {

const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
// How far a pen's stroke or a glyph may reach beyond the outline it is drawn on, in pixels.
constexpr int kInkSpill = 2;
// The widest frame around a picture.
constexpr int kOuterFrame = 6;

// Everything one device paints: its picture with the frames, and its label, which is centred
// on the label rectangle and never wider than it.
QRect ItemBounds(const DiagramItem& item, int labelReach)
{
    const QRect framed = ToQRect(item.rect.Inflated(kOuterFrame + kInkSpill));
    const int labelY = (item.labelRect.top + item.labelRect.bottom) / 2;
    const QRect label(QPoint(item.labelRect.left, labelY - labelReach),
                      QPoint(item.labelRect.right, labelY + labelReach));
    return framed.united(label);
}

void DrawPicture(QPainter& painter, const DeviceRect& rect, const CModelNames::Picture& picture)
{
    const QPixmap pixmap = DiagramPicture(picture.id);
    if (pixmap.isNull()) {
        painter.fillRect(ToQRect(rect), Qt::lightGray);
        return;
    }
    painter.drawPixmap(rect.left, rect.top, pixmap);
}

// A filled rectangle with the current pen around the picture, then the picture again on top.
void DrawFrame(QPainter& painter, const DiagramItem& item, int by, const QColor& colour)
{
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    painter.drawRect(ToQRect(item.rect.Inflated(by)));
    DrawPicture(painter, item.rect, item.picture);
}

// Cuts trailing characters until the text is narrower than the rectangle, then draws it
// centred on the rectangle's centre; opaque draws it on a white ground.
void DrawFittedText(QPainter& painter, const DeviceRect& rect, const std::string& label, bool opaque)
{
    const QFontMetrics metrics(painter.font());
    QString text = QString::fromStdString(label);
    const int width = rect.right - rect.left;
    while (!text.isEmpty() && metrics.horizontalAdvance(text) >= width)
        text.chop(1);
    if (text.isEmpty())
        return;
    const int textWidth = metrics.horizontalAdvance(text);
    const int centreX = (rect.left + rect.right) / 2;
    const int centreY = (rect.top + rect.bottom) / 2;
    const QRect box(centreX - textWidth / 2, centreY - metrics.height() / 2, textWidth, metrics.height());
    if (opaque)
        painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QPixmap DiagramPicture(int id)
{
    const QString key = QString(":/diagram/%1.png").arg(id);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap) && pixmap.load(key))
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void PaintSystemDiagram(QPainter& painter, const DiagramLayout& layout, bool smallIcons)
{
    // Wider than any diagram: nothing is left out.
    constexpr int kEverything = 1 << 29;
    const QRect everything(-kEverything, -kEverything, 2 * kEverything, 2 * kEverything);
    PaintSystemDiagram(painter, layout, smallIcons, everything);
}

void PaintSystemDiagram(QPainter& painter, const DiagramLayout& layout, bool smallIcons, const QRect& exposed)
{
    painter.save();
    QFont font = painter.font();
    if (smallIcons)
        font = QFont("Arial", 8);
    else
        font.setPointSize(8);
    painter.setFont(font);
    const int labelReach = QFontMetrics(font).height() / 2 + kInkSpill;

    if (exposed.intersects(ToQRect(layout.computerRect)))
        DrawPicture(painter, layout.computerRect, layout.computer);
    for (const DiagramItem& item : layout.items) {
        if (!exposed.intersects(ItemBounds(item, labelReach)))
            continue;
        DrawPicture(painter, item.rect, item.picture);
        if (item.yellowFrame)
            DrawFrame(painter, item, kOuterFrame, kYellow);
        if (item.frame != DiagramFrame::None)
            DrawFrame(painter, item, 3, item.frame == DiagramFrame::Red ? kRed : QColor(Qt::black));
        DrawFittedText(painter, item.labelRect, item.label, item.labelOnWhite);
    }
    painter.setPen(Qt::black);
    for (const DiagramLine& line : layout.paintedLines) {
        const QRect bounds = QRect(QPoint(std::min(line.x1, line.x2), std::min(line.y1, line.y2)),
                                   QPoint(std::max(line.x1, line.x2), std::max(line.y1, line.y2)));
        if (exposed.intersects(bounds.adjusted(-kInkSpill, -kInkSpill, kInkSpill, kInkSpill)))
            painter.drawLine(line.x1, line.y1, line.x2, line.y2);
    }
    painter.restore();
}
