/*
 * Holds the lookups that the panel's file reading and writing lean on. CMkpRowList ties device
 * names to row positions, and CMkpRenderCatalogue flattens a catalogue into used devices, runs of
 * one group and an index table. The mkpsmall functions build the default keys from the model's
 * runs, and translate between group names, unit texts and the keys that carry them. Names must be
 * wanted in a row list before rows are added, and a catalogue must be taken before devices are
 * looked up in it.
 */
#include "panels/mkp_small/MkpSmallPanel.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "controller/ControllerCatalogue.h"
#include "model/IndexAllocator.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelKeys.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"

namespace {

// The device indexes a catalogue's index table holds.
bool InIndexTable(int index)
{
    // Guards every subscript of byIndex_, which Take sizes to exactly kIndexes entries.
    return index >= 0 && index < CIndexAllocator::kIndexes;
}

}  // namespace

// --- the rows of a device section ------------------------------------------------------------

void CMkpRowList::Clear()
{
    // All three go together: positions left from an earlier file would point at the wrong rows.
    names.clear();
    positions_.clear();
    wanted_.Clear();
}

void CMkpRowList::Want(const std::string& name)
{
    // Wanting a name twice leaves the first entry alone, so callers need not remove duplicates.
    positions_.emplace(name, -1);
    wanted_.Add(name);
}

void CMkpRowList::Add(const std::string& name)
{
    // The filter spares most rows the map lookup. Its yes is only a maybe, so the map still
    // decides.
    if (wanted_.MayHold(name)) {
        const auto asked = positions_.find(name);
        // Only the first row with the name sets the position. It is read before the push, so the
        // third row gets 2.
        if (asked != positions_.end() && asked->second == -1)
            asked->second = static_cast<int>(names.size());
    }
    names.push_back(name);
}

