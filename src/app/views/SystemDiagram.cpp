/*
 * Turns a device list and a client width into a finished plan of rectangles, frames, labels and
 * lines, without touching a window. Gather walks the list and merges each entry with what
 * discovery finds for it. Layout counts those devices by type to reserve rows, then places them
 * one by one in list order, and ScrollSize reads the resulting extent. No state is kept between
 * calls. Layout items refer to devices by index, so a layout must stay paired with the vector it
 * was made from.
 */
#include "app/views/SystemDiagram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "model/ConfNameFormatter.h"
#include "model/DeviceDiscovery.h"
#include "model/DeviceList.h"
#include "store/TsxDataStore.h"

namespace {

using Picture = CModelNames::Picture;

// Where one type of device goes next: its base row, its place in the current row and the
// position of its next picture.
struct Placement {
    int baseRow = 0;
    int countInRow = -1;
    int rowOffset = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The rows hang from the computer picture: row 0 beside it, rows 1 on below it.
struct RowGeometry {
    DeviceRect computer;
    int32_t height = 0;

    int32_t RowLeft() const { return computer.right; }
    // Rows are two computer heights apart, and row 1 starts one height below the computer. With a
    // bottom of 64 and a height of 59, row 1 starts at 123 and row 2 at 241.
    int32_t RowTop(int row) const { return computer.bottom + height + 2 * height * (row - 1); }
    int32_t BusLine(int row) const { return RowTop(row) - height / 3; }
};

// The columns come as a double so that the division keeps its fraction before rounding up: 7
// devices in 3 columns give 3 rows, and no devices give 0.
int CeilDiv(int count, double columns)
{
    return static_cast<int>(std::ceil(count / columns));
}

// The type is the index, so entry 0 stays 0. Edit copies are counted too, so the rows reserved
// from these counts can exceed the rows drawn but never fall short of them.
std::array<int, 5> CountByType(const std::vector<DiagramDevice>& devices)
{
    std::array<int, 5> counts{};
    for (const DiagramDevice& device : devices)
        if (device.effectiveType >= 1 && device.effectiveType <= 4)
            ++counts[static_cast<size_t>(device.effectiveType)];
    return counts;
}

// Every device draws its own piece of the trunk, from under the computer down to its row, and
// of its row's bus: thousands of lines over the same pixels in a large installation. Pieces of
// one vertical or horizontal line that overlap or touch become one line over the same pixels.
// Slanted lines (the diagram draws none) are kept as they are.
std::vector<DiagramLine> JoinLines(const std::vector<DiagramLine>& lines)
{
    struct Span {
        bool horizontal;
        int32_t at;  // x of a vertical line, y of a horizontal one
        int32_t from;
        int32_t to;
        // Sorting by direction, then line, then start puts the pieces of one line next to each
        // other, which lets the loop below join them in a single pass.
        bool operator<(const Span& other) const
        {
            return std::tie(horizontal, at, from, to) < std::tie(other.horizontal, other.at, other.from, other.to);
        }
    };
    std::vector<DiagramLine> joined;
    std::vector<Span> spans;
    spans.reserve(lines.size());
    for (const DiagramLine& line : lines) {
        if (line.x1 == line.x2)
            spans.push_back({false, line.x1, std::min(line.y1, line.y2), std::max(line.y1, line.y2)});
        else if (line.y1 == line.y2)
            spans.push_back({true, line.y1, std::min(line.x1, line.x2), std::max(line.x1, line.x2)});
        else
            joined.push_back(line);
    }
    std::sort(spans.begin(), spans.end());
    const auto addSpan = [&joined](const Span& span) {
        if (span.horizontal)
            joined.push_back({span.from, span.at, span.to, span.at});
        else
            joined.push_back({span.at, span.from, span.at, span.to});
    };
    for (size_t i = 0; i < spans.size();) {
        Span line = spans[i];
        // The + 1 joins neighbours without a shared pixel: 0 to 10 and 11 to 20 become 0 to 20,
        // while a piece from 12 starts a new line because pixel 11 is not painted. The larger end
        // is kept, since a piece from 10 to 20 may lie inside one from 0 to 50.
        for (++i; i < spans.size() && spans[i].horizontal == line.horizontal && spans[i].at == line.at &&
                  spans[i].from <= line.to + 1;
             ++i)
            line.to = std::max(line.to, spans[i].to);
        addSpan(line);
    }
    return joined;
}

}  // namespace

bool CSystemDiagram::PictureFor(int effectiveType, const std::string& model, bool smallIcons, Picture& picture)
{
    switch (effectiveType) {
    case 1: picture = smallIcons ? kControllerSmall : kController; return true;
    case 2: picture = smallIcons ? kGenericPanelSmall : kGenericPanel; return true;
    case 3: picture = smallIcons ? kSignalProcessorSmall : kSignalProcessor; return true;
    case 4: picture = CModelNames::GetPanelPicture(model, smallIcons); return true;
    default: return false;
    }
}

std::vector<DiagramDevice> CSystemDiagram::Gather(const CDeviceList& list)
{
    std::vector<DiagramDevice> devices;
    devices.reserve(static_cast<size_t>(list.GetCount()));
    std::string name;
    for (int slot = list.GetNextDevice(-1, name); slot != -1; slot = list.GetNextDevice(slot, name)) {
        const CQrtData& header = *list.GetDeviceHeader(name);
        DiagramDevice device;
        device.listName = name;
        device.editCopy = name == CModelNames::MakeEditCopyName(name);
        device.model = header.GetModel();
        device.effectiveType = header.GetDeviceType();
        device.name = name;
        CDeviceRecord found;
        // A device that discovery finds takes its type, name and model from there; otherwise the
        // stored values set above stand. listName keeps the list's own name either way, for later
        // look-ups in the store.
        if (velk::FindDeviceOfModel(name, device.model, device.effectiveType, found)) {
            device.active = true;
            device.effectiveType = found.deviceType;
            device.name = found.name;
            device.model = found.model;
        }
        CConfNameFormatter::Trim(device.name, 2);
        // The selection is looked up by the label, so this must follow both the replacement by the
        // discovered name and the trimming.
        device.selected = list.IsDeviceSelected(list.FindSlotByNameChars(device.name));
        devices.push_back(std::move(device));
    }
    return devices;
}

std::vector<DiagramDevice> CSystemDiagram::Gather(const CTsxDataStore& store)
{
    return Gather(store.CopyDeviceList());
}

DiagramLayout CSystemDiagram::Layout(const std::vector<DiagramDevice>& devices, int clientWidth, bool smallIcons)
{
    DiagramLayout layout;
    const std::array<int, 5> counts = CountByType(devices);

    layout.computer = smallIcons ? kComputerSmall : kComputer;
    const Picture& computer = layout.computer;
    layout.computerRect = {5, 5, 5 + computer.width, 5 + computer.height};
    const DeviceRect& h = layout.computerRect;
    layout.cellSize = {0, 0, h.right, h.bottom};
    layout.extent = {0, 0, h.right, h.bottom};
    const RowGeometry rows{h, computer.height};

    // One column is 7/4 of the computer's width: 96 gives 168. Rounding up lets the last column
    // start inside the window and run past its edge, so a width of 500 gives 3 columns.
    const int step = computer.width * 7 / 4;
    // A window without width (minimised) still has one column.
    const double columns = std::max(1.0, std::ceil(std::max(clientWidth, 0) / static_cast<double>(step)));
    layout.columns = static_cast<int>(columns);
    const int rows4 = CeilDiv(counts[4], columns);
    const int rows2 = CeilDiv(counts[2], columns);

    const int32_t trunkX = h.left + computer.width / 2;
    // The chain's first line starts 12 pixels inside the computer's right edge, at half its
    // height.
    int32_t chainX = h.right - 12;
    int32_t chainY = h.top + computer.height / 2;
    int32_t controllerX = h.right + step / 3;
    const int32_t controllerY = h.top + 3;

    // Indexed by type. Entries 0 and 1 stay unused, because controllers advance controllerX
    // instead.
    std::array<Placement, 5> places;
    places[4].baseRow = 1;
    // Row 1 stays reserved for type 4 even without such panels, so type 2 starts no higher than
    // row 2. With 3 rows of type 4 it starts on row 4.
    places[2].baseRow = rows4 > 1 ? rows4 + 1 : 2;
    places[3].baseRow = rows2 <= 1 && rows4 <= 1 ? 3 : rows4 + rows2 + 1;
    // Without panels of type 4 and with two or more rows of type 2 the rule above would start
    // the signal processors on the last type-2 row; they go below it.
    places[3].baseRow = std::max(places[3].baseRow, places[2].baseRow + rows2);
    for (int type : {2, 3, 4}) {
        places[type].x = rows.RowLeft();
        places[type].y = rows.RowTop(places[type].baseRow);
    }

    for (size_t index = 0; index < devices.size(); ++index) {
        const DiagramDevice& device = devices[index];
        // An edit copy is skipped before it takes a place, so it leaves no gap in its row.
        if (device.editCopy)
            continue;
        DiagramItem item;
        // Success here also means that the type is 1 to 4, which keeps the index into places below
        // in range.
        if (!PictureFor(device.effectiveType, device.model, smallIcons, item.picture))
            continue;
        const Picture& picture = item.picture;
        const int type = device.effectiveType;
        Placement* place = type == 1 ? nullptr : &places[static_cast<size_t>(type)];
        int32_t x = controllerX;
        int32_t y = controllerY;
        if (place) {
            // The count starts at -1, so the first device becomes number 0 and uses the start
            // position set above. With 3 columns the fourth device reaches 3 and opens the next
            // row.
            if (++place->countInRow >= columns) {
                ++place->rowOffset;
                place->countInRow = 0;
                place->x = rows.RowLeft();
                place->y = rows.RowTop(place->baseRow + place->rowOffset);
            }
            x = place->x;
            y = place->y;
        }
        item.device = index;
        item.rect = {x, y, x + picture.width, y + picture.height};
        // Only panels of type 4 show their selection. An inactive one keeps the red frame even
        // when selected, inside the yellow one; the black frame needs a panel that is both active
        // and selected.
        if (type == 4) {
            item.yellowFrame = device.selected;
            if (!device.active)
                item.frame = DiagramFrame::Red;
            else if (device.selected)
                item.frame = DiagramFrame::Black;
        } else if (!device.active) {
            item.frame = DiagramFrame::Red;
        }
        // The advance follows the device's own picture, while the number of columns follows the
        // computer's, so a row of narrower pictures ends sooner than the column step suggests.
        const int advance = picture.width * 7 / 4;
        if (place)
            place->x += advance;
        else
            controllerX += advance;

        const int32_t labelTop = item.rect.bottom + picture.height / 5 + (smallIcons ? 5 : 0);
        // The 100 pixels on either side are the room a label has before it is cut: a picture 75
        // wide allows 275.
        item.labelRect = {item.rect.left - 100, labelTop, item.rect.right + 100, labelTop + 1};
        item.label = device.name;
        item.labelOnWhite = type == 4;

        // Each controller is linked to the one before it: the line runs level from the previous
        // right edge, and the chain then continues from this picture's right edge at half its
        // height.
        if (type == 1) {
            layout.lines.push_back({chainX, chainY, item.rect.left, chainY});
            chainX = item.rect.right;
            chainY = item.rect.top + picture.height / 2;
        } else {
            // The bus runs a third of the computer's height above its row, 19 pixels for a height
            // of 59. The device adds its trunk, its drop and its stretch of the bus, overlapping
            // those of its neighbours until they are joined at the end.
            const int32_t bus = rows.BusLine(place->baseRow + place->rowOffset);
            const int32_t middle = item.rect.left + picture.width / 2;
            layout.lines.push_back({trunkX, h.bottom, trunkX, bus});
            layout.lines.push_back({middle, item.rect.top, middle, bus});
            layout.lines.push_back({middle, bus, trunkX, bus});
        }
        layout.cellSize = {0, 0, 2 * picture.width + 20, 2 * picture.height + 30};
        // Room for the widest frame is included whether or not the device has one, so selecting a
        // device does not change the scroll area.
        const DeviceRect framed = item.rect.Inflated(6);
        layout.extent.right = std::max(layout.extent.right, framed.right);
        layout.extent.bottom = std::max({layout.extent.bottom, framed.bottom, item.labelRect.bottom});
        layout.items.push_back(std::move(item));
    }
    layout.paintedLines = JoinLines(layout.lines);
    return layout;
}

void CSystemDiagram::ScrollSize(const DiagramLayout& layout, int& width, int& height)
{
    // With no device drawn the extent is the computer's alone: 101 by 64 gives an area of 151 by
    // 114.
    width = layout.extent.right + kScrollMargin;
    height = layout.extent.bottom + kScrollMargin;
}
