#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"
#include "panels/rlp_vdp/CatalogueDeletion.h"
#include "panels/rlp_vdp/RlpTestFiles.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "store/TsxDataStoreFixture.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

using DragKind = DeviceDrag::Kind;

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

    // The catalogues above, in the controller model or alone.
    static void FillCatalogues(CControllerCatalogue& catalogue) { FillRlpCatalogues(catalogue); }
    static void AddDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4,
                          int group, const std::vector<int>& levels)
    {
        AddGroupedDevice(list, index, name8, name4, group, levels);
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
