// Draws the pictures of the system diagram and of the device panes into res/diagram/ as PNG
// files. Run once by hand when the artwork changes (cmake --build build --target
// velk_make_pictures && build/bin/velk_make_pictures res/diagram); the PNGs are kept in the
// source tree and compiled into the program as Qt resources. Sizes come from the model table.
#include <cstdio>
#include <string>
#include <vector>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/views/SystemDiagram.h"
#include "model/ModelNames.h"

namespace {

using Picture = CModelNames::Picture;

// Set once in main before the first Save, then read by Save and by the enlarged sheet; both add
// the slash themselves.
QString g_folder;

// The file name is the bare id, so two pictures with one id would leave only the later one on
// disk. A failed write is reported on stderr and the run goes on with the next picture. The folder
// must exist already, since QImage::save creates no directories.
void Save(const QImage& image, int id)
{
    const QString path = QString("%1/%2.png").arg(g_folder).arg(id);
    if (!image.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QImage Blank(const Picture& picture)
{
    // A new QImage holds undefined pixels, so the fill has to come before any drawing. It also
    // leaves whatever the shapes do not cover see-through, such as the outside of the rounded
    // corners.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A metal front with a bevel: light top and left edges, dark bottom and right.
void Front(QPainter& p, const QRectF& r, const QColor& body)
{
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, body.lighter(125));
    shade.setColorAt(1, body.darker(115));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(shade);
    // A pen one pixel wide is centred on its path, so the half-pixel inset puts the outline on
    // whole pixels and keeps it inside the image.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    // The bevel is two horizontal lines just inside the outline, light above and dark below; they
    // stop 2 pixels short of the sides to clear the rounded corners.
    p.setPen(QPen(body.lighter(160), 1));
    p.drawLine(QPointF(r.left() + 2, r.top() + 1.5), QPointF(r.right() - 2, r.top() + 1.5));
    p.setPen(QPen(body.darker(170), 1));
    p.drawLine(QPointF(r.left() + 2, r.bottom() - 1.5), QPointF(r.right() - 2, r.bottom() - 1.5));
}

// Rack ears with their screw holes.
void Ears(QPainter& p, const QRectF& r, const QColor& body)
{
    // An eighteenth of the width but at least 3 pixels: a width of 180 gives 10, a width of 36
    // gives 3 rather than 2. PanelPicture and RackUnit repeat this formula to find the face
    // between the ears, so the three must change together.
    const double ear = std::max(3.0, r.width() / 18);
    for (double x : {r.left(), r.right() - ear}) {
        QRectF e(x, r.top(), ear, r.height());
        // Set again for each ear, because drawing the screw holes turns the pen off.
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(body.darker(130));
        p.drawRect(e.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setBrush(QColor(15, 15, 15));
        p.setPen(Qt::NoPen);
        // This is a diameter, while drawEllipse takes radii, hence the halves below. An ear of 11
        // pixels gets holes 5 pixels across.
        const double d = std::max(1.5, ear / 2.2);
        p.drawEllipse(QPointF(e.center().x(), e.top() + r.height() * 0.2), d / 2, d / 2);
        p.drawEllipse(QPointF(e.center().x(), e.bottom() - r.height() * 0.2), d / 2, d / 2);
    }
}

void Label(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, double pixels)
{
    QFont font("DejaVu Sans");
    // The fraction is cut off, so a request for 7.5 draws at 7 pixels. A pixel size, unlike a
    // point size, does not depend on the screen resolution, which keeps the text in step with the
    // fixed picture sizes.
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// One key: lit keys glow in their colour, unlit keys are grey caps.
void Key(QPainter& p, const QRectF& r, const QColor& lit, bool on)
{
    // Key leaves its own pen and brush on the painter, so whatever is drawn after it has to set
    // both again.
    p.setPen(QPen(QColor(10, 10, 10), 0.6));
    if (on) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, lit.lighter(150));
        g.setColorAt(1, lit);
        p.setBrush(g);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(225, 225, 220));
        g.setColorAt(1, QColor(160, 160, 155));
        p.setBrush(g);
    }
    p.drawRect(r);
}

// The layout of one block of keys. It holds no pixel sizes, so the same values serve the large and
// the small picture of a model.
struct Keys {
    int rows = 2;
    int columns = 8;
    QRectF area;  // as fractions of the inner face
    // Needs at least one entry, because KeyGrid takes a remainder by its size.
    std::vector<QColor> colours;
};

// Turns the fractions of the area into pixels of the given face and draws the keys row by row. The
// seed decides only which keys are lit, not their colours or places.
void KeyGrid(QPainter& p, const QRectF& face, const Keys& keys, unsigned seed)
{
    // On a face 200 pixels wide, a left of 0.04 starts the block 8 pixels in and a width of 0.92
    // makes it 184 pixels wide.
    const QRectF a(face.left() + keys.area.left() * face.width(), face.top() + keys.area.top() * face.height(),
                   keys.area.width() * face.width(), keys.area.height() * face.height());
    const double cw = a.width() / keys.columns;
    const double ch = a.height() / keys.rows;
    // Half the gap goes on each side of a key, so the keys keep an even pitch. Cells of 10 by 8
    // pixels get a gap of 1.44 and keys of 8.56 by 6.56; the lower bound keeps tiny keys apart.
    const double gap = std::max(0.6, std::min(cw, ch) * 0.18);
    for (int r = 0; r < keys.rows; ++r) {
        for (int c = 0; c < keys.columns; ++c) {
            // Plain arithmetic instead of a random number, so every run draws the same picture.
            // With seed 1 the first row gives 31, 38, 45, 52, 59, whose remainders by 5 are 1, 3,
            // 0, 2, 4: the first and third keys are lit. Any five neighbouring keys of a row have
            // two lit, and seeds that differ by 5 light the same keys.
            const unsigned n = seed * 31 + static_cast<unsigned>(r * 17 + c * 7);
            // Colours come in blocks of four columns and move on by one in each row. With two
            // colours, row 0 has the first on columns 0 to 3 and the second on 4 to 7, and row 1
            // has them the other way round.
            const QColor& colour = keys.colours[static_cast<size_t>((c / 4 + r) % static_cast<int>(keys.colours.size()))];
            Key(p, QRectF(a.left() + c * cw + gap / 2, a.top() + r * ch + gap / 2, cw - gap, ch - gap), colour,
                (n % 5) < 2);
        }
    }
}

// A display window (LCD or small screen) with lines of text-like marks.
void Display(QPainter& p, const QRectF& r, const QColor& glass, const QColor& ink, int lines)
{
    p.setPen(QPen(QColor(10, 10, 10), 0.8));
    p.setBrush(glass);
    p.drawRect(r);
    // The marks thicken with the window: 24 pixels high with two lines gives a pen of 4. The line
    // count is a divisor here and must not be zero.
    p.setPen(QPen(ink, std::max(0.8, r.height() / (lines * 3.0))));
    for (int i = 0; i < lines; ++i) {
        // Spreads the lines evenly: in a window 22 pixels high, two lines lie 6 and 16 pixels
        // below the top.
        const double y = r.top() + r.height() * (i + 0.6) / (lines + 0.2);
        // Uneven lengths make the marks look like text. The factor runs 0.45, 0.96, 0.79 for the
        // first three lines and cannot exceed 0.96, so a mark stays within the 2 pixel margins.
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.left() + 2 + (r.width() - 4) * (0.45 + 0.17 * ((i * 3) % 4)), y));
    }
}

