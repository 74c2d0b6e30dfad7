/*
 * Checks how clashing numbers between rows are found and how they are printed as a fixed-width
 * text report. Small builders make the level tables and rows, FindErrors turns them into a list of
 * errors, and FormatReport lays that list out under a heading chosen by its first argument.
 */
#include <gtest/gtest.h>

#include "srcdest/VerifyReport.h"

namespace {

// Levels count from 1 but the array from 0, so {3, 9} puts 9 at index 2; a level outside 1 to 16
// would write outside the array. Unnamed levels hold -1, which must not count as a shared number,
// or two rows would also clash on the levels both leave unset.
std::array<int32_t, 16> Levels(std::initializer_list<std::pair<int, int>> numbers)
{
    std::array<int32_t, 16> levels;
    levels.fill(-1);
    for (const auto& [level, number] : numbers)
        levels[static_cast<size_t>(level - 1)] = number;
    return levels;
}

// Levels 1 and 2 on router 2, level 3 on router 2, level 4 on router 5, the rest none.
VerifyLevels Routers()
{
    VerifyLevels levels;
    levels.routers.fill(-1);
    levels.routers[0] = 2;
    levels.routers[1] = 2;
    levels.routers[2] = 2;
    levels.routers[3] = 5;
    // The second name is longer than the ten characters a report column shows, so the report test
    // can see it cut to "AUDIO LEFT".
    levels.names = {"VIDEO", "AUDIO LEFT CHANNEL", "AUD2", "DATA"};
    return levels;
}

TEST(VerifyReport, CollisionsOnOneRouterOnly)
{
    const VerifyLevels levels = Routers();
    // Two sources with 5 on two levels of router 2: one line.
    auto errors = CVerifyReport::FindErrors(levels, {{"CAM1", Levels({{1, 5}})}, {"CAM2", Levels({{2, 5}})}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name1, "CAM1");
    EXPECT_EQ(errors[0].level2, 2);
    // Different routers: nothing.
    EXPECT_TRUE(CVerifyReport::FindErrors(levels, {{"CAM1", Levels({{1, 5}})}, {"CAM2", Levels({{4, 5}})}}).empty());
    // One source on two levels of one router names itself twice.
    errors = CVerifyReport::FindErrors(levels, {{"CAM1", Levels({{1, 5}, {3, 5}})}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name2, "CAM1");
    EXPECT_EQ(errors[0].level1, 1);
    EXPECT_EQ(errors[0].level2, 3);
    // Special codes never count.
    for (int code : {4095, 4096, 4351, 8224})
        EXPECT_TRUE(CVerifyReport::FindErrors(levels, {{"A", Levels({{1, code}})}, {"B", Levels({{2, code}})}}).empty());
}

TEST(VerifyReport, ALowerRowOnALowerLevelIsFound)
{
    // Upper row on level 3, lower row on level 2 of the same router.
    const auto errors = CVerifyReport::FindErrors(Routers(), {{"UP", Levels({{3, 9}})}, {"DOWN", Levels({{2, 9}})}});
    // The first level belongs to the upper row even when it is the higher one, so a search that
    // paired only rising levels would miss this clash.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level1, 3);
    EXPECT_EQ(errors[0].level2, 2);
}

TEST(VerifyReport, ReportTextAndTheHundredLimit)
{
    std::vector<VerifyRow> rows;
    // All 121 rows share 7 on level 1, which makes 121 * 120 / 2 = 7260 clashing pairs, well past
    // the limit.
    for (int i = 0; i < 121; ++i)
        rows.push_back({"LONGDEVICENAME" + std::to_string(i), Levels({{1, 7}})});
    const auto errors = CVerifyReport::FindErrors(Routers(), rows);
    EXPECT_EQ(errors.size(), 100u);
    const std::string text = CVerifyReport::FormatReport(7, Routers(), errors);
    EXPECT_EQ(text.substr(0, text.find("LONGDEVICE")),
              "Verify Errors Found in SOURCES\n"
              "SOURCE 1   Lvl       col  SOURCE 2   Lvl       col \n"
              "=========|=========|====|==========|==========|====\n");
    EXPECT_NE(text.find("LONGDEVICE VIDEO      1   LONGDEVICE VIDEO      1\n"), std::string::npos);
    // The closing message is 51 characters plus a line break on either side, hence 53.
    EXPECT_EQ(text.substr(text.size() - 53), "\n100 verify errors detected aborting further actions\n");
    // The col columns print the levels, 2 and 3; the leading 5 does not appear in the text.
    const std::string dest = CVerifyReport::FormatReport(8, Routers(), {{5, 2, "A", "B", 3}});
    EXPECT_EQ(dest, "Verify Errors Found in DESTINATIONS\n"
                    "DEST   1   Lvl       col  DEST   2   Lvl       col\n"
                    "=========|=========|====|==========|==========|====\n"
                    "A          AUDIO LEFT 2   B          AUD2       3\n");
}

}  // namespace
