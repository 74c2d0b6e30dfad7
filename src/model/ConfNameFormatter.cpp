/*
 * Takes device names apart into a base and a trailing number, realigns them to a width, and
 * handles the quoting, identifiers and paths that go with them. Most of the number methods rest on
 * SuffixOf, which finds the digits at the end, and CutAndTrim, which removes them. Whether letters
 * A to F count as digits comes from one process-wide flag for some methods and is fixed by the
 * method for others, so a base and a suffix fit together only when taken by the same rule.
 */
#include "model/ConfNameFormatter.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Written by the user-interface thread, read by the name rules on any thread.
std::atomic<bool> hexNames{false};
std::atomic<bool> smallIcons{false};

constexpr size_t kHexNameDigits = 3;

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsDigitOfKind(char c, bool hex)
{
    return hex ? IsHexDigit(c) : IsDecimalDigit(c);
}

// Letters and digits of the plain character set, whatever the process's locale.
bool IsAsciiAlnum(char c)
{
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A blank separates too, so GetPathPrefix counts "day 1" as two levels.
bool IsPrefixSeparator(char c)
{
    return c == '/' || c == '\\' || c == ' ';
}

// Finds the digits at the end of a name. In a longer name the first character is never taken, so
// "1234" gives "234". A single character is returned whole if it is a hex digit, even when decimal
// digits are asked for.
std::string SuffixOf(const std::string& text, bool hex, size_t maxDigits)
{
    if (text.size() == 1)
        return IsHexDigit(text[0]) ? text : std::string();
    size_t start = text.size();
    while (start > 1 && IsDigitOfKind(text[start - 1], hex) && text.size() - start < maxDigits)
        --start;
    return text.substr(start);
}

// In hex mode at most three digits belong to the number: "CAM12AB" gives "2AB", while decimal
// "CAM1234" gives "1234".
std::string NumberSuffixOf(const std::string& text, bool hex)
{
    return hex ? SuffixOf(text, true, kHexNameDigits) : SuffixOf(text, false, std::string::npos);
}

// The suffix length must come from this same text, untrimmed; a longer one would make the erase
// position wrap around.
void CutAndTrim(std::string& text, size_t suffixLength)
{
    text.erase(text.size() - suffixLength);
    CConfNameFormatter::Trim(text, 2);
}

// The steps shared by AlignNumber and AlignHexNumber; suffixOf gives a name's number.
template <class SuffixFn>
void Align(std::string& text, int width, bool hex, SuffixFn suffixOf)
{
    // Most names are already as the steps below leave them: no blank at either end, and
    // either no number at the end or the full width. Those are left as they are at once.
    if (!text.empty() && text.front() != ' ' && text.back() != ' ' &&
        (!IsDigitOfKind(text.back(), hex) || static_cast<int>(text.size()) == width))
        return;
    const char last = text.empty() ? '0' : text.back();
    if (IsDigitOfKind(last, hex)) {
        CConfNameFormatter::Trim(text, 2);
        if (static_cast<int>(text.size()) != width) {
            const std::string suffix = suffixOf(text);
            std::string base = text;
            CutAndTrim(base, suffix.size());
            // For "CAM 12" and width 8 the base is "CAM" and the gap 8 - 3 - 2 = 3, giving "CAM
            // 12". With width 4 the gap would be -1, so it is held at 0 and the result is "CAM12",
            // longer than asked; nothing is cut off.
            const int gap = width - static_cast<int>(base.size()) - static_cast<int>(suffix.size());
            text = base + std::string(std::max(gap, 0), ' ') + suffix;
        }
    }
    // A name that is only a number has an empty base, so the padding lands in front: "5" at width
    // 8 is padded to eight characters and comes back here to "5".
    CConfNameFormatter::Trim(text, 2);
}

// The text of a buffer of size bytes, cut to size - 1 bytes when no zero ends it inside.
size_t FitInBuffer(char* buffer, size_t size)
{
    const size_t length = strnlen(buffer, size);
    if (length < size)
        return length;
    // A buffer without a zero loses its last byte to the terminator.
    buffer[size - 1] = '\0';
    return size - 1;
}

// The text must be shorter than the buffer. The callers ensure it by only ever shortening what
// FitInBuffer measured.
void StoreInBuffer(char* buffer, const std::string& text)
{
    std::memmove(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

}  // namespace

// Mode 0 trims the end, 1 the start, 2 both; any other value does nothing. Trimming the end alone
// keeps the first character, so three blanks become one in mode 0 but an empty text in mode 2,
// where the start is trimmed first.
void CConfNameFormatter::Trim(std::string& text, int mode)
{
    if (mode == 1 || mode == 2)
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    if (mode == 0 || mode == 2) {
        size_t end = text.size();
        while (end > 1 && text[end - 1] == ' ')
            --end;
        text.erase(end);
    }
}

void CConfNameFormatter::TrimChars(char* buffer, size_t size, int mode)
{
    if (buffer == nullptr || size == 0)
        return;
    std::string text(buffer, FitInBuffer(buffer, size));
    Trim(text, mode);
    StoreInBuffer(buffer, text);
}

void CConfNameFormatter::PadRight(std::string& text, int width)
{
    // The test also keeps the subtraction below from going negative and turning into a huge
    // unsigned count.
    if (static_cast<int>(text.size()) < width)
        text.append(width - text.size(), ' ');
}

void CConfNameFormatter::GetNumberSuffix(std::string& text)
{
    text = NumberSuffixOf(text, UseHexNames());
}

void CConfNameFormatter::GetHexSuffix(std::string& text)
{
    text = SuffixOf(text, true, std::string::npos);
}

void CConfNameFormatter::GetDecimalSuffix(std::string& text)
{
    text = SuffixOf(text, false, std::string::npos);
}

void CConfNameFormatter::GetNameBase(std::string& text)
{
    CutAndTrim(text, NumberSuffixOf(text, UseHexNames()).size());
}

void CConfNameFormatter::ReduceToNameBase(std::string& text)
{
    GetNameBase(text);
}

void CConfNameFormatter::GetHexNameBase(std::string& text)
{
    CutAndTrim(text, SuffixOf(text, true, std::string::npos).size());
}

void CConfNameFormatter::GetDecimalNameBase(std::string& text)
{
    CutAndTrim(text, SuffixOf(text, false, std::string::npos).size());
}

void CConfNameFormatter::CutNumberSuffix(std::string& text)
{
    // Trimming first lets a number followed by blanks be found. Nothing is trimmed after the cut,
    // so "CAM 12" leaves "CAM " with its blank, where GetNameBase gives "CAM".
    Trim(text, 2);
    text.erase(text.size() - NumberSuffixOf(text, UseHexNames()).size());
}

void CConfNameFormatter::PadNameBase(std::string& text, int width)
{
    GetNameBase(text);
    PadRight(text, width);
}

// Uses the length of the trimmed base as an index into the untrimmed text, so the name must not
// start with a blank. "CAM   12" has a base of 3 characters and gives 3.
int CConfNameFormatter::CountGapBlanks(const std::string& text)
{
    std::string base = text;
    GetNameBase(base);
    int blanks = 0;
    for (size_t i = base.size(); i < text.size() && text[i] == ' '; ++i)
        ++blanks;
    return blanks;
}

void CConfNameFormatter::AlignNumber(std::string& text, int width)
{
    // Read once, so that the digit test and the suffix rule agree even if the flag is switched on
    // another thread during the call.
    const bool hex = UseHexNames();
    Align(text, width, hex, [hex](const std::string& name) { return NumberSuffixOf(name, hex); });
}

void CConfNameFormatter::AlignHexNumber(std::string& text, int width)
{
    Align(text, width, true,
          [](const std::string& name) { return SuffixOf(name, true, std::string::npos); });
}

void CConfNameFormatter::AnalyseNumberedName(const std::string& text, int width, int& digitCount,
                                             int& leadingZero, int& gapBlanks, int& remainingWidth)
{
    // The four results stay untouched for an empty text, so the caller has to give them values
    // beforehand.
    if (text.empty())
        return;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && !IsDecimalDigit(text[i]) && text[i] != ' ')
        ++i;
    size_t j = i;
    while (j < n && text[j] == ' ')
        ++j;
    gapBlanks = static_cast<int>(j - i);
    while (j < n && IsDecimalDigit(text[j]))
        ++j;
    size_t k = j;
    while (k < n && text[k] == ' ')
        ++k;
    // Blanks right after the first number count as free room. "CAM  07 " with width 10 has 8
    // characters, one of them such a blank: 10 + 1 - 8 = 3. Its gap is 2, its digit count 2 and
    // its leading zero 1.
    remainingWidth = width + static_cast<int>(k - j) - static_cast<int>(n);

    // The digit count is taken from the back, the gap from the front, so in a name with two
    // numbers they describe different ones. As in SuffixOf, the first character is never counted.
    size_t end = n;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    size_t start = end;
    while (start > 1 && IsDecimalDigit(text[start - 1]))
        --start;
    digitCount = static_cast<int>(end - start);
    leadingZero = digitCount >= 1 && text[start] == '0' ? 1 : 0;
}

// Removes outer blanks, then at most one quote at each end, whether or not they pair up. Blanks
// inside the quotes stay. The result points into the caller's text and lives no longer than it.
std::string_view CConfNameFormatter::StripQuotesView(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    // Tested for empty again because a lone quote has just been removed as the closing one.
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    return text;
}

void CConfNameFormatter::StripQuotes(std::string& text)
{
    // The copy is made before the assignment, since the view points into the very text being
    // replaced.
    text = std::string(StripQuotesView(text));
}

void CConfNameFormatter::StripQuotesChars(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    std::string text(buffer, FitInBuffer(buffer, size));
    StripQuotes(text);
    StoreInBuffer(buffer, text);
}

void CConfNameFormatter::Quote(std::string& text)
{
    std::string quoted;
    AppendQuoted(quoted, text);
    text = std::move(quoted);
}

// Stripping first keeps an already quoted text from being quoted twice; quotes inside the text are
// left as they are. The view must not point into out, which may reallocate while it grows.
void CConfNameFormatter::AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    out += StripQuotesView(text);
    out += '"';
}

