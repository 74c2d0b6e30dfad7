#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "controller/ControllerTestSupport.h"
#include "controller/QX7TextMerge.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

// The rows of one section of a text, without banner, header and titles.
std::vector<std::string> SectionRows(const std::string& text, const std::string& header)
{
    std::vector<std::string> rows;
    size_t pos = text.find("\n" + header + "\n");
    if (pos == std::string::npos)
        return rows;
    pos += header.size() + 2;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.starts_with("["))
            break;
        if (!line.empty() && line[0] != '#')
            rows.push_back(line);
    }
    return rows;
}

TEST(ControllerText, NewModelRendersTheGoldenText)
{
    CQX7Editor model;
    const std::string text = Render(model);
    EXPECT_EQ(text, Golden("new_model.conf"));
    ASSERT_GT(text.size(), 67u);
    EXPECT_EQ(text.substr(0, 67), '\x14' + std::string(66, '#'));
    EXPECT_TRUE(text.ends_with("[QX7_END]\n\n\n"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(ControllerText, RichModelRendersTheGoldenTextAndTheTextReadsBackToTheSameBytes)
{
    CQX7Editor model;
    BuildRichModel(model);
    // As every store renders it: after the model's consistency step.
    model.DropRowsOfMissingDevices();
    const std::string golden = Golden("rich_model.conf");
    EXPECT_EQ(Render(model), golden);

    CQX7Editor reread;
    ASSERT_EQ(Parse(reread, golden), 1);
    EXPECT_EQ(Render(reread), golden);
    EXPECT_EQ(reread.GetLegacyDiscInputFlag(), 0) << "routers without an eighth column";
    // Rendering again changes nothing more.
    EXPECT_EQ(Render(model), golden);
}

// Models share nothing: send runs build them on the scheduler's thread while the user-interface
// thread has its own.
TEST(ControllerText, ModelsOnTwoThreadsAtOnce)
{
    const std::string golden = Golden("rich_model.conf");
    std::string results[2];
    auto work = [&golden](std::string& result) {
        for (int round = 0; round < 20; ++round) {
            CQX7Editor model;
            Parse(model, golden);
            CQX7Editor copy;
            copy.CopyConfigFrom(model);
            result = Render(copy);
        }
    };
    std::thread other(work, std::ref(results[1]));
    work(results[0]);
    other.join();
    EXPECT_EQ(results[0], golden);
    EXPECT_EQ(results[1], golden);
}

TEST(ControllerText, ExampleRowsAreByteExact)
{
    CQX7Editor model;
    BuildRichModel(model);
    const std::string text = Render(model);
    const auto routers = SectionRows(text, "[ROUTER_TABLE]");
    ASSERT_EQ(routers.size(), 2u);
    EXPECT_EQ(routers[0], R"(    1,             "Alpha",    AV,      QRA1,    1,   ON,  OFF)");
    EXPECT_EQ(routers[0].size(), 62u);
    EXPECT_EQ(SectionRows(text, "[SALVO_BUFFERS]")[0], "     0,      XPT,       0,      5,    0003");
    EXPECT_EQ(SectionRows(text, "[TIE_POOL_TABLE]")[0],
              R"(     1,    "POOLA",        25,         2,     0003,    000c,    10)");
    EXPECT_EQ(SectionRows(text, "[MX_ROUTER]")[0], "   64,     32,       2,     4095,     4095")
        << "the disconnect numbers are always written as 4095";
}

// The writer only writes the rows as the model holds them, leaving out a destination's place in
// a pool the pool table lacks; the consistency step every store runs blanks the custom status of
// a vanished device and keeps each pool of a destination's row once, and says what it dropped
// and what stays unwritten. A place in a missing pool stays in the model: the pool added back at
// its index has it again, also after the model was read again from its own text.
TEST(ControllerText, TheConsistencyStepBlanksVanishedCustomStatusAndRepeatedPools)
{
    CQX7Editor model;
    BuildRichModel(model);
    const std::string rendered = Render(model);
    EXPECT_EQ(Render(model), rendered);
    EXPECT_EQ(SectionRows(rendered, "[DST_TIE_POOL_TABLE]"), std::vector<std::string>{"     5,    1,  2,  1,"});
    ASSERT_EQ(model.SrcCustomStatus.size(), 2u);
    EXPECT_EQ(model.SrcCustomStatus[1].deviceIndex, 99) << "rendering changes nothing";

    const std::vector<std::string> dropped = model.DropRowsOfMissingDevices();
    EXPECT_EQ(dropped, (std::vector<std::string>{"custom status of source 99", "tie pool 9 of destination 5"}));
    EXPECT_EQ(model.SrcCustomStatus[1].rowIndex, -1);
    EXPECT_EQ(model.SrcCustomStatus[1].deviceIndex, -1);
    EXPECT_EQ(model.SrcCustomStatus[1].names8[0], "");
    DestTiePool pools;
    ASSERT_EQ(model.GetDestTiePool(5, pools), 1);
    EXPECT_EQ(pools.values[0], 1);
    EXPECT_EQ(pools.values[1], 2);
    EXPECT_EQ(pools.values[2], -1) << "the repeat of pool 1 is gone";
    EXPECT_EQ(pools.values[3], 9) << "a pool index naming no pool stays, unwritten";
    EXPECT_EQ(Render(model), Golden("rich_model.conf"));

    // Every pool deleted: the row holds its places, no text names them.
    CTieLinePoolDef rich = model.TiePools;
    model.TiePools.ResetAll();
    EXPECT_EQ(model.DropRowsOfMissingDevices(),
              (std::vector<std::string>{"tie pool 1 of destination 5", "tie pool 2 of destination 5",
                                        "tie pool 9 of destination 5"}));
    EXPECT_EQ(SectionRows(Render(model), "[DST_TIE_POOL_TABLE]"), std::vector<std::string>{});
    // Read again from its own text, then the pools added back at their indexes: the places come
    // back in their order.
    const std::vector<DestTiePool> unwritten = model.UnwrittenPlaces();
    ASSERT_EQ(unwritten.size(), 1u);
    CQX7Editor reread;
    ASSERT_EQ(Parse(reread, Render(model)), 1);
    EXPECT_EQ(reread.HasDestTiePool(5), 0);
    reread.KeepUnwrittenPlaces(unwritten);
    reread.TiePools = rich;
    EXPECT_EQ(SectionRows(Render(reread), "[DST_TIE_POOL_TABLE]"), std::vector<std::string>{"     5,    1,  2,"});
    // A row changed since its places were noted (taken out of pool 1) keeps that change and takes
    // the unwritten places into its free places.
    model.TiePools = rich;
    model.TiePools.GetPool(1)->Reset();
    const std::vector<DestTiePool> withoutPool2 = model.UnwrittenPlaces();
    reread.TiePools = model.TiePools;
    DestTiePool changed;
    changed.destIndex = 5;
    reread.SetDestTiePool(changed);
    reread.KeepUnwrittenPlaces(withoutPool2);
    ASSERT_EQ(reread.GetDestTiePool(5, pools), 1);
    EXPECT_EQ(pools.values[0], 2);
    EXPECT_EQ(pools.values[1], 9);
    EXPECT_EQ(pools.values[2], -1);
}

TEST(ControllerText, LevelRowsOfUnknownTypeAndWithoutRouter)
{
    CQX7Editor model;
    model.AddLevel({2, "  X  ", "Teletext", -1, "", "", -1});
    model.AddLevel({4, "Y", "Red", 4, "word", "3,4", 7});
    const auto rows = SectionRows(Render(model), "[LEVEL_TABLE]");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], R"(    2,                 "X",   -1, Undefined,   -1,   -1,          )");
    EXPECT_EQ(rows[1], R"(    4,                 "Y",    7,   RED,    4,   -1,       3,4)");

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    CQX7Editor::WriteLevelRowToFile(file, 4, "Y", "Red", 4, -1, "3,4", 7);
    std::rewind(file);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    std::fclose(file);
    EXPECT_EQ(std::string(line), rows[1] + "\n");
}

TEST(ControllerText, EmptyTextGivesANewModel)
{
    CQX7Editor model;
    BuildRichModel(model);
    ASSERT_EQ(Parse(model, ""), 1);
    CQX7Editor fresh;
    EXPECT_EQ(Render(model), Render(fresh));
}

TEST(ControllerText, ABufferThatCannotBeOpenedLeavesTheModelAndGivesZero)
{
    CQX7Editor model;
    BuildRichModel(model);
    CBufferMgr buffer;
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);  // not idle: a read cannot open it
    Prompts().AnswerMessage(IDOK);                       // the buffer says so itself
    EXPECT_EQ(model.ParseConfigText(buffer), 0);
    EXPECT_EQ(model.GetRouterCount(), 2);
}

