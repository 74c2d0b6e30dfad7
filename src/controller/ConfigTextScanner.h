#pragma once

#include <string>
#include <string_view>
#include <vector>

// Walks a configuration text held in memory by the grammar of the configuration text reader
// (CConfParse): bracketed section headers found by skipping to the next "[" ("#" lines skipped
// on the way), and within a section, lines examined by their first character: a line end is
// skipped, "#" skips the line, "[" ends the section, anything else is a data row. A row's
// fields run up to the next comma or the line end, a comma inside a quoted field excepted
// (conftext below); blanks stay part of them; an empty field at the end of the line is no
// field. The text ends at its end or at a byte 0xFF.
//
// The text must stay live while the scanner and the rows it gave are in use.
class ConfigTextScanner {
public:
    explicit ConfigTextScanner(std::string_view text);

    // The next header, brackets included. false at the end of the text, also inside a header
    // or a "#" line.
    bool NextSection(std::string& header);
    // The next data row of the section: its line (without the line end) and its fields.
    // false when the section ends (a "[" begins a line, or the text ends).
    bool NextRow();

    // How many lines are left before the section ends (a "[" begins a line, or the text
    // ends), so that a reader can make room for the rows still to come at once.
    size_t LinesLeftInSection() const;

    std::string_view Line() const { return line_; }
    const std::vector<std::string_view>& Fields() const { return fields_; }
    size_t FieldCount() const { return fields_.size(); }
    // The field, or an empty one past the row's end.
    std::string_view Field(size_t index) const { return index < fields_.size() ? fields_[index] : std::string_view(); }
    // What follows the comma after the field, to the line end; empty when none follows.
    std::string_view RestAfter(size_t index) const;

private:
    static bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
    // Past the next line end; false when the text ends first.
    bool SkipLine();
    // Where the field that starts at pos ends: at a comma, a line end or the end of the text.
    // closingQuoteLeft starts true for a row and turns false once no closing quote is left.
    size_t FieldEnd(size_t pos, bool& closingQuoteLeft) const;

    std::string_view text_;
    size_t pos_ = 0;
    std::string_view line_;
    std::vector<std::string_view> fields_;
};

// Field values as the readers take them. Blank means the space character.
namespace conftext {

// A decimal integer after optional white space and sign; false (value untouched) when none.
bool ParseDecimal(std::string_view field, int& value);
int DecimalOr(std::string_view field, int fallback);
// Hexadecimal digits (an optional "0x") after optional white space; the bits as a 32-bit value.
bool ParseHex(std::string_view field, int& value);
int HexOr(std::string_view field, int fallback);
std::string_view TrimLeading(std::string_view text);
std::string_view TrimBoth(std::string_view text);
// A device name as the lists show it: blanks around it dropped, a run of inner blanks one.
std::string ShownName(std::string_view name);
// Quoted fields. A field whose first character after blanks is a double quote runs to its
// closing quote and the blanks after it, so commas inside the quotes are text; the closing
// quote is the first one after which only blanks stand before a comma or the line end.
// Without one on the line, the field ends at the next comma as any other.
//
// The closing quote of a quoted field opened at open, or npos.
size_t FindClosingQuote(std::string_view text, size_t open);
// Names hold no control characters (bytes below blank): a zero byte would end a written field
// before its closing quote, a line end would split its row. The writers and the name readers
// below leave them out.
std::string WithoutControls(std::string_view text);
// The text as a quoted field of a row, as CConfNameFormatter::Quote makes it (blanks and one
// pair of quotes removed, then enclosed), or enclosed as it is; control characters left out.
// A double quote inside that would read as the closing one is written as an apostrophe.
void AppendQuotedField(std::string& out, std::string_view text);
void AppendEnclosedField(std::string& out, std::string_view text);
// The name readers, each after leaving out control characters:
// blanks removed at both ends, then one trailing and one leading double quote;
std::string StripQuotes(std::string_view text);
// StripQuotes, then trailing blanks removed;
std::string StripQuotesAndTrailing(std::string_view text);
// blanks removed at both ends, then the first and last characters (the quotes); a text shorter
// than two characters is taken as it is.
std::string Unquote(std::string_view text);

}  // namespace conftext
