#include "panels/rlp_vdp/RlpFileSections.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cstring>

#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceDef.h"
#include "panels/framework/PanelSections.h"
#include "platform/Format.h"

namespace rlpfile {

namespace {

std::string Padded(std::string text, int width)
{
    CConfNameFormatter::PadRight(text, width);
    return text;
}

// What "%<width>s" prints of the text: up to its first NUL, blanks before it up to the width.
void AppendPrintedText(std::string& row, const std::string& text, size_t width)
{
    const std::string_view printed(text.c_str());
    if (printed.size() < width)
        row.append(width - printed.size(), ' ');
    row.append(printed);
}

// The number at the start of a field as scanf reads one: blanks skipped, an optional sign,
// then at least one digit of the base. The value is kept within int; longer digit runs only
// make it larger.
bool ReadNumber(std::string_view field, int base, long& value)
{
    size_t pos = 0;
    while (pos < field.size() && std::isspace(static_cast<unsigned char>(field[pos])))
        ++pos;
    bool negative = false;
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-'))
        negative = field[pos++] == '-';
    if (base == 16 && pos + 1 < field.size() && field[pos] == '0' && (field[pos + 1] == 'x' || field[pos + 1] == 'X') &&
        pos + 2 < field.size() && std::isxdigit(static_cast<unsigned char>(field[pos + 2])))
        pos += 2;
    long magnitude = 0;
    bool any = false;
    for (; pos < field.size(); ++pos) {
        const unsigned char c = static_cast<unsigned char>(field[pos]);
        int digit;
        if (std::isdigit(c))
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = std::toupper(c) - 'A' + 10;
        else
            break;
        any = true;
        if (magnitude < INT_MAX)
            magnitude = magnitude * base + digit;
    }
    value = negative ? -magnitude : magnitude;
    return any;
}

}  // namespace

std::string FormatDeviceRow(const CSrcDestDeviceDef& device, LevelCell cells)
{
    std::string row;
    FormatDeviceRow(device, cells, row);
    return row;
}

namespace {

// A level cell: a comma and at least four characters, never more than 12, in a buffer that is
// always copied whole.
struct Cell {
    char text[16];
    size_t size;
};

Cell MakeCell(int value, LevelCell cells)
{
    // Copies of a fixed size only (a copy of a bounded size is made inline with a slow string
    // instruction): the whole digit buffer and four blanks, where they fit.
    char digits[12];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const size_t fill = length < 4 ? 4 - length : 0;
    Cell made{{','}, 1 + fill + length};
    if (cells == LevelCell::Right) {
        std::memcpy(made.text + 1, "    ", 4);
        std::memcpy(made.text + 1 + fill, digits, sizeof digits);
    } else {
        std::memcpy(made.text + 1, digits, sizeof digits);
        std::memcpy(made.text + 1 + length, "    ", 4);
    }
    return made;
}

// The room FormatDeviceRowAt needs: the names and sixteen whole cell buffers.
size_t DeviceRowRoom(const CSrcDestDeviceDef& device)
{
    return std::max<size_t>(device.name8.size(), 8) + 1 + std::max<size_t>(device.name4.size(), 4) +
           panelfile::kLevels * sizeof(Cell::text);
}

char* PaddedAt(char* at, const std::string& name, size_t width)
{
    at = std::copy(name.begin(), name.end(), at);
    return name.size() < width ? std::fill_n(at, width - name.size(), ' ') : at;
}

// The row written at `at`; its end.
char* FormatDeviceRowAt(const CSrcDestDeviceDef& device, LevelCell cells, char* at)
{
    // The device has one of two cells on every level: its index, or -1 where it has no
    // physical number. Both are formatted once for the row; each cell is copied whole, then
    // the end moves on by its size.
    const Cell index = MakeCell(device.deviceIndex, cells);
    const Cell none = MakeCell(-1, cells);
    at = PaddedAt(at, device.name8, 8);
    *at++ = ',';
    at = PaddedAt(at, device.name4, 4);
    for (int level = 0; level < panelfile::kLevels; ++level) {
        const Cell& value = device.levels[level] == -1 ? none : index;
        std::memcpy(at, value.text, sizeof value.text);
        at += value.size;
    }
    return at;
}

}  // namespace

void FormatDeviceRow(const CSrcDestDeviceDef& device, LevelCell cells, std::string& row)
{
    row.resize(DeviceRowRoom(device));
    row.resize(static_cast<size_t>(FormatDeviceRowAt(device, cells, row.data()) - row.data()));
}

void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, LevelCell cells)
{
    // A file holds thousands of these rows: each is made on the stack and copied once.
    char row[512];
    if (DeviceRowRoom(device) > sizeof row) {
        out.Line(FormatDeviceRow(device, cells));
        return;
    }
    out.Line(std::string_view(row, static_cast<size_t>(FormatDeviceRowAt(device, cells, row) - row)));
}

