/*
 * The first test fixes the values a device definition holds before anything is set, and the second
 * follows tally entries through a copy and a reset.
 */
#include <gtest/gtest.h>

#include "model/DeviceDefine.h"

namespace {

TEST(DeviceDefine, Defaults)
{
    const CDeviceDefine define;
    for (int32_t level : define.levels) {
        EXPECT_EQ(level, -1);
    }
    EXPECT_TRUE(define.name8.empty() && define.name4.empty());
    EXPECT_EQ(define.numbers, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(define.levelCount, 0);
    for (const auto& entry : define.tally.entries) {
        EXPECT_EQ(entry.number, -1);
        EXPECT_TRUE(entry.text.empty());
    }

    // Machine-control numbers 1 to 33 (one-based).
    const CMachineControlDefs& control = define.machineControl;
    for (int n = 1; n <= 33; ++n) {
        // The index is n - 1: n = 21 reads numbers[20] and expects 0, while n = 20 reads
        // numbers[19] and expects -1.
        const int expected = (n == 1 || n == 21 || n == 22 || n == 33) ? 0 : -1;
        EXPECT_EQ(control.numbers[n - 1], expected) << n;
    }
    EXPECT_EQ(control.text1, "");
    EXPECT_EQ(control.number, 0);
    EXPECT_EQ(control.text2, "RELAY");
    EXPECT_EQ(control.text3, "");
}

TEST(DeviceTallyDef, ResetAndCopy)
{
    CDeviceTallyDef tally;
    // Filling an entry other than the first shows that CopyFrom carries the later ones too.
    tally.entries[2] = {4, "GREEN"};
    CDeviceTallyDef copy;
    copy.CopyFrom(tally);
    EXPECT_EQ(copy.entries[2].text, "GREEN");

    CDeviceTallyDef reset;
    copy.Reset();
    copy.CopyFrom(reset);
    EXPECT_EQ(copy.entries, reset.entries);
    EXPECT_EQ(copy.entries[0].number, -1);
}

}  // namespace
