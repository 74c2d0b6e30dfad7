#include "panels/mkp_keypad/MkpKeypadPages.h"

#include "platform/Format.h"

namespace {

constexpr AuxColour kGrey = AuxRgb(192, 192, 192);
constexpr AuxColour kDarkGrey = AuxRgb(128, 128, 128);
constexpr AuxColour kDarkRed = AuxRgb(0xB6, 0, 0);
constexpr AuxColour kDarkBlue = AuxRgb(0, 0, 0x64);
constexpr AuxColour kWhite = AuxRgb(255, 255, 255);
constexpr AuxColour kBlack = 0;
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
    table.SetCell(row, 1, {name8, kWhite, kBlack, false});
    table.SetCell(row, 2, {name4, kWhite, kBlack, false});
}

void InitMkpPageList(CAuxGridTable& table, const MkpPageList& list)
{
    table.SetRowCount(kMkpPageRows);
    table.SetColCount(2);
    table.SetCell(0, 0, {list.corner, kGrey, kDarkRed, false});
    table.SetColWidthToText(0, list.corner);
    for (int row = 1; row <= kMkpPageRows; ++row)
        SetMkpPageRow(table, row, " ", " ");
    table.SetCell(0, 1, {"8 Char\nDevice Name", kGrey, kDarkBlue, false});
    table.SetCell(0, 2, {"4 Char\nDevice Name", kGrey, kDarkBlue, false});
    table.SetColWidthToText(1, kColumnWidthText);
    table.SetColWidthToText(2, kColumnWidthText);
    table.SetRowHeight(0, 2 * kTextHeight);
    for (int row = 1; row <= kMkpPageRows; ++row) {
        const bool oddPage = ((row - 1) / list.pageSize) % 2 == 0;
        table.SetCell(row, 0, {MkpPageRowHeader(list, row), oddPage ? kGrey : kDarkGrey, oddPage ? kDarkBlue : kWhite, false});
    }
}
