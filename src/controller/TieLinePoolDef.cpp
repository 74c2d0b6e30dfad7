/*
 * Holds a fixed table of kRows pools, resets them, and finds one by row, with nullptr outside the
 * table, or by pool index, where the first match wins.
 */
#include "controller/TieLinePoolDef.h"

CTieLinePoolDef::CTieLinePoolDef() : rows_(kRows) {}

void CTieLinePoolDef::ResetAll()
{
    for (poolentry& row : rows_)
        row.Reset();
}

poolentry* CTieLinePoolDef::GetPool(int row)
{
    return row >= 0 && row < kRows ? &rows_[row] : nullptr;
}

const poolentry* CTieLinePoolDef::GetPool(int row) const
{
    return row >= 0 && row < kRows ? &rows_[row] : nullptr;
}

const poolentry* CTieLinePoolDef::FindPool(int index) const
{
    for (const poolentry& row : rows_) {
        if (row.index == index)
            return &row;
    }
    return nullptr;
}
