#include "panels/mkp_common/MkpDeviceRows.h"

#include <cctype>
#include <charconv>

#include "model/SrcDestDeviceList.h"
#include "platform/Format.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"

namespace {

constexpr std::string_view kStatRow = "STAT";
constexpr const char* kEmptyName = "        ";

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

constexpr int kLevels = 16;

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

void AppendFilled(std::string& out, const std::string& text, size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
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
    row.reserve(8 + 1 + 4 + kLevels * 5);
    AppendFilled(row, device.name8, 8);
    row += ',';
    AppendFilled(row, device.name4, 4);
    // Every level holds one of two values: the cells are made once.
    std::string index = ",";
    AppendNumber(index, device.deviceIndex, 4, valuesRight);
    const std::string_view none = valuesRight ? std::string_view(",  -1") : std::string_view(",-1  ");
    for (int level = 0; level < kLevels; ++level)
        row += device.levels[level] == -1 ? none : std::string_view(index);
}

std::string FormatMkpKeyRow(int number, int group, int third, int fourth, int width)
{
    if (number < 0)
        return velk::Format("%03d,%*d,%*d,%*d", number, width, group, width, third, width, fourth);
    std::string row;
    row.reserve(3 + 3 * (width + 1));
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    const size_t length = end - digits;
    if (length < 3)
        row.append(3 - length, '0');
    row.append(digits, length);
    for (int value : {group, third, fourth}) {
        row += ',';
        AppendNumber(row, value, static_cast<size_t>(width), true);
    }
    return row;
}

std::optional<int> ParseMkpNumber(const std::string& field)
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

int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules, const CSrcDestDeviceList& catalogue,
                      std::vector<std::string>& names)
{
    return ReadMkpDeviceRows(
        in, rules, [&catalogue](const std::string& name) { return catalogue.GetIndexByName(name) != -1; }, names);
}

int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules,
                      const std::function<bool(const std::string&)>& isDeviceName, std::vector<std::string>& names)
{
    names.clear();
    int row = 1;
    std::string name8;
    std::string name4;
    std::string rest;
    for (;;) {
        const int c = in.Get();
        if (c == CPanelFileReader::kEnd)
            return 0;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '#') {
            in.SkipLine();
            continue;
        }
        if (c == '[') {
            in.Unget();
            return 0;
        }
        in.Unget();
        const int first = in.ReadField(name8);
        if (first == 2)
            return 2;
        if (first == 3)
            continue;  // the line end is next
        const int second = in.ReadField(name4);
        if (second == 2)
            return 2;
        if (second == 3)
            continue;
        if (WithoutTrailingBlanks(name8) == kStatRow)
            return 0;
        if (rules.blanksUnknownNames && (name8 == panelfile::kNothing || !isDeviceName(name8)))
            name8 = kEmptyName;
        if (rules.rowLimit == 0 || row <= rules.rowLimit)
            names.push_back(name8);
        ++row;
        in.ReadLine(rest);  // the level columns, passed over
    }
}
