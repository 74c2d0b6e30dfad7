#include "app/VelkStartup.h"

#include <cstdio>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "app/ControllerServices.h"
#include "app/FunctionPaneHost.h"
#include "app/PanelFamilies.h"
#include "app/frame/ActiveDevDockingWnd.h"
#include "app/frame/DevTypeDockingWnd.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/frame/MainWinTab.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/io/DocumentIo.h"
#include "app/printing/labels/EditLabelDlg.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelLauncher.h"
#include "app/printing/labels/LabelPanelSource.h"
#include "app/views/DlgProgDevStatus.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7Editor.h"
#include "model/DeviceDiscovery.h"
#include "model/EditMessage.h"
#include "model/ModelNames.h"
#include "app/dialogs/AutoReprogramDlg.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelNameIndex.h"
#include "platform/AnsweringWork.h"
#include "panels/framework/PrintListDlg.h"
#include "panels/framework/RlpEditor.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"
#include "platform/Prompt.h"
#include "app/dialogs/BroadcastSubnetDlg.h"
#include "transfer/DeviceManager.h"
#include "transfer/ProgramDeviceThread.h"
#include "transfer/TSConnectorThread.h"

namespace {

// Every dialog and message box open ends as if closed: a question as No, or Cancel where it has
// one, a dialog as cancelled.
void EndOpenBoxes()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

constexpr const char* kDefaultBroadcast = "255.255.255.255";
constexpr const char* kOpenFilter = "Vlk file(*.vlk);;All files(*.*)";
// Names a file to which the program appends what it did at start-up, on a raise request and
// at shutdown; the tests that start the program read it.
constexpr const char* kReportVariable = "VELK_SHELL_REPORT";
// Names a PNG file into which the program saves the whole screen once it has settled after
// start-up, to look at how it came up on a real display.
constexpr const char* kScreenshotVariable = "VELK_SHELL_SCREENSHOT";
constexpr int kScreenshotDelayMs = 2000;
// Exit and the window's close while a send is under way.
constexpr const char* kStopSendingQuestion =
    "Configurations are being sent to the devices. Stop sending and exit? The devices that have not "
    "confirmed their configuration are counted as failed.";

// The commands that change the document, its device list or the data store (the send commands
// make the "On Program" backup of the store). Exit is not among them: it asks whether to stop
// a send under way (CVelkStartup::MayCloseWindow).
bool ChangesTheDocument(int id)
{
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_BACKUP_DATASTORE:
    case ID_RESTORE_DATASTORE:
    case ID_SETUP_TRANSFER_PARAMETERS:
    case ID_IMPORT_QX7_CONFIG:
    case ID_IMPORT_PANEL_CONFIG:
    case ID_IMPORT_DATATEK_CONFIG:
    case ID_LOAD_KDX_DEVICE_LIST:
    case ID_SEND_CONFIG_TO_ALL:
    case ID_PROGRAM_DEVICES:
    case ID_SEND_CONFIG_TO_PANELS:
    case ID_PROGRAM_ALL_PANELS:
        return true;
    default:
        return id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST;
    }
}

}  // namespace

CVelkStartup::CVelkStartup(CVelkApp& app)
    : app_(app), instanceFolder_(CSingleInstance::DefaultFolder()), broadcastAddress_(kDefaultBroadcast)
{
}

CVelkStartup::~CVelkStartup()
{
    // The threads end before the windows and the document they report to and work on.
    if (velk::CurrentDeviceDiscovery() == app_.GetConnectorThread())
        velk::InstallDeviceDiscovery(nullptr);
    app_.StopWorkerThreads(true);
    if (panelNames_) {
        panelNames_->Stop();
        document_->Store.SetPanelTextWatcher(nullptr);
    }
    if (started_)
        Report("threads stopped");
    if (app_.Navigation.MainFrame == frame_.get())
        app_.Navigation.MainFrame = nullptr;
    if (app_.GetDocument() == document_.get())
        app_.SetDocument(nullptr);
}

