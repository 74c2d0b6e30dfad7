#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panels/mkp_common/MkpFileCatalogue.h"
#include "panels/mkp_common/MkpStoreFixture.h"
#include "panels/mkp_template/Mkp32Editor.h"
#include "panels/mkp_template/Mkp48Editor.h"

namespace velk::test {

// The template panels on the MKP test configuration (MkpStoreFixture). Panels are opened with a
// run's controller model (the stored controller with a source custom status for VTR 3, "LIVE"
// on level 1), as a send run reads it.
class MkpTemplateFixture : public MkpStoreFixture {
protected:
    static constexpr DeviceDrag::Kind kSources = DeviceDrag::Kind::Sources;
    static constexpr DeviceDrag::Kind kDestinations = DeviceDrag::Kind::Destinations;
    static constexpr DeviceDrag::Kind kFunctions = DeviceDrag::Kind::Functions;

    // The device names and golden-file stem of a model.
    struct Golden {
        const char* model;
        const char* stem;
        const char* device;
        const char* templatePanel;
    };
    static constexpr Golden kGoldens[] = {
        {"MKP-48", "mkp48", "PNL1", "PNL2"},
        {"MKP-32", "mkp32", "P32", "T32"},
    };

    void SetUp() override
    {
        MkpStoreFixture::SetUp();
        ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        controller.SrcCustomStatus.push_back(LiveStatus());
    }

    std::unique_ptr<CMkpTemplateEditor> Editor(const std::string& model,
                                               std::tm today = LocalTime(2024, 3, 5, 10, 0, 0))
    {
        if (model == "MKP-32")
            return std::make_unique<CMkp32Editor>(Context(today));
        return std::make_unique<CMkp48Editor>(Context(today));
    }

    // An editor opened on a listed device of the model (listed now when it is not yet), its stored
    // copy read through the run's controller model.
    std::unique_ptr<CMkpTemplateEditor> Open(const std::string& name, const std::string& model)
    {
        if (!Listed(name))
            AddPanel(name, model);
        auto editor = Editor(model);
        EXPECT_EQ(editor->LoadDeviceWithController(name, CRlpEditor::kLoadStored, controller), 1);
        return editor;
    }

    static DeviceDrag Drag(DeviceDrag::Kind kind, std::vector<std::string> names) { return {kind, std::move(names)}; }

    // An entry as "group function upper lower".
    static std::string Key(const CMkpTemplateEditor& editor, int entry)
    {
        const CButtonList& keys = editor.GetButtons();
        return std::to_string(keys.GetFunctionGroup(entry)) + " " + std::to_string(keys.GetFunctionNumber(entry)) +
               " " + std::to_string(keys.GetUpperDevice(entry)) + " " + std::to_string(keys.GetLowerDevice(entry));
    }

    // The golden files' template panel of a model, stored: on the MKP-48 VTR 3 on source key 6,
    // MON 1 on destination key 7 (its default destination) and VTR 3 on source row 6; on the
    // MKP-32 MON 1 on key 3 and VTR 3 on source row 3.
    void StoreTemplate(const Golden& golden)
    {
        auto editor = Open(golden.templatePanel, golden.model);
        if (std::string(golden.model) == "MKP-48") {
            editor->DropOnKey(6, true, Drag(kSources, {"VTR    3"}));
            editor->DropOnKey(7, true, Drag(kDestinations, {"MON    1"}));
            editor->DropOnGrid(6, {"VTR    3"});
        } else {
            editor->DropOnKey(3, true, Drag(kDestinations, {"MON    1"}));
            editor->DropOnGrid(3, {"VTR    3"});
        }
        ASSERT_EQ(editor->StoreToDataStore(golden.templatePanel), 1);
    }

    // The golden files' filled panel, made by drops, with the template of StoreTemplate. MKP-48:
    // source pair key 0 (VTR 3 upper, CAM1 lower), SRV 7 on key 1, REC 2 on key 2 (the default
    // destination), destination pair key 3 (MON 1 upper, REC 2 lower), the unit key "Unit 03"
    // on key 4, "Chop" on key 5, CAM1 on key 6 and nothing on key 7, both inheriting, CAM1 on
    // source row 5 and SRV 7 on source row 6, inheriting. MKP-32: REC 2 on keys 0 and 3 (key 3
    // inheriting), MON 1 on key 2, CAM1 on row 2, SRV 7 on row 3 (inheriting). Both: the default
    // destination inherits, a level map with a changed and a removed level, a customer name, a
    // file format and source custom status on.
    static void Fill(CMkpTemplateEditor& editor, const Golden& golden)
    {
        if (std::string(golden.model) == "MKP-48") {
            editor.DropOnKey(0, true, Drag(kFunctions, {"Source Pair"}), {"Source Pair Keys"});
            editor.DropOnKey(0, true, Drag(kSources, {"VTR    3"}));
            editor.DropOnKey(0, false, Drag(kSources, {"CAM1    "}));
            editor.DropOnKey(1, true, Drag(kSources, {"SRV    7"}));
            editor.DropOnKey(2, true, Drag(kDestinations, {"REC    2"}));
            editor.DropOnKey(3, true, Drag(kFunctions, {"Destination Pair"}), {"Destination Pair Keys"});
            editor.DropOnKey(3, true, Drag(kDestinations, {"MON    1"}));
            editor.DropOnKey(3, false, Drag(kDestinations, {"REC    2"}));
            editor.DropOnKey(4, true, Drag(kFunctions, {"Unit 03"}), {"Device Keys"});
            editor.DropOnKey(5, true, Drag(kFunctions, {"Chop"}), {"Panel Functions"});
            editor.DropOnKey(6, true, Drag(kSources, {"CAM1    "}));
            editor.DropOnGrid(5, {"CAM1    ", "SRV    7"});
            editor.ChooseTemplate(golden.templatePanel);
            editor.ToggleKeyInherit(6);
            editor.ToggleKeyInherit(7);
            editor.OnSourceGridInheritToggle(6, 1, -1);
        } else {
            editor.DropOnKey(0, true, Drag(kDestinations, {"REC    2"}));
            editor.DropOnKey(2, true, Drag(kDestinations, {"MON    1"}));
            editor.DropOnKey(3, true, Drag(kDestinations, {"REC    2"}));
            editor.DropOnGrid(2, {"CAM1    ", "SRV    7"});
            editor.ChooseTemplate(golden.templatePanel);
            editor.ToggleKeyInherit(3);
            editor.OnSourceGridInheritToggle(3, 1, 1);
        }
        editor.OnDefaultDestinationDblClk();
        editor.ToggleCustomStatus(1);
        editor.GetLevelMap()[3] = -1;
        editor.GetLevelMap()[5] = 9;
        editor.GetHeader().customerName = "ACME";
        editor.GetHeader().fileFormat = "01.02";
    }

    // The run's controller model the panels read.
    CQX7Editor controller{StoreContext()};
};

}  // namespace velk::test
