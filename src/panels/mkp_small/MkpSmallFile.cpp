// The panel file of the small MKP panels: the common sections through the editor base, and the
// family's own (source and primary-output rows, key functions, keypad groups) written from and
// read into the panel's data.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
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

// The device indexes a catalogue's index table holds.
bool InIndexTable(int index)
{
    return index >= 0 && index < CIndexAllocator::kIndexes;
}

// No field of these sections is longer; a longer one (a damaged file) is cut.
constexpr size_t kMaxFieldChars = 64;

std::string Padded(std::string text, size_t width)
{
    CConfNameFormatter::PadRight(text, static_cast<int>(width));
    return text;
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The text filled with blanks on the right to the width (never cut), appended to the row.
void AppendPadded(std::string& row, const std::string& text, size_t width)
{
    row += text;
    if (text.size() < width)
        row.append(width - text.size(), ' ');
}

// The 8-character name (never cut), the 4-character name, then per level the device's index
// where it has a physical number, else -1, each right-aligned in four characters; the row
// ends the file's bytes.
void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, std::string& row)
{
    // A level's cell is one of two texts, made once.
    constexpr std::string_view kNoNumber = ",  -1";
    char digits[12];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, device.deviceIndex).ptr;
    const size_t length = static_cast<size_t>(digitsEnd - digits);
    if (length <= 4) {
        // These rows are most of a full file: when both cells have five characters (an index
        // of at most four), the row is put straight into the file, its cells by copies of a
        // fixed size, which the compiler makes a few moves.
        const size_t width8 = std::max<size_t>(device.name8.size(), 8);
        const size_t width4 = std::max<size_t>(device.name4.size(), 4);
        char index[kNoNumber.size()] = {',', ' ', ' ', ' ', ' '};
        std::memcpy(index + kNoNumber.size() - length, digits, length);
        char* cell = out.LineOfLength(width8 + 1 + width4 + device.levels.size() * kNoNumber.size());
        const auto put = [&cell](const std::string& text, size_t width) {
            std::memcpy(cell, text.data(), text.size());
            std::memset(cell + text.size(), ' ', width - text.size());
            cell += width;
        };
        put(device.name8, width8);
        *cell++ = ',';
        put(device.name4, width4);
        for (const int32_t physical : device.levels) {
            std::memcpy(cell, physical == -1 ? kNoNumber.data() : index, kNoNumber.size());
            cell += kNoNumber.size();
        }
        return;
    }
    std::string index = ",";
    index.append(digits, length);
    row.clear();
    AppendPadded(row, device.name8, 8);
    row += ',';
    AppendPadded(row, device.name4, 4);
    for (const int32_t physical : device.levels)
        row += physical == -1 ? kNoNumber : std::string_view(index);
    out.Line(row);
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
    void Want(const std::string& name)
    {
        if (found_.emplace(name, std::nullopt).second)
            filter_.Add(name);
    }
    void Resolve(const CSrcDestDeviceList& list)
    {
        size_t open = found_.size();
        for (int slot = 0; slot < list.GetSize() && open > 0; ++slot) {
            const CSrcDestDeviceDef* device = list.GetDeviceAtSlot(slot);
            if (device == nullptr || !filter_.MayHold(device->name8))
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
    CNameFilter filter_;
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
        if (buttons.GetFunctionGroup(entry) != kUnitKey)
            continue;
        const std::string label = functions_.FunctionList.GetLabel(buttons.GetFunctionNumber(entry), kUnitKey);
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
        if (buttons.GetFunctionGroup(entry) != kUnitKey)
            continue;
        std::string label = buttons.GetLabel(entry, selector);
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(std::move(label));
    }
    return labels;
}

bool CMkpSmallFamily::IsGroupShown(const RenderCatalogue::Used& used, ShownGroups& shown) const
{
    const std::vector<std::string>& labels = shown.labels;
    if (labels.empty())
        return false;
    // Only groups of the table are kept, and -1 is never one (it is no group).
    if (used.group != -1 && used.group == shown.lastGroup)
        return shown.lastShown;
    const auto keep = [&](bool answer) {
        shown.lastGroup = used.group;
        shown.lastShown = answer;
        return answer;
    };
    if (const auto known = shown.byGroup.find(used.group); known != shown.byGroup.end())
        return keep(known->second);
    ::GroupName group;
    // A device without a group of the table shows by its own name's text part.
    if (used.group == -1 || !GetController().GetGroupByIndex(used.group, group, 0)) {
        const std::string name = GroupName(*used.device);
        return std::find(labels.begin(), labels.end(), name) != labels.end();
    }
    const bool answer = std::find(labels.begin(), labels.end(), group.name) != labels.end();
    shown.byGroup.emplace(used.group, answer);
    return keep(answer);
}