// Older texts and hand-made ones: each layout reads to the stated values.
TEST(ControllerText, LegacyLayoutsRead)
{
    const std::string text =
        "junk before the first section\n"
        "[MX_ROUTER]\n1,2\n 3, 4, 5, 6, 7\n"
        "[PL_PARAMS]\n 9, 10\n 11, 12\n"
        "[ROUTER_TABLE]\n    1,\"R1\",AV,QRA1,1,ON,OFF,5\n    2,\"R2\",XX,ZZZ9,2,OFF,ON\n"
        "[LEVEL_TABLE]\n"
        "    1,\"L1\",AA,1,    2,   follow\n"       // six columns: no disconnect input
        "    2,\"L2\",4095,AV,2,-1,\n"              // router -1: none
        "    3,\"L3\",100,DV,3,word\n"              // router word: none; no follow text
        "[GROUP_NAMES_TABLE]\n0,\"CAM\",-1\n"
        "[PHYS_SRC_TABLE]\n"
        "   0 ,\"CAM 12\",\"C12\",OFF,1, TL,TIE,tie,x\n"    // older: no group ids
        "   1 ,\"CAMERA12\",\"CA12\",7,9,OFF,4\n"           // group 7 does not exist
        "   2 ,\"CAM 12\",\"X\",0,0,OFF,5\n"                // repeated name: not added
        "   x ,\"BAD\",\"B\",0,0,OFF,5\n"                   // no index: dropped
        "[PHYS_DST_TABLE]\n   4 ,\"MON\",\"M\",1,OFF,TIE,6\n"
        "[SALVO_BUFFERS]\n5,XPT,1,2,3\n7,XPT,1,2,3\n5, XPT ,9,9,f\n200,XPT,1,1,1\n"
        "[SERIAL_PORTS]\n7,OFF,1200,7,Odd,2\n2, WBP1i, 4800,x, Odd\n"
        "[TIE_PARAMS]\nx,y\n"
        "[TIE_POOL_TABLE]\n 3,\"P\",x\n 4,Q\n"
        "[TIE_TABLE]\n  1,  1, 10, 20, 11\n  2,  1, 12, 22\n  3, 1\n"
        "[DST_TIE_POOL_TABLE]\n 4, 3, x\n 8\n"
        "[PHYS_DST_ATTR_TABLE]\n 4, 1, 2\n 4, 5\n";
    CQX7Editor model;
    ASSERT_EQ(Parse(model, text), 1);

    EXPECT_EQ(model.GetMaxInputs(), 3);
    EXPECT_EQ(model.GetMmDiscOutput(), 7) << "the last MX row wins";
    EXPECT_EQ(model.GetPartylineOutputs(), 9) << "the first party-line row wins";
    EXPECT_EQ(model.GetPartylinePanels(), 10);

    EXPECT_EQ(model.GetLegacyDiscInputFlag(), 1);
    RouterConfigData router;
    ASSERT_EQ(model.GetRouterAt(0, router), 1);
    EXPECT_EQ(router.discInput, 5);
    EXPECT_EQ(router.model, "Quorra 1");
    EXPECT_EQ(router.simulate, 1);
    ASSERT_EQ(model.GetRouterAt(1, router), 1);
    EXPECT_EQ(router.discInput, -1);
    EXPECT_EQ(router.signalType, "Undefined");
    EXPECT_EQ(router.model, "ZZZ9");
    EXPECT_EQ(router.refresh, 1);

    LevelConfigData level;
    ASSERT_EQ(model.GetLevelAt(0, level), 1);
    EXPECT_EQ(level.discInput, -1);
    EXPECT_EQ(level.levelType, "Analog Audio");
    EXPECT_EQ(level.signalType, 1);
    EXPECT_EQ(level.routerIndex, "    2");
    EXPECT_EQ(level.followLevels, "   follow");
    ASSERT_EQ(model.GetLevelAt(1, level), 1);
    EXPECT_EQ(level.discInput, 4095);
    EXPECT_EQ(level.routerIndex, "");
    ASSERT_EQ(model.GetLevelAt(2, level), 1);
    EXPECT_EQ(level.routerIndex, "");
    EXPECT_EQ(level.followLevels, "");

    const CSrcDestDeviceDef* camera = model.Sources.GetDevice(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name8, "CAM 12  ");
    EXPECT_EQ(camera->name4, "C12 ");
    EXPECT_EQ(camera->levels[0], 1) << "the older layout's levels follow its alarm column";
    EXPECT_EQ(camera->levels[1], CQX7Editor::kTieLineCell) << "\" TL\"";
    EXPECT_EQ(camera->levels[2], CQX7Editor::kTieLineCell);
    EXPECT_EQ(camera->levels[3], -1) << "lower case is no tie cell";
    EXPECT_EQ(camera->levels[4], -1);
    GroupName group;
    ASSERT_EQ(model.GetGroupByIndex(camera->group, group, 0), 1);
    EXPECT_EQ(group.name, "CAM 12") << "a padded name keeps its number";
    EXPECT_EQ(group.extensionSize, 2);
    const CSrcDestDeviceDef* camera12 = model.Sources.GetDevice(1);
    ASSERT_NE(camera12, nullptr);
    ASSERT_EQ(model.GetGroupByIndex(camera12->group, group, 0), 1);
    EXPECT_EQ(group.name, "CAMERA") << "a full name loses its number";
    EXPECT_EQ(camera12->levels[0], 4);
    EXPECT_EQ(model.Sources.GetDevice(2), nullptr) << "a repeated name is refused";
    EXPECT_EQ(model.Sources.GetDeviceCount(), 2);

    const CSrcDestDeviceDef* monitor = model.Destinations.GetDevice(4);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->levels[0], -1) << "destinations know no tie cell";
    EXPECT_EQ(monitor->levels[1], 6);

    EXPECT_EQ(model.Salvos.GetTake(5, 0)->Source, 9) << "the split rows of buffer 5 start again at take 0";
    EXPECT_EQ(model.Salvos.GetTake(5, 0)->Levels, 0xf);
    EXPECT_EQ(model.Salvos.GetTake(5, 0)->Type, " XPT ");
    EXPECT_FALSE(model.Salvos.GetTake(5, 1)->InUse());
    EXPECT_TRUE(model.Salvos.GetTake(7, 0)->InUse());

    EXPECT_EQ(model.SerialPorts.GetPort(2)->protocol, "WBP1i");
    EXPECT_EQ(model.SerialPorts.GetPort(2)->baudRate, "4800");
    EXPECT_EQ(model.SerialPorts.GetPort(2)->dataBits, 8);
    EXPECT_EQ(model.SerialPorts.GetPort(2)->stopBits, 1);
    EXPECT_EQ(model.SerialPorts.GetPort(1)->baudRate, "19200") << "port 7 is ignored";

    EXPECT_EQ(model.GetMaxTieLines(), 0);
    EXPECT_EQ(model.GetMaxSearch(), 1);
    EXPECT_EQ(model.TiePools.GetPool(0)->index, 3);
    EXPECT_EQ(model.TiePools.GetPool(0)->name, "P");
    EXPECT_EQ(model.TiePools.GetPool(0)->capacity, 1);
    EXPECT_EQ(model.TiePools.GetPool(0)->alarmPercent, -1);
    EXPECT_EQ(model.TiePools.GetPool(1)->name, "Q") << "a name of one character is taken as it is";

    ASSERT_GE(model.TieLines.GetSize(), 3);
    EXPECT_EQ(model.TieLines.GetRow(0)->name, "TIE 1");
    EXPECT_EQ(model.TieLines.GetRow(0)->sources[0], 10);
    EXPECT_EQ(model.TieLines.GetRow(0)->destinations[0], 20);
    EXPECT_EQ(model.TieLines.GetRow(0)->sources[1], 11);
    EXPECT_EQ(model.TieLines.GetRow(0)->levelCount, 2);
    EXPECT_EQ(model.TieLines.GetRow(1)->name, "TIE 2");
    EXPECT_EQ(model.TieLines.GetRow(2)->name, "") << "a row without pairs has no name";

    DestTiePool row;
    ASSERT_EQ(model.GetDestTiePool(4, row), 1);
    EXPECT_EQ(row.values[0], 3);
    EXPECT_EQ(row.values[1], -1);
    EXPECT_EQ(model.HasDestTiePool(8), 0) << "a row without pools is ignored";
    ASSERT_EQ(model.GetDestAttributes(4, row), 1);
    EXPECT_EQ(row.values[0], 5) << "a later row of the same destination replaces it";
    EXPECT_EQ(row.values[1], -1);
}

