#pragma once

#include <array>

// The tables of the controller's configuration whose rows name a source or a destination by
// its index, declared once: each column that names a device, the catalogue it names (0 the
// sources, 1 the destinations, as CQX7Editor numbers them), the table's section of the
// configuration text, and whether that section keys its rows by the column. Every step that
// makes rows follow their devices walks this list: an index change (CQX7Editor::ApplyIndexMap),
// a device's deletion (DropDeviceReferences), the consistency step of every store
// (DropRowsOfMissingDevices) and the merge's matching of rows (CQX7TextMerge). A table named
// here follows its device in all of them; one left out follows it in none.
enum class DeviceTable { kSalvoTakes, kSourceStatus, kDestinationStatus, kDestTiePools, kDestAttributes };

struct DeviceColumn {
    DeviceTable table;
    int catalogue;
    const char* section;
    bool keysSection;
};

inline constexpr std::array<DeviceColumn, 6> kDeviceColumns = {{
    {DeviceTable::kSalvoTakes, 0, "[SALVO_BUFFERS]", false},
    {DeviceTable::kSalvoTakes, 1, "[SALVO_BUFFERS]", false},
    {DeviceTable::kSourceStatus, 0, "[SRC_CUSTOM_STATUS]", false},
    {DeviceTable::kDestinationStatus, 1, "[DST_CUSTOM_STATUS]", false},
    {DeviceTable::kDestTiePools, 1, "[DST_TIE_POOL_TABLE]", true},
    {DeviceTable::kDestAttributes, 1, "[PHYS_DST_ATTR_TABLE]", true},
}};
