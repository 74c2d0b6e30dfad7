/*
 * Checks CQrtData, the header that describes one device. SetModel splits a modular MKP model into
 * the stored "MKP-64" and a button group mask, GetModel turns the pair back into a display model,
 * and GetNameBlock lays out name, mask and node id as bytes. The display form has fewer sizes than
 * the mask can express, so passing through it can change the mask. RefreshFromNetwork asks the
 * installed roll call, for which the tests put up a FakeDeviceDiscovery.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "model/QrtData.h"
#include "model/FakeDeviceDiscovery.h"
#include "support/ModelListCheck.h"

namespace {

using velk::test::Discovered;
using velk::test::FakeDeviceDiscovery;

TEST(QrtData, ModelForms)
{
    // A model as given, what the header makes of it, and the mask left after a copy.
    struct Case {
        const char* given;
        const char* stored;
        uint16_t mask;
        const char* display;
        uint16_t copiedMask;  // after CopyFrom, which goes through the display form
    };
    // A modular model has one low mask bit for each 16 in its number: 80 / 16 = 5 bits, or 0x001F.
    // Five bits are more than the four of an MKP-64, so it displays as "MKP-128", and copying that
    // text gives eight bits, 0x00FF. In the same way 144 gives nine bits, displays as "MKP-192"
    // and is copied with twelve. "MKP-999" gets an empty mask and displays as "MKP-64".
    const Case cases[] = {
        {"MKP-128", "MKP-64", 0x00FF, "MKP-128", 0x00FF},
        {"MKP-80", "MKP-64", 0x001F, "MKP-128", 0x00FF},
        {"MKP-256", "MKP-64", 0xFFFF, "MKP-192", 0x0FFF},
        {"MKP-144", "MKP-64", 0x01FF, "MKP-192", 0x0FFF},
        {"MKP-64", "MKP-64", 0x000F, "MKP-64", 0x000F},
        {"MKP-16", "MKP-64", 0x0001, "MKP-64", 0x000F},
        {"MKP-999", "MKP-64", 0x0000, "MKP-64", 0x000F},
        {"MKP-32", "MKP-32", 0x0000, "MKP-32", 0x0000},
        {"MKP-36-2", "MKP-36-2", 0x0000, "MKP-36-2", 0x0000},
        {"MKPUMD", "MKPUMD", 0x0000, "MKPUMD", 0x0000},
        {"RLP-32", "RLP-32", 0x0000, "RLP-32", 0x0000},
        {"", "", 0x0000, "", 0x0000},
    };
    for (const Case& c : cases) {
        CQrtData header;
        // Without this preset the rows that expect 0x0000 would also pass if SetModel left the
        // mask alone.
        header.SetButtonGroupMask(0xABCD);  // every model writes the mask
        header.SetModel(c.given);
        EXPECT_EQ(header.GetStoredModel(), c.stored) << c.given;
        EXPECT_EQ(header.GetButtonGroupMask(), c.mask) << c.given;
        EXPECT_EQ(header.GetModel(), c.display) << c.given;
        const CQrtData::NameBlock block = header.GetNameBlock();
        // For "MKP-144" the mask 0x01FF becomes 0x01 in byte 18 and 0xFF in byte 19.
        EXPECT_EQ(block[18], c.mask >> 8) << c.given;  // high byte first
        EXPECT_EQ(block[19], c.mask & 0xFF) << c.given;

        CQrtData copy;
        copy.CopyFrom(header);
        EXPECT_EQ(copy.GetButtonGroupMask(), c.copiedMask) << c.given;
        EXPECT_EQ(copy.GetModel(), c.display) << c.given;
    }
}

// The MKP models with a fixed face are stored as they are, with no mask; every other MKP text is
// a modular panel, stored as "MKP-64" with its mask. The stored model and mask are bytes of the
// store's header, so the list may neither lose nor gain a model.
TEST(QrtData, NamedMkpModelsKeepTheirStoredModel)
{
    const std::set<std::string> named = {"MKP-1",  "MKP-2",  "MKP-32", "MKP-36", "MKP-36-2", "MKP-48",
                                         "MKP-72", "MKP-72-2", "MKP-MX", "MKP-SX", "MKP-XY", "MKPDTA",
                                         "MKPDTB", "MKPMMA", "MKPMMB", "MKPUMD"};
    const std::set<std::string> modular = {"MKP-16",  "MKP-64",  "MKP-80",  "MKP-96",  "MKP-112",
                                           "MKP-128", "MKP-144", "MKP-160", "MKP-176", "MKP-192",
                                           "MKP-208", "MKP-224", "MKP-240", "MKP-256", "MKP-999"};
    velk::test::ExpectModelList(
        named, modular,
        [](const std::string& model) {
            CQrtData header;
            header.SetModel(model);
            // Both halves are needed. "MKP-64" is stored under its own text but has mask 0x000F,
            // while "MKP-999" has mask 0 but is stored as "MKP-64"; both must count as modular.
            return header.GetStoredModel() == model && header.GetButtonGroupMask() == 0;
        },
        "MKP");
}

TEST(QrtData, FieldsAreCutToTheirWidths)
{
    CQrtData header;
    // A fresh header has port 0, unlike a reset CDeviceRecord, whose port is -1.
    EXPECT_EQ(header.GetReserved(), -1);
    EXPECT_EQ(header.GetDeviceFamily(), -1);
    EXPECT_EQ(header.GetDeviceType(), -1);
    EXPECT_EQ(header.GetPort(), 0);
    EXPECT_EQ(header.GetNodeId(), 0);

    header.SetName("ABCDEFGHIJKLMNOPQRST");
    header.SetModel("RLP-32-with-a-long-tail");
    header.SetAddress("192.168.100.200:12345");
    // Type and family are kept in 16 signed bits: 65535 reads back as -1, and 0x10002 loses its
    // top bit and reads as 2. The node id is kept in one byte, so 0x1FF becomes 255.
    header.SetDeviceType(65535);
    header.SetDeviceFamily(0x10002);
    header.SetNodeId(0x1FF);
    EXPECT_EQ(header.GetName(), "ABCDEFGHIJKLMNOP");
    // Model and address are cut after 19 characters, the name after 16.
    EXPECT_EQ(header.GetModel(), "RLP-32-with-a-long-");
    EXPECT_EQ(header.GetAddress(), "192.168.100.200:123");
    EXPECT_EQ(header.GetDeviceType(), -1);
    EXPECT_EQ(header.GetDeviceFamily(), 2);
    EXPECT_EQ(header.GetNodeId(), 255);

    const CQrtData::NameBlock block = header.GetNameBlock();
    EXPECT_EQ(std::string(block.begin(), block.begin() + 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(block[16], 0);  // the terminator
    // The node id travels inside the name block, so it can be read back from the bytes without a
    // header.
    EXPECT_EQ(CQrtData::NodeIdOfNameField(block), 255);
}

// A typed name is UTF-8: a letter the 16-byte cut would split is left out whole.
TEST(QrtData, NameIsNeverCutInsideALetter)
{
    // In the first row 15 letters and a two-byte character make 17 bytes. A cut at 16 would leave
    // the lone lead byte 0xC3, so the whole character goes and 15 bytes remain. The last row has
    // continuation bytes with no lead byte, so there is no character to keep whole and the cut
    // stays at 16.
    const std::pair<std::string, std::string> cases[] = {
        {"ABCDEFGHIJKLMNO\xC3\xBF", "ABCDEFGHIJKLMNO"},                 // "ÿ" across the end
        {"ABCDEFGHIJKLMN\xC3\xBF", "ABCDEFGHIJKLMN\xC3\xBF"},         // just fits
        {"ABCDEFGHIJKLMN\xE2\x82\xAC", "ABCDEFGHIJKLMN"},             // "€", two of three bytes in
        {"ABCDEFGHIJKLM\xF0\x9F\x8E\x9B", "ABCDEFGHIJKLM"},         // four bytes, three in
        {"ABCDEFGHIJKL\xF0\x9F\x8E\x9B", "ABCDEFGHIJKL\xF0\x9F\x8E\x9B"},
        {"ABCDEFGHIJKLMNOP\xC3\xBF", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNO\x80\x80", "ABCDEFGHIJKLMNO\x80"},           // no UTF-8: cut where it stands
    };
    for (const auto& [name, kept] : cases) {
        CQrtData header;
        header.SetName(name);
        EXPECT_EQ(header.GetName(), kept) << name;
    }
}

// The numbers set here differ from those of a fresh header, so a field that CopyFrom skipped would
// show.
TEST(QrtData, CopyFromTakesEveryField)
{
    CQrtData source;
    source.SetName("VDP7");
    source.SetAddress("10.0.0.7");
    source.SetModel("VDP-30");
    source.SetDeviceType(4);
    source.SetDeviceFamily(1);
    source.SetPort(5581);
    source.SetReserved(77);
    source.SetNodeId(9);

    CQrtData copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetName(), "VDP7");
    EXPECT_EQ(copy.GetAddress(), "10.0.0.7");
    EXPECT_EQ(copy.GetModel(), "VDP-30");
    EXPECT_EQ(copy.GetDeviceType(), 4);
    EXPECT_EQ(copy.GetDeviceFamily(), 1);
    EXPECT_EQ(copy.GetPort(), 5581);
    EXPECT_EQ(copy.GetReserved(), 77);
    EXPECT_EQ(copy.GetNodeId(), 9);
}

TEST(QrtData, RollCallModels)
{
    struct Case {
        const char* model;
        uint16_t mask;
        const char* forMask;
        const char* listed;
    };
    // For an "MKP-64" the mask counts in groups of four bits. 0x0011 has bits in the first two
    // groups and gives "MKP-128"; 0x0111 reaches the third and gives "MKP-192"; 0x0101 leaves the
    // second empty and stays "MKP-64". For "MKP-72" bit 0x0002 tells the "-2" form. "RLP-32" has
    // no mask form, so ModelForButtonMask gives an empty text and the roll call keeps the model as
    // it came.
    const Case cases[] = {
        {"MKP-64", 0x0111, "MKP-192", "MKP-192"},
        {"MKP-64", 0x0011, "MKP-128", "MKP-128"},
        {"MKP-64", 0x0101, "MKP-64", "MKP-64"},
        {"MKP-64", 0xF000, "MKP-64", "MKP-64"},
        {"MKP-72", 0x0002, "MKP-72-2", "MKP-72-2"},
        {"MKP-72", 0x0001, "MKP-72", "MKP-72"},
        {"MKP-36", 0x0003, "MKP-36-2", "MKP-36-2"},
        {"RLP-32", 0x0FFF, "", "RLP-32"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQrtData::ModelForButtonMask(c.model, c.mask), c.forMask) << c.model << " " << c.mask;
        CQrtData::NameBlock reply{};
        // Builds a reply by hand in the byte order that GetNameBlock uses; the casts keep the low
        // eight bits, so 0x0111 becomes 0x01 and 0x11.
        reply[18] = static_cast<uint8_t>(c.mask >> 8);
        reply[19] = static_cast<uint8_t>(c.mask);
        EXPECT_EQ(CQrtData::NormaliseRollCallModel(c.model, reply), c.listed) << c.model << " " << c.mask;
    }
}

class QrtDataRefresh : public ::testing::Test {
protected:
    QrtDataRefresh()
    {
        header.SetName("PANEL1");
        header.SetModel("MKP-128");
        header.SetDeviceType(4);
        header.SetDeviceFamily(1);
        header.SetAddress("0.0.0.0");
        header.SetPort(-1);
    }

    CQrtData header;
};

TEST_F(QrtDataRefresh, TakesTheNetworkDataOfTheSameDevice)
{
    FakeDeviceDiscovery rollCall;
    // The family differs, 3 against the header's 1, and is taken over, since the look-up goes by
    // name, model and type. The model asked for must be the display form: the fake compares it
    // exactly, and the stored "MKP-64" would not match.
    rollCall.Add(Discovered("PANEL1", "MKP-128", 4, 3, "10.1.2.3", 5580, 42));
    EXPECT_EQ(header.RefreshFromNetwork(), 1);
    EXPECT_EQ(header.GetAddress(), "10.1.2.3");
    EXPECT_EQ(header.GetPort(), 5580);
    EXPECT_EQ(header.GetDeviceFamily(), 3);
    EXPECT_EQ(header.GetNodeId(), 42);
    // The network data does not disturb the split form: "MKP-128" is still stored as "MKP-64" with
    // eight mask bits.
    EXPECT_EQ(header.GetStoredModel(), "MKP-64");
    EXPECT_EQ(header.GetButtonGroupMask(), 0x00FF);
}

TEST_F(QrtDataRefresh, OtherModelTypeOrNoRollCallLeavesTheHeader)
{
    const auto unchanged = [this] {
        EXPECT_EQ(header.GetAddress(), "0.0.0.0");
        EXPECT_EQ(header.GetPort(), -1);
        EXPECT_EQ(header.GetModel(), "MKP-128");
    };
    // Must run before the blocks below, where a fake is installed. Each fake ends with its block,
    // so the second does not stand on top of the first.
    EXPECT_EQ(header.RefreshFromNetwork(), 0);  // no roll call installed
    unchanged();
    {
        FakeDeviceDiscovery rollCall;
        rollCall.Add(Discovered("PANEL1", "MKP-192", 4, 1, "10.1.2.3", 5580, 42));
        EXPECT_EQ(header.RefreshFromNetwork(), 0);
        unchanged();
    }
    {
        FakeDeviceDiscovery rollCall;
        // Here the model fits and only the type differs, 2 against 4; in the block above it is the
        // other way round.
        rollCall.Add(Discovered("PANEL1", "MKP-128", 2, 1, "10.1.2.3", 5580, 42));
        EXPECT_EQ(header.RefreshFromNetwork(), 0);
        unchanged();
    }
}

}  // namespace
