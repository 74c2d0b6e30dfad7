#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"
#include "panels/rlp_vdp/CatalogueDeletion.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/VdpPassCode.h"
#include "panels/rlp_vdp/VdpTestFiles.h"
#include "store/TsxDataStoreFixture.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

// A configuration in a real store: the document's two logical objects and, when a test asks
// for it, a controller whose catalogues hold the devices below in their groups.
//
// sources (slot order): 12 "CAM1    " "CAM1" (CAM / C, levels 1 3), 1 "CAM    1" "C  1" (CAM / C,
// 1 2), 5 "VTR    1" "V  1" (VTR / V, 1 2 3); destinations: 3 "MON    1" "M  1" (MON / M, 1),
// 4 "MON    2" "M  2" (MON / M, 1 2). The controller keeps its names eight characters wide.
class VdpFamilyTest : public TsxDataStoreFixture {
protected:
    static constexpr const char* kController = "QX7";
    static constexpr const char* kCam1 = "CAM1    ";
    static constexpr const char* kCam = "CAM    1";
    static constexpr const char* kVtr = "VTR    1";
    static constexpr const char* kMon1 = "MON    1";
    static constexpr const char* kMon2 = "MON    2";

    void SetUp() override
    {
        TsxDataStoreFixture::SetUp();
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);
        vdp::ResetPassCodePreset();
        Prompts().Reset();
    }
    void TearDown() override { vdp::ResetPassCodePreset(); }

    void MakeController()
    {
        ASSERT_EQ(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02"), 1);
        CQX7Editor controller(EditorContext{&store, {}});
        FillCatalogues(controller);
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }

public:
    // The catalogues and groups above, in the controller model or alone.
    static void FillCatalogues(CControllerCatalogue& catalogue) { FillVdpCatalogues(catalogue); }

protected:
    static void AddDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4,
                          int group, const std::vector<int>& levels)
    {
        AddGroupedDevice(list, index, name8, name4, group, levels);
    }

    PanelEditorContext Context(std::tm now = LocalTime(2026, 12, 14, 9, 30, 0))
    {
        PanelEditorContext context;
        context.store = &store;
        context.localTime = [now] { return now; };
        return context;
    }

    std::unique_ptr<CVdpEditor> Editor(const std::string& model)
    {
        return std::make_unique<CVdpEditor>(Context(), model);
    }

    // An editor of the model on a listed panel that has just been created (its stored copy
    // empty), with the controller's catalogue loaded.
    std::unique_ptr<CVdpEditor> NewPanel(const std::string& model, const std::string& name = "PANEL")
    {
        auto editor = Editor(model);
        EXPECT_EQ(editor->CreateDeviceRecord(name, model), 1);
        EXPECT_EQ(editor->LoadDeviceInView(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

public:
    // The two names of a grid row, "name8|name4".
    static std::string RowText(const CVdpEditor& editor, VdpGrid grid, int row)
    {
        return RowText(editor.GetGrid(grid), row);
    }
    static std::string RowText(const CAuxGridTable& table, int row) { return VdpRowText(table, row); }

    // The rows of a grid that hold a name, as "row:name8|name4".
    static std::vector<std::string> FilledRows(const CVdpEditor& editor, VdpGrid grid)
    {
        return FilledRows(editor.GetGrid(grid));
    }
    static std::vector<std::string> FilledRows(const CAuxGridTable& table) { return VdpFilledRows(table); }

    // The golden pieces (VdpTestFiles.h).
    static std::string Piece(const std::string& name) { return VdpPiece(name); }
    static std::string Pieces(std::initializer_list<const char*> names) { return VdpPieces(names); }
    static std::string Repeated(const std::string& piece, int times) { return VdpRepeated(piece, times); }
    static std::string Flash(const std::string& systemName) { return VdpFlash(systemName); }
};

}  // namespace velk::test
