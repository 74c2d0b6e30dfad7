/*
 * Moves controller models to configuration text and back, reads expected texts from disk and fills
 * a model with one broad example. Text passes through a CBufferMgr, which has to be closed after
 * writing before anything can read it. The example deliberately holds a repeated pool and a status
 * row for a missing source, so its text equals rich_model.conf only after DropRowsOfMissingDevices
 * has run. Helper failures are recorded with EXPECT, so the calling test carries on.
 */
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "model/BufferMgr.h"
#include "platform/TextFile.h"

namespace velk::test {

// The model's configuration text as rendered.
inline std::string Render(const CQX7Editor& model)
{
    CBufferMgr buffer;
    EXPECT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);
    EXPECT_EQ(model.RenderConfigText(buffer), 1);
    // Ends writing but keeps the text, which the read below needs.
    buffer.Close(false);
    EXPECT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    const size_t length = buffer.GetLength();
    // Copied by length, so a zero byte would stay visible to the tests, and before Close(true)
    // gives the buffer up.
    std::string text(buffer.GetContiguousData(), length);
    buffer.Close(true);
    return text;
}

// Returns the model's own result, 1 when the text was read, and leaves judging it to the caller.
inline int Parse(CQX7Editor& model, std::string_view text)
{
    CBufferMgr buffer;
    EXPECT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);
    buffer.PutString(text);
    // ParseConfigText opens the buffer itself and gives 0 if it is still open for writing.
    buffer.Close(false);
    return model.ParseConfigText(buffer);
}

// A hand-written controller text of tests/data/controller.
inline std::string Golden(const std::string& name)
{
    const auto bytes = ReadBinaryFile(std::string(VELK_CONTROLLER_DATA) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    // An unreadable file yields an empty string beside the recorded failure.
    return bytes.value_or(std::string());
}

inline CSrcDestDeviceDef Device(int index, const std::string& name8, const std::string& name4, int group, int group4)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = name8;
    device.name4 = name4;
    device.group = group;
    device.group4 = group4;
    device.levelCount = 16;
    return device;
}