void Knob(QPainter& p, const QPointF& centre, double radius)
{
    // The gradient's centre lies up and to the left of the knob's, which puts the highlight there
    // and the shadow at the lower right.
    QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    g.setColorAt(0, QColor(235, 235, 235));
    g.setColorAt(1, QColor(90, 90, 90));
    p.setPen(QPen(QColor(15, 15, 15), 0.8));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    // The pointer runs straight up, because y grows downwards.
    p.drawLine(centre, centre + QPointF(0, -radius * 0.8));
}

// What a panel's front holds.
struct PanelStyle {
    // StyleFor fills these fields by position, so their order matters to every brace list there.
    QColor body;
    Keys keys;
    // A style that names only body and keys gets None and an empty area, and Extra then draws
    // nothing.
    enum Extra { None, Lcd, Screen, Joystick, Keypad, Displays } extra = None;
    QRectF extraArea{};  // fractions of the face
};

const QColor kRed(220, 40, 30), kGreen(40, 190, 60), kAmber(250, 170, 20), kBlue(50, 120, 230),
    kYellow(240, 220, 40), kWhite(245, 245, 240);

// Compares whole names, apart from the VDP prefix, and takes the first match. A name that matches
// nothing, the empty one included, gets the grey body with two rows of eight keys, which is what
// GenericPanel relies on.
PanelStyle StyleFor(const std::string& model)
{
    const QColor rlp(52, 64, 82), mkp(58, 58, 62), vdp(40, 46, 56);
    PanelStyle s;
    auto keys = [](int rows, int columns, QRectF area, std::vector<QColor> colours) {
        return Keys{rows, columns, area, std::move(colours)};
    };
    // Keys in this area end at 0.70 of the face height, leaving the lower part of the front bare.
    const QRectF full(0.04, 0.08, 0.92, 0.62);
    if (model == "RLP-32") s = {rlp, keys(2, 16, full, {kAmber, kGreen})};
    else if (model == "RLP-2") s = {rlp, keys(1, 2, QRectF(0.30, 0.2, 0.40, 0.4), {kAmber, kGreen})};
    else if (model == "RLP-64/8") s = {rlp, keys(4, 16, full, {kAmber, kGreen, kRed})};
    else if (model == "RLP-XY/16") s = {rlp, keys(2, 8, QRectF(0.04, 0.08, 0.62, 0.62), {kAmber, kGreen}), PanelStyle::Lcd, QRectF(0.70, 0.12, 0.26, 0.28)};
    else if (model == "RLP-SX/16") s = {rlp, keys(1, 16, QRectF(0.04, 0.35, 0.92, 0.3), {kAmber, kGreen})};
    else if (model == "RLP-MX/16") s = {rlp, keys(2, 16, QRectF(0.04, 0.35, 0.92, 0.35), {kGreen, kRed}), PanelStyle::Lcd, QRectF(0.30, 0.06, 0.40, 0.24)};
    else if (model == "RLP-SD16") s = {rlp, keys(1, 16, QRectF(0.04, 0.42, 0.92, 0.28), {kAmber}), PanelStyle::Lcd, QRectF(0.08, 0.08, 0.84, 0.28)};
    else if (model == "MKP-64") s = {mkp, keys(4, 16, full, {kRed, kGreen, kAmber, kBlue})};
    else if (model == "MKP-128") s = {mkp, keys(6, 16, QRectF(0.04, 0.06, 0.92, 0.68), {kRed, kGreen, kAmber, kBlue})};
    else if (model == "MKP-192") s = {mkp, keys(9, 16, QRectF(0.04, 0.05, 0.92, 0.72), {kRed, kGreen, kAmber, kBlue})};
    else if (model == "MKP-48") s = {mkp, keys(3, 16, full, {kGreen, kAmber, kRed})};
    else if (model == "MKP-32") s = {mkp, keys(2, 16, full, {kGreen, kAmber})};
    else if (model == "MKP-XY") s = {mkp, keys(3, 6, QRectF(0.04, 0.08, 0.55, 0.62), {kGreen, kRed}), PanelStyle::Lcd, QRectF(0.63, 0.10, 0.33, 0.30)};
    else if (model == "MKP-MX") s = {mkp, keys(2, 10, QRectF(0.04, 0.38, 0.92, 0.34), {kGreen, kAmber}), PanelStyle::Lcd, QRectF(0.20, 0.07, 0.60, 0.24)};
    else if (model == "MKP-SX") s = {mkp, keys(1, 10, QRectF(0.04, 0.38, 0.92, 0.28), {kGreen, kAmber}), PanelStyle::Lcd, QRectF(0.20, 0.07, 0.60, 0.24)};
    else if (model == "MKP-2") s = {mkp, keys(1, 2, QRectF(0.12, 0.22, 0.42, 0.40), {kRed, kGreen}), PanelStyle::Lcd, QRectF(0.60, 0.18, 0.32, 0.3)};
    else if (model == "MKP-1") s = {mkp, keys(1, 1, QRectF(0.12, 0.22, 0.25, 0.40), {kRed}), PanelStyle::Lcd, QRectF(0.48, 0.18, 0.42, 0.3)};
    else if (model == "MKPUMD") s = {mkp, keys(1, 4, QRectF(0.04, 0.56, 0.92, 0.16), {kBlue}), PanelStyle::Displays, QRectF(0.04, 0.07, 0.92, 0.45)};
    else if (model == "MKP-72" || model == "MKP-72-2") s = {mkp, keys(3, 24, full, {kRed, kGreen, kYellow})};
    else if (model == "MKP-36" || model == "MKP-36-2") s = {mkp, keys(3, 12, QRectF(0.04, 0.08, 0.70, 0.62), {kRed, kGreen, kYellow}), PanelStyle::Lcd, QRectF(0.78, 0.10, 0.18, 0.55)};
    else if (model == "MKPMMA" || model == "MKPDTA") s = {mkp, keys(2, 8, QRectF(0.04, 0.38, 0.56, 0.34), {kGreen, kAmber}), PanelStyle::Keypad, QRectF(0.64, 0.08, 0.32, 0.64)};
    else if (model == "MKPMMB" || model == "MKPDTB") s = {mkp, keys(3, 8, QRectF(0.04, 0.30, 0.56, 0.42), {kBlue, kWhite}), PanelStyle::Keypad, QRectF(0.64, 0.08, 0.32, 0.64)};
    else if (model == "JD-4") s = {vdp, keys(1, 4, QRectF(0.10, 0.48, 0.80, 0.22), {kAmber}), PanelStyle::Screen, QRectF(0.10, 0.08, 0.80, 0.36)};
    else if (model.rfind("VDP", 0) == 0) {
        // The prefix test above lets any name starting with VDP in, so a new one gets one row of
        // eight keys unless it is named here. VDP-16160 gets two rows of 16, VDP-40 and VDP-30 one
        // row of four.
        const int columns = model == "VDP-16160" ? 16 : model == "VDP-40" || model == "VDP-30" ? 4 : 8;
        const int rows = model == "VDP-16160" ? 2 : 1;
        s = {vdp, keys(rows, columns, QRectF(0.04, 0.50, 0.92, 0.22), {kAmber, kGreen}), PanelStyle::Screen, QRectF(0.04, 0.07, 0.92, 0.38)};
    } else s = {QColor(96, 98, 104), keys(2, 8, full, {kGreen, kAmber})};
    return s;
}

