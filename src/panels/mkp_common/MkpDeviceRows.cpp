#include "panels/mkp_common/MkpDeviceRows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>

#include "model/SrcDestDeviceList.h"
#include "platform/Format.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"

namespace {

constexpr std::string_view kStatRow = "STAT";

using panelfile::WithoutTrailingBlanks;

constexpr int kLevels = 16;
constexpr size_t kCell = 5;  // "," and four characters

// The value in decimal, filled with blanks on the left (right) to the width.
void AppendNumber(std::string& out, int value, size_t width, bool fillLeft)
{
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const size_t length = end - digits;
    const size_t fill = length < width ? width - length : 0;
    if (fillLeft)
        out.append(fill, ' ');
    out.append(digits, length);
    if (!fillLeft)
        out.append(fill, ' ');
}

// The same into a buffer with room for it; returns the end.
char* PutNumber(char* out, int value, size_t width)
{
    char digits[16];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (length < width) {
        std::memset(out, ' ', width - length);
        out += width - length;
    }
    std::memcpy(out, digits, length);
    return out + length;
}

void AppendFilled(std::string& out, const std::string& text, size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

// A device's two level cells, made once: its index and none. They have five characters
// unless the index has more than four; then fits is false and the row is made as a text.
struct LevelCells {
    char index[kCell] = {',', ' ', ' ', ' ', ' '};
    const char* none;
    bool fits;
};

LevelCells MakeLevelCells(const CSrcDestDeviceDef& device, bool valuesRight)
{
    LevelCells cells;
    cells.none = valuesRight ? ",  -1" : ",-1  ";
    char digits[16];
    const size_t length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, device.deviceIndex).ptr - digits);
    cells.fits = length <= kCell - 1;
    if (cells.fits)
        std::memcpy(cells.index + (valuesRight ? kCell - length : 1), digits, length);
    return cells;
}

size_t DeviceRowLength(const CSrcDestDeviceDef& device)
{
    return std::max<size_t>(device.name8.size(), 8) + 1 + std::max<size_t>(device.name4.size(), 4) + kLevels * kCell;
}

// The row of DeviceRowLength bytes from cell, its level cells by copies of a fixed size.
void PutDeviceRow(char* cell, const CSrcDestDeviceDef& device, const LevelCells& cells)
{
    const auto put = [&cell](const std::string& text, size_t width) {
        std::memcpy(cell, text.data(), text.size());
        if (text.size() < width)
            std::memset(cell + text.size(), ' ', width - text.size());
        cell += std::max(text.size(), width);
    };
    put(device.name8, 8);
    *cell++ = ',';
    put(device.name4, 4);
    for (const int32_t physical : device.levels) {
        std::memcpy(cell, physical == -1 ? cells.none : cells.index, kCell);
        cell += kCell;
    }
}

// The row by appends, for an index of more than four characters.
void AppendDeviceRow(std::string& row, const CSrcDestDeviceDef& device, bool valuesRight)
{
    AppendFilled(row, device.name8, 8);
    row += ',';
    AppendFilled(row, device.name4, 4);
    std::string index = ",";
    AppendNumber(index, device.deviceIndex, 4, valuesRight);
    const std::string_view none = valuesRight ? std::string_view(",  -1") : std::string_view(",-1  ");
    for (int level = 0; level < kLevels; ++level)
        row += device.levels[level] == -1 ? none : std::string_view(index);
}

// Room for a key row of a key number that is not negative and values of this width.
constexpr int kKeyRowWidthMost = 16;
constexpr size_t kKeyRowRoom = 16 + 3 * (1 + 16);

// A key row of a number that is not negative and a width of at most kKeyRowWidthMost; returns its end.
char* PutKeyRow(char* out, int number, int group, int third, int fourth, int width)
{
    char digits[16];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    if (length < 3) {
        std::memset(out, '0', 3 - length);
        out += 3 - length;
    }
    std::memcpy(out, digits, length);
    out += length;
    for (int value : {group, third, fourth}) {
        *out++ = ',';
        out = PutNumber(out, value, static_cast<size_t>(width));
    }
    return out;
}