bool CVelkStartup::InitInstance(const QStringList& arguments)
{
    if (!ClaimSingleInstance())
        return false;
    recentFiles_.ReadList();
    CreateMainWindow();
    if (!ProcessCommandLine(arguments))
        return false;
    StartWorkerThreads();
    ShowMainWindow();
    started_ = true;
    Report("started");
    const QString screenshot = qEnvironmentVariable(kScreenshotVariable);
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(kScreenshotDelayMs, frame_.get(), [this, screenshot] {
            if (QScreen* screen = frame_->screen())
                screen->grabWindow(0).save(screenshot, "PNG");
            Report("screenshot");
        });
    }
    return true;
}

bool CVelkStartup::ClaimSingleInstance()
{
    instance_ = std::make_unique<CSingleInstance>(instanceFolder_);
    if (!instance_->Claim())
        return false;
    instance_->SetRaiseHandler([this] { RaiseMainWindow(); });
    return true;
}

bool CVelkStartup::ProcessCommandLine(const QStringList& arguments)
{
    document_ = std::make_unique<CVelkDoc>(app_.DocumentParts());
    app_.SetDocument(document_.get());
    frame_->ListenTo(*document_);
    io_ = std::make_unique<velk::CDocumentIo>(app_, *document_);
    io_->WireCommands(*frame_);
    // This computer's address and the settings file are in place before any document is
    // opened: a document opened from the command line skips the new step, which is where
    // they are read otherwise, and a later write of the settings would store the defaults.
    document_->SetMountPointToThisComputer();
    document_->LoadSettings();

    QString file;
    for (const QString& argument : arguments) {
        if (!argument.startsWith('-')) {
            file = QFileInfo(argument).absoluteFilePath();
            break;
        }
    }
    const int opened = file.isEmpty() ? document_->OnNewDocument() : document_->OnOpenDocument(file.toStdString());
    if (opened == 0)
        return false;
    // The main view's strip, made here and attached before the worker threads start.
    auto* strip = new CMainWinTab(app_, view_);
    strip->AttachToNavigation();
    view_->OnInitialUpdate(strip);
    // The status bar's figures of a send run follow its commands' rows.
    if (CWorkingView* working = app_.GetWorkingView(); working && working->ProgramStatus())
        working->ProgramStatus()->SetReportListener(
            [this](const DevMgrCBMsg& report) { document_->Transfers().OnTransferReport(report); });
    // The controller page's "Tie Lines" opens the tie-lines editor, whose print buttons print here.
    if (auto* page = dynamic_cast<CQX7EditDlg*>(app_.Navigation.Editors()->Find("CQX7EditDlg")))
        page->SetTieLinesEditor(MakeTieLinesEditor(ControllerPrintRequest(), frame_.get()));
    app_.Navigation.Editors()->SetDeviceModelSource(
        [this](const std::string& name) { return document_->Store.GetDeviceModel(name); });
    InstallEditSessions();
    InstallPanelFamilies();
    InstallPanes();
    FollowDocument();
    return true;
}

void CVelkStartup::InstallPanelFamilies()
{
    CVelkDoc& document = *document_;
    CEditorRegistry& editors = *app_.Navigation.Editors();
    CPanelFamilyRegistrar registrar(MakePanelEditorContext(app_, document), document.Store,
                                    document.Transfers().RefreshTable(),
                                    [&editors](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                        editors.Register(editorClass, std::move(editor));
                                    });
    RegisterPanelFamilies(registrar);
    // What the panels name is kept from the bytes their writers store, and read ahead of need
    // whenever the store opens and a document's devices come: a deletion's replay then reads
    // only the panels it may change.
    panelNames_ = std::make_shared<CPanelNameIndex>(document.Store);
    registrar.SetNameIndex(panelNames_);
    document.Store.SetPanelTextWatcher(panelNames_);
    QObject::connect(&document, &CVelkDoc::DevicesChanged, &document, [index = panelNames_] { index->ReadAhead(); });
    panelNames_->ReadAhead();
}

