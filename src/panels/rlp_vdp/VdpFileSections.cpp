#include "panels/rlp_vdp/VdpFileSections.h"

#include <charconv>

#include "controller/QX7Editor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelSections.h"
#include "panels/rlp_vdp/RlpFileSections.h"
#include "platform/Format.h"

namespace vdpfile {

namespace {

void AppendFilled(std::string& row, const std::string& name, size_t width)
{
    row.append(name);
    if (name.size() < width)
        row.append(width - name.size(), ' ');
}

// "," and "%4d" of a level cell.
void AppendCell(std::string& row, int value)
{
    char digits[12];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    row.push_back(',');
    if (length < 4)
        row.append(4 - length, ' ');
    row.append(digits, length);
}

bool IsLevel(int32_t entry)
{
    return entry >= 0 && entry < panelfile::kLevels;
}

bool IsLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

void FormatDeviceRow(const CSrcDestDeviceDef& device, const LevelMap& map, std::string& row)
{
    row.clear();
    AppendFilled(row, device.name8, 8);
    row.push_back(',');
    AppendFilled(row, device.name4, 4);
    for (const int32_t entry : map) {
        // A map read from elsewhere may name a level the panel does not have.
        const bool present = IsLevel(entry) && device.levels[static_cast<size_t>(entry)] != -1;
        AppendCell(row, present ? device.deviceIndex : -1);
    }
}

void WriteSourceHeader(CPanelFileWriter& out)
{
    rlpfile::WriteSourceHeader(out);
}

void WriteDestinationHeader(CPanelFileWriter& out)
{
    rlpfile::WriteOutputHeader(out, rlpfile::OutputComments::Source);
}

void WriteKeypadHeader(CPanelFileWriter& out, std::string_view header)
{
    rlpfile::WriteKeypadHeader(out, header, rlpfile::kKeypadDashes);
}

std::string FormatKeypadRow(const std::string& name8, const std::string& name4, int row)
{
    return rlpfile::FormatKeypadRow(TrimBlanks(name8), TrimBlanks(name4), velk::Format("%02X", row - 1));
}

void ReadNameRows(CPanelFileReader& in, bool stopAtStat, int lastPosition, const NameRow& take)
{
    std::string name8;
    std::string name4;
    int position = 1;
    while (position <= lastPosition && in.NextRow() == CPanelFileReader::Next::kRow) {
        const int first = in.ReadField(name8);
        if (first == 2)
            return;
        if (first == 3) {
            in.SkipLine();
            continue;
        }
        const int second = in.ReadField(name4);
        if (second == 2)
            return;
        if (second == 3) {
            in.SkipLine();
            continue;
        }
        if (stopAtStat && TrimBlanks(name8) == kStat)
            return;
        take(position++, name8, name4);
        // The level fields are not read: the position says which entry the row is.
        if (!IsLineEnd(in.Peek()))
            in.SkipLine();
    }
}

void ReadLevelMap(CPanelFileReader& in, LevelMap& map)
{
    panelfile::LevelMap read;
    panelfile::ReadLogicalToPhysicalSection(in, read);
    map.fill(-1);
    for (int level = 0; level < kMappedLevels; ++level)
        if (IsLevel(read[static_cast<size_t>(level)]))
            map[static_cast<size_t>(level)] = read[static_cast<size_t>(level)];
}

CatalogueNames::CatalogueNames(const CSrcDestDeviceList& devices)
{
    for (int slot = 0; slot < devices.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = devices.GetDeviceAtSlot(slot);
        // A used slot without a device index is no device for a look-up by name.
        if (device == nullptr || device->deviceIndex == -1)
            continue;
        exact_.emplace(device->name8, device);
        trimmed_.emplace(TrimBlanks(device->name8), device);
    }
}

const CSrcDestDeviceDef* CatalogueNames::Find(const std::string& name) const
{
    if (const auto found = exact_.find(name); found != exact_.end())
        return found->second;
    const std::string trimmed = TrimBlanks(name);
    if (trimmed.empty())
        return nullptr;
    const auto found = trimmed_.find(trimmed);
    return found == trimmed_.end() ? nullptr : found->second;
}

std::unordered_set<std::string> GroupNames(const CSrcDestDeviceList& devices, const CQX7Editor& controller)
{
    std::unordered_set<std::string> groups;
    std::string name;
    for (int slot = 0; slot < devices.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = devices.GetDeviceAtSlot(slot);
        if (device == nullptr || device->deviceIndex == -1)
            continue;
        name = device->name8;
        controller.GetGroupPrefix(device->group, name, 0);
        if (std::string group = TrimBlanks(name); !group.empty())
            groups.insert(std::move(group));
    }
    return groups;
}

}  // namespace vdpfile
