// The panel file of the small MKP panels: the common sections through the editor base, and the
// family's own (source and primary-output rows, key functions, keypad groups) written from and
// read into the panel's data.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/ConfNameFormatter.h"
#include "panels/mkp_small/MkpSmallFamily.h"
#include "panels/mkp_small/MkpSmallFormat.h"
#include "platform/Format.h"

using namespace mkpfile;

namespace {

enum FamilySection : int {
    kMiscWithMarker = kFamilySection,
    kSourceRows,
    kOutputRows,
    kKeyFunctionRows,
    kKeypadRows,
    kKeypadDestinationRows,
};

// The sections between the flash-version section and the end marker.
constexpr int kSectionOrder[] = {
    kMiscWithMarker, SectionId(PanelSection::LogicalToPhysical), kSourceRows, kOutputRows, kKeyFunctionRows,
    kKeypadRows,     kKeypadDestinationRows, SectionId(PanelSection::SourceExclude), SectionId(PanelSection::OutputExclude),
};

// No field of these sections is longer; a longer one (a damaged file) is cut.
constexpr size_t kMaxFieldChars = 64;

std::string Padded(std::string text, size_t width)
{
    CConfNameFormatter::PadRight(text, static_cast<int>(width));
    return text;
}

std::string WithoutTrailingBlanks(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The 8-character name (never cut), the 4-character name, then per level the device's index
// where it has a physical number, else -1, each right-aligned in four characters.
std::string DeviceRow(const CSrcDestDeviceDef& device)
{
    std::string row = Padded(device.name8, 8) + "," + Padded(device.name4, 4);
    char number[16];
    const char* indexEnd = std::to_chars(number, number + sizeof number, device.deviceIndex).ptr;
    const std::string_view index(number, static_cast<size_t>(indexEnd - number));
    for (const int32_t physical : device.levels) {
        const std::string_view value = physical == -1 ? std::string_view("-1") : index;
        row += ',';
        row.append(value.size() < 4 ? 4 - value.size() : 0, ' ');
        row += value;
    }
    return row;
}

// The next count fields of the row, each cut to kMaxFieldChars; false when the row ends
// before its last one. The rest of the row is left.
template <size_t N>
bool ReadFields(CPanelFileReader& in, std::array<std::string, N>& fields, size_t count = N)
{
    for (size_t i = 0; i < count; ++i) {
        if (in.ReadField(fields[i]) != 1)
            return false;
        if (fields[i].size() > kMaxFieldChars)
            fields[i].resize(kMaxFieldChars);
    }
    return true;
}

// A field as "%d" reads it (blanks, a sign, digits; what follows is ignored); -1 when it is no
// number. Values beyond the int range are clamped.
int DecimalField(const std::string& field)
{
    const char* text = field.c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return -1;
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The devices in use that hold the names the key rows give, found in one walk of the catalogue
// once the rows are read (a look-up by name walks the whole catalogue). Only a device in use
// answers, so that a deleted device's name never reaches a device that took its index; the
// first used slot holding a name answers, as the catalogue's look-up by name does.
class NameResolver {
public:
    void Want(const std::string& name) { found_.emplace(name, std::nullopt); }
    void Resolve(const CSrcDestDeviceList& list)
    {
        size_t open = found_.size();
        for (int slot = 0; slot < list.GetSize() && open > 0; ++slot) {
            const CSrcDestDeviceDef* device = list.GetDeviceAtSlot(slot);
            if (device == nullptr)
                continue;
            const auto wanted = found_.find(device->name8);
            if (wanted != found_.end() && !wanted->second) {
                wanted->second = device->deviceIndex;
                --open;
            }
        }
    }
    int Find(const std::string& name) const
    {
        const auto found = found_.find(name);
        return found == found_.end() || !found->second ? -1 : *found->second;
    }

private:
    std::unordered_map<std::string, std::optional<int>> found_;
};

// The rest of the line, at most max characters of it kept.
std::string ReadBoundedLine(CPanelFileReader& in, size_t max)
{
    std::string line;
    for (int c = in.Peek(); c != CPanelFileReader::kEnd && c != '\n' && c != '\r'; c = in.Peek()) {
        in.Get();
        if (line.size() < max)
            line += static_cast<char>(c);
    }
    return line;
}

}  // namespace

// --- helpers -----------------------------------------------------------------------------------

std::string CMkpSmallFamily::GetUnitCode(int functionNumber)
{
    if (functionNumber >= 0 && functionNumber <= 15)
        return velk::Format("%02X", functionNumber);
    if (functionNumber >= 16 && functionNumber <= 19)
        return std::to_string(functionNumber);
    return {};
}

std::optional<int> CMkpSmallFamily::ReadUnit(std::string_view text)
{
    // As "%x" reads: blanks, a sign, an optional "0x", at least one hexadecimal digit.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);
    if ((rest.starts_with("0x") || rest.starts_with("0X")) && rest.size() > 2 &&
        std::isxdigit(static_cast<unsigned char>(rest[2])))
        i += 2;
    if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    long long value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = std::min<long long>(value * 16 + (c <= '9' ? c - '0' : c - 'a' + 10), INT_MAX);
    }
    int unit = static_cast<int>(negative ? -value : value);
    // The units 16 to 19 are written in decimal.
    if (unit >= 0x16 && unit <= 0x19)
        unit -= 6;
    return unit;
}

int CMkpSmallFamily::FindDeviceKeyByUnit(int unit)
{
    CButtonList& buttons = GetButtons();
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        if (buttons.GetFunctionGroup(entry) != kDeviceKey)
            continue;
        const std::string label = functions_.FunctionList.GetLabel(buttons.GetFunctionNumber(entry), kDeviceKey);
        // A label that is no unit matches none.
        if (ReadUnit(label) != unit)
            continue;
        buttons.GetButton(entry)->SetThirdLabel(label);
        return entry;
    }
    return -1;
}