void CVelkStartup::InstallEditSessions()
{
    CVelkDoc& document = *document_;
    document.SaveOpenEditSessions = MakeSaveOpenEditSessionsHook(
        document.EditSessions, document.Store, [this] { return LeaveShownEditorForSave(); });
    document.LeaveShownEditor = [this] { return LeaveShownEditor(); };
    // The controller's edits are stored as its page stores them: into the configuration as it
    // stands now, with the level edits replayed. A panel's as its tab's OK stores them: asked
    // first when the stored panel was changed outside the tab.
    CEditorRegistry* editors = app_.Navigation.Editors();
    auto* page = dynamic_cast<CQX7EditDlg*>(editors->Find("CQX7EditDlg"));
    document.EditSessions.SetEditsWriter([&document, page, editors](CEditSession& session, const std::string& edits) {
        const CModelNames::Row* row = CModelNames::Find(document.Store.GetDeviceModel(session.Name()));
        if (page && row && row->family == CModelNames::Family::Controller)
            return page->StoreSessionEdits(session, edits);
        if (auto* panel = row ? dynamic_cast<CRlpEditor*>(editors->Find(row->editorClass)) : nullptr)
            return panel->StoreSessionEdits(session, edits);
        return document.Store.WriteDeviceData(session.Name(), edits);
    });
    // A device's tab holds its session: the tab that goes ends it, and no editor keeps it.
    app_.Navigation.TabList.SetSessionEnd([&document, editors](CEditSession& session) {
        editors->ForEach([&session](const std::string&, CHostedEditor& editor) { editor.ForgetSession(session); });
        document.EditSessions.End(session);
    });
    // A new or opened document starts without device tabs: the sessions end with them (whether
    // the frame's refill of the tab list comes first or not), and so do the edits they queued.
    QObject::connect(&document, &CVelkDoc::TabsReset, &document, [this, &document] {
        app_.Navigation.TabList.RemoveDeviceTabs();
        document.EditSessions.EndAll(document.Store);
        document.Store.ClearEditMessages(CEditMessageQueues::kDeletionQueue);
    });
}

bool CVelkStartup::LeaveShownEditorForSave()
{
    CMainTabStrip* strip = app_.Navigation.Strip();
    if (!strip || app_.Navigation.TabList.FindTab(strip->GetItemText(strip->GetCurSel())) < 0)
        return false;
    LeaveShownEditor();
    return true;
}

bool CVelkStartup::LeaveShownEditor()
{
    CMainTabStrip* strip = app_.Navigation.Strip();
    if (!strip)
        return true;
    CTsxDataStore& store = document_->Store;
    const bool listShown = app_.Navigation.CurrentViewName == "srcdesteditor";
    const std::string controller = listShown ? CQX7Editor(document_->GetEditorContext()).FindControllerName() : "";
    std::string before;
    if (!controller.empty())
        store.ReadDeviceData(controller, before);
    const int shown = strip->GetCurSel();
    strip->SetCurSel(0);
    if (strip->LeaveCurrentEditor() != 1) {
        strip->SetCurSel(shown);
        return false;
    }
    strip->ActivateSelectedTab(CMainWinTab::kLoadEditCopy);
    std::string after;
    if (!controller.empty() && store.ReadDeviceData(controller, after) == 1 && after != before)
        document_->SetModifiedFlag();
    return true;
}

void CVelkStartup::InstallPanes()
{
    controller_ = std::make_unique<CQX7ControllerServices>(document_->GetEditorContext());
    auto* activeDevices = new CActiveDevDockingWnd(app_, *controller_, *app_.GetConnectorThread());
    frame_->SetPaneContent(CMainFrame::kActiveDevicesPane, activeDevices, activeDevices);
    auto* deviceTypes = new CDevTypeDockingWnd(app_, *controller_);
    frame_->SetPaneContent(CMainFrame::kDeviceTypesPane, deviceTypes, deviceTypes);
}