void Extra(QPainter& p, const QRectF& face, const PanelStyle& style, bool small)
{
    const QRectF& f = style.extraArea;
    // The same step from fractions to pixels as in KeyGrid, on the same face, so both areas of a
    // style can be compared directly when placing them without overlap.
    const QRectF r(face.left() + f.left() * face.width(), face.top() + f.top() * face.height(), f.width() * face.width(),
                   f.height() * face.height());
    switch (style.extra) {
    // Small pictures get one line less, since the marks would otherwise run together.
    case PanelStyle::Lcd: Display(p, r, QColor(150, 200, 90), QColor(30, 60, 20), small ? 1 : 2); break;
    case PanelStyle::Screen: Display(p, r, QColor(30, 70, 140), QColor(200, 230, 255), small ? 2 : 3); break;
    case PanelStyle::Displays:
        for (int i = 0; i < 4; ++i) {
            const double w = r.width() / 4;
            // Each window gives up half a pixel on both sides, leaving one pixel between
            // neighbours; the ink alternates, starting with red.
            Display(p, QRectF(r.left() + i * w + 0.5, r.top(), w - 1, r.height()), QColor(20, 20, 20),
                    i % 2 ? kGreen : kRed, 2);
        }
        break;
    case PanelStyle::Keypad: {
        // The display takes the top quarter and the keys start at 0.32 of the height, so a narrow
        // band stays free between them.
        Display(p, QRectF(r.left(), r.top(), r.width(), r.height() * 0.25), QColor(150, 200, 90), QColor(30, 60, 20), 1);
        Keys pad{3, 3, QRectF(0, 0.32, 1, 0.68), {kWhite}};
        // The pad's own rectangle serves as the face here, so its fractions count from the pad and
        // not from the panel. The fixed seed lights the same pad keys on every model.
        KeyGrid(p, r, pad, 3);
        break;
    }
    case PanelStyle::Joystick: Knob(p, r.center(), std::min(r.width(), r.height()) / 2); break;
    case PanelStyle::None: break;
    }
}

