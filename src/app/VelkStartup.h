#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <QStringList>

#include "app/RecentFileList.h"
#include "app/SingleInstance.h"
#include "app/printing/ListPrinter.h"
#include "app/printing/ControllerPrinter.h"
#include "app/printing/labels/LabelPrinter.h"
#include "controller/TielinesEditDlg.h"

class CAppFunctionPaneHost;
class CControllerServices;
class CFunctionPaneAdapter;
class CMainFrame;
class CPanelNameIndex;
class CVelkApp;
class CVelkDoc;
class CVelkView;
class CSrcDestEditor;
class QTimer;
class TSThread;
namespace velk {
class CDocumentIo;
}

// The running program around the application object: the start-up in its fixed order, the
// document and the windows it owns, and the shutdown.
//
// Start-up: one instance per user; the recent-file list; the document; the main frame with
// the main view; the command line (a document named on it is opened, else a new one); the
// main tab strip; the worker threads in the order transfer manager, roll call, scheduler; the
// maximised main window showing the system diagram.
//
// Shutdown: Exit, the window's close and a quit signal close the main window (MayCloseWindow);
// a send under way is stopped first, each run saying its end line, and the document is closed
// as every Exit closes it. The application's threads are asked to stop (transfer manager, roll
// call, scheduler) when the program leaves its event loop, and waited for in the same order
// when this object goes, before the windows and the document: no report of a thread can reach
// a window that is gone, and no thread uses a document that is gone.
class CVelkStartup {
public:
    explicit CVelkStartup(CVelkApp& app);
    ~CVelkStartup();
    CVelkStartup(const CVelkStartup&) = delete;
    CVelkStartup& operator=(const CVelkStartup&) = delete;

    // Where the single-instance socket lives (tests give a folder of their own).
    void SetInstanceFolder(const QString& folder) { instanceFolder_ = folder; }
    // The send scheduler's place (kept by the application): the thread that runs the send
    // requests, handed over before the start-up; it is started third and stopped last.
    void SetScheduler(std::unique_ptr<TSThread> scheduler);

    // The start-up sequence. false ends the program: another instance runs (it has been asked
    // to show its window), or the document named on the command line could not be opened.
    bool InitInstance(const QStringList& arguments);
    // Asks the three worker threads to stop, without waiting.
    void ExitInstance();
    // Whether the main window may close, asked by its close (Exit, the window's close button, a
    // quit signal). While a send is under way (CDocTransfer::IsSending) the person is asked
    // whether to stop sending and exit (a quit signal asks nothing); Yes stops every send and
    // closes the window again once each has said its end line; No keeps sending. With nothing
    // sent, the document is closed (CVelkDoc::CloseDocument, which may ask to save; after a quit
    // signal CVelkDoc::CloseForQuit, which asks nothing) and no send may begin any more.
    bool MayCloseWindow();
    // SIGTERM, SIGINT or SIGHUP, whatever box is open: the main window closes as after Exit's
    // Yes, without the question about sending or saving. Every box open ends as if closed (a
    // question as No, or Cancel where it has one), and so does every box that opens until the
    // window has gone (the close's own, a send run's dialog); the close is asked again until it
    // goes, since one asked while another is under way is not heard. Heard during the start-up,
    // the program closes once it has started.
    void CloseOnQuitSignal();
    static constexpr int kQuitRetryMs = 50;

    // The steps of the start-up, in their order.
    // true when no other instance runs; otherwise the other one was asked for its window.
    bool ClaimSingleInstance();
    // The main frame with its toolbar, status bar, panes and menu, and the main view in it.
    void CreateMainWindow();
    // The document named on the command line is opened, else a new one is made; then the main
    // tab strip is created and filled. false when the named document could not be opened.
    bool ProcessCommandLine(const QStringList& arguments);
    // Every panel family's editors: the working view's objects, the store's deletion replay and
    // the send runs' refresh, all with the program's panel editor context.
    void InstallPanelFamilies();
    void StartWorkerThreads();
    // The scheduler that serves the send commands, made (not started) when none was handed over.
    void MakeScheduler();
    // Maximised, showing the system diagram, with the refresh flags raised.
    void ShowMainWindow();

    CVelkDoc* Document() const { return document_.get(); }
    // What the panels' stored configurations name; null before the panel families are installed.
    const std::shared_ptr<CPanelNameIndex>& PanelNames() const { return panelNames_; }
    CMainFrame* MainFrame() const { return frame_.get(); }
    CVelkView* View() const { return view_; }
    CRecentFileList& RecentFiles() { return recentFiles_; }
    velk::CDocumentIo* DocumentIo() const { return io_.get(); }

