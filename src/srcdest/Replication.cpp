/*
 * Works out how many numbered copies of a device its two names allow, and builds the names of
 * those copies. CheckReplicaDigits chooses the counting mode and the room left; that mode then
 * goes to NextReplicaNumber, which advances a number text, and ComposeReplicaNames joins the texts
 * with their bases. The functions share no state, so the caller carries mode and numbers from one
 * to the next.
 */
#include "srcdest/Replication.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/Format.h"
#include "srcdest/FieldTrim.h"

namespace {

bool HasHexLetter(const std::string& text) { return text.find_first_of("ABCDEF") != std::string::npos; }

// 9, 99, 999 ... for a digit count; 0 for none.
int LargestFor(int digits)
{
    // Stops at 999999999, because a tenth digit would overflow a 32-bit int.
    int largest = 0;
    for (int i = 0; i < digits && largest < 100000000; ++i)
        largest = largest * 10 + 9;
    return largest;
}

using fieldtrim::TrimRight;

// Character by character: the base's, or the number's where the base has a blank.
std::string Merge(const std::string& base, const std::string& number)
{
    std::string merged(std::max(base.size(), number.size()), ' ');
    for (size_t i = 0; i < merged.size(); ++i) {
        // The base wins where both have a character, so digits show only in its blanks: "CAM"
        // padded to 8 and "12" right-aligned give "CAM   12".
        const char b = i < base.size() ? base[i] : ' ';
        merged[i] = b != ' ' ? b : (i < number.size() ? number[i] : ' ');
        merged[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(merged[i])));
    }
    return merged;
}

}  // namespace

ReplicaDigits CheckReplicaDigits(const std::string& number8, const std::string& number4, const std::string& base4,
                                 int digits8, int digits4)
{
    ReplicaDigits result;
    // Without a letter A to F in either number, both count in decimal and the name with fewer
    // digits normally sets the limit.
    if (!HasHexLetter(number8) && !HasHexLetter(number4)) {
        // The name with fewer digits is the short one (the 8-character name on equal counts).
        const bool shortIs8 = digits8 <= digits4;
        const int shortDigits = shortIs8 ? digits8 : digits4;
        const int longDigits = shortIs8 ? digits4 : digits8;
        const int shortNumber = std::atoi((shortIs8 ? number8 : number4).c_str());
        const int longNumber = std::atoi((shortIs8 ? number4 : number8).c_str());
        const auto fromLong = [&] {
            result.largest = LargestFor(longDigits);
            result.allowed = result.largest - longNumber;
        };
        if (shortDigits > 0) {
            result.largest = LargestFor(shortDigits);
            result.allowed = result.largest - shortNumber;
            // The longer number can run out first: 1 in one digit leaves 8 copies, but 95 + 8
            // passes 99, so the longer name decides and 4 remain.
            if (longNumber + result.allowed > LargestFor(longDigits))
                fromLong();
        } else if (TrimRight(base4).empty() && TrimRight(number4).empty()) {
            // With no 4-character name at all, the 8-character one decides alone. Otherwise a name
            // without digits could not differ between copies, and allowed stays 0.
            fromLong();
        }
        // A number above what its digit count holds would give a negative room.
        result.allowed = std::max(0, result.allowed);
        return result;
    }
    // Only the last character of each number counts, as one hexadecimal digit.
    const int value8 = number8.empty() ? -1 : HexDigitValue(number8.back());
    const std::string trimmed4 = TrimRight(number4);
    const int value4 = trimmed4.empty() ? -1 : HexDigitValue(trimmed4.back());
    const bool absent4 = trimmed4.empty();
    // Hex2 applies when neither number ends in a hexadecimal digit, although a letter A to F
    // occurs earlier in one of them.
    if (value8 < 0 && value4 < 0) {
        result.mode = ReplicaMode::Hex2;
        result.largest = 9;
    } else {
        result.mode = ReplicaMode::Hex;
        result.largest = 15;
    }
    // A missing number counts as -1, leaving the other to decide. A last character that is no
    // hexadecimal digit counts as 10 in Hex mode and as 0 in Hex2.
    const auto counted = [&](int value, bool absent) {
        if (absent)
            return -1;
        return value < 0 ? (result.mode == ReplicaMode::Hex ? 10 : 0) : value;
    };
    const int larger = std::max(counted(value8, number8.empty()), counted(value4, absent4));
    // For "1C" and "A" the larger digit is 12, so 15 - 12 = 3 copies fit without a carry into the
    // character before.
    result.allowed = larger < result.largest ? result.largest - larger : 0;
    return result;
}

int HexDigitValue(char c)
{
    if (std::isdigit(static_cast<unsigned char>(c)))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int ReadReplicaNumber(const std::string& text, ReplicaMode mode)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, mode == ReplicaMode::Decimal ? 10 : 16));
}

std::string NextReplicaNumber(const std::string& current, int step, ReplicaMode mode)
{
    // A name without a number stays without one in its copies.
    if (TrimRight(current).empty())
        return {};
    const int next = ReadReplicaNumber(current, mode) + step;
    std::string text = velk::Format(mode == ReplicaMode::Decimal ? "%d" : "%X", next);
    // Padding keeps the width, so "009" becomes "010"; a longer result is not cut, and "99"
    // becomes "100".
    if (text.size() < current.size())
        text.insert(0, current.size() - text.size(), '0');
    return text;
}

void ComposeReplicaNames(const std::string& base8, const std::string& number8, const std::string& base4,
                         const std::string& number4, std::string& name8, std::string& name4)
{
    // Both parts are padded to the same width so that Merge compares matching positions.
    name8 = Merge(velk::Format("%-8s", base8.c_str()), velk::Format("%8s", number8.c_str()));
    name4 = Merge(velk::Format("%-4s", base4.c_str()), velk::Format("%4s", number4.c_str()));
}
