/*
 * Translates row numbers: callers count from 1, the vector from 0, so row 320 is rows_[319].
 */
#include "panels/framework/ExcludeList.h"

void CExcludeList::Blank()
{
    // Empties the texts but keeps the vector's length, because the range checks compare with
    // kRows, not with its size.
    for (std::string& row : rows_)
        row.clear();
}

bool CExcludeList::SetName(int row, const std::string& name)
{
    if (row < 1 || row > kRows)
        return false;
    rows_[row - 1] = name;
    return true;
}

const std::string& CExcludeList::GetName(int row) const
{
    static const std::string kEmpty;
    return row < 1 || row > kRows ? kEmpty : rows_[row - 1];
}