TEST(ControllerText, CustomStatusRowsTakeTheirMaskFromTheLevels)
{
    std::string pairs;
    for (int k = 0; k < 16; ++k)
        pairs += ", \"N" + std::to_string(k) + "\", \"n" + std::to_string(k) + "\"";
    const std::string text = "[LEVEL_TABLE]\n1,\"A\",4095,AV,1,1,\n2,\"B\",4095,AV,2,1,\n"
                             "[SRC_CUSTOM_STATUS]\n  3, 7" + pairs + "\n"
                             "[DST_CUSTOM_STATUS]\n  0, 5, \"ON AIR\" , \"AIR\"  \n";
    CQX7Editor model;
    ASSERT_EQ(Parse(model, text), 1);
    ASSERT_EQ(model.SrcCustomStatus.size(), 1u);
    const CustomStatus& source = model.SrcCustomStatus[0];
    EXPECT_EQ(source.rowIndex, 3);
    EXPECT_EQ(source.deviceIndex, 7);
    EXPECT_EQ(source.levelMask, 3);
    EXPECT_EQ(source.levelFlags[0], 1);
    EXPECT_EQ(source.levelFlags[1], 1);
    for (int k = 2; k < 16; ++k)
        EXPECT_EQ(source.levelFlags[k], -1) << k;
    EXPECT_EQ(source.names8[15], "N15");
    EXPECT_EQ(source.names4[15], "n15");
    ASSERT_EQ(model.DstCustomStatus.size(), 1u);
    EXPECT_EQ(model.DstCustomStatus[0].levelMask, 1);
    EXPECT_EQ(model.DstCustomStatus[0].levelFlags[0], 1);
    EXPECT_EQ(model.DstCustomStatus[0].levelFlags[1], -1);
    EXPECT_EQ(model.DstCustomStatus[0].names8[0], "ON AIR");
}

TEST(ControllerText, OverLongFieldsAreCutAndTextStopsAtTheEndMarker)
{
    const std::string longName(300, 'A');
    const std::string text = "[PHYS_SRC_TABLE]\n 1 ,\"" + longName + "\",\"B\",OFF,1\n"
                             "[SRC_NAME_EXTENSION]\n 1 ,\"" + longName + "\",\"d\"\n"
                             "[QX7_END]\n[PL_PARAMS]\n5,5\n";
    CQX7Editor model;
    ASSERT_EQ(Parse(model, text), 1);
    const CSrcDestDeviceDef* device = model.Sources.GetDevice(1);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name8, std::string(98, 'A')) << "99 characters kept: the quote and 98 letters";
    EXPECT_EQ(device->alias, longName) << "an alias is no catalogue field";
    EXPECT_EQ(model.GetPartylineOutputs(), 0) << "nothing after the end marker is read";
}

// A repeated device index (an imported file, a hand edit): the text still loads, renders and
// writes in bounded time, keeping the first row of the index.
TEST(ControllerText, RepeatedDeviceIndexLoadsRendersAndExports)
{
    TestHome home;
    const std::string text = "[PHYS_SRC_TABLE]\n 3 ,\"A\",\"A\",OFF,1\n 3 ,\"B\",\"B\",OFF,2\n 4 ,\"C\",\"C\",OFF,3\n"
                             "[SRC_CUSTOM_STATUS]\n 0, 3, \"X\", \"Y\"\n";
    CQX7Editor model;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Parse(model, text), 1);
    EXPECT_EQ(model.Sources.GetDeviceCount(), 2);
    EXPECT_EQ(model.Sources.GetName8(3), "A       ");
    const auto rows = SectionRows(Render(model), "[PHYS_SRC_TABLE]");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("   3 ,       \"A\""));
    EXPECT_TRUE(rows[1].starts_with("   4 ,"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    const auto log = ReadBinaryFile(home.ProgramFolder() / "velk.log");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("source \"B\" repeats device index 3"), std::string::npos) << *log;
}