void CVelkStartup::ShowMainWindow()
{
    // Covering the screen also where no window manager carries out the maximised state.
    if (QScreen* screen = frame_->screen())
        frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
    app_.Navigation.ShowMainView();
    app_.ControllerPrint.Clear();
    app_.Flags.DeviceTypesChangedFlag = true;
    app_.Flags.DevicesChangedFlag = true;
    app_.Flags.ProgramAllFlag = false;
    app_.Flags.PanelsOnlyFlag = false;
    app_.Navigation.FunctionPaneShown = 0;
}

void CVelkStartup::ExitInstance()
{
    app_.StopWorkerThreads(false);
}

void CVelkStartup::SetScheduler(std::unique_ptr<TSThread> scheduler)
{
    app_.SetScheduler(std::move(scheduler));
}

void CVelkStartup::CreateMainWindow()
{
    frame_ = std::make_unique<CMainFrame>(app_);
    frame_->OnCreate();
    view_ = new CVelkView(app_, frame_.get());
    controllerPrinter_ = std::make_unique<CControllerPrinter>(CControllerPrinter::Sources{
        [this] { return app_.ControllerPrint.ControllerPrintKind(); },
        [this](int kind) { return app_.ControllerPrint.ListOf(kind); },
        [this] { return document_ ? document_->Store.GetRootDirectory() : std::string(); }});
    frame_->SetView(view_);
    InstallFunctionPane();
    WireCommands();
    WirePrinting();
}

CSrcDestEditor* CVelkStartup::ListEditor() const
{
    CWorkingView* working = app_.GetWorkingView();
    return working ? dynamic_cast<CSrcDestEditor*>(working->Editors().Find(kSourceDestEditor)) : nullptr;
}

void CVelkStartup::WirePrinting()
{
    CListPrinter::Sources sources;
    sources.editor = [this] { return ListEditor(); };
    sources.longNameMode = [this] { return view_->LongNameMode(); };
    sources.destColumnSize = [this] { return app_.Settings.PrintDestColumnSize; };
    sources.rootDirectory = [this] { return document_ ? document_->Store.GetRootDirectory() : std::string(); };
    printer_ = std::make_unique<CListPrinter>(std::move(sources));
    // The panel on screen, for its labels.
    const auto panel = [this]() -> std::optional<CLabelPanel> {
        CWorkingView* working = app_.GetWorkingView();
        return working ? LabelPanelOf(working->Editors().ForView(app_.Navigation.CurrentViewName)) : std::nullopt;
    };
    labelPrinter_ = std::make_unique<CLabelPrinter>(
        app_.ButtonLabels, CLabelPrinter::Sources{panel, [this] {
                                                      return document_ ? document_->Store.GetRootDirectory()
                                                                       : std::string();
                                                  }});
    // The list printer takes the source/destination lists and hands the rest on: the label
    // printer the panel labels, the controller printer the controller's pool and tie-line lists.
    printer_->SetOtherRoutines(labelPrinter_.get());
    labelPrinter_->SetOtherRoutines(controllerPrinter_.get());
    view_->SetPageRoutines(printer_.get());

    CPrintSources print;
    print.SourceDestList = [this](int& type) -> QAbstractItemView* {
        CSrcDestEditor* editor = ListEditor();
        if (!editor)
            return nullptr;
        type = editor->ListType();
        return editor->ListControl();
    };
    print.PrintListOptions = [this](int type) -> std::optional<int> {
        CPrintListDlg options(app_.Settings.PrintDestColumnSize, [this] {
            if (document_)
                document_->SaveSettings();
        });
        options.ListKind = type;
        if (velk::RunDialog(options) != velk::IDOK)
            return std::nullopt;
        return options.LongName;
    };
    print.PanelButtonsInUse = [panel] {
        const std::optional<CLabelPanel> shown = panel();
        return shown && shown->buttons ? shown->buttons->GetButtonCount() : 0;
    };
    print.EditDeviceLabels = [this, panel] {
        CEditLabel dialog(app_.ButtonLabels, panel(), LabelFontFace());
        return labels::EditDeviceLabels(dialog, [this] {
            if (document_)
                document_->SetModifiedFlag();
        });
    };
    view_->SetPrintSources(std::move(print));
}

