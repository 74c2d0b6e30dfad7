// The keypad panel file: the sections the family writes and reads.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpKeyFunction.h"
#include "panels/mkp_keypad/MkpKeypadCatalogue.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"

namespace {

constexpr const char* kLevelHeads =
    "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16";
constexpr const char* kLevelRule =
    "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----";
// A page row whose name no device in use has.
constexpr std::string_view kUnknownPageRow =
    "        ,    ,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";

// The fixed rows of the key-function section after the keys' rows.
constexpr int kFixedPanelRows = 4;  // group 8, function 2
constexpr int kFixedEmptyRows = 4;
constexpr int kLevelKeyRows = 8;  // group 7, functions 0 to 7
constexpr int kLevelKeyGroup = 7;
constexpr int kKeypadKeyRows = 16;  // group 20, function and value 0 to 15
constexpr int kKeypadKeyGroup = 20;
// Two blocks of eight key numbers; the first and fifth of each name nothing.
constexpr int kDestinationBlockRows = 16;

std::string Padded(std::string text, int width)
{
    CConfNameFormatter::PadRight(text, width);
    return text;
}

}  // namespace

// --- unit texts ------------------------------------------------------------------------------

std::string CMkpKeypadEditor::UnitText(int function)
{
    static constexpr const char* kTexts[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09",
                                             "0A", "0B", "0C", "0D", "0E", "0F", "16", "17", "18", "19"};
    return function >= 0 && function < static_cast<int>(std::size(kTexts)) ? kTexts[function] : std::string();
}

int CMkpKeypadEditor::UnitNumber(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
        first += 2;
    int value = -1;
    if (std::from_chars(first, last, value, 16).ec != std::errc() || value < 0)
        return -1;
    // The units above 0F are written as their decimal numbers.
    return value >= 0x16 && value <= 0x19 ? value - 0x16 + 16 : value;
}

// --- writing -------------------------------------------------------------------------------

void CMkpKeypadEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    WriteFileTitle(out);
    WriteMkpFlashVersionSection(out, deviceName);
    WriteMiscSection(out);
    WriteLogicalToPhysicalSection(out);
    WriteDeviceSection(out, kSourceKey);
    WriteDeviceSection(out, kDestinationKey);
    WriteKeyFunctionSection(out);
    WriteKeypadSection(out, kSourceKey);
    WriteKeypadSection(out, kDestinationKey);
    WriteEndMarker(out);
}

// First the devices on the side's keys, in catalogue order, one row each; then the page list's
// rows down to the last one whose name the catalogue knows, a row whose name no device in use
// has naming no device. The key rows' names are kept for the key-function rows.
void CMkpKeypadEditor::WriteDeviceSection(CPanelFileWriter& out, int kind)
{
    const bool sources = kind == kSourceKey;
    out.Line(sources ? panelfile::kSourceDefinitions : panelfile::kPrimaryOutput);
    out.Lines({sources ? "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS" : "# DEST8, DEST4, OUTPUT NUMBER, ACTIVE LEVELS",
               kLevelHeads, kLevelRule});
    SideState& side = side_[Side(kind)];
    side.names.clear();
    const CMkpKeypadCatalogue& catalogue = Index(kind);

    // The devices on the side's keys, by their places in catalogue order, each once.
    const int pair = sources ? kSourcePairKey : kDestinationPairKey;
    std::vector<int> places;
    const CButtonList& keys = GetButtons();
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

    const CAuxGridTable& pages = GetPages(kind);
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
        WriteSourceCustomStatusRows(out);
    else
        WriteDestCustomStatusRows(out);
    out.Line();
}