QString ShownName(const std::string& model)
{
    return QString::fromStdString(model);
}

// Paints from back to front: metal, ears, keys, extra, then the name strip. Later shapes cover
// earlier ones, so the front must come first.
QImage PanelPicture(const Picture& picture, const std::string& model, bool small, unsigned seed)
{
    QImage image = Blank(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const PanelStyle style = StyleFor(model);
    const QRectF all(0, 0, picture.width, picture.height);
    Front(p, all, style.body);
    Ears(p, all, style.body);
    const double ear = std::max(3.0, all.width() / 18);
    // Only the large picture keeps 10 pixels at the bottom for the name; at 180 by 44 pixels its
    // face runs from 11 to 169 across and from 2 to 32 down.
    const double nameStrip = small ? 0 : 10;
    QRectF face = all.adjusted(ear + 1, 2, -ear - 1, -2 - nameStrip);
    KeyGrid(p, face, style.keys, seed);
    Extra(p, face, style, small);
    // Without a name the strip is left out but its space stays reserved, so a nameless large panel
    // has its keys laid out as on a named one.
    if (!small && !model.empty()) {
        const QRectF strip(ear + 1, picture.height - nameStrip - 1, picture.width - 2 * ear - 2, nameStrip - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 24));
        p.drawRect(strip);
        Label(p, strip, ShownName(model), QColor(235, 235, 235), 7.5);
    }
    return image;
}

