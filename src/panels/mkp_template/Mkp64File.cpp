// The 64-, 128- and 192-key panels' key sections: inherit lists, device sections and
// key-function rows, in both forms, and their readers.
#include "panels/mkp_template/Mkp64File.h"

#include <array>
#include <optional>
#include <unordered_map>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpNumberRows.h"
#include "panels/mkp_template/Mkp64Keys.h"

namespace mkp64 {

namespace {

constexpr int kSourceKey = 1;
constexpr int kDestinationKey = 2;
constexpr int kDestinationPairKey = 13;
constexpr int kSourcePairKey = 17;

void WriteDeviceRowComments(CPanelFileWriter& out)
{
    out.Lines({
        "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS",
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16",
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
    });
}

// The row of a device section that has no device.
std::string BlankDeviceRow()
{
    std::string row(8, ' ');
    for (int i = 0; i < 17; ++i)
        row += ",    ";
    return row;
}

// The devices an entry of one of the groups holds, by device index, gathered in one walk over
// the entries. The stored form looks at the panel's own entries and at the template's entries of
// the single group; the device form at the entries in effect only.
std::vector<bool> HeldDevices(const PanelData& panel, Form form, int pairGroup, int singleGroup)
{
    std::vector<bool> held;
    const auto take = [&](const CButtonDef* entry, bool pairToo) {
        if (entry == nullptr)
            return;
        const int group = entry->GetFunctionGroup();
        if (group != singleGroup && !(pairToo && group == pairGroup))
            return;
        for (const int device : {entry->GetUpperDevice(), entry->GetLowerDevice()}) {
            if (device < 0)
                continue;
            if (static_cast<size_t>(device) >= held.size())
                held.resize(static_cast<size_t>(device) + 1, false);
            held[static_cast<size_t>(device)] = true;
        }
    };
    for (int e = 0; e < kEntries; ++e) {
        take(EntryFor(panel, form, e), true);
        if (form == Form::Stored && panel.templateKeys)
            take(panel.templateKeys->GetButton(e), false);
    }
    return held;
}

// The catalogue's devices in its own order (GetNextDeviceIndex's: the first used slot of each
// index), gathered in one pass over the slots; the index walk starts again from the first slot
// on every step.
std::vector<const CSrcDestDeviceDef*> CatalogueOrder(const CSrcDestDeviceList& catalogue)
{
    std::vector<const CSrcDestDeviceDef*> order;
    std::vector<bool> seen;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device == nullptr || device->deviceIndex < 0)
            continue;
        const size_t index = static_cast<size_t>(device->deviceIndex);
        if (index >= seen.size())
            seen.resize(index + 1, false);
        if (!seen[index])
            order.push_back(device);
        seen[index] = true;
    }
    return order;
}

bool IsHeld(const std::vector<bool>& held, int device)
{
    return device >= 0 && static_cast<size_t>(device) < held.size() && held[static_cast<size_t>(device)];
}

void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, std::vector<std::string>& names)
{
    out.Line(FormatMkpDeviceRow(device));
    names.push_back(device.name8);
}

// The 0-based place of a device's name among the section's names, or -1.
int ListIndex(const std::vector<std::string>& names, const CSrcDestDeviceList& catalogue, int device)
{
    const CSrcDestDeviceDef* def = device >= 0 ? catalogue.GetDevice(device) : nullptr;
    if (def == nullptr)
        return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == def->name8)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

const CButtonDef* EntryFor(const PanelData& panel, Form form, int entry)
{
    const CButtonDef* own = panel.keys.GetButton(entry);
    if (form == Form::Device && own && own->GetInherited() == 1 && panel.templateKeys)
        return panel.templateKeys->GetButton(entry);
    return own;
}

void WriteInheritLists(CPanelFileWriter& out, const CButtonList& keys, const CButtonDef& defaultDestination)
{
    out.Lines({"[PANEL_DEST_BUTTON_INHERIT_LIST]", "# Button ID, Inherited = 1", "# ---------  ------------- changing ", ""});
    out.FormatLine("   %d      ,   %d", 0, defaultDestination.GetInherited());
    out.EmptyLines(2);
    out.Lines({"[PANEL_BUTTON_INHERIT_LIST]", "# Button ID, Inherited = 1", "# ---------  ------------- "});
    for (int slot = 0; slot < keys.GetSlotCount(); ++slot) {
        const CButtonDef* entry = keys.GetButton(slot);
        out.FormatLine("  %d    ,  %d", slot, entry ? entry->GetInherited() : 0);
    }
    out.EmptyLines(2);
}

void WriteSourceSection(CPanelFileWriter& out, const PanelData& panel, Form form, DeviceRows& rows)
{
    rows.sourceNames.clear();
    out.Line("[ROUTER_SOURCE_DEFINITIONS_START]");
    WriteDeviceRowComments(out);
    const std::vector<bool> held = HeldDevices(panel, form, kSourcePairKey, kSourceKey);
    for (const CSrcDestDeviceDef* device : CatalogueOrder(panel.sources))
        if (IsHeld(held, device->deviceIndex))
            WriteDeviceRow(out, *device, rows.sourceNames);
    if (rows.sourceNames.empty())
        out.Line(BlankDeviceRow());
    out.Line();
}

