#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string_view>

// A quick first answer to "is this one of the names looked for?", asked of every device of a
// catalogue or every row of a file while only a few dozen names are looked for: a name whose
// bit is not set is none of them, so most names are answered without a look-up. A set bit
// only means "maybe": the caller then asks its own map or compares the names.
//
// The bit comes from the name's first eight bytes (the 8-character names differ there), by a
// multiplication rather than a full hash of the text: equal names always give the same bit.
class CNameFilter {
public:
    void Add(std::string_view name) { bits_.set(Bit(name)); }
    bool MayHold(std::string_view name) const { return bits_.test(Bit(name)); }
    void Clear() { bits_.reset(); }

private:
    static constexpr int kBitsLog2 = 10;

    static size_t Bit(std::string_view name)
    {
        uint64_t head = 0;
        std::memcpy(&head, name.data(), std::min(name.size(), sizeof head));
        // Fibonacci hashing: the top bits of the product depend on every byte of the head.
        return static_cast<size_t>((head * 0x9E3779B97F4A7C15ULL) >> (64 - kBitsLog2));
    }

    std::bitset<size_t{1} << kBitsLog2> bits_;
};
