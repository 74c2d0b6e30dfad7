/*
 * Keeps the tie lines as a plain array of rows and guards access by position. Rows are reached by
 * their place in the array, not by the index stored in them, and both level accessors go through
 * GetRow, so a bad row number is caught there. Resetting rewrites rows in place and leaves the
 * array's length alone.
 */
#include "controller/TieLineDef.h"

#include "platform/Format.h"
#include "platform/Prompt.h"

void CTieLineDef::SetSize(int size)
{
    rows_.resize(size < 0 ? 0 : static_cast<size_t>(size));
}

tieline* CTieLineDef::GetRow(int row)
{
    return row >= 0 && row < GetSize() ? &rows_[row] : nullptr;
}

const tieline* CTieLineDef::GetRow(int row) const
{
    return row >= 0 && row < GetSize() ? &rows_[row] : nullptr;
}

int CTieLineDef::AppendRow()
{
    // Growing may move the rows in memory, so pointers taken from GetRow earlier must be fetched
    // again.
    rows_.emplace_back();
    return GetSize() - 1;
}

int CTieLineDef::SetLevelValue(int side, int levelPosition, int value, int row)
{
    if (levelPosition < 0 || levelPosition >= tieline::kPositions) {
        velk::ShowMessage(velk::Format("Tie-line level position %d is outside 0 to 16; the value was not stored.",
                                       levelPosition),
                          velk::MB_OK | velk::MB_ICONERROR);
        return 0;
    }
    tieline* target = GetRow(row);
    if (!target || (side != kSource && side != kDestination))
        return 0;
    (side == kSource ? target->sources : target->destinations)[levelPosition] = value;
    return 1;
}

int CTieLineDef::GetLevelValue(int side, int levelPosition, int row) const
{
    const tieline* source = GetRow(row);
    if (!source || levelPosition < 0 || levelPosition >= tieline::kPositions
        || (side != kSource && side != kDestination))
        return -1;
    // A reset row holds -1 too, so the result alone does not tell a refused lookup from an unset
    // position.
    return (side == kSource ? source->sources : source->destinations)[levelPosition];
}

void CTieLineDef::ResetRow(tieline& row)
{
    row.index = -1;
    row.name.clear();
    row.levelCount = 16;
    row.pool = -1;
    for (int position = 0; position < 16; ++position) {
        row.sources[position] = -1;
        row.destinations[position] = -1;
    }
}

void CTieLineDef::ResetAll()
{
    for (tieline& row : rows_)
        ResetRow(row);
}

void CTieLineDef::ResetPool(int pool)
{
    for (tieline& row : rows_) {
        if (row.pool == pool)
            ResetRow(row);
    }
}
