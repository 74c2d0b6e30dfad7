#pragma once

#include <string>

class CEditorRegistry;
class CTabList;
class CWorkingView;

// What the frame and the start-up ask of the main tab strip. The strip (frame/MainWinTab)
// implements it; whoever makes the strip attaches it to the navigation (app/Navigation), which
// holds it for them and calls nothing of it. Nothing outside frame/ holds the strip: the rest of
// the program reaches it through the navigation.
class CMainTabStrip {
public:
    virtual ~CMainTabStrip() = default;

    // The strip rebuilt from the tab list; tab 0 selected.
    virtual void Fill(const CTabList& list) = 0;
    // Selects the first tab whose text equals the name, the way the program does. true when found.
    virtual bool SelectTab(const std::string& name) = 0;
    virtual int GetItemCount() const = 0;
    virtual std::string GetItemText(int index) const = 0;
    virtual int GetCurSel() const = 0;
    // Highlights a tab the way the program does: no leave, no load.
    virtual void SetCurSel(int index) = 0;
    // 1 when the editor shown may be left (its state goes into its edit copy), 0 when the list
    // editor refuses.
    virtual int LeaveCurrentEditor() = 0;
    // Loads what the selected tab names (the command buttons' Cancel, the device popup).
    virtual void ActivateSelectedTab(int loadMode) = 0;
    // The strip's own idea of what is shown goes back to "System" (OK and Cancel).
    virtual void ResetToSystemTab() = 0;

    virtual CWorkingView& WorkingView() = 0;
    virtual CEditorRegistry& Editors() = 0;
};
