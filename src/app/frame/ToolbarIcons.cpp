/*
 * Paints the toolbar pictures and the program icon with QPainter instead of loading image files.
 * ToolbarIcon picks a drawing function by command, lets it paint on a transparent pixmap, and
 * derives the greyed picture from the finished result through Embossed. The drawing functions
 * share one painter state and restore nothing, so each sets the pen and brush it needs before
 * drawing.
 */
#include "app/frame/ToolbarIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/frame/MainMenu.h"

namespace {

// The drawing functions use fixed pixel coordinates laid out for this size, so changing it means
// redrawing them.
constexpr int kWidth = 24;
constexpr int kHeight = 15;

// A sheet with its top right corner folded over 4 pixels. The outline includes the far edge: x 8
// and w 9 cover columns 8 to 17.
void Page(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    QPolygon page;
    page << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h) << QPoint(x, y + h);
    p.drawPolygon(page);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

void DrawNew(QPainter& p)
{
    Page(p, 8, 1, 9, 12);
}

void DrawOpen(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 128));
    p.drawRect(5, 4, 13, 9);
    p.setBrush(QColor(200, 160, 0));
    QPolygon flap;
    flap << QPoint(7, 13) << QPoint(10, 7) << QPoint(21, 7) << QPoint(18, 13);
    p.drawPolygon(flap);
}

void DrawSave(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(6, 1, 12, 12);
    p.setBrush(Qt::white);
    p.drawRect(8, 2, 8, 5);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(9, 9, 6, 4);
}

void DrawCut(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(9, 1, 14, 9);
    p.drawLine(15, 1, 10, 9);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(7, 9, 4, 4);
    p.drawEllipse(13, 9, 4, 4);
}

// The second sheet is offset by 4 and 3 pixels and drawn last, so its white fill hides the
// overlapped part of the first.
void DrawCopy(QPainter& p)
{
    Page(p, 6, 1, 8, 9);
    Page(p, 10, 4, 8, 9);
}

void DrawPaste(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(160, 110, 40));
    p.drawRect(6, 2, 10, 11);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(9, 1, 4, 2);
    Page(p, 11, 5, 7, 8);
}

void DrawPrint(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(8, 1, 8, 6);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(5, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(8, 10, 8, 4);
}

// Leaves its font and pen set on the painter, so callers draw it last.
void DrawQuestion(QPainter& p, int x)
{
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(x, 0, 10, kHeight), Qt::AlignCenter, "?");
}

void DrawAbout(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 192));
    p.drawEllipse(6, 0, 13, 13);
    DrawQuestion(p, 8);
}

void DrawContextHelp(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    QPolygon arrow;
    arrow << QPoint(4, 1) << QPoint(4, 12) << QPoint(7, 9) << QPoint(9, 13) << QPoint(11, 12) << QPoint(9, 8)
          << QPoint(12, 8);
    p.drawPolygon(arrow);
    DrawQuestion(p, 12);
}

// A device box with an arrow into it: send to the devices.
void DrawSendArrow(QPainter& p)
{
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(2, 7, 9, 7);
    p.setBrush(QColor(0, 128, 0));
    // Without an outline the head keeps to its polygon. The pen stays off afterwards, so callers
    // set one before drawing a box.
    p.setPen(Qt::NoPen);
    QPolygon head;
    head << QPoint(9, 3) << QPoint(13, 7) << QPoint(9, 11);
    p.drawPolygon(head);
}

void DrawProgramDevices(QPainter& p)
{
    DrawSendArrow(p);
    p.setPen(Qt::black);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(14, 2, 8, 10);
    p.setBrush(QColor(0, 255, 0));
    p.drawRect(16, 4, 2, 2);
}

void DrawProgramPanels(QPainter& p)
{
    DrawSendArrow(p);
    p.setPen(Qt::black);
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(14, 2, 9, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 0));
    // Lamps start at columns 15, 18 and 21 and rows 4 and 8; the last ends at column 22, just
    // inside the box's outline at 23.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(15 + col * 3, 4 + row * 4, 2, 2);
}

void DrawVerifyPanels(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(2, 2, 9, 10);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(13, 8, 16, 12);
    p.drawLine(16, 12, 22, 3);
}

// A greyed button's picture, as the toolbar of the system draws it: what is dark in the picture
// is drawn in grey over a white copy one pixel down and right; the rest is left out.
QPixmap Embossed(const QPixmap& picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Light grey 192 has grey value 192 and drops out, as do white and pale yellow; pure
            // green comes to 127 and stays.
            if (c.alpha() > 128 && qGray(c.rgb()) < 192)
                mask.setPixelColor(x, y, Qt::black);
        }
    QImage out(image.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    auto tinted = [&mask](const QColor& colour) {
        QImage layer = mask;
        QPainter lp(&layer);
        // SourceIn recolours only the pixels the mask has set and leaves the transparent ones
        // transparent.
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.fillRect(layer.rect(), colour);
        return layer;
    };
    // White goes first so that grey covers it where they overlap, leaving a light edge at the
    // lower right.
    p.drawImage(1, 1, tinted(Qt::white));
    p.drawImage(0, 0, tinted(QColor(128, 128, 128)));
    p.end();
    return QPixmap::fromImage(out);
}

}  // namespace

QIcon ToolbarIcon(int commandId)
{
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    switch (commandId) {
    case ID_FILE_NEW: DrawNew(painter); break;
    case ID_FILE_OPEN: DrawOpen(painter); break;
    case ID_FILE_SAVE: DrawSave(painter); break;
    case ID_EDIT_CUT: DrawCut(painter); break;
    case ID_EDIT_COPY: DrawCopy(painter); break;
    case ID_EDIT_PASTE: DrawPaste(painter); break;
    case ID_FILE_PRINT: DrawPrint(painter); break;
    case ID_APP_ABOUT: DrawAbout(painter); break;
    case ID_CONTEXT_HELP: DrawContextHelp(painter); break;
    case ID_PROGRAM_DEVICES: DrawProgramDevices(painter); break;
    case ID_PROGRAM_ALL_PANELS: DrawProgramPanels(painter); break;
    case ID_VERIFY_ALL_PANELS: DrawVerifyPanels(painter); break;
    // An unknown command gets a null icon.
    default: return {};
    }
    // Painting must be finished before the pixmap is copied into the icon and read by Embossed.
    painter.end();
    QIcon icon(pixmap);
    // Given its own disabled picture, the icon does not fall back on the greyed one Qt would
    // generate.
    icon.addPixmap(Embossed(pixmap), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A router frame with a crosspoint grid: the installation this program configures.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(2, 4, 28, 24, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 0));
    // Dots start at columns 6 to 26 and rows 8 to 23 in steps of 5, within the frame.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawRect(6 + col * 5, 8 + row * 5, 3, 3);
    p.setBrush(QColor(0, 255, 0));
    // Covers the dot at row 1, column 1 (6 + 5 = 11, 8 + 5 = 13) in green.
    p.drawRect(11, 13, 3, 3);
    p.end();
    return QIcon(pixmap);
}
