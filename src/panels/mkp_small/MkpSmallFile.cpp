// The panel file of the small MKP panels: the common sections through the editor base, and the
// family's own (source and primary-output rows, key functions, keypad groups) written from and
// read into the panel's data.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>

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
    for (const int32_t number : device.levels)
        velk::AppendFormat(row, ",%4d", number == -1 ? -1 : device.deviceIndex);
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
    for (int entry = 0; entry < buttons.GetButtonCount(); ++entry) {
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
    const CButtonList& buttons = GetButtons();
    for (int entry = 0; entry < buttons.GetButtonCount(); ++entry) {
        if (buttons.GetFunctionGroup(entry) == kDeviceKey && buttons.GetLabel(entry, selector) == group)
            return 1;
    }
    return 0;
}

int CMkpSmallFamily::RowPosition(Side side, int deviceIndex) const
{
    const std::string name = deviceIndex == -1 ? std::string() : Catalogue(side).GetName8(deviceIndex);
    if (name.empty())
        return -1;
    const std::vector<std::string>& rows = side == kSources ? sourceRows_ : destinationRows_;
    const auto found = std::find(rows.begin(), rows.end(), name);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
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
    sourceRows_.clear();
    int written = sources.GetDeviceCount();
    // The groups the device keys select, whole.
    for (int index = sources.GetNextDeviceIndex(-1); index != -1; index = sources.GetNextDeviceIndex(index)) {
        const CSrcDestDeviceDef& device = *sources.GetDevice(index);
        if (IsGroupOnDeviceKey(device.name8, device.group, 1)) {
            out.Line(DeviceRow(device));
            sourceRows_.push_back(device.name8);
            ++written;
        }
    }
    // Then the sources on keys, each once.
    const CButtonList& buttons = GetButtons();
    for (int entry = 0; entry < buttons.GetButtonCount(); ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        std::vector<int> halves;
        if (group == kSourcePair)
            halves = {buttons.GetUpperDevice(entry), buttons.GetLowerDevice(entry)};
        else if (group == kSourceKey)
            halves = {buttons.GetUpperDevice(entry)};
        for (const int index : halves) {
            const CSrcDestDeviceDef* device = sources.GetDevice(index);
            if (device == nullptr || std::find(sourceRows_.begin(), sourceRows_.end(), device->name8) != sourceRows_.end())
                continue;
            out.Line(DeviceRow(*device));
            sourceRows_.push_back(device->name8);
        }
    }
    sourceRowCount_ = static_cast<int>(sourceRows_.size());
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
    destinationRows_.clear();
    int written = 0;
    // The default destination is destination 0.
    const CSrcDestDeviceDef* defaultDestination = destinations.GetDevice(GetDefaultDestination());
    if (defaultDestination != nullptr) {
        out.Line(DeviceRow(*defaultDestination));
        destinationRows_.push_back(defaultDestination->name8);
        written = 1;
    }
    for (int index = destinations.GetNextDeviceIndex(-1); index != -1; index = destinations.GetNextDeviceIndex(index)) {
        const CSrcDestDeviceDef& device = *destinations.GetDevice(index);
        if (&device != defaultDestination && IsGroupOnDeviceKey(device.name8, device.group, 2)) {
            out.Line(DeviceRow(device));
            destinationRows_.push_back(device.name8);
            ++written;
        }
    }
    const CButtonList& buttons = GetButtons();
    for (int entry = 0; entry < buttons.GetButtonCount(); ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        std::vector<int> halves;
        if (group == kDestinationPair)
            halves = {buttons.GetUpperDevice(entry), buttons.GetLowerDevice(entry)};
        else if (group == kDestinationKey)
            halves = {buttons.GetUpperDevice(entry)};
        for (const int index : halves) {
            const CSrcDestDeviceDef* device = destinations.GetDevice(index);
            if (device == nullptr ||
                std::find(destinationRows_.begin(), destinationRows_.end(), device->name8) != destinationRows_.end())
                continue;
            out.Line(DeviceRow(*device));
            destinationRows_.push_back(device->name8);
        }
    }
    destinationRowCount_ = static_cast<int>(destinationRows_.size());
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
    const std::vector<int> captions = CaptionEntries();
    const CButtonList& buttons = GetButtons();
    // Sources are numbered from 1, destinations from 0; a half without a device gets a number
    // past the end of the rows.
    const int sources = sourceRowCount_;
    const int destinations = destinationRowCount_;
    for (int i = 0; i < buttons.GetButtonCount(); ++i) {
        if (std::find(captions.begin(), captions.end(), i) != captions.end())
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
    const int catalogueSide = side == kSources ? 1 : 0;
    std::vector<std::pair<std::string, std::string>> groups;
    for (int index = catalogue.GetNextDeviceIndex(-1); index != -1; index = catalogue.GetNextDeviceIndex(index)) {
        const std::string& name = catalogue.GetDevice(index)->name8;
        std::string group8 = name;
        std::string rest = name;
        GetController().SplitDeviceName(index, group8, rest, 0, catalogueSide);
        std::string group4 = name;
        rest = name;
        GetController().SplitDeviceName(index, group4, rest, 1, catalogueSide);
        if (std::none_of(groups.begin(), groups.end(), [&](const auto& kept) { return kept.first == group8; }))
            groups.emplace_back(group8, group4);
    }
    const CButtonList& buttons = GetButtons();
    const int selector = side == kSources ? 1 : 2;
    const bool trim = side == kDestinations && model_.keypadDestinationTrimsGroup;
    bool written = false;
    for (const auto& [group8, group4] : groups) {
        const std::string compared = trim ? WithoutTrailingBlanks(group8) : group8;
        // The key in front is never one of the keypad's.
        for (int entry = 1; entry < buttons.GetButtonCount(); ++entry) {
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

void CMkpSmallFamily::ReadDeviceRows(CPanelFileReader& in, std::vector<std::string>& rows)
{
    rows.clear();
    std::array<std::string, 2> fields;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const bool whole = ReadFields(in, fields);
        if (whole && WithoutTrailingBlanks(fields[0]) == "STAT")
            return;  // the status rows are the controller's, not read back
        in.SkipLine();
        if (whole)
            rows.push_back(fields[0]);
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
    if (destinationRows_.empty())
        return;
    defaultDestination_.SetUpperDevice(GetController().Destinations.GetIndexByName(destinationRows_.front()));
    defaultDestination_.SetUpperDeviceName(destinationRows_.front());
}

int CMkpSmallFamily::DeviceOfRow(Side side, int position) const
{
    const std::vector<std::string>& rows = side == kSources ? sourceRows_ : destinationRows_;
    if (position < 0 || position >= static_cast<int>(rows.size()))
        return -1;
    // Only a device in use: a deleted one's name must not reach a device that took its index.
    return Catalogue(side).GetIndexByName(rows[position]);
}

void CMkpSmallFamily::ReadKeyFunctions(CPanelFileReader& in)
{
    CButtonList& buttons = GetButtons();
    buttons.ClearFunctionAssignments();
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

        // The halves by the group as read; positions outside the rows leave a half empty. Each
        // half keeps the name its row gave, for the deletion replay.
        const auto fromRow = [&](Side side, long long position, bool upper) {
            const std::vector<std::string>& rows = side == kSources ? sourceRows_ : destinationRows_;
            const bool inRows = position >= 0 && position < static_cast<long long>(rows.size());
            SetHalf(key, upper, inRows ? DeviceOfRow(side, static_cast<int>(position)) : -1,
                    inRows ? rows[static_cast<size_t>(position)] : std::string());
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
            fromRow(kSources, fourth - 1LL, true);
            SetHalf(key, false, -1, {});
            break;
        case kDestinationKey:
            fromRow(kDestinations, fourth, true);
            SetHalf(key, false, -1, {});
            break;
        default:
            SetHalf(key, true, fourth, {});
            SetHalf(key, false, -1, {});
            break;
        }
    }
}

void CMkpSmallFamily::ReadKeypadSection(CPanelFileReader& in, Side side)
{
    CButtonList& buttons = GetButtons();
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    std::array<std::string, 3> fields;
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
        bool groupKnown = false;
        for (int index = catalogue.GetNextDeviceIndex(-1); index != -1 && !groupKnown;
             index = catalogue.GetNextDeviceIndex(index))
            groupKnown = GroupName(*catalogue.GetDevice(index)) == group8;
        if (!groupKnown)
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