int CMkpSmallFamily::IsGroupOnDeviceKey(const std::string& deviceName, int groupId, int selector) const
{
    std::string group = deviceName;
    GetController().GetGroupPrefix(groupId, group, 0);
    const std::vector<std::string> labels = DeviceKeyLabels(selector);
    return std::find(labels.begin(), labels.end(), group) != labels.end() ? 1 : 0;
}

std::vector<std::string> CMkpSmallFamily::DeviceKeyLabels(int selector) const
{
    std::vector<std::string> labels;
    const CButtonList& buttons = GetButtons();
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        if (buttons.GetFunctionGroup(entry) != kDeviceKey)
            continue;
        std::string label = buttons.GetLabel(entry, selector);
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(std::move(label));
    }
    return labels;
}

bool CMkpSmallFamily::IsGroupShown(const CSrcDestDeviceDef& device, const std::vector<std::string>& labels,
                                   std::unordered_map<int, bool>& byGroup) const
{
    if (labels.empty())
        return false;
    if (const auto known = byGroup.find(device.group); known != byGroup.end())
        return known->second;
    ::GroupName group;
    // A device without a group of the table shows by its own name's text part.
    if (device.group == -1 || !GetController().GetGroupByIndex(device.group, group, 0)) {
        const std::string name = GroupName(device);
        return std::find(labels.begin(), labels.end(), name) != labels.end();
    }
    const bool shown = std::find(labels.begin(), labels.end(), group.name) != labels.end();
    byGroup.emplace(device.group, shown);
    return shown;
}

int CMkpSmallFamily::RowPosition(Side side, int deviceIndex) const
{
    const std::string name = deviceIndex == -1 ? std::string() : Catalogue(side).GetName8(deviceIndex);
    if (name.empty())
        return -1;
    return (side == kSources ? sourceRows_ : destinationRows_).Find(name);
}

std::optional<std::string> CMkpSmallFamily::SplitGroup(int groupId, int table) const
{
    // The group part as CQX7Editor::SplitDeviceName gives it for a device it holds.
    ::GroupName group;
    if (!GetController().GetGroupByIndex(groupId, group, table))
        return std::nullopt;
    if (group.extensionSize >= 0 || group.name.size() <= 4)
        return group.name;
    return group.name.substr(0, 4);
}

// --- writing -----------------------------------------------------------------------------------