// The model that rich_model.conf describes, built through the model's own operations.
inline void BuildRichModel(CQX7Editor& model)
{
    model.SetMaxInputs(64);
    model.SetMaxOutputs(32);
    model.SetMaxLevels(2);
    model.SetDiscInput(100);  // written as 4095 all the same
    model.SetPartylineOutputs(8);
    model.SetPartylinePanels(4);
    model.AddRouter({1, "Alpha", "Analog Video", "Quorra 1", 1, 1, 0, -1, -1});
    model.AddRouter({2, "Beta", "Digital Audio", "Quorra 2", 2, 0, 1, -1, -1});
    model.AddLevel({1, "VIDEO", "Analog Video", 1, "1", "", 4095});
    model.AddLevel({3, "AUDIO", "AES Audio", 3, "2", "1", 4095});
    // Devices below name these groups by position: CAM 0, VTR 1, MON 2. Changing the order
    // regroups them.
    for (const char* name : {"CAM", "VTR", "MON"})
        model.SetGroupName({-1, name, -1});
    for (const char* name : {"C", "V", "M"})
        model.SetGroupName4({-1, name, 3});

    CSrcDestDeviceDef camera = Device(0, "CAM 1", "C1", 0, 0);
    camera.levels[0] = 12;
    // Cells are indexed by level number minus one, so levels[2] belongs to level 3, AUDIO; level 2
    // does not exist.
    camera.levels[2] = CQX7Editor::kTieLineCell;
    model.Sources.AddDevice(camera);
    CSrcDestDeviceDef tape = Device(1, "VTR 2", "V2", 1, 1);
    tape.levels[0] = CQX7Editor::kDisconnectInput;
    tape.levels[2] = CQX7Editor::kFirstSalvo + 1;
    tape.alias = "Tape two";
    tape.description = "Edit bay";
    model.Sources.AddDevice(tape);
    CSrcDestDeviceDef monitor = Device(5, "MON 1", "M1", 2, 2);
    monitor.levels[0] = 3;
    monitor.levels[2] = 7;
    monitor.description = "Wall";
    model.Destinations.AddDevice(monitor);

    DestTiePool attributes;
    attributes.destIndex = 5;
    attributes.values[0] = 1;
    attributes.values[2] = 2;
    model.SetDestAttributes(attributes);

    model.Salvos.SetTake(0, 0, {0, 5, 0x3, "XPT"});
    // Reading the text back closes the gap: this take then stands at position 1.
    model.Salvos.SetTake(0, 2, {1, 5, 0x4, "XPT"});  // take 1 stays free
    model.Salvos.SetTake(5, 0, {0, 5, 0x5, "XPT"});

    *model.SerialPorts.GetPort(2) = {"WBP1i", "38400", 7, "Even", 2};
    *model.SerialPorts.GetPort(3) = {"OFF", "9600", 8, "None", 1};

    model.SetMaxTieLines(25);
    model.SetMaxSearch(2);
    *model.TiePools.GetPool(0) = {1, 0xc, 0x3, 2, 25, "POOLA", 10};
    *model.TiePools.GetPool(1) = {2, 0x1, 0x4, 3, 10, "POOLB", -1};
    model.TieLines.SetSize(3);
    for (int row = 0; row < 3; ++row)
        CTieLineDef::ResetRow(*model.TieLines.GetRow(row));
    // Tie lines 1 and 3 in rows 0 and 2 (row 1 stays free), with numbers on levels 1 and 3;
    // each carries a place per level row, as the tie-lines editor stores them.
    auto tie = [&model](int row, int index, int pool, const char* name) -> tieline& {
        tieline& line = *model.TieLines.GetRow(row);
        line.index = index;
        line.pool = pool;
        line.name = name;
        // Needs the levels added above. It counts two level rows, yet level 3's pair sits at [2];
        // the writer reaches it because tie rows extend to the highest level number.
        line.levelCount = model.GetLevelCount();
        return line;
    };
    tieline& first = tie(0, 1, 1, "T1");
    first.sources[0] = 100;
    first.destinations[0] = 200;
    first.sources[2] = 101;
    first.destinations[2] = 201;
    tieline& third = tie(2, 3, 2, "T3");
    third.sources[0] = 5;
    third.destinations[0] = 6;
    third.destinations[2] = 9;

    DestTiePool pools;
    pools.destIndex = 5;
    pools.values[0] = 1;
    pools.values[1] = 2;
    pools.values[2] = 1;  // repeated: kept once
    pools.values[3] = 9;  // no such pool: not written
    // The model stores 1, 2, 1, 9 as given; the consistency step turns that into 1, 2, -1, 9.
    model.SetDestTiePool(pools);

    CustomStatus live;
    live.deviceIndex = 0;
    live.names8[0] = "LIVE";
    live.names4[0] = "LV";
    live.names8[2] = "MUTE";
    live.names4[2] = "MU";
    live.names8[1] = "HIDDEN";  // no flag: written empty
    live.levelFlags[0] = 1;
    live.levelFlags[2] = 1;
    // Binary 101, matching the flags at 0 and 2.
    live.levelMask = 5;
    model.SetCustomStatus(live, CQX7Editor::kSourceTable);
    CustomStatus gone;
    gone.deviceIndex = 99;  // no such source: blanked by the rendering
    gone.levelFlags[0] = 1;
    gone.names8[0] = "GONE";
    // Rendering alone leaves this row in the model; DropRowsOfMissingDevices blanks it.
    model.SetCustomStatus(gone, CQX7Editor::kSourceTable);
    CustomStatus onAir;
    onAir.deviceIndex = 5;
    onAir.names8[0] = "ON AIR";
    onAir.names4[0] = "AIR";
    // A destination's status is written as a single name pair and needs no level flag.
    model.SetCustomStatus(onAir, CQX7Editor::kDestTable);
}

}  // namespace velk::test
