/*
 * Works out the geometry and state changes behind a panel's screen face, holding no state of its
 * own. The layout yields two areas, a drop is matched against them with the kind of its drag, and
 * the accepted names then go into the list's rows. Keypad clicks are resolved separately, straight
 * into the caller's two texts.
 */
#include "panels/framework/PanelFace.h"

#include <algorithm>

#include "model/AuxGridTable.h"

namespace panelface {

int ExcludeListWidth(const std::string& caption, const TextWidth& width)
{
    return width(caption) + width(kWidestRowNumber) + kExcludeWidthExtra;
}

ExcludeAreas LayoutExcludeAreas(int left, int top, int right, int bottom, const TextWidth& width)
{
    const int height = std::max(0, bottom - top);
    ExcludeAreas areas;
    areas.source = QRect(left, top, ExcludeListWidth(kSourceExcludeCaption, width), height);
    // With left 10 and a source list 200 pixels wide, the destination list starts at 240.
    const int destinationLeft = left + areas.source.width() + kExcludeGap;
    areas.destination = QRect(destinationLeft, top, ExcludeListWidth(kDestExcludeCaption, width), height);
    return areas;
}

DropTarget FindDropTarget(const ExcludeAreas& areas, QPoint point, DeviceDrag::Kind dragKind)
{
    if (areas.source.contains(point))
        return dragKind == DeviceDrag::Kind::Sources ? DropTarget::Source : DropTarget::None;
    if (areas.destination.contains(point))
        return dragKind == DeviceDrag::Kind::Destinations ? DropTarget::Destination : DropTarget::None;
    return DropTarget::None;
}

int WriteDroppedNames(CAuxGridTable& list, int row, const std::vector<std::string>& names)
{
    // Rows count from 1 here, so a smaller row writes nothing and comes back unchanged.
    if (row < 1)
        return row;
    for (const std::string& name : names) {
        // A list filled to its end therefore returns its row count plus one, which is not a
        // writable row.
        if (row > list.GetRowCount())
            break;
        list.SetCell(row, 1, CAuxGridTable::Cell{name, CAuxGridTable::kWhite, 0, false});
        ++row;
    }
    return row;
}

namespace {

// The first box under the point names the text, else the second; true when either did.
bool PickBox(QPoint point, const QRect& first, const char* firstText, const QRect& second, const char* secondText,
             std::string& text)
{
    if (first.contains(point))
        text = firstText;
    else if (second.contains(point))
        text = secondText;
    else
        return false;
    return true;
}

}  // namespace

bool ClickKeypadBoxes(const KeypadBoxes& boxes, QPoint point, std::string& orientation, std::string& style)
{
    // Both picks run before the results are joined: a direct || would skip the style whenever the
    // orientation was hit.
    const bool orientationHit = PickBox(point, boxes.calc, kCalc, boxes.tele, kTele, orientation);
    const bool styleHit = PickBox(point, boxes.decStyle, kDecStyle, boxes.hexStyle, kHexStyle, style);
    return orientationHit || styleHit;
}

}  // namespace panelface
