/*
 * Turns a character code into the set of segments to light, and a segment number into a line
 * within a given box. The readable glyph list is folded once into a table of 16-bit masks, which
 * Segments reads after a range check; codes without a glyph keep mask 0. SegmentLine does not use
 * that table: the two sides share only the numbering 0..15, so a renumbering has to be made in
 * both.
 */
#include "panels/mkp_keypad/UmdSegmentFont.h"

#include <array>
#include <initializer_list>

namespace {

// Segment numbers must lie in 0..15, since each becomes one bit of a 16-bit mask.
struct Glyph {
    char character;
    std::initializer_list<int> segments;
};

// The characters that light segments, as the panel's font draws them.
const Glyph kGlyphs[] = {
    {'$', {0, 1, 2, 4, 7, 8, 11, 13, 14, 15}}, {'(', {0, 1, 2, 9, 14, 15}},
    {')', {0, 1, 6, 13, 14, 15}},              {'*', {3, 4, 5, 7, 8, 10, 11, 12}},
    {'+', {4, 7, 8, 11}},                      {',', {10}},
    {'-', {7, 8}},                             {'/', {5, 10}},
    {'0', {0, 1, 2, 5, 6, 9, 10, 13, 14, 15}}, {'1', {0, 4, 11, 14, 15}},
    {'2', {0, 1, 6, 7, 8, 9, 14, 15}},         {'3', {0, 1, 6, 7, 8, 13, 14, 15}},
    {'4', {2, 6, 7, 8, 13}},                   {'5', {0, 1, 2, 7, 8, 13, 14, 15}},
    {'6', {0, 1, 2, 7, 8, 9, 13, 14, 15}},     {'7', {0, 1, 5, 10}},
    {'8', {0, 1, 2, 6, 7, 8, 9, 13, 14, 15}},  {'9', {0, 1, 2, 6, 7, 8, 13}},
    {'<', {5, 12}},                            {'=', {7, 8, 14, 15}},
    {'>', {3, 10}},                            {'A', {0, 1, 2, 6, 7, 8, 9, 13}},
    {'B', {0, 1, 4, 6, 8, 11, 13, 14, 15}},    {'C', {0, 1, 2, 9, 14, 15}},
    {'D', {0, 1, 4, 6, 11, 13, 14, 15}},       {'E', {0, 1, 2, 7, 8, 9, 14, 15}},
    {'F', {0, 1, 2, 7, 8, 9}},                 {'G', {0, 1, 2, 8, 9, 13, 14, 15}},
    {'H', {2, 6, 7, 8, 9, 13}},                {'I', {0, 1, 4, 11, 14, 15}},
    {'J', {6, 9, 13, 14, 15}},                 {'K', {4, 5, 11, 12}},
    {'L', {2, 9, 14, 15}},                     {'M', {2, 3, 5, 6, 9, 13}},
    {'N', {2, 3, 6, 9, 12, 13}},               {'O', {0, 1, 2, 6, 9, 13, 14, 15}},
    {'P', {0, 1, 2, 6, 7, 8, 9}},              {'Q', {0, 1, 2, 6, 9, 12, 13, 14, 15}},
    {'R', {0, 1, 2, 6, 7, 8, 9, 12}},          {'S', {0, 1, 2, 7, 8, 13, 14, 15}},
    {'T', {0, 1, 4, 11}},                      {'U', {2, 6, 9, 13, 14, 15}},
    {'V', {2, 5, 9, 10}},                      {'W', {2, 6, 9, 10, 12, 13}},
    {'X', {3, 5, 10, 12}},                     {'Y', {3, 5, 11}},
    {'Z', {0, 1, 5, 10, 14, 15}},              {'[', {1, 4, 11, 15}},
    {'\\', {3, 12}},                           {']', {0, 4, 11, 14}},
    {'^', {5, 6}},                             {'_', {14, 15}},
    {'`', {3}},                                {'{', {1, 4, 7, 11, 15}},
    {'|', {4, 11}},                            {'}', {0, 4, 8, 11, 14}},
};

// A glyph added with a code of 128 or more would be written past the end of the table.
constexpr int kCodes = 128;

const std::array<uint16_t, kCodes>& SegmentTable()
{
    // Built on the first call; C++ runs this initialisation once even when several threads arrive
    // together, and later calls only read.
    static const std::array<uint16_t, kCodes> table = [] {
        std::array<uint16_t, kCodes> masks{};
        // '7' lists 0, 1, 5 and 10, so its mask is 1 + 2 + 32 + 1024 = 1059. The cast to unsigned
        // char keeps the index from going negative where char is signed.
        for (const Glyph& glyph : kGlyphs)
            for (int segment : glyph.segments)
                masks[static_cast<unsigned char>(glyph.character)] |= static_cast<uint16_t>(1u << segment);
        return masks;
    }();
    return table;
}

}  // namespace

uint16_t CUmdSegmentFont::Segments(int code)
{
    // The lower bound matters where char is signed: a character beyond 127 then arrives as a
    // negative code.
    return code >= 0 && code < kCodes ? SegmentTable()[code] : 0;
}

QLine CUmdSegmentFont::SegmentLine(int segment, const QRect& box)
{
    const int l = box.left();
    const int t = box.top();
    // QRect::right() is left + width - 1, so the far edges are worked out from the size. A box at
    // 10, 20 that is 8 wide and 12 high gives r = 18, b = 32, mx = 14 and my = 26.
    const int r = box.left() + box.width();
    const int b = box.top() + box.height();
    // Halves round down, so a width of 7 splits into 3 and 4; both halves use the same mx and
    // still meet.
    const int mx = l + (r - l) / 2;
    const int my = t + (b - t) / 2;
    switch (segment) {
    case 0: return {l, t, mx, t};
    case 1: return {mx, t, r, t};
    case 2: return {l, t, l, my};
    case 3: return {l, t, mx, my};
    case 4: return {mx, t, mx, my};
    case 5: return {mx, my, r, t};
    case 6: return {r, t, r, my};
    case 7: return {l, my, mx, my};
    case 8: return {mx, my, r, my};
    case 9: return {l, my, l, b};
    // In the box above this runs from (10, 32) to (14, 26).
    case 10: return {l, b, mx, my};
    case 11: return {mx, my, mx, b};
    case 12: return {mx, my, r, b};
    case 13: return {r, my, r, b};
    case 14: return {l, b, mx, b};
    case 15: return {mx, b, r, b};
    // An unknown number gives a null line, both ends at 0, 0.
    default: return {};
    }
}