// One row a key (display windows have none): key number, function group and two values by
// group; keys name their devices by the key rows just written (sources from 1, destinations
// from 0), and a half without a row names a row past the section. Then the model's fixed rows.
void CMkpKeypadEditor::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    out.Lines({kKeyFunctionSection, "# Button Num, Group Num, Function Num, src/dest assignment", "# ----  ,----, ------"});
    // The first row of each name; a device no row names (one the catalogue lacks) has none.
    const auto rowsOf = [](const std::vector<std::string>& names) {
        std::unordered_map<std::string, int> rows;
        for (size_t i = 0; i < names.size(); ++i)
            rows.emplace(names[i], static_cast<int>(i));
        return rows;
    };
    const auto sourceRows = rowsOf(side_[0].names);
    const auto destinationRows = rowsOf(side_[1].names);
    const auto rowOf = [this](const std::unordered_map<std::string, int>& rows, int kind, int device) {
        const CSrcDestDeviceDef* definition = device == -1 ? nullptr : Index(kind).Device(device);
        if (definition == nullptr)
            return -1;
        const auto found = rows.find(definition->name8);
        return found == rows.end() ? -1 : found->second;
    };
    const int s = side_[0].rowsWritten;
    const int d = side_[1].rowsWritten;
    int highestDestination = -1;
    const CButtonList& keys = GetButtons();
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
void CMkpKeypadEditor::WriteFixedRows(CPanelFileWriter& out, int destinationRow) const
{
    int number = model_->firstFixedRow;
    for (int i = 0; i < kFixedPanelRows; ++i)
        WriteMkpKeyRow(out, number++, kPanelFunctionKey, 2, -1);
    for (int i = 0; i < kFixedEmptyRows; ++i)
        WriteMkpKeyRow(out, number++, -1, -1, -1);
    for (int i = 0; i < kLevelKeyRows; ++i)
        WriteMkpKeyRow(out, number++, kLevelKeyGroup, i, -1);
    if (model_->destinationBlockFunction != -1) {
        int next = 0;
        for (int i = 0; i < kDestinationBlockRows; ++i, ++number) {
            if (i % 4 == 0) {
                WriteMkpKeyRow(out, number, -1, -1, -1);
                continue;
            }
            WriteMkpKeyRow(out, number, kDestinationKey, model_->destinationBlockFunction + next,
                           destinationRow + 1 + next);
            ++next;
        }
    }
    if (model_->keypadKeyRows)
        for (int i = 0; i < kKeypadKeyRows; ++i)
            WriteMkpKeyRow(out, number++, kKeypadKeyGroup, i, i);
}

// The unit keys' prefixes: for each group prefix of the side's catalogue (in catalogue order,
// each once, with the 4-character prefix of its first device), the unit keys whose label of the
// side is that prefix, each with its unit text.
void CMkpKeypadEditor::WriteKeypadSection(CPanelFileWriter& out, int kind) const
{
    out.Lines({kind == kSourceKey ? kKeypadSourceSection : kKeypadDestinationSection, "#",
               "# These keys are assigned from left to right - top to bottom.", "# Name  ,Name", "#  8    , 4  , Unit",
               "# ----  ,----,--------"});
    const int label = kind == kSourceKey ? 1 : 2;
    const CButtonList& keys = GetButtons();
    // Only the prefixes that unit keys carry give rows.
    std::unordered_set<std::string> carried;
    for (int key = 1, count = keys.GetButtonCount(); key < count; ++key)
        if (keys.GetFunctionGroup(key) == kUnitKey && !keys.GetLabel(key, label).empty())
            carried.insert(keys.GetLabel(key, label));
    bool written = false;
    for (const auto& [prefix8, prefix4] : carried.empty() ? std::vector<MkpPrefixPair>() : Index(kind).PrefixPairs(GetController())) {
        if (!carried.contains(prefix8))
            continue;
        for (int key = 1, count = keys.GetButtonCount(); key < count; ++key) {
            if (keys.GetFunctionGroup(key) != kUnitKey || keys.GetLabel(key, label) != prefix8)
                continue;
            out.Line(Padded(prefix8, 8) + "," + Padded(prefix4, 4) + "," + UnitText(keys.GetFunctionNumber(key)));
            written = true;
        }
    }
    panelfile::EndKeypadSection(out, written);
}

// --- reading -------------------------------------------------------------------------------

void CMkpKeypadEditor::ResetBeforeRead()
{
    // The file does not carry the default destination.
    defaultDestination_.SetUpperDevice(-1);
    for (SideState& side : side_) {
        side.names.clear();
        side.namedDevices.clear();
        side.unknownNames.clear();
    }
    // A file without key-function rows gives the page lists every row.
    side_[0].gridStart = 0;
    side_[1].gridStart = -1;
}

bool CMkpKeypadEditor::IsMkpSection(std::string_view header) const
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == kKeyFunctionSection || header == kKeypadSourceSection || header == kKeypadDestinationSection;
}

void CMkpKeypadEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions)
        ReadDeviceSection(in, kSourceKey);
    else if (header == panelfile::kPrimaryOutput)
        ReadDeviceSection(in, kDestinationKey);
    else if (header == kKeyFunctionSection)
        ReadKeyFunctionSection(in);
    else if (header == kKeypadSourceSection)
        ReadKeypadSection(in, kSourceKey);
    else if (header == kKeypadDestinationSection)
        ReadKeypadSection(in, kDestinationKey);
}

