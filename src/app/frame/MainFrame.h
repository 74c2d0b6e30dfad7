#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>

#include "app/frame/DockingPaneContent.h"

class CFunctionFileMgr;
class CVelkApp;
class CVelkDoc;
class CVelkView;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

// What the frame asks of the button-function pane.
class CFunctionPaneContent {
public:
    virtual ~CFunctionPaneContent() = default;
    virtual void RebuildFunctionTree(CFunctionFileMgr& catalogue) = 0;
};

// Whether a command can be chosen now and the check mark it shows.
struct CommandState {
    bool Enabled = true;
    bool Checkable = false;
    bool Checked = false;
};

// The program's main window: menu 128, toolbar 128, the status bar, the three docking panes at
// the right (button functions, active devices, device types) and the main view in the middle.
// It also runs the program's only timer, which turns the refresh flags that the worker threads
// raise into window updates on the user-interface thread.
//
// Commands: every menu and toolbar command is a number. A command runs the handler installed
// for it; a command without a handler is greyed, and a command whose enable rule says no is
// neither shown enabled nor run (also when its accelerator is pressed). Save refused by its
// rule (Ctrl+S, or a click on the greyed item, while another tab than "System" is shown) says
// in the status bar where it works, so that nobody takes the document for saved.
class CMainFrame : public QMainWindow {
public:
    enum Pane { kFunctionPane = 0, kActiveDevicesPane = 1, kDeviceTypesPane = 2 };

    static constexpr int kRefreshTimerId = 1;
    static constexpr int kRefreshIntervalMs = 100;
    // Where the toolbar and docking layout is kept between runs.
    static constexpr const char* kLayoutKey = "Software\\MyCompany\\Velk\\v1.0";
    static constexpr int kFunctionPaneHeight = 150;
    static constexpr int kActiveDevicesPaneHeight = 150;
    static constexpr int kDeviceTypesPaneHeight = 220;
    static constexpr int kRedockedPaneHeight = 220;
    static constexpr int kPaneWidth = 220;
    // The status line of a Save refused outside the System tab: Ctrl+S in an editor looks like a
    // save, so the line says that nothing was saved and where Save works.
    static constexpr const char* kSaveRefusedText =
        "Save from the System tab: nothing was saved, as Save works only while the System tab is shown.";
    // The status line while the first roll call runs: until its passes are over the diagram shows
    // every device as off the network and the active-devices pane is empty.
    static constexpr const char* kLookingForDevicesText = "Looking for devices on the network...";

