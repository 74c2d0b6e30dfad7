#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QCursor>
#include <QPointer>

#include "app/TabList.h"
#include "app/printing/labels/ButtonLabelTable.h"

class CMainFrame;
class CMainTabStrip;
class CDevTypeList;
class CVelkDoc;
class CWorkingView;
class DevMgrCBMsg;
class DeviceManager;
class TSConnectorThread;
class TSThread;

// The program's version as the About box and the version file show it (with its leading blank).
inline constexpr const char* kVelkVersionText = " Version 3.5.31";

// One row of an event table of the settings: the event's display name and its active text,
// "1" for active and "0" for not. Rows are known by their position, never by their name.
struct EventSetting {
    std::string Name;
    std::string Active;

    bool IsActive() const { return Active == "1"; }
};

// The application object: the state that every part of the program reads or writes. It is
// a plain object; main() creates the QApplication and one CVelkApp and installs it, so that
// the rest of the program finds it through CVelkApp::Instance().
//
// The settings values are written on the user-interface thread only. The request and
// refresh flags (and the values other threads read) are atomic.
class CVelkApp {
public:
    // A Datatek exclude-list row: the 8-character name and its replacement.
    struct DataExc {
        std::string Name;
        std::string Replace;
    };

    static constexpr size_t kBackupEventCount = 4;
    static constexpr size_t kExportEventCount = 2;
    // Backup rows by position.
    enum BackupEvent { kBackupOnMenu = 0, kBackupOnOpen = 1, kBackupOnProgram = 2, kBackupOnClose = 3 };
    // Export rows by position.
    enum ExportEvent { kExportManual = 0, kExportAutomatic = 1 };

    CVelkApp();
    // Waits for the worker threads: the transfer manager, then the roll call, then the scheduler.
    ~CVelkApp();
    CVelkApp(const CVelkApp&) = delete;
    CVelkApp& operator=(const CVelkApp&) = delete;

    // The process's application object (null until installed). Returns the one installed before.
    static CVelkApp* Instance();
    static CVelkApp* InstallInstance(CVelkApp* app);

    // The open document; set by whoever creates it.
    CVelkDoc* GetDocument() const { return Document; }
    void SetDocument(CVelkDoc* document) { Document = document; }

    // The working view in the main tab strip; nullptr while the strip does not exist.
    CWorkingView* GetWorkingView() const;

