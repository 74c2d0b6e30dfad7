#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"
#include "panels/rlp_vdp/RlpFamily.h"
#include "store/TsxDataStoreFixture.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

using DragKind = DeviceDrag::Kind;

// Keys of the "RLP-SD16" face (and "RLP-XY/16", which shares it) by their legends.
namespace rlpkey {
inline constexpr int kDest1 = 16;
inline constexpr int kDest2 = 17;
inline constexpr int kDest4 = 19;
inline constexpr int kSrc1 = 34;
inline constexpr int kSrc4 = 37;
inline constexpr int kSrc5 = 52;
inline constexpr int kSrc8 = 55;
inline constexpr int kOne = 10;     // keypad "1", unit 1
inline constexpr int kThree = 12;   // keypad "3", unit 3
inline constexpr int kA = 13;       // keypad "A", unit 10
inline constexpr int kTen = 14;     // keypad "10" ("16" on RLP-XY/16), unit 16
inline constexpr int kNineteen = 67;
inline constexpr int kZero = 64;    // keypad "0", unit 0
inline constexpr int kSalvo = 26;
inline constexpr int kTake = 69;
}  // namespace rlpkey

// Keys of the "RLP-MX/16" body (and "RLP-SX/16", which shares it).
namespace mxkey {
inline constexpr int kMulti = 0;
inline constexpr int kOne = 1;      // keypad "1", unit 1
inline constexpr int kA = 4;        // keypad "A", unit 10
inline constexpr int kSixteen = 5;  // keypad "16", unit 16
inline constexpr int kFour = 8;     // keypad "4", unit 4
inline constexpr int kB = 11;       // keypad "B", unit 11
inline constexpr int kF = 22;       // keypad "F", unit 15
inline constexpr int kZero = 23;    // keypad "0", unit 0
inline constexpr int kNineteen = 26;
inline constexpr int kTake = 27;
inline constexpr int kLev1 = 30;
}  // namespace mxkey

// Keys of the "RLP-2" face.
namespace rlp2key {
inline constexpr int kDest = 1;         // two halves, button numbers 22 and 23
inline constexpr int kLock = 2;
inline constexpr int kOne = 7;          // keypad "1", unit 1
inline constexpr int kA = 12;           // keypad "A", unit 10
inline constexpr int kSixteen = 15;     // keypad "16", unit 16
inline constexpr int kSeventeen = 16;   // keypad "17", unit 17
inline constexpr int kLabel = 17;       // "RLP-2"
inline constexpr int kSrc1 = 18;        // direct source keys 18 to 21, button numbers 26 to 29
inline constexpr int kSrc2 = 19;
inline constexpr int kSrc3 = 20;
inline constexpr int kSrc4 = 21;
inline constexpr int kSix = 26;         // keypad "6", unit 6
inline constexpr int kSeven = 27;
inline constexpr int kZero = 30;        // keypad "0", unit 0
inline constexpr int kNineteen = 35;
inline constexpr int kTake = 37;
}  // namespace rlp2key

// Keys of the two-row button panels "RLP-32" and "RLP-64/8": source keys 3 to 17 (button numbers
// 26 to 40) and 22 to 38 (41 to 57); on "RLP-64/8" their lower halves 85 to 116 and the
// destination key 21 of two halves (22 and 23).
namespace btnkey {
inline constexpr int kLevel1 = 0;
inline constexpr int kFirstSource = 3;
inline constexpr int kLastOfRow1 = 17;
inline constexpr int kLabel = 18;
inline constexpr int kProtect = 21;   // "RLP-32"
inline constexpr int kDest = 21;      // "RLP-64/8"
inline constexpr int kFirstOfRow2 = 22;
inline constexpr int kLastSource = 38;
}  // namespace btnkey

// A configuration in a real store: the document's two logical objects and, when a test asks
// for it, a controller whose catalogues hold the devices below in their groups.
//
// sources (slot order): 1 "CAM    1" (CAM, levels 1 2), 5 "VTR    1" (VTR, 1 3), 2 "CAM    2"
// (CAM, 1), 12 "CAM1" (CAM, 1); destinations: 3 "MON    1" (MON, 1), 4 "MON    2" (MON, 1 2).
// The controller keeps its names eight characters wide and gives each device the group its name
// begins with.
class RlpFamilyTest : public TsxDataStoreFixture {
protected:
    static constexpr const char* kController = "QX7";
    static constexpr const char* kCam1 = "CAM1    ";

