/*
 * Supplies the geometry and the title and footer drawing that printed pages share. LogicalPage and
 * ScreenFont turn device and font sizes into screen pixels, and the header and footer functions
 * place their text and rules inside that page rectangle, using the caller's character width and
 * row height. The functions keep no state; the text is drawn in whatever font the painter has set.
 */
#include "app/printing/PageFrame.h"

#include <algorithm>
#include <ctime>

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include "platform/Format.h"
#include "platform/Prompt.h"

namespace pageframe {

namespace {

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    char text[128] = {};
    std::strftime(text, sizeof text, "%c", std::localtime(&now));
    return text;
}

}  // namespace

double ScreenDpi(bool x)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? (x ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
}

QFont ScreenFont(const QFont& font)
{
    QFont screen(font);
    // QFontInfo gives the size in pixels even for a font set in points; setPixelSize does not
    // accept 0, hence the minimum of 1.
    screen.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
    return screen;
}

QRect LogicalPage(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // A device 4800 pixels wide at 600 dpi, on a 96 dpi screen, gives 4800 / 6.25 = 768 logical
    // pixels.
    const double sx = device->logicalDpiX() / ScreenDpi(true);
    const double sy = device->logicalDpiY() / ScreenDpi(false);
    return QRect(0, 0, static_cast<int>(device->width() / sx), static_cast<int>(device->height() / sy));
}

void PrintPageHeader(QPainter& painter, const QRect& page, int charWidth, int rowHeight, const std::string& text)
{
    const QRect line(page.left() + 5 * charWidth, page.top(), page.width() - 9 * charWidth, rowHeight);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, velk::kAppTitle);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
}

int HeaderRuleY(int rowHeight, bool thirdHeaderLine)
{
    return (thirdHeaderLine ? 7 : 6) * rowHeight;
}

void PrintPageFooter(QPainter& painter, const QRect& page, int charWidth, int rowHeight, int pageNumber, int pageCount,
                     int headerRuleY)
{
    // Capped so that a large list font does not make the footer grow. With f = 16 the rule lies 48
    // above the page bottom and the text band runs from 40 to 8 above it.
    const int f = std::min(rowHeight, 20);
    const int left = page.left() + 5 * charWidth;
    const int right = page.right() - 4 * charWidth;
    const int ruleY = page.bottom() - 3 * f;
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(left, ruleY, right, ruleY);
    const QRect band(left, ruleY + f / 2, right - left, f * 2);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(velk::Format("%d of %d", pageNumber, pageCount)));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(NowText()));
    if (headerRuleY >= 0)
        painter.drawLine(left, page.top() + headerRuleY, right, page.top() + headerRuleY);
}

}  // namespace pageframe
