#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QRect>
#include <QSize>

#include "panels/framework/FunctionDef.h"

class QPainter;

inline QColor ToQColor(ColorRef color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Splits a device name by the group its catalogue gives it (the controller page's model). The
// labeler asks only for names with blanks between their text and their number.
class CDeviceNameSplitter {
public:
    virtual ~CDeviceNameSplitter() = default;
    // kind 1 looks in the source catalogue, 2 in the destination catalogue, by 8-character
    // name. True when the device is there and its 8-character group has a name: textPart is
    // then the group's name and numberPart the rest of the device's name.
    virtual bool SplitByGroup(int kind, const std::string& name, std::string& textPart,
                              std::string& numberPart) const = 0;
};

// A device name as a key shows it in one line: its text part, then its number part, with one
// blank between them when the name has one there.
struct DeviceNameParts {
    std::string text;
    std::string number;
    bool blank = false;
};

// Draws the texts of panel keys: fits a text into a key by dropping characters from its end,
// shortens device names so that their number stays readable, draws one, two or three lines,
// split labels and bitmaps. Every editor's DrawPanel builds one for the paint.
//
// Rectangles are given as the design gives them, (left, top, right, bottom) with the right and
// bottom edges outside: Rect(l, t, r, b). Each operation draws with the colours it is given and
// leaves the painter's pen, background and font as they were. Texts are measured by the
// measure function (by default the painter's font metrics), which tests replace.
// User-interface thread only, like every painter.
class CLabeler {
public:
    // Width and height of a text in the painter's current font.
    using TextMeasure = std::function<QSize(QPainter&, const std::string&)>;

    explicit CLabeler(TextMeasure measure = {}, const CDeviceNameSplitter* splitter = nullptr);

    static QRect Rect(int left, int top, int right, int bottom);

    // 1 when the text (shortened from its end as needed) fits strictly inside the width and
    // was drawn centred; an empty text fits. 0 when not even one character fits: nothing is
    // drawn. With the small-icons setting on, an 8-point Arial is used.
    int DrawFittedText(QPainter& dc, const QRect& rect, const std::string& text);
    int DrawTextColored(QPainter& dc, const QRect& rect, const std::string& text, ColorRef textColor,
                        ColorRef backColor);
    // One line when second is empty, else two lines around the middle (the second only when
    // the first fitted). The result of the last line drawn.
    int DrawButtonText(QPainter& dc, const QRect& rect, const std::string& first, const std::string& second,
                       ColorRef textColor, ColorRef backColor);
    // The upper label in the upper three fifths, the lower one in the lower three fifths; an
    // empty lower label gives the upper one the whole key. The result of the last label drawn.
    int DrawSplitLabels(QPainter& dc, const QRect& rect, const std::string& upper, const std::string& lower,
                        ColorRef upperText, ColorRef lowerText, ColorRef upperBack, ColorRef lowerBack);
    // Three lines in thirds; stops at the first line that does not fit and returns its result.
    int DrawThreeLines(QPainter& dc, const QRect& rect, const std::string& first, const std::string& second,
                       const std::string& third, ColorRef textColor, ColorRef backColor);
    // The name trimmed and shortened to the key's width: with numbered 1 its text part loses
    // characters down to two, then the leading zeros of its number go, then the blank between
    // them, and only then characters from its end. kind 1 or 2 lets a name with a gap take
    // its group's name as its text part (CDeviceNameSplitter). 0 when nothing of a name fits.
    int DrawDeviceName(QPainter& dc, const QRect& rect, const std::string& name, ColorRef textColor,
                       ColorRef backColor, int numbered, int kind);
    // A name split already (a catalogue device's by its group), shortened in the steps of
    // DrawDeviceName with numbered 1, until the drawing takes it whole, and drawn.
    int DrawDeviceNameParts(QPainter& dc, const QRect& rect, const DeviceNameParts& parts, ColorRef textColor,
                            ColorRef backColor);
    // Three names in thirds; bit 1, 2, 4 of highlightBits draws the first, second, third name
    // in the highlight colour. The result of the last name drawn.
    int DrawThreeDeviceNames(QPainter& dc, const QRect& rect, const std::string& first, const std::string& second,
                             const std::string& third, ColorRef textColor, ColorRef backColor,
                             ColorRef highlightColor, int highlightBits);
    // The bitmap centred, cropped to the rectangle less 6 pixels where it is larger. 1 when
    // the bitmap could be loaded.
    int DrawBitmapCentered(QPainter& dc, const QRect& rect, int bitmapId);
    // The whole bitmap with its top-left corner at (x, y); covered gets its rectangle.
    int DrawBitmapAt(QPainter& dc, int x, int y, int bitmapId, QRect* covered = nullptr);

    // The name as DrawDeviceName would draw it in a rectangle of that width (before the final
    // fitting), measured with the painter's font.
    std::string ShortenDeviceName(QPainter& dc, int width, const std::string& name, int numbered, int kind) const;

private:
    QSize Measure(QPainter& dc, const std::string& text) const;
    // The parts joined and shortened until no wider than width; keepNumber: numbered 1.
    std::string ShortenParts(QPainter& dc, int width, DeviceNameParts parts, bool keepNumber) const;
    // The shortened name drawn; hadText: there was a name to shorten.
    int DrawShortened(QPainter& dc, const QRect& rect, const std::string& shortened, bool hadText, ColorRef textColor,
                      ColorRef backColor);
    int FitAndDraw(QPainter& dc, const QRect& rect, std::string text);

    TextMeasure measure_;
    const CDeviceNameSplitter* splitter_;
};