// Names, descriptions and the other quoted fields may hold commas: they are written inside
// their quotes and read back whole.
TEST(ControllerText, CommasInQuotedFieldsSurviveAReadBack)
{
    CQX7Editor model;
    model.AddRouter({1, "Alpha, main", "Analog Video", "Quorra 1", 1, 1, 0, -1, -1});
    model.AddLevel({1, "VID, A", "Analog Video", 1, "1", "", 4095});
    model.SetGroupName({-1, "CAM", 2});
    model.SetGroupName4({-1, "C", 2});
    CSrcDestDeviceDef camera = Device(0, "CAM,1", "C,1", 0, 0);
    camera.levels[0] = 12;
    camera.alias = "Cam, left";
    camera.description = "12\", 14\" monitors";
    model.Sources.AddDevice(camera);
    CSrcDestDeviceDef monitor = Device(5, "CAM,2", "C,2", 0, 0);
    monitor.description = "Wall, left";
    model.Destinations.AddDevice(monitor);
    *model.TiePools.GetPool(0) = {1, 0xc, 0x3, 2, 25, "POOL,A", 10};
    model.TieLines.SetSize(1);
    CTieLineDef::ResetRow(*model.TieLines.GetRow(0));
    model.TieLines.GetRow(0)->index = 1;
    model.TieLines.GetRow(0)->pool = 1;
    model.TieLines.GetRow(0)->name = "T,1";
    model.TieLines.GetRow(0)->levelCount = 1;
    model.TieLines.GetRow(0)->sources[0] = 100;
    model.TieLines.GetRow(0)->destinations[0] = 200;
    CustomStatus source;
    source.deviceIndex = 0;
    source.names8[0] = "ON, AIR";
    source.names4[0] = "O,A";
    source.levelFlags[0] = 1;
    source.levelMask = 1;
    model.SetCustomStatus(source, CQX7Editor::kSourceTable);
    CustomStatus destination;
    destination.deviceIndex = 5;
    destination.names8[0] = "A,B";
    destination.names4[0] = "C,D";
    model.SetCustomStatus(destination, CQX7Editor::kDestTable);

    const std::string text = Render(model);
    EXPECT_EQ(SectionRows(text, "[ROUTER_TABLE]"),
              std::vector<std::string>{R"(    1,       "Alpha, main",    AV,      QRA1,    1,   ON,  OFF)"});
    EXPECT_EQ(SectionRows(text, "[LEVEL_TABLE]"),
              std::vector<std::string>{R"(    1,            "VID, A", 4095,    AV,    1,    1,          )"});
    std::string unset;
    for (int level = 1; level < 16; ++level)
        unset += ",    -1";
    EXPECT_EQ(SectionRows(text, "[PHYS_SRC_TABLE]"),
              std::vector<std::string>{R"(   0 ,   "CAM,1" ,    "C,1" ,   0,    0,   OFF,    12)" + unset});
    EXPECT_EQ(SectionRows(text, "[SRC_NAME_EXTENSION]"),
              std::vector<std::string>{R"(   0 ,  "Cam, left" ,    "12', 14" monitors")"})
        << "a double quote that a comma follows would end the field: it is written as an apostrophe";
    EXPECT_EQ(SectionRows(text, "[DST_NAME_EXTENSION]"), std::vector<std::string>{R"(   5 ,        "" ,    "Wall, left")"});
    EXPECT_EQ(SectionRows(text, "[TIE_POOL_TABLE]"),
              std::vector<std::string>{R"(     1,    "POOL,A",        25,         2,     0003,    000c,    10)"});
    EXPECT_EQ(SectionRows(text, "[TIE_TABLE]"), std::vector<std::string>{R"(     1,    1,  "T,1",   100,  200 )"});
    std::string statusRow = R"(     0,    0,         "ON, AIR" , "O,A"  , )";
    for (int level = 1; level < 16; ++level)
        statusRow += level < 15 ? R"(  "" , ""  , )" : R"(  "" , ""  )";
    EXPECT_EQ(SectionRows(text, "[SRC_CUSTOM_STATUS]"), std::vector<std::string>{statusRow});
    EXPECT_EQ(SectionRows(text, "[DST_CUSTOM_STATUS]"), std::vector<std::string>{R"(     0,    5,   "A,B" , "C,D"  )"});

    CQX7Editor reread;
    ASSERT_EQ(Parse(reread, text), 1);
    RouterConfigData router;
    ASSERT_EQ(reread.GetRouterAt(0, router), 1);
    EXPECT_EQ(router.name, "Alpha, main");
    EXPECT_EQ(router.signalType, "Analog Video");
    EXPECT_EQ(router.discInput, -1) << "no eighth column made of the name's second half";
    EXPECT_EQ(reread.GetLevelName(0), "VID, A");
    const CSrcDestDeviceDef* read = reread.Sources.GetDevice(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name8, "CAM,1   ");
    EXPECT_EQ(read->name4, "C,1 ");
    EXPECT_EQ(read->levels[0], 12);
    EXPECT_EQ(read->alias, "Cam, left");
    EXPECT_EQ(read->description, "12', 14\" monitors");
    EXPECT_EQ(reread.Destinations.GetDevice(5)->description, "Wall, left");
    EXPECT_EQ(reread.TiePools.GetPool(0)->name, "POOL,A");
    EXPECT_EQ(reread.TiePools.GetPool(0)->capacity, 25);
    EXPECT_EQ(reread.TieLines.GetRow(0)->name, "T,1");
    EXPECT_EQ(reread.TieLines.GetRow(0)->sources[0], 100);
    ASSERT_EQ(reread.SrcCustomStatus.size(), 1u);
    EXPECT_EQ(reread.SrcCustomStatus[0].names8[0], "ON, AIR");
    EXPECT_EQ(reread.SrcCustomStatus[0].names4[0], "O,A");
    ASSERT_EQ(reread.DstCustomStatus.size(), 1u);
    EXPECT_EQ(reread.DstCustomStatus[0].names8[0], "A,B");
    EXPECT_EQ(Render(reread), text);

    // Group names of a stored text.
    ASSERT_EQ(Parse(reread, "[GROUP_NAMES_TABLE]\n  0, \"A, B\",      2\n"), 1);
    GroupName group;
    ASSERT_EQ(reread.GetGroupByIndex(0, group, 0), 1);
    EXPECT_EQ(group.name, "A, B");
    EXPECT_EQ(group.extensionSize, 2);
}

// Mends: takes after a free take, tie lines of levels after a gap, tie lines placed by index.
TEST(ControllerText, TakesAfterAHoleAndTieLinesAfterALevelGapSurviveAReadBack)
{
    CQX7Editor model;
    BuildRichModel(model);
    CQX7Editor reread;
    reread.CopyConfigFrom(model);
    EXPECT_EQ(reread.Salvos.GetTake(0, 1)->Source, 1) << "take 2 moved up into the free place";
    EXPECT_EQ(reread.Salvos.GetTake(0, 1)->Levels, 4);
    const tieline* tie = reread.TieLines.GetRow(0);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->sources[2], 101) << "level 3 of levels 1 and 3";
    EXPECT_EQ(tie->destinations[2], 201);
    ASSERT_NE(reread.TieLines.GetRow(2), nullptr);
    EXPECT_EQ(reread.TieLines.GetRow(2)->name, "T3");
    EXPECT_EQ(reread.TieLines.GetRow(1)->name, "") << "a free row stands between";
}

TEST(ControllerText, TieLinesArePlacedByTheirIndex)
{
    const std::string text = "[TIE_TABLE]\n 1, 1, \"A\", 1, 2\n 2, 1, \"B\", 1, 2\n 4, 1, \"D\", 1, 2\n"
                             " 2, 1, \"E\", 1, 2\n 0, 1, \"F\", 1, 2\n";
    CQX7Editor model;
    ASSERT_EQ(Parse(model, text), 1);
    ASSERT_EQ(model.TieLines.GetSize(), 6);
    const char* names[] = {"A", "B", "", "D", "E", "F"};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(model.TieLines.GetRow(row)->name, names[row]) << row;
    EXPECT_EQ(model.TieLines.GetRow(2)->index, -1) << "the row between is a free row";
}

// A tie line's index is a number of the text, not a size: it places the tie line only within
// the table's limit. Beyond it a tie line is appended while there is room, else left out and
// logged; no index makes the model grow past the limit or ends the program.
TEST(ControllerText, TieLineIndexesBeyondTheTableLimitAreAppendedOrLeftOut)
{
    TestHome home;
    CQX7Editor model;
    ASSERT_EQ(Parse(model, "[TIE_TABLE]\n2147483647,1\n 3, 1, \"C\", 1, 2\n 10000000, 1, \"Z\", 5, 6\n"), 1);
    ASSERT_EQ(model.TieLines.GetSize(), 4);
    EXPECT_EQ(model.TieLines.GetRow(0)->index, 2147483647) << "appended: a row without pairs, left free";
    EXPECT_EQ(model.TieLines.GetRow(0)->name, "");
    EXPECT_EQ(model.TieLines.GetRow(2)->name, "C") << "within the limit: row index-1";
    EXPECT_EQ(model.TieLines.GetRow(3)->index, 10000000);
    EXPECT_EQ(model.TieLines.GetRow(3)->name, "Z");
    EXPECT_EQ(model.TieLines.GetRow(3)->sources[0], 5);
    EXPECT_EQ(SectionRows(Render(model), "[TIE_TABLE]"),
              (std::vector<std::string>{R"(     3,    1,  "C",   1,  2 )", R"(  10000000,    1,  "Z",   5,  6 )"}));

    // A full table: what finds no row is left out and named in the program log.
    std::string text = "[TIE_TABLE]\n";
    for (int index = 1; index <= CTieLineDef::kMaxTieLines; ++index)
        text += std::to_string(index) + ", 1, \"T\", 1, 2\n";
    text += "501, 1, \"X\", 1, 2\n 2147483647, 1, \"Y\", 1, 2\n 7, 1, \"R\", 1, 2\n";
    ASSERT_EQ(Parse(model, text), 1);
    EXPECT_EQ(model.TieLines.GetSize(), CTieLineDef::kMaxTieLines);
    EXPECT_EQ(model.TieLines.GetRow(CTieLineDef::kMaxTieLines - 1)->index, CTieLineDef::kMaxTieLines);
    const auto log = ReadBinaryFile(home.ProgramFolder() / "velk.log");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("3 tie line(s) found no room in the tie-line table of 500 rows and were left out "
                        "(indexes 501, 2147483647, 7)."),
              std::string::npos)
        << *log;
}