void WritePrimaryOutputSection(CPanelFileWriter& out, const PanelData& panel, Form form, DeviceRows& rows)
{
    rows.destinationNames.clear();
    out.Line("[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]");
    WriteDeviceRowComments(out);
    const int defaultDestination = panel.defaultDestination.GetUpperDevice();
    const CSrcDestDeviceDef* first = defaultDestination >= 0 ? panel.destinations.GetDevice(defaultDestination) : nullptr;
    if (first)
        WriteDeviceRow(out, *first, rows.destinationNames);
    const std::vector<bool> held = HeldDevices(panel, form, kDestinationPairKey, kDestinationKey);
    for (const CSrcDestDeviceDef* device : CatalogueOrder(panel.destinations))
        if (device != first && IsHeld(held, device->deviceIndex))
            WriteDeviceRow(out, *device, rows.destinationNames);
    if (rows.destinationNames.empty())
        out.Line(BlankDeviceRow());
    out.Line();
}

void WriteKeyFunctionSection(CPanelFileWriter& out, const PanelData& panel, Form form, const DeviceRows& rows)
{
    out.Lines({"[PANEL_KEY_FUNCTION_DEFINITIONS_START]", "# Button Num, Group Num, Function Num, src/dest assignment",
               "# ----  ,----, ------"});
    const int sources = static_cast<int>(rows.sourceNames.size());
    const int destinations = static_cast<int>(rows.destinationNames.size());
    for (int e = 0; e < kEntries; ++e) {
        const CButtonDef* entry = EntryFor(panel, form, e);
        if (entry == nullptr)
            continue;
        const int group = entry->GetFunctionGroup();
        const bool sourceSide = group == kSourceKey || group == kSourcePairKey;
        const std::vector<std::string>& names = sourceSide ? rows.sourceNames : rows.destinationNames;
        const CSrcDestDeviceList& catalogue = sourceSide ? panel.sources : panel.destinations;
        const KeyHalf upper{entry->GetUpperDevice(), ListIndex(names, catalogue, entry->GetUpperDevice())};
        const KeyHalf lower{entry->GetLowerDevice(), ListIndex(names, catalogue, entry->GetLowerDevice())};
        const KeyRowValues values =
            KeyFunctionValues(e, group, entry->GetFunctionNumber(), upper, lower, sources, destinations);
        out.Line(FormatMkpKeyRow(entry->GetButtonNumber(), group, values.third, values.fourth));
    }
    out.EmptyLines(2);
}

void ReadKeyFunctions(CPanelFileReader& in, CButtonList& keys, const DeviceRows& rows,
                      const CSrcDestDeviceList& sources, const CSrcDestDeviceList& destinations)
{
    keys.ClearFunctionAssignments();
    std::unordered_map<int, int> entryOfNumber;
    for (int e = 0; e < keys.GetSlotCount(); ++e)
        if (keys.IsButtonInUse(e))
            entryOfNumber.emplace(keys.GetButtonNumber(e), e);
    const auto source = [&](int x) {
        return x >= 1 && x <= static_cast<int>(rows.sourceNames.size()) && !rows.sourceNames[size_t(x - 1)].empty()
                   ? sources.LookupIndexByName(rows.sourceNames[size_t(x - 1)])
                   : -1;
    };
    const auto destination = [&](int x) {
        return x >= 0 && x < static_cast<int>(rows.destinationNames.size()) && !rows.destinationNames[size_t(x)].empty()
                   ? destinations.LookupIndexByName(rows.destinationNames[size_t(x)])
                   : -1;
    };
    ReadMkpNumberRows<4>(in, [&](const std::array<std::optional<int>, 4>& fields) {
        const int k = fields[0].value_or(-1);
        const int g = fields[1].value_or(-1);
        const int f = fields[2].value_or(-1);
        const int v = fields[3].value_or(-1);
        const auto found = entryOfNumber.find(k);
        if (found == entryOfNumber.end())
            return;
        CButtonDef& entry = *keys.GetButton(found->second);
        entry.SetFunctionNumber(g == kSourceKey || g == kDestinationKey ? MapScNumberToFunction(k) : f);
        entry.SetFunctionGroup(g);
        int upper = -1;
        int lower = -1;
        switch (g) {
        case kSourcePairKey: upper = source(f); lower = source(v); break;
        case kDestinationPairKey: upper = destination(f); lower = destination(v); break;
        case kSourceKey: upper = source(v); break;
        case kDestinationKey: upper = destination(v); break;
        default: upper = v; break;
        }
        entry.SetUpperDevice(upper);
        entry.SetLowerDevice(lower);
    });
}

void ReadButtonInheritList(CPanelFileReader& in, CButtonList& keys)
{
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (!fields[0] || !fields[1])
            return;
        if (CButtonDef* entry = keys.GetButton(*fields[0]))
            entry->SetInherited(*fields[1]);
    });
}

void ReadDestInheritList(CPanelFileReader& in, CButtonDef& defaultDestination)
{
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1])
            defaultDestination.SetInherited(*fields[1]);
    });
}

}  // namespace mkp64
