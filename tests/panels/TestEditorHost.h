#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/AuxGridTable.h"

namespace velk::test {

// The working view as a panel editor sees it: its two sets of auxiliary grids (the screen's,
// and the build set that load mode 2 gets), a window when a test gives one, the drag in
// progress, the grids' row hit test and the editors it holds as a test sets them. The device the editor announces,
// the strip's messages and the areas the editor asks to repaint are recorded; every other command does nothing.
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
    // Whether the editor asked for exactly this area to be repainted.
    bool Invalidated(const QRect& area) const
    {
        return std::find(invalidated.begin(), invalidated.end(), area) != invalidated.end();
    }

    QWidget* HostWidget() override { return window; }
    CAuxGridTable* GetAuxGrid(AuxGrid grid, int loadMode) override { return (loadMode == 2 ? build : shown).Get(grid); }
    DeviceDrag GetDeviceDrag() const override { return drag; }
    int GridRowAt(AuxGrid grid, QPoint point) const override { return rowAt ? rowAt(grid, point) : -1; }
    bool HoldsEditor(const CHostedEditor& editor) const override
    {
        return std::find(held.begin(), held.end(), &editor) != held.end();
    }
    void SetCurrentDevice(int typeCode, const std::string& deviceName) override
    {
        messages.push_back("device " + std::to_string(typeCode) + " " + deviceName);
    }
    void RefreshView(const std::string& text) override { messages.push_back("refresh"); }
    // Recorded, and passed on to the window as the working view passes it to its viewport.
    void InvalidateRect(const QRect& area) override
    {
        invalidated.push_back(area);
        if (window != nullptr)
            window->update(area);
    }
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
    bool OnCommand(int commandId) override
    {
        messages.push_back("command " + std::to_string(commandId));
        return true;
    }
    void OnStripButtonRClick(int buttonId) override { messages.push_back("right click " + std::to_string(buttonId)); }
    void OnStripButtonDblClk(int buttonId) override { messages.push_back("double click " + std::to_string(buttonId)); }
    void SetOkInProgress(int value) override {}
    void SetCancelInProgress(int value) override {}
    void RaiseRedrawFlag() override {}
    void ActivateSelectedTab(int loadMode) override {}

    CAuxGridSet shown;
    CAuxGridSet build;
    QWidget* window = nullptr;
    DeviceDrag drag;
    std::function<int(AuxGrid, QPoint)> rowAt;
    // The editors the view holds (the others only borrow it).
    std::vector<const CHostedEditor*> held;
    std::vector<std::string> messages;
    std::vector<QRect> invalidated;
};

}  // namespace velk::test