// The rows' 8-character names, a name no device in use has (or "NOTHING") as eight blanks; the
// model's row keeps the first 1044 rows (the multi-mode panels 1520).
void CMkpKeypadEditor::ReadDeviceSection(CPanelFileReader& in, int kind)
{
    SideState& side = side_[Side(kind)];
    const MkpFileRules& rules = FileRules();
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
void CMkpKeypadEditor::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& keys = GetButtons();
    keys.ClearFunctionAssignments();
    int& sourceStart = side_[0].gridStart;
    int& destinationStart = side_[1].gridStart;
    sourceStart = 0;
    destinationStart = -1;
    const std::vector<std::string>& sourceNames = side_[0].names;
    const std::vector<std::string>& destinationNames = side_[1].names;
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
void CMkpKeypadEditor::ReadKeypadSection(CPanelFileReader& in, int kind)
{
    std::string prefix8;
    std::string prefix4;
    std::string unit;
    // Made at the first row that asks for a unit's key: the rows ask for one unit each.
    std::optional<std::unordered_map<int, UnitKey>> unitKeys;
    for (;;) {
        const int c = in.Get();
        if (c == CPanelFileReader::kEnd)
            return;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '#') {
            in.SkipLine();
            continue;
        }
        if (c == '[') {
            in.Unget();
            return;
        }
        in.Unget();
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
        const int number = UnitNumber(unit);
        if (number == -1 || !Index(kind).HasGroupPrefix(GetController(), prefix8))
            continue;
        if (!unitKeys)
            unitKeys = UnitKeys();
        const auto found = unitKeys->find(number);
        if (found == unitKeys->end())
            continue;
        // The key's third label is the unit's, its first or second the prefix.
        const UnitKey& key = found->second;
        GetButtons().SetLabel(key.key, 3, key.label);
        GetButtons().SetLabel(key.key, kind == kSourceKey ? 1 : 2, prefix8);
    }
}

std::unordered_map<int, CMkpKeypadEditor::UnitKey> CMkpKeypadEditor::UnitKeys()
{
    std::unordered_map<int, UnitKey> units;
    const CButtonList& keys = GetButtons();
    const CFunctionFileMgr& catalogue = GetCatalogue();
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        if (keys.GetFunctionGroup(key) != kUnitKey)
            continue;
        std::string label = catalogue.FunctionList.GetLabel(keys.GetFunctionNumber(key), kUnitKey);
        const int unit = UnitNumber(label);
        if (unit != -1)
            units.try_emplace(unit, UnitKey{key, std::move(label)});
    }
    return units;
}

// The page lists from the rows after the keys' rows: each row whose name a catalogue slot
// holds, in its place.
void CMkpKeypadEditor::CompleteRead()
{
    FillPages(kSourceKey);
    FillPages(kDestinationKey);
}

void CMkpKeypadEditor::FillPages(int kind)
{
    const SideState& side = side_[Side(kind)];
    const int start = GetGridStart(kind);
    const int names = static_cast<int>(side.names.size());
    if (start >= names)
        return;
    CAuxGridTable& pages = GetPages(kind);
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

int CMkpKeypadEditor::GetGridStart(int kind) const
{
    return kind == kSourceKey ? side_[0].gridStart : side_[1].gridStart + 1;
}

// --- deletion replay -----------------------------------------------------------------------

// The stored copy names devices by their rows' names, the keys hold indexes. A deleted device is
// found both ways: by the rows of the copy just read (a name the catalogue no longer has in use
// was read as no device, and the copy must lose it), and by the index its name resolves to
// where the catalogue still holds its slot: the keys, the page rows and the default
// destination holding it are cleared.
int CMkpKeypadEditor::ClearDeletedDevice(const edit_message& message)
{
    const int kind = message.kind == CEditMessageQueues::kSourceDeleted ? kSourceKey : kDestinationKey;
    const SideState& side = side_[Side(kind)];
    int cleared = static_cast<int>(std::count(side.unknownNames.begin(), side.unknownNames.end(), message.name));
    CAuxGridTable& pages = GetPages(kind);
    for (int row = 1; row <= pages.GetRowCount(); ++row) {
        if (pages.GetValue(row, 1) == message.name) {
            SetMkpPageRow(pages, row, " ", " ");
            ++cleared;
        }
    }
    const int device = Catalogue(kind).LookupIndexByName(message.name);
    if (device == -1)
        return cleared;
    CButtonList& keys = GetButtons();
    const int pair = kind == kSourceKey ? kSourcePairKey : kDestinationPairKey;
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const int group = keys.GetFunctionGroup(key);
        if (group != kind && group != pair)
            continue;
        if (keys.GetUpperDevice(key) == device) {
            keys.SetUpperDevice(key, -1);
            ++cleared;
        }
        if (keys.GetLowerDevice(key) == device) {
            keys.SetLowerDevice(key, -1);
            ++cleared;
        }
    }
    if (kind == kDestinationKey) {
        if (defaultDestination_.GetUpperDevice() == device)
            defaultDestination_.SetUpperDevice(-1);
        if (defaultDestination_.GetLowerDevice() == device)
            defaultDestination_.SetLowerDevice(-1);
    }
    return cleared;
}
