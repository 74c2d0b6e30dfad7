#include "panels/rlp_vdp/RlpFileSections.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cstring>

#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceDef.h"
#include "platform/Format.h"

namespace rlpfile {

namespace {

std::string Padded(std::string text, int width)
{
    CConfNameFormatter::PadRight(text, width);
    return text;
}

void WriteLevelColumnComments(CPanelFileWriter& out)
{
    out.Lines({
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16",
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
    });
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

void FormatDeviceRow(const CSrcDestDeviceDef& device, LevelCell cells, std::string& row)
{
    // The device has one of two cells on every level: its index, or -1 where it has no
    // physical number. Both are formatted once for the row (a comma and at least four
    // characters, never more than 12), and the row is written in place in one go: a file
    // holds thousands of these rows.
    struct Cell {
        char text[16];
        size_t size;
    };
    const auto cell = [cells](int value) {
        char digits[12];
        const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        const size_t fill = length < 4 ? 4 - length : 0;
        Cell made{{','}, 1 + fill + length};
        char* at = made.text + 1;
        if (cells == LevelCell::Right)
            at = std::fill_n(at, fill, ' ');
        at = std::copy_n(digits, length, at);
        if (cells == LevelCell::Left)
            std::fill_n(at, fill, ' ');
        return made;
    };
    const Cell index = cell(device.deviceIndex);
    const Cell none = cell(-1);
    const auto padded = [](char* at, const std::string& name, size_t width) {
        at = std::copy(name.begin(), name.end(), at);
        return name.size() < width ? std::fill_n(at, width - name.size(), ' ') : at;
    };
    // Room for the names and sixteen whole cell buffers: each cell is copied whole, then the
    // end moves on by its size.
    row.resize(std::max<size_t>(device.name8.size(), 8) + 1 + std::max<size_t>(device.name4.size(), 4) +
               panelfile::kLevels * sizeof(Cell::text));
    char* at = padded(row.data(), device.name8, 8);
    *at++ = ',';
    at = padded(at, device.name4, 4);
    for (int level = 0; level < panelfile::kLevels; ++level) {
        const Cell& value = device.levels[level] == -1 ? none : index;
        std::memcpy(at, value.text, sizeof value.text);
        at += value.size;
    }
    row.resize(static_cast<size_t>(at - row.data()));
}

void WriteSourceHeader(CPanelFileWriter& out)
{
    out.Lines({panelfile::kSourceDefinitions, "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS"});
    WriteLevelColumnComments(out);
}

void WriteOutputHeader(CPanelFileWriter& out, OutputComments comments)
{
    out.Line(panelfile::kPrimaryOutput);
    if (comments == OutputComments::Source)
        out.Line("# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS");
    else
        out.Lines({"# Name  ,Name, Dest", "#  8    , 4  ,  #  ", "# ----  ,----, ----"});
    WriteLevelColumnComments(out);
}

void WriteButtonHeader(CPanelFileWriter& out, std::string_view header)
{
    out.Lines({header, "# Name  ,Name, Button  ,  Fix button", "#  8    , 4  , Assigned,  assignment",
               "# ----  ,----, --------"});
}

void WriteKeypadHeader(CPanelFileWriter& out, std::string_view header, std::string_view dashes)
{
    // "left ot right" is the panels' own text.
    out.Lines({header, "#", "# These keys are assigned from left ot right - top to bottom.", "# Name  ,Name",
               "#  8    , 4  , Unit", dashes});
}

std::string FormatKeypadRow(const std::string& group8, const std::string& group4, const std::string& unit)
{
    return velk::Format("%8s,%4s,%s", Padded(group8, 8).c_str(), Padded(group4, 4).c_str(), unit.c_str());
}

std::string KeypadUnitText(int unit, UnitText form)
{
    if (unit < 0 || unit >= kKeypadUnits)
        return {};
    if (form == UnitText::HexThenDecimal && unit < 16)
        return velk::Format("%02X", unit);
    return velk::Format("%02d", unit);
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
