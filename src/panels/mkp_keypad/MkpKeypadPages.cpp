#include "panels/mkp_keypad/MkpKeypadPages.h"

#include <vector>

#include "panels/framework/PanelColours.h"
#include "platform/Format.h"

namespace {

using panelcolour::kLightGrey;
using panelcolour::kGrey;
constexpr AuxColour kDarkRed = AuxRgb(0xB6, 0, 0);
constexpr AuxColour kDarkBlue = AuxRgb(0, 0, 0x64);
using panelcolour::kWhite;
using panelcolour::kBlack;
// The header row holds two lines of text.
constexpr int kTextHeight = CAuxGridTable::kTemplateRowHeight;
constexpr const char* kColumnWidthText = "Device Name";

}  // namespace

std::string MkpPageRowHeader(const MkpPageList& list, int row)
{
    const int page = (row - 1) / list.pageSize + 1;
    const int position = (row - 1) % list.pageSize + 1;
    return velk::Format("%s %2d %s %4d", "Page", page, list.rowWord, position);
}

void SetMkpPageRow(CAuxGridTable& table, int row, const std::string& name8, const std::string& name4)
{
    // The name cells are black on white from the load on (and every grid command keeps them
    // so): only their texts change.
    table.SetValue(row, 1, name8);
    table.SetValue(row, 2, name4);
}

namespace {

// The row-header cells of a page list, made once for the program's run (every load sets them).
const std::vector<CAuxGridTable::Cell>& RowHeaders(const MkpPageList& list)
{
    const auto make = [](const MkpPageList& pages) {
        std::vector<CAuxGridTable::Cell> headers;
        for (int row = 1; row <= kMkpPageRows; ++row) {
            const bool oddPage = ((row - 1) / pages.pageSize) % 2 == 0;
            headers.push_back({MkpPageRowHeader(pages, row), oddPage ? kLightGrey : kGrey, oddPage ? kDarkBlue : kWhite,
                               false});
        }
        return headers;
    };
    static const std::vector<CAuxGridTable::Cell> sources = make(kMkpSourcePages);
    static const std::vector<CAuxGridTable::Cell> destinations = make(kMkpDestinationPages);
    return list.grid == kMkpSourcePages.grid ? sources : destinations;
}

}  // namespace

void InitMkpPageList(CAuxGridTable& table, const MkpPageList& list, bool shown)
{
    static const CAuxGridTable::Cell blank{" ", kWhite, kBlack, false};
    // The columns first: the rows are then added to the table of its final width once.
    table.SetColCount(2);
    table.SetRowCount(kMkpPageRows);
    table.SetCell(0, 0, {list.corner, kLightGrey, kDarkRed, false});
    table.SetColWidthToText(0, list.corner);
    for (int row = 1; row <= kMkpPageRows; ++row) {
        table.SetCell(row, 1, blank);
        table.SetCell(row, 2, blank);
    }
    table.SetCell(0, 1, {"8 Char\nDevice Name", kLightGrey, kDarkBlue, false});
    table.SetCell(0, 2, {"4 Char\nDevice Name", kLightGrey, kDarkBlue, false});
    table.SetColWidthToText(1, kColumnWidthText);
    table.SetColWidthToText(2, kColumnWidthText);
    table.SetRowHeight(0, 2 * kTextHeight);
    if (!shown)
        return;
    const std::vector<CAuxGridTable::Cell>& headers = RowHeaders(list);
    for (int row = 1; row <= kMkpPageRows; ++row)
        table.SetCell(row, 0, headers[row - 1]);
}