// Each tie row carries the larger of the pairs its tie line holds and the highest level number:
// pairs beyond the levels, and tie lines of a text without levels, survive a save.
TEST(ControllerText, TieRowsKeepEveryPairTheyRead)
{
    std::string levels = "[LEVEL_TABLE]\n";
    for (int number = 1; number <= 5; ++number)
        levels += std::to_string(number) + ", \"L" + std::to_string(number) + "\", 4095, AV, 1, 1,\n";
    const struct {
        const char* what;
        std::string text;
        int pairs;
    } cases[] = {
        {"8 pairs under levels 1 to 5", levels + "[TIE_TABLE]\n 1, 1, \"T\", 1,2, 3,4, 5,6, 7,8, 9,10, 11,12, 13,14, 15,16\n", 8},
        {"no level rows", "[TIE_TABLE]\n 1, 1, \"T\", 1,2, 3,4\n", 2},
        {"fewer pairs than levels", levels + "[TIE_TABLE]\n 1, 1, \"T\", 1,2\n", 5},
    };
    for (const auto& c : cases) {
        CQX7Editor model;
        ASSERT_EQ(Parse(model, c.text), 1) << c.what;
        CQX7Editor reread;
        ASSERT_EQ(Parse(reread, Render(model)), 1) << c.what;
        const tieline* tie = reread.TieLines.GetRow(0);
        ASSERT_NE(tie, nullptr) << c.what;
        EXPECT_EQ(tie->levelCount, c.pairs) << c.what;
        const int read = model.TieLines.GetRow(0)->levelCount;
        for (int j = 0; j < c.pairs; ++j) {
            EXPECT_EQ(tie->sources[j], j < read ? 2 * j + 1 : -1) << c.what << " pair " << j;
            EXPECT_EQ(tie->destinations[j], j < read ? 2 * j + 2 : -1) << c.what << " pair " << j;
        }
    }
}

// A control character in a name (a zero byte, a tab, a line end) would end or split a written
// row: names read from a text lose them, and the writer leaves them out of every quoted field,
// so each field closes and the columns after it keep their values.
TEST(ControllerText, ControlCharactersInNamesNeitherCutNorSplitRows)
{
    using namespace std::string_literals;
    const std::string text =
        "[ROUTER_TABLE]\n    1,\"R\0 1\",AV,QRA1,1,ON,OFF\n"s
        "[LEVEL_TABLE]\n    1,\"VI\0D\",4095,AV,1,1,\n"s
        "[GROUP_NAMES_TABLE]\n  0, \"CA\0M\",      5\n"s
        "[PHYS_SRC_TABLE]\n   0 ,  \"CAM\0\t1\" ,    \"C\0 1\" ,   0,    -1,   OFF,  12,  13\n"s
        "[SRC_NAME_EXTENSION]\n   0 ,  \"left\0\" ,    \"desc\x01ription\"\n"s
        "[TIE_POOL_TABLE]\n     1,    \"PO\0OL\",        25,         2,     0003,    000c,    10\n"s
        "[TIE_TABLE]\n     1,    1,  \"T\0\", 100, 200\n"s
        "[SRC_CUSTOM_STATUS]\n  0, 0, \"ON\0AIR\" , \"O\0A\"\n"s;
    CQX7Editor model;
    ASSERT_EQ(Parse(model, text), 1);
    auto check = [](const CQX7Editor& m, const char* when) {
        RouterConfigData router;
        ASSERT_EQ(m.GetRouterAt(0, router), 1) << when;
        EXPECT_EQ(router.name, "R 1") << when;
        EXPECT_EQ(router.refresh, 0) << when;
        EXPECT_EQ(m.GetLevelName(0), "VID") << when;
        GroupName group;
        ASSERT_EQ(m.GetGroupByIndex(0, group, 0), 1) << when;
        EXPECT_EQ(group.name, "CAM") << when;
        EXPECT_EQ(group.extensionSize, 5) << when;
        const CSrcDestDeviceDef* camera = m.Sources.GetDevice(0);
        ASSERT_NE(camera, nullptr) << when;
        EXPECT_EQ(camera->name8, "CAM1    ") << when;
        EXPECT_EQ(camera->name4, "C 1 ") << when;
        EXPECT_EQ(camera->levels[0], 12) << when;
        EXPECT_EQ(camera->levels[1], 13) << when;
        EXPECT_EQ(camera->alias, "left") << when;
        EXPECT_EQ(camera->description, "description") << when;
        EXPECT_EQ(m.TiePools.GetPool(0)->name, "POOL") << when;
        EXPECT_EQ(m.TiePools.GetPool(0)->capacity, 25) << when;
        EXPECT_EQ(m.TieLines.GetRow(0)->name, "T") << when;
        EXPECT_EQ(m.TieLines.GetRow(0)->sources[0], 100) << when;
        ASSERT_EQ(m.SrcCustomStatus.size(), 1u) << when;
        EXPECT_EQ(m.SrcCustomStatus[0].names8[0], "ONAIR") << when;
        EXPECT_EQ(m.SrcCustomStatus[0].names4[0], "OA") << when;
    };
    check(model, "read");
    CQX7Editor reread;
    ASSERT_EQ(Parse(reread, Render(model)), 1);
    check(reread, "read back");

    // Names that reach the model by other ways (imports, dialogs) are written closed too.
    CQX7Editor direct;
    CSrcDestDeviceDef camera = Device(3, "CA\0M 1\n"s, "C 1", 0, 0);
    camera.levels.fill(-1);
    camera.levels[0] = 7;
    camera.description = "line\nend"s;
    direct.Sources.AddDevice(camera);
    *direct.TiePools.GetPool(0) = {1, 0xc, 0x3, 2, 25, "P\0"s, 10};
    const std::string rendered = Render(direct);
    EXPECT_EQ(rendered.find('\0'), std::string::npos);
    std::string unset;
    for (int level = 1; level < 16; ++level)
        unset += ",    -1";
    EXPECT_EQ(SectionRows(rendered, "[PHYS_SRC_TABLE]"),
              std::vector<std::string>{R"(   3 ,   "CAM 1" ,    "C 1" ,   0,    0,   OFF,     7)" + unset});
    EXPECT_EQ(SectionRows(rendered, "[SRC_NAME_EXTENSION]"), std::vector<std::string>{R"(   3 ,        "" ,    "lineend")"});
    EXPECT_EQ(SectionRows(rendered, "[TIE_POOL_TABLE]"),
              std::vector<std::string>{R"(     1,     "P",        25,         2,     0003,    000c,    10)"});
}

