/*
 * Draws key texts and bitmaps into rectangles whose right and bottom edges lie outside. Text
 * drawing ends in FitAndDraw, which cuts characters from the end until the text is narrower than
 * its rectangle and then centres it. The multi-line methods only divide the rectangle and pass
 * each part on. Device names first go through ShortenParts, which gives up the less important
 * pieces before the number, and are then drawn like other coloured text. Colours are set for the
 * length of one operation by ColourScope, which puts the painter's own back.
 */
#include "panels/framework/Labeler.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "model/ConfNameFormatter.h"
#include "panels/framework/Bitmaps.h"

namespace {

// QRect::right() answers x + width - 1, the last pixel inside; the edge used here is one further.
// For x 10 and width 50 this gives 60, not 59.
int RightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

int BottomOf(const QRect& rect)
{
    return rect.y() + rect.height();
}

// Removes the last character, a whole UTF-8 sequence.
void DropLastChar(std::string& text)
{
    // Bytes of the form 10xxxxxx continue a character, so they are removed until the byte that
    // begins it has gone too. For C3 A9, A9 is a continuation byte and the loop goes on; C3 is
    // not, and it ends there.
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

// Sets the text and background colours of one operation and gives the old ones back.
class ColourScope {
public:
    // Pen and background are copied before SetColours replaces them, and the destructor restores
    // these copies on every way out of the drawing method.
    ColourScope(QPainter& dc, ColorRef text, ColorRef back) : dc_(dc), pen_(dc.pen()), back_(dc.background())
    {
        SetColours(text, back);
    }
    ~ColourScope()
    {
        dc_.setPen(pen_);
        dc_.setBackground(back_);
    }
    void SetColours(ColorRef text, ColorRef back)
    {
        dc_.setPen(ToQColor(text));
        dc_.setBackground(ToQColor(back));
    }

private:
    QPainter& dc_;
    QPen pen_;
    QBrush back_;
};

}  // namespace

// The splitter is kept as a plain pointer and never deleted here, so it must outlive the labeler;
// with nullptr, names are split by their text alone.
CLabeler::CLabeler(TextMeasure measure, const CDeviceNameSplitter* splitter)
    : measure_(std::move(measure)), splitter_(splitter)
{
}

QRect CLabeler::Rect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QSize CLabeler::Measure(QPainter& dc, const std::string& text) const
{
    if (measure_)
        return measure_(dc, text);
    const QFontMetrics metrics(dc.font());
    return QSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
}

int CLabeler::DrawFittedText(QPainter& dc, const QRect& rect, const std::string& text)
{
    if (!CConfNameFormatter::UseSmallIcons())
        return FitAndDraw(dc, rect, text);
    const QFont old = dc.font();
    // The font must change before FitAndDraw, because the text is measured in the painter's
    // current font; measuring in another would cut it at the wrong place.
    dc.setFont(QFont("Arial", 8));
    const int result = FitAndDraw(dc, rect, text);
    dc.setFont(old);
    return result;
}

int CLabeler::FitAndDraw(QPainter& dc, const QRect& rect, std::string text)
{
    // An empty text has nothing to fit; one shortened to nothing did not fit.
    if (text.empty())
        return 1;
    const int available = rect.width();
    QSize size = Measure(dc, text);
    // The comparison is strict: in a rectangle 40 wide a text of 40 still loses a character and
    // one of 39 is drawn. A width of zero or less ends with an empty text and 0.
    while (size.width() >= available) {
        DropLastChar(text);
        if (text.empty())
            return 0;
        size = Measure(dc, text);
    }
    // The centre is the mean of the outside edges: from 10 to 60 it is 35, so a text 20 wide
    // starts at 25.
    const int cx = (rect.x() + RightOf(rect)) / 2;
    const int cy = (rect.y() + BottomOf(rect)) / 2;
    dc.drawText(QRect(cx - size.width() / 2, cy - size.height() / 2, size.width(), size.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, QString::fromStdString(text));
    return 1;
}

int CLabeler::DrawTextColored(QPainter& dc, const QRect& rect, const std::string& text, ColorRef textColor,
                              ColorRef backColor)
{
    ColourScope colours(dc, textColor, backColor);
    return DrawFittedText(dc, rect, text);
}

int CLabeler::DrawButtonText(QPainter& dc, const QRect& rect, const std::string& first, const std::string& second,
                             ColorRef textColor, ColorRef backColor)
{
    ColourScope colours(dc, textColor, backColor);
    if (second.empty())
        return DrawFittedText(dc, rect, first);
    const int h1 = Measure(dc, first).height();
    const int h2 = Measure(dc, second).height();
    // The lines meet at the middle, each in a strip one pixel higher than its text. In a key from
    // 0 to 40 with texts 12 high, the first gets 7 to 20 and the second 20 to 33.
    const int middle = rect.y() + rect.height() / 2;
    const int result = DrawFittedText(dc, Rect(rect.x(), middle - h1 - 1, RightOf(rect), middle), first);
    if (result == 0)
        return result;
    return DrawFittedText(dc, Rect(rect.x(), middle, RightOf(rect), middle + h2 + 1), second);
}

int CLabeler::DrawSplitLabels(QPainter& dc, const QRect& rect, const std::string& upper, const std::string& lower,
                              ColorRef upperText, ColorRef lowerText, ColorRef upperBack, ColorRef lowerBack)
{
    ColourScope colours(dc, upperText, upperBack);
    if (lower.empty())
        return DrawFittedText(dc, rect, upper);
    // The two parts overlap by about a fifth: at height 50 each is 30 high, the upper from 0 to 30
    // and the lower from 20 to 50. The upper label's result is not kept.
    const int part = rect.height() * 3 / 5;
    DrawFittedText(dc, Rect(rect.x(), rect.y(), RightOf(rect), rect.y() + part), upper);
    // The same scope changes colours for the second label; its destructor still restores what the
    // painter had before the first.
    colours.SetColours(lowerText, lowerBack);
    return DrawFittedText(dc, Rect(rect.x(), BottomOf(rect) - part, RightOf(rect), BottomOf(rect)), lower);
}

int CLabeler::DrawThreeLines(QPainter& dc, const QRect& rect, const std::string& first, const std::string& second,
                             const std::string& third, ColorRef textColor, ColorRef backColor)
{
    // Whole pixels only: at height 50 the lines are 16 high and the last two pixels at the bottom
    // stay unused.
    const int c = rect.height() / 3;
    const std::string* texts[] = {&first, &second, &third};
    int result = 1;
    for (int line = 0; line < 3 && result != 0; ++line) {
        const QRect lineRect = Rect(rect.x(), rect.y() + line * c, RightOf(rect), rect.y() + (line + 1) * c);
        result = DrawTextColored(dc, lineRect, *texts[line], textColor, backColor);
    }
    return result;
}

std::string CLabeler::ShortenDeviceName(QPainter& dc, int width, const std::string& deviceName, int numbered,
                                        int kind) const
{
    std::string name = deviceName;
    CConfNameFormatter::Trim(name, 2);
    const bool gap = CConfNameFormatter::CountGapBlanks(name) != 0;
    DeviceNameParts parts;
    // The tests run from left to right, so the splitter is asked only when there is one, the name
    // has a gap and the kind names a catalogue.
    const bool byGroup =
        gap && (kind == 1 || kind == 2) && splitter_ && splitter_->SplitByGroup(kind, name, parts.text, parts.number);
    // Both parts are set anew from the whole name, whatever a splitter that answered false may
    // have left in them. Each helper then works in place on its own copy.
    if (!byGroup) {
        parts.number = name;
        CConfNameFormatter::GetNumberSuffix(parts.number);
        parts.text = name;
        CConfNameFormatter::GetNameBase(parts.text);
    }
    parts.blank = gap;
    // A name may be a pixel wider than the key here; the drawing cuts that pixel off its end.
    return ShortenParts(dc, width + 1, std::move(parts), numbered == 1);
}

std::string CLabeler::ShortenParts(QPainter& dc, int width, DeviceNameParts parts, bool keepNumber) const
{
    // These names refer to the fields of the by-value copy, so the steps below shorten that copy,
    // the caller's parts stay whole, and joined() sees each change.
    auto& [text, number, blank] = parts;
    auto joined = [&] { return text + (blank ? " " : "") + number; };
    std::string name = joined();
    while (!name.empty() && width < Measure(dc, name).width()) {
        if (!keepNumber) {
            DropLastChar(name);
            continue;
        }
        // Each turn gives up one thing and measures again. "ABCD 007" becomes "ABC 007", "AB 007",
        // "AB 07", "AB 7" and "AB7"; then keepNumber is switched off and the end is cut, giving
        // "AB" and "A". As every turn removes something or turns the switch, the loop ends.
        if (text.size() > 2)
            DropLastChar(text);
        else if (!number.empty() && number.front() == '0')
            number.erase(0, 1);
        else if (blank)
            blank = false;
        else
            keepNumber = false;
        name = joined();
    }
    return name;
}

int CLabeler::DrawShortened(QPainter& dc, const QRect& rect, const std::string& shortened, bool hadText,
                            ColorRef textColor, ColorRef backColor)
{
    // A name shortened to nothing did not fit, as in DrawFittedText.
    if (shortened.empty() && hadText)
        return 0;
    return DrawTextColored(dc, rect, shortened, textColor, backColor);
}

int CLabeler::DrawDeviceName(QPainter& dc, const QRect& rect, const std::string& name, ColorRef textColor,
                             ColorRef backColor, int numbered, int kind)
{
    // A name of blanks alone counts as no text: when it shortens to nothing, the result is that of
    // an empty text, 1, and not a failed fit.
    return DrawShortened(dc, rect, ShortenDeviceName(dc, rect.width(), name, numbered, kind),
                         name.find_first_not_of(' ') != std::string::npos, textColor, backColor);
}

int CLabeler::DrawDeviceNameParts(QPainter& dc, const QRect& rect, const DeviceNameParts& parts, ColorRef textColor,
                                  ColorRef backColor)
{
    // Shortened until the drawing takes it whole, so that its end, the number, is never cut.
    return DrawShortened(dc, rect, ShortenParts(dc, rect.width() - 1, parts, true),
                         !parts.text.empty() || !parts.number.empty(), textColor, backColor);
}

int CLabeler::DrawThreeDeviceNames(QPainter& dc, const QRect& rect, const std::string& first,
                                   const std::string& second, const std::string& third, ColorRef textColor,
                                   ColorRef backColor, ColorRef highlightColor, int highlightBits)
{
    const int c = rect.height() / 3;
    const std::string* names[] = {&first, &second, &third};
    int result = 1;
    for (int line = 0; line < 3; ++line) {
        // The last line reaches the key's bottom edge and takes up the remainder: at height 50 the
        // lines are 16, 16 and 18 high.
        const int bottom = line == 2 ? BottomOf(rect) : rect.y() + (line + 1) * c;
        const QRect lineRect = Rect(rect.x(), rect.y() + line * c, RightOf(rect), bottom);
        const ColorRef color = (highlightBits & (1 << line)) ? highlightColor : textColor;
        // A name that does not fit does not stop the ones after it, unlike in DrawThreeLines. Kind
        // 0 keeps the splitter out.
        result = DrawDeviceName(dc, lineRect, *names[line], color, backColor, 1, 0);
    }
    return result;
}

int CLabeler::DrawBitmapCentered(QPainter& dc, const QRect& rect, int bitmapId)
{
    const QPixmap bitmap = LoadBitmapResource(bitmapId);
    if (bitmap.isNull())
        return 0;
    int width = bitmap.width();
    int height = bitmap.height();
    // A bitmap 32 wide in a rectangle 30 wide is cut to 24 columns, taken from its left side.
    if (rect.width() < width)
        width = rect.width() - 6;
    if (rect.height() < height)
        height = rect.height() - 6;
    // In a very small rectangle the cropped size falls to zero or below, which drawPixmap would
    // take as "up to the bitmap's edge" and draw uncropped. The result is still 1, as the bitmap
    // was loaded.
    if (width <= 0 || height <= 0)
        return 1;
    const int x = (rect.x() + RightOf(rect)) / 2 - width / 2;
    const int y = (rect.y() + BottomOf(rect)) / 2 - height / 2;
    dc.drawPixmap(x, y, bitmap, 0, 0, width, height);
    return 1;
}

int CLabeler::DrawBitmapAt(QPainter& dc, int x, int y, int bitmapId, QRect* covered)
{
    const QPixmap bitmap = LoadBitmapResource(bitmapId);
    if (bitmap.isNull())
        return 0;
    dc.drawPixmap(x, y, bitmap);
    // When the bitmap cannot be loaded, covered keeps the value the caller gave it.
    if (covered)
        *covered = QRect(x, y, bitmap.width(), bitmap.height());
    return 1;
}
