#include "panels/mkp_keypad/MkpKeypadFileWriter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/AuxGridTable.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"

namespace {

constexpr std::string_view kDestinationComment = "# DEST8, DEST4, OUTPUT NUMBER, ACTIVE LEVELS";
// A page row whose name no device in use has.
constexpr std::string_view kUnknownPageRow =
    "        ,    ,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";

// Function groups of the fixed rows besides the panel functions.
constexpr int kLevelKeyGroup = 7;
constexpr int kKeypadKeyGroup = 20;
// The fixed rows of the key-function section after the keys' rows.
constexpr int kFixedPanelRows = 4;  // group 8, function 2
constexpr int kFixedEmptyRows = 4;
constexpr int kLevelKeyRows = 8;    // group 7, functions 0 to 7
constexpr int kKeypadKeyRows = 16;  // group 20, function and value 0 to 15
// Two blocks of eight key numbers; the first and fifth of each name nothing.
constexpr int kDestinationBlockRows = 16;

std::string Padded(std::string text, int width)
{
    CConfNameFormatter::PadRight(text, width);
    return text;
}

}  // namespace

CMkpKeypadFileWriter::CMkpKeypadFileWriter(const PanelData& panel, MkpKeypadFileData& family)
    : data_(panel), family_(family)
{
}

void CMkpKeypadFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash)
{
    panelfile::WritePanelFile(out, data_, flash, [this](CPanelFileWriter& body) { WriteSections(body); });
}

void CMkpKeypadFileWriter::WriteSections(CPanelFileWriter& out)
{
    panelfile::WriteMiscSection(out, data_.fields.sourceCustomStatus, data_.fields.destCustomStatus);
    panelfile::WriteLogicalToPhysicalSection(out, data_.levelMap);
    WriteDeviceSection(out, kSourceKey);
    WriteDeviceSection(out, kDestinationKey);
    WriteKeyFunctionSection(out);
    WriteKeypadSection(out, kSourceKey);
    WriteKeypadSection(out, kDestinationKey);
}

// First the devices on the side's keys, in catalogue order, one row each; then the page list's
// rows down to the last one whose name the catalogue knows, a row whose name no device in use
// has naming no device. The key rows' names are kept for the key-function rows.
void CMkpKeypadFileWriter::WriteDeviceSection(CPanelFileWriter& out, int kind)
{
    const bool sources = kind == kSourceKey;
    out.Line(sources ? panelfile::kSourceDefinitions : panelfile::kPrimaryOutput);
    if (sources) {
        panelfile::WriteSourceRowComments(out);
    } else {
        out.Line(kDestinationComment);
        panelfile::WriteLevelColumnComments(out);
    }
    MkpKeypadSide& side = family_.Side(kind);
    side.names.clear();
    const CMkpKeypadCatalogue& catalogue = Index(kind);

    // The devices on the side's keys, by their places in catalogue order, each once.
    const int pair = sources ? kSourcePairKey : kDestinationPairKey;
    std::vector<int> places;
    const CButtonList& keys = data_.keys;
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const int group = keys.GetFunctionGroup(key);
        if (group == pair || group == kind)
            for (int device : {keys.GetUpperDevice(key), keys.GetLowerDevice(key)})
                if (const int place = device == -1 ? -1 : catalogue.PlaceOf(device); place != -1)
                    places.push_back(place);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    int rows = 0;
    for (int place : places) {
        const CSrcDestDeviceDef* device = catalogue.InOrder()[place];
        WriteMkpDeviceRow(out, *device, true);
        ++rows;
        side.names.push_back(device->name8);
    }

    const CAuxGridTable& pages = family_.Pages(kind);
    int last = 0;
    for (int r = pages.GetRowCount(); r >= 1 && last == 0; --r) {
        const std::string& name = pages.GetValue(r, 1);
        if (!name.empty() && catalogue.LookupIndex(name) != -1)
            last = r;
    }
    for (int r = 1; r <= last; ++r, ++rows) {
        if (const CSrcDestDeviceDef* device = catalogue.DeviceNamed(pages.GetValue(r, 1))) {
            WriteMkpDeviceRow(out, *device, true);
        } else {
            out.Line(kUnknownPageRow);
        }
    }
    side.rowsWritten = rows;
    if (rows == 0)
        out.Line(panelfile::kBlankRow);
    if (sources)
        panelfile::WriteSourceCustomStatusRows(out, data_);
    else
        panelfile::WriteDestCustomStatusRows(out, data_);
    out.Line();
}

