#pragma once

#include <string>

#include "controller/HostedEditor.h"
#include "model/AuxGridTable.h"

namespace velk::test {

// The working view as a panel editor sees it: its two sets of auxiliary grids (the screen's,
// and the build set that load mode 2 gets). Every command does nothing.
class TestEditorHost : public CEditorHost {
public:
    TestEditorHost()
    {
        for (AuxGrid grid : {AuxGrid::SourceExclude, AuxGrid::DestinationExclude}) {
            shown.Create(grid);
            build.Create(grid);
        }
    }

    CAuxGridTable& Shown(AuxGrid grid) { return *shown.Get(grid); }
    CAuxGridTable& Build(AuxGrid grid) { return *build.Get(grid); }

    QWidget* HostWidget() override { return nullptr; }
    CAuxGridTable* GetAuxGrid(AuxGrid grid, int loadMode) override { return (loadMode == 2 ? build : shown).Get(grid); }
    void SetCurrentDevice(int typeCode, const std::string& deviceName) override {}
    void RefreshView(const std::string& text) override {}
    void EditorOk(int code, const std::string& name) override {}
    void OnEditorCancel(int code, const std::string& name) override {}
    void OnQuit(int code, const std::string& name) override {}
    void OnProgExit(int code, const std::string& name) override {}
    void ToggleLogicalPhysical(int code, const std::string& name) override {}
    void ToggleMarking(int code, const std::string& name) override {}
    void EditorProgram(int code, const std::string& name) override {}
    void SelectTemplate(int code, const std::string& name) override {}
    void EditorVerify(int code, const std::string& name) override {}
    void EditorAddDevice(int code, const std::string& name) override {}
    void EditorAddGroup(int code, const std::string& name) override {}
    void EditorReplicate(int code, const std::string& name) override {}
    void EditorEditDevice(int code, const std::string& name) override {}
    void EditorGroupDelete(int code, const std::string& name) override {}
    void EditorDelete(int code, const std::string& name) override {}
    void EditorStore(int code, const std::string& name) override {}
    void EditorEditGroupNames(int code) override {}
    void EditorCustomStatus(int code) override {}
    void EditorValidate4CharNames(int code) override {}
    bool OnCommand(int commandId) override { return false; }
    void OnStripButtonRClick(int buttonId) override {}
    void OnStripButtonDblClk(int buttonId) override {}
    void SetOkInProgress(int value) override {}
    void SetCancelInProgress(int value) override {}
    void RaiseRedrawFlag() override {}
    void ActivateSelectedTab(int loadMode) override {}

    CAuxGridSet shown;
    CAuxGridSet build;
};

}  // namespace velk::test