bool KeyRowFits(int number, int width)
{
    return number >= 0 && width >= 0 && width <= kKeyRowWidthMost;
}

}  // namespace

std::string FormatMkpDeviceRow(const CSrcDestDeviceDef& device, bool valuesRight)
{
    std::string row;
    FormatMkpDeviceRow(device, row, valuesRight);
    return row;
}

void FormatMkpDeviceRow(const CSrcDestDeviceDef& device, std::string& row, bool valuesRight)
{
    row.clear();
    const LevelCells cells = MakeLevelCells(device, valuesRight);
    if (!cells.fits) {
        AppendDeviceRow(row, device, valuesRight);
        return;
    }
    row.resize(DeviceRowLength(device));
    PutDeviceRow(row.data(), device, cells);
}

void WriteMkpDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, bool valuesRight)
{
    const LevelCells cells = MakeLevelCells(device, valuesRight);
    if (!cells.fits) {
        out.Line(FormatMkpDeviceRow(device, valuesRight));
        return;
    }
    PutDeviceRow(out.LineOfLength(DeviceRowLength(device)), device, cells);
}

std::string FormatMkpKeyRow(int number, int group, int third, int fourth, int width)
{
    if (!KeyRowFits(number, width))
        return velk::Format("%03d,%*d,%*d,%*d", number, width, group, width, third, width, fourth);
    char row[kKeyRowRoom];
    return std::string(row, PutKeyRow(row, number, group, third, fourth, width));
}

void WriteMkpKeyRow(CPanelFileWriter& out, int number, int group, int third, int fourth, int width)
{
    if (!KeyRowFits(number, width)) {
        out.Line(FormatMkpKeyRow(number, group, third, fourth, width));
        return;
    }
    char row[kKeyRowRoom];
    out.Line(std::string_view(row, static_cast<size_t>(PutKeyRow(row, number, group, third, fourth, width) - row)));
}

std::optional<int> ParseMkpNumber(std::string_view field)
{
    const char* first = field.data();
    const char* last = first + field.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-')
        ++first;
    int value = 0;
    if (std::from_chars(first, last, value).ec != std::errc())
        return std::nullopt;
    return value;
}

// The catalogue's look-up by index finds each device's slot; the slots lie in one array, so
// their addresses are in slot order.
std::vector<const CSrcDestDeviceDef*> MkpDevicesInCatalogueOrder(const CSrcDestDeviceList& catalogue,
                                                                 std::vector<int> wanted)
{
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    wanted.erase(wanted.begin(), std::upper_bound(wanted.begin(), wanted.end(), -1));
    std::vector<const CSrcDestDeviceDef*> devices;
    devices.reserve(wanted.size());
    for (const int index : wanted)
        if (const CSrcDestDeviceDef* device = catalogue.GetDevice(index))
            devices.push_back(device);
    std::sort(devices.begin(), devices.end(), std::less<const CSrcDestDeviceDef*>());
    return devices;
}

int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules, const CSrcDestDeviceList& catalogue,
                      std::vector<std::string>& names)
{
    return ReadMkpDeviceRows(
        in, rules, [&catalogue](const std::string& name) { return catalogue.GetIndexByName(name) != -1; }, names);
}

namespace mkprows {

Step ReadDeviceRow(CPanelFileReader& in, std::string& name8)
{
    if (in.NextRow() != CPanelFileReader::Next::kRow)
        return Step::kDone;
    std::string_view first;
    const int firstRead = in.ReadField(first);
    if (firstRead == 2)
        return Step::kDamaged;
    if (firstRead == 3)
        return Step::kSkipped;  // the line end is next
    std::string_view second;
    const int secondRead = in.ReadField(second);
    if (secondRead == 2)
        return Step::kDamaged;
    if (secondRead == 3)
        return Step::kSkipped;
    if (WithoutTrailingBlanks(first) == kStatRow)
        return Step::kDone;
    name8.assign(first);
    in.SkipLine();  // the level columns, passed over
    return Step::kRow;
}

}  // namespace mkprows
