/*
 * Exercises the device list through its slots, selection, document section, name lookup and
 * generation. The fixture adds headers built by Created and records what the retype handler
 * receives, so a test can see which changes reach the store. The section tests compare Store's
 * output with raw bytes and feed hand-built bytes to Load. The index tests run the same steps
 * against a plain linear search and compare both after each step. The last ones check that copies
 * stay independent and that the generation moves with the content readers see.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "model/DeviceList.h"
#include "model/FakeDeviceDiscovery.h"

namespace {

using velk::test::Discovered;

// N counts the literal's closing zero, so N - 1 drops it: "\x01\x00\x00\x00" has N = 5 and gives 4
// bytes. Building the string from a plain pointer would stop at the first zero byte, which nearly
// all these sections contain early on.
template <size_t N>
std::string Raw(const char (&bytes)[N])
{
    return std::string(bytes, N - 1);
}

// A header as the store's plain create operation makes it for a name and a model.
CQrtData Created(const std::string& name, const std::string& model)
{
    CQrtData header;
    header.SetName(name);
    header.SetDeviceType(0);
    header.SetDeviceFamily(0);
    header.SetAddress("0.0.0.0");
    header.SetModel(model);
    // The byte tests rely on these defaults: -1 is stored as FF FF FF FF, and node id 255 as FF 00
    // 00 00.
    header.SetPort(-1);
    header.SetReserved(-1);
    header.SetNodeId(255);
    return header;
}

// Each test gets its own fixture object, so it starts with an empty list and an empty record of
// retypes. The handler captures this and therefore writes into the retyped member of that same
// object.
class DeviceListTest : public ::testing::Test {
protected:
    DeviceListTest()
    {
        list.SetRetypeHandler([this](const std::string& name, const std::string& model) {
            retyped.emplace_back(name, model);
        });
    }

    int Add(const std::string& name, const std::string& model = "RLP-32")
    {
        // AddDevice can write into the header it is given, so it needs a named variable rather
        // than a temporary.
        CQrtData header = Created(name, model);
        return list.AddDevice(header);
    }

    CDeviceList list;
    std::vector<std::pair<std::string, std::string>> retyped;
};

TEST_F(DeviceListTest, AddingRetypesRefreshesAndRefusesAListedName)
{
    velk::test::FakeDeviceDiscovery rollCall;
    rollCall.Add(Discovered("RLP1", "RLP-32", 0, 1, "10.0.0.9", 5580, 3));

    CQrtData header = Created("RLP1", "RLP-32");
    EXPECT_EQ(list.AddDevice(header), 1);
    EXPECT_EQ(header.GetAddress(), "10.0.0.9");  // the caller's header is refreshed too
    EXPECT_EQ(list.GetDeviceHeader("RLP1")->GetPort(), 5580);
    EXPECT_EQ(list.GetDeviceHeader("RLP1")->GetNodeId(), 3);
    EXPECT_EQ(retyped, (decltype(retyped){{"RLP1", "RLP-32"}}));

    CQrtData again = Created("RLP1", "MKP-48");
    // The result 2 means the name is already listed. The first device keeps its model, so a caller
    // cannot use a second add to update one.
    EXPECT_EQ(list.AddDevice(again), 2);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetDeviceHeader("RLP1")->GetModel(), "RLP-32");
    EXPECT_EQ(retyped.size(), 1u);  // not even the store object is retyped
    EXPECT_EQ(Add("rlp1"), 1);       // names compare exactly
}

TEST_F(DeviceListTest, SlotsGrowByThirty)
{
    // Thirty devices exactly fill the first block, so the size stays 30. The next add finds no
    // free slot, grows the list to 60 and lands in slot 30, the first of the new block. The size
    // counts slots, while GetCount counts the devices in use.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(Add("D" + std::to_string(i)), 1);
    }
    EXPECT_EQ(list.GetSize(), 30);
    EXPECT_EQ(Add("D30"), 1);
    EXPECT_EQ(list.GetSize(), 60);
    EXPECT_EQ(list.FindByName("D30"), 30);
    EXPECT_EQ(list.GetCount(), 31);
}

TEST_F(DeviceListTest, AFreedSlotIsReusedWithItsBoxAndSelection)
{
    for (const char* name : {"A", "B", "C", "D"}) {
        Add(name);
    }
    const DeviceRect box{10, 20, 110, 80};
    ASSERT_EQ(list.SetDeviceRect("C", box), 1);
    DeviceRect grown, old;
    ASSERT_EQ(list.SelectDevice(2, grown, old), 1);

    // Removing a device frees its slot but leaves the name in it. FindByName skips free slots and
    // gives -1, while FindSlotByNameChars still reports slot 2. The other devices keep their slot
    // numbers.
    EXPECT_EQ(list.RemoveDevice("C"), 1);
    EXPECT_EQ(list.RemoveDevice("C"), 0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.FindByName("C"), -1);
    EXPECT_EQ(list.FindSlotByNameChars("C"), 2);
    EXPECT_FALSE(list.IsSlotUsed(2));
    std::string name = "untouched";
    // A free slot empties the caller's text, whereas index 30, outside the slots, leaves it as it
    // was. Both return 0, so the result alone does not tell the two apart.
    EXPECT_EQ(list.GetDeviceName(2, name), 0);
    EXPECT_EQ(name, "");
    name = "untouched";
    EXPECT_EQ(list.GetDeviceName(30, name), 0);
    EXPECT_EQ(name, "untouched");
    // The point lies inside the box 10, 20 to 110, 80 that the slot still holds, so the -1 comes
    // from the slot being free.
    EXPECT_EQ(list.HitTest(50, 50), -1);

    // Slots 0, 1 and 3 are taken, so NEW goes into slot 2. Box and selection belong to the slot
    // and not to the device, which is why NEW inherits those of C. Only now is the name C
    // overwritten and no longer found.
    EXPECT_EQ(Add("NEW"), 1);
    EXPECT_EQ(list.FindByName("NEW"), 2);
    DeviceRect kept;
    EXPECT_EQ(list.GetDeviceRect("NEW", kept), 1);
    EXPECT_EQ(kept, box);
    EXPECT_TRUE(list.IsDeviceSelected(2));
    EXPECT_EQ(list.FindSlotByNameChars("C"), -1);
}

TEST_F(DeviceListTest, SelectionAndHitTest)
{
    Add("A");
    Add("B");
    list.SetDeviceRect("A", {0, 0, 100, 50});
    list.SetDeviceRect("B", {200, 0, 300, 50});

    // The non-empty start value shows that SelectDevice really writes an empty rectangle when
    // nothing was selected before.
    DeviceRect grown, old{1, 1, 1, 1};
    ASSERT_EQ(list.SelectDevice(0, grown, old), 1);
    EXPECT_EQ(grown, (DeviceRect{-10, -10, 110, 60}));
    EXPECT_EQ(old, DeviceRect{});
    // Both rectangles come back grown by 10 on each side: 200, 0, 300, 50 gives 190, -10, 310, 60.
    // The old one is that of device 0, so a caller learns both areas touched by the change of
    // selection.
    ASSERT_EQ(list.SelectDevice(1, grown, old), 1);
    EXPECT_EQ(grown, (DeviceRect{190, -10, 310, 60}));
    EXPECT_EQ(old, (DeviceRect{-10, -10, 110, 60}));
    EXPECT_FALSE(list.IsDeviceSelected(0));
    EXPECT_TRUE(list.IsDeviceSelected(1));
    EXPECT_EQ(list.SelectDevice(30, grown, old), 0);
    EXPECT_EQ(list.SelectDevice(-1, grown, old), 0);
    EXPECT_FALSE(list.IsDeviceSelected(-1));

    EXPECT_EQ(list.HitTest(0, 0), 0);      // left and top edges are inside
    EXPECT_EQ(list.HitTest(100, 10), -1);  // right edge is outside
    EXPECT_EQ(list.HitTest(250, 50), -1);  // bottom edge is outside
    // Boxes are half open, so 299, 49 is the last point inside a box that ends at 300, 50.
    EXPECT_EQ(list.HitTest(299, 49), 1);
}

TEST_F(DeviceListTest, CopiesOfAHeaderNormaliseTheModularMask)
{
    CQrtData header = Created("MKP1", "MKP-64");
    // The mask 0x001F reads back as 0x00FF once the header has been copied into the list. With
    // that mask the MKP-64 header reports the model MKP-128 when it is fetched again.
    header.SetButtonGroupMask(0x001F);
    ASSERT_EQ(list.AddDevice(header), 1);
    EXPECT_EQ(list.GetDeviceHeader("MKP1")->GetButtonGroupMask(), 0x00FF);
    CQrtData copy;
    EXPECT_EQ(list.GetDeviceData("MKP1", copy), 1);
    EXPECT_EQ(copy.GetModel(), "MKP-128");
    EXPECT_EQ(list.GetDeviceData("NONE", copy), 0);
    EXPECT_EQ(list.SetDeviceData("NONE", copy), 0);
}

// The section as the .vlk document holds it: count, then per device in use, type, family,
// address, model, name, port, reserved and node id; integers 32-bit little-endian, texts
// with a one-byte length.
const std::string kOneDevice = Raw(
    "\x01\x00\x00\x00"  // count
    "\x01\x00\x00\x00"  // in use
    "\x00\x00\x00\x00"  // device type
    "\x00\x00\x00\x00"  // device family
    "\x07" "0.0.0.0"    // address
    "\x06" "RLP-32"     // model
    "\x04" "RLP1"       // name
    "\xFF\xFF\xFF\xFF"  // port -1
    "\xFF\xFF\xFF\xFF"  // reserved -1
    "\xFF\x00\x00\x00"  // node id 255
);

TEST_F(DeviceListTest, WritesItsDocumentSection)
{
    Add("RLP1", "RLP-32");
    velk::ArchiveWriter writer;
    list.Store(writer);
    EXPECT_EQ(writer.Bytes(), kOneDevice);
}

TEST_F(DeviceListTest, WritesTheDisplayModelOfAModularPanel)
{
    // GONE takes slot 0 and M slot 1, so after the removal the writer has to pass over a free slot
    // and write a count of 1, not 2.
    Add("GONE");
    CQrtData header = Created("M", "MKP-64");
    header.SetButtonGroupMask(0x00FF);
    header.SetDeviceType(4);
    header.SetDeviceFamily(1);
    header.SetAddress("10.0.0.12");
    header.SetPort(5580);
    header.SetReserved(0x01020304);
    header.SetNodeId(0);
    list.AddDevice(header);
    list.RemoveDevice("GONE");  // free slots are not written

    velk::ArchiveWriter writer;
    list.Store(writer);
    // Port 5580 is 0x15CC and is stored low byte first as CC 15 00 00; reserved 0x01020304 becomes
    // 04 03 02 01. The literals are split after a length byte because a hex escape swallows every
    // hex digit that follows: "\x09" joined to "10" would be read as one escape.
    EXPECT_EQ(writer.Bytes(), Raw("\x01\x00\x00\x00"
                                  "\x01\x00\x00\x00"
                                  "\x04\x00\x00\x00"
                                  "\x01\x00\x00\x00"
                                  "\x09" "10.0.0.12"
                                  "\x07" "MKP-128"
                                  "\x01" "M"
                                  "\xCC\x15\x00\x00"
                                  "\x04\x03\x02\x01"
                                  "\x00\x00\x00\x00"));
}

TEST_F(DeviceListTest, LoadsItsDocumentSectionInFileOrder)
{
    Add("OLD");
    // The second record has 0 in its in-use field, yet the device is listed in slot 1 all the
    // same. Slots follow the order of the records, and the earlier device OLD is gone after the
    // load.
    const std::string section = Raw(
        "\x02\x00\x00\x00"
        "\x01\x00\x00\x00" "\x04\x00\x00\x00" "\x01\x00\x00\x00"
        "\x08" "10.0.0.2" "\x07" "MKP-128" "\x02" "P2"
        "\xCC\x15\x00\x00" "\xFF\xFF\xFF\xFF" "\x07\x00\x00\x00"
        "\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x02\x00\x00\x00"
        "\x07" "0.0.0.0" "\x0A" "QX7-REV-02" "\x03" "QX7"
        "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00");
    velk::ArchiveReader reader(section);
    ASSERT_TRUE(list.Load(reader));
    EXPECT_EQ(reader.Remaining(), 0u);

    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindByName("OLD"), -1);
    EXPECT_EQ(list.FindByName("P2"), 0);
    EXPECT_EQ(list.FindByName("QX7"), 1);
    const CQrtData* panel = list.GetDeviceHeader("P2");
    // The section holds the display model MKP-128. Loading turns it back into the stored model
    // MKP-64 with the mask 0x00FF, the reverse of what Store writes.
    EXPECT_EQ(panel->GetStoredModel(), "MKP-64");
    EXPECT_EQ(panel->GetButtonGroupMask(), 0x00FF);
    EXPECT_EQ(panel->GetDeviceType(), 4);
    EXPECT_EQ(panel->GetDeviceFamily(), 1);
    EXPECT_EQ(panel->GetAddress(), "10.0.0.2");
    EXPECT_EQ(panel->GetPort(), 5580);
    EXPECT_EQ(panel->GetReserved(), -1);
    EXPECT_EQ(panel->GetNodeId(), 7);
    EXPECT_EQ(list.GetDeviceHeader("QX7")->GetNodeId(), 255);
    EXPECT_EQ(retyped.back(), (std::pair<std::string, std::string>{"QX7", "QX7-REV-02"}));
}

// With a handler for all of them, a load hands the store every device it listed at once, in
// slot order and with its display model, and nothing goes through the handler of one device.
TEST_F(DeviceListTest, ALoadHandsItsListedDevicesOverTogether)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> calls;
    list.SetRetypeListedHandler([&calls](const std::vector<CDeviceList::ListedDevice>& devices) {
        calls.emplace_back();
        for (const CDeviceList::ListedDevice& device : devices)
            calls.back().emplace_back(device.name, device.model);
    });
    // The second record repeats the name P2 with another model. It is dropped, so the handler
    // should see two devices although the count says three.
    const std::string section = Raw(
        "\x03\x00\x00\x00"
        "\x01\x00\x00\x00" "\x04\x00\x00\x00" "\x01\x00\x00\x00"
        "\x08" "10.0.0.2" "\x07" "MKP-128" "\x02" "P2"
        "\xCC\x15\x00\x00" "\xFF\xFF\xFF\xFF" "\x07\x00\x00\x00"
        "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
        "\x07" "0.0.0.0" "\x06" "RLP-32" "\x02" "P2"
        "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00"
        "\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x02\x00\x00\x00"
        "\x07" "0.0.0.0" "\x0A" "QX7-REV-02" "\x03" "QX7"
        "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00");
    velk::ArchiveReader reader(section);
    ASSERT_TRUE(list.Load(reader));
    using Devices = std::vector<std::pair<std::string, std::string>>;
    // The outer vector has a single element, which proves one call for the whole load; a call per
    // device would give two.
    EXPECT_EQ(calls, std::vector<Devices>{(Devices{{"P2", "MKP-128"}, {"QX7", "QX7-REV-02"}})});
    EXPECT_TRUE(retyped.empty());
}

TEST_F(DeviceListTest, ASectionNamingADeviceTwiceLoadsOneDevice)
{
    const std::string section = Raw(
        "\x02\x00\x00\x00"
        "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
        "\x07" "0.0.0.0" "\x06" "RLP-32" "\x04" "RLP1"
        "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00"
        "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
        "\x07" "0.0.0.0" "\x05" "RLP-2" "\x04" "RLP1"
        "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00");
    velk::ArchiveReader reader(section);
    ASSERT_TRUE(list.Load(reader));
    // The first record wins: RLP-32 stays, and the RLP-2 of the second record neither replaces it
    // nor reaches the retype handler.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetDeviceHeader("RLP1")->GetModel(), "RLP-32");
    EXPECT_EQ(retyped.size(), 1u);
}

TEST_F(DeviceListTest, ADeviceWithEmptyAddressAndModelLoads)
{
    // The smallest record there is: six integers, two empty texts and a one-character name.
    const std::string section = Raw(
        "\x01\x00\x00\x00"
        "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
        "\x00" "\x00" "\x01" "A"
        "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\x00\x00\x00\x00");
    // Six integers take 24 bytes, the two empty texts 2, and the name with its length byte 2,
    // which makes 28 after the 4 bytes of the count.
    ASSERT_EQ(section.size(), 4u + 28u);
    velk::ArchiveReader reader(section);
    ASSERT_TRUE(list.Load(reader));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(list.GetCount(), 1);
    const CQrtData* device = list.GetDeviceHeader("A");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetAddress(), "");
    EXPECT_EQ(device->GetModel(), "");

    // One byte short of two such records is still refused by its count.
    const std::string two = Raw("\x02\x00\x00\x00") + section.substr(4) + section.substr(4, 27);
    velk::ArchiveReader shortReader(two);
    EXPECT_FALSE(list.Load(shortReader));
    // The one device is A from the load before, because a refused section leaves the list as it
    // was.
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(DeviceListTest, DamagedSectionsAreRefusedAndChangeNothing)
{
    std::vector<std::pair<std::string, std::string>> cases;
    // The whole section is 48 bytes, so this adds 48 cases, cut to lengths 0 to 47. Together they
    // end inside each field and at each boundary between fields.
    for (size_t length = 0; length < kOneDevice.size(); ++length) {
        cases.emplace_back("cut to " + std::to_string(length), kOneDevice.substr(0, length));
    }
    const std::string record = kOneDevice.substr(4);
    // The caller passes the length byte along with the name, so a case can state a length that
    // does not match the characters after it.
    const auto withName = [](const std::string& lengthAndName) {
        return Raw("\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
                   "\x07" "0.0.0.0" "\x06" "RLP-32") +
               lengthAndName + Raw("\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00");
    };
    cases.emplace_back("negative count", Raw("\xFF\xFF\xFF\xFF") + record);
    // This count is 2147483647, the largest a signed 32-bit integer holds. It has to be refused
    // against the bytes that remain, before room is made for that many devices.
    cases.emplace_back("absurd count", Raw("\xFF\xFF\xFF\x7F") + record);
    cases.emplace_back("count past the records", Raw("\x02\x00\x00\x00") + record);
    // Seventeen is one more than a name may have; the 16-character name at the end of this test
    // still loads.
    cases.emplace_back("17-character name", withName(Raw("\x11" "ABCDEFGHIJKLMNOPQ")));
    // FF announces a longer length in the next two bytes. Here 00 01 is 256, while just 16 bytes
    // follow: the 4 of the name and 12 of integers.
    cases.emplace_back("long text length past the end", withName(Raw("\xFF\x00\x01" "RLP1")));
    cases.emplace_back("20-character model",
                       Raw("\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
                           "\x07" "0.0.0.0" "\x14" "RLP-32RLP-32RLP-32RL" "\x04" "RLP1"
                           "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00"));
    cases.emplace_back("20-character address",
                       Raw("\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
                           "\x14" "100.100.100.100:1234" "\x06" "RLP-32" "\x04" "RLP1"
                           "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF" "\xFF\x00\x00\x00"));

    Add("KEEP");
    // Adding KEEP has itself called the handler, so the record is emptied to leave only calls made
    // by the loads below.
    retyped.clear();
    for (const auto& [what, section] : cases) {
        // A reader moves on as it is read, so the check and the load each need a fresh one over
        // the same section.
        velk::ArchiveReader check(section);
        EXPECT_FALSE(CDeviceList::CheckSection(check)) << what << ": the document's check refuses it too";
        velk::ArchiveReader reader(section);
        EXPECT_FALSE(list.Load(reader)) << what;
        EXPECT_EQ(list.GetCount(), 1) << what;
        EXPECT_EQ(list.FindByName("KEEP"), 0) << what;
    }
    // No refused section called the handler. The damage may sit in the last byte of a section, so
    // Load must know the whole of it is good before it changes the list or the store.
    EXPECT_TRUE(retyped.empty());

    // The longest texts the fields hold still load.
    const std::string longest = withName(Raw("\x10" "ABCDEFGHIJKLMNOP"));
    velk::ArchiveReader check(longest);
    EXPECT_TRUE(CDeviceList::CheckSection(check));
    velk::ArchiveReader fits(longest);
    EXPECT_TRUE(list.Load(fits));
    EXPECT_EQ(list.FindByName("ABCDEFGHIJKLMNOP"), 0);
}

// The list's rules worked out the slow way, over every slot: what the index must agree with.
class LinearList {
public:
    int Add(const std::string& name)
    {
        // The name is looked up among used slots first, so a listed name gives 2 before a free
        // slot is looked for. Otherwise the lowest free slot is taken, and the list grows by one
        // block only when there is none.
        if (FindByName(name) >= 0) {
            return 2;
        }
        size_t slot = 0;
        while (slot < slots_.size() && slots_[slot].used) {
            ++slot;
        }
        if (slot == slots_.size()) {
            slots_.resize(slots_.size() + CDeviceList::kSlotBlock);
        }
        slots_[slot] = {name, true};
        return 1;
    }
    int Remove(const std::string& name)
    {
        const int slot = FindByName(name);
        if (slot >= 0) {
            // Only the flag changes. The name stays behind for FindSlotByNameChars until another
            // device takes the slot.
            slots_[static_cast<size_t>(slot)].used = false;
        }
        return slot >= 0 ? 1 : 0;
    }
    int Rename(const std::string& name, const std::string& newName)
    {
        const int slot = FindByName(name);
        if (slot >= 0) {
            // The new name is not checked against the others, so two used slots can share one. In
            // the "renamed" case B is then in slots 0 and 1: the first "-B" frees slot 0, the
            // second frees slot 1, and "+B" goes to slot 0.
            slots_[static_cast<size_t>(slot)].name = newName;
        }
        return slot >= 0 ? 1 : 0;
    }
    void Clear(size_t first)
    {
        for (size_t slot = first; slot < slots_.size(); ++slot) {
            slots_[slot].used = false;
        }
    }
    int FindByName(const std::string& name) const
    {
        for (size_t slot = 0; slot < slots_.size(); ++slot) {
            if (slots_[slot].used && slots_[slot].name == name) {
                return static_cast<int>(slot);
            }
        }
        return -1;
    }
    // Free slots count here too, and a slot that was never used holds the empty name. After "+A"
    // alone, a search for the empty name therefore gives slot 1, and the list has to agree.
    int FindSlotByNameChars(const std::string& name) const
    {
        for (size_t slot = 0; slot < slots_.size(); ++slot) {
            if (slots_[slot].name == name) {
                return static_cast<int>(slot);
            }
        }
        return -1;
    }
    int Count() const
    {
        int count = 0;
        for (const Slot& slot : slots_) {
            count += slot.used ? 1 : 0;
        }
        return count;
    }

private:
    struct Slot {
        std::string name;
        bool used = false;
    };
    // An int cannot become a Slot, so the braces make kSlotBlock empty slots and not a list with
    // one element.
    std::vector<Slot> slots_{CDeviceList::kSlotBlock};
};

// A document section listing the names in this order.
std::string SectionOf(const std::vector<std::string>& names)
{
    velk::ArchiveWriter writer;
    writer.WriteLong(static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
        // These three are the in-use field, the device type and the family; the later three are
        // port, reserved and node id. Address, model and name must be written between them in that
        // order, or Load would read the texts wrongly.
        for (int32_t value : {1, 4, 1}) {
            writer.WriteLong(value);
        }
        writer.WriteString("0.0.0.0");
        writer.WriteString("RLP-32");
        writer.WriteString(name);
        for (int32_t value : {-1, -1, 0}) {
            writer.WriteLong(value);
        }
    }
    return writer.Bytes();
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Slots are reused and a free slot keeps its name: after every step, each name is found in
// the slot a search through every slot finds. Steps: "+A" adds A, "-A" removes it, "A>B"
// gives A's slot a header named B, "clear N" frees the slots from N on, "load A B" loads a
// section with these names; "+" and "-" alone add and remove the empty name.
TEST(DeviceListIndex, AgreesWithALinearSearchThroughReuseOfSlots)
{
    struct Case {
        const char* what;
        std::vector<std::string> steps;
    };
    // The third case shows why the index must track free slots. C is freed in slot 2 and added
    // again in slot 0, while slot 2 still carries the name. After "-C" and "+E" the search by
    // characters has to fall back to slot 2, until "+F" takes that slot and C is found nowhere.
    std::vector<Case> cases = {
        {"a freed slot is taken by the next device", {"+A", "+B", "+C", "-B", "+D", "-D", "+B"}},
        {"freed slots keep their names", {"+A", "+B", "+C", "-A", "-C", "+D"}},
        {"a name listed again lands in an earlier free slot", {"+A", "+B", "+C", "-A", "-C", "+C", "-C", "+E", "+F"}},
        {"clearing keeps the names", {"+A", "+B", "+C", "clear 0", "+B", "+D", "+A"}},
        {"clearing from a later slot", {"+A", "+B", "+C", "+D", "clear 2", "+D", "+E", "+C"}},
        {"renamed", {"+A", "+B", "A>C", "+A", "C>B", "-B", "-B", "+B"}},
        {"renamed to the name a free slot keeps", {"+A", "+B", "+C", "-C", "A>C", "-C", "+C"}},
        {"exact names", {"+A", "+a", "+A ", "+ A", "-a", "+a", "-A"}},
        {"the empty name", {"+", "+A", "-", "+", "A>", "-"}},
        {"loading", {"+A", "+B", "+C", "-A", "load C X C B", "+A", "-X", "load", "+Y"}},
    };
    Case growing{"past the first block of slots", {}};
    // The loop runs up to and including kSlotBlock, so the last device is the first one of the
    // second block.
    for (int i = 0; i <= CDeviceList::kSlotBlock; ++i) {
        growing.steps.push_back("+N" + std::to_string(i));
    }
    // With blocks of thirty, X takes slot 0 and N30 returns to slot 30, then Y and Z follow in 31
    // and 32. "clear 29" frees the last slot of the first block and all after it, so N31 lands in
    // 29 and N0 in 30.
    for (const char* step : {"-N0", "-N30", "+X", "+N30", "+Y", "+Z", "clear 29", "+N31", "+N0"}) {
        growing.steps.emplace_back(step);
    }
    cases.push_back(growing);

    for (const Case& c : cases) {
        CDeviceList list;
        LinearList expected;
        // The set starts with names that ask for a miss or a near match, such as N, the beginning
        // of N0. Names are added and never taken out, so removed and overwritten ones are still
        // asked for after every later step.
        std::set<std::string> names = {"", "NEVER", "N", "a "};
        for (const std::string& step : c.steps) {
            SCOPED_TRACE(std::string(c.what) + ", after \"" + step + "\"");
            const std::vector<std::string> words = Words(step);
            const size_t arrow = step.find('>');
            if (!words.empty() && words[0] == "clear") {
                const int first = std::stoi(words.at(1));
                list.Clear(first);
                expected.Clear(static_cast<size_t>(first));
            } else if (!words.empty() && words[0] == "load") {
                const std::vector<std::string> loaded(words.begin() + 1, words.end());
                names.insert(loaded.begin(), loaded.end());
                const std::string section = SectionOf(loaded);
                velk::ArchiveReader reader(section);
                ASSERT_TRUE(list.Load(reader));
                // A load replaces the content, so the model frees every slot and then adds the
                // names in order. For "load C X C B" its Add refuses the second C, which gives C,
                // X and B in slots 0, 1 and 2, just as the list drops a repeated record.
                expected.Clear(0);
                for (const std::string& name : loaded) {
                    expected.Add(name);
                }
            } else if (arrow != std::string::npos) {
                const std::string from = step.substr(0, arrow);
                // For the step "A>" this is the empty text, which renames A to the empty name.
                const std::string to = step.substr(arrow + 1);
                names.insert(to);
                CQrtData header = Created(to, "RLP-32");
                EXPECT_EQ(list.SetDeviceData(from, header), expected.Rename(from, to));
            } else {
                // The name is cut from the step itself and not taken from the words, because
                // splitting would lose spaces: "+A " adds a name ending in a space and "+ A" one
                // that begins with one.
                const std::string name = step.substr(1);
                names.insert(name);
                if (step[0] == '+') {
                    CQrtData header = Created(name, "RLP-32");
                    EXPECT_EQ(list.AddDevice(header), expected.Add(name));
                } else {
                    EXPECT_EQ(list.RemoveDevice(name), expected.Remove(name));
                }
            }
            EXPECT_EQ(list.GetCount(), expected.Count());
            for (const std::string& name : names) {
                EXPECT_EQ(list.FindByName(name), expected.FindByName(name)) << '"' << name << '"';
                EXPECT_EQ(list.FindSlotByNameChars(name), expected.FindSlotByNameChars(name)) << '"' << name << '"';
            }
        }
    }
}

// A copy (a send run's, the diagram's) shares the index with its original until one of them
// changes; neither sees the other's changes.
TEST(DeviceListIndex, CopiesKeepTheirOwnNames)
{
    CDeviceList list;
    for (const char* name : {"A", "B"}) {
        CQrtData header = Created(name, "RLP-32");
        list.AddDevice(header);
    }
    const CDeviceList copy = list;
    list.RemoveDevice("A");
    CQrtData c = Created("C", "RLP-32");
    list.AddDevice(c);
    // A and C both stand in slot 0, each in its own list. An index still shared after the change
    // would give the copy C, or lose A.
    EXPECT_EQ(copy.FindByName("A"), 0);
    EXPECT_EQ(copy.FindByName("C"), -1);
    EXPECT_EQ(list.FindByName("C"), 0);

    CDeviceList second = list;
    CQrtData z = Created("Z", "RLP-32");
    // This time the copy is the one that changes, so the original must keep B in slot 1 and know
    // nothing of Z.
    ASSERT_EQ(second.SetDeviceData("B", z), 1);
    EXPECT_EQ(second.FindByName("Z"), 1);
    EXPECT_EQ(list.FindByName("B"), 1);
    EXPECT_EQ(list.FindByName("Z"), -1);
}

// The generation tells a reader whether what it read is still the list's content.
TEST(DeviceListGeneration, ChangesWithWhatReadersSeeButNotWithTheBoxes)
{
    CDeviceList list;
    CQrtData a = Created("A", "RLP-32");
    list.AddDevice(a);
    const std::string section = SectionOf({"A", "B"});
    struct Step {
        const char* what;
        std::function<void(CDeviceList&)> run;
        bool changes;
    };
    // The steps run in this order on one list and build on each other. The first adds B, so the
    // second is a repeat; B is removed once, so the next removal finds nothing. The load after
    // "clear" lists A again, which gives the last two steps a device to work on.
    const Step steps[] = {
        {"add", [](CDeviceList& l) { CQrtData h = Created("B", "RLP-32"); l.AddDevice(h); }, true},
        {"add a listed name", [](CDeviceList& l) { CQrtData h = Created("B", "MKP-48"); l.AddDevice(h); }, false},
        {"remove", [](CDeviceList& l) { l.RemoveDevice("B"); }, true},
        {"remove an unlisted name", [](CDeviceList& l) { l.RemoveDevice("B"); }, false},
        {"set data", [](CDeviceList& l) { l.SetDeviceData("A", Created("A", "MKP-48")); }, true},
        {"header to change", [](CDeviceList& l) { l.GetDeviceHeader("A")->SetDeviceType(2); }, true},
        {"select", [](CDeviceList& l) { DeviceRect n, o; l.SelectDevice(0, n, o); }, true},
        {"clear", [](CDeviceList& l) { l.Clear(0); }, true},
        {"load", [&section](CDeviceList& l) { velk::ArchiveReader r(section); l.Load(r); }, true},
        {"box", [](CDeviceList& l) { l.SetDeviceRect("A", {1, 2, 3, 4}); }, false},
        {"reads", [](CDeviceList& l) {
             CQrtData h;
             // Reading through a const reference picks the const GetDeviceHeader. The one that
             // hands out a header to change is used in the step that must move the generation.
             const CDeviceList& read = l;
             read.GetDeviceData("A", h);
             read.GetDeviceHeader("A");
             read.HitTest(2, 3);
             read.FindByName("A");
         }, false},
    };
    for (const Step& step : steps) {
        const uint64_t before = list.GetGeneration();
        // The copy starts with the same generation and must keep it whatever the step does to the
        // original, since its own content has not changed.
        const CDeviceList copy = list;
        EXPECT_EQ(copy.GetGeneration(), before) << step.what;
        step.run(list);
        EXPECT_EQ(list.GetGeneration() != before, step.changes) << step.what;
        EXPECT_EQ(copy.GetGeneration(), before) << step.what;
    }
    // Two lists never share one.
    EXPECT_NE(CDeviceList().GetGeneration(), CDeviceList().GetGeneration());
}

}  // namespace