QImage UnknownPanel(const Picture& picture, bool small)
{
    QImage image = Blank(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, picture.width, picture.height);
    Front(p, all, QColor(110, 112, 118));
    Ears(p, all, QColor(110, 112, 118));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(250, 250, 245));
    // Taken from the height alone, so the disc stays round whatever the width: a height of 50
    // gives 31 pixels.
    const double d = picture.height * 0.62;
    p.drawEllipse(QPointF(all.center().x(), all.center().y()), d / 2, d / 2);
    // Centred in the whole picture, which is also the centre of the disc.
    Label(p, all, "?", QColor(200, 30, 30), picture.height * (small ? 0.5 : 0.48));
    return image;
}

QImage GenericPanel(const Picture& picture, bool small)
{
    // The empty name does two things: StyleFor falls through to its last branch, and PanelPicture
    // writes no name strip.
    return PanelPicture(picture, "", small, 11);
}

// A rack unit's front with its ears; the face inside them.
QRectF RackUnit(QPainter& p, const Picture& picture, const QColor& body)
{
    // Switched on here for the callers too: the setting stays with the painter, so Controller and
    // SignalProcessor need not repeat it.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, picture.width, picture.height);
    Front(p, all, body);
    Ears(p, all, body);
    const double ear = std::max(3.0, all.width() / 18);
    return all.adjusted(ear + 2, 3, -ear - 2, -3);
}

QImage Controller(const Picture& picture, bool small)
{
    QImage image = Blank(picture);
    QPainter p(&image);
    const QRectF face = RackUnit(p, picture, QColor(70, 74, 80));
    // Card slots with status lamps.
    const int cards = small ? 7 : 10;
    // The cards share 72 percent of the face and the display starts at 75. On a face 200 pixels
    // wide, ten cards of 14.4 end at 144 and the display begins at 150.
    const double w = face.width() * 0.72 / cards;
    for (int i = 0; i < cards; ++i) {
        // Large pictures cut the cards at 0.78 of the height to make room for the name: on a face
        // 50 pixels high they end at 39 and the text starts at 41. Small ones have no name and use
        // the full height.
        const QRectF card(face.left() + i * w + 0.5, face.top(), w - 1, face.height() * (small ? 1 : 0.78));
        p.setPen(QPen(QColor(15, 15, 15), 0.6));
        p.setBrush(QColor(95, 100, 108));
        p.drawRect(card);
        p.setPen(Qt::NoPen);
        // Every third lamp is amber, starting with the first: cards 0, 3, 6 and 9 of ten.
        p.setBrush(i % 3 == 0 ? kAmber : kGreen);
        p.drawEllipse(QPointF(card.center().x(), card.top() + 3), 1.1, 1.1);
    }
    const QRectF side(face.left() + face.width() * 0.75, face.top(), face.width() * 0.25, face.height() * 0.45);
    Display(p, side, QColor(150, 200, 90), QColor(30, 60, 20), 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(side.left() + 3, face.bottom() - 4), 1.6, 1.6);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(side.left() + 8, face.bottom() - 4), 1.6, 1.6);
    if (!small)
        Label(p, QRectF(face.left(), face.bottom() - 9, face.width() * 0.72, 9), "QX-7", QColor(235, 235, 235), 7.5);
    return image;
}

QImage SignalProcessor(const Picture& picture, bool small)
{
    QImage image = Blank(picture);
    QPainter p(&image);
    const QRectF face = RackUnit(p, picture, QColor(46, 52, 60));
    // Level meters on the left, knobs on the right.
    const int meters = 6;
    const double mw = face.width() * 0.45 / meters;
    for (int i = 0; i < meters; ++i) {
        const QRectF m(face.left() + i * mw + 0.5, face.top() + 1, mw - 1.2, face.height() - 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 15, 15));
        p.drawRect(m);
        // For six meters the remainder equals i, so the levels climb in steps from 0.35 on the
        // left to 0.85 on the right.
        const double level = m.height() * (0.35 + 0.1 * ((i * 7) % 6));
        // The gradient spans the whole slot and not just the bar, so a colour belongs to a height.
        // Yellow sits at 0.7, and only the two highest bars, 0.75 and 0.85, reach beyond it
        // towards red.
        QLinearGradient g(m.bottomLeft(), m.topLeft());
        g.setColorAt(0, kGreen);
        g.setColorAt(0.7, kYellow);
        g.setColorAt(1, kRed);
        p.setBrush(g);
        p.drawRect(QRectF(m.left(), m.bottom() - level, m.width(), level));
    }
    const double r = face.height() * (small ? 0.18 : 0.16);
    // Three columns at 58, 73 and 88 percent of the width and two rows at 28 and 74 percent of the
    // height, clear of the meters, which end at 45 percent.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            Knob(p, QPointF(face.left() + face.width() * (0.58 + 0.15 * i), face.top() + face.height() * (0.28 + 0.46 * j)), r);
    return image;
}

