/*
 * Exercises four tables of the controller: salvos, tie-line pools, tie lines and serial ports.
 * Each test builds its own object, so no table state passes from one test to the next. Most checks
 * sit at the edge of a table, where an address one past the end is refused or read as null or -1,
 * and at a reset, which gives a row its unused values back.
 */
#include <gtest/gtest.h>

#include "controller/SalvoBuffer.h"
#include "controller/SerialPorts.h"
#include "controller/TieLineDef.h"
#include "controller/TieLinePoolDef.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

TEST(SalvoStore, TakesAreReachedInsideTheStoreOnly)
{
    CSalvoBuffer salvos;
    EXPECT_TRUE(salvos.SetTake(3, 127, {1, 2, 3, "XPT"}));
    EXPECT_FALSE(salvos.SetTake(3, 128, {1, 2, 3, "XPT"})) << "take 128 is refused";
    EXPECT_FALSE(salvos.SetTake(128, 0, {1, 2, 3, "XPT"}));
    // With 128 takes a buffer laid end to end, take 128 of buffer 3 would fall on take 0 of buffer
    // 4 (3 * 128 + 128 = 4 * 128), so that take must still be unset.
    EXPECT_EQ(salvos.GetTake(4, 0)->Destination, -1) << "no neighbouring buffer was reached";
    EXPECT_EQ(salvos.GetTake(3, -1), nullptr);
    EXPECT_EQ(salvos.GetTake(-1, 0), nullptr);

    // An out-of-range buffer number clears nothing, so take 127 of buffer 3 stays in use until its
    // own buffer is cleared.
    salvos.ClearBuffer(-1);
    EXPECT_TRUE(salvos.GetTake(3, 127)->InUse());
    salvos.ClearBuffer(3);
    EXPECT_FALSE(salvos.GetTake(3, 127)->InUse());
    salvos.SetTake(0, 0, {1, 2, 3, "XPT"});
    salvos.ClearAll();
    const SalvoTake& take = *salvos.GetTake(0, 0);
    EXPECT_EQ(take.Source, -1);
    EXPECT_EQ(take.Levels, 0);
    EXPECT_EQ(take.Type, "");
}

TEST(TieLinePools, ConstructionAndReset)
{
    CTieLinePoolDef pools;
    ASSERT_EQ(pools.GetCount(), 32);
    for (int row = 0; row < 32; ++row) {
        const poolentry& pool = *pools.GetPool(row);
        EXPECT_EQ(pool.index, 0);
        EXPECT_EQ(pool.fromDstLevels, -1);
        EXPECT_EQ(pool.toSrcLevels, -1);
        EXPECT_EQ(pool.alarmPercent, -1);
        EXPECT_EQ(pool.name, "");
    }
    EXPECT_EQ(pools.GetPool(32), nullptr);
    *pools.GetPool(5) = {7, 1, 2, 3, 4, "P", 50};
    // The search goes by the index field, 7, and not by the row, 5.
    EXPECT_EQ(pools.FindPool(7), pools.GetPool(5));
    EXPECT_EQ(pools.FindPool(8), nullptr);
    pools.ResetAll();
    EXPECT_EQ(pools.GetPool(5)->name, "");
}

TEST(TieLines, LevelValuesResetAndPools)
{
    CTieLineDef ties;
    ties.ResetAll();
    EXPECT_EQ(ties.GetSize(), 0);
    ties.SetSize(5);
    for (int row = 0; row < 5; ++row) {
        // Rows 1 and 3 belong to pool 3, rows 0, 2 and 4 to pool 4.
        ties.GetRow(row)->pool = row % 2 ? 3 : 4;
        ties.GetRow(row)->name = "T";
    }
    // The arguments are side, level position, value and row. Position 16 is the last one accepted;
    // side 3 and row 9 are refused below.
    EXPECT_EQ(ties.SetLevelValue(1, 16, 7, 0), 1);
    EXPECT_EQ(ties.GetLevelValue(1, 16, 0), 7);
    EXPECT_EQ(ties.GetLevelValue(2, 17, 0), -1);
    EXPECT_EQ(ties.SetLevelValue(3, 0, 7, 0), 0);
    EXPECT_EQ(ties.SetLevelValue(1, 0, 7, 9), 0) << "a row outside the table";

    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(ties.SetLevelValue(1, 17, 7, 0), 0);
    // One record in all means that the refused side and row above returned 0 without a message.
    EXPECT_EQ(Prompts().Records().size(), 1u) << "a refused level position is reported";

    ties.ResetPool(3);
    EXPECT_EQ(ties.GetRow(1)->index, -1);
    EXPECT_EQ(ties.GetRow(1)->pool, -1);
    EXPECT_EQ(ties.GetRow(1)->levelCount, 16);
    EXPECT_EQ(ties.GetRow(1)->name, "");
    EXPECT_EQ(ties.GetRow(2)->name, "T") << "other pools keep their rows";
    ties.ResetAll();
    EXPECT_EQ(ties.GetSize(), 5);
    EXPECT_EQ(ties.GetLevelValue(1, 0, 0), -1);
    EXPECT_EQ(ties.GetLevelValue(1, 16, 0), 7) << "position 16 outlives a reset";
}

TEST(SerialPorts, DefaultsAndProtocolTexts)
{
    CSerialPorts ports;
    EXPECT_EQ(ports.GetPort(1)->baudRate, "") << "texts are empty until the owner sets defaults";
    ports.SetDefaults();
    for (int port = 1; port <= 6; ++port) {
        const SerialPort& p = *ports.GetPort(port);
        EXPECT_EQ(p.protocol, "WBP1n");
        EXPECT_EQ(p.baudRate, "19200");
        EXPECT_EQ(p.dataBits, 8);
        EXPECT_EQ(p.parity, "None");
        EXPECT_EQ(p.stopBits, 1);
    }
    EXPECT_EQ(ports.GetPort(0), nullptr);
    EXPECT_EQ(ports.GetPort(7), nullptr);
    const std::pair<const char*, const char*> codes[] = {
        {"WBP1i", "WBP1 Index"}, {"WBP1n", "WBP1 Numeric"}, {"OFF", "Disabled"}, {"XYZ", "Disabled"}};
    // An unknown code reads as "Disabled" and an unknown text, matched by case, becomes "OFF", so
    // XYZ does not survive the way there and back.
    for (const auto& [code, text] : codes)
        EXPECT_EQ(CSerialPorts::ProtocolDisplayText(code), text) << code;
    EXPECT_EQ(CSerialPorts::ProtocolCode("WBP1 Numeric"), "WBP1n");
    EXPECT_EQ(CSerialPorts::ProtocolCode("WBP1 Index"), "WBP1i");
    EXPECT_EQ(CSerialPorts::ProtocolCode("Disabled"), "OFF");
    EXPECT_EQ(CSerialPorts::ProtocolCode("wbp1 numeric"), "OFF");
}

}  // namespace
}  // namespace velk::test
