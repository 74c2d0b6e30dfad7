#include "panels/mkp_keypad/MkpKeypadFileReader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "model/AuxGridTable.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpFileRules.h"
#include "panels/mkp_common/MkpKeyFunction.h"
#include "panels/mkp_keypad/MkpKeypadPages.h"

CMkpKeypadFileReader::CMkpKeypadFileReader(PanelData& panel, MkpKeypadFileData& family)
    : data_(panel), family_(family)
{
}

bool CMkpKeypadFileReader::IsFamilySection(std::string_view header)
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == panelfile::kKeyFunctions || header == panelfile::kKeypad ||
           header == panelfile::kKeypadDestinations;
}

bool CMkpKeypadFileReader::IsKnownSection(std::string_view header) const
{
    return IsMkpCommonSection(header, family_.model.file) || IsFamilySection(header);
}

void CMkpKeypadFileReader::Reset()
{
    mkpkeypad::ResetSides(family_.sides);
}

void CMkpKeypadFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions)
        ReadDeviceSection(in, kSourceKey);
    else if (header == panelfile::kPrimaryOutput)
        ReadDeviceSection(in, kDestinationKey);
    else if (header == panelfile::kKeyFunctions)
        ReadKeyFunctionSection(in);
    else if (header == panelfile::kKeypad)
        ReadKeypadSection(in, kSourceKey);
    else if (header == panelfile::kKeypadDestinations)
        ReadKeypadSection(in, kDestinationKey);
    else
        panelfile::ReadCommonSection(header, in, data_);
}

void CMkpKeypadFileReader::Read(std::string_view text)
{
    Reset();
    panelfile::ReadPanelSections(
        text, [this](std::string_view header) { return IsKnownSection(header); },
        [this](std::string_view header, CPanelFileReader& in) { ReadSection(header, in); });
    Complete();
}

// The rows' 8-character names, a name no device in use has (or "NOTHING") as eight blanks; the
// model's row keeps the first 1044 rows (the multi-mode panels 1520).
void CMkpKeypadFileReader::ReadDeviceSection(CPanelFileReader& in, int kind)
{
    MkpKeypadSide& side = family_.Side(kind);
    const MkpFileRules& rules = family_.model.file;
    const CMkpKeypadCatalogue& catalogue = Index(kind);
    side.namedDevices.clear();
    ReadMkpDeviceRows(
        in, kind == kSourceKey ? rules.sourceRowRules : rules.outputRowRules,
        [&](const std::string& name) {
            const CSrcDestDeviceDef* device = catalogue.DeviceNamed(name);
            if (device)
                side.namedDevices.push_back(device);
            else
                side.unknownNames.push_back(name);
            return device != nullptr;
        },
        side.names);
}

// Rows of four fields: key number, function group, function number or row, row. Keys name
// devices by the rows of the device sections read before; the highest row a key names tells
// where the page list's rows begin.
void CMkpKeypadFileReader::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& keys = data_.keys;
    keys.ClearFunctionAssignments();
    int& sourceStart = family_.Side(kSourceKey).gridStart;
    int& destinationStart = family_.Side(kDestinationKey).gridStart;
    sourceStart = 0;
    destinationStart = -1;
    const std::vector<std::string>& sourceNames = family_.Side(kSourceKey).names;
    const std::vector<std::string>& destinationNames = family_.Side(kDestinationKey).names;
    const int sourcesRead = static_cast<int>(sourceNames.size());
    const int destinationsRead = static_cast<int>(destinationNames.size());
    const auto source = [&](int entry) {
        return entry >= 0 && entry < sourcesRead ? Index(kSourceKey).LookupIndex(sourceNames[entry]) : -1;
    };
    const auto destination = [&](int entry) {
        return entry >= 0 && entry < destinationsRead ? Index(kDestinationKey).LookupIndex(destinationNames[entry])
                                                      : -1;
    };
    ReadMkpKeyFunctionRows(in, keys, [&](int key, const int (&values)[4]) {
        const int group = values[1];
        const int third = values[2];
        const int fourth = values[3];
        keys.SetFunctionNumber(key, third);
        keys.SetFunctionGroup(key, group);
        int upper = -1;
        int lower = -1;
        switch (group) {
        case kSourcePairKey:
            if (third <= sourcesRead) {
                sourceStart = std::max(sourceStart, third);
                upper = source(third - 1);
            }
            if (fourth <= sourcesRead) {
                sourceStart = std::max(sourceStart, fourth);
                lower = source(fourth - 1);
            }
            break;
        case kDestinationPairKey:
            // Both halves name rows from 0: a lower half on the first row is a row too.
            if (third >= 0 && third <= destinationsRead) {
                destinationStart = std::max(destinationStart, third);
                upper = destination(third);
            }
            if (fourth >= 0 && fourth <= destinationsRead) {
                destinationStart = std::max(destinationStart, fourth);
                lower = destination(fourth);
            }
            break;
        case kSourceKey:
            if (fourth != -1) {
                sourceStart = std::max(sourceStart, fourth);
                upper = source(fourth - 1);
            }
            break;
        case kDestinationKey:
            if (fourth != -1) {
                destinationStart = std::max(destinationStart, fourth);
                upper = destination(fourth);
            }
            break;
        default:
            upper = fourth;
            break;
        }
        keys.SetUpperDevice(key, upper);
        keys.SetLowerDevice(key, lower);
    });
}