    // A later start asked for the window: restore it when minimised, bring it and its active
    // dialog to the top.
    void RaiseMainWindow();

    // The application's commands.
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    void OnBroadcastSubnet();
    // "Diagnostic: Auto Pgm Cycle": the scheduler's cycle switch and interval through dialog 329.
    void OnAutoProgramCycle();
    // The address the roll call broadcasts to; the roll-call thread reads it at every call.
    std::string BroadcastAddress() const;
    void SetBroadcastAddress(const std::string& address);
    // What the tie-line editor's print buttons call: the request is recorded on the
    // application and printed at once through the main view; kind -1 (the editor opening)
    // clears the request.
    TielinePrintRequest ControllerPrintRequest();

private:
    void WireCommands();
    // The commands that change the document, its device list or the data store are refused
    // while a send run holds the document; the others always run.
    void GuardDocumentCommands();
    // Every send stopped, the automatic cycle off; the main window closes once each send has
    // said its end line.
    void StopSending();
    // With nothing sent: the document closed as every Exit closes it (it may ask to save), and
    // from then on every send the scheduler might still begin ends at once. false when the
    // person stays (the sending stopped for this Exit works again).
    bool CloseDocumentOnExit();
    // One step of a quit: the boxes open ended, the window's close asked; the watch ends once
    // the window has gone.
    void QuitStep();
    // The source/destination list editor of the working view, or nullptr.
    CSrcDestEditor* ListEditor() const;
    void WirePrinting();
    // The button-function pane over the application state.
    void InstallFunctionPane();
    // The document's open edit sessions: saved with the document, closed by OK and Cancel,
    // ended with their tabs when a document is made or opened.
    void InstallEditSessions();
    // Before the open edit sessions are saved: when the tab shown is one of the tab list's, the
    // editor shown is left as a tab change does (LeaveShownEditor); true then. false without a
    // strip or while it shows a tab the list does not hold.
    bool LeaveShownEditorForSave();
    // The editor shown left as a tab change to "System" leaves it (a device's editor writes its
    // edit copy, the list may ask to store its changes), then "System" shown. false, with the
    // list still shown, when the list refuses to be left. A list stored on the way marks the
    // document modified: its change is in the store, which only a save keeps.
    bool LeaveShownEditor();
    // The contents of the two device panes.
    void InstallPanes();
    // The recent-file list, the caption and the roll call's broadcast address follow the
    // document.
    void FollowDocument();
    void Report(const char* event) const;

    CVelkApp& app_;
    QString instanceFolder_;
    std::unique_ptr<CSingleInstance> instance_;
    bool started_ = false;
    // A quit signal is closing the window; whether the automatic cycle was on at a stop.
    bool quitting_ = false;
    bool cycleWasOn_ = false;
    // Repeats QuitStep until the window has gone (a child of the main window).
    QTimer* quitWatch_ = nullptr;
    bool quitClosing_ = false;  // the quit has asked the shown window to close
    bool closeWaiting_ = false;  // a close heard during work on the window's thread comes after it
    CRecentFileList recentFiles_;
    // The document outlives the windows and the threads, which use it.
    std::unique_ptr<CVelkDoc> document_;
    // What the panels' stored configurations name (a deletion's replay asks it), kept by the
    // document's store; its read ahead ends before the document goes.
    std::shared_ptr<CPanelNameIndex> panelNames_;
    // The document's imports and exports, with their commands.
    std::unique_ptr<velk::CDocumentIo> io_;
    std::string documentPath_;
    // Used by the panes, which the frame holds.
    std::unique_ptr<CControllerServices> controller_;
    // The function pane's host and the frame's adapter to it; the frame holds the pane.
    std::unique_ptr<CAppFunctionPaneHost> functionHost_;
    std::unique_ptr<CFunctionPaneAdapter> functionAdapter_;
    std::unique_ptr<CMainFrame> frame_;
    CVelkView* view_ = nullptr;
    // The page routines of the main view's printing.
    std::unique_ptr<CListPrinter> printer_;
    std::unique_ptr<CControllerPrinter> controllerPrinter_;
    std::unique_ptr<CLabelPrinter> labelPrinter_;
    mutable std::mutex broadcastLock_;
    std::string broadcastAddress_;
};
