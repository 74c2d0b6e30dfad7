#pragma once

#include <string>
#include <vector>

#include "app/frame/MainFrame.h"
#include "panels/framework/FuncDockingWnd.h"

class CVelkApp;

// The button-function pane's view of the application state: the current view name, the
// selected function group, the key-function drag (shared with the device drags and
// ended by the working view at the button release), the open document and the roll call.
class CAppFunctionPaneHost : public CFunctionPaneHost {
public:
    explicit CAppFunctionPaneHost(CVelkApp& app) : app_(app) {}

    std::string CurrentViewName() const override;
    void SetSelectedFunctionGroup(const std::string& group) override;
    void FunctionDblClk(const std::string& viewName, const std::string& function, const std::string& group) override;
    void SetDraggedFunctions(const std::vector<std::string>& names, const std::vector<std::string>& groups,
                             const std::string& dragName) override;
    void StartFunctionDrag() override;
    bool IsDragging() const override;
    void EndDrag() override;
    std::string GetDragName() const override;
    CTsxDataStore* GetDataStore() override;
    bool FindDiscoveredDevice(const std::string& name, CDeviceRecord& record) override;
    void SetDocumentModified() override;
    void RefreshWorkingView(const std::string& viewName) override;

private:
    CVelkApp& app_;
};

// The frame's function pane: the frame's rebuild request goes to the pane.
class CFunctionPaneAdapter : public CFunctionPaneContent {
public:
    explicit CFunctionPaneAdapter(CFuncDockingWnd& pane) : pane_(pane) {}
    void RebuildFunctionTree(CFunctionFileMgr& catalogue) override { pane_.RebuildFunctionTree(catalogue); }

private:
    CFuncDockingWnd& pane_;
};
