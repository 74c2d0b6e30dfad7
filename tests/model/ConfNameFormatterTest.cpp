/*
 * Pins down the text helpers for device names and paths: trimming, splitting off and aligning a
 * trailing number, quoting, and cutting or converting paths. Most tests walk a table of inputs and
 * expected results, and the helpers mostly change a string in place, so Applied wraps them to give
 * a value. Whether a trailing number may hold hexadecimal digits depends on a process-wide flag.
 * Tests that depend on it set it through HexNames, so that one test's choice does not leak into
 * the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/ConfNameFormatter.h"

namespace velk {
namespace {

using F = CConfNameFormatter;

// Sets the process-wide hexadecimal-names flag for one scope and puts it back after.
class HexNames {
public:
    // The initializer runs before the body, so saved_ takes the old flag before it is overwritten.
    explicit HexNames(bool on) : saved_(F::UseHexNames()) { F::SetHexNames(on); }
    ~HexNames() { F::SetHexNames(saved_); }

private:
    int saved_;
};

// Takes the text by value, so the operation changes a copy and literals can be passed. It fits
// only helpers that take nothing but the string.
std::string Applied(void (*op)(std::string&), std::string text)
{
    op(text);
    return text;
}

TEST(ConfNameFormatter, TrimModes)
{
    // Mode 0 trims the right end, 1 the left, 2 both, and 3 changes nothing. Only blanks count, so
    // tabs stay. In mode 0 a text of blanks alone keeps one of them.
    const struct {
        const char* text;
        int mode;
        const char* expected;
    } cases[] = {
        {"   ", 0, " "},         {"   ", 1, ""},           {"   ", 2, ""},
        {"  a b  ", 0, "  a b"}, {"  a b  ", 1, "a b  "},  {"  a b  ", 2, "a b"},
        {"\tx\t ", 2, "\tx\t"},  {" x ", 3, " x "},        {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        F::Trim(text, c.mode);
        EXPECT_EQ(text, c.expected) << '"' << c.text << "\" mode " << c.mode;

        // The character-buffer version must agree with the string version on every row.
        char buffer[100];
        std::strcpy(buffer, c.text);
        F::TrimChars(buffer, sizeof buffer, c.mode);
        EXPECT_STREQ(buffer, c.expected) << '"' << c.text << "\" mode " << c.mode;
    }
}

// A text that does not end inside the buffer is cut to size - 1 bytes; nothing past the size
// is read or written.
TEST(ConfNameFormatter, BufferOperationsStayInsideTheSize)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // Copies 10 bytes without a terminator. With size 8 the text is cut to the 7 bytes "  ABCDE"
    // and then trimmed to "ABCDE"; G and H lie at offsets 8 and 9, beyond the size.
    std::memcpy(buffer, "  ABCDEFGH", 10);
    F::TrimChars(buffer, 8, 2);
    EXPECT_STREQ(buffer, "ABCDE");
    EXPECT_EQ(std::string(buffer + 8, 8), "GH######");  // untouched

    std::memset(buffer, '#', sizeof buffer);
    // With size 6 only the opening quote and ABCD remain. The closing quote is cut off, yet the
    // opening one is still removed.
    std::memcpy(buffer, "\"ABCDEFG\"", 9);
    F::StripQuotesChars(buffer, 6);
    EXPECT_STREQ(buffer, "ABCD");
    EXPECT_EQ(std::string(buffer + 6, 10), "FG\"#######");  // untouched

    std::strcpy(buffer, " \"CAM 1\" ");
    F::StripQuotesChars(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "CAM 1");
}

TEST(ConfNameFormatter, PadRightNeverShortens)
{
    std::string text = "AB";
    F::PadRight(text, 5);
    EXPECT_EQ(text, "AB   ");
    F::PadRight(text, 3);
    EXPECT_EQ(text, "AB   ");
}

TEST(ConfNameFormatter, Suffixes)
{
    // With the flag on, GetNumberSuffix gives at most three characters: "VTR11A2" ends in "1A2"
    // and "CAM1234" in "234", while GetHexSuffix gives "11A2" and "1234". In "BASE" the S stops
    // the search, so only E counts. A blank at the end leaves no suffix at all.
    const struct {
        const char* name;
        const char* decimalNames;  // GetNumberSuffix, flag off
        const char* hexNames;      // GetNumberSuffix, flag on
        const char* hex;           // GetHexSuffix
        const char* decimal;       // GetDecimalSuffix
    } cases[] = {
        {"VTR11A2", "2", "1A2", "11A2", "2"},
        {"CAM1234", "1234", "234", "1234", "1234"},
        {"BASE", "", "E", "E", ""},
        {"A", "A", "A", "A", "A"},  // one character: kept when it is a hexadecimal digit
        {"G", "", "", "", ""},
        {"12", "2", "2", "2", "2"},  // the first character is never part of it
        {"CAM 1 ", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        {
            // The inner block ends this guard before the next one starts. GetHexSuffix and
            // GetDecimalSuffix are checked under both settings because the flag must not affect
            // them.
            HexNames off(false);
            EXPECT_EQ(Applied(F::GetNumberSuffix, c.name), c.decimalNames) << c.name;
            EXPECT_EQ(Applied(F::GetHexSuffix, c.name), c.hex) << c.name;
            EXPECT_EQ(Applied(F::GetDecimalSuffix, c.name), c.decimal) << c.name;
        }
        HexNames on(true);
        EXPECT_EQ(Applied(F::GetNumberSuffix, c.name), c.hexNames) << c.name;
        EXPECT_EQ(Applied(F::GetHexSuffix, c.name), c.hex) << c.name;
        EXPECT_EQ(Applied(F::GetDecimalSuffix, c.name), c.decimal) << c.name;
    }
}

TEST(ConfNameFormatter, NameBases)
{
    {
        HexNames off(false);
        // Outer blanks, the number and the gap before it all go, leaving the bare name.
        EXPECT_EQ(Applied(F::GetNameBase, " CAM 12"), "CAM");
        EXPECT_EQ(Applied(F::ReduceToNameBase, "VTR11A2"), "VTR11A");
        EXPECT_EQ(Applied(F::GetNameBase, "CAM 1 "), "CAM 1");  // blanks at the end stay in the way
        EXPECT_EQ(Applied(F::GetHexNameBase, "VTR11A2"), "VTR");
        EXPECT_EQ(Applied(F::GetDecimalNameBase, "DECK 0A12"), "DECK 0A");
        // Unlike GetNameBase, this keeps the gap: the outer blanks and the number go, but the two
        // blanks after CAM stay.
        EXPECT_EQ(Applied(F::CutNumberSuffix, "  CAM  12 "), "CAM  ");
        std::string padded = "CAM1";
        // The number is dropped first and the base then padded, so "CAM1" becomes CAM and three
        // blanks, 6 characters.
        F::PadNameBase(padded, 6);
        EXPECT_EQ(padded, "CAM   ");
        EXPECT_EQ(F::CountGapBlanks("CAM   1"), 3);
        EXPECT_EQ(F::CountGapBlanks("CAM1"), 0);
    }
    HexNames on(true);
    // The three-character limit shows here too: "1A2" is taken off and the first 1 stays with the
    // name.
    EXPECT_EQ(Applied(F::GetNameBase, "VTR11A2"), "VTR1");
    EXPECT_EQ(Applied(F::CutNumberSuffix, "VTR 1A2"), "VTR ");
    EXPECT_EQ(F::CountGapBlanks("VTR  1A"), 2);
}

TEST(ConfNameFormatter, AlignNumber)
{
    // The number is moved to the right edge by resizing the gap before it. "CAM1" at width 8 gets
    // 8 - 3 - 1 = 4 blanks, and the same name at width 4 loses them again. With the flag on,
    // "VTR11A2" splits into VTR1 and 1A2, 7 characters, so one blank goes between.
    const struct {
        const char* name;
        int width;
        bool hexNames;
        const char* expected;
    } cases[] = {
        {"CAM1", 8, false, "CAM    1"},
        {"CAM    1", 4, false, "CAM1"},
        {"CA M1", 5, false, "CA M1"},  // already as long as the width: left as it is
        {" CAM1 ", 8, false, "CAM1"},  // does not end in a digit: only trimmed
        {"5", 8, false, "5"},           // a number alone keeps no leading blanks
        {"LONGNAME12", 8, false, "LONGNAME12"},
        {"VTR1A", 8, false, "VTR1A"},
        {"VTR1A", 8, true, "VTR   1A"},
        {"VTR11A2", 8, true, "VTR1 1A2"},
        {"", 8, false, ""},
    };
    for (const auto& c : cases) {
        HexNames flag(c.hexNames);
        std::string text = c.name;
        F::AlignNumber(text, c.width);
        EXPECT_EQ(text, c.expected) << '"' << c.name << "\" hex " << c.hexNames;
    }
    HexNames off(false);
    std::string text = "VTR11A2";
    // Takes the hexadecimal number whatever the flag says: VTR and 11A2 make 7 characters, so one
    // blank fills the width of 8.
    F::AlignHexNumber(text, 8);
    EXPECT_EQ(text, "VTR 11A2");
}

TEST(ConfNameFormatter, AnalyseNumberedName)
{
    // Remaining is the width less the name without its trailing blanks: "CAM  07 " counts 7
    // characters, so 8 - 7 = 1. For "5" there are no digits, because the first character never
    // belongs to the number.
    const struct {
        const char* name;
        int width;
        int digits, leadingZero, gap, remaining;
    } cases[] = {
        {"CAM  07 ", 8, 2, 1, 2, 1},
        {"CAM12", 8, 2, 0, 0, 3},
        {"VTR 100", 8, 3, 0, 1, 1},
        {"5", 4, 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        // No case expects -7, so an output that was not set shows up.
        int digits = -7, leadingZero = -7, gap = -7, remaining = -7;
        F::AnalyseNumberedName(c.name, c.width, digits, leadingZero, gap, remaining);
        EXPECT_EQ(digits, c.digits) << c.name;
        EXPECT_EQ(leadingZero, c.leadingZero) << c.name;
        EXPECT_EQ(gap, c.gap) << c.name;
        EXPECT_EQ(remaining, c.remaining) << c.name;
    }
    int digits = -7, leadingZero = -7, gap = -7, remaining = -7;
    F::AnalyseNumberedName("", 8, digits, leadingZero, gap, remaining);
    // An empty name sets none of the four outputs, so they still add up to 4 times -7.
    EXPECT_EQ(digits + leadingZero + gap + remaining, -28);
}

TEST(ConfNameFormatter, QuotesAndWords)
{
    EXPECT_EQ(Applied(F::StripQuotes, "  \"CAM 1\"  "), "CAM 1");
    // Only one pair of quotes comes off per call.
    EXPECT_EQ(Applied(F::StripQuotes, "\"\"x\"\""), "\"x\"");
    EXPECT_EQ(Applied(F::StripQuotes, "a\"b"), "a\"b");
    EXPECT_EQ(Applied(F::StripQuotes, "\""), "");
    // Blanks and quotes already there are removed first, so quoting a quoted name does not double
    // the quotes.
    EXPECT_EQ(Applied(F::Quote, " \"CAM\" "), "\"CAM\"");
    EXPECT_EQ(Applied(F::Quote, "VTR 2"), "\"VTR 2\"");
    std::string row = "1,";
    F::AppendQuoted(row, "  \"CAM\"  ");
    // A blank text is appended as an empty pair of quotes, and no comma is added; the caller
    // writes the separators.
    F::AppendQuoted(row, "   ");
    EXPECT_EQ(row, "1,\"CAM\"\"\"");
    // Works byte by byte: the two UTF-8 bytes of the accented letter each become an underscore,
    // and with the one already there that makes three.
    EXPECT_EQ(Applied(F::MakeIdentifier, "RLP-32 #1\xC3\xA9_x"), "RLP_32__1___x");

    std::string first = "CAM|VTR|X", second = first;
    // Splits at the first bar only, so later bars stay in the second part. What the second string
    // held before does not matter: without a bar it ends up empty.
    F::SplitAtBar(first, second);
    EXPECT_EQ(first, "CAM");
    EXPECT_EQ(second, "VTR|X");
    first = "CAM";
    F::SplitAtBar(first, second);
    EXPECT_EQ(first, "CAM");
    EXPECT_EQ(second, "");

    EXPECT_EQ(F::GetFirstWord("CAM 1 A"), "CAM");
    EXPECT_EQ(F::GetFirstWord("CAM"), "CAM");
}

// A byte 0xFF ends a configuration text: a name never keeps it, and keeps its length. The
// letter y with diaeresis typed as UTF-8 holds no such byte and stays.
TEST(ConfNameFormatter, ByteFFInANameBecomesY)
{
    const struct {
        const char* name;
        const char* expected;
        bool replaced;
    } cases[] = {
        {"CAM\xFF 1", "CAMy 1", true},
        {"\xFF\xFF", "yy", true},
        {"CAM 1", "CAM 1", false},
        {"CAM\xC3\xBF", "CAM\xC3\xBF", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(F::ReplaceEndOfInputByte(name), c.replaced) << c.name;
        EXPECT_EQ(name, c.expected);
    }
}

TEST(ConfNameFormatter, PathParts)
{
    // Part 1 is what follows the last backslash or drive colon, part 0 the folder with its closing
    // backslash, and part 2 the drive.
    EXPECT_EQ(F::GetPathPart("C:\\tsx\\a.conf", 1), "a.conf");
    EXPECT_EQ(F::GetPathPart("C:\\tsx\\a.conf", 0), "C:\\tsx\\");
    EXPECT_EQ(F::GetPathPart("C:a.conf", 1), "a.conf");
    EXPECT_EQ(F::GetPathPart("C:a.conf", 2), "C:");
    EXPECT_EQ(F::GetPathPart("a.conf", 1), "a.conf");
    EXPECT_EQ(F::GetPathPart("a.conf", 0), "");
    // Removes one backslash, not the whole run.
    EXPECT_EQ(F::StripTrailingBackslash("C:\\tsx\\\\"), "C:\\tsx\\");
    EXPECT_EQ(F::StripTrailingBackslash("C:\\tsx"), "C:\\tsx");

    // Level 0 is the drive root. Here 1 ends after "a", 3 after "b c" and 4 after "d". Asking for
    // 5 returns false, but the prefix still holds all the folders; the file name is never part of
    // it.
    const struct {
        int levels;
        const char* prefix;
        bool enough;
    } cases[] = {
        {0, "C:\\", true},
        {1, "C:\\a\\", true},
        {3, "C:\\a\\b c\\", true},
        {4, "C:\\a\\b c\\d\\", true},
        {5, "C:\\a\\b c\\d\\", false},
    };
    for (const auto& c : cases) {
        // The old content must be replaced, not appended to.
        std::string prefix = "stale";
        EXPECT_EQ(F::GetPathPrefix("C:\\a\\b c\\d\\file.txt", c.levels, prefix), c.enough) << c.levels;
        EXPECT_EQ(prefix, c.prefix) << c.levels;
    }
    std::string prefix;
    // The doubled backslash counts as one separator and comes out single.
    EXPECT_TRUE(F::GetPathPrefix("c:\\tsx\\\\temp\\x.dat", 2, prefix));
    EXPECT_EQ(prefix, "c:\\tsx\\temp\\");
}

TEST(ConfNameFormatter, MakeHostPath)
{
    // The drive letter becomes a lower-case first folder and backslashes become slashes. A path
    // that starts with a backslash is put on drive c, and one that starts with a slash follows the
    // host unchanged.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"D:\\velk\\share", "10.1.2.3:/d/velk/share"},
        {"c:\\tsx\\", "10.1.2.3:/c/tsx/"},
        {"\\tsx\\temp", "10.1.2.3:/c/tsx/temp"},
        {"tsx", "10.1.2.3:/ctsx"},
        {"/srv/tsx", "10.1.2.3:/srv/tsx"},
        {"", "10.1.2.3:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(F::MakeHostPath("10.1.2.3", c.path), c.expected) << c.path;
}

TEST(ConfNameFormatter, ProcessWideSettings)
{
    // Both settings outlive the test, so they are saved here and put back at the end; the checks
    // between are EXPECT, which does not leave the test early on a failure.
    const int savedHex = F::UseHexNames();
    const int savedIcons = F::UseSmallIcons();
    // The setters return the stored value, reduced to 0 or 1: both 5 and -1 give 1.
    EXPECT_EQ(F::SetHexNames(5), 1);
    EXPECT_EQ(F::UseHexNames(), 1);
    EXPECT_EQ(F::SetHexNames(0), 0);
    EXPECT_EQ(F::UseHexNames(), 0);
    EXPECT_EQ(F::SetSmallIcons(-1), 1);
    EXPECT_EQ(F::UseSmallIcons(), 1);
    EXPECT_EQ(F::SetSmallIcons(0), 0);
    F::SetHexNames(savedHex);
    F::SetSmallIcons(savedIcons);
}

}  // namespace
}  // namespace velk