void CMkpSmallFamily::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    SetDeviceName(deviceName);
    // The store's node id, unless the roll call has the panel (the flash section's writer).
    SetNodeIdFromStore();
    WriteFileSkeleton(out, deviceName, kSectionOrder);
}

void CMkpSmallFamily::WriteFamilySection(int section, CPanelFileWriter& out, const std::string&)
{
    switch (section) {
    case kMiscWithMarker: WriteMiscSectionWithMarker(out); break;
    case kSourceRows: WriteSourceSection(out); break;
    case kOutputRows: WritePrimaryOutputSection(out); break;
    case kKeyFunctionRows: WriteKeyFunctionSection(out); break;
    case kKeypadRows: WriteKeypadSection(out, kSources); break;
    case kKeypadDestinationRows: WriteKeypadSection(out, kDestinations); break;
    default: break;
    }
}

void CMkpSmallFamily::WriteMiscSectionWithMarker(CPanelFileWriter& out)
{
    WriteMiscSection(out);
    if (model_.markerLine) {
        out.Line(kMarkerLine);
        out.Line();
    }
}

void CMkpSmallFamily::WriteSourceSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kSourceDefinitions);
    out.Line(kSourceComment);
    out.Lines({kLevelComments[0], kLevelComments[1]});
    const CSrcDestDeviceList& sources = GetController().Sources;
    sourceRows_.Clear();
    int written = sources.GetDeviceCount();
    // The groups the device keys select, whole.
    const std::vector<std::string> labels = DeviceKeyLabels(1);
    std::unordered_map<int, bool> shownByGroup;
    for (int slot = 0; slot < sources.GetSize(); ++slot) {
        const CSrcDestDeviceDef* used = sources.GetDeviceAtSlot(slot);
        if (used == nullptr)
            continue;
        const CSrcDestDeviceDef& device = *used;
        if (IsGroupShown(device, labels, shownByGroup)) {
            out.Line(DeviceRow(device));
            sourceRows_.Add(device.name8);
            ++written;
        }
    }
    // Then the sources on keys, each once.
    const CButtonList& buttons = GetButtons();
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        std::vector<int> halves;
        if (group == kSourcePair)
            halves = {buttons.GetUpperDevice(entry), buttons.GetLowerDevice(entry)};
        else if (group == kSourceKey)
            halves = {buttons.GetUpperDevice(entry)};
        for (const int index : halves) {
            const CSrcDestDeviceDef* device = sources.GetDevice(index);
            if (device == nullptr || sourceRows_.Find(device->name8) != -1)
                continue;
            out.Line(DeviceRow(*device));
            sourceRows_.Add(device->name8);
        }
    }
    sourceRowCount_ = static_cast<int>(sourceRows_.names.size());
    if (written == 0)
        out.Line(kBlankSourceRow);
    WriteSourceCustomStatusRows(out);
    out.Line();
}

void CMkpSmallFamily::WritePrimaryOutputSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kPrimaryOutput);
    out.Lines({kOutputComments[0], kOutputComments[1], kOutputComments[2], kLevelComments[0], kLevelComments[1]});
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    destinationRows_.Clear();
    int written = 0;
    // The default destination is destination 0.
    const CSrcDestDeviceDef* defaultDestination = destinations.GetDevice(GetDefaultDestination());
    if (defaultDestination != nullptr) {
        out.Line(DeviceRow(*defaultDestination));
        destinationRows_.Add(defaultDestination->name8);
        written = 1;
    }
    const std::vector<std::string> labels = DeviceKeyLabels(2);
    std::unordered_map<int, bool> shownByGroup;
    for (int slot = 0; slot < destinations.GetSize(); ++slot) {
        const CSrcDestDeviceDef* used = destinations.GetDeviceAtSlot(slot);
        if (used == nullptr)
            continue;
        const CSrcDestDeviceDef& device = *used;
        if (&device != defaultDestination && IsGroupShown(device, labels, shownByGroup)) {
            out.Line(DeviceRow(device));
            destinationRows_.Add(device.name8);
            ++written;
        }
    }
    const CButtonList& buttons = GetButtons();
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        std::vector<int> halves;
        if (group == kDestinationPair)
            halves = {buttons.GetUpperDevice(entry), buttons.GetLowerDevice(entry)};
        else if (group == kDestinationKey)
            halves = {buttons.GetUpperDevice(entry)};
        for (const int index : halves) {
            const CSrcDestDeviceDef* device = destinations.GetDevice(index);
            if (device == nullptr || destinationRows_.Find(device->name8) != -1)
                continue;
            out.Line(DeviceRow(*device));
            destinationRows_.Add(device->name8);
        }
    }
    destinationRowCount_ = static_cast<int>(destinationRows_.names.size());
    // Destination keys' rows do not count: without a default destination or a device-key
    // group the panel is told it has none, after them.
    if (written == 0)
        out.Line(kBlankOutputRow);
    WriteDestCustomStatusRows(out);
    out.Line();
}

