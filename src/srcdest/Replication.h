#pragma once

#include <string>

// How replication numbers the copies of a device: decimal numbers, one hexadecimal digit, or
// the second hexadecimal mode (neither name ends in a hexadecimal digit).
enum class ReplicaMode { Decimal, Hex, Hex2 };

// What the digits of a device's two names allow.
struct ReplicaDigits {
    int allowed = 0;  // copies that fit
    ReplicaMode mode = ReplicaMode::Decimal;
    int largest = 0;  // the largest number the digits hold
};

// A device's two names split by their groups: base, number text and digit count of each.
struct ReplicaSplit {
    std::string base8;
    std::string number8;
    int digits8 = 0;
    std::string base4;
    std::string number4;
    int digits4 = 0;
};

// The copies the number texts of a device's names leave room for.
ReplicaDigits CheckReplicaDigits(const std::string& number8, const std::string& number4, const std::string& base4,
                                 int digits8, int digits4);
// A character as one hexadecimal digit (either case); -1 when it is none.
int HexDigitValue(char c);
// A number text read in the mode (decimal, or hexadecimal in either hexadecimal mode).
int ReadReplicaNumber(const std::string& text, ReplicaMode mode);
// The number after the current one by step, written in the mode and padded with leading "0" to
// the current text's length; empty when the current text is empty.
std::string NextReplicaNumber(const std::string& current, int step, ReplicaMode mode);
// Base left, number right-aligned, in 8 (4) characters, upper case.
void ComposeReplicaNames(const std::string& base8, const std::string& number8, const std::string& base4,
                         const std::string& number4, std::string& name8, std::string& name4);
