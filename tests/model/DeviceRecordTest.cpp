/*
 * Checks how CDeviceRecord compares, resets and copies, and what velk::FindDeviceOfModel leaves in
 * its output record. Records are built with Discovered, and a FakeDeviceDiscovery on the stack
 * acts as the installed roll call until its test ends. The look-up tests start from a filled
 * record, so that emptying it on failure can be seen.
 */
#include <gtest/gtest.h>

#include "model/DeviceRecord.h"
#include "model/FakeDeviceDiscovery.h"

namespace {

using velk::test::Discovered;

TEST(DeviceRecord, EqualityIgnoresTheNodeId)
{
    const CDeviceRecord a = Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.1", 5580, 1);
    CDeviceRecord b = a;
    b.nodeId = 2;
    EXPECT_TRUE(a.IsEqual(b));

    // Changes one field of a fresh copy of a, so that a true result can come from that field
    // alone.
    const auto differ = [&a](auto change) {
        CDeviceRecord other = a;
        change(other);
        return !a.IsEqual(other);
    };
    EXPECT_TRUE(differ([](CDeviceRecord& r) { r.deviceType = 2; }));
    EXPECT_TRUE(differ([](CDeviceRecord& r) { r.deviceFamily = 2; }));
    EXPECT_TRUE(differ([](CDeviceRecord& r) { r.model = "rlp-32"; }));
    EXPECT_TRUE(differ([](CDeviceRecord& r) { r.port = 5581; }));
    EXPECT_TRUE(differ([](CDeviceRecord& r) { r.address = "10.0.0.2"; }));
    // The trailing blank counts in IsEqual, although the fake roll call ignores blanks around a
    // name when it searches.
    EXPECT_TRUE(differ([](CDeviceRecord& r) { r.name = "RLP1 "; }));
}

TEST(DeviceRecord, ResetKeepsTheNodeIdAndCopyTakesIt)
{
    CDeviceRecord record = Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.1", 5580, 7);
    record.Reset();
    EXPECT_EQ(record.deviceType, 0);
    EXPECT_EQ(record.deviceFamily, 0);
    // An unset port is -1, while type and family go back to 0.
    EXPECT_EQ(record.port, -1);
    EXPECT_TRUE(record.model.empty() && record.address.empty() && record.name.empty());
    EXPECT_EQ(record.nodeId, 7);

    CDeviceRecord copy;
    copy.Copy(Discovered("X", "Y", 1, 2, "1.2.3.4", 9, 33));
    EXPECT_EQ(copy.nodeId, 33);
}

TEST(DeviceDiscovery, WithoutRollCallTheLookUpEmptiesTheRecord)
{
    ASSERT_EQ(velk::CurrentDeviceDiscovery(), nullptr);
    CDeviceRecord record = Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.1", 5580, 7);
    EXPECT_FALSE(velk::FindDeviceOfModel("RLP1", "RLP-32", 4, record));
    EXPECT_EQ(record.deviceType, 0);
    EXPECT_EQ(record.port, -1);
    EXPECT_TRUE(record.model.empty() && record.address.empty() && record.name.empty());
}

TEST(DeviceDiscovery, NotFoundLeavesTheRecordEmpty)
{
    velk::test::FakeDeviceDiscovery rollCall;
    rollCall.Add(Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.1", 5580, 7));
    CDeviceRecord record = Discovered("OLD", "OLD", 1, 1, "1.1.1.1", 1, 1);
    // Name and type fit the listed record but the model does not. The fake then returns false
    // without writing to its output, so the emptied name comes from FindDeviceOfModel itself.
    EXPECT_FALSE(velk::FindDeviceOfModel("RLP1", "RLP-2", 4, record));
    EXPECT_TRUE(record.name.empty());
    EXPECT_TRUE(velk::FindDeviceOfModel(" RLP1 ", "RLP-32", 4, record));
    EXPECT_EQ(record.address, "10.0.0.1");
}

}  // namespace