int CMkpSmallFamily::RowPosition(Side side, int deviceIndex) const
{
    const CSrcDestDeviceDef* device = Rendered(side).Device(deviceIndex);
    if (device == nullptr || device->name8.empty())
        return -1;
    return (side == kSources ? sourceRows_ : destinationRows_).Find(device->name8);
}

std::vector<const CSrcDestDeviceDef*> CMkpSmallFamily::KeyDevices(Side side) const
{
    const int pair = side == kSources ? kSourcePairKey : kDestinationPairKey;
    const int single = side == kSources ? kSourceKey : kDestinationKey;
    const RenderCatalogue& catalogue = Rendered(side);
    std::vector<const CSrcDestDeviceDef*> devices;
    const CButtonList& buttons = GetButtons();
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        if (group != pair && group != single)
            continue;
        if (const CSrcDestDeviceDef* upper = catalogue.Device(buttons.GetUpperDevice(entry)))
            devices.push_back(upper);
        if (group == pair) {
            if (const CSrcDestDeviceDef* lower = catalogue.Device(buttons.GetLowerDevice(entry)))
                devices.push_back(lower);
        }
    }
    return devices;
}

void CMkpSmallFamily::RowList::Add(const std::string& name)
{
    if (wanted.MayHold(name)) {
        const auto asked = positions.find(name);
        if (asked != positions.end() && asked->second == -1)
            asked->second = static_cast<int>(names.size());
    }
    names.push_back(name);
}

int CMkpSmallFamily::RowList::Find(const std::string& name) const
{
    if (const auto asked = positions.find(name); asked != positions.end())
        return asked->second;
    // A name not asked for beforehand is looked for in the rows.
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

void CMkpSmallFamily::RenderCatalogue::Take(const CSrcDestDeviceList& list)
{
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
        if (runs_.empty() || runs_.back().group != device->group)
            runs_.push_back({used_.size(), used_.size(), device->group});
        used_.push_back({device, device->group, device->group4});
        runs_.back().end = used_.size();
        if (InIndexTable(device->deviceIndex) && byIndex_[device->deviceIndex] == nullptr)
            byIndex_[device->deviceIndex] = device;
    }
}

const CSrcDestDeviceDef* CMkpSmallFamily::RenderCatalogue::Device(int index) const
{
    if (list_ == nullptr)
        return nullptr;
    if (InIndexTable(index))
        return byIndex_[index];
    // -1 is no index; any other outside the table is looked for as the catalogue does.
    return index == -1 ? nullptr : list_->GetDevice(index);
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
    // Each catalogue is walked once for the whole file.
    renderSources_.Take(GetController().Sources);
    renderDestinations_.Take(GetController().Destinations);
    // A panel's file changes little from one writing to the next: room for the last one.
    out.Reserve(out.Bytes().size() + lastFileBytes_);
    const size_t start = out.Bytes().size();
    WriteFileSkeleton(out, deviceName, kSectionOrder);
    lastFileBytes_ = out.Bytes().size() - start;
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
    panelfile::WriteSourceRowComments(out);
    const RenderCatalogue& sources = Rendered(kSources);
    const std::vector<const CSrcDestDeviceDef*> keyDevices = KeyDevices(kSources);
    sourceRows_.Clear();
    for (const CSrcDestDeviceDef* device : keyDevices)
        sourceRows_.Want(device->name8);
    int written = static_cast<int>(sources.UsedDevices().size());
    // The groups the device keys select, whole.
    ShownGroups shown;
    shown.labels = DeviceKeyLabels(1);
    std::string row;
    const std::vector<RenderCatalogue::Used>& used = sources.UsedDevices();
    for (const RenderCatalogue::Run& run : sources.Runs()) {
        const bool first = IsGroupShown(used[run.begin], shown);
        // A group of the table is shown or not for all its devices.
        const bool byGroup = run.group != -1 && shown.byGroup.count(run.group) != 0;
        for (size_t k = run.begin; k < run.end; ++k) {
            if (byGroup ? first : k == run.begin ? first : IsGroupShown(used[k], shown)) {
                WriteDeviceRow(out, *used[k].device, row);
                sourceRows_.Add(used[k].device->name8);
                ++written;
            }
        }
    }
    // Then the sources on keys, each once.
    for (const CSrcDestDeviceDef* device : keyDevices) {
        if (sourceRows_.Find(device->name8) != -1)
            continue;
        WriteDeviceRow(out, *device, row);
        sourceRows_.Add(device->name8);
    }
    sourceRowCount_ = static_cast<int>(sourceRows_.names.size());
    if (written == 0)
        out.Line(panelfile::kBlankRow);
    WriteSourceCustomStatusRows(out);
    out.Line();
}

