#pragma once

#include <memory>
#include <string>

#include <QObject>

#include "app/TabList.h"

class CEditorRegistry;
class CMainFrame;
class CMainTabStrip;
class CWorkingView;
class DevMgrCBMsg;
class DlgProgDevStatus;

// The main window's navigation, held by the application object on the frame's behalf: the tab
// list, the view shown, the frame's function-pane switch, and the main tab strip with the parts
// of it that the rest of the program reaches. Everything here is written and read on the
// user-interface thread: the tab list by the document's tab reset (through the frame) and the
// device actions; the view shown by the tab strip, the working view's OK and Cancel, and the
// start-up. The one exception is ForwardDeviceManagerEvent, called on the transfer thread: the
// strip is attached before the worker threads start and detached only after they were waited for.
//
// The navigation calls nothing above it. What the views ask of the tab strip they announce here
// as requests, which the strip carries out while it is the one attached (whoever makes the strip
// attaches it: frame/MainWinTab.h); without a strip they do nothing. The frame listens to the
// other signals; the working view, the strip, the device actions and the list editor raise them.
class CNavigation : public QObject {
    Q_OBJECT

public:
    // The view name of the system diagram, the view the program starts in.
    static constexpr const char* kMainView = "mainview";

    // The strip as whoever makes it hands it over: the strip itself (for the frame and the
    // start-up), the working view in it with its editors, and the program-status page that takes
    // the transfer manager's reports.
    struct StripParts {
        CMainTabStrip* Strip = nullptr;
        CWorkingView* WorkingView = nullptr;
        CEditorRegistry* Editors = nullptr;
        DlgProgDevStatus* ProgramStatus = nullptr;
    };

    CNavigation() = default;
    CNavigation(const CNavigation&) = delete;
    CNavigation& operator=(const CNavigation&) = delete;

    static bool IsMainView(const std::string& view) { return view == kMainView; }
    bool IsMainView() const { return IsMainView(CurrentViewName); }
    void ShowMainView() { CurrentViewName = kMainView; }

    // The tab list becomes "System", "Program", "Sources", "Destinations".
    void InitTabList();

    // --- the strip: attached by whoever makes it, detached before it goes ---
    void AttachStrip(const StripParts& parts) { strip_ = parts; }
    // Detaches the strip when it is the one attached.
    void DetachStrip(const CMainTabStrip* strip);
    bool HasStrip() const { return strip_.Strip != nullptr; }
    // The strip attached, or nullptr.
    CMainTabStrip* Strip() const { return strip_.Strip; }
    // The working view and the editor registry the strip shows; nullptr without a strip.
    CWorkingView* GetWorkingView() const { return strip_.WorkingView; }
    CEditorRegistry* Editors() const { return strip_.Editors; }
    // Hands a transfer report to the working view's program-status page; dropped without a strip.
    void ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report);

    CTabList TabList;
    std::string CurrentViewName;
    // Whether the frame shows its button-function pane (the frame and the start-up write it).
    int FunctionPaneShown = 0;
    // The main frame, while it exists (it registers itself); nullptr in tests without one.
    CMainFrame* MainFrame = nullptr;

signals:
    // --- requests to the strip attached ---
    // The strip is refilled from the tab list ("System" selected).
    void FillMainTabsRequested();
    // The tab of exactly that text is selected the way the program does (no editor is left or
    // loaded); nothing when none has the text.
    void SelectMainTabRequested(const std::string& name);
    // What the selected tab names is loaded (the command buttons' Cancel, the device popup).
    void ActivateSelectedTabRequested(int loadMode);
    // The strip's own idea of what is shown goes back to "System" (OK and Cancel).
    void ResetToSystemTabRequested();

    // --- for the frame ---
    // Shows and hides the frame's panes for the model an editor shows ("AUX" for the lists and
    // the system diagram).
    void ShowPanesForModel(const std::string& model);
    // Hides or shows the frame's button-function pane (the working view's drawing).
    void ShowFunctionPane(bool show);
    // The working view became the frame's active view: the status bar shows the document's
    // path, or the data store's folder.
    void DocumentViewActivated();
    // Status pane 0 shows the text (the list editor's lines); an empty text gives it back its own.
    void ShowStatusText(const std::string& text);
    // The progress bar in status pane 0 (the list editor's validation): a range above 0 shows
    // it at the position, a range of 0 takes it away.
    void ShowStatusProgress(int position, int range);
    // A passing line in the status bar, over pane 0 until the next one: what a command did.
    void ShowStatusMessage(const std::string& text);
    // The user clicked a tab of the strip and its view is loaded: the frame brings the panes to
    // it at once, so that the window is drawn once for the click.
    void TabShown();

private:
    StripParts strip_;
};
