#include <string>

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
    EXPECT_EQ(out.Bytes(), "[A]\r\n\r\n     CAM,03\r\n");
    EXPECT_EQ(out.Release(), "[A]\r\n\r\n     CAM,03\r\n");
    EXPECT_TRUE(out.Bytes().empty());
}

TEST(PanelFileReader, HeadersSkipCommentsAndRowsWithEitherLineEnd)
{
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

}  // namespace
