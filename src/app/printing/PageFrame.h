#pragma once

#include <string>

class QFont;
class QPainter;
class QRect;

// The title line and the footer that every printed page of the program shares (list, label and
// controller pages). Lengths are logical units (screen pixels).
namespace pageframe {

// The printable area of the painter's device in screen pixels.
QRect LogicalPage(QPainter& painter);
// Screen pixels per inch, x or y.
double ScreenDpi(bool x);
// The font at the size it shows on screen, fixed in pixels. The main view already maps one
// screen pixel to the printer's pixels; a size in points would be resolved at the printer's
// resolution and then mapped again, every glyph that many times too large.
QFont ScreenFont(const QFont& font);
// The title line: the program's title right-aligned, the text left-aligned, indented five
// character widths from the left and four from the right.
void PrintPageHeader(QPainter& painter, const QRect& page, int charWidth, int rowHeight, const std::string& text);
// How far below the page top the rule under the column headers lies: six rows, seven when a
// header takes a third line. It follows the row height, so the rule stays under the headers
// (and over the first row) whatever the list's font.
int HeaderRuleY(int rowHeight, bool thirdHeaderLine);
// The footer: a rule and "n of m" with the date and time below it; with headerRuleY >= 0 a
// second rule under the column headers, that far below the page top.
void PrintPageFooter(QPainter& painter, const QRect& page, int charWidth, int rowHeight, int pageNumber, int pageCount,
                     int headerRuleY);

}  // namespace pageframe
