// The 64-, 128- and 192-key panels' key numbering, fill order and the file rows that need no
// editor.
#include "panels/mkp_template/Mkp64Keys.h"

#include <algorithm>
#include <string>

#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"

namespace mkp64 {

namespace {

bool IsEntry(int entry)
{
    return entry >= 0 && entry < kEntries;
}

// The characters of a misc line that are read; the rest of the line is passed over.
constexpr size_t kMiscLineLimit = 99;

}  // namespace

int ModuleOf(int entry)
{
    const int block = entry / 64;
    const int q = entry % 64;
    return 4 * block + 2 * (q / 32) + (q / 8) % 2;
}

int KeyOf(int entry)
{
    const int q = entry % 64;
    return 8 * ((q / 16) % 2) + q % 8;
}

int KeyNumber(int entry)
{
    return IsEntry(entry) ? 100 * ModuleOf(entry) + KeyOf(entry) : -1;
}

int KeyPosition(int entry)
{
    if (!IsEntry(entry))
        return -1;
    const int m = ModuleOf(entry);
    const int k = KeyOf(entry);
    return 64 * (m / 4) + 32 * (k / 8) + 8 * (m % 4) + k % 8 + 1;
}

int MapScNumberToFunction(int keyNumber)
{
    if (keyNumber < 0)
        return keyNumber;
    const int m = keyNumber / 100;
    const int r = keyNumber % 100;
    if (m > 11)
        return keyNumber;
    // Keys 8 and up count on from the lower row's base, as the panel's table does for every
    // key of the module.
    const int upperBase = 64 * (m / 4) + 8 * (m % 4);
    return r < 8 ? upperBase + r : upperBase + 32 + (r - 8);
}

int NextFillEntry(int entry)
{
    switch (entry % 64) {
    case 15: return entry + 17;
    case 31: return entry + 17;
    case 47: return entry - 31;
    default: return entry + 1;
    }
}

std::vector<QRect> PlaceKeys(int clientLeft, int clientWidth, int areaBottom, int boxesBottom, int moduleRows)
{
    const int shown = std::clamp(16 * moduleRows, 0, kEntries);
    const int u = std::min(clientWidth / 16, kMaxKeyUnit);
    const bool wide24 = 24 * u < clientWidth;
    const bool wide32 = 32 * u < clientWidth;
    // The narrower faces' 5 pixels would put the first row under the information boxes.
    const int top = std::max(wide32 ? areaBottom + 70 : areaBottom + 5, boxesBottom + kGridClearance);
    // Row r of the grid; a 2-pixel gap after every second row.
    const auto rowTop = [&](int r) { return top + r * u + 2 * (r / 2); };
    std::vector<QRect> keys(static_cast<size_t>(shown));
    for (int e = 0; e < shown; ++e)
        keys[size_t(e)] = QRect(clientLeft + (e % 16) * u, rowTop(e / 16), u, u);
    // Eight keys from entry first into row r from column c.
    const auto run = [&](int first, int r, int c) {
        for (int i = 0; i < 8; ++i)
            keys[size_t(first + i)] = QRect(clientLeft + (c + i) * u, rowTop(r), u, u);
    };
    for (int b = 0; 64 * b + 63 < shown; ++b) {
        const int base = 64 * b;
        if (!wide24)
            continue;
        run(base + 32, 4 * b, 16);
        run(base + 48, 4 * b + 1, 16);
        if (wide32) {
            run(base + 40, 4 * b, 24);
            run(base + 56, 4 * b + 1, 24);
        } else {
            run(base + 40, 4 * b + 2, 0);
            run(base + 56, 4 * b + 3, 0);
        }
    }
    return keys;
}

void WriteMiscSection(CPanelFileWriter& out)
{
    out.Lines({
        "[VELK_MISC_DEFINITIONS_START]",
        "# This section tracks misc data used by VELK to help manage panels",
        "# This Section is completely ignored by qx7/mkpconfig applications",
        "#",
        "",
        kNewLayoutMarker,
    });
    out.EmptyLines(2);
}

bool ReadMiscSection(CPanelFileReader& in)
{
    const std::string_view prefix = kNewLayoutMarker.substr(0, kNewLayoutMarker.size() - 1);
    std::string line;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        // The first characters of the line are compared; the rest of it is passed over.
        line.clear();
        for (int c = in.Peek(); c != CPanelFileReader::kEnd && c != '\r' && c != '\n' && line.size() < kMiscLineLimit;
             c = in.Peek())
            line.push_back(static_cast<char>(in.Get()));
        in.SkipLine();
        if (std::string_view(line).substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

}  // namespace mkp64