void CVelkStartup::InstallFunctionPane()
{
    functionHost_ = std::make_unique<CAppFunctionPaneHost>(app_);
    auto* pane = new CFuncDockingWnd(*functionHost_);
    functionAdapter_ = std::make_unique<CFunctionPaneAdapter>(*pane);
    frame_->SetFunctionPaneContent(pane, functionAdapter_.get());
}

void CVelkStartup::WireCommands()
{
    CMainFrame& frame = *frame_;
    const auto hasDocument = [this] { return document_ != nullptr; };
    frame.SetCommandHandler(ID_FILE_NEW, [this] { OnFileNew(); }, hasDocument);
    frame.SetCommandHandler(ID_FILE_OPEN, [this] { OnFileOpen(); }, hasDocument);
    frame.SetCommandHandler(ID_FILE_SAVE, [this] { document_->FileSave(); FollowDocument(); }, hasDocument);
    frame.SetCommandHandler(ID_FILE_SAVE_AS, [this] { document_->FileSaveAs(); FollowDocument(); }, hasDocument);
    for (int i = 0; i < recentFiles_.GetSize(); ++i)
        frame.SetCommandHandler(ID_FILE_MRU_FIRST + i, [this, i] { OnOpenRecentFile(i); }, hasDocument);
    frame.SetCommandHandler(ID_BROADCAST_SUBNET, [this] { OnBroadcastSubnet(); }, hasDocument);
    // Sending needs the scheduler, which runs the requests.
    const auto canSend = [this] { return document_ && app_.GetScheduler(); };
    for (int id : {ID_SEND_CONFIG_TO_ALL, ID_PROGRAM_DEVICES})
        frame.SetCommandHandler(id, [this] { frame_->OnSendConfigToAll(); }, canSend);
    for (int id : {ID_SEND_CONFIG_TO_PANELS, ID_PROGRAM_ALL_PANELS})
        frame.SetCommandHandler(id, [this] { frame_->OnSendConfigToPanels(); }, canSend);
    frame.SetCommandHandler(ID_AUTO_PROGRAM_CYCLE, [this] { OnAutoProgramCycle(); },
                            [this] { return dynamic_cast<CProgramDeviceThread*>(app_.GetScheduler()) != nullptr; });
    frame.SetCommandHandler(ID_VERIFY_ALL_PANELS, [this] { document_->VerifyAllPanels(); }, hasDocument);
    frame.SetCloseQuery([this] { return MayCloseWindow(); });
    GuardDocumentCommands();
    frame.SetIdleHook([this] { FollowDocument(); });
    const auto printable = [this] { return view_->HasPageRoutines(); };
    frame.SetCommandHandler(ID_FILE_PRINT, [this] { view_->OnFilePrint(); }, printable);
    frame.SetCommandHandler(ID_FILE_PRINT_PREVIEW, [this] { view_->OnFilePrintPreview(); }, printable);
    frame.SetCommandHandler(ID_FILE_PRINT_SETUP, [this] { view_->OnFilePrintSetup(); });
}

