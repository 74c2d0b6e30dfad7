#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "panels/mkp_small/MkpSmallTable.h"
#include "panels/mkp_small/NameFilter.h"

class CButtonDef;
class CButtonList;
class CFunctionFileMgr;
class CControllerCatalogue;
class CSrcDestDeviceDef;
class CSrcDestDeviceList;

// The 8-character names of a device section's rows, as a writing gave them or a reading found
// them. While a file is written it also keeps the first position of each name asked for
// beforehand (the names of the keys' devices): the rows are hundreds, the names the keys look up
// a few dozen.
class CMkpRowList {
public:
    std::vector<std::string> names;

    void Clear();
    void Want(const std::string& name);
    void Add(const std::string& name);
    // The first position of the name in the rows, -1 none.
    int Find(const std::string& name) const;

private:
    std::unordered_map<std::string, int> positions_;  // -1 until a row has the name
    CNameFilter wanted_;                              // the names of positions_
};

// A catalogue as one writing of the file sees it, taken in one walk of its slots: the used
// devices in slot order with their group ids, and the device of each index (the first used slot
// holding it). The sections look devices up and go through their groups here instead of walking
// the catalogue again: its slots are large, and a walk costs in memory reads far more than in
// work. Kept between files by its owner, and taken again only when the catalogue changed since
// (its stamp); the catalogue must remain live while it is used.
class CMkpRenderCatalogue {
public:
    struct Used {
        const CSrcDestDeviceDef* device;
        int group;   // its 8-character group id
        int group4;  // its 4-character group id
    };
    // Neighbouring used devices of one 8-character group id: [begin, end) of UsedDevices.
    struct Run {
        size_t begin;
        size_t end;
        int group;
    };

    void Take(const CSrcDestDeviceList& list);
    const std::vector<Used>& UsedDevices() const { return used_; }
    const std::vector<Run>& Runs() const { return runs_; }
    // As CSrcDestDeviceList::GetDevice gives it.
    const CSrcDestDeviceDef* Device(int index) const;

private:
    const CSrcDestDeviceList* list_ = nullptr;
    uint64_t stamp_ = 0;
    std::vector<Used> used_;
    std::vector<Run> runs_;
    std::vector<const CSrcDestDeviceDef*> byIndex_;
};

// What a small MKP panel's file carries besides the common sections, whoever holds it (the
// editor, a test): the model's row, the default destination (its upper device; its upper device
// name the name the file's first primary-output row gave it), the key-function catalogue whose
// labels name the units of the device keys, the names of the device sections' rows as last
// written or read (the key-function rows name devices by their position there) and the marker
// flag (1 once a file read carried the marker line or was converted). They must remain live
// while a writer or reader uses them.
struct MkpSmallFileData {
    const MkpSmallModel& model;
    CButtonDef& defaultDestination;
    const CFunctionFileMgr& functions;
    CMkpRowList& sourceRows;
    CMkpRowList& destinationRows;
    int& markerFlag;
};

namespace mkpsmall {

// The model's default keys added to a (reset) key list.
void AddDefaultKeys(const MkpSmallModel& model, CButtonList& keys);
// A caption cell of the model's face (no key: never a key-function row).
bool IsCaption(const MkpSmallModel& model, int entry);
// The labels (selector 1 upper, 2 lower) of the device keys, each once, in key order.
std::vector<std::string> DeviceKeyLabels(const CButtonList& keys, int selector);
// The group name of a catalogue device: its 8-character group's name, or its name without its
// number.
std::string GroupName(const CControllerCatalogue& controller, const CSrcDestDeviceDef& device);
// The group part of the names of a group's devices in the 8-character (0) or 4-character (1)
// group table; none for an id the table does not hold.
std::optional<std::string> SplitGroup(const CControllerCatalogue& controller, int groupId, int table);
// The unit text of a device key's function number: "00" to "09", "0A" to "0F", "16" to "19";
// empty for any other number.
std::string UnitCode(int functionNumber);
// A unit read as hexadecimal, with 0x16 to 0x19 taken as 16 to 19; none when the text is not a
// hexadecimal number.
std::optional<int> ReadUnit(std::string_view text);
// The first device key whose catalogue label is the unit: its third label becomes that label.
// -1 when none.
int FindDeviceKeyByUnit(CButtonList& keys, const CFunctionFileMgr& functions, int unit);
// Puts a device (by index and name) on a half of a key in use; "" and -1 for none.
void SetHalf(CButtonList& keys, int entry, bool upper, int deviceIndex, const std::string& name);

}  // namespace mkpsmall
