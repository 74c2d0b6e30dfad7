#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>

#include "controller/HostedEditor.h"

class CAuxGridTable;

// The rules of the screen face every panel editor shares, as plain arithmetic: where the two
// exclude lists go under a panel picture, what a drop of device names on them does, and what a
// click on the keypad boxes sets. The panel editor base (CRlpEditor) applies them to its state
// and the working view's grids.
namespace panelface {

// The width in pixels of a text in the grids' font.
using TextWidth = std::function<int(const std::string&)>;

inline constexpr const char* kSourceExcludeCaption = "Source Exclude List";
inline constexpr const char* kDestExcludeCaption = "Destination Exclude List";
// The widest row number an exclude grid shows (its rows run to 320).
inline constexpr const char* kWidestRowNumber = "99999";
inline constexpr int kExcludeWidthExtra = 50;
inline constexpr int kExcludeGap = 30;

// An exclude grid's width: its caption and the widest row number, plus 50 pixels.
int ExcludeListWidth(const std::string& caption, const TextWidth& width);

struct ExcludeAreas {
    QRect source;
    QRect destination;
};
// The source list from (left, top) down to bottom, as wide as its caption asks (so right only
// bounds nothing); the destination list 30 pixels to its right, with the same top and bottom.
ExcludeAreas LayoutExcludeAreas(int left, int top, int right, int bottom, const TextWidth& width);

// Which list a drop at a point goes to: a drag of sources only on the source area, one of
// destinations only on the destination area.
enum class DropTarget { None, Source, Destination };
DropTarget FindDropTarget(const ExcludeAreas& areas, QPoint point, DeviceDrag::Kind dragKind);

// Writes the names into consecutive rows of the list's name column from the row on, black on
// white, up to the last row at most (what does not fit is dropped); names already listed are
// not looked for. Returns the row after the last one written (the row itself when nothing is
// written).
int WriteDroppedNames(CAuxGridTable& list, int row, const std::vector<std::string>& names);

// The keypad boxes a panel draws: orientation "TELE" and "CALC", style "DECSTYLE" and
// "HEXSTYLE".
struct KeypadBoxes {
    QRect tele;
    QRect calc;
    QRect decStyle;
    QRect hexStyle;
};
inline constexpr const char* kTele = "TELE";
inline constexpr const char* kCalc = "CALC";
inline constexpr const char* kDecStyle = "DECSTYLE";
inline constexpr const char* kHexStyle = "HEXSTYLE";
// A point in the CALC box sets the orientation to CALC, otherwise one in the TELE box to TELE;
// independently DECSTYLE over HEXSTYLE for the style. True when any box was hit.
bool ClickKeypadBoxes(const KeypadBoxes& boxes, QPoint point, std::string& orientation, std::string& style);

}  // namespace panelface
