// The 64-, 128- and 192-key panels' key sections: inherit lists, device sections and
// key-function rows, in both forms, and their readers.
#include "panels/mkp_template/Mkp64File.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelSections.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpNumberRows.h"
#include "panels/mkp_template/MkpEntryNumbers.h"
#include "panels/mkp_template/Mkp64Keys.h"

namespace mkp64 {

namespace {

// The devices an entry of one of the groups holds, in catalogue order, each once. The stored
// form looks at the panel's own entries and at the template's entries of the single group; the
// device form at the entries in effect only.
std::vector<const CSrcDestDeviceDef*> HeldDevices(const PanelData& panel, const CSrcDestDeviceList& catalogue, Form form,
                                                  int pairGroup, int singleGroup)
{
    // Gathered with repeats and in entry order; the call at the end sorts that out.
    std::vector<int> held;
    // pairToo says whether an entry of the pair group counts as well as one of the single group.
    // Entries of other groups add nothing, so a destination key never puts a device in the source
    // section.
    const auto take = [&](const CButtonDef* entry, bool pairToo) {
        if (entry == nullptr)
            return;
        const int group = entry->GetFunctionGroup();
        if (group != singleGroup && !(pairToo && group == pairGroup))
            return;
        // Both halves are taken whatever the group; a negative number means the half has no
        // device.
        for (const int device : {entry->GetUpperDevice(), entry->GetLowerDevice()})
            if (device >= 0)
                held.push_back(device);
    };
    // In the device form EntryFor has already put the template's entry in place of an inheriting
    // one. In the stored form it gives the panel's own, so the template's entry is looked at
    // separately, whether or not the key inherits.
    for (int e = 0; e < kEntries; ++e) {
        take(EntryFor(panel, form, e), true);
        if (form == Form::Stored && panel.templateKeys)
            take(panel.templateKeys->GetButton(e), false);
    }
    return MkpDevicesInCatalogueOrder(catalogue, std::move(held));
}

// Writes the row and records its name together, so that a name's index in names is the 0-based
// place of its row. The key-function rows are numbered from these places, so a device row written
// without its name would shift every later one.
void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, std::vector<std::string>& names)
{
    WriteMkpDeviceRow(out, device);
    names.push_back(device.name8);
}

// The 0-based place of a name among a section's names (its first), for the many look-ups of
// one key-function section: (code of the name, place) pairs in order, the names compared only
// where the codes agree.
class NamePlaces {
public:
    // Keeps a reference to names: the vector must outlive this object and stay unchanged while it
    // is in use.
    explicit NamePlaces(const std::vector<std::string>& names) : names_(names)
    {
        places_.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            places_.emplace_back(std::hash<std::string_view>()(names[i]), static_cast<int>(i));
        // Pairs sort by code and then by place, so of two equal names the earlier row comes first
        // and is the one Of returns.
        std::sort(places_.begin(), places_.end());
    }
    // The place of the device's name, or -1.
    int Of(const CSrcDestDeviceList& catalogue, int device) const
    {
        const CSrcDestDeviceDef* def = device >= 0 ? catalogue.GetDevice(device) : nullptr;
        if (def == nullptr)
            return -1;
        const size_t code = std::hash<std::string_view>()(def->name8);
        // INT_MIN is not above any place, so the search lands on the first pair with this code.
        // The loop then walks the pairs sharing the code, since different names can have the same
        // hash.
        for (auto at = std::lower_bound(places_.begin(), places_.end(), std::make_pair(code, INT_MIN));
             at != places_.end() && at->first == code; ++at)
            if (names_[static_cast<size_t>(at->second)] == def->name8)
                return at->second;
        return -1;
    }

private:
    const std::vector<std::string>& names_;
    std::vector<std::pair<size_t, int>> places_;
};

}  // namespace

const CButtonDef* EntryFor(const PanelData& panel, Form form, int entry)
{
    const CButtonDef* own = panel.keys.GetButton(entry);
    // Only the value 1 counts as inheriting. A null own entry is returned as null without asking
    // the template.
    if (form == Form::Device && own && own->GetInherited() == 1 && panel.templateKeys)
        return panel.templateKeys->GetButton(entry);
    return own;
}

void WriteInheritLists(CPanelFileWriter& out, const CButtonList& keys, const CButtonDef& defaultDestination)
{
    out.Lines({panelfile::kDestInheritList, "# Button ID, Inherited = 1", "# ---------  ------------- changing ", ""});
    // The default destination is a single record, so its list has one row, numbered 0.
    out.FormatLine("   %d      ,   %d", 0, defaultDestination.GetInherited());
    out.EmptyLines(2);
    out.Lines({panelfile::kButtonInheritList, "# Button ID, Inherited = 1", "# ---------  ------------- "});
    // "  %d    ,  %d", made on the stack: a panel has up to 192 of these rows.
    for (int slot = 0; slot < keys.GetSlotCount(); ++slot) {
        const CButtonDef* entry = keys.GetButton(slot);
        // 40 characters are enough: 2 spaces, at most 11 for an int, 7 for the separator and at
        // most 11 more make 31, so neither conversion can run out of room. Slot 5 with inherited 1
        // gives "  5    ,  1".
        char line[40];
        std::memcpy(line, "  ", 2);
        char* at = std::to_chars(line + 2, line + 13, slot).ptr;
        std::memcpy(at, "    ,  ", 7);
        // A slot without an entry still gets its row, with 0.
        at = std::to_chars(at + 7, line + sizeof line, entry ? entry->GetInherited() : 0).ptr;
        out.Line(std::string_view(line, static_cast<size_t>(at - line)));
    }
    out.EmptyLines(2);
}