QImage Computer(const Picture& picture, bool small)
{
    QImage image = Blank(picture);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = picture.width, h = picture.height;
    // The lid with its screen.
    const QRectF lid(w * 0.16, 0.5, w * 0.68, h * 0.66);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(60, 62, 68));
    p.drawRoundedRect(lid, 3, 3);
    // The inset leaves the lid visible as a frame around the screen.
    const QRectF screen = lid.adjusted(w * 0.035, h * 0.05, -w * 0.035, -h * 0.06);
    QLinearGradient sky(screen.topLeft(), screen.bottomLeft());
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(30, 70, 140));
    p.setBrush(sky);
    p.setPen(QPen(QColor(10, 10, 10), 0.8));
    p.drawRect(screen);
    // A small diagram on the screen: a box, a trunk and three devices.
    p.setPen(QPen(QColor(230, 240, 255), 0.8));
    p.setBrush(QColor(230, 240, 255));
    // Everything in the diagram is a fraction of the screen, so it shrinks with the picture and
    // stays inside the frame.
    const double sx = screen.left(), sy = screen.top(), sw = screen.width(), sh = screen.height();
    p.drawRect(QRectF(sx + sw * 0.08, sy + sh * 0.12, sw * 0.18, sh * 0.2));
    // The trunk leaves the box at its middle, 0.17 being halfway between 0.08 and 0.26, and turns
    // right below the devices.
    p.drawLine(QPointF(sx + sw * 0.17, sy + sh * 0.32), QPointF(sx + sw * 0.17, sy + sh * 0.72));
    p.drawLine(QPointF(sx + sw * 0.17, sy + sh * 0.72), QPointF(sx + sw * 0.86, sy + sh * 0.72));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(sx + sw * (0.32 + 0.2 * i), sy + sh * 0.46, sw * 0.12, sh * 0.14));
    p.drawLine(QPointF(sx + sw * 0.26, sy + sh * 0.22), QPointF(sx + sw * 0.86, sy + sh * 0.22));
    // The base with its keyboard, in perspective.
    QPolygonF base;
    // The upper edge spans 14 to 86 percent of the width and the lower edge nearly all of it. The
    // last 3 pixels of height are left for the front edge drawn below.
    base << QPointF(w * 0.14, h * 0.68) << QPointF(w * 0.86, h * 0.68) << QPointF(w - 0.5, h - 3)
         << QPointF(0.5, h - 3);
    QLinearGradient metal(0, h * 0.68, 0, h);
    metal.setColorAt(0, QColor(200, 202, 208));
    metal.setColorAt(1, QColor(140, 142, 150));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(metal);
    p.drawPolygon(base);
    p.setBrush(QColor(110, 112, 120));
    p.drawRect(QRectF(0.5, h - 3, w - 1, 2.5));
    p.setPen(QPen(QColor(70, 72, 80), small ? 0.6 : 0.8));
    const int keyRows = 3;
    // The bound is inclusive, so three rows of keys get four lines.
    for (int r = 0; r <= keyRows; ++r) {
        // Runs from 0.5 / 4.6 = 0.11 to 3.5 / 4.6 = 0.76. For a height of 100 the lines lie
        // between about 71 and 90, which matches the lower end of the column lines at 0.90.
        const double t = (r + 0.5) / (keyRows + 1.6);
        const double y = h * 0.68 + t * (h * 0.29);
        // Slides from 14 towards 8 percent of the width as t grows, so the lines get longer
        // towards the viewer; the right end mirrors the left.
        const double left = w * 0.14 * (1 - t) + w * 0.08 * t;
        p.drawLine(QPointF(left + w * 0.04, y), QPointF(w - left - w * 0.04, y));
    }
    // Eleven lines part twelve columns. They stand closer at the top than at the bottom, and only
    // the middle one, c = 6, is upright, at half the width in both places.
    for (int c = 1; c < 12; ++c) {
        const double top = w * 0.2 + (w * 0.6) * c / 12;
        const double bottom = w * 0.13 + (w * 0.74) * c / 12;
        p.drawLine(QPointF(top, h * 0.69), QPointF(bottom, h * 0.90));
    }
    p.setBrush(QColor(170, 172, 180));
    p.drawRect(QRectF(w * 0.4, h * 0.91, w * 0.2, h * 0.05));
    return image;
}

