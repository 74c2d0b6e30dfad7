#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The rules for device names and the small text helpers that go with them. Device names are
// short fixed-width texts, a word and a number, that the devices want aligned: the text part
// (the base) on the left, the number (the suffix) on the right, blanks between.
//
// Blank means the space character only. Operations on a std::string change it in place unless
// they return a result. The class has no state; the two view settings it holds are
// process-wide and may be read from any thread.
class CConfNameFormatter {
public:
    // Mode 0: trailing blanks, but never the first character (all blanks leave one blank);
    // mode 1: leading blanks; mode 2: leading, then trailing. Other modes do nothing.
    static void Trim(std::string& text, int mode);
    // The same on a zero-terminated text in a buffer of size bytes; a text without a zero
    // inside the buffer is cut to size - 1 bytes first.
    static void TrimChars(char* buffer, size_t size, int mode);
    // Appends blanks up to the width; never shortens.
    static void PadRight(std::string& text, int width);

    // The numeric suffix: decimal digits, or at most three hexadecimal digits when hexadecimal
    // names are on. The first character never belongs to it, except that a one-character text
    // is kept when it is a hexadecimal digit (and emptied otherwise).
    static void GetNumberSuffix(std::string& text);
    // Any number of hexadecimal / decimal digits, whatever the setting.
    static void GetHexSuffix(std::string& text);
    static void GetDecimalSuffix(std::string& text);

    // Cuts the suffix's length from the end of the text as it stands, then trims both ends.
    static void GetNameBase(std::string& text);
    static void ReduceToNameBase(std::string& text);
    static void GetHexNameBase(std::string& text);
    static void GetDecimalNameBase(std::string& text);
    // Trims both ends, then cuts the suffix, keeping the blanks before it.
    static void CutNumberSuffix(std::string& text);
    // The name base, padded with blanks to the width.
    static void PadNameBase(std::string& text, int width);
    // The blanks from the position given by the name base's length up to the next other
    // character.
    static int CountGapBlanks(const std::string& text);

    // Base on the left, number on the right, blanks between, filling the width; a name that
    // does not end in a digit of the current kind, or is already as long as the width, is
    // only trimmed. Base and number longer than the width are joined without a blank.
    static void AlignNumber(std::string& text, int width);
    static void AlignHexNumber(std::string& text, int width);
    // The measures of a numbered name that is continued with the following numbers: digits
    // and leading zero of its number (the width and fill of the new numbers), the blanks after
    // the text part and the width left. An empty text leaves the results untouched.
    static void AnalyseNumberedName(const std::string& text, int width, int& digitCount,
                                    int& leadingZero, int& gapBlanks, int& remainingWidth);

    // Trims both ends, then removes one double quote at the end and one at the start.
    static void StripQuotes(std::string& text);
    // The same as a view into the text.
    static std::string_view StripQuotesView(std::string_view text);
    // The same in a buffer of size bytes (a text without a zero inside is cut to size - 1).
    static void StripQuotesChars(char* buffer, size_t size);
    // StripQuotes, then encloses in double quotes.
    static void Quote(std::string& text);
    // Quote's result appended to out (the text itself unchanged): writers of long texts.
    static void AppendQuoted(std::string& out, std::string_view text);
    // Every character but an ASCII letter, digit or "_" becomes "_".
    static void MakeIdentifier(std::string& text);
    // The byte 0xFF ends every configuration text (CConfParse), so a name that comes in never
    // keeps it: each one becomes "y", the Latin-1 letter it stands for (y with diaeresis)
    // without its diaeresis, so the name keeps its length. True when one was replaced.
    // Text typed in the program arrives as UTF-8, which never holds that byte.
    static bool ReplaceEndOfInputByte(std::string& text);
    // The text is cut before its first "|"; second gets what follows it (empty when there is
    // no "|", the text then staying whole).
    static void SplitAtBar(std::string& text, std::string& second);
    // The characters before the first blank.
    static std::string GetFirstWord(const std::string& text);

    // Paths in the drive form the documents keep ("C:\tsx\file.conf"); the last separator is
    // the last "\" or ":". Part 1: what follows it (the whole path when there is none); any
    // other part: everything up to and including it (empty when there is none).
    static std::string GetPathPart(const std::string& path, int part);
    static std::string StripTrailingBackslash(const std::string& path);
    // The path's first component with its separator, then the next levelCount folders of the
    // directory part, each with its separator ("/", "\" or blank); true when the directory part
    // has that many folders. Used to create a path's folders level by level.
    static bool GetPathPrefix(const std::string& path, int levelCount, std::string& prefix);
    // The path as a device mounts it from the host: "D:\velk\share" gives "host:/d/velk/share",
    // a path without a drive gets "/c" in front of it, a POSIX path ("/srv/tsx") stands as it
    // is after "host:".
    static std::string MakeHostPath(const std::string& host, const std::string& path);

    // Hexadecimal device names: the numeric suffix is read as hexadecimal (at most three
    // digits). Off when the process starts. Returns the new value, 1 or 0.
    static int SetHexNames(int flag);
    static int UseHexNames();
    // The small-icons view setting. Off when the process starts.
    static int SetSmallIcons(int flag);
    static int UseSmallIcons();
};
