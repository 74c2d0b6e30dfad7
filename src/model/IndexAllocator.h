#pragma once

#include <bitset>

// Which device indexes 0 to 1999 of a source or destination catalogue are taken.
class CIndexAllocator {
public:
    static constexpr int kIndexes = 2000;

    virtual ~CIndexAllocator() = default;

    // Indexes outside 0 .. 1999 are ignored.
    void MarkUsed(int index);
    void Free(int index);
    void FreeAll() { used_.reset(); }
    bool IsUsed(int index) const { return IsIndex(index) && used_.test(static_cast<size_t>(index)); }

private:
    static bool IsIndex(int index) { return index >= 0 && index < kIndexes; }

    std::bitset<kIndexes> used_;
};
