#include <gtest/gtest.h>

#include "platform/Format.h"

namespace velk {
namespace {

TEST(Format, PrintfRowsAreExact)
{
    EXPECT_EQ(Format("%-8s,%-4s", "CAM1", "C1"), "CAM1    ,C1  ");
    EXPECT_EQ(Format("%5d,%03d", 42, 7), "   42,007");
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(Format, LongTextIsNotCut)
{
    const std::string longText(5000, 'x');
    EXPECT_EQ(Format("[%s]", longText.c_str()).size(), 5002u);
}

TEST(Format, AppendFormatAddsRowsOfAnyLength)
{
    std::string text = "a";
    AppendFormat(text, "%4d|", 7);
    AppendFormat(text, "%s", "");
    const std::string longText(1000, 'y');
    AppendFormat(text, "[%s]", longText.c_str());
    EXPECT_EQ(text, "a   7|[" + longText + "]");
}

// The number columns written without printf give printf's bytes: blanks or zeros up to the
// width, the zeros after the sign, a wider number whole.
TEST(Format, AppendDecimalIsPrintfsDecimal)
{
    for (const long long value : {0LL, 7LL, -1LL, -7LL, 42LL, -42LL, 999LL, 1000LL, -1000LL, 123456789LL, -2147483648LL,
                                  2147483647LL}) {
        for (const int width : {0, 1, 2, 3, 4, 5, 12}) {
            std::string spaced = "x";
            AppendDecimal(spaced, value, width);
            EXPECT_EQ(spaced, Format("x%*lld", width, value)) << value << " " << width;
            std::string zeros;
            AppendDecimal(zeros, value, width, true);
            EXPECT_EQ(zeros, Format("%0*lld", width, value)) << value << " " << width;
        }
    }
}

}  // namespace
}  // namespace velk
