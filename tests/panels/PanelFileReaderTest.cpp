/*
 * Checks the byte rules of the panel file reader and writer: line ends, header search, fields,
 * keyed lines and the 0xFF byte that ends the input. A reader test makes its calls in sequence on
 * one reader, since each call goes on where the one before it stopped. In the results asserted
 * here 1 means something was read, 2 that the input ended, 3 an empty field at a line end, and 0 a
 * search that found no further header. The last test compares the header search with a plain walk
 * over the bytes.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"

namespace {

TEST(PanelFileWriter, EveryLineEndsInCrLf)
{
    CPanelFileWriter out;
    out.Line("[A]");
    out.Line();
    out.FormatLine("%8s,%02d", "CAM", 3);
    // %8s fills on the left, so "CAM" gets five blanks before it, and %02d turns 3 into 03.
    EXPECT_EQ(out.Bytes(), "[A]\r\n\r\n     CAM,03\r\n");
    EXPECT_EQ(out.Release(), "[A]\r\n\r\n     CAM,03\r\n");
    // Release hands the text over and leaves the writer empty, while the Bytes call before it left
    // the text in place.
    EXPECT_TRUE(out.Bytes().empty());
}

TEST(PanelFileReader, HeadersSkipCommentsAndRowsWithEitherLineEnd)
{
    // "[X]" stands in a comment and must not be found. In the third text a lone CR has to end that
    // comment, or the comment would run to the end of the text and hide both headers.
    for (const std::string text : {"# c [X]\r\nrow\r\n[ONE]\r\n[TWO]", "# c [X]\nrow\n[ONE]\n[TWO]",
                                   "# c [X]\rrow\r[ONE]\r[TWO]"}) {
        CPanelFileReader in(text);
        std::string header;
        EXPECT_EQ(in.ReadSection(header), 1);
        EXPECT_EQ(header, "[ONE]");
        EXPECT_EQ(in.ReadSection(header), 1);
        EXPECT_EQ(header, "[TWO]");
        EXPECT_EQ(in.ReadSection(header), 0);
        EXPECT_EQ(header, "");
    }
}

TEST(PanelFileReader, InputEndsInsideHeaderOrComment)
{
    std::string header;
    CPanelFileReader inHeader("row\n[UNFINISHED");
    // A header without its "]" gives 2 together with the text from "[" on, while a comment cut by
    // the end gives 2 and an empty header.
    EXPECT_EQ(inHeader.ReadSection(header), 2);
    EXPECT_EQ(header, "[UNFINISHED");
    CPanelFileReader inComment("# no end");
    EXPECT_EQ(inComment.ReadSection(header), 2);
    EXPECT_EQ(header, "");
}

TEST(PanelFileReader, FieldsFollowTheRowGrammar)
{
    CPanelFileReader in(" CAM 1 ,C1,\r\n,x");
    std::string field;
    EXPECT_EQ(in.ReadField(field), 1);
    EXPECT_EQ(field, " CAM 1 ");
    EXPECT_EQ(in.ReadField(field), 1);
    EXPECT_EQ(field, "C1");
    EXPECT_EQ(in.ReadField(field), 3);  // empty, the line end left for SkipLine
    EXPECT_EQ(in.SkipLine(), 1);
    EXPECT_EQ(in.SkipLine(), 1);  // the LF of CR LF is an empty line of its own
    // The comma that opens this row closes an empty field, so the result is 1 and not the 3 of an
    // empty field at a line end.
    EXPECT_EQ(in.ReadField(field), 1);
    EXPECT_EQ(field, "");
    EXPECT_EQ(in.ReadField(field), 1);
    EXPECT_EQ(field, "x");
    EXPECT_EQ(in.ReadField(field), 2);
}

TEST(PanelFileReader, ByteFfEndsTheInputWherever)
{
    const std::string text = std::string("[A]\nva") + '\xFF' + "lue\n[B]\n";
    CPanelFileReader in(text);
    std::string header;
    std::string line;
    EXPECT_EQ(in.ReadSection(header), 1);
    // The header search stops right behind "]", so the rest of that line has to be skipped, or
    // ReadLine would return it instead of "va".
    EXPECT_EQ(in.SkipLine(), 1);
    EXPECT_EQ(in.ReadLine(line), 2);
    EXPECT_EQ(line, "va");
    EXPECT_EQ(in.ReadSection(header), 0);
    // A byte above 0x7F other than 0xFF is ordinary text.
    const std::string latin = "na\xE9me\n";
    CPanelFileReader in2(latin);
    EXPECT_EQ(in2.ReadLine(line), 1);
    EXPECT_EQ(line, "na\xE9me");
}

TEST(PanelFileReader, KeyedLines)
{
    struct Case {
        std::string text;
        bool taken;
        std::string label;
        std::string value;
    };
    const Case cases[] = {
        {"FILE_FORMAT:   @00.05\r\n", true, "FILE_FORMAT", "00.05"},
        {"CUSTOMER_NAME: @\r\nSYSTEM_NAME:", true, "CUSTOMER_NAME", ""},
        {"SYSTEM_NAME:   @  A B  \n", true, "SYSTEM_NAME", "A B"},
        {"lower: @x\n", false, "", ""},
        {"NO_AT: x\n", false, "", ""},
        {"[HEADER]\n", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        CPanelFileReader in(c.text);
        std::string label;
        std::string value;
        EXPECT_EQ(in.ReadKeyedLine(label, value), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(label, c.label);
            EXPECT_EQ(value, c.value);
        } else {
            // A refused line leaves the position where it was, so a caller can still read that
            // line another way.
            EXPECT_EQ(in.Tell(), 0u) << c.text;
        }
    }
}

TEST(PanelFileReader, MegabyteLinesAndFieldsAreReadWhole)
{
    const std::string longText(1 << 20, 'A');
    const std::string text = longText + "\n" + longText + ",x\n[END]";
    CPanelFileReader in(text);
    std::string line;
    std::string field;
    std::string header;
    EXPECT_EQ(in.ReadLine(line), 1);
    EXPECT_EQ(line.size(), longText.size());
    EXPECT_EQ(in.ReadField(field), 1);
    EXPECT_EQ(field.size(), longText.size());
    EXPECT_EQ(in.ReadSection(header), 1);
    EXPECT_EQ(header, "[END]");
}

// The header search as a walk over the bytes one by one: what ReadSection must find from any
// position of any text.
struct SearchResult {
    int result;
    std::string header;
    // Where the search leaves the reader: right behind "]", or at the end of the input, which is
    // the first 0xFF if there is one.
    size_t end;
    bool operator==(const SearchResult&) const = default;
};

void PrintTo(const SearchResult& found, std::ostream* out)
{
    *out << found.result << " \"" << found.header.substr(0, 40) << "\" up to " << found.end;
}

SearchResult WalkToHeader(std::string_view text, size_t pos)
{
    // Without a 0xFF, find returns npos, the largest size_t, and the minimum is then the text
    // size.
    const size_t end = std::min(text.size(), text.find('\xFF'));
    pos = std::min(pos, end);
    while (pos < end) {
        const char c = text[pos++];
        if (c == '#') {
            while (pos < end && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
            if (pos >= end)
                return {2, "", end};
            ++pos;
        } else if (c == '[') {
            const size_t close = text.substr(0, end).find(']', pos);
            if (close == std::string_view::npos)
                return {2, std::string(text.substr(pos - 1, end - pos + 1)), end};
            // pos is already one past "[", so the length takes in both brackets: for "[A]" at 0,
            // pos is 1, close is 2, the length is 3 and the end is 3.
            return {1, std::string(text.substr(pos - 1, close - pos + 2)), close + 1};
        }
    }
    return {0, "", end};
}

TEST(PanelFileReader, HeaderSearchFromEveryPositionMatchesAWalkOverTheBytes)
{
    // Headers and comments on either side of the search's 256-byte windows, a "[" inside a
    // comment and inside a row, every kind of line end, 0xFF in the middle, a cut header, a cut
    // comment, and a megabyte line before a header.
    const auto at = [](size_t offset, std::string_view what) { return std::string(offset, 'x') + std::string(what); };
    std::vector<std::string> texts = {
        "# c [X]\r\nrow\r\n[ONE]\r\n[TWO]",
        "# c [X]\nrow\n[ONE]\n[TWO]\n",
        "# c [X]\rrow\r[ONE]\r[TWO]\r",
        "row,[IN ROW],x\n#[NOT]\n[A]#[B]\n",
        at(254, "#[N]\n[A]") + at(300, "[B]"),
        at(255, "[A]#") + at(1, "\n[B]"),
        at(256, "#\r[A]") + at(511, "#") + at(2, "[B]\n"),
        at(257, "[A") + at(300, "]"),
        "[A]\nva" + std::string(1, '\xFF') + "lue\n[B]\n",
        "row\n[UNFINISHED",
        "[A]\n# no end",
        "",
        std::string(1 << 20, 'A') + "\n[END]",
    };
    for (const std::string& text : texts) {
        // Every start is tried in the short texts. The megabyte text is sampled in steps of 65521,
        // which gives 17 starts.
        const size_t step = text.size() > 4096 ? 65521 : 1;
        for (size_t start = 0; start <= text.size(); start += step) {
            CPanelFileReader in(text);
            in.Seek(start);
            SearchResult found;
            found.result = in.ReadSection(found.header);
            found.end = in.Tell();
            ASSERT_EQ(found, WalkToHeader(text, start))
                << "text of " << text.size() << " bytes from " << start;
        }
    }
}

}  // namespace