void FetchDeviceAhead(const CSrcDestDeviceDef* device)
{
    __builtin_prefetch(&device->levels);
    __builtin_prefetch(&device->name4);
    __builtin_prefetch(&device->name8);
    __builtin_prefetch(&device->deviceIndex);
}

void WriteDeviceRows(CPanelFileWriter& out, const std::vector<const CSrcDestDeviceDef*>& devices, LevelCell cells)
{
    constexpr size_t kAhead = 4;
    for (size_t row = 0; row < devices.size(); ++row) {
        if (row + kAhead < devices.size())
            FetchDeviceAhead(devices[row + kAhead]);
        WriteDeviceRow(out, *devices[row], cells);
    }
}

void WriteSourceHeader(CPanelFileWriter& out)
{
    out.Line(panelfile::kSourceDefinitions);
    panelfile::WriteSourceRowComments(out);
}

void WriteOutputHeader(CPanelFileWriter& out, OutputComments comments)
{
    out.Line(panelfile::kPrimaryOutput);
    if (comments == OutputComments::Source)
        panelfile::WriteSourceRowComments(out);
    else
        panelfile::WriteOutputRowComments(out);
}

void WriteKeypadHeader(CPanelFileWriter& out, std::string_view header, std::string_view dashes)
{
    // "left ot right" is the panels' own text.
    out.Lines({header, "#", "# These keys are assigned from left ot right - top to bottom.", "# Name  ,Name",
               "#  8    , 4  , Unit", dashes});
}

std::string FormatKeypadRow(const std::string& group8, const std::string& group4, const std::string& unit)
{
    // "%8s,%4s,%s" of the names filled to their widths.
    std::string row;
    AppendPrintedText(row, Padded(group8, 8), 8);
    row.push_back(',');
    AppendPrintedText(row, Padded(group4, 4), 4);
    row.push_back(',');
    AppendPrintedText(row, unit, 0);
    return row;
}

std::string KeypadUnitText(int unit, UnitText form)
{
    // "%02X" or "%02d" of a unit of at most two digits.
    if (unit < 0 || unit >= kKeypadUnits)
        return {};
    if (form == UnitText::HexThenDecimal && unit < 16)
        return {'0', "0123456789ABCDEF"[unit]};
    return {static_cast<char>('0' + unit / 10), static_cast<char>('0' + unit % 10)};
}

int ReadKeypadUnit(std::string_view field, UnitText form)
{
    long unit = -1;
    if (form == UnitText::HexThenDecimal) {
        if (!ReadNumber(field, 16, unit))
            return -1;
        // Units above 15 are written in decimal: "16" is unit 16, not 22.
        if (unit > 15 && !ReadNumber(field, 10, unit))
            return -1;
    } else if (!ReadNumber(field, 10, unit)) {
        return -1;
    }
    return unit >= 0 && unit < kKeypadUnits ? static_cast<int>(unit) : -1;
}

bool ReadDecimal(std::string_view field, int& number)
{
    long value = 0;
    if (!ReadNumber(field, 10, value))
        return false;
    number = static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
    return true;
}

}  // namespace rlpfile
