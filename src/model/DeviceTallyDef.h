#pragma once

#include <array>
#include <cstdint>
#include <string>

// The tally settings of a source or destination device: three entries of a number (-1 for
// none) and a text.
class CDeviceTallyDef {
public:
    static constexpr int kEntries = 3;

    struct Entry {
        int32_t number = -1;
        std::string text;
        bool operator==(const Entry&) const = default;
    };

    CDeviceTallyDef() { Reset(); }
    virtual ~CDeviceTallyDef() = default;
    CDeviceTallyDef(const CDeviceTallyDef&) = default;
    CDeviceTallyDef& operator=(const CDeviceTallyDef&) = default;

    // The three numbers -1, the three texts empty.
    void Reset();
    void CopyFrom(const CDeviceTallyDef& other) { entries = other.entries; }

    std::array<Entry, kEntries> entries;
};