bool CVelkStartup::MayCloseWindow()
{
    if (!document_)
        return true;
    // Work on the window's thread that lets events through (a deletion stored into thousands of
    // panels) is under way below this close: the close would take the document from under it. It
    // comes once the work is over, a quit's by its own watch.
    if (velk::CAnsweringWork::UnderWay()) {
        if (!quitting_ && !std::exchange(closeWaiting_, true)) {
            QTimer::singleShot(kQuitRetryMs, frame_.get(), [this] {
                closeWaiting_ = false;
                frame_->close();
            });
        }
        return false;
    }
    CDocTransfer& transfers = document_->Transfers();
    {
        // Held while the document closes: a send the scheduler begins now waits, and then finds
        // the sending stopped.
        const auto hold = transfers.RunLock().TryHoldForChange();
        if (hold.owns_lock() && !transfers.IsSending())
            return CloseDocumentOnExit();
    }
    // Already stopping: the window closes once every send has said its end line.
    if (transfers.IsStopping())
        return false;
    // A quit signal heard while the question is open ends it unanswered, and stops as Yes does.
    if (!quitting_ && !velk::AskYesNo(kStopSendingQuestion) && !quitting_)
        return false;
    StopSending();
    return false;
}

bool CVelkStartup::CloseDocumentOnExit()
{
    CDocTransfer& transfers = document_->Transfers();
    auto* scheduler = dynamic_cast<CProgramDeviceThread*>(app_.GetScheduler());
    // A quit signal asks nothing; one heard while the close asked (its box ended unanswered)
    // ends the document as a quit does.
    const bool closed = !quitting_ && document_->CloseDocument();
    if (!closed && quitting_) {
        document_->CloseForQuit();
    } else if (!closed) {
        // The person stays: sending works as before.
        if (transfers.IsStopping()) {
            transfers.ResumeSending();
            if (scheduler && cycleWasOn_)
                scheduler->EnableAutoReprogram(true);
        }
        return false;
    }
    if (scheduler)
        scheduler->EnableAutoReprogram(false);
    transfers.StopSending({});
    return true;
}

void CVelkStartup::StopSending()
{
    // The automatic cycle asks for no more; a send asked and not yet begun is served now, and
    // ends at once as every send does.
    auto* scheduler = dynamic_cast<CProgramDeviceThread*>(app_.GetScheduler());
    cycleWasOn_ = scheduler && scheduler->IsAutoReprogramEnabled();
    if (scheduler)
        scheduler->EnableAutoReprogram(false);
    document_->Transfers().StopSending([frame = QPointer<CMainFrame>(frame_.get())] {
        if (frame)
            frame->close();
    });
    if (scheduler)
        scheduler->ServeRequestsNow();
}

void CVelkStartup::CloseOnQuitSignal()
{
    quitting_ = true;
    if (!frame_) {
        QApplication::quit();
        return;
    }
    if (!quitWatch_) {
        quitWatch_ = new QTimer(frame_.get());
        quitWatch_->setInterval(kQuitRetryMs);
        QObject::connect(quitWatch_, &QTimer::timeout, frame_.get(), [this] { QuitStep(); });
    }
    quitWatch_->start();
    QuitStep();
}

void CVelkStartup::QuitStep()
{
    EndOpenBoxes();
    // During the start-up only its boxes end: the window closes once it is shown.
    if (!frame_->isVisible()) {
        if (started_ || quitClosing_)
            quitWatch_->stop();
        return;
    }
    quitClosing_ = true;
    // Refused while a close is under way (its box just ended, it goes on) or a send stops.
    frame_->close();
}

void CVelkStartup::GuardDocumentCommands()
{
    frame_->SetCommandGuard([this](int id, const CMainFrame::CommandHandler& handler) {
        if (!document_ || !ChangesTheDocument(id)) {
            handler();
            return;
        }
        const auto hold = document_->Transfers().RunLock().HoldForChangeOrTell();
        if (hold.owns_lock())
            handler();
    });
}

void CVelkStartup::MakeScheduler()
{
    if (app_.GetScheduler() || !document_)
        return;
    CProgramDeviceThread::Operations operations;
    operations.programAllDevices = [this] { document_->ProgramAllDevices(); };
    operations.sendToPanelsOnly = [this] { document_->SendConfigurationsToAllDevices(1); };
    app_.SetScheduler(std::make_unique<CProgramDeviceThread>(app_.Flags.ProgramAllFlag, app_.Flags.PanelsOnlyFlag,
                                                             std::move(operations)));
}

