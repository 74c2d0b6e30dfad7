#include "panels/rlp_vdp/VdpFileSections.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "controller/ControllerCatalogue.h"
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
struct Cell {
    char text[16];
    size_t size;
};
Cell MakeCell(int value)
{
    // Copies of a fixed size only (a copy of a bounded size is made inline with a slow string
    // instruction): four blanks, then the whole digit buffer where the digits go.
    char digits[12];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const size_t fill = length < 4 ? 4 - length : 0;
    Cell cell{{','}, 1 + fill + length};
    std::memcpy(cell.text + 1, "    ", 4);
    std::memcpy(cell.text + 1 + fill, digits, sizeof digits);
    return cell;
}

char* PaddedAt(char* at, const std::string& name, size_t width)
{
    at = std::copy(name.begin(), name.end(), at);
    return name.size() < width ? std::fill_n(at, width - name.size(), ' ') : at;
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

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

void FormatDeviceRow(const CSrcDestDeviceDef& device, const LevelMap& map, std::string& row)
{
    row.clear();
    AppendFilled(row, device.name8, 8);
    row.push_back(',');
    AppendFilled(row, device.name4, 4);
    // A device has one of two cells at each position: its index, or -1.
    static const Cell kNone = MakeCell(-1);
    const Cell index = MakeCell(device.deviceIndex);
    for (const int32_t entry : map) {
        // A map read from elsewhere may name a level the panel does not have.
        const bool present = IsLevel(entry) && device.levels[static_cast<size_t>(entry)] != -1;
        const Cell& cell = present ? index : kNone;
        row.append(cell.text, cell.size);
    }
}

void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, const LevelMap& map)
{
    // Made on the stack and copied into the file once; each cell buffer is copied whole, then
    // the end moves on by the cell's size.
    char row[512];
    const size_t room = std::max<size_t>(device.name8.size(), 8) + 1 + std::max<size_t>(device.name4.size(), 4) +
                        map.size() * sizeof(Cell::text);
    if (room > sizeof row) {
        std::string text;
        FormatDeviceRow(device, map, text);
        out.Line(text);
        return;
    }
    static const Cell kNone = MakeCell(-1);
    const Cell index = MakeCell(device.deviceIndex);
    char* at = PaddedAt(row, device.name8, 8);
    *at++ = ',';
    at = PaddedAt(at, device.name4, 4);
    for (const int32_t entry : map) {
        const bool present = IsLevel(entry) && device.levels[static_cast<size_t>(entry)] != -1;
        const Cell& cell = present ? index : kNone;
        std::memcpy(at, cell.text, sizeof cell.text);
        at += cell.size;
    }
    out.Line(std::string_view(row, static_cast<size_t>(at - row)));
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
    const int unit = row - 1;
    // "%02X": two digits for the units a grid has, printf for any other number.
    const std::string text = unit >= 0 && unit < 256 ? std::string{"0123456789ABCDEF"[unit / 16], "0123456789ABCDEF"[unit % 16]}
                                                     : velk::Format("%02X", unit);
    return rlpfile::FormatKeypadRow(TrimBlanks(name8), TrimBlanks(name4), text);
}

NameRowRead ReadNameRow(CPanelFileReader& in, bool stopAtStat, std::string_view& name8, std::string_view& name4)
{
    if (in.NextRow() != CPanelFileReader::Next::kRow)
        return NameRowRead::kEnd;
    // The second field is read only after a first one that the line goes on from.
    int read = in.ReadField(name8);
    if (read != 2 && read != 3)
        read = in.ReadField(name4);
    if (read == 2)
        return NameRowRead::kEnd;
    if (read == 3) {
        in.SkipLine();
        return NameRowRead::kPassedOver;
    }
    if (stopAtStat && Trimmed(name8) == kStat)
        return NameRowRead::kEnd;
    // The level fields are not read (passed over, not copied): the position says which entry
    // the row is. The fields stay views of the text.
    if (!IsLineEnd(in.Peek()))
        in.SkipLine();
    return NameRowRead::kRow;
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

CatalogueNames::CatalogueNames(const CSrcDestDeviceList& devices) : devices_(devices) {}

void CatalogueNames::MakeTable() const
{
    const CSrcDestDeviceList& devices = devices_;
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(devices.GetSize()))
        capacity *= 2;
    slots_.resize(capacity);
    for (int slot = 0; slot < devices.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = devices.GetDeviceAtSlot(slot);
        // A used slot without a device index is no device for a look-up by name.
        if (device == nullptr || device->deviceIndex == -1)
            continue;
        const std::string_view name = Trimmed(device->name8);
        if (name.empty())
            continue;
        const uint32_t hash = Hash(name);
        Slot& entry = const_cast<Slot&>(Probe(name, hash));
        if (entry.device == nullptr)
            entry = {name, device, hash};
    }
}

uint32_t CatalogueNames::Hash(std::string_view trimmed)
{
    // FNV-1a, the bits mixed down: names are a few characters that differ at their ends.
    uint32_t hash = 2166136261u;
    for (const char c : trimmed)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash ^ (hash >> 15);
}

const CatalogueNames::Slot& CatalogueNames::Probe(std::string_view trimmed, uint32_t hash) const
{
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.device == nullptr || (slot.hash == hash && slot.name == trimmed))
            return slot;
    }
}

const CSrcDestDeviceDef* CatalogueNames::Find(std::string_view name) const
{
    return Find(name, Trimmed(name));
}

const CSrcDestDeviceDef* CatalogueNames::Find(std::string_view name, std::string_view trimmed) const
{
    if (trimmed.empty())
        return nullptr;
    // A device with exactly this name comes before one with another filling of it.
    if (const CSrcDestDeviceDef* exact = devices_.GetDeviceByName(name))
        return exact;
    if (slots_.empty())
        MakeTable();
    return Probe(trimmed, Hash(trimmed)).device;
}

}  // namespace vdpfile
