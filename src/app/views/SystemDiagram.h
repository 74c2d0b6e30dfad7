#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Device.h"
#include "model/ModelNames.h"

class CDeviceList;
class CTsxDataStore;

// One listed device as the system diagram sees it, in list order.
struct DiagramDevice {
    std::string listName;    // the name the device list holds it under
    int effectiveType = 0;   // the roll call's type while the device answers it, else the stored one
    std::string name;        // the label: trimmed of blanks at both ends
    std::string model;       // the roll call's model while active, else the display model
    bool active = false;
    bool selected = false;
    bool editCopy = false;   // named like its own edit copy: counted, never drawn

    bool operator==(const DiagramDevice&) const = default;
};

// The frame drawn 3 pixels around a picture.
enum class DiagramFrame { None, Red, Black };

struct DiagramLine {
    int32_t x1, y1, x2, y2;
    bool operator==(const DiagramLine&) const = default;
};

// One drawn device.
struct DiagramItem {
    size_t device = 0;  // index into the devices laid out
    CModelNames::Picture picture{};
    DeviceRect rect;          // the picture alone, in diagram coordinates
    bool yellowFrame = false; // 6 pixels around: a selected panel
    DiagramFrame frame = DiagramFrame::None;
    DeviceRect labelRect;     // 1 pixel high; the label is centred on it
    std::string label;
    bool labelOnWhite = false;  // panels: black text on white
};

// Everything one drawing of the diagram puts on the screen and records.
struct DiagramLayout {
    CModelNames::Picture computer{};
    DeviceRect computerRect;
    std::vector<DiagramItem> items;
    // Every device's lines, in the order of the devices.
    std::vector<DiagramLine> lines;
    // The same pixels as lines, with the pieces that lie on one line joined: each device's
    // piece of the trunk and of its row's bus. What is painted.
    std::vector<DiagramLine> paintedLines;
    // (0, 0, width, height): the computer's corner, then the size of the last device's cell.
    DeviceRect cellSize;
    // What the diagram covers from (0, 0): the computer, each picture with its frames, and
    // down to the line each label is centred on.
    DeviceRect extent;
    int columns = 1;
};

// The system diagram: the configuring computer at the top left, the system controllers
// chained to its right, the other devices in rows hanging from one trunk line under the
// computer. Headless: it turns the device list, the client width and the small-icon setting
// into rectangles, frames, labels and lines; the painter and the working view do the rest.
//
// Rows: row 0 holds the controllers (it never wraps); rows 1 on hold the panels of type 4,
// then the panels of type 2, then the signal processors (type 3), each type starting on a
// base row of its own and wrapping after a row's worth of devices. Row positions follow from
// the computer picture's size for any row number, so no count of devices runs out of rows.
// Devices of other types are not drawn. The area to scroll over ends with the last device.
class CSystemDiagram {
public:
    // Room beyond the last device, right and below, in pixels.
    static constexpr int kScrollMargin = 50;
    static constexpr CModelNames::Picture kComputer{253, 96, 59};
    static constexpr CModelNames::Picture kComputerSmall{376, 68, 42};
    static constexpr CModelNames::Picture kController{255, 73, 47};
    static constexpr CModelNames::Picture kControllerSmall{375, 52, 33};
    static constexpr CModelNames::Picture kGenericPanel{254, 75, 48};
    static constexpr CModelNames::Picture kGenericPanelSmall{380, 53, 34};
    static constexpr CModelNames::Picture kSignalProcessor{256, 75, 47};
    static constexpr CModelNames::Picture kSignalProcessorSmall{381, 53, 33};
    // The picture of a device: by effective type, for type 4 by model. false: not drawn.
    static bool PictureFor(int effectiveType, const std::string& model, bool smallIcons,
                           CModelNames::Picture& picture);

    // The listed devices with their effective type, label and state; the roll call is asked
    // through the model layer's discovery look-up, which takes its list lock.
    static std::vector<DiagramDevice> Gather(const CDeviceList& list);
    // The same from a copy of the store's list.
    static std::vector<DiagramDevice> Gather(const CTsxDataStore& store);

    // One drawing. A client width of 0 (a minimised window) still gives one column.
    static DiagramLayout Layout(const std::vector<DiagramDevice>& devices, int clientWidth, bool smallIcons);

    // The area to scroll over for a layout: its extent and the margin, right and below.
    static void ScrollSize(const DiagramLayout& layout, int& width, int& height);
};
