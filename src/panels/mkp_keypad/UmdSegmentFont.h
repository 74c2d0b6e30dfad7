#pragma once

#include <cstdint>

#include <QLine>
#include <QRect>

// The display panel's 16-segment character font: for each character code 0..127 the segments a
// cell lights. One constant table serves every drawing. Only 56 characters light segments
// ("$", "(", ")", "*", "+", ",", "-", "/", the digits, "<", "=", ">", the capital letters, "[",
// "\", "]", "^", "_", "`", "{", "|", "}"); every other code, the lower-case letters among them
// (a cell upper-cases its character before it looks it up), shows nothing.
//
// A segment is a straight line in the glyph box (left L, top T, right R, bottom B, with
// MX = L + (R - L) / 2 and MY = T + (B - T) / 2): 0 and 1 the top halves, 2 and 9 the left
// halves, 6 and 13 the right halves, 14 and 15 the bottom halves, 7 and 8 the middle halves,
// 4 and 11 the centre halves, 3, 5, 10 and 12 the diagonals from the corners to the centre.
class CUmdSegmentFont {
public:
    static constexpr int kSegments = 16;

    // The segments the code lights, bit k for segment k; 0 for a code outside 0..127.
    static uint16_t Segments(int code);
    static bool IsLit(int code, int segment) { return (Segments(code) >> segment & 1) != 0; }
    // Segment k as a line in the box; the box's right and bottom are left + width and
    // top + height (the edges as the face counts them).
    static QLine SegmentLine(int segment, const QRect& box);
};