// A byte 0xFF ends a configuration text for every reader. A text that holds one with more after
// it is read up to it, and the program log says where reading stopped; a name that holds one
// (the Latin-1 letter y with diaeresis, from an older store) is written with "y" in its place,
// so the text reads back whole.
TEST(ControllerText, ByteFFNeitherEndsAWrittenTextNorGoesUnsaid)
{
    using namespace std::string_literals;
    TestHome home;
    const std::string cut = "[GROUP_NAMES_TABLE]\n  0, \"CAM\",      5\n"
                            "[PHYS_SRC_TABLE]\n   1 ,  \"CAM\xFF 1\" ,    \"C  1\" ,   0,    -1,   OFF,     1\n"
                            "   2 ,  \"CAM   2\" ,    \"C  2\" ,   0,    -1,   OFF,     2\n"
                            "[PHYS_DST_TABLE]\n   1 ,  \"MON   1\" ,    \"M  1\" ,SYNC,   -1,   -1,   OFF,     1\n";
    CQX7Editor model;
    ASSERT_EQ(Parse(model, cut), 1);
    GroupName group;
    ASSERT_EQ(model.GetGroupByIndex(0, group, 0), 1) << "what stands before the 0xFF is kept";
    EXPECT_EQ(group.name, "CAM");
    EXPECT_EQ(model.Sources.GetDeviceCount(), 0);
    const auto log = ReadBinaryFile(home.ProgramFolder() / "velk.log");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("Controller configuration: reading stopped at a byte 0xFF in line 4 (byte 69 of 248)"),
              std::string::npos)
        << *log;

    // Four sources and three destinations, the first source's names and description holding
    // the byte: all seven are written, and read back.
    CQX7Editor held;
    for (int index = 1; index <= 4; ++index) {
        CSrcDestDeviceDef source = Device(index, "CAM   " + std::to_string(index), "C  " + std::to_string(index), -1, -1);
        source.levels.fill(-1);
        source.levels[0] = index;
        if (index == 1) {
            source.name8 = "CAM\xFF   1";
            source.name4 = "\xFF  1";
            source.description = "Cam\xE9ra \xFF";
        }
        ASSERT_GE(held.Sources.AddDevice(source), 0);
    }
    for (int index = 1; index <= 3; ++index) {
        CSrcDestDeviceDef destination = Device(index, "MON   " + std::to_string(index), "M  1", -1, -1);
        destination.levels.fill(-1);
        ASSERT_GE(held.Destinations.AddDevice(destination), 0);
    }
    const std::string written = Render(held);
    EXPECT_EQ(written.find('\xFF'), std::string::npos);
    CQX7Editor reread;
    ASSERT_EQ(Parse(reread, written), 1);
    EXPECT_EQ(reread.Sources.GetDeviceCount(), 4);
    EXPECT_EQ(reread.Destinations.GetDeviceCount(), 3);
    ASSERT_NE(reread.Sources.GetDevice(1), nullptr);
    EXPECT_EQ(reread.Sources.GetDevice(1)->name8, "CAMy   1");
    EXPECT_EQ(reread.Sources.GetDevice(1)->name4, "y  1");
    EXPECT_EQ(reread.Sources.GetDevice(1)->description, "Cam\xE9ra y");
    EXPECT_EQ(log->size(), ReadBinaryFile(home.ProgramFolder() / "velk.log")->size()) << "nothing more was cut";
}

void SetLevels(CQX7Editor& model, const std::vector<std::string>& names)
{
    model.ClearLevels();
    for (size_t i = 0; i < names.size(); ++i) {
        LevelConfigData level;
        level.levelNumber = static_cast<int>(i) + 1;
        level.name = names[i];
        level.levelType = "Digital Video";
        model.AddLevel(level);
    }
}

void SetStatus(CQX7Editor& model, int source, const std::string& name8)
{
    CustomStatus row;
    row.rowIndex = 0;
    row.deviceIndex = source;
    row.names8[0] = name8;
    row.levelFlags[0] = 1;
    model.SetCustomStatus(row, CQX7Editor::kSourceTable);
}

// Levels SDI (1) and AES (2); the sources CAM 1 (1), CAM 2 (3) and VTR (5) and the destination
// MON 1 (1); CAM 2's custom status "ON AIR" on SDI; salvo 1 switching CAM 1, salvo 5 CAM 2 then VTR.
void BuildMergeModel(CQX7Editor& model)
{
    SetLevels(model, {"SDI", "AES"});
    for (const auto& [index, name] : {std::pair{1, "CAM 1"}, std::pair{3, "CAM 2"}, std::pair{5, "VTR"}})
        model.Sources.AddDevice(Device(index, name, "", -1, -1));
    model.Destinations.AddDevice(Device(1, "MON 1", "", -1, -1));
    *model.TiePools.GetPool(0) = {4, 0x1, 0x1, 0, 8, "POOL4", -1};
    DestTiePool pools;
    pools.destIndex = 1;
    pools.values[0] = 4;
    model.SetDestTiePool(pools);
    SetStatus(model, 3, "ON AIR");
    model.Salvos.SetTake(1, 0, {1, 1, 3, "XPT"});
    model.Salvos.SetTake(5, 0, {3, 1, 3, "XPT"});
    model.Salvos.SetTake(5, 1, {5, 1, 3, "XPT"});
}

// The model's text as it reads back (the reader gives the sources their groups).
std::string MergeBaseText()
{
    CQX7Editor built;
    BuildMergeModel(built);
    CQX7Editor read;
    Parse(read, Render(built));
    return Render(read);
}

std::string StatusOf(CQX7Editor& model, int source)
{
    for (const CustomStatus& row : model.SrcCustomStatus)
        if (row.rowIndex != -1 && row.deviceIndex == source)
            return row.names8[0];
    return "none";
}

// The takes of a salvo as "source>destination".
std::vector<std::string> TakesOf(const CQX7Editor& model, int salvo)
{
    std::vector<std::string> takes;
    for (int position = 0; position < CSalvoBuffer::kTakes; ++position)
        if (const SalvoTake* take = model.Salvos.GetTake(salvo, position); take && take->InUse())
            takes.push_back(std::to_string(take->Source) + ">" + std::to_string(take->Destination));
    return takes;
}

// Destination 7, MON 7, added in the pool on level 1.
void AddMonitorInPool(CQX7Editor& model, int pool)
{
    model.Destinations.AddDevice(Device(7, "MON 7", "", -1, -1));
    DestTiePool pools;
    pools.destIndex = 7;
    pools.values[0] = pool;
    model.SetDestTiePool(pools);
}

void DeleteCam2(CQX7Editor& model)
{
    CSrcDestDeviceList kept;
    for (int slot = 0; slot < model.Sources.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = model.Sources.GetDeviceAtSlot(slot); device && device->deviceIndex != 3)
            kept.AddDevice(*device);
    model.Sources = kept;
    model.DropDeviceReferences(CQX7Editor::kSourceTable, 3);
}

