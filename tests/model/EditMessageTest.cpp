/*
 * Checks the edit message queues 1 and 2 of CEditMessageQueues and how queued deletions are
 * replayed to panels. CompactDeletions reduces queue 1 to its deletions, kinds 1 and 4, and
 * ApplyEditMessagesToPanels does the same before it calls the replay step registered for the model
 * of a listed panel. The queue stays filled afterwards, as clearing it is left to the caller. The
 * PanelReplay fixture registers steps that note model and name in calls, so a test can compare
 * which panels were reached and in what order.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/DeviceList.h"
#include "model/EditMessage.h"

namespace {

edit_message Message(int32_t kind, const std::string& name)
{
    edit_message message;
    message.kind = kind;
    message.name = name;
    return message;
}

// Renders a queue as "kind:name" texts in queue order. The loop has no count of its own and ends
// when GetEditMessage returns 0 past the last message; a queue number that does not exist gives an
// empty list.
std::vector<std::string> Names(const CEditMessageQueues& queues, int queue)
{
    std::vector<std::string> names;
    edit_message message;
    for (int i = 0; queues.GetEditMessage(queue, i, message); ++i) {
        names.push_back(std::to_string(message.kind) + ":" + message.name);
    }
    return names;
}

TEST(EditMessageQueues, QueueAccess)
{
    CEditMessageQueues queues;
    queues.QueueEditMessage(1, Message(1, "CAM1"));
    queues.QueueEditMessage(2, Message(7, ""));
    // There is no queue 3, so the message is dropped. Its count reads -1, which tells a missing
    // queue from an empty one with 0.
    queues.QueueEditMessage(3, Message(1, "LOST"));
    EXPECT_EQ(queues.GetEditMessageCount(1), 1);
    EXPECT_EQ(queues.GetEditMessageCount(2), 1);
    EXPECT_EQ(queues.GetEditMessageCount(3), -1);
    EXPECT_EQ(queues.GetEditMessageCount(0), -1);

    // A recognisable content, to show that a failed GetEditMessage leaves the output as it was.
    edit_message message = Message(99, "untouched");
    EXPECT_EQ(queues.GetEditMessage(1, -1, message), 0);
    EXPECT_EQ(queues.GetEditMessage(1, 1, message), 0);
    EXPECT_EQ(queues.GetEditMessage(3, 0, message), 0);
    EXPECT_EQ(message.name, "untouched");
    // Position 1 is one past the only message: replacing does not append.
    EXPECT_EQ(queues.ReplaceEditMessage(1, 1, message), 0);
    EXPECT_EQ(queues.ReplaceEditMessage(1, 0, Message(4, "VTR2")), 1);
    EXPECT_EQ(Names(queues, 1), (std::vector<std::string>{"4:VTR2"}));

    queues.DiscardEditMessages(1);
    EXPECT_EQ(queues.GetEditMessageCount(1), 0);
    EXPECT_EQ(queues.GetEditMessageCount(2), 1);
    queues.ClearEditMessages(2);
    EXPECT_EQ(queues.GetEditMessageCount(2), 0);
}

TEST(EditMessageQueues, EveryQueuedDeletionSurvivesCompaction)
{
    // The queuers give only kind and name; different deletions must not merge.
    CEditMessageQueues queues;
    for (const char* name : {"CAM1", "CAM2", "CAM3"}) {
        queues.QueueEditMessage(1, Message(1, name));
    }
    queues.QueueEditMessage(1, Message(4, "VTR1"));
    queues.QueueEditMessage(1, Message(7, "NOTADELETION"));
    queues.CompactDeletions();
    EXPECT_EQ(Names(queues, 1), (std::vector<std::string>{"1:CAM1", "1:CAM2", "1:CAM3", "4:VTR1"}));
}

TEST(EditMessageQueues, CompactionGroupsByKindAndKey)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> kindAndKey;  // names are given by position
        std::vector<std::string> left;
    };
    // Messages are named M0, M1 and so on by position. In the third row M0 and M2 share kind 4 and
    // key 2, so the later M2 stays but takes the group's first place, ahead of M1. In the last row
    // a lone message stays even though kind 7 is no deletion.
    const Case cases[] = {
        {"equal deletions keep the later", {{1, 5}, {1, 5}}, {"1:M1"}},
        {"source and destination both stay", {{1, 5}, {4, 5}}, {"1:M0", "4:M1"}},
        {"groups in order of their first message", {{4, 2}, {1, 1}, {4, 2}}, {"4:M2", "1:M1"}},
        {"other kinds leave nothing", {{7, 5}, {3, 5}, {1, 6}}, {"1:M2"}},
        {"a single message is left alone", {{7, 5}}, {"7:M0"}},
    };
    for (const Case& c : cases) {
        CEditMessageQueues queues;
        for (size_t i = 0; i < c.kindAndKey.size(); ++i) {
            // The test above shows that messages queued with equal default keys stay apart, so the
            // key of the case is put in by replacing the message at position i.
            queues.QueueEditMessage(1, Message(0, ""));
            edit_message message = Message(c.kindAndKey[i].first, "M" + std::to_string(i));
            message.key = c.kindAndKey[i].second;
            queues.ReplaceEditMessage(1, static_cast<int>(i), message);
        }
        queues.CompactDeletions();
        EXPECT_EQ(Names(queues, 1), c.left) << c.what;
    }
}

class PanelReplay : public ::testing::Test {
protected:
    PanelReplay()
    {
        // The lambda copies a pointer to a string literal, which outlives the loop, and reaches
        // calls through this.
        for (const char* model : kPanels) {
            EXPECT_TRUE(queues.SetPanelReplay(model, [this, model](const std::string& name) {
                calls.push_back(std::string(model) + "/" + name);
            })) << model;
        }
    }

    // Adds a device to the list under test. The mask is set after the model because SetModel
    // writes a mask of its own, which would overwrite one given earlier.
    void Place(const std::string& name, const std::string& model, uint16_t mask = 0)
    {
        CQrtData header;
        header.SetName(name);
        header.SetModel(model);
        if (mask != 0) {
            header.SetButtonGroupMask(mask);
        }
        ASSERT_EQ(devices.AddDevice(header), 1);
    }

    // The 37 panel models, which are the 39 rows of the model table less its two controllers. The
    // constructor expects SetPanelReplay to accept them all.
    static constexpr const char* kPanels[] = {
        "RLP-2",    "RLP-32",   "RLP-64/8", "RLP-MX/16", "RLP-SD16", "RLP-SX/16", "RLP-XY/16", "VDP-1600",
        "VDP-1602", "VDP-1605", "VDP-1610", "VDP-16160", "VDP-1910", "VDP-260",   "VDP-30",    "VDP-40",
        "VDPD",     "JD-4",     "MKP-1",    "MKP-2",     "MKP-MX",   "MKP-SX",    "MKP-XY",    "MKP-32",
        "MKP-36",   "MKP-36-2", "MKP-48",   "MKP-64",    "MKP-128",  "MKP-192",   "MKP-72",    "MKP-72-2",
        "MKPDTA",   "MKPDTB",   "MKPMMA",   "MKPMMB",    "MKPUMD",
    };

    CEditMessageQueues queues;
    CDeviceList devices;
    std::vector<std::string> calls;
};

TEST_F(PanelReplay, OnlyPanelModelsTakeAReplayStep)
{
    // The first two are controllers; the others are not in the model table, where case counts and
    // "MKP-80" has no row.
    for (const char* model : {"QX7-REV-02", "QX7-WBP3", "MKP-80", "rlp-32", ""}) {
        EXPECT_FALSE(queues.SetPanelReplay(model, [](const std::string&) {})) << model;
    }
}

TEST_F(PanelReplay, OneDeletedSourceReachesEveryListedPanel)
{
    Place("RLP1", "RLP-32");
    Place("QX7", "QX7-REV-02");
    // Mask 0x0FFF makes this "MKP-64" show as "MKP-192", so the step registered for MKP-192 is the
    // one that runs.
    Place("BIG", "MKP-64", 0x0FFF);
    Place("OTHER", "XYZ-1");
    Place("JD", "JD-4");
    queues.QueueEditMessage(1, Message(1, "CAM1"));

    queues.ApplyEditMessagesToPanels(devices);
    // The calls follow the order of the device list; the controller and the unknown model are
    // passed over.
    EXPECT_EQ(calls, (std::vector<std::string>{"RLP-32/RLP1", "MKP-192/BIG", "JD-4/JD"}));
    EXPECT_EQ(queues.GetEditMessageCount(1), 1);  // the caller clears it
}

TEST_F(PanelReplay, NothingToReplayOrNoPanelCallsNothing)
{
    Place("RLP1", "RLP-32");
    queues.ApplyEditMessagesToPanels(devices);
    // Two messages are needed here, since compaction leaves a single one in place whatever its
    // kind.
    queues.QueueEditMessage(1, Message(7, "x"));
    queues.QueueEditMessage(1, Message(8, "y"));
    queues.ApplyEditMessagesToPanels(devices);  // compacts to nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(queues.GetEditMessageCount(1), 0);

    CDeviceList controllerOnly;
    CQrtData header;
    header.SetName("QX7");
    header.SetModel("QX7-WBP3");
    controllerOnly.AddDevice(header);
    queues.QueueEditMessage(1, Message(4, "MON1"));
    queues.ApplyEditMessagesToPanels(controllerOnly);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PanelReplay, TheReplayStepReadsTheCompactedQueue)
{
    Place("RLP1", "RLP-32");
    // Registering a model again replaces the step the fixture gave it, so calls receives the
    // queue's contents instead of "RLP-32/RLP1".
    queues.SetPanelReplay("RLP-32", [this](const std::string&) {
        const std::vector<std::string> names = Names(queues, 1);
        calls.insert(calls.end(), names.begin(), names.end());
    });
    queues.QueueEditMessage(1, Message(1, "CAM1"));
    queues.QueueEditMessage(1, Message(7, "LEVEL"));
    queues.QueueEditMessage(1, Message(4, "MON1"));
    queues.ApplyEditMessagesToPanels(devices);
    // LEVEL is already gone when the step runs, which shows that compaction comes before the first
    // replay.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:CAM1", "4:MON1"}));
}

}  // namespace
