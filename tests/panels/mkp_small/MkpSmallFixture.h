#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QRect>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_small/MkpSmallClasses.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_small/MkpSmallTestCatalogue.h"
#include "panels/mkp_small/MkpXYEditor.h"
#include "store/TsxDataStoreFixture.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

using DragKind = DeviceDrag::Kind;

// The upper half of a key's assignments, as the face tests name it.
inline constexpr int kU = CMkpSmallEditor::kUpperHalf;

// Where the face draws an entry, as the painter and the mouse take it.
inline QRect RectOf(const CMkpSmallEditor& editor, int entry)
{
    return ToQRect(editor.GetButtons().GetButtonRect(entry));
}

// A configuration in a real store for the small MKP panels: the document's two logical device
// objects and a controller whose catalogue holds grouped and ungrouped devices:
//   sources       1 "CAM    1" (group CAM), 2 "CAM    2" (CAM), 5 "VTR     ", 9 "SERVER 4"
//   destinations  3 "MON    1" (group MON), 4 "MON    2" (MON), 7 "REC     "
// The 8-character groups are CAM (0) and MON (1), the 4-character ones C (0) and M (1).
class MkpSmallFixture : public TsxDataStoreFixture {
protected:
    static constexpr const char* kController = "QX7";
    // Entries of the default MKP-XY face.
    static constexpr int kProtectKey = 10;        // button 1
    static constexpr int kFirstDestKey = 20;      // button 11
    static constexpr int kFirstSourceKey = 23;    // button 14
    static constexpr int kLastRow2SourceKey = 28; // button 19
    static constexpr int kFirstDeviceKey = 29;    // button 20, unit 1
    static constexpr int kRow3DestKey = 41;       // button 32
    static constexpr int kRow3SourceKey = 44;     // button 35

    void SetUp() override
    {
        TsxDataStoreFixture::SetUp();
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02"), 1);
        CQX7Editor controller(EditorContext{&store, {}});
        FillMkpCatalogue(controller);
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
        Prompts().Reset();
    }

    PanelEditorContext Context()
    {
        PanelEditorContext context;
        context.store = &store;
        context.localTime = [] { return LocalTime(2026, 12, 14, 9, 30, 0); };
        return context;
    }

    // A fresh editor of a model of the family, as the program makes it.
    std::unique_ptr<CMkpSmallEditor> Editor(const std::string& model = "MKP-XY")
    {
        std::unique_ptr<CRlpEditor> editor = MkpSmallFamily().make(*CModelNames::Find(model), Context());
        return std::unique_ptr<CMkpSmallEditor>(dynamic_cast<CMkpSmallEditor*>(editor.release()));
    }

    // A listed panel of the model, opened from its (empty) stored copy.
    std::unique_ptr<CMkpSmallEditor> NewPanel(const std::string& name, const std::string& model = "MKP-XY")
    {
        auto editor = Editor(model);
        EXPECT_EQ(editor->CreateDeviceRecord(name, model), 1);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    // A fresh editor of the model opened on the stored copy.
    std::unique_ptr<CMkpSmallEditor> Reopen(const std::string& name, const std::string& model = "MKP-XY")
    {
        auto editor = Editor(model);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    // A panel whose stored copy is the text.
    std::unique_ptr<CMkpSmallEditor> PanelFromText(const std::string& text, const std::string& model = "MKP-XY",
                                                   const std::string& name = "TEXT PANEL")
    {
        if (!Listed(name)) {
            EXPECT_EQ(store.CreateDevice(name, model), 1);
        }
        EXPECT_EQ(store.WriteDeviceData(name, text), 1);
        return Reopen(name, model);
    }

    static MkpDrag Drag(DeviceDrag::Kind kind, std::vector<std::string> names, std::vector<std::string> groups = {})
    {
        return {kind, std::move(names), std::move(groups), {}};
    }

    // An entry as "group/function/upper/lower/upper label/lower label".
    static std::string Describe(const CMkpSmallEditor& editor, int entry)
    {
        const CButtonList& keys = editor.GetButtons();
        return std::to_string(keys.GetFunctionGroup(entry)) + "/" + std::to_string(keys.GetFunctionNumber(entry)) + "/" +
               std::to_string(keys.GetUpperDevice(entry)) + "/" + std::to_string(keys.GetLowerDevice(entry)) + "/" +
               keys.GetUpperLabel(entry) + "/" + keys.GetLowerLabel(entry);
    }
};

// Every kind of assignment on an MKP-XY face, through the rules the face uses.
inline void FillMkpXY(CMkpSmallEditor& editor)
{
    const auto drag = [](DeviceDrag::Kind kind, std::vector<std::string> names, std::vector<std::string> groups = {}) {
        return MkpDrag{kind, std::move(names), std::move(groups), {}};
    };
    editor.DropOnEntry(drag(DragKind::Destinations, {"REC     "}), 20, true);  // also the default destination
    editor.DropOnEntry(drag(DragKind::Sources, {"VTR     "}), 23, true);
    editor.DropOnEntry(drag(DragKind::Functions, {"Destination Pair"}, {"Destination Pair Keys"}), 41, true);
    editor.DropOnEntry(drag(DragKind::Destinations, {"MON    2"}), 41, true);
    editor.DropOnEntry(drag(DragKind::Destinations, {"REC     "}), 41, false);
    editor.DropOnEntry(drag(DragKind::Functions, {"Source Pair"}, {"Source Pair Keys"}), 44, true);
    editor.DropOnEntry(drag(DragKind::Sources, {"SERVER 4"}), 44, true);
    editor.DropOnEntry(drag(DragKind::Sources, {"CAM    1"}), 29, true);
    editor.DropOnEntry(drag(DragKind::Destinations, {"MON    1"}), 29, false);
    editor.SetCurrentButton(59);
    editor.AssignFunction("Take", "Panel Functions");
    editor.GetSourceExcludeList().SetValue(1, 1, "CAM    2");
    editor.GetDestExcludeList().SetValue(1, 1, "MON    2");
    editor.GetLevelMap()[3] = -1;
}

}  // namespace velk::test
