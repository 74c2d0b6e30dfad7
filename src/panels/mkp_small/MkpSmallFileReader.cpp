#include "panels/mkp_small/MkpSmallFileReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "controller/ControllerCatalogue.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonDef.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_small/MkpSmallFormat.h"

using namespace mkpfile;

namespace {

// No field of these sections is longer; a longer one (a damaged file) is cut.
constexpr size_t kMaxFieldChars = 64;

using panelfile::WithoutTrailingBlanks;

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

CMkpSmallFileReader::CMkpSmallFileReader(PanelData& panel, MkpSmallFileData& family) : data_(panel), family_(family) {}

void CMkpSmallFileReader::Read(std::string_view text)
{
    panelfile::ReadPanelSections(
        text, [](std::string_view header) { return IsKnownSection(header); },
        [this](std::string_view header, CPanelFileReader& in) { ReadSection(header, in); });
}

bool CMkpSmallFileReader::IsKnownSection(std::string_view header)
{
    for (std::string_view known :
         {panelfile::kFlashVersion, panelfile::kSourceDefinitions, panelfile::kMisc, panelfile::kPrimaryOutput,
          panelfile::kLogicalToPhysical, panelfile::kKeyFunctions, panelfile::kKeypad, panelfile::kKeypadDestinations,
          panelfile::kOutputExclude, panelfile::kSourceExclude}) {
        if (header == known)
            return true;
    }
    return false;
}

void CMkpSmallFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions) {
        ReadSourceSection(in);
    } else if (header == panelfile::kMisc) {
        panelfile::ReadCommonSection(header, in, data_);
        if (family_.model.markerLine)
            ReadMiscMarker(in);
    } else if (header == panelfile::kPrimaryOutput) {
        ReadPrimaryOutputSection(in);
    } else if (header == panelfile::kKeyFunctions) {
        ReadKeyFunctions(in);
    } else if (header == panelfile::kKeypad) {
        ReadKeypadSection(in, kSources);
    } else if (header == panelfile::kKeypadDestinations) {
        ReadKeypadSection(in, kDestinations);
    } else {
        // the flash-version, logical-to-physical and exclude sections
        panelfile::ReadCommonSection(header, in, data_);
    }
}

void CMkpSmallFileReader::ReadMiscMarker(CPanelFileReader& in)
{
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const std::string line = ReadBoundedLine(in, kMiscLineChars);
        if (line.starts_with(kMarkerPrefix)) {
            family_.markerFlag = 1;
            return;
        }
    }
}

void CMkpSmallFileReader::ReadDeviceRows(CPanelFileReader& in, CMkpRowList& rows)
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

void CMkpSmallFileReader::ReadSourceSection(CPanelFileReader& in)
{
    ReadDeviceRows(in, family_.sourceRows);
}

void CMkpSmallFileReader::ReadPrimaryOutputSection(CPanelFileReader& in)
{
    family_.defaultDestination = CButtonDef();
    ReadDeviceRows(in, family_.destinationRows);
    if (family_.destinationRows.names.empty())
        return;
    const std::string& first = family_.destinationRows.names.front();
    family_.defaultDestination.SetUpperDevice(data_.controller.Destinations.GetIndexByName(first));
    family_.defaultDestination.SetUpperDeviceName(first);
}

void CMkpSmallFileReader::ReadKeyFunctions(CPanelFileReader& in)
{
    CButtonList& buttons = data_.keys;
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
        if (family_.model.oldLayoutGap >= 0) {
            oldLayout = oldLayout || number == family_.model.oldLayoutGap;
            if (oldLayout && number >= family_.model.oldLayoutGap)
                number += family_.model.oldLayoutShift;
        }
        const auto numbered = std::find(buttonNumbers.begin(), buttonNumbers.end(), number);
        if (numbered == buttonNumbers.end())
            continue;
        const int key = static_cast<int>(numbered - buttonNumbers.begin());
        const int protectKey = family_.model.protectKeyEntry;
        const bool convert = protectKey >= 0 && family_.markerFlag == 0 && key == protectKey;
        buttons.SetFunctionNumber(key, convert ? kProtectFunction : third);
        buttons.SetFunctionGroup(key, convert ? kPanelFunctions : group);
        if (convert)
            family_.markerFlag = 1;  // converted once: the next file written carries the marker

        // The halves by the group as read; a position outside the rows leaves a half empty.
        const auto fromRow = [&](Side side, long long position, bool upper) {
            const std::vector<std::string>& rows =
                side == kSources ? family_.sourceRows.names : family_.destinationRows.names;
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
    sourceNames.Resolve(data_.controller.Sources);
    destinationNames.Resolve(data_.controller.Destinations);
    // Each half keeps the name its row gave, for the deletion replay; later rows win.
    for (const Half& half : halves) {
        if (half.name == nullptr)
            mkpsmall::SetHalf(data_.keys, half.key, half.upper, half.index, {});
        else
            mkpsmall::SetHalf(data_.keys, half.key, half.upper,
                              (half.side == kSources ? sourceNames : destinationNames).Find(*half.name), *half.name);
    }
}

void CMkpSmallFileReader::ReadKeypadSection(CPanelFileReader& in, Side side)
{
    CButtonList& buttons = data_.keys;
    const CSrcDestDeviceList& catalogue = side == kSources ? data_.controller.Sources : data_.controller.Destinations;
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
            const bool inTable = device->group != -1 && data_.controller.GetGroupByIndex(device->group, group, 0);
            run = inTable ? std::optional<int>(device->group) : std::nullopt;
            std::string gathered = inTable ? group.name : mkpsmall::GroupName(data_.controller, *device);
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
        const std::optional<int> unit = mkpsmall::ReadUnit(fields[2]);
        if (!unit)
            continue;
        if (!isGroupName(group8))
            continue;
        const int key = mkpsmall::FindDeviceKeyByUnit(data_.keys, family_.functions, *unit);
        if (key == -1)
            continue;
        if (side == kSources)
            buttons.SetUpperLabel(key, group8);
        else
            buttons.SetLowerLabel(key, group8);
    }
}