int CMkpRowList::Find(const std::string& name) const
{
    // For a wanted name the map's answer is final, -1 included; the rows are not searched.
    if (const auto asked = positions_.find(name); asked != positions_.end())
        return asked->second;
    // A name not asked for beforehand is looked for in the rows.
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// --- a catalogue as a writing sees it --------------------------------------------------------

void CMkpRenderCatalogue::Take(const CSrcDestDeviceList& list)
{
    // Both must match, as the stamp alone does not say which list it belongs to. When they do, the
    // device pointers from the last walk are used again.
    if (list_ == &list && stamp_ == list.Stamp())
        return;
    list_ = &list;
    stamp_ = list.Stamp();
    used_.clear();
    runs_.clear();
    byIndex_.assign(CIndexAllocator::kIndexes, nullptr);
    for (int slot = 0, size = list.GetSize(); slot < size; ++slot) {
        const CSrcDestDeviceDef* device = list.GetDeviceAtSlot(slot);
        if (device == nullptr)
            continue;
        // Groups 3, 3, 5, 3 give the runs [0, 2), [2, 3) and [3, 4): a group that comes back later
        // starts a new run, so a group id can occur in several runs.
        if (runs_.empty() || runs_.back().group != device->group)
            runs_.push_back({used_.size(), used_.size(), device->group});
        used_.push_back({device, device->group, device->group4});
        runs_.back().end = used_.size();
        if (InIndexTable(device->deviceIndex) && byIndex_[device->deviceIndex] == nullptr)
            byIndex_[device->deviceIndex] = device;
    }
}

const CSrcDestDeviceDef* CMkpRenderCatalogue::Device(int index) const
{
    // Before the first Take byIndex_ is empty, so this test also protects the subscript below.
    if (list_ == nullptr)
        return nullptr;
    if (InIndexTable(index))
        return byIndex_[index];
    // -1 is no index; any other outside the table is looked for as the catalogue does.
    return index == -1 ? nullptr : list_->GetDevice(index);
}

// --- the panel's keys and names --------------------------------------------------------------

namespace mkpsmall {

void AddDefaultKeys(const MkpSmallModel& model, CButtonList& keys)
{
    for (const MkpKeyRun& run : model.keys) {
        for (int k = 0; k < run.count; ++k) {
            const int entry =
                keys.AddButton({}, run.upperLabel, run.lowerLabel, run.upperColor, run.lowerColor, run.textColor);
            CButtonDef& key = *keys.GetButton(entry);
            // Buttons and functions count up along a run: a first button of 5 and a count of 3
            // give 5, 6 and 7. A first value of -1 stays -1 for the whole run.
            key.SetButtonNumber(run.firstButton == -1 ? -1 : run.firstButton + k);
            key.SetFunctionGroup(run.group);
            key.SetFunctionNumber(run.firstFunction == -1 ? -1 : run.firstFunction + k);
            key.SetOrdinal(run.ordinal);
            key.SetDeviceKind(run.deviceKind);
            key.SetThirdLabel({});
        }
    }
}

bool IsCaption(const MkpSmallModel& model, int entry)
{
    // Adds up the run lengths to find the entry's run, so it relies on the keys standing in the
    // order AddDefaultKeys gave them. With runs of 4 and 2, entry 5 falls in the second. A
    // negative entry or one past the end is no caption.
    int first = 0;
    for (const MkpKeyRun& run : model.keys) {
        if (entry < first + run.count)
            return entry >= first && run.caption;
        first += run.count;
    }
    return false;
}

std::vector<std::string> DeviceKeyLabels(const CButtonList& keys, int selector)
{
    std::vector<std::string> labels;
    for (int entry = 0, count = keys.GetButtonCount(); entry < count; ++entry) {
        if (keys.GetFunctionGroup(entry) != kUnitKey)
            continue;
        std::string label = keys.GetLabel(entry, selector);
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(std::move(label));
    }
    return labels;
}

std::string GroupName(const CControllerCatalogue& controller, const CSrcDestDeviceDef& device)
{
    // Starts from the device's own name, which remains the result if GetGroupPrefix leaves it
    // unchanged.
    std::string name = device.name8;
    controller.GetGroupPrefix(device.group, name, 0);
    return name;
}

std::optional<std::string> SplitGroup(const CControllerCatalogue& controller, int groupId, int table)
{
    // The group part as CQX7Editor::SplitDeviceName gives it for a device it holds.
    ::GroupName group;
    if (!controller.GetGroupByIndex(groupId, group, table))
        return std::nullopt;
    // A name of up to 4 characters stays whole, as does a longer one whose extensionSize is 0 or
    // more; only the others are cut.
    if (group.extensionSize >= 0 || group.name.size() <= 4)
        return group.name;
    return velk::NameCut(group.name, 4);
}

std::string UnitCode(int functionNumber)
{
    // Function 10 gives "0A", but 16 gives "16" and not "10"; ReadUnit undoes this switch to
    // decimal.
    if (functionNumber >= 0 && functionNumber <= 15)
        return velk::Format("%02X", functionNumber);
    if (functionNumber >= 16 && functionNumber <= 19)
        return std::to_string(functionNumber);
    return {};
}

std::optional<int> ReadUnit(std::string_view text)
{
    // As "%x" reads: blanks, a sign, an optional "0x", at least one hexadecimal digit.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);
    // The prefix is skipped only when a digit follows it. In "0x" alone the 0 is read as the
    // number and the x ends it.
    if ((rest.starts_with("0x") || rest.starts_with("0X")) && rest.size() > 2 &&
        std::isxdigit(static_cast<unsigned char>(rest[2])))
        i += 2;
    if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    long long value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        // Capping at each digit keeps the next multiplication within long long, however long the
        // text is. Reading stops at the first other character, and what follows is ignored.
        value = std::min<long long>(value * 16 + (c <= '9' ? c - '0' : c - 'a' + 10), INT_MAX);
    }
    // The text "16" reads as 0x16, which is 22, and 22 - 6 gives 16; likewise "19" reads as 25 and
    // gives 19.
    int unit = static_cast<int>(negative ? -value : value);
    // The units 16 to 19 are written in decimal.
    if (unit >= 0x16 && unit <= 0x19)
        unit -= 6;
    return unit;
}

int FindDeviceKeyByUnit(CButtonList& keys, const CFunctionFileMgr& functions, int unit)
{
    for (int entry = 0, count = keys.GetButtonCount(); entry < count; ++entry) {
        if (keys.GetFunctionGroup(entry) != kUnitKey)
            continue;
        const std::string label = functions.FunctionList.GetLabel(keys.GetFunctionNumber(entry), kUnitKey);
        // A label that is no unit matches none.
        if (ReadUnit(label) != unit)
            continue;
        // Changes the key as well as finding it, and only on a match. The label comes from the
        // function catalogue, not from the key's own labels.
        keys.GetButton(entry)->SetThirdLabel(label);
        return entry;
    }
    return -1;
}

void SetHalf(CButtonList& keys, int entry, bool upper, int deviceIndex, const std::string& name)
{
    // An entry not in use is passed over silently. Only the half named is changed, and its index
    // and name are set together so that they stay in step.
    CButtonDef* key = keys.IsButtonInUse(entry) ? keys.GetButton(entry) : nullptr;
    if (key == nullptr)
        return;
    if (upper) {
        key->SetUpperDevice(deviceIndex);
        key->SetUpperDeviceName(name);
    } else {
        key->SetLowerDevice(deviceIndex);
        key->SetLowerDeviceName(name);
    }
}

}  // namespace mkpsmall