void CVelkStartup::OnAutoProgramCycle()
{
    auto* scheduler = dynamic_cast<CProgramDeviceThread*>(app_.GetScheduler());
    if (!scheduler)
        return;
    CAutoReprogramDlg dialog;
    dialog.Enable = scheduler->IsAutoReprogramEnabled();
    dialog.Minutes = static_cast<unsigned>(scheduler->GetAutoReprogramMinutes());
    if (velk::RunDialog(dialog) != velk::IDOK)
        return;
    scheduler->EnableAutoReprogram(dialog.Enable);
    scheduler->SetAutoReprogramMinutes(static_cast<int>(dialog.Minutes));
}

void CVelkStartup::StartWorkerThreads()
{
    MakeScheduler();
    TSConnectorThread& rollCall = *app_.GetConnectorThread();
    rollCall.SetRefreshFlags(&app_.Flags.DevicesChangedFlag, &app_.Flags.DeviceTypesChangedFlag);
    rollCall.SetBroadcastAddressSource([this] { return BroadcastAddress(); });
    // The roll call's thread says so once when its list may be incomplete; the status bar hears
    // it on the user-interface thread.
    rollCall.SetLossNotice([navigation = &app_.Navigation](const std::string& text) {
        QMetaObject::invokeMethod(
            navigation, [navigation, text] { emit navigation->ShowStatusMessage(text); }, Qt::QueuedConnection);
    });
    // Two devices of one name are said on the program-status page, as the transfers' messages.
    rollCall.SetDuplicateNameNotice(
        [manager = app_.GetDeviceManager()](const std::string& text) { manager->SendGeneralStatus(text); });
    // A roll call that cannot be sent says so and why in the status bar, until it can again.
    if (frame_) {
        rollCall.SetSendNotice([frame = QPointer<CMainFrame>(frame_.get()), said = std::string()](
                                   const std::string& text) mutable {
            const std::string ended = std::exchange(said, text);
            QMetaObject::invokeMethod(
                frame, [frame, text, ended] {
                    if (!frame)
                        return;
                    if (text.empty())
                        frame->EndStatusMessage(ended);
                    else
                        frame->ShowStatusMessage(text);
                },
                Qt::QueuedConnection);
        });
    }
    // Until the first roll call is over every device looks off the network: the status bar says
    // that they are being looked for, and stops saying so when it is over.
    if (frame_) {
        frame_->ShowStatusMessage(CMainFrame::kLookingForDevicesText);
        rollCall.SetFirstRollCallNotice([frame = QPointer<CMainFrame>(frame_.get())] {
            QMetaObject::invokeMethod(
                frame, [frame] {
                    if (frame)
                        frame->EndStatusMessage(CMainFrame::kLookingForDevicesText);
                },
                Qt::QueuedConnection);
        });
    }
    app_.GetDeviceManager()->SetRestoreTieLinesQuery([this] { return app_.Settings.RestoreTieLines != 0; });
    velk::InstallDeviceDiscovery(&rollCall);
    app_.StartWorkerThreads();
}