void CMkpSmallFamily::WritePrimaryOutputSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteOutputRowComments(out);
    const RenderCatalogue& destinations = Rendered(kDestinations);
    const std::vector<const CSrcDestDeviceDef*> keyDevices = KeyDevices(kDestinations);
    destinationRows_.Clear();
    for (const CSrcDestDeviceDef* device : keyDevices)
        destinationRows_.Want(device->name8);
    int written = 0;
    std::string row;
    // The default destination is destination 0.
    const CSrcDestDeviceDef* defaultDestination = destinations.Device(GetDefaultDestination());
    if (defaultDestination != nullptr) {
        WriteDeviceRow(out, *defaultDestination, row);
        destinationRows_.Add(defaultDestination->name8);
        written = 1;
    }
    ShownGroups shown;
    shown.labels = DeviceKeyLabels(2);
    const std::vector<RenderCatalogue::Used>& used = destinations.UsedDevices();
    for (const RenderCatalogue::Run& run : destinations.Runs()) {
        const bool first = IsGroupShown(used[run.begin], shown);
        // A group of the table is shown or not for all its devices.
        const bool byGroup = run.group != -1 && shown.byGroup.count(run.group) != 0;
        for (size_t k = run.begin; k < run.end; ++k) {
            if (used[k].device == defaultDestination)
                continue;
            if (byGroup ? first : k == run.begin ? first : IsGroupShown(used[k], shown)) {
                WriteDeviceRow(out, *used[k].device, row);
                destinationRows_.Add(used[k].device->name8);
                ++written;
            }
        }
    }
    for (const CSrcDestDeviceDef* device : keyDevices) {
        if (destinationRows_.Find(device->name8) != -1)
            continue;
        WriteDeviceRow(out, *device, row);
        destinationRows_.Add(device->name8);
    }
    destinationRowCount_ = static_cast<int>(destinationRows_.names.size());
    // Destination keys' rows do not count: without a default destination or a device-key
    // group the panel is told it has none, after them.
    if (written == 0)
        out.Line(panelfile::kBlankRow93);
    WriteDestCustomStatusRows(out);
    out.Line();
}

void CMkpSmallFamily::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    panelfile::WriteKeyFunctionHeader(out);
    const CButtonList& buttons = GetButtons();
    // Sources are numbered from 1, destinations from 0; a half without a device gets a number
    // past the end of the rows.
    const int sources = sourceRowCount_;
    const int destinations = destinationRowCount_;
    std::string row;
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
        case kSourcePairKey: {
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
        case kDestinationPairKey: {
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
        // "%03d,%4d,%4d,%4d"
        row.clear();
        velk::AppendDecimal(row, buttons.GetButtonNumber(i), 3, true);
        for (const int value : {group, third, fourth}) {
            row += ',';
            velk::AppendDecimal(row, value, 4);
        }
        out.Line(row);
    }
    out.EmptyLines(2);
}

