#pragma once

#include <cstdint>

#include "model/QrtData.h"

// A box on the system diagram in diagram coordinates. The left and top edges belong to it,
// the right and bottom edges do not.
struct DeviceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    DeviceRect Inflated(int32_t by) const { return {left - by, top - by, right + by, bottom + by}; }
    bool operator==(const DeviceRect&) const = default;
};

// One slot of the device list: a placed device's header, its box on the system diagram and
// its flags. A freed slot keeps header, box and selection until it is used again.
class CDevice {
public:
    // Frees the slot.
    void OnNewDocument() { inUse = false; }

    bool selected = false;
    DeviceRect rect;
    bool inUse = false;
    CQrtData header;
};
