// Draws the PNG pictures of the panel framework into res/bitmaps: the standard button strip's
// buttons and boxes, and the function pane's images and drag cursor. Run once by scripts/draw-bitmaps; the
// PNGs are kept in the repository and this program is not part of the build. Each picture
// keeps the id and size the code relies on.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>

namespace {

enum class Face { Normal, Pressed };

// One row of the table in main. The colours are those of the normal face; DrawButton derives the
// pressed look from them, so both faces of a button can be given the same pair.
struct Button {
    int id;
    int width;
    int height;
    const char* caption;  // "|" breaks the line
    QColor top;
    QColor bottom;
    Face face;
};

// Paints from back to front: ground, gradient body, outline, highlight, caption. A later step
// covers an earlier one, so the order matters.
void DrawButton(const QString& folder, const Button& b)
{
    // This format has no transparency, so the corners outside the rounded shape show the ground
    // colour filled in next.
    QImage image(b.width, b.height, QImage::Format_RGB32);
    image.fill(QColor(212, 208, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressed = b.face == Face::Pressed;
    QLinearGradient fill(0, 0, 0, b.height);
    // Pressed turns the gradient upside down, with the darker end at the top, and dims the lighter
    // colour a little at the bottom, so the button looks pushed in.
    fill.setColorAt(0, pressed ? b.bottom : b.top);
    fill.setColorAt(1, pressed ? b.top.darker(115) : b.bottom);
    QPainterPath shape;
    // The inset leaves room for the outline: a pen 1.2 wide reaches 0.6 to either side of the
    // path, so it stays 0.9 inside the picture's edge.
    shape.addRoundedRect(QRectF(1.5, 1.5, b.width - 3, b.height - 3), 5, 5);
    p.fillPath(shape, fill);
    p.setPen(QPen(pressed ? QColor(40, 40, 40) : QColor(90, 90, 90), 1.2));
    p.drawPath(shape);
    // The pale line under the top edge makes the button look raised, so the pressed face goes
    // without it.
    if (!pressed) {
        p.setPen(QPen(QColor(255, 255, 255, 140), 1));
        p.drawLine(QPointF(6, 3.5), QPointF(b.width - 6, 3.5));
    }
    QFont font("DejaVu Sans");
    // Long lines ("Custom Status") get a smaller size to keep clear of the edges.
    const QStringList lines = QString::fromUtf8(b.caption).split('|');
    // The length is taken per line, not for the whole caption: "Source|Custom Status" has a line
    // of 13 characters and gets 10 pixels, while "Logical|Physical" has 7 and 8 and gets 11.
    const bool longLine = std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.size() > 10; });
    font.setPixelSize(longLine ? 10 : 11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    // A pressed caption moves one pixel right and down along with the face.
    const int shift = pressed ? 1 : 0;
    p.drawText(QRect(shift, shift, b.width, b.height), Qt::AlignCenter,
               QString::fromUtf8(b.caption).replace('|', '\n'));
    // Painting has to be finished before the image is saved, and the painter would otherwise live
    // until the end of the function.
    p.end();
    // The id alone names the file, 467 giving 467.png, so two rows with one id would overwrite
    // each other.
    image.save(folder + QString("/%1.png").arg(b.id));
}

// Draws a flat field with a one-pixel edge; the darker lines just inside the top and left edges
// make it look sunken.
void DrawBox(const QString& folder, int id, int width, int height, QColor fill, QColor edge)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(212, 208, 200));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width, height), fill);
    p.setPen(edge);
    // A one-pixel outline covers one column and one row more than the rectangle's size, hence the
    // - 1: at width 218 it runs from column 0 to column 217.
    p.drawRect(QRect(0, 0, width - 1, height - 1));
    p.setPen(fill.darker(130));
    p.drawLine(1, 1, width - 2, 1);
    p.drawLine(1, 1, 1, height - 2);
    p.end();
    image.save(folder + QString("/%1.png").arg(id));
}