void WriteSourceSection(CPanelFileWriter& out, const PanelData& panel, Form form, DeviceRows& rows)
{
    // Cleared first, so that rows left from an earlier write do not shift the places the
    // key-function section looks up.
    rows.sourceNames.clear();
    out.Line("[ROUTER_SOURCE_DEFINITIONS_START]");
    panelfile::WriteSourceRowComments(out);
    for (const CSrcDestDeviceDef* device : HeldDevices(panel, panel.sources, form, kSourcePairKey, kSourceKey))
        WriteDeviceRow(out, *device, rows.sourceNames);
    // With no device the section gets a blank row, which is not recorded as a name, so the source
    // count stays 0.
    if (rows.sourceNames.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

void WritePrimaryOutputSection(CPanelFileWriter& out, const PanelData& panel, Form form, DeviceRows& rows)
{
    rows.destinationNames.clear();
    out.Line("[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]");
    panelfile::WriteSourceRowComments(out);
    // The default destination goes first whether or not a key holds it, because ReadSection takes
    // the first row as the default. With devices 2, 5 and 9 held in catalogue order and 5 the
    // default, the rows are 5, 2, 9.
    const int defaultDestination = panel.defaultDestination.GetUpperDevice();
    const CSrcDestDeviceDef* first = defaultDestination >= 0 ? panel.destinations.GetDevice(defaultDestination) : nullptr;
    if (first)
        WriteDeviceRow(out, *first, rows.destinationNames);
    for (const CSrcDestDeviceDef* device :
         HeldDevices(panel, panel.destinations, form, kDestinationPairKey, kDestinationKey))
        if (device != first)
            WriteDeviceRow(out, *device, rows.destinationNames);
    if (rows.destinationNames.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// Needs rows as the source and primary-output sections of the same write left them, since places
// and counts are taken from there.
void WriteKeyFunctionSection(CPanelFileWriter& out, const PanelData& panel, Form form, const DeviceRows& rows)
{
    panelfile::WriteKeyFunctionHeader(out);
    const int sources = static_cast<int>(rows.sourceNames.size());
    const int destinations = static_cast<int>(rows.destinationNames.size());
    const NamePlaces sourcePlaces(rows.sourceNames);
    const NamePlaces destinationPlaces(rows.destinationNames);
    for (int e = 0; e < kEntries; ++e) {
        const CButtonDef* entry = EntryFor(panel, form, e);
        if (entry == nullptr)
            continue;
        const int group = entry->GetFunctionGroup();
        // Every group other than the two source groups is looked up among the destinations.
        const bool sourceSide = group == kSourceKey || group == kSourcePairKey;
        const NamePlaces& places = sourceSide ? sourcePlaces : destinationPlaces;
        const CSrcDestDeviceList& catalogue = sourceSide ? panel.sources : panel.destinations;
        // Each half carries the raw device number and its row place, which is -1 when the device
        // has no row.
        const KeyHalf upper{entry->GetUpperDevice(), places.Of(catalogue, entry->GetUpperDevice())};
        const KeyHalf lower{entry->GetLowerDevice(), places.Of(catalogue, entry->GetLowerDevice())};
        const KeyRowValues values =
            KeyFunctionValues(e, group, entry->GetFunctionNumber(), upper, lower, sources, destinations);
        WriteMkpKeyRow(out, entry->GetButtonNumber(), group, values.third, values.fourth);
    }
    out.EmptyLines(2);
}

void WriteFile(CPanelFileWriter& out, const ::PanelData& common, const PanelData& panel,
               const panelfile::FlashVersionFields& flash, Form form, DeviceRows& rows)
{
    // The two device sections fill rows and the key-function section reads it, so they must stay
    // ahead of it.
    panelfile::WritePanelFile(out, common, flash, [&](CPanelFileWriter& body) {
        WriteMiscSection(body);
        panelfile::WriteLogicalToPhysicalSection(body, common.levelMap);
        panelfile::WriteTemplateSection(body, common.fields.templateName);
        WriteInheritLists(body, panel.keys, panel.defaultDestination);
        WriteSourceSection(body, panel, form, rows);
        WritePrimaryOutputSection(body, panel, form, rows);
        WriteKeyFunctionSection(body, panel, form, rows);
    });
}

// Names the same six headers that ReadSection handles; a header added to one needs adding to the
// other, as ReadSection does nothing for a header it does not know.
bool IsFileSection(std::string_view header)
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == panelfile::kKeyFunctions || header == panelfile::kButtonInheritList ||
           header == panelfile::kDestInheritList || header == panelfile::kMisc;
}

void ReadSection(std::string_view header, CPanelFileReader& in, const ReadData& data)
{
    if (header == panelfile::kSourceDefinitions) {
        ReadMkpDeviceRows(in, data.rules.sourceRowRules, data.sources, data.rows.sourceNames);
    } else if (header == panelfile::kPrimaryOutput) {
        std::vector<std::string>& names = data.rows.destinationNames;
        ReadMkpDeviceRows(in, data.rules.outputRowRules, data.destinations, names);
        // The first row is the default destination.
        data.defaultDestination.SetUpperDevice(names.empty() ? -1 : data.destinations.LookupIndexByName(names.front()));
    } else if (header == panelfile::kKeyFunctions) {
        // Row numbers resolve through the names read so far, so both device sections have to come
        // before this one in the file.
        ReadKeyFunctions(in, data.keys, data.rows, data.sources, data.destinations);
    } else if (header == panelfile::kButtonInheritList) {
        ReadButtonInheritList(in, data.keys);
    } else if (header == panelfile::kDestInheritList) {
        ReadDestInheritList(in, data.defaultDestination);
    } else if (header == panelfile::kMisc) {
        if (ReadMiscSection(in))
            data.newLayout = true;
    }
}

void ReadKeyFunctions(CPanelFileReader& in, CButtonList& keys, const DeviceRows& rows,
                      const CSrcDestDeviceList& sources, const CSrcDestDeviceList& destinations)
{
    keys.ClearFunctionAssignments();
    const CMkpEntryNumbers entryOfNumber(keys, keys.GetSlotCount());
    // Each row's device looked up once, at its first key (-2: not yet).
    std::vector<int> sourceOfRow(rows.sourceNames.size(), -2);
    std::vector<int> destinationOfRow(rows.destinationNames.size(), -2);
    const auto deviceOfRow = [](const std::vector<std::string>& names, const CSrcDestDeviceList& catalogue,
                                std::vector<int>& devices, int row) {
        // A row number outside the section or a row with a blank name gives no device.
        if (row < 0 || row >= static_cast<int>(names.size()) || names[size_t(row)].empty())
            return -1;
        // A reference into the cache, so the look-up's result is kept for later keys that name the
        // same row.
        int& device = devices[size_t(row)];
        if (device == -2)
            device = catalogue.LookupIndexByName(names[size_t(row)]);
        return device;
    };
    // Source numbers count from 1 and destination numbers from 0: source 3 is sourceNames[2],
    // while destination 3 is destinationNames[3]. Source 0 means none, and destination 0 is the
    // default destination's row.
    const auto source = [&](int x) { return x >= 1 ? deviceOfRow(rows.sourceNames, sources, sourceOfRow, x - 1) : -1; };
    const auto destination = [&](int x) { return deviceOfRow(rows.destinationNames, destinations, destinationOfRow, x); };
    ReadMkpNumberRows<4>(in, [&](const std::array<std::optional<int>, 4>& fields) {
        const int k = fields[0].value_or(-1);
        const int g = fields[1].value_or(-1);
        const int f = fields[2].value_or(-1);
        const int v = fields[3].value_or(-1);
        // A row whose key number belongs to no entry is passed over.
        const int found = entryOfNumber.Find(k);
        if (found == -1)
            return;
        CButtonDef& entry = *keys.GetButton(found);
        // For single source and destination keys the number is worked out from the key number and
        // the row's third field is ignored. Key 110 is module 1, key 10: base 8, plus 32 for the
        // lower row, plus 2, gives 42.
        entry.SetFunctionNumber(g == kSourceKey || g == kDestinationKey ? MapScNumberToFunction(k) : f);
        entry.SetFunctionGroup(g);
        int upper = -1;
        int lower = -1;
        // Pair keys have their two row numbers in the third and fourth fields, single keys theirs
        // in the fourth. For any other group the fourth field is stored as it stands, without a
        // look-up.
        switch (g) {
        case kSourcePairKey: upper = source(f); lower = source(v); break;
        case kDestinationPairKey: upper = destination(f); lower = destination(v); break;
        case kSourceKey: upper = source(v); break;
        case kDestinationKey: upper = destination(v); break;
        default: upper = v; break;
        }
        // Both halves are set on every row, so a key that is not a pair ends with lower at -1.
        entry.SetUpperDevice(upper);
        entry.SetLowerDevice(lower);
    });
}

void ReadButtonInheritList(CPanelFileReader& in, CButtonList& keys)
{
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        // A row lacking either number changes nothing, and the entry keeps its inherit value.
        if (!fields[0] || !fields[1])
            return;
        // The first field is the slot index that WriteInheritLists wrote, not a key number as in
        // the key-function rows.
        if (CButtonDef* entry = keys.GetButton(*fields[0]))
            entry->SetInherited(*fields[1]);
    });
}

void ReadDestInheritList(CPanelFileReader& in, CButtonDef& defaultDestination)
{
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        // The first number must be present but its value is not compared, and with several rows
        // the last one stands.
        if (fields[0] && fields[1])
            defaultDestination.SetInherited(*fields[1]);
    });
}

}  // namespace mkp64
