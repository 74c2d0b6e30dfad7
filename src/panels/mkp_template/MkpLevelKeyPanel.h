#pragma once

#include <string>
#include <utility>
#include <vector>

#include "panels/mkp_template/MkpLevelKeyTable.h"

class CButtonList;
class CSrcDestDeviceDef;
class CSrcDestDeviceList;

// The rows of one device section of a level-key panel file (the sources, or the primary
// outputs): the 8-character names of the rows, as the last write rendered them or the last read
// found them. A write also keeps the row it gave each device, which the key-function rows name;
// a read resolves each row's name in the catalogue once a row is referred to.
class CMkpLevelKeyRows {
public:
    std::vector<std::string> names;

    void Clear();
    // Writing: the next row is the device's.
    void Add(const CSrcDestDeviceDef& device);
    // Writing: the rows are all added (the look-ups by device may begin).
    void EndAdding();
    // The row (from 0) a write gave the device, -1 for none.
    int RowOfDevice(int device) const;
    // Reading: the device the name of row (from 0) gives in the catalogue, -1 outside the rows or
    // for a name no slot holds. The rows' names are resolved together the first time.
    int DeviceOfRow(int row, const CSrcDestDeviceList& catalogue);

private:
    // (device index, row), in device-index order once EndAdding has sorted it.
    std::vector<std::pair<int, int>> rowOf_;
    std::vector<int> devices_;
};

// What a level-key panel's file carries besides the common sections, whoever holds it (the
// editor, a test): the model's row (how the device rows are read), the default destination (a
// destination index, -1 none) and the rows of the source and primary-output sections. They must
// remain live while a writer or reader uses them.
struct MkpLevelKeyFileData {
    const MkpLevelKeyModel& model;
    int& defaultDestination;
    CMkpLevelKeyRows& sourceRows;
    CMkpLevelKeyRows& outputRows;
};

namespace mkplevelkey {

// Function groups of the fixed keys.
inline constexpr int kProtectKey = 3;
inline constexpr int kPanelFunctionKey = 8;
inline constexpr int kLevelKey = 15;

// The model's default keys added to a (reset) key list: the fixed keys of the first two rows
// (level, shift, protect, destination pair and page keys) and the assignable keys. A key keeps
// the rectangle its slot had until the next paint lays the face out again.
void AddDefaultKeys(const MkpLevelKeyModel& model, CButtonList& keys);

}  // namespace mkplevelkey