// The ten 16x16 images of the device panes, one strip: 0 folder, 1 closed folder, 2 network,
// 3 device, 4 controller, 5 processor, 6 device type / destination, 7 computer, 8 source, 9 panel.
QImage PaneImages()
{
    QImage image(160, 16, QImage::Format_ARGB32);
    // These images are opaque on white, unlike the pictures that start from Blank.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the image's left edge, so each block below draws in coordinates from 0
    // to 16. The reset is needed because translate adds up: without it, going from image 1 to
    // image 2 would end at 48 instead of 32.
    auto at = [&](int i) { p.resetTransform(); p.translate(16 * i, 0); };
    const QPen ink(QColor(30, 30, 30), 1);
    // 0, 1: folders.
    for (int i : {0, 1}) {
        at(i);
        p.setPen(ink);
        p.setBrush(QColor(235, 190, 60));
        p.drawRect(QRectF(1.5, 3.5, 6, 3));
        // The tab keeps the darker yellow in both; only the open folder gets a lighter front.
        p.setBrush(i == 0 ? QColor(250, 215, 100) : QColor(235, 190, 60));
        p.drawRect(QRectF(1.5, 5.5, 13, 8));
    }
    // 2: network.
    at(2);
    p.setPen(ink);
    p.setBrush(QColor(90, 150, 220));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    // 3: a rack device.
    at(3);
    p.setPen(ink);
    p.setBrush(QColor(80, 86, 96));
    p.drawRect(QRectF(1.5, 4.5, 13, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(4, 8), 1.2, 1.2);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(7, 8), 1.2, 1.2);
    // 4: controller.
    at(4);
    p.setPen(ink);
    p.setBrush(QColor(70, 74, 80));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (double x : {4.0, 6.5, 9.0})
        p.drawLine(QPointF(x, 4), QPointF(x, 12));
    // 5: processor.
    at(5);
    p.setPen(ink);
    p.setBrush(QColor(46, 52, 60));
    p.drawRect(QRectF(1.5, 4.5, 13, 7));
    p.setBrush(QColor(220, 220, 220));
    p.drawEllipse(QPointF(10, 8), 2, 2);
    // 6: a device type or destination: a small panel front.
    at(6);
    p.setPen(ink);
    // The same body colour as rlp in StyleFor; keep the two alike.
    p.setBrush(QColor(52, 64, 82));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setPen(Qt::NoPen);
    for (int c = 0; c < 4; ++c) {
        p.setBrush(c % 2 ? kGreen : kAmber);
        // Steps of 2.8 put the last key's right edge at 13.4, inside the outline at 14.5.
        p.drawRect(QRectF(3 + c * 2.8, 6, 2, 3));
    }
    // 7: computer.
    at(7);
    p.setPen(ink);
    p.setBrush(QColor(60, 120, 200));
    p.drawRect(QRectF(3.5, 2.5, 9, 7));
    p.setBrush(QColor(190, 190, 195));
    p.drawRect(QRectF(1.5, 10.5, 13, 3));
    // 8: a source: a camera.
    at(8);
    p.setPen(ink);
    p.setBrush(QColor(60, 60, 66));
    p.drawRect(QRectF(1.5, 5.5, 9, 6));
    QPolygonF lens;
    // Widens away from the body, and is filled with the body's pen and brush, which are still set.
    lens << QPointF(10.5, 7.5) << QPointF(14.5, 5.5) << QPointF(14.5, 11.5) << QPointF(10.5, 9.5);
    p.drawPolygon(lens);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(4, 4), 1.3, 1.3);
    // 9: a panel that answered the roll call.
    at(9);
    p.setPen(ink);
    // The same body colour as mkp in StyleFor.
    p.setBrush(QColor(58, 58, 62));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            // Row plus column gives a chequered pattern, with red at the top left.
            p.setBrush((r + c) % 2 ? kGreen : kRed);
            p.drawRect(QRectF(3 + c * 2.8, 5 + r * 3.2, 2, 2.2));
        }
    return image;
}

