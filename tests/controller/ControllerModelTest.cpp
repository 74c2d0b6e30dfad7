/*
 * Checks the controller model directly, without a page: its defaults, its look-ups, its custom
 * status and pool tables, and the replay of level edits. Most tests fill a model by hand and
 * compare what it answers. Router and device numbers are not positions in a list, and levels count
 * from 1 while the arrays that hold them count from 0. The replay test also needs a data store,
 * whose queue the model reads through its context.
 */
#include <gtest/gtest.h>

#include "controller/ControllerTestSupport.h"
#include "model/EditMessage.h"
#include "store/TsxDataStore.h"

namespace velk::test {
namespace {

TEST(ControllerModel, NewModelHoldsTheDefaults)
{
    CQX7Editor model;
    EXPECT_EQ(model.GetRouterCount(), 0);
    EXPECT_EQ(model.GetLevelCount(), 0);
    EXPECT_EQ(model.Sources.GetDeviceCount(), 0);
    EXPECT_EQ(model.Destinations.GetDeviceCount(), 0);
    EXPECT_EQ(model.GetDiscInput(), 4095);
    EXPECT_EQ(model.GetMmDiscOutput(), 4095);
    EXPECT_EQ(model.GetMaxSearch(), 1);
    EXPECT_EQ(model.GetMaxTieLines(), 0);
    EXPECT_EQ(model.GetMaxInputs() + model.GetMaxOutputs() + model.GetMaxLevels(), 0);
    EXPECT_EQ(model.GetPartylineOutputs() + model.GetPartylinePanels(), 0);
    EXPECT_EQ(model.GetLegacyDiscInputFlag(), 0);
    EXPECT_EQ(model.SerialPorts.GetPort(6)->baudRate, "19200");
    EXPECT_FALSE(model.Salvos.GetTake(127, 127)->InUse());
    EXPECT_EQ(model.TiePools.GetPool(31)->index, 0);
    EXPECT_EQ(model.TieLines.GetSize(), 0);
}

TEST(ControllerModel, RouterAndLevelLookUps)
{
    CQX7Editor model;
    model.AddRouter({4, "Main", "HD Video", "Quorra 1", 1, 0, 0, 7, -1});
    model.AddRouter({5, "Main", "HD Video", "Quorra 1", 1, 0, 0, -1, -1});
    EXPECT_EQ(model.FindRouterIndex("Main"), 4) << "the first of two routers of one name";
    // The name is compared with its case.
    EXPECT_EQ(model.FindRouterIndex("main"), -1);
    EXPECT_EQ(model.GetRouterName(5), "Main");
    EXPECT_EQ(model.GetRouterName(6), "");
    EXPECT_EQ(model.GetRouterDiscInput(4), 7);
    EXPECT_EQ(model.GetRouterDiscInput(9), -1);
    // GetRouterAt takes a position, not a router's index: with two routers, positions 2 and -1 lie
    // outside, although the routers carry 4 and 5.
    RouterConfigData router;
    EXPECT_EQ(model.GetRouterAt(2, router), 0);
    EXPECT_EQ(model.GetRouterAt(-1, router), 0);

    model.AddLevel({1, "V", "Analog Video", 1, "", "", -1});
    model.AddLevel({3, "A", "AES Audio", 3, "", "", -1});
    // Level 17 has no slot among the 16 names. It must not displace A at slot 2, nor raise the
    // highest level number.
    model.AddLevel({17, "X", "Other", 3, "", "", -1});
    std::array<std::string, 16> names;
    EXPECT_EQ(model.GetLogicalLevelNames(names), 3);
    EXPECT_EQ(names[0], "V");
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], "A");
    for (int level = 3; level < 16; ++level)
        EXPECT_EQ(names[level], "") << level;
    // This look-up goes by position: 1 is the second level added, A, and 3 is past the end.
    EXPECT_EQ(model.GetLevelName(1), "A");
    EXPECT_EQ(model.GetLevelName(3), "");
    EXPECT_EQ(model.GetHighestLevelNumber(), 3);
}

TEST(ControllerModel, FreeDeviceIndex)
{
    CQX7Editor model;
    EXPECT_EQ(model.GetFreeDeviceIndex(1), 0);
    // The gap at 2 is to be found before the free index after 3.
    for (int index : {0, 1, 3})
        model.Sources.AddDevice(Device(index, "S" + std::to_string(index), "S", -1, -1));
    EXPECT_EQ(model.GetFreeDeviceIndex(1), 2);
    EXPECT_EQ(model.GetFreeDeviceIndex(0), 0) << "destinations are another catalogue";
    for (int index = 0; index < 2000; ++index)
        model.Destinations.AddDevice(Device(index, "D" + std::to_string(index), "D", -1, -1));
    // The search covers indexes 0 to 1999. With those taken it gives up, although 2000 is free,
    // and the device at 4500 does not widen it.
    model.Destinations.AddDevice(Device(4500, "FAR", "F", -1, -1));
    EXPECT_EQ(model.GetFreeDeviceIndex(2), -1);
}