void CMkpSmallFamily::WriteKeypadSection(CPanelFileWriter& out, Side side) const
{
    out.Line(side == kSources ? panelfile::kKeypad : panelfile::kKeypadDestinations);
    for (std::string_view line : kKeypadComments)
        out.Line(line);
    // Each group once, in the order of the catalogue, with the 4-character group of the first
    // device that brought it.
    // A device without a group of a table keeps its whole name there; the parts of the devices
    // of a group are the group's, kept by group.
    std::unordered_map<int, std::optional<std::string>> byGroup[2];
    const auto tableGroup = [&](int id, int table) -> const std::optional<std::string>& {
        auto known = byGroup[table].find(id);
        if (known == byGroup[table].end())
            known = byGroup[table].emplace(id, SplitGroup(id, table)).first;
        return known->second;
    };
    std::vector<std::pair<std::string, std::string>> groups;
    std::unordered_set<std::string> kept;
    // The devices of a group of the table mostly stand together, and after the first of them
    // the group is kept: the others of the run are passed over.
    const RenderCatalogue& catalogue = Rendered(side);
    for (const RenderCatalogue::Run& run : catalogue.Runs()) {
        for (size_t k = run.begin; k < run.end; ++k) {
            const RenderCatalogue::Used& used = catalogue.UsedDevices()[k];
            const std::optional<std::string>& group8 = tableGroup(used.group, 0);
            const std::string& name8 = group8 ? *group8 : used.device->name8;
            if (kept.insert(name8).second) {
                const std::optional<std::string>& group4 = tableGroup(used.group4, 1);
                groups.emplace_back(name8, group4 ? *group4 : used.device->name8);
            }
            if (group8)
                break;
        }
    }
    // The device keys and their labels of the side; the key in front is never one of the
    // keypad's.
    const CButtonList& buttons = GetButtons();
    const int selector = side == kSources ? 1 : 2;
    std::vector<std::pair<int, std::string>> deviceKeys;
    for (int entry = 1, count = buttons.GetButtonCount(); entry < count; ++entry) {
        if (buttons.GetFunctionGroup(entry) == kUnitKey)
            deviceKeys.emplace_back(entry, buttons.GetLabel(entry, selector));
    }
    const bool trim = side == kDestinations && model_.keypadDestinationTrimsGroup;
    bool written = false;
    for (const auto& [group8, group4] : groups) {
        const std::string_view compared = trim ? WithoutTrailingBlanks(group8) : std::string_view(group8);
        for (const auto& [entry, label] : deviceKeys) {
            if (label != compared)
                continue;
            out.FormatLine("%8s,%4s,%s", Padded(group8, 8).c_str(), Padded(group4, 4).c_str(),
                           GetUnitCode(buttons.GetFunctionNumber(entry)).c_str());
            written = true;
        }
    }
    panelfile::EndKeypadSection(out, written);
}

// --- reading -----------------------------------------------------------------------------------

bool CMkpSmallFamily::IsKnownSection(std::string_view header) const
{
    for (std::string_view known : {panelfile::kFlashVersion, panelfile::kSourceDefinitions, panelfile::kMisc,
                                   panelfile::kPrimaryOutput, panelfile::kLogicalToPhysical, panelfile::kKeyFunctions, panelfile::kKeypad,
                                   panelfile::kKeypadDestinations, panelfile::kOutputExclude, panelfile::kSourceExclude}) {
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
    } else if (header == panelfile::kKeyFunctions) {
        ReadKeyFunctions(in);
    } else if (header == panelfile::kKeypad) {
        ReadKeypadSection(in, kSources);
    } else if (header == panelfile::kKeypadDestinations) {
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
    // The button number of each entry, as FindByButtonNumber searches them (reading sets
    // functions, never numbers): one count of the list instead of one a row.
    std::vector<int> buttonNumbers;
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry)
        buttonNumbers.push_back(buttons.GetButtonNumber(entry));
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
        const auto numbered = std::find(buttonNumbers.begin(), buttonNumbers.end(), number);
        if (numbered == buttonNumbers.end())
            continue;
        const int key = static_cast<int>(numbered - buttonNumbers.begin());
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
        case kSourcePairKey:
            fromRow(kSources, third - 1LL, true);
            fromRow(kSources, fourth - 1LL, false);
            break;
        case kDestinationPairKey:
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
    // Whether a device of the catalogue has the group name (GroupName). The names are gathered
    // in slot order only as far as the rows ask: a group a row names is mostly found long
    // before the end of the catalogue.
    std::unordered_set<std::string> groupNames;
    int nextSlot = 0;
    // The devices of a group of the table mostly stand together, all with its name: after the
    // first of them the others of the run are passed over.
    std::optional<int> run;
    const auto isGroupName = [&](const std::string& name) {
        if (groupNames.count(name) != 0)
            return true;
        while (nextSlot < catalogue.GetSize()) {
            const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(nextSlot++);
            if (device == nullptr || run == device->group)
                continue;
            ::GroupName group;
            const bool inTable = device->group != -1 && GetController().GetGroupByIndex(device->group, group, 0);
            run = inTable ? std::optional<int>(device->group) : std::nullopt;
            std::string gathered = inTable ? group.name : GroupName(*device);
            const bool found = gathered == name;
            groupNames.insert(std::move(gathered));
            if (found)
                return true;
        }
        return false;
    };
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
        if (!isGroupName(group8))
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