// Cursor 296: the device being dragged, a small panel with an arrow.
QImage DragCursor()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow;
    // The tip lies one pixel in from the corner, which leaves room for the outline. White around
    // black keeps the arrow visible on light and dark ground.
    arrow << QPointF(1, 1) << QPointF(1, 17) << QPointF(5, 13) << QPointF(8, 20) << QPointF(10.5, 19)
          << QPointF(7.5, 12) << QPointF(13, 12);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(52, 64, 82));
    // Placed at the lower right, clear of the arrow's tip; the five keys end at 29.5, inside the
    // right edge at 30.5.
    p.drawRect(QRectF(12.5, 18.5, 18, 11));
    p.setPen(Qt::NoPen);
    for (int c = 0; c < 5; ++c) {
        p.setBrush(c % 2 ? kGreen : kAmber);
        p.drawRect(QRectF(14.5 + c * 3.2, 22, 2.2, 3.5));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is constructed.
    // Offscreen lets the tool run without a display; the object itself is still needed for the
    // fonts used by Label.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The default is relative, so without an argument the tool has to be started from the top of
    // the source tree.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("res/diagram");

    // Size and file name come from one record here and in the calls below, so they cannot drift
    // apart; the flag has to be kept in step with the record by hand.
    Save(Computer(CSystemDiagram::kComputer, false), CSystemDiagram::kComputer.id);
    Save(Computer(CSystemDiagram::kComputerSmall, true), CSystemDiagram::kComputerSmall.id);
    Save(Controller(CSystemDiagram::kController, false), CSystemDiagram::kController.id);
    Save(Controller(CSystemDiagram::kControllerSmall, true), CSystemDiagram::kControllerSmall.id);
    Save(GenericPanel(CSystemDiagram::kGenericPanel, false), CSystemDiagram::kGenericPanel.id);
    Save(GenericPanel(CSystemDiagram::kGenericPanelSmall, true), CSystemDiagram::kGenericPanelSmall.id);
    Save(SignalProcessor(CSystemDiagram::kSignalProcessor, false), CSystemDiagram::kSignalProcessor.id);
    Save(SignalProcessor(CSystemDiagram::kSignalProcessorSmall, true), CSystemDiagram::kSignalProcessorSmall.id);
    Save(UnknownPanel(CModelNames::kUnknownPanelPicture, false), CModelNames::kUnknownPanelPicture.id);
    Save(UnknownPanel(CModelNames::kUnknownPanelSmallPicture, true), CModelNames::kUnknownPanelSmallPicture.id);
    // Both sizes of a model get the same seed and so light the same keys. The seed follows the
    // order of the table: a row inserted in the middle shifts the pattern of the panels after it.
    unsigned seed = 1;
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        // Skipped rows do not use up a seed; the controller's pictures were drawn above.
        if (row.family == CModelNames::Family::Controller)
            continue;
        const std::string model(row.model);
        Save(PanelPicture(row.picture, model, false, seed), row.picture.id);
        Save(PanelPicture(row.smallPicture, model, true, seed), row.smallPicture.id);
        ++seed;
    }
    // These two ids are written out here instead of read from a table, so no table entry may use
    // them.
    Save(PaneImages(), 202);
    Save(DragCursor(), 296);
    // With a second argument: every picture of the folder three times enlarged on one sheet,
    // to judge the artwork.
    if (argc > 2) {
        // Lists what the folder holds, not what this run drew, so PNGs left from earlier runs
        // appear too. The order is that of text, which puts 1000.png before 202.png.
        const QStringList files = QDir(g_folder).entryList({"*.png"}, QDir::Files, QDir::Name);
        QImage sheet(1800, 1400, QImage::Format_ARGB32);
        sheet.fill(QColor(128, 128, 128));
        QPainter p(&sheet);
        int x = 4, y = 4, rowHeight = 0;
        for (const QString& file : files) {
            const QImage image(g_folder + "/" + file);
            // The painter has no smoothing set for images, so each pixel shows as a sharp block of
            // three by three.
            const QSize size = image.size() * 3;
            // Pictures 180 pixels wide take 540 here and start at 4, 552 and 1100; a fourth would
            // end at 2188, beyond 1800, and opens a new row.
            if (x + size.width() > sheet.width()) {
                x = 4;
                y += rowHeight + 16;
                rowHeight = 0;
            }
            p.drawImage(QRect(QPoint(x, y), size), image);
            p.drawText(x, y + size.height() + 12, file);
            x += size.width() + 8;
            // The tallest picture decides how far down the next row starts; the 16 pixels added at
            // the wrap hold the file names.
            rowHeight = std::max(rowHeight, size.height());
        }
        sheet.save(QString::fromLocal8Bit(argv[2]));
    }
    return 0;
}
