/*
 * Checks the transfer code's binary packets, command file texts and datagrams against bytes and
 * strings written out by hand, so a change of layout shows up as a mismatch. Going out, command
 * packets are built, split and compared byte for byte, and command file texts are compared whole.
 * Coming in, a datagram is filled at fixed offsets, parsed, and its fields compared. The tests
 * share two small builders but no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "transfer/DevMgrMsg.h"
#include "transfer/TransferFormat.h"

namespace {

using namespace transfer_format;

// Takes the head by value, so the caller's bytes stay as they were, and appends the text without a
// terminating NUL; the packets carry lengths instead.
std::vector<uint8_t> Concat(std::vector<uint8_t> head, const std::string& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The 59 bytes are 12 of header, 15 of path and 32 of file name. The length at bytes 2-3 leaves
// out the first four bytes: 59 - 4 = 55 = 0x37. After it come the path length 0x0F and, last in
// the header, the entry count 1 and the name length 0x20.
TEST(CommandPacket, OneEntryIsFiftyNineBytes)
{
    std::vector<uint8_t> packet;
    std::string why;
    ASSERT_TRUE(BuildCommandPacket("10.0.0.5:/c/tsx", {"temp/111107_143005_7/velk000.cmd"}, packet, why));
    const auto expected = Concat({0x81, 0x11, 0x00, 0x37, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20},
                                 "10.0.0.5:/c/tsxtemp/111107_143005_7/velk000.cmd");
    ASSERT_EQ(expected.size(), 59u);
    EXPECT_EQ(packet, expected);
}

TEST(CommandPacket, TwoEntriesAndAnEmptyMap)
{
    std::vector<uint8_t> packet;
    std::string why;
    ASSERT_TRUE(BuildCommandPacket("10.0.0.5:/c/tsx",
                                   {"temp/111107_143005_7/velk000.cmd", "temp/111107_143005_7/velk001.cmd"}, packet, why));
    // A second entry adds its two-byte length beside the first one and its text at the end, so
    // lengths and texts stay in separate runs: 14 + 15 + 2 * 32 = 93, and 93 - 4 = 89 = 0x59.
    const auto two = Concat({0x81, 0x11, 0x00, 0x59, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x02, 0x00, 0x20, 0x00, 0x20},
                            "10.0.0.5:/c/tsxtemp/111107_143005_7/velk000.cmdtemp/111107_143005_7/velk001.cmd");
    ASSERT_EQ(two.size(), 93u);
    EXPECT_EQ(packet, two);

    // The vector still holds the 93 bytes from the call above, so this also shows that building
    // replaces the old content rather than appending to it.
    ASSERT_TRUE(BuildCommandPacket("10.0.0.5:/c/tsx", {}, packet, why));
    const auto empty = Concat({0x81, 0x11, 0x00, 0x15, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x00}, "10.0.0.5:/c/tsx");
    ASSERT_EQ(empty.size(), 25u);
    EXPECT_EQ(packet, empty);
}

TEST(CommandPacket, LengthThatDoesNotFitSixteenBitsIsRefused)
{
    std::vector<uint8_t> packet;
    std::string why;
    // 6 + 2 + 65527 = 65535 still fits; one byte more does not.
    EXPECT_TRUE(BuildCommandPacket("p", {std::string(65526, 'n')}, packet, why));
    EXPECT_EQ(packet.size(), 65539u);
    // Emptied first, so the check below tells whether the refused call wrote anything and can't
    // trip over the 65539 bytes of the accepted packet.
    packet.clear();
    EXPECT_FALSE(BuildCommandPacket("p", {std::string(65527, 'n')}, packet, why));
    EXPECT_TRUE(packet.empty());
    EXPECT_NE(why.find("65536"), std::string::npos) << why;
}

// A request whose packet would pass 50000 bytes goes as parts in file-map order, each packet
// within the limit and its command files numbered on from the part before; entries that cannot
// fit alone go together, to be refused. Each entry here adds 2 + "d/velk000.cmd" = 15 bytes to
// the 10 fixed bytes and the path.
TEST(CommandPacket, ARequestIsSplitIntoPartsThatEachFit)
{
    struct Case {
        const char* row;
        size_t pathSize;
        int entries;
        std::vector<std::pair<int, size_t>> parts;  // first command file and entries of each
    };
    // With three entries the size is 10 + path + 45: a path of 49945 gives exactly 50000, and
    // 49946 gives 50001, so the third entry moves to a second part that starts at command file 2.
    // At 49975 a single entry just fits (10 + 49975 + 15 = 50000). An empty map still yields one
    // part, even with a path over the limit.
    const Case cases[] = {
        {"exactly 50000 bytes", 49945, 3, {{0, 3}}},
        {"one byte more", 49946, 3, {{0, 2}, {2, 1}}},
        {"one entry a part", 49975, 3, {{0, 1}, {1, 1}, {2, 1}}},
        {"no entry fits alone", 49976, 3, {{0, 3}}},
        {"empty map", 60000, 0, {{0, 0}}},
    };
    for (const Case& c : cases) {
        auto request = std::make_unique<DevMgrMsgXferDevCfg>();
        request->SetDevicePath(std::string(c.pathSize, 'p'));
        request->SetDeviceDir("d");
        request->SetAddress("10.0.0.9");
        request->SetTag(5);
        for (int i = 0; i < c.entries; ++i)
            request->AddFile("panel" + std::to_string(i), "panel" + std::to_string(i) + ".conf");
        const auto parts = DevMgrMsgXferDevCfg::SplitToFit(std::move(request));
        std::vector<std::pair<int, size_t>> got;
        // Inserting skips keys already present, so the final size counts distinct entries;
        // together with the counts per part it shows that none was lost or sent twice.
        std::map<std::string, std::string> files;
        for (const auto& part : parts) {
            got.emplace_back(part->GetFirstCommandFile(), part->GetFileMap().size());
            files.insert(part->GetFileMap().begin(), part->GetFileMap().end());
            EXPECT_EQ(part->GetAddress(), "10.0.0.9") << c.row;
            EXPECT_EQ(part->GetTag(), 5u) << c.row;
        }
        EXPECT_EQ(got, c.parts) << c.row;
        EXPECT_EQ(files.size(), static_cast<size_t>(c.entries)) << c.row;
    }
}

TEST(CommandFiles, TextOfEveryKind)
{
    struct Case {
        int kind;
        bool restore;
        const char* expected;
    };
    // The two locate texts end without a newline, unlike the others, and an unlisted kind gives an
    // empty text. Restoring wraps the same three program lines in a tiesave before and a tieload
    // after, with the tie file named after the configuration file.
    const Case cases[] = {
        {1, false, "/bin/mkpconfig program temp/x/panel1.conf -id 12\n"},
        {2, false, "/bin/mkpconfig compare temp/x/panel1.conf -id 12\n"},
        {3, false, "/bin/qx7down\n/bin/qx7config program temp/x/panel1.conf -id 12\n/bin/qx7&\n"},
        {3, true,
         "/bin/router tiesave temp/x/panel1.tiesave\n/bin/tsxDelay 2\n"
         "/bin/qx7down\n/bin/qx7config program temp/x/panel1.conf -id 12\n/bin/qx7&\n"
         "/bin/tsxDelay 10\n/bin/router tieload temp/x/panel1.tiesave\n/bin/tsxDelay 3\n"},
        {4, false, "/bin/qx7down\n/bin/qx7config compare temp/x/panel1.conf -id 12\n/bin/qx7&\n"},
        {5, false, "/bin/mkpconfig locate 9 ON -id 12"},
        {6, false, "/bin/mkpconfig locate 9 OFF -id 12"},
        {7, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandFileText(c.kind, "temp/x", "panel1.conf", 12, 9, c.restore), c.expected) << "kind " << c.kind;
    EXPECT_EQ(CommandFileName(0), "velk000.cmd");
    EXPECT_EQ(CommandFileName(12), "velk012.cmd");
}

TEST(RollCallFormat, RequestIsOneThenZeros)
{
    const auto request = BuildRollCallRequest();
    std::vector<uint8_t> expected(146, 0);
    expected[1] = 0x01;
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()), expected);
}

// Builds a reply with numbers stored high byte first: port 5001 = 0x1389 becomes 00 00 13 89. The
// texts are copied without their NUL; the zeroed datagram supplies it, as long as the text is
// shorter than its field.
RollCallDatagram Reply(const char* model, uint16_t mask, const char* name, uint32_t port = 5001)
{
    RollCallDatagram reply{};
    reply[78] = 0x07;  // high byte of the family is not used
    reply[79] = 2;
    reply[80] = 0x09;
    reply[81] = 2;
    std::memcpy(&reply[82], model, std::strlen(model));
    std::memcpy(&reply[102], "10.1.1.9", 8);
    reply[122] = port >> 24;
    reply[123] = port >> 16;
    reply[124] = port >> 8;
    reply[125] = port;
    std::memcpy(&reply[126], name, std::strlen(name));
    reply[143] = 0x2A;
    reply[144] = mask >> 8;
    reply[145] = mask & 0xFF;
    return reply;
}

TEST(RollCallFormat, ReplyFieldsAndModelNormalisation)
{
    const auto record = ParseRollCallReply(Reply("MKP-64", 0x0011, "  PANEL 3 "));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "PANEL 3");
    EXPECT_EQ(record->model, "MKP-128");
    EXPECT_EQ(record->deviceFamily, 2);
    EXPECT_EQ(record->deviceType, 2);
    EXPECT_EQ(record->address, "10.1.1.9");
    EXPECT_EQ(record->port, 5001);
    EXPECT_EQ(record->nodeId, 0x2A);

    const struct {
        const char* model;
        uint16_t mask;
        const char* listed;
    } models[] = {
        {"MKP-64", 0x0111, "MKP-192"}, {"MKP-64", 0x0010, "MKP-64"},   {"MKP-64", 0x0001, "MKP-64"},
        {"MKP-72", 0x0002, "MKP-72-2"}, {"MKP-36", 0x0002, "MKP-36-2"}, {"RLP-32", 0x0FFF, "RLP-32"},
    };
    for (const auto& m : models)
        EXPECT_EQ(ParseRollCallReply(Reply(m.model, m.mask, "P"))->model, m.listed) << m.model << " " << m.mask;
}

TEST(RollCallFormat, TextsStopAtTheirFieldAndPortMinusOneIsNotListed)
{
    auto reply = Reply("QX7-REV-02", 0, "");
    // The fields adjoin others, so a reader looking only for a NUL would run from the model into
    // the address at 102, and from the name into the node id at 143.
    std::memset(&reply[82], 'M', 20);   // model without its NUL
    std::memset(&reply[126], 'N', 17);  // name filling its field
    const auto record = ParseRollCallReply(reply);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->model, std::string(20, 'M'));
    EXPECT_EQ(record->name, std::string(17, 'N'));

    EXPECT_FALSE(ParseRollCallReply(Reply("MKP-32", 0, "GONE", 0xFFFFFFFF)));
}

// A device that announces a name holding the byte 0xFF (the Latin-1 letter y with diaeresis)
// is listed with "y" in its place: the name would end every configuration text it went into.
TEST(RollCallFormat, ByteFFInANameIsReplaced)
{
    // The space after \xFF matters: a hex escape takes in every hex digit that follows, so a digit
    // placed there would become part of it.
    const auto record = ParseRollCallReply(Reply("MKP-32", 0, "STUDIO \xFF 2"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "STUDIO y 2");
}

TEST(StatusRecordFormat, BigEndianOnTheWireAndBoundedMessage)
{
    // 0xFFFFFFFB must come back as -5, so progress is read as a signed 32-bit value. The message
    // fills bytes 12 to 111, right to the end of the record, so its length has to come from the
    // field size.
    uint8_t wire[112] = {0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFB};
    std::memset(wire + 12, 'x', 100);  // no NUL anywhere in the message
    const StatusRecord record = StatusRecord::FromWire(wire);
    EXPECT_EQ(record.commandId, 0x102);
    EXPECT_EQ(record.operation, 1);
    EXPECT_EQ(record.progress, -5);
    EXPECT_EQ(record.Message(), std::string(100, 'x'));
    const auto back = record.ToWire();
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), std::vector<uint8_t>(wire, wire + 112));
}

}  // namespace