void CVelkStartup::RaiseMainWindow()
{
    Report("raised");
    if (!frame_)
        return;
    if (frame_->isMinimized())
        frame_->setWindowState(frame_->windowState() & ~Qt::WindowMinimized);
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void CVelkStartup::OnFileNew()
{
    if (CWorkingView* view = app_.GetWorkingView())
        view->ClearProgramStatus();
    document_->FileNew();
    FollowDocument();
}

void CVelkStartup::OnFileOpen()
{
    velk::FileDialogRequest request;
    request.caption = "Open";
    request.filter = kOpenFilter;
    // The folder of the most recent document, when it is still there.
    if (!recentFiles_.Entries().empty()) {
        const QFileInfo recent(QString::fromStdString(recentFiles_.Entries().front()));
        if (recent.exists())
            request.directory = (recent.isDir() ? recent.absoluteFilePath() : recent.absolutePath()).toStdString();
    }
    if (const auto path = velk::AskFileName(request)) {
        document_->FileOpen(*path);
        app_.Flags.ExportPending = false;
    }
    if (CWorkingView* view = app_.GetWorkingView())
        view->ClearProgramStatus();
    FollowDocument();
}

void CVelkStartup::OnOpenRecentFile(int index)
{
    if (index >= static_cast<int>(recentFiles_.Entries().size()))
        return;
    const std::string path = recentFiles_.Entries()[static_cast<size_t>(index)];
    if (!document_->FileOpen(path) && !QFileInfo::exists(QString::fromStdString(path))) {
        // A document that is gone leaves the list.
        recentFiles_.Remove(index);
        recentFiles_.WriteList();
        frame_->SetRecentFiles(recentFiles_.Entries());
    }
    FollowDocument();
}

void CVelkStartup::FollowDocument()
{
    if (!document_ || !frame_)
        return;
    const std::string& path = document_->GetPathName();
    if (path != documentPath_) {
        documentPath_ = path;
        // The settings file is written, and synced, only when the list changes: a start with the
        // document last opened changes nothing there.
        const std::vector<std::string>& entries = recentFiles_.Entries();
        if (!path.empty() && (entries.empty() || entries.front() != path)) {
            recentFiles_.Add(path);
            recentFiles_.WriteList();
        }
    }
    if (frame_->RecentFiles() != recentFiles_.Entries())
        frame_->SetRecentFiles(recentFiles_.Entries());
    frame_->UpdateFrameTitle();
    SetBroadcastAddress(document_->BroadcastAddress);
}

std::string CVelkStartup::BroadcastAddress() const
{
    std::lock_guard guard(broadcastLock_);
    return broadcastAddress_;
}

void CVelkStartup::SetBroadcastAddress(const std::string& address)
{
    std::lock_guard guard(broadcastLock_);
    broadcastAddress_ = address;
}

void CVelkStartup::OnBroadcastSubnet()
{
    CBroadcastSubnetDlg dialog;
    dialog.SetAddress(document_->BroadcastAddress);
    if (velk::RunDialog(dialog) != velk::IDOK)
        return;
    document_->BroadcastAddress = dialog.GetAddress();
    SetBroadcastAddress(document_->BroadcastAddress);
}

void CVelkStartup::Report(const char* event) const
{
    const QByteArray file = qgetenv(kReportVariable);
    if (file.isEmpty())
        return;
    std::string line = event;
    if (frame_) {
        line += "|title=" + frame_->windowTitle().toStdString();
        const bool maximized = frame_->isMaximized() || (frame_->windowState() & Qt::WindowMaximized);
        line += maximized ? "|maximized" : "|normal";
    }
    line += "|view=" + app_.Navigation.CurrentViewName;
    if (const CMainTabStrip* strip = app_.Navigation.Strip()) {
        line += "|tabs=";
        for (int i = 0; i < strip->GetItemCount(); ++i)
            line += (i ? "," : "") + strip->GetItemText(i);
        const int selected = strip->GetCurSel();
        const bool inside = selected >= 0 && selected < strip->GetItemCount();
        line += "|selected=" + (inside ? strip->GetItemText(selected) : std::string());
    }
    line.append("|transfer=").append(app_.GetDeviceManager()->IsRunning() ? "running" : "stopped");
    line.append("|rollcall=").append(app_.GetConnectorThread()->IsRunning() ? "running" : "stopped");
    if (FILE* out = std::fopen(file.constData(), "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

TielinePrintRequest CVelkStartup::ControllerPrintRequest()
{
    return [this](int kind, QAbstractItemView* list) {
        app_.ControllerPrint.Request(kind, list);
        if (kind < 0)
            return;
        if (view_)
            view_->OnFilePrint();
    };
}