void CConfNameFormatter::MakeIdentifier(std::string& text)
{
    // Works byte by byte: "CAM 1/A" becomes "CAM_1_A", and a character of several bytes becomes as
    // many underscores. A leading digit stays.
    for (char& c : text) {
        if (!IsAsciiAlnum(c) && c != '_')
            c = '_';
    }
}

// CBufferMgr::GetChar answers 255 both for this byte and at the end of the text, so a name holding
// it would look like the end when read back.
bool CConfNameFormatter::ReplaceEndOfInputByte(std::string& text)
{
    bool replaced = false;
    for (size_t at = text.find('\xFF'); at != std::string::npos; at = text.find('\xFF', at + 1)) {
        text[at] = 'y';
        replaced = true;
    }
    return replaced;
}

void CConfNameFormatter::SplitAtBar(std::string& text, std::string& second)
{
    // Only the first bar splits: "A|B|C" leaves "A" and puts "B|C" into second.
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        second.clear();
        return;
    }
    second = text.substr(bar + 1);
    text.erase(bar);
}

std::string CConfNameFormatter::GetFirstWord(const std::string& text)
{
    return text.substr(0, text.find(' '));
}

std::string CConfNameFormatter::GetPathPart(const std::string& path, int part)
{
    // A forward slash does not separate here. "C:\shows\a.cfg" gives "C:\shows\" for part 0 and
    // "a.cfg" for part 1; a path without separators is all name and no directory.
    const size_t last = path.find_last_of("\\:");
    if (part == 1)
        return last == std::string::npos ? path : path.substr(last + 1);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string CConfNameFormatter::StripTrailingBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '\\')
        return path.substr(0, path.size() - 1);
    return path;
}

