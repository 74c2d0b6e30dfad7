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

}  // namespace
}  // namespace velk
