#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "app/TabList.h"

class CEditorRegistry;
class CMainFrame;
class CMainTabStrip;
class CWorkingView;
class DevMgrCBMsg;

// The main window's navigation, held by the application object on the frame's behalf: the tab
// list, the view shown, the frame's function-pane switch, and the main tab strip behind this
// face. Everything here is written and read on the user-interface thread: the tab list by the
// document's tab reset (through the frame) and the device actions; the view shown by the tab
// strip, the working view's OK and Cancel, and the start-up. The one exception is
// ForwardDeviceManagerEvent, called on the transfer thread: the strip is attached before the
// worker threads start and detached only after they were waited for.
//
// Without a strip (before the main view made it, or in a test that has none) the strip's
// operations do nothing and its queries answer none.
//
// The frame listens to the three signals; the working view, the strip and the device actions
// raise them.
class CNavigation : public QObject {
    Q_OBJECT

public:
    // The view name of the system diagram, the view the program starts in.
    static constexpr const char* kMainView = "mainview";

    CNavigation() = default;
    CNavigation(const CNavigation&) = delete;
    CNavigation& operator=(const CNavigation&) = delete;

    static bool IsMainView(const std::string& view) { return view == kMainView; }
    bool IsMainView() const { return IsMainView(CurrentViewName); }
    void ShowMainView() { CurrentViewName = kMainView; }

    // --- the strip: attached by whoever makes it (the main view), detached before it goes ---
    void AttachStrip(CMainTabStrip* strip) { strip_ = strip; }
    // Detaches the strip when it is the one attached.
    void DetachStrip(const CMainTabStrip* strip);
    bool HasStrip() const { return strip_ != nullptr; }

    // The tab list becomes "System", "Program", "Sources", "Destinations".
    void InitTabList();
    // Refills the strip from the tab list ("System" selected).
    void FillMainTabs();
    // Selects the tab of exactly that text the way the program does (no editor is left or
    // loaded). 1 when one was selected; 0 when none has the text or there is no strip.
    int SelectMainTab(const std::string& name);
    // Before the open edit sessions are saved: when the tab shown is one of the tab list's,
    // tab 0 is selected and the editor shown is left (it writes its device's edit copy); true
    // then. false without a strip or while it shows a tab the list does not hold.
    bool LeaveShownEditorForSave();
    // Loads what the selected tab names (the command buttons' Cancel, the device popup).
    void ActivateSelectedTab(int loadMode);
    // The strip's own idea of what is shown goes back to "System" (OK and Cancel).
    void ResetToSystemTab();
    // The strip's tab texts, left to right, and the index of the selected one (-1 without a strip).
    std::vector<std::string> TabTexts() const;
    int SelectedTab() const;

    // The working view and the editor registry the strip shows; nullptr without a strip.
    CWorkingView* GetWorkingView() const;
    CEditorRegistry* Editors() const;
    // Hands a transfer report to the working view; dropped without a strip.
    void ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report);

    CTabList TabList;
    std::string CurrentViewName;
    // Whether the frame shows its button-function pane (the frame and the start-up write it).
    int FunctionPaneShown = 0;
    // The main frame, while it exists (it registers itself); nullptr in tests without one.
    CMainFrame* MainFrame = nullptr;

signals:
    // Shows and hides the frame's panes for the model an editor shows ("AUX" for the lists and
    // the system diagram).
    void ShowPanesForModel(const std::string& model);
    // Hides or shows the frame's button-function pane (the working view's drawing).
    void ShowFunctionPane(bool show);
    // The status bar shows the document's path, or the data store's folder.
    void ShowDocumentPath();

private:
    CMainTabStrip* strip_ = nullptr;
};
