#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One tie-line pool. The masks hold bit n-1 for level n.
struct poolentry {
    int32_t index = 0;            // 1 to 32 in a pool in use; 0 in a reset row
    int32_t fromDstLevels = -1;   // levels where the tie lines leave (column "SEC.")
    int32_t toSrcLevels = -1;     // levels where the tie lines arrive (column "PRI.")
    int32_t alarmThreshold = 0;   // a number of tie lines
    int32_t capacity = 0;
    std::string name;             // empty marks a free row
    int32_t alarmPercent = -1;    // -1 when the threshold was entered as a number

    void Reset() { *this = poolentry(); }
};

// The controller's 32 tie-line pools. Pools in use fill rows 0 to n-1; the first row with an
// empty name ends the table for the editor and the writer; look-ups by pool index scan all 32.
class CTieLinePoolDef {
public:
    static constexpr int kRows = 32;

    CTieLinePoolDef();
    virtual ~CTieLinePoolDef() = default;

    void ResetAll();
    int GetCount() const { return kRows; }
    // The row, or nullptr outside 0 to 31.
    poolentry* GetPool(int row);
    const poolentry* GetPool(int row) const;
    // The first row, of all 32, whose index is the given one; nullptr when none.
    const poolentry* FindPool(int index) const;

private:
    std::vector<poolentry> rows_;
};