// Builds the first component plus levelCount directory levels. "C:\shows\a.cfg" gives "C:\shows\"
// and true for one level, but false for two, with the prefix still holding what there was.
bool CConfNameFormatter::GetPathPrefix(const std::string& path, int levelCount, std::string& prefix)
{
    // The first component and its separator ("C:\" for a drive path).
    size_t pos = 0;
    while (pos < path.size() && !IsPrefixSeparator(path[pos]))
        ++pos;
    pos = std::min(pos + 1, path.size());
    prefix = path.substr(0, pos);

    // The directory is a leading part of the path, so pos means the same place in both. It leaves
    // out the file name, which never counts as a level.
    const std::string directory = GetPathPart(path, 0);
    int taken = 0;
    while (pos < directory.size()) {
        if (taken == levelCount)
            return true;
        // Repeated separators are skipped without being copied, so they shrink to one in the
        // prefix.
        while (pos < directory.size() && IsPrefixSeparator(directory[pos]))
            ++pos;
        if (pos == directory.size())
            break;
        size_t end = pos;
        while (end < directory.size() && !IsPrefixSeparator(directory[end]))
            ++end;
        end = std::min(end + 1, directory.size());
        prefix += directory.substr(pos, end - pos);
        ++taken;
        pos = end;
    }
    return taken == levelCount;
}

std::string CConfNameFormatter::MakeHostPath(const std::string& host, const std::string& path)
{
    std::string result = host + ":";
    if (path.empty())
        return result;
    // A path that starts with a slash is taken as already in the host's form and is not converted.
    if (path.front() == '/')
        return result + path;
    std::string rest;
    // The drive letter becomes a lower-case top directory: "D:\shows\a" turns into "/d/shows/a"
    // after the host and colon. Without a drive "/c" is put in front, so "\shows" becomes
    // "/c/shows".
    if (path.size() >= 2 && path[1] == ':') {
        const char drive = path[0];
        result += '/';
        result += (drive >= 'A' && drive <= 'Z') ? static_cast<char>(drive - 'A' + 'a') : drive;
        rest = path.substr(2);
    } else {
        result += "/c";
        rest = path;
    }
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return result + rest;
}

int CConfNameFormatter::SetHexNames(int flag)
{
    // Any non-zero flag counts as on, and the setting is returned as 0 or 1. Names already
    // formatted are not touched by a switch.
    hexNames = flag != 0;
    return UseHexNames();
}

int CConfNameFormatter::UseHexNames()
{
    return hexNames ? 1 : 0;
}

int CConfNameFormatter::SetSmallIcons(int flag)
{
    smallIcons = flag != 0;
    return UseSmallIcons();
}

int CConfNameFormatter::UseSmallIcons()
{
    return smallIcons ? 1 : 0;
}