void CMkpSmallFamily::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    out.Line(kKeyFunctions);
    out.Lines({kKeyFunctionComments[0], kKeyFunctionComments[1]});
    const CButtonList& buttons = GetButtons();
    // Sources are numbered from 1, destinations from 0; a half without a device gets a number
    // past the end of the rows.
    const int sources = sourceRowCount_;
    const int destinations = destinationRowCount_;
    for (int i = 0, count = buttons.GetButtonCount(); i < count; ++i) {
        if (IsCaption(i))
            continue;
        const int group = buttons.GetFunctionGroup(i);
        const int function = buttons.GetFunctionNumber(i);
        const int upper = buttons.GetUpperDevice(i);
        const int lower = buttons.GetLowerDevice(i);
        const bool noDevice = upper == -1 && lower == -1;
        int third = function;
        int fourth = -1;
        switch (group) {
        case kSourcePair: {
            const int upperPosition = RowPosition(kSources, upper);
            const int lowerPosition = RowPosition(kSources, lower);
            third = noDevice || upperPosition == -1 ? sources + i + 1 : upperPosition + 1;
            fourth = noDevice || lowerPosition == -1 ? sources + i + 1 : lowerPosition + 1;
            break;
        }
        case kSourceKey:
            if (!noDevice) {
                const int position = RowPosition(kSources, upper);
                fourth = position == -1 ? 0 : position + 1;
            }
            break;
        case kDestinationPair: {
            const int upperPosition = RowPosition(kDestinations, upper);
            const int lowerPosition = RowPosition(kDestinations, lower);
            third = noDevice ? destinations + i + 1 : upperPosition == -1 ? destinations + i : upperPosition;
            fourth = noDevice ? destinations + i + 1 : lowerPosition == -1 ? destinations + i : lowerPosition;
            break;
        }
        case kDestinationKey:
            fourth = RowPosition(kDestinations, upper);
            break;
        default:
            break;
        }
        out.FormatLine("%03d,%4d,%4d,%4d", buttons.GetButtonNumber(i), group, third, fourth);
    }
    out.EmptyLines(2);
}

void CMkpSmallFamily::WriteKeypadSection(CPanelFileWriter& out, Side side) const
{
    out.Line(side == kSources ? kKeypad : kKeypadDestinations);
    for (std::string_view line : kKeypadComments)
        out.Line(line);
    // Each group once, in the order of the catalogue, with the 4-character group of the first
    // device that brought it.
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    // A device without a group of a table keeps its whole name there; the parts of the devices
    // of a group are the group's, kept by group.
    std::unordered_map<int, std::optional<std::string>> byGroup[2];
    const auto split = [&](const CSrcDestDeviceDef& device, int table) {
        const int id = table == 0 ? device.group : device.group4;
        auto known = byGroup[table].find(id);
        if (known == byGroup[table].end())
            known = byGroup[table].emplace(id, SplitGroup(id, table)).first;
        return known->second ? *known->second : device.name8;
    };
    std::vector<std::pair<std::string, std::string>> groups;
    std::unordered_set<std::string> kept;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device == nullptr)
            continue;
        std::string group8 = split(*device, 0);
        if (kept.insert(group8).second)
            groups.emplace_back(std::move(group8), split(*device, 1));
    }
    const CButtonList& buttons = GetButtons();
    const int selector = side == kSources ? 1 : 2;
    const bool trim = side == kDestinations && model_.keypadDestinationTrimsGroup;
    bool written = false;
    for (const auto& [group8, group4] : groups) {
        const std::string compared = trim ? WithoutTrailingBlanks(group8) : group8;
        // The key in front is never one of the keypad's.
        for (int entry = 1, count = buttons.GetButtonCount(); entry < count; ++entry) {
            if (buttons.GetFunctionGroup(entry) != kDeviceKey || buttons.GetLabel(entry, selector) != compared)
                continue;
            out.FormatLine("%8s,%4s,%s", Padded(group8, 8).c_str(), Padded(group4, 4).c_str(),
                           GetUnitCode(buttons.GetFunctionNumber(entry)).c_str());
            written = true;
        }
    }
    if (!written) {
        out.Line(kBlankKeypadRow);
        out.Line();
    } else {
        out.EmptyLines(2);
    }
}