    void SetUp() override
    {
        TsxDataStoreFixture::SetUp();
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);
        Prompts().Reset();
    }

    void MakeController()
    {
        ASSERT_EQ(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02"), 1);
        CQX7Editor controller(EditorContext{&store, {}});
        FillCatalogues(controller);
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }

public:
    // The catalogues above in a controller model, with or without a store.
    static void FillCatalogues(CQX7Editor& controller)
    {
        for (const auto& [index, name, name4] : std::vector<std::tuple<int, std::string, std::string>>{
                 {0, "CAM", "C"}, {1, "VTR", "V"}, {2, "MON", "M"}}) {
            ASSERT_EQ(controller.SetGroupName({index, name, -1}), index);
            ASSERT_EQ(controller.SetGroupName4({index, name4, -1}), index);
        }
        AddDevice(controller.Sources, 1, "CAM    1", "C  1", 0, {1, 2});
        AddDevice(controller.Sources, 5, "VTR    1", "V  1", 1, {1, 3});
        AddDevice(controller.Sources, 2, "CAM    2", "C  2", 0, {1});
        AddDevice(controller.Sources, 12, kCam1, "CM1", 0, {1});
        AddDevice(controller.Destinations, 3, "MON    1", "M  1", 2, {1});
        AddDevice(controller.Destinations, 4, "MON    2", "M  2", 2, {1, 2});
    }

protected:

    static void AddDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4,
                          int group, const std::vector<int>& levels)
    {
        CSrcDestDeviceDef device = MakeDevice(index, name8, name4, levels);
        device.group = group;
        device.group4 = group;
        ASSERT_GE(list.AddDevice(device), 0);
    }

    PanelEditorContext Context()
    {
        PanelEditorContext context;
        context.store = &store;
        context.localTime = [] { return LocalTime(2026, 12, 14, 9, 30, 0); };
        return context;
    }

    std::unique_ptr<CRlpFamilyEditor> Editor(const std::string& model)
    {
        return std::make_unique<CRlpFamilyEditor>(RlpModel(model), Context());
    }

    // An editor of the model on a listed panel that has just been created (its stored copy
    // empty), with the controller's catalogue loaded.
    std::unique_ptr<CRlpFamilyEditor> NewPanel(const std::string& model, const std::string& name = "PANEL")
    {
        auto editor = Editor(model);
        EXPECT_EQ(editor->CreateDeviceRecord(name), 1);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

public:
    // One assignment of every kind on an "RLP-SD16" or "RLP-XY/16" face: keypad groups, a
    // source group on two keys, two source direct keys, a destination direct key, both exclude
    // lists.
    static void Fill(CRlpFamilyEditor& editor, bool xy)
    {
        using namespace rlpkey;
        auto drop = [&editor](DragKind kind, const std::string& name, int key) {
            EXPECT_EQ(editor.DropOnKey({kind, {name}}, key).assigned, 1) << name << " on " << key;
        };
        drop(DragKind::Sources, "CAM    1", kOne);
        drop(DragKind::Sources, "CAM    2", kZero);
        drop(DragKind::Sources, "VTR    1", kA);
        drop(DragKind::Destinations, "MON    1", xy ? kTen : kOne);
        drop(DragKind::Sources, "CAM    1", kSrc1);
        drop(DragKind::Sources, "VTR    1", kSrc5);
        drop(DragKind::Destinations, "MON    2", kDest2);
        editor.GetSourceExcludeList().SetValue(1, 1, "CAM    2");
        editor.GetDestExcludeList().SetValue(1, 1, "MON    1");
    }

    // One assignment of every kind on an "RLP-MX/16" or "RLP-SX/16" body: the source group CAM
    // on keys "1" and "0", VTR on "A", the destination group MON on "1" and "0", the default
    // destination MON 2, both exclude lists.
    static void FillMx(CRlpFamilyEditor& editor)
    {
        using namespace mxkey;
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    2"}}, kZero).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"VTR    1"}}, kA).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, kOne).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    2"}}, kZero).assigned, 1);
        EXPECT_EQ(editor.DropOnDefaultDestination({DragKind::Destinations, {"MON    2"}}).assigned, 1);
        editor.GetSourceExcludeList().SetValue(1, 1, "CAM    2");
        editor.GetDestExcludeList().SetValue(1, 1, "MON    1");
    }

    // One assignment of every kind on an "RLP-2" face: the source group CAM on keys "1" and "0",
    // the destination group MON on "16", CAM 1 and VTR 1 (whose group is on no key) on the
    // direct keys, MON 2 and MON 1 on the two halves of "Dest", the source exclude list.
    static void FillRlp2(CRlpFamilyEditor& editor)
    {
        using namespace rlp2key;
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    2"}}, kZero).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, kSixteen).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "VTR    1"}}, kSrc1).assigned, 2);
        EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    2", "MON    1"}}, kDest).assigned, 2);
        editor.GetSourceExcludeList().SetValue(1, 1, "CAM    2");
    }

    // "RLP-32": CAM 1 and VTR 1 dropped on key 17 (the second goes on key 22), MON 2 the default
    // destination by a drop on the strip's box.
    static void Fill32(CRlpFamilyEditor& editor)
    {
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "VTR    1"}}, btnkey::kLastOfRow1).assigned, 2);
        EXPECT_EQ(editor.DropOnDefaultDestination({DragKind::Destinations, {"MON    2"}}).assigned, 1);
    }

    // "RLP-64/8": CAM 1 and CAM 2 on the upper halves of 37 and 38, VTR 1 on the lower half of 3
    // (its upper half left empty), MON 1 and MON 2 on the two halves of the destination key.
    static void Fill64(CRlpFamilyEditor& editor)
    {
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "CAM    2"}}, 37).assigned, 2);
        EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"VTR    1"}}, btnkey::kFirstSource, true).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1", "MON    2"}}, btnkey::kDest).assigned, 2);
    }

protected:
    // A golden panel file put together from hand-written pieces under
    // tests/data/panels/rlp_vdp.
    static std::string Golden(std::initializer_list<const char*> pieces)
    {
        std::string bytes;
        for (const char* piece : pieces)
            bytes += PanelGolden(std::string("rlp_vdp/") + piece + ".txt");
        return bytes;
    }

    // What a key shows of its assignment: its device (both halves' devices), or its source and
    // destination groups.
    static std::string KeyText(const CRlpFamilyEditor& editor, int key)
    {
        if (editor.GetKeyRole(key) == RlpKeyRole::Keypad)
            return editor.GetKeypadGroup(key, 1) + "|" + editor.GetKeypadGroup(key, 2);
        if (editor.HasHalves(key))
            return editor.GetHalfDevice(key, false) + "/" + editor.GetHalfDevice(key, true);
        return editor.GetButtons().GetDeviceName(key, 1);
    }
};

}  // namespace velk::test