// One row a key (display windows have none): key number, function group and two values by
// group; keys name their devices by the key rows just written (sources from 1, destinations
// from 0), and a half without a row names a row past the section. Then the model's fixed rows.
void CMkpKeypadFileWriter::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    panelfile::WriteKeyFunctionHeader(out);
    // The first row of each name; a device no row names (one the catalogue lacks) has none.
    const auto rowsOf = [](const std::vector<std::string>& names) {
        std::unordered_map<std::string, int> rows;
        for (size_t i = 0; i < names.size(); ++i)
            rows.emplace(names[i], static_cast<int>(i));
        return rows;
    };
    const auto sourceRows = rowsOf(family_.Side(kSourceKey).names);
    const auto destinationRows = rowsOf(family_.Side(kDestinationKey).names);
    const auto rowOf = [this](const std::unordered_map<std::string, int>& rows, int kind, int device) {
        const CSrcDestDeviceDef* definition = device == -1 ? nullptr : Index(kind).Device(device);
        if (definition == nullptr)
            return -1;
        const auto found = rows.find(definition->name8);
        return found == rows.end() ? -1 : found->second;
    };
    const int s = family_.Side(kSourceKey).rowsWritten;
    const int d = family_.Side(kDestinationKey).rowsWritten;
    int highestDestination = -1;
    const CButtonList& keys = data_.keys;
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const int number = keys.GetButtonNumber(key);
        if (number == -1)
            continue;
        const int group = keys.GetFunctionGroup(key);
        const int function = keys.GetFunctionNumber(key);
        const int upper = keys.GetUpperDevice(key);
        const int lower = keys.GetLowerDevice(key);
        const bool none = upper == -1 && lower == -1;
        // A pair key without devices names a row past the section; at key index 0 one further
        // on, since source row S (rows count from 1) is the last row written.
        const int firstKey = key == 0 ? 1 : 0;
        int third = function;
        int fourth = upper;
        switch (group) {
        case kSourcePairKey: {
            const int upperRow = rowOf(sourceRows, kSourceKey, upper);
            const int lowerRow = rowOf(sourceRows, kSourceKey, lower);
            third = none ? s + key + firstKey : upperRow == -1 ? s + key + 1 : upperRow + 1;
            fourth = none ? s + key + firstKey : lowerRow == -1 ? s + key + 1 : lowerRow + 1;
            break;
        }
        case kSourceKey:
            fourth = none ? -1 : rowOf(sourceRows, kSourceKey, upper) + 1;
            break;
        case kDestinationPairKey: {
            const int upperRow = rowOf(destinationRows, kDestinationKey, upper);
            const int lowerRow = rowOf(destinationRows, kDestinationKey, lower);
            third = none ? d + key + firstKey : upperRow == -1 ? d + key : upperRow;
            fourth = none ? d + key + firstKey : lowerRow == -1 ? d + key : lowerRow;
            if (!none && upperRow != -1)
                highestDestination = std::max(highestDestination, upperRow);
            break;
        }
        case kDestinationKey:
            fourth = none ? -1 : rowOf(destinationRows, kDestinationKey, upper);
            if (!none)
                highestDestination = std::max(highestDestination, fourth);
            break;
        default:
            break;
        }
        WriteMkpKeyRow(out, number, group, third, fourth);
    }
    out.Line();
    WriteFixedRows(out, highestDestination);
    out.EmptyLines(2);
}

// The rows the panel has whatever its keys: panel functions, empty rows, level keys, on the
// multi-mode panels two blocks of destination keys naming the twelve destination rows after the
// highest row a destination key names, and the keypad keys.
void CMkpKeypadFileWriter::WriteFixedRows(CPanelFileWriter& out, int destinationRow) const
{
    const MkpKeypadModel& model = family_.model;
    int number = model.firstFixedRow;
    for (int i = 0; i < kFixedPanelRows; ++i)
        WriteMkpKeyRow(out, number++, mkpkeypad::kPanelFunctionKey, 2, -1);
    for (int i = 0; i < kFixedEmptyRows; ++i)
        WriteMkpKeyRow(out, number++, -1, -1, -1);
    for (int i = 0; i < kLevelKeyRows; ++i)
        WriteMkpKeyRow(out, number++, kLevelKeyGroup, i, -1);
    if (model.destinationBlockFunction != -1) {
        int next = 0;
        for (int i = 0; i < kDestinationBlockRows; ++i, ++number) {
            if (i % 4 == 0) {
                WriteMkpKeyRow(out, number, -1, -1, -1);
                continue;
            }
            WriteMkpKeyRow(out, number, kDestinationKey, model.destinationBlockFunction + next,
                           destinationRow + 1 + next);
            ++next;
        }
    }
    if (model.keypadKeyRows)
        for (int i = 0; i < kKeypadKeyRows; ++i)
            WriteMkpKeyRow(out, number++, kKeypadKeyGroup, i, i);
}

// The unit keys' prefixes: for each group prefix of the side's catalogue (in catalogue order,
// each once, with the 4-character prefix of its first device), the unit keys whose label of the
// side is that prefix, each with its unit text.
void CMkpKeypadFileWriter::WriteKeypadSection(CPanelFileWriter& out, int kind) const
{
    out.Line(kind == kSourceKey ? panelfile::kKeypad : panelfile::kKeypadDestinations);
    for (const std::string_view line : panelfile::kKeypadComments)
        out.Line(line);
    const int label = kind == kSourceKey ? 1 : 2;
    const CButtonList& keys = data_.keys;
    // Only the prefixes that unit keys carry give rows.
    std::unordered_set<std::string> carried;
    for (int key = 1, count = keys.GetButtonCount(); key < count; ++key)
        if (keys.GetFunctionGroup(key) == kUnitKey && !keys.GetLabel(key, label).empty())
            carried.insert(keys.GetLabel(key, label));
    bool written = false;
    for (const auto& [prefix8, prefix4] :
         carried.empty() ? std::vector<MkpPrefixPair>() : Index(kind).PrefixPairs(data_.controller)) {
        if (!carried.contains(prefix8))
            continue;
        for (int key = 1, count = keys.GetButtonCount(); key < count; ++key) {
            if (keys.GetFunctionGroup(key) != kUnitKey || keys.GetLabel(key, label) != prefix8)
                continue;
            out.Line(Padded(prefix8, 8) + "," + Padded(prefix4, 4) + "," +
                     mkpkeypad::UnitText(keys.GetFunctionNumber(key)));
            written = true;
        }
    }
    panelfile::EndKeypadSection(out, written);
}
