/*
 * Range-checks each index before touching the bitset, whose set and reset throw otherwise.
 */
#include "model/IndexAllocator.h"

void CIndexAllocator::MarkUsed(int index)
{
    if (IsIndex(index)) {
        used_.set(static_cast<size_t>(index));
    }
}

void CIndexAllocator::Free(int index)
{
    if (IsIndex(index)) {
        used_.reset(static_cast<size_t>(index));
    }
}