// --- reading -----------------------------------------------------------------------------------

bool CMkpSmallFamily::IsKnownSection(std::string_view header) const
{
    for (std::string_view known : {panelfile::kFlashVersion, panelfile::kSourceDefinitions, panelfile::kMisc,
                                   panelfile::kPrimaryOutput, panelfile::kLogicalToPhysical, kKeyFunctions, kKeypad,
                                   kKeypadDestinations, panelfile::kOutputExclude, panelfile::kSourceExclude}) {
        if (header == known)
            return true;
    }
    return false;
}

void CMkpSmallFamily::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kFlashVersion) {
        ReadFlashVersionSection(in);
    } else if (header == panelfile::kSourceDefinitions) {
        ReadSourceSection(in);
    } else if (header == panelfile::kMisc) {
        ReadMiscSection(in);
        if (model_.markerLine)
            ReadMiscMarker(in);
    } else if (header == panelfile::kPrimaryOutput) {
        ReadPrimaryOutputSection(in);
    } else if (header == panelfile::kLogicalToPhysical) {
        ReadLogicalToPhysicalSection(in);
    } else if (header == kKeyFunctions) {
        ReadKeyFunctions(in);
    } else if (header == kKeypad) {
        ReadKeypadSection(in, kSources);
    } else if (header == kKeypadDestinations) {
        ReadKeypadSection(in, kDestinations);
    } else if (header == panelfile::kOutputExclude) {
        ReadOutputExcludeSection(in);
    } else if (header == panelfile::kSourceExclude) {
        ReadSourceExcludeSection(in);
    }
}

void CMkpSmallFamily::ReadMiscMarker(CPanelFileReader& in)
{
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const std::string line = ReadBoundedLine(in, kMiscLineChars);
        if (line.starts_with(kMarkerPrefix)) {
            markerFlag_ = 1;
            return;
        }
    }
}

void CMkpSmallFamily::ReadDeviceRows(CPanelFileReader& in, RowList& rows)
{
    rows.Clear();
    std::array<std::string, 2> fields;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const bool whole = ReadFields(in, fields);
        if (whole && WithoutTrailingBlanks(fields[0]) == "STAT")
            return;  // the status rows are the controller's, not read back
        in.SkipLine();
        if (whole)
            rows.Add(fields[0]);
    }
}

void CMkpSmallFamily::ReadSourceSection(CPanelFileReader& in)
{
    ReadDeviceRows(in, sourceRows_);
}

void CMkpSmallFamily::ReadPrimaryOutputSection(CPanelFileReader& in)
{
    defaultDestination_ = CButtonDef();
    ReadDeviceRows(in, destinationRows_);
    if (destinationRows_.names.empty())
        return;
    const std::string& first = destinationRows_.names.front();
    defaultDestination_.SetUpperDevice(GetController().Destinations.GetIndexByName(first));
    defaultDestination_.SetUpperDeviceName(first);
}