// Rows of an 8-character prefix, a 4-character prefix and a unit text: the unit key of that
// unit takes the prefix when a device of the side's catalogue has it as its group prefix.
void CMkpKeypadFileReader::ReadKeypadSection(CPanelFileReader& in, int kind)
{
    std::string prefix8;
    std::string prefix4;
    std::string unit;
    // Made at the first row that asks for a unit's key: the rows ask for one unit each.
    std::optional<std::unordered_map<int, UnitKey>> unitKeys;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        int read = in.ReadField(prefix8);
        if (read == 2)
            return;
        if (read == 3)
            continue;
        read = in.ReadField(prefix4);
        if (read == 2)
            return;
        if (read == 3)
            continue;
        if (in.ReadField(unit) == 2)
            return;
        in.SkipLine();
        CConfNameFormatter::AlignNumber(prefix8, 8);
        CConfNameFormatter::AlignNumber(prefix4, 4);
        const int number = mkpkeypad::UnitNumber(unit);
        if (number == -1 || !Index(kind).HasGroupPrefix(data_.controller, prefix8))
            continue;
        if (!unitKeys)
            unitKeys = UnitKeys();
        const auto found = unitKeys->find(number);
        if (found == unitKeys->end())
            continue;
        // The key's third label is the unit's, its first or second the prefix.
        const UnitKey& key = found->second;
        data_.keys.SetLabel(key.key, 3, key.label);
        data_.keys.SetLabel(key.key, kind == kSourceKey ? 1 : 2, prefix8);
    }
}

std::unordered_map<int, CMkpKeypadFileReader::UnitKey> CMkpKeypadFileReader::UnitKeys() const
{
    std::unordered_map<int, UnitKey> units;
    const CButtonList& keys = data_.keys;
    const CFunctionFileMgr& catalogue = family_.functions();
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        if (keys.GetFunctionGroup(key) != kUnitKey)
            continue;
        std::string label = catalogue.FunctionList.GetLabel(keys.GetFunctionNumber(key), kUnitKey);
        const int unit = mkpkeypad::UnitNumber(label);
        if (unit != -1)
            units.try_emplace(unit, UnitKey{key, std::move(label)});
    }
    return units;
}

// The page lists from the rows after the keys' rows: each row whose name a catalogue slot
// holds, in its place.
void CMkpKeypadFileReader::Complete()
{
    FillPages(kSourceKey);
    FillPages(kDestinationKey);
}

void CMkpKeypadFileReader::FillPages(int kind)
{
    const MkpKeypadSide& side = family_.Side(kind);
    const int start = mkpkeypad::GridStart(family_.sides, kind);
    const int names = static_cast<int>(side.names.size());
    if (start >= names)
        return;
    CAuxGridTable& pages = family_.Pages(kind);
    const int rows = std::min(pages.GetRowCount(), kMkpPageRows);
    const CMkpKeypadCatalogue& catalogue = Index(kind);
    // The devices the read found come in the order of the rows that name them; a row whose name
    // is not the next one's (a blank) is looked up.
    size_t next = 0;
    const auto deviceNamed = [&](const std::string& name) {
        if (next < side.namedDevices.size() && side.namedDevices[next]->name8 == name)
            return side.namedDevices[next++];
        return catalogue.DeviceNamed(name);
    };
    for (int i = 0; i < start; ++i)
        deviceNamed(side.names[i]);
    for (int i = start; i < names && i - start < rows; ++i) {
        const std::string& name = side.names[i];
        if (const CSrcDestDeviceDef* device = deviceNamed(name))
            SetMkpPageRow(pages, i - start + 1, name, device->name4);
        else if (const int index = catalogue.LookupIndex(name); index != -1)
            SetMkpPageRow(pages, i - start + 1, name, catalogue.Name4(index));
    }
}
