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
    const int destinationLeft = left + areas.source.width() + kExcludeGap;
    areas.destination = QRect(destinationLeft, top, ExcludeListWidth(kDestExcludeCaption, width), height);
    return areas;
}

DropTarget FindDropTarget(const ExcludeAreas& areas, QPoint point, int dragKind)
{
    if (areas.source.contains(point))
        return dragKind == 1 ? DropTarget::Source : DropTarget::None;
    if (areas.destination.contains(point))
        return dragKind == 2 ? DropTarget::Destination : DropTarget::None;
    return DropTarget::None;
}

int WriteDroppedNames(CAuxGridTable& list, int row, const std::vector<std::string>& names)
{
    if (row < 1)
        return row;
    for (const std::string& name : names) {
        if (row > list.GetRowCount())
            break;
        list.SetCell(row, 1, CAuxGridTable::Cell{name, CAuxGridTable::kWhite, 0, false});
        ++row;
    }
    return row;
}

bool ClickKeypadBoxes(const KeypadBoxes& boxes, QPoint point, std::string& orientation, std::string& style)
{
    bool hit = false;
    if (boxes.calc.contains(point)) {
        orientation = kCalc;
        hit = true;
    } else if (boxes.tele.contains(point)) {
        orientation = kTele;
        hit = true;
    }
    if (boxes.decStyle.contains(point)) {
        style = kDecStyle;
        hit = true;
    } else if (boxes.hexStyle.contains(point)) {
        style = kHexStyle;
        hit = true;
    }
    return hit;
}

}  // namespace panelface
