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

}  // namespace
}  // namespace velk