TEST(ControllerModel, CustomStatusRows)
{
    CQX7Editor model;
    CustomStatus row;
    row.deviceIndex = 10;
    row.names8[0] = "FIRST";
    EXPECT_EQ(model.SetCustomStatus(row, 0), 0);
    row.rowIndex = 2;
    row.deviceIndex = 12;
    EXPECT_EQ(model.SetCustomStatus(row, 0), 2);
    CustomStatus blanked;
    blanked.deviceIndex = -1;
    // A row with device -1 is not in use: it adds to the table's size but does not take part in
    // the choice of the next row index.
    model.SrcCustomStatus.push_back(blanked);

    CustomStatus again;
    again.deviceIndex = 10;
    again.names8[0] = "OTHER";
    EXPECT_EQ(model.SetCustomStatus(again, 0), 0) << "the device already has a row";
    EXPECT_EQ(model.SrcCustomStatus[0].names8[0], "FIRST");

    CustomStatus fresh;
    fresh.deviceIndex = 20;
    EXPECT_EQ(model.SetCustomStatus(fresh, 0), 1) << "the lowest row index no row in use carries";
    EXPECT_EQ(model.SrcCustomStatus.size(), 4u);

    // A row index given by the caller wins over the look-up by device. Device 20 already has row
    // 1, yet row 2, at position 1 of the vector, is overwritten.
    fresh.rowIndex = 2;
    fresh.names8[0] = "OVER";
    EXPECT_EQ(model.SetCustomStatus(fresh, 0), 2);
    EXPECT_EQ(model.SrcCustomStatus[1].names8[0], "OVER");
    EXPECT_EQ(model.SrcCustomStatus[1].deviceIndex, 20);

    // Resetting keeps the rows and marks them with index -1, while clearing removes them.
    model.ResetCustomStatus(0);
    EXPECT_EQ(model.SrcCustomStatus.size(), 4u);
    EXPECT_EQ(model.SrcCustomStatus[0].rowIndex, -1);
    model.ClearCustomStatus(0);
    EXPECT_TRUE(model.SrcCustomStatus.empty());
}

TEST(ControllerModel, DestinationPoolsPerLevel)
{
    CQX7Editor model;
    *model.TiePools.GetPool(0) = {3, 0x3, 0, 1, 5, "THREE", -1};
    *model.TiePools.GetPool(1) = {5, 0x6, 0, 1, 5, "FIVE", -1};
    // The second value of a pool is its level mask: 0x3 covers levels 1 and 2, 0x6 covers levels 2
    // and 3. Pool 3 comes first in the row and so keeps level 2, which leaves only level 3 to pool
    // 5.
    DestTiePool row;
    row.destIndex = 12;
    row.values[0] = 3;
    row.values[1] = 5;
    row.values[2] = 8;  // no such pool
    model.SetDestTiePool(row);

    std::array<std::string, 16> names;
    model.GetDestPoolNames(12, names);
    EXPECT_EQ(names[0], "THREE");
    EXPECT_EQ(names[1], "THREE");
    EXPECT_EQ(names[2], "FIVE");
    for (int level = 3; level < 16; ++level)
        EXPECT_EQ(names[level], "$") << level;
    std::array<int32_t, 16> pools;
    model.GetDestPoolsPerLevel(12, pools);
    EXPECT_EQ(pools[0], 3);
    EXPECT_EQ(pools[2], 5);
    EXPECT_EQ(pools[3], -1);

    model.GetDestPoolNames(13, names);
    EXPECT_EQ(names[0], " ") << "no row: a blank at level 1";
    EXPECT_EQ(names[1], "$");

    row.values[0] = 5;
    model.SetDestTiePool(row);
    EXPECT_EQ(model.GetDestTiePools().size(), 1u) << "the row of the destination is replaced";
    EXPECT_EQ(model.HasDestTiePool(12), 1);
}

TEST(ControllerModel, LevelEditsReplayTheStoreQueue)
{
    CTsxDataStore store;
    CQX7Editor model(EditorContext{&store, {}});
    CSrcDestDeviceDef source = Device(0, "S", "S", -1, -1);
    // Slot 1 is level 2 and slot 3 is level 4.
    source.levels[1] = 22;
    source.levels[3] = 44;
    model.Sources.AddDevice(source);
    CSrcDestDeviceDef destination = Device(0, "D", "D", -1, -1);
    destination.levels[1] = 2;
    model.Destinations.AddDevice(destination);

    edit_message renumber;
    renumber.kind = CEditMessageQueues::kLevelRenumbered;
    // number1 is the new level and number2 the old one, so 22 moves from slot 1 to slot 4 and slot
    // 1 becomes -1.
    renumber.number1 = 5;
    renumber.number2 = 2;
    store.QueueEditMessage(2, renumber);
    edit_message deleted;
    deleted.kind = CEditMessageQueues::kLevelDeleted;
    deleted.number1 = 4;
    store.QueueEditMessage(2, deleted);
    edit_message outside;
    outside.kind = CEditMessageQueues::kLevelDeleted;
    // There is no slot for level 17, so the replay has to pass over this message.
    outside.number1 = 17;
    store.QueueEditMessage(2, outside);

    // Both calls replay the same queue, so the first must not empty it before the second has run.
    model.ApplyLevelEditsToSources();
    model.ApplyLevelEditsToDestinations();
    const CSrcDestDeviceDef* s = model.Sources.GetDevice(0);
    EXPECT_EQ(s->levels[4], 22);
    EXPECT_EQ(s->levels[1], -1);
    EXPECT_EQ(s->levels[3], -1);
    EXPECT_EQ(model.Destinations.GetDevice(0)->levels[4], 2);
    EXPECT_EQ(store.GetEditMessageCount(2), 3) << "the queue is left as it was";
}

}  // namespace
}  // namespace velk::test
