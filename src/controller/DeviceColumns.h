#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CQX7Editor;
struct DeviceColumn;

// The tables of the controller's configuration whose rows name a source or a destination by
// its index, declared once: each column that names a device, the catalogue it names (0 the
// sources, 1 the destinations, as CQX7Editor numbers them), the table's section of the
// configuration text, whether that section keys its rows by the column, and the walk of the
// column's cells in a model. Every step that makes rows follow their devices is one loop over
// this list (CQX7Editor::FollowDeviceColumns): an index change (ApplyIndexMap), a device's
// deletion (DropDeviceReferences), the consistency step of every store
// (DropRowsOfMissingDevices); the merge's matching of rows (CQX7TextMerge) reads the sections.
// A table declared here follows its device in all of them.
enum class DeviceTable { kSalvoTakes, kSourceStatus, kDestinationStatus, kDestTiePools, kDestAttributes };

// Where a device named by a column went: its index, another one, or DeviceIndexMap::kGone.
using DeviceFollow = std::function<int32_t(const DeviceColumn& column, int32_t index)>;

// The walks of the declared columns: each hands every cell of its column that names a device
// (an index of 0 or more) to follow, and puts the index it answers into the cell. A row whose
// device went leaves its table, in a person's words in dropped when given ("salvo 5 take 0
// (source 40)"); a table of several columns (the salvo takes) drops its rows once its last
// declared column was walked, so every row is named by its place before any row went.
struct DeviceColumnWalks {
    static void SalvoTakes(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                           std::vector<std::string>* dropped);
    static void CustomStatus(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                             std::vector<std::string>* dropped);
    static void DestTiePools(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                             std::vector<std::string>* dropped);
    static void DestAttributes(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                               std::vector<std::string>* dropped);
};

struct DeviceColumn {
    using Walk = void (*)(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                          std::vector<std::string>* dropped);

    // Every part is given: a column declared without its walk would be followed by nothing.
    constexpr DeviceColumn(DeviceTable table, int catalogue, const char* section, bool keysSection, Walk walk)
        : table(table), catalogue(catalogue), section(section), keysSection(keysSection), walk(walk)
    {
    }

    DeviceTable table;
    int catalogue;
    const char* section;
    bool keysSection;
    Walk walk;
};

inline constexpr std::array<DeviceColumn, 6> kDeviceColumns = {{
    {DeviceTable::kSalvoTakes, 0, "[SALVO_BUFFERS]", false, &DeviceColumnWalks::SalvoTakes},
    {DeviceTable::kSalvoTakes, 1, "[SALVO_BUFFERS]", false, &DeviceColumnWalks::SalvoTakes},
    {DeviceTable::kSourceStatus, 0, "[SRC_CUSTOM_STATUS]", false, &DeviceColumnWalks::CustomStatus},
    {DeviceTable::kDestinationStatus, 1, "[DST_CUSTOM_STATUS]", false, &DeviceColumnWalks::CustomStatus},
    {DeviceTable::kDestTiePools, 1, "[DST_TIE_POOL_TABLE]", true, &DeviceColumnWalks::DestTiePools},
    {DeviceTable::kDestAttributes, 1, "[PHYS_DST_ATTR_TABLE]", true, &DeviceColumnWalks::DestAttributes},
}};