    // --- the worker threads, owned here, started by the start-up ---
    TSConnectorThread* GetConnectorThread() const { return RollCall.get(); }
    DeviceManager* GetDeviceManager() const { return TransferManager.get(); }
    // The send scheduler's place: the thread that runs the send requests is handed over here
    // before the start-up; it is started third and stopped last. nullptr until then.
    TSThread* GetScheduler() const { return Scheduler.get(); }
    void SetScheduler(std::unique_ptr<TSThread> scheduler);
    // Starts the transfer manager, the roll call and the scheduler, in this order; a thread that
    // cannot start is not reported.
    void StartWorkerThreads();
    // Asks the three threads to stop in the same order; with wait, returns once all have ended.
    void StopWorkerThreads(bool wait);
    // The callback the transfer manager reports through, on the thread that made the report;
    // the context is the application.
    static void OnDeviceManagerEvent(void* context, std::unique_ptr<DevMgrCBMsg> report);
    // Hands a report to the working view; dropped while the main tab strip does not exist.
    void ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report);
    // A status text for the program-status page, through the transfer manager.
    void PostGeneralStatus(const std::string& text);
    static std::string GetFamilyName(int family);
    // This computer's IPv4 addresses in dotted form, at most 25 (loopback skipped).
    static std::vector<std::string> GetLocalIPAddresses();

    void ResetLabelPrintSettings();
    void SetDefaultBackupSettings();
    void SetDefaultExportSettings();
    void ClearDatatekExcludeList();
    // The tab list becomes "System", "Program", "Sources", "Destinations".
    void InitTabList();
    // Resets the label-print values and refills the main tab strip from the tab list ("System"
    // selected); the strip itself is left alone until it exists.
    void FillMainTabs();
    // Selects the tab of exactly that text the way the program does (no editor is left or
    // loaded). 1 when one was selected; 0 when none has the text or the strip does not exist.
    int SelectMainTab(const std::string& name);
    // Before the open edit sessions are saved: when the tab shown is one of the tab list's,
    // tab 0 is selected and the editor shown is left (it writes its device's edit copy); true
    // then. false while the strip does not exist or shows a tab the list does not hold.
    bool LeaveShownEditorForSave();

    // --- settings (the settings file) ---
    int EnableAddGroupMessage = 0;
    std::atomic<int> RestoreTieLines{0};  // read by the transfer thread
    int PrintDestColumnSize = 0;
    int ShowDeviceTooltips = 0;
    std::atomic<int> TemplateLoadDepth{0};  // reset by send runs on the scheduler's thread
    int Check4CharNames = 0;
    std::atomic<int> ExportPending{0};  // set by editors, also on the scheduler's thread
    int AllowBackupRename = 0;

    // --- controller print request ---
    int ControllerPrintKind = -1;  // -1 none, 0 tie lines, 1 pools, 2 pools and tie lines
    // The lists of the controller's tie-line dialog; they become null when the dialog's lists
    // go, so a print request never reaches a list that is gone.
    QPointer<QAbstractItemView> PoolPrintList;
    QPointer<QAbstractItemView> TieLinePrintList;

    std::array<EventSetting, kBackupEventCount> BackupEvents;
    std::string BackupDirectory;
    int OpenEnabled = 0;
    int FunctionPaneShown = 0;
    std::array<EventSetting, kExportEventCount> ExportEvents;
    std::string ExportDirectory;
    std::vector<DataExc> DatatekExcludeList;
    DataExc EditedDataExc;  // the row the exclude-list code is reading or writing

    // --- label table (its header says who writes it) ---
    CButtonLabelTable ButtonLabels;

    // --- requests and refresh flags, shared with the worker threads ---
    std::atomic<int> ProgramAllFlag{0};
    std::atomic<int> PanelsOnlyFlag{0};
    std::atomic<int> DeviceTypesChangedFlag{1};
    std::atomic<int> DevicesChangedFlag{1};

    std::string CopiedDeviceName;
    std::string SelectedFunctionName;
    CMainFrame* MainFrame = nullptr;
    // The frame listens: shows and hides its panes for the model an editor shows ("AUX" for
    // the lists and the system diagram).
    std::function<void(const std::string& model)> ShowPanesForModel;
    // The frame listens: hides or shows its button-function pane (the working view's drawing).
    std::function<void(bool show)> ShowFunctionPane;
    // The frame listens: the status bar shows the document's path, or the data store's folder.
    std::function<void()> ShowDocumentPath;
    int CancelInProgress = 0;
    int OkInProgress = 0;
    std::atomic<int> RedrawViewFlag{0};

    // --- device drag ---
    int DragKind = 0;  // 1 a source device, 2 a destination or network device, 3 a key function
    std::string LoadedEditorModel;
    std::optional<QCursor> SavedCursor;
    std::string DragSourceText;
    std::list<std::string> DraggedFunctionNames;
    std::list<std::string> DraggedDeviceNames;
    int DragInProgress = 0;

    CMainTabStrip* MainTabCtrl = nullptr;  // the strip registers itself
    CTabList TabList;
    std::string CurrentViewName;
    int PanelListCounter1 = 0;  // used by the RLP and VDP editors while they fill their lists
    int PanelListCounter2 = 0;
    std::string LevelListText;  // shared by the controller's level lists and dialogs

private:
    CVelkDoc* Document = nullptr;
    // Declared in the reverse of the order they are stopped and waited for.
    std::unique_ptr<TSThread> Scheduler;
    std::unique_ptr<TSConnectorThread> RollCall;
    std::unique_ptr<DeviceManager> TransferManager;
};
