/*
 * Drives the scanner over literal texts and checks which sections, rows and fields come back.
 * NextSection moves to a header, NextRow then reads that section's lines until it returns false,
 * and the field calls answer for the row read last. The later tests turn fields into values and
 * write quoted fields that the scanner must split and read back. Fields come back raw, with their
 * blanks and quotes, so trimming is left to the conversion functions.
 */
#include <gtest/gtest.h>

#include "controller/ConfigTextScanner.h"

namespace {

// Sections and their rows' fields, as the scanner gives them.
std::vector<std::string> Scan(std::string_view text)
{
    ConfigTextScanner scanner(text);
    std::vector<std::string> seen;
    std::string header;
    while (scanner.NextSection(header)) {
        seen.push_back(header);
        // The loop ends at the next header as well as at the end of the text, and the header must
        // still be there for the following NextSection.
        while (scanner.NextRow()) {
            std::string row;
            // The brackets make blanks and empty fields show up in a failed comparison.
            for (std::string_view field : scanner.Fields())
                row += "<" + std::string(field) + ">";
            seen.push_back(row);
        }
    }
    return seen;
}

TEST(ConfigTextScanner, SectionsRowsAndFields)
{
    // The comma that ends the first row adds no empty field after "2 ", while the two commas in a
    // row do give one. A bracket after a leading blank is data, not a header.
    const std::vector<std::string> expected = {
        "[A]", "< 1>< \"x\" ><>< 2 >", "<3>", "[B ]", "< [not a header]>", "<tail>"};
    EXPECT_EQ(Scan("text # [skipped]\n#[X]\n[A]\r\n 1, \"x\" ,, 2 ,\r\n# [C]\n\n3\n[B ]\n [not a header]\ntail"),
              expected);
    EXPECT_EQ(Scan("[A]\n1\n[B"), (std::vector<std::string>{"[A]", "<1>"})) << "the end inside a header";
    EXPECT_EQ(Scan("# only a comment"), std::vector<std::string>{});
    EXPECT_EQ(Scan("[A]\n1,2\xff\n3\n"), (std::vector<std::string>{"[A]", "<1><2>"})) << "0xFF ends the text";
}

TEST(ConfigTextScanner, CommasInsideQuotesAreText)
{
    // A quote closes its field when a comma or the end of the line follows it, with blanks allowed
    // between. In "12"MON" the inner quote is followed by M, so the field runs on to the next
    // quote.
    const struct {
        const char* row;
        const char* fields;
    } cases[] = {
        {" 3 ,  \"A, B\" ,    \"C\" ,   0", "< 3 ><  \"A, B\" ><    \"C\" ><   0>"},
        {"\"12\"MON\", x", "<\"12\"MON\">< x>"},                   // a quote inside a name
        {"\"12\", 14\" mon\"", "<\"12\">< 14\" mon\">"},          // a quote and a comma: read as two
        {"\"x\" y,z", "<\"x\" y><z>"},                                  // text after the closing quote
        {"\"open, no close", "<\"open>< no close>"},                      // no closing quote: plain fields
        {"ab\"c,d\"", "<ab\"c><d\">"},                                   // a quote later in a field
        {"1,\"\",\" \"", "<1><\"\"><\" \">"},
    };
    for (const auto& c : cases) {
        const std::string text = "[A]\n" + std::string(c.row) + "\n";
        EXPECT_EQ(Scan(text), (std::vector<std::string>{"[A]", c.fields})) << c.row;
    }
    EXPECT_EQ(Scan("[A]\n\"a\n b\", c\n"), (std::vector<std::string>{"[A]", "<\"a>", "< b\">< c>"}))
        << "a quoted field ends with its line";

    // Rows can be read without a section call when the text has no header.
    ConfigTextScanner scanner("1, \"N, M\", 2, rest, of it\n");
    ASSERT_TRUE(scanner.NextRow());
    // The comma inside "N, M" is not counted, so index 2 is the field holding 2.
    EXPECT_EQ(scanner.RestAfter(2), " rest, of it");
}

// Each field of such a row opens a quote that no later quote of the line closes: the line is
// searched for a closing quote once, not once a field.
TEST(ConfigTextScanner, LongRowOfUnclosedQuotes)
{
    std::string row;
    // The row has 1.2 million characters; a search to its end for each field would take some 240
    // billion steps.
    for (int i = 0; i < 400000; ++i)
        row += "\"a,";
    const std::string text = "[A]\n" + row + "\n1,2\n";
    ConfigTextScanner scanner(text);
    std::string header;
    ASSERT_TRUE(scanner.NextSection(header));
    ASSERT_TRUE(scanner.NextRow());
    EXPECT_EQ(scanner.FieldCount(), 400000u);
    EXPECT_EQ(scanner.Field(399999), "\"a");
    ASSERT_TRUE(scanner.NextRow());
    EXPECT_EQ(scanner.FieldCount(), 2u);
}

// A value written as a quoted field reads back whole.
TEST(ConfigTextScanner, QuotedFieldsReadBack)
{
    using namespace conftext;
    // A quote inside a value that a comma follows, directly or after blanks, would end the field
    // early, so it is written as an apostrophe. The quote in 14" monitors is followed by text and
    // stays.
    const struct {
        const char* value;
        bool enclosed;
        const char* written;
        const char* read;
    } cases[] = {
        {"Studio A, rack 3", false, "\"Studio A, rack 3\"", "Studio A, rack 3"},
        {" \"CAM 1\" ", false, "\"CAM 1\"", "CAM 1"},
        {"12\"MON", false, "\"12\"MON\"", "12\"MON"},
        {"12\", 14\" monitors", false, "\"12', 14\" monitors\"", "12', 14\" monitors"},
        {"say \"hi\" , ok", false, "\"say \"hi' , ok\"", "say \"hi' , ok"},
        {"", false, "\"\"", ""},
        {" P,1 ", true, "\" P,1 \"", " P,1 "},
        {"P\",1", true, "\"P',1\"", "P',1"},
    };
    for (const auto& c : cases) {
        std::string row = "1, ";
        c.enclosed ? AppendEnclosedField(row, c.value) : AppendQuotedField(row, c.value);
        EXPECT_EQ(row.substr(3), c.written) << c.value;
        const std::string text = row + " ,2\n";
        ConfigTextScanner scanner(text);
        ASSERT_TRUE(scanner.NextRow());
        ASSERT_EQ(scanner.FieldCount(), 3u) << row;
        EXPECT_EQ(c.enclosed ? Unquote(scanner.Field(1)) : StripQuotes(scanner.Field(1)), c.read) << row;
    }
}

TEST(ConfigTextScanner, RestOfTheLineAfterAField)
{
    ConfigTextScanner scanner("1,2, rest, of it\n1,2\n");
    ASSERT_TRUE(scanner.NextRow());
    EXPECT_EQ(scanner.RestAfter(1), " rest, of it");
    // An index past the last field gives an empty text, not an error.
    EXPECT_EQ(scanner.Field(7), "");
    ASSERT_TRUE(scanner.NextRow());
    EXPECT_EQ(scanner.RestAfter(1), "");
    EXPECT_FALSE(scanner.NextRow());
}

TEST(ConfigTextScanner, NumbersAsTheReadersTakeThem)
{
    using namespace conftext;
    // Reading stops at the first character that is no digit, so "0x1F" is 0 in decimal, and a
    // number too large for an int is held at 2147483647.
    const struct {
        const char* field;
        int decimal;
        int hex;
    } cases[] = {
        {"  42", 42, 0x42}, {"-7x", -7, -1}, {" +5", 5, -1}, {"x1", -1, -1},
        {"", -1, -1},       {"\t0x1F", 0, 0x1f}, {" ffffffff", -1, -1}, {"99999999999", 2147483647, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalOr(c.field, -1), c.decimal) << c.field;
        // A hex value of -1 means not checked, except for ffffffff, where -1 is the expected
        // result.
        if (c.hex != -1 || std::string(c.field) == " ffffffff") {
            EXPECT_EQ(HexOr(c.field, -1), c.hex) << c.field;
        }
    }
    EXPECT_EQ(HexOr("zz", 3), 3);
    EXPECT_EQ(Unquote(" \"POOL\" "), "POOL");
    EXPECT_EQ(Unquote(" P "), "P");
    EXPECT_EQ(StripQuotesAndTrailing(" \"CAM  \" "), "CAM");
}

}  // namespace