// The merge of an editor's text into the stored one, row by row: each side's rows are kept,
// comments take no part, a row both changed differently is a conflict named for a person that
// the answer settles, and what the merge keeps names no device the catalogues lack once stored.
TEST(ControllerTextMerge, KeepsEachSidesRowsAndAsksOnlyAboutARowBothChanged)
{
    using Edit = std::function<void(CQX7Editor&)>;
    const struct {
        const char* what;
        Edit mine, theirs;
        std::vector<std::string> conflicts;
        std::function<void(CQX7Editor&, bool mineWins)> check;
    } cases[] = {
        {"a level renamed beside a custom status edit (the status titles name the levels)",
         [](CQX7Editor& m) { SetLevels(m, {"SDI", "AUD"}); },
         [](CQX7Editor& m) { SetStatus(m, 3, "REC"); },
         {},
         [](CQX7Editor& m, bool) {
             LevelConfigData level;
             ASSERT_EQ(m.GetLevelAt(1, level), 1);
             EXPECT_EQ(level.name, "AUD");
             EXPECT_EQ(StatusOf(m, 3), "REC");
         }},
        {"two salvos changed, one on each side",
         [](CQX7Editor& m) { m.Salvos.SetTake(1, 0, {5, 1, 3, "XPT"}); },
         [](CQX7Editor& m) { m.Salvos.SetTake(5, 1, {1, 1, 1, "XPT"}); },
         {},
         [](CQX7Editor& m, bool) {
             EXPECT_EQ(TakesOf(m, 1), std::vector<std::string>{"5>1"});
             EXPECT_EQ(TakesOf(m, 5), (std::vector<std::string>{"3>1", "1>1"}));
         }},
        {"a source added on each side",
         [](CQX7Editor& m) { m.Sources.AddDevice(Device(7, "CAM 3", "", -1, -1)); },
         [](CQX7Editor& m) { m.Sources.AddDevice(Device(9, "CAM 4", "", -1, -1)); },
         {},
         [](CQX7Editor& m, bool) {
             EXPECT_NE(m.Sources.GetDevice(7), nullptr);
             EXPECT_NE(m.Sources.GetDevice(9), nullptr);
         }},
        {"a pool deleted on one side under a destination the other adds in it: the pool and the "
         "destination that lost it with the deletion are asked about",
         [](CQX7Editor& m) {
             m.TiePools.GetPool(0)->Reset();
             m.DropRowsOfMissingDevices();  // as the page's store leaves it
         },
         [](CQX7Editor& m) { AddMonitorInPool(m, 4); },
         {"tie-line pool 4", "tie pools of destination 1"},
         [](CQX7Editor& m, bool mineWins) {
             EXPECT_EQ(m.TiePools.FindPool(4) != nullptr, !mineWins);
             for (const int destination : {1, 7}) {
                 DestTiePool pools;
                 const bool inPool =
                     m.TiePools.FindPool(4) && m.GetDestTiePool(destination, pools) == 1 && pools.values[0] == 4;
                 EXPECT_EQ(inPool, !mineWins) << "destination " << destination;
             }
         }},
        {"a pool deleted on one side while the other adds a destination in another pool",
         [](CQX7Editor& m) {
             m.TiePools.GetPool(0)->Reset();
             m.DropRowsOfMissingDevices();
         },
         [](CQX7Editor& m) {
             *m.TiePools.GetPool(1) = {6, 0x2, 0x2, 0, 8, "POOL6", -1};
             AddMonitorInPool(m, 6);
         },
         {},
         [](CQX7Editor& m, bool) {
             EXPECT_EQ(m.TiePools.FindPool(4), nullptr);
             DestTiePool pools;
             EXPECT_EQ(m.GetDestTiePool(1, pools), 0);
             ASSERT_EQ(m.GetDestTiePool(7, pools), 1);
             EXPECT_EQ(pools.values[0], 6);
         }},
        {"one custom status row changed both ways",
         [](CQX7Editor& m) { SetStatus(m, 3, "REC"); },
         [](CQX7Editor& m) { SetStatus(m, 3, "LIVE"); },
         {"custom status of source 3"},
         [](CQX7Editor& m, bool mineWins) { EXPECT_EQ(StatusOf(m, 3), mineWins ? "REC" : "LIVE"); }},
        {"one take changed both ways: named as the Salvos dialog numbers takes, from 0",
         [](CQX7Editor& m) { m.Salvos.SetTake(5, 1, {1, 1, 3, "XPT"}); },
         [](CQX7Editor& m) { m.Salvos.SetTake(5, 1, {1, 1, 1, "XPT"}); },
         {"salvo 5 take 1"},
         [](CQX7Editor& m, bool) { EXPECT_EQ(TakesOf(m, 5), (std::vector<std::string>{"3>1", "1>1"})); }},
        {"a salvo's take deleted beside the deletion of the source another take switches",
         [](CQX7Editor& m) {
             m.Salvos.SetTake(5, 1, {});
             m.Salvos.SetTake(1, 0, {3, 1, 3, "XPT"});
         },
         DeleteCam2,
         {"salvo 5"},
         [](CQX7Editor& m, bool mineWins) {
             EXPECT_EQ(m.Sources.GetDevice(3), nullptr);
             EXPECT_EQ(TakesOf(m, 5), mineWins ? std::vector<std::string>{} : std::vector<std::string>{"5>1"});
             EXPECT_EQ(TakesOf(m, 1), std::vector<std::string>{});
             for (int salvo = 0; salvo < CSalvoBuffer::kBuffers; ++salvo)
                 for (const std::string& take : TakesOf(m, salvo))
                     EXPECT_FALSE(take.starts_with("3>")) << "salvo " << salvo << " switches the deleted source";
             EXPECT_EQ(StatusOf(m, 3), "none");
         }},
    };
    const std::string baseText = MergeBaseText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQX7Editor mine;
        CQX7Editor theirs;
        ASSERT_EQ(Parse(mine, baseText), 1);
        ASSERT_EQ(Parse(theirs, baseText), 1);
        c.mine(mine);
        c.theirs(theirs);
        const std::string mineText = Render(mine);
        const std::string theirText = Render(theirs);
        const CQX7TextMerge merge(baseText, mineText, theirText);
        EXPECT_EQ(merge.Conflicts(), c.conflicts);
        for (const bool mineWins : {true, false}) {
            SCOPED_TRACE(mineWins ? "mine wins" : "theirs win");
            CQX7Editor merged;
            ASSERT_EQ(Parse(merged, merge.Merged(mineWins)), 1);
            merged.DropRowsOfMissingDevices();
            c.check(merged, mineWins);
        }
    }
    // Comment lines take no part: each side's own notes in a section ask nothing.
    const auto noted = [&baseText](const std::string& note) {
        std::string text = baseText;
        return text.insert(text.find("[SALVO_BUFFERS]\n") + 16, "# rack 2, " + note + "\n");
    };
    EXPECT_EQ(CQX7TextMerge(noted("row 1"), noted("row 2"), noted("row 3")).Conflicts(), std::vector<std::string>{});
    // Two rows of one key (a repeated index the reader also takes twice) are two rows: the
    // merge keeps both.
    std::string repeated = baseText;
    const size_t at = repeated.find("\n", repeated.find("[PHYS_SRC_TABLE]")) + 1;
    const std::string firstRow = "   7 ,  \"CAM 7   \" ,  \"C7  \" ,  -1 ,  -1 ,  OFF\n";
    const std::string secondRow = "   7 ,  \"CAM 8   \" ,  \"C8  \" ,  -1 ,  -1 ,  OFF\n";
    repeated.insert(at, firstRow + secondRow);
    std::string edited = repeated;
    edited.replace(edited.find("[MX_ROUTER]"), 11, "[MX_ROUTER]\n   31,     0,       0,     4095,     4095\n#");
    const std::string kept = CQX7TextMerge(repeated, edited, repeated).Merged(true);
    EXPECT_NE(kept.find(firstRow), std::string::npos);
    EXPECT_NE(kept.find(secondRow), std::string::npos);
    // Texts whose sections do not match are one row, taken whole.
    const CQX7TextMerge odd(baseText, "\x14#\n[MX_ROUTER]\n31\n", "\x14#\n[SALVO_BUFFERS]\n");
    EXPECT_EQ(odd.Conflicts(), std::vector<std::string>{"the configuration"});
    EXPECT_EQ(odd.Merged(true), "\x14#\n[MX_ROUTER]\n31\n");
}