// Ten 16 x 16 images side by side on a transparent ground; image 0 marks a function group.
void DrawPaneImages(const QString& folder)
{
    QImage image(160, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the transparent ground has to be filled in
    // explicitly.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The position in this array is the image's index in the strip, so reordering the colours
    // changes which image gets which.
    const QColor colours[10] = {QColor(70, 110, 170), QColor(90, 150, 90), QColor(170, 90, 70), QColor(150, 120, 40),
                                QColor(110, 80, 150), QColor(60, 140, 150), QColor(140, 140, 140),
                                QColor(180, 60, 110), QColor(60, 60, 60), QColor(200, 150, 60)};
    for (int i = 0; i < 10; ++i) {
        // Each key keeps inside its own 16-pixel cell: for i = 3 the cell starts at 48 and the key
        // runs from 49.5 to 62.5, so nothing spills into a neighbour.
        const QRectF key(i * 16 + 1.5, 2.5, 13, 11);
        p.setPen(QPen(colours[i].darker(140), 1));
        p.setBrush(colours[i].lighter(150));
        p.drawRoundedRect(key, 2, 2);
        // Two small marks above a wide one, in the full colour against the lighter key.
        p.setBrush(colours[i]);
        p.drawRect(QRectF(i * 16 + 4.5, 5.5, 3, 2));
        p.drawRect(QRectF(i * 16 + 8.5, 5.5, 3, 2));
        p.drawRect(QRectF(i * 16 + 4.5, 9.0, 7, 2));
    }
    p.end();
    image.save(folder + "/202.png");
}

// The cursor of a key-function drag (296): an arrow carrying a key, hot spot at the tip.
void DrawDragCursor(const QString& folder)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The tip is at 1, 1. A PNG carries no hot spot, so moving this point means changing the hot
    // spot where the cursor is made.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    // A white outline round a black arrow keeps it visible on both dark and light grounds.
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(230, 230, 225));
    // The key starts at 14.5, to the right of the arrow's widest point at 13, so the two don't
    // overlap.
    p.drawRoundedRect(QRectF(14.5, 16.5, 15, 13), 2, 2);
    p.setBrush(QColor(70, 110, 170));
    p.drawRect(QRectF(17.5, 19.5, 9, 3));
    p.drawRect(QRectF(17.5, 24.5, 9, 2));
    p.end();
    image.save(folder + "/296.png");
}

}  // namespace

// Writes into the folder given as the first argument, or the current one. The folder must already
// exist, as QImage::save creates none.
int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, and DrawButton draws text.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? argv[1] : ".";
    // Each pair is the top and the bottom colour of a gradient.
    const QColor grey(236, 236, 232), greyEnd(196, 196, 190);
    const QColor green(190, 236, 180), greenEnd(120, 190, 110);
    const QColor red(246, 196, 190), redEnd(214, 120, 110);
    const QColor amber(250, 226, 160), amberEnd(226, 178, 70);
    const QColor blue(200, 220, 246), blueEnd(130, 170, 220);
    // Rows come in pairs, normal then pressed, alike but for id and face. In the first eight pairs
    // the pressed id is the normal one less 8 (467 and 459), but the Custom Status pairs don't
    // follow this (474 and 475, 478 and 480), so a pressed id can't be computed from the normal
    // one.
    const Button buttons[] = {
        {467, 60, 38, "OK", green, greenEnd, Face::Normal},
        {459, 60, 38, "OK", green, greenEnd, Face::Pressed},
        {464, 60, 38, "Cancel", red, redEnd, Face::Normal},
        {456, 60, 38, "Cancel", red, redEnd, Face::Pressed},
        {466, 74, 38, "Logical|Physical", grey, greyEnd, Face::Normal},
        {458, 74, 38, "Logical|Physical", grey, greyEnd, Face::Pressed},
        {465, 74, 38, "Logical|Physical", amber, amberEnd, Face::Normal},
        {457, 74, 38, "Logical|Physical", amber, amberEnd, Face::Pressed},
        {468, 74, 38, "Program", blue, blueEnd, Face::Normal},
        {460, 74, 38, "Program", blue, blueEnd, Face::Pressed},
        {469, 74, 38, "Template|View On", amber, amberEnd, Face::Normal},
        {461, 74, 38, "Template|View On", amber, amberEnd, Face::Pressed},
        {470, 74, 38, "Template|View", grey, greyEnd, Face::Normal},
        {462, 74, 38, "Template|View", grey, greyEnd, Face::Pressed},
        {463, 74, 38, "Select|Template", grey, greyEnd, Face::Normal},
        {455, 74, 38, "Select|Template", grey, greyEnd, Face::Pressed},
        {474, 88, 38, "Source|Custom Status", grey, greyEnd, Face::Normal},
        {475, 88, 38, "Source|Custom Status", grey, greyEnd, Face::Pressed},
        {478, 88, 38, "Source|Custom Status", green, greenEnd, Face::Normal},
        {480, 88, 38, "Source|Custom Status", green, greenEnd, Face::Pressed},
        {476, 88, 38, "Dest|Custom Status", grey, greyEnd, Face::Normal},
        {477, 88, 38, "Dest|Custom Status", grey, greyEnd, Face::Pressed},
        {479, 88, 38, "Dest|Custom Status", green, greenEnd, Face::Normal},
        {481, 88, 38, "Dest|Custom Status", green, greenEnd, Face::Pressed},
    };
    for (const Button& button : buttons)
        DrawButton(folder, button);
    DrawBox(folder, 472, 218, 27, QColor(255, 250, 220), QColor(120, 110, 80));
    // 482 and 483 differ only in height, 26 against 27 pixels; 485 has the size of 483 in amber.
    DrawBox(folder, 482, 301, 26, QColor(250, 250, 250), QColor(110, 110, 110));
    DrawBox(folder, 483, 301, 27, QColor(250, 250, 250), QColor(110, 110, 110));
    DrawBox(folder, 485, 301, 27, QColor(255, 236, 170), QColor(150, 110, 20));
    DrawPaneImages(folder);
    DrawDragCursor(folder);
    std::printf("pictures written to %s\n", qPrintable(folder));
    return 0;
}