void CMkpSmallFamily::ReadKeyFunctions(CPanelFileReader& in)
{
    CButtonList& buttons = GetButtons();
    buttons.ClearFunctionAssignments();
    // A key half as a row gives it: a device by the name of a row, or by its index.
    struct Half {
        int key;
        bool upper;
        Side side;
        const std::string* name;  // null: the index stands
        int index;
    };
    std::vector<Half> halves;
    NameResolver sourceNames;
    NameResolver destinationNames;
    bool oldLayout = false;
    std::array<std::string, 4> fields;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const bool whole = ReadFields(in, fields);
        in.SkipLine();
        if (!whole)
            continue;
        int number = DecimalField(fields[0]);
        const int group = DecimalField(fields[1]);
        const int third = DecimalField(fields[2]);
        const int fourth = DecimalField(fields[3]);
        if (model_.oldLayoutGap >= 0) {
            oldLayout = oldLayout || number == model_.oldLayoutGap;
            if (oldLayout && number >= model_.oldLayoutGap)
                number += model_.oldLayoutShift;
        }
        const int key = buttons.FindByButtonNumber(number);
        if (key == -1)
            continue;
        const bool convert = model_.protectKeyEntry >= 0 && markerFlag_ == 0 && key == model_.protectKeyEntry;
        buttons.SetFunctionNumber(key, convert ? kProtectFunction : third);
        buttons.SetFunctionGroup(key, convert ? kPanelFunctions : group);
        if (convert)
            markerFlag_ = 1;  // converted once: the next file written carries the marker

        // The halves by the group as read; a position outside the rows leaves a half empty.
        const auto fromRow = [&](Side side, long long position, bool upper) {
            const std::vector<std::string>& rows = side == kSources ? sourceRows_.names : destinationRows_.names;
            if (position < 0 || position >= static_cast<long long>(rows.size())) {
                halves.push_back({key, upper, side, nullptr, -1});
                return;
            }
            const std::string& name = rows[static_cast<size_t>(position)];
            (side == kSources ? sourceNames : destinationNames).Want(name);
            halves.push_back({key, upper, side, &name, -1});
        };
        switch (group) {
        case kSourcePair:
            fromRow(kSources, third - 1LL, true);
            fromRow(kSources, fourth - 1LL, false);
            break;
        case kDestinationPair:
            fromRow(kDestinations, third, true);
            fromRow(kDestinations, fourth, false);
            break;
        case kSourceKey:
        case kDestinationKey:
            fromRow(group == kSourceKey ? kSources : kDestinations, group == kSourceKey ? fourth - 1LL : fourth, true);
            halves.push_back({key, false, kSources, nullptr, -1});
            break;
        default:
            halves.push_back({key, true, kSources, nullptr, fourth});
            halves.push_back({key, false, kSources, nullptr, -1});
            break;
        }
    }
    sourceNames.Resolve(GetController().Sources);
    destinationNames.Resolve(GetController().Destinations);
    // Each half keeps the name its row gave, for the deletion replay; later rows win.
    for (const Half& half : halves) {
        if (half.name == nullptr)
            SetHalf(half.key, half.upper, half.index, {});
        else
            SetHalf(half.key, half.upper, (half.side == kSources ? sourceNames : destinationNames).Find(*half.name),
                    *half.name);
    }
}

void CMkpSmallFamily::ReadKeypadSection(CPanelFileReader& in, Side side)
{
    CButtonList& buttons = GetButtons();
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    std::array<std::string, 3> fields;
    // The group names of the catalogue's devices, made for the first row.
    std::unordered_set<std::string> groupNames;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const bool whole = ReadFields(in, fields, 2);
        fields[2].clear();
        if (whole && in.ReadField(fields[2]) == 1 && fields[2].size() > kMaxFieldChars)
            fields[2].resize(kMaxFieldChars);
        in.SkipLine();
        if (!whole)
            continue;
        std::string group8 = fields[0];
        CConfNameFormatter::AlignNumber(group8, 8);
        // A unit that is no hexadecimal number labels no key.
        const std::optional<int> unit = ReadUnit(fields[2]);
        if (!unit)
            continue;
        if (groupNames.empty()) {
            for (int slot = 0; slot < catalogue.GetSize(); ++slot)
                if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
                    groupNames.insert(GroupName(*device));
        }
        if (groupNames.count(group8) == 0)
            continue;
        const int key = FindDeviceKeyByUnit(*unit);
        if (key == -1)
            continue;
        if (side == kSources)
            buttons.SetUpperLabel(key, group8);
        else
            buttons.SetLowerLabel(key, group8);
    }
}