// The rows that name a device follow it through a change of the catalogues, each by where its
// own device went (a swap included), or go with it; an import's map keeps a device only where
// the same name stands at its index.
TEST(ControllerIndexMap, RowsFollowTheirDeviceOrGoWithIt)
{
    CQX7Editor model;
    ASSERT_EQ(Parse(model, MergeBaseText()), 1);
    DestTiePool row;
    row.destIndex = 1;
    row.values[0] = 4;
    model.SetDestTiePool(row);
    model.SetDestAttributes(row);
    DeviceIndexMap moved;
    moved.sources = {{1, 5}, {5, 1}, {3, DeviceIndexMap::kGone}};  // CAM 1 and VTR swap, CAM 2 goes
    moved.destinations = {{1, 30}};
    model.ApplyIndexMap(moved);
    EXPECT_EQ(TakesOf(model, 1), std::vector<std::string>{"5>30"});
    EXPECT_EQ(TakesOf(model, 5), std::vector<std::string>{"1>30"});
    EXPECT_EQ(StatusOf(model, 3), "none");
    EXPECT_EQ(model.GetDestTiePool(30, row), 1);
    EXPECT_EQ(model.GetDestAttributes(30, row), 1);
    EXPECT_EQ(model.HasDestTiePool(1), 0);

    CQX7Editor before;
    ASSERT_EQ(Parse(before, MergeBaseText()), 1);
    CQX7Editor after;
    after.Sources.AddDevice(Device(1, "cam  1", "", -1, -1));  // the same device, blanks and case aside
    after.Sources.AddDevice(Device(3, "VTR 1", "", -1, -1));   // renamed at CAM 2's index: the index keeps its rows
    after.Destinations = before.Destinations;
    const DeviceIndexMap imported = CQX7Editor::MapOfReplacedDevices(before, after);
    EXPECT_EQ(imported.sources, (std::map<int32_t, int32_t>{{5, DeviceIndexMap::kGone}}));
    EXPECT_TRUE(imported.destinations.empty());
}

// Each declared column's cells are walked by the one loop over the declared tables: a row that
// names device 4 in that column follows it to 6, and goes with it.
TEST(ControllerIndexMap, EveryDeclaredColumnsRowsFollowTheirDevice)
{
    // The column's table given one row naming the device there (and device 1 in its other cells).
    const auto addRow = [](CQX7Editor& model, const DeviceColumn& column, int device) {
        const bool source = column.catalogue == CQX7Editor::kSourceTable;
        CustomStatus status;
        DestTiePool row;
        switch (column.table) {
        case DeviceTable::kSalvoTakes:
            model.Salvos.SetTake(3, 0, {source ? device : 1, source ? 1 : device, 1, "XPT"});
            return;
        case DeviceTable::kSourceStatus:
        case DeviceTable::kDestinationStatus:
            status.deviceIndex = device;
            status.names8[0] = "ON AIR";
            model.SetCustomStatus(status, column.catalogue);
            return;
        case DeviceTable::kDestTiePools:
        case DeviceTable::kDestAttributes:
            row.destIndex = device;
            row.values[0] = 2;
            column.table == DeviceTable::kDestTiePools ? model.SetDestTiePool(row) : model.SetDestAttributes(row);
            return;
        }
    };
    // The devices the column's cells name.
    const auto named = [](const CQX7Editor& model, const DeviceColumn& column) {
        std::vector<int> devices;
        const bool source = column.catalogue == CQX7Editor::kSourceTable;
        switch (column.table) {
        case DeviceTable::kSalvoTakes:
            for (int position = 0; position < CSalvoBuffer::kTakes; ++position)
                if (const SalvoTake* take = model.Salvos.GetTake(3, position); take && take->InUse())
                    devices.push_back(source ? take->Source : take->Destination);
            break;
        case DeviceTable::kSourceStatus:
        case DeviceTable::kDestinationStatus:
            for (const CustomStatus& row : column.catalogue == 0 ? model.SrcCustomStatus : model.DstCustomStatus)
                if (row.rowIndex != -1)
                    devices.push_back(row.deviceIndex);
            break;
        case DeviceTable::kDestTiePools:
        case DeviceTable::kDestAttributes:
            for (const DestTiePool& row : column.table == DeviceTable::kDestTiePools ? model.GetDestTiePools()
                                                                                     : model.GetDestAttributeRows())
                devices.push_back(row.destIndex);
            break;
        }
        return devices;
    };
    for (const DeviceColumn& column : kDeviceColumns) {
        SCOPED_TRACE(std::string(column.section) + (column.catalogue == 0 ? " sources" : " destinations"));
        CQX7Editor model;
        addRow(model, column, 4);
        ASSERT_EQ(named(model, column), std::vector<int>{4});
        DeviceIndexMap moved;
        (column.catalogue == CQX7Editor::kSourceTable ? moved.sources : moved.destinations) = {{4, 6}};
        model.ApplyIndexMap(moved);
        EXPECT_EQ(named(model, column), std::vector<int>{6});
        model.DropDeviceReferences(column.catalogue, 6);
        EXPECT_EQ(named(model, column), std::vector<int>{});
    }
}

// What another writer did is told row by row, many rows by their number.
TEST(ControllerTextMerge, DescribesAChangeInAPersonsWords)
{
    const std::string was = MergeBaseText();
    CQX7Editor after;
    ASSERT_EQ(Parse(after, was), 1);
    DeleteCam2(after);
    EXPECT_EQ(CQX7TextMerge::DescribeChanges(was, Render(after)),
              "deleted source 3 (CAM 2), changed salvo 5 and deleted custom status of source 3");
    for (int index = 10; index < 22; ++index)
        ASSERT_GE(after.Sources.AddDevice(Device(index, "CAM " + std::to_string(index), "", -1, -1)), 0);
    EXPECT_EQ(CQX7TextMerge::DescribeChanges(was, Render(after)),
              "deleted source 3 (CAM 2), added 12 sources, changed salvo 5 and deleted custom status of source 3");
    EXPECT_EQ(CQX7TextMerge::DescribeChanges(was, was), "");
    // A text stored with notes of its own (as an older import left it) tells only the change.
    std::string notes = was;
    notes.insert(notes.find("[SALVO_BUFFERS]\n") + 16, "# studio A, rack 2\n");
    EXPECT_EQ(CQX7TextMerge::DescribeChanges(notes, was), "");
    // A source deleted and another added at its index, as the change's map says: a deletion and
    // an addition, not a changed source.
    CQX7Editor replaced;
    ASSERT_EQ(Parse(replaced, was), 1);
    DeleteCam2(replaced);
    ASSERT_GE(replaced.Sources.AddDevice(Device(3, "VTR 1", "", -1, -1)), 0);
    DeviceIndexMap moved;
    moved.sources[3] = DeviceIndexMap::kGone;
    EXPECT_EQ(CQX7TextMerge::DescribeChanges(was, Render(replaced), moved),
              "deleted source 3 (CAM 2), added source 3 (VTR 1), changed salvo 5 and deleted custom status of source 3");
    // Names as the lists show them: inner blanks one.
    CQX7Editor renamed;
    ASSERT_EQ(Parse(renamed, was), 1);
    renamed.Sources.GetDevice(3)->name8 = "CAM    2";
    EXPECT_EQ(CQX7TextMerge::DescribeChanges(was, Render(renamed)), "changed source 3 (CAM 2)");
}

}  // namespace
}  // namespace velk::test
