#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One tie line: where it leaves the routers of some levels (destination numbers, physical
// outputs) and where it enters those of others (source numbers, physical inputs).
// Position n-1 of each array is level n; position 16 only holds a seventeenth pair read from
// a text.
struct tieline {
    static constexpr int kPositions = 17;

    int32_t index = 0;      // 1 and up in a tie line in use
    int32_t pool = 0;       // the pool's index
    std::string name;       // empty marks a free row
    std::array<int32_t, kPositions> sources{};
    std::array<int32_t, kPositions> destinations{};
    int32_t levelCount = 0; // how many positions, from 0, the row carries
};

// The controller's tie lines. The editor keeps tie line n in row n-1, so free rows may lie
// between rows in use. A new row is zero-filled with an empty name (free); a reset row has
// index -1, pool -1, level count 16 and -1 at positions 0 to 15.
class CTieLineDef {
public:
    enum Side { kSource = 1, kDestination = 2 };
    // The tie lines of all pools together: the pools' capacities add up to at most this many.
    static constexpr int kMaxTieLines = 500;

    CTieLineDef() = default;
    virtual ~CTieLineDef() = default;

    int GetSize() const { return static_cast<int>(rows_.size()); }
    // Grows with free rows or shrinks to the size.
    void SetSize(int size);
    // The row, or nullptr outside the array.
    tieline* GetRow(int row);
    const tieline* GetRow(int row) const;
    // Appends a free row; its position.
    int AppendRow();

    // 1 after storing. A level position outside 0 to 16 is refused with an error message; a
    // side other than 1 and 2, or a row outside the array, changes nothing; both give 0.
    int SetLevelValue(int side, int levelPosition, int value, int row);
    // -1 for a level position outside 0 to 16, another side or a row outside the array.
    int GetLevelValue(int side, int levelPosition, int row) const;

    void ResetAll();
    // Resets every row of that pool.
    void ResetPool(int pool);
    static void ResetRow(tieline& row);

private:
    std::vector<tieline> rows_;
};