    explicit CMainFrame(CVelkApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the toolbar, the status bar, the panes and the menu, restores the saved layout,
    // starts the refresh timer and makes this the application's main frame. 0 on success.
    int OnCreate();
    // The main view fills the client area.
    void SetView(CVelkView* view);
    // The frame follows the document, the one place its announcements are connected: its path
    // and the send runs' start and end lines go into the status bar, a tab reset refills the
    // main tab strip with the system diagram shown, a change of devices raises the refresh flags.
    void ListenTo(CVelkDoc& document);
    CVelkView* GetView() const { return view_; }

    // --- enable rules: plain functions of the current view name and the settings ---
    // 1 for the 34 panel models whose editors bar sending configurations, else 0.
    static int IsPanelEditorView(const std::string& viewName);
    // Print and print setup: not for the system diagram, the program-status page, the VDP
    // models and "MKPUMD".
    static bool IsPrintEnabled(const std::string& viewName);
    // Print preview: as print, and not for the controller either.
    static bool IsPrintPreviewEnabled(const std::string& viewName);
    // The 18 MKP models for which the three panes are laid out afresh.
    static bool IsMkpPaneModel(const std::string& name);
    // The rule of one command. The rule of "Open" also stores its result in
    // CRefreshFlags::OpenEnabled, and the rule of the hexadecimal-names item switches hexadecimal
    // device names on, as every opening of the View menu does.
    static CommandState CommandRule(int id, CVelkApp& app);

    // --- commands ---
    using CommandHandler = std::function<void()>;
    // Installs the work of a command; an empty handler removes it (the command greys). With
    // available given, the command also greys while it returns false (the work needs a part
    // that is not there).
    void SetCommandHandler(int id, CommandHandler handler, std::function<bool()> available = {});
    bool HasCommandHandler(int id) const;
    // The rule, the handler and the frame's own states (toolbar, status bar) together.
    CommandState GetCommandState(int id);
    // Every command that runs goes through the guard, which runs its handler or refuses it
    // (the start-up refuses the commands that change the document while a send run is on).
    using CommandGuard = std::function<void(int id, const CommandHandler& handler)>;
    void SetCommandGuard(CommandGuard guard) { guard_ = std::move(guard); }
    // Runs a command when its state allows it; true when it ran. A refused Save says why in the
    // status bar.
    bool OnCommand(int id);
    QAction* Action(int id) const;
    QMenu* Menu(const std::string& title) const;
    // Brings the actions of a menu, or of the toolbar, up to date.
    void UpdateMenuCommands(QMenu* menu);
    void UpdateToolbarCommands();
    // The recent-file entries of the File menu (at most four, most recent first).
    void SetRecentFiles(const std::vector<std::string>& paths);
    const std::vector<std::string>& RecentFiles() const { return recentFiles_; }

    // --- the frame's own command handlers (the document's work, through the open document) ---
    void OnDataStore();
    void OnBackupSettings();
    void OnBackupDataStore();
    void OnRestoreDataStore();
    // The "On Program" backup, then the request to the scheduler, which sends within its
    // next pass.
    void OnSendConfigToAll();
    void OnSendConfigToPanels();
    void OnSetupTransferParameters();

    // The caption: the document's title and the program's name.
    void UpdateFrameTitle();
    // Runs after every timer tick's refresh (the application's idle work).
    void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

    // --- status bar ---
    // The rule by which a path fits status pane 0: n = width × 2/11 characters; a longer text
    // shows as "..." and its last n − 6 characters. A pane too narrow for "..." and any of the
    // text shows "..." alone.
    static std::string FitPathToStatusPane(const std::string& text, int paneWidth);
    // Pane 0 takes the text, replacing a status message shown over it; an empty text gives
    // the pane back its own text, the document's path.
    void SetStatusPaneText(int pane, const std::string& text);
    // A line shown over pane 0 (a send run's start and end) until something else is said
    // there; the pane's own text stays underneath.
    void ShowStatusMessage(const std::string& text);
    // Takes the status message away while it is still that text; another one shown since stays.
    void EndStatusMessage(const std::string& text);
    std::string GetStatusMessage() const;
    QRect GetStatusPaneRect() const;
    QStatusBar* GetStatusBar() const;
    std::string GetStatusPaneText() const;
    // A list's line in pane 0 (its validation): the pane keeps a line such as "Index 12 is
    // repeated" also when the view is activated again or the window resized, until the list
    // gives the pane back (an empty text) or the document's path changes.
    void ShowListStatus(const std::string& text);
    // The progress bar over the right half of pane 0 while a list is validated: a range above
    // 0 shows it at the position, a range of 0 takes it away.
    void SetStatusProgress(int position, int range);
    QProgressBar* StatusProgress() const { return statusProgress_; }
    // What pane 0 shows when nothing else is said: the document's path, or the data store's
    // folder when the document has none. By default read from the open document.
    void SetDocumentPathSource(std::function<std::string()> source) { documentPath_ = std::move(source); }

    // --- panes ---
    QDockWidget* DockPane(Pane pane) const { return panes_[pane]; }
    // The widget a pane shows and the part of it that the timer refreshes.
    void SetPaneContent(Pane pane, QWidget* widget, CDockingPaneContent* content);
    void SetFunctionPaneContent(QWidget* widget, CFunctionPaneContent* content);
    // Lays the panes out for a view: for the MKP models the three afresh, function pane first;
    // for every name the two device panes are made visible where they are hidden.
    void ShowDockingWindowsForModel(const std::string& name);
    void OnHideFunctionPane();
    void OnShowFunctionPane();
    void OnRebuildFunctionTree(CFunctionFileMgr& catalogue);

    // --- refresh timer ---
    void OnTimer(int timerId);
    // The panes' refresh and the working view's repaint that the flags ask for, made at once
    // for a tab the user clicked (CNavigation::TabShown) instead of at the next tick.
    void RefreshForShownTab();
    // Adds the document's built-in device types when they are needed (by default the open
    // document's device-type list).
    void SetDeviceTypesFiller(std::function<void()> filler) { fillDeviceTypes_ = std::move(filler); }
    QTimer* RefreshTimer() const { return refreshTimer_; }
    int RefreshCounter() const { return refreshCounter_; }

    // Asked before the window closes (the document's question whether to save); false keeps
    // it open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }
    // Runs once the window has agreed to close (the document's close step).
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    // Writes the settings file after a view switch changed (by default the open document's).
    void SetSettingsWriter(std::function<void()> writer) { saveSettings_ = std::move(writer); }

    void SaveLayout();
    void RestoreLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Clicks on the greyed Save item of the File menu.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    QAction* CreateAction(int id, const QString& text);
    void CreateToolbar();
    void CreateStatusBar();
    void CreatePanes();
    // The right-hand panes' first width: kPaneWidth, or more where the device-type palette's
    // entries need it to show whole.
    int DefaultPaneWidth() const;
    void CreateMenu();
    void AddMenuItems(QMenu* menu, const struct MainMenuItem& popup);
    void InstallOwnCommands();
    // A greyed action takes neither its keys nor clicks: while Save is greyed, both come to
    // OnCommand, which refuses and says why.
    void CatchRefusedSave();
    // The status line that says why a command's rule refused it; nothing for other refusals.
    void TellRefused(int id);
    void ApplyState(QAction* action, int id);
    void DockAtRight(QDockWidget* pane, int height);
    void SaveSettings();
    void ShowDocumentPath();
    void FillStatusPane(const std::string& text);
    // The selected tab's text; the current view name where there is no tab strip.
    std::string ShownTab() const;
    // The timer's steps: the panes refreshed as the flags ask, the working view repainted when
    // asked.
    void RefreshPanes();
    void RedrawViewWhenAsked();

    CVelkApp& app_;
    int refreshCounter_ = 0;
    int timerId_ = 0;
    // The re-entry guard and the start counter of the timer.
    int timerGuard_ = 0;
    int startCounter_ = 0;
    QTimer* refreshTimer_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* statusPane_ = nullptr;
    std::string statusText_;
    bool listStatusHeld_ = false;
    QPointer<QProgressBar> statusProgress_;
    // The tab shown when a Save was refused: the line about it goes once another is.
    std::string refusedSaveTab_;
    std::vector<QLabel*> indicators_;
    QDockWidget* panes_[3] = {nullptr, nullptr, nullptr};
    CDockingPaneContent* activeDevices_ = nullptr;
    CDockingPaneContent* deviceTypes_ = nullptr;
    CFunctionPaneContent* functions_ = nullptr;
    CVelkView* view_ = nullptr;

    std::map<int, QAction*> actions_;
    std::map<int, CommandHandler> handlers_;
    std::map<int, std::function<bool()>> available_;
    CommandGuard guard_;
    std::map<std::string, QMenu*> menus_;
    QMenu* fileMenu_ = nullptr;
    QAction* recentAnchor_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::vector<std::string> recentFiles_;

    std::function<std::string()> documentPath_;
    std::function<void()> fillDeviceTypes_;
    std::function<bool()> closeQuery_;
    std::function<void()> closeHandler_;
    std::function<void()> saveSettings_;
    std::function<void()> idleHook_;
};
