#include "app/frame/MainFrame.h"

#include <algorithm>
#include <array>

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "model/ModelNames.h"
#include "app/frame/AboutDlg.h"
#include "app/document/BackupSettingsDlg.h"
#include "app/frame/MainMenu.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/frame/ToolbarIcons.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"
#include "model/DevTypeList.h"
#include "platform/Prompt.h"
#include "app/dialogs/DsConfigDlg.h"
#include "app/dialogs/LibraryPrompts.h"
#include "transfer/TransferParameters.h"

namespace {

const std::array<const char*, 34> kPanelEditorViews = {
    "RLP-XY/16", "MKP-XY",   "MKP-MX",   "MKP-SX",   "VDP-16160", "VDP-1602",  "VDP-260",   "VDP-1605", "VDP-1610",
    "VDP-1600",  "VDP-1910", "JD-4",     "VDP-40",   "RLP-SD16",  "RLP-64/8",  "MKP-128",   "MKP-192",  "MKP-48",
    "MKP-32",    "MKP-2",    "MKPUMD",   "MKP-72",   "MKP-72-2",  "MKP-36",    "MKP-36-2",  "RLP-32",   "RLP-2",
    "RLP-SX/16", "RLP-MX/16", "MKPMMA",  "MKPMMB",   "MKPDTA",    "MKPDTB",    "MKP-1",
};

// Views in which nothing is printed: the diagram, the program-status page, the VDP editor's
// models and the display panel.
const std::array<const char*, 14> kNoPrintViews = {
    CNavigation::kMainView, "viewprogdev", "VDP-16160", "VDP-1602", "VDP-260", "VDP-1605", "VDP-1610",
    "VDP-1600", "VDP-1910",    "JD-4",      "VDP-40",   "VDP-30",  "VDPD",     "MKPUMD",
};

template <size_t N>
bool IsOneOf(const std::string& name, const std::array<const char*, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Commands that are available only while the system diagram is shown.
bool IsMainViewOnly(int id)
{
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_IMPORT_QX7_CONFIG:
    case ID_IMPORT_PANEL_CONFIG:
    case ID_DATATEK_EXCLUDE_LIST:
    case ID_IMPORT_DATATEK_CONFIG:
    case ID_LOAD_KDX_DEVICE_LIST:
        return true;
    default:
        return false;
    }
}

bool IsRecentFile(int id)
{
    return id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST;
}

CommandState Check(bool checked)
{
    return {true, true, checked};
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The layout is kept beside the program's other settings, under its own key.
QString LayoutGroup()
{
    return QString(CMainFrame::kLayoutKey).replace('\\', '/');
}

}  // namespace

CMainFrame::CMainFrame(CVelkApp& app, QWidget* parent) : QMainWindow(parent), app_(app)
{
    CConfNameFormatter::SetHexNames(1);
    setWindowIcon(ProgramIcon());
}

CMainFrame::~CMainFrame()
{
    // The navigation's signals let go of this frame by themselves.
    if (app_.Navigation.MainFrame == this)
        app_.Navigation.MainFrame = nullptr;
}

int CMainFrame::OnCreate()
{
    CreateActions();
    CreateToolbar();
    CreateStatusBar();
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    CreatePanes();
    CreateMenu();
    InstallOwnCommands();
    RestoreLayout();

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(kRefreshIntervalMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] { OnTimer(kRefreshTimerId); });
    refreshTimer_->start();
    timerId_ = kRefreshTimerId;

    app_.Navigation.MainFrame = this;
    CNavigation& navigation = app_.Navigation;
    connect(&navigation, &CNavigation::ShowPanesForModel, this,
            [this](const std::string& model) { ShowDockingWindowsForModel(model); });
    connect(&navigation, &CNavigation::ShowFunctionPane, this,
            [this](bool show) { show ? OnShowFunctionPane() : OnHideFunctionPane(); });
    connect(&navigation, &CNavigation::DocumentViewActivated, this, [this] { ShowDocumentPath(); });
    connect(&navigation, &CNavigation::ShowStatusText, this,
            [this](const std::string& text) { ShowListStatus(text); });
    connect(&navigation, &CNavigation::ShowStatusProgress, this,
            [this](int position, int range) { SetStatusProgress(position, range); });
    connect(&navigation, &CNavigation::ShowStatusMessage, this,
            [this](const std::string& text) { ShowStatusMessage(text); });
    connect(&navigation, &CNavigation::TabShown, this, [this] { RefreshForShownTab(); });
    refreshCounter_ = 2;
    return 0;
}

void CMainFrame::SetView(CVelkView* view)
{
    view_ = view;
    setCentralWidget(view);
}

void CMainFrame::ListenTo(CVelkDoc& document)
{
    connect(&document, &CVelkDoc::PathChanged, this, [this](const std::string& path) {
        listStatusHeld_ = false;
        SetStatusPaneText(0, path);
    });
    connect(&document, &CVelkDoc::SendRunStatus, this, [this](const std::string& line) { ShowStatusMessage(line); });
    connect(&document, &CVelkDoc::TabsReset, this, [this] {
        app_.Navigation.InitTabList();
        app_.Navigation.ShowMainView();
        app_.FillMainTabs();
    });
    connect(&document, &CVelkDoc::DevicesChanged, this, [this] {
        app_.Flags.DeviceTypesChangedFlag = true;
        app_.Flags.DevicesChangedFlag = true;
    });
}

// ---------------------------------------------------------------------------------------------
// Enable rules

int CMainFrame::IsPanelEditorView(const std::string& viewName)
{
    return IsOneOf(viewName, kPanelEditorViews) ? 1 : 0;
}

bool CMainFrame::IsPrintEnabled(const std::string& viewName)
{
    return !IsOneOf(viewName, kNoPrintViews);
}

bool CMainFrame::IsPrintPreviewEnabled(const std::string& viewName)
{
    return IsPrintEnabled(viewName) && viewName != "QX7-REV-02";
}

bool CMainFrame::IsMkpPaneModel(const std::string& name)
{
    // The MKP panels whose editors take key functions: all but the display panel.
    const CModelNames::Row* row = CModelNames::Find(name);
    return row && row->family == CModelNames::Family::Mkp && row->editor != CModelNames::EditorKind::MkpDisplay;
}

CommandState CMainFrame::CommandRule(int id, CVelkApp& app)
{
    const std::string& view = app.Navigation.CurrentViewName;
    const bool mainView = CNavigation::IsMainView(view);
    if (IsMainViewOnly(id)) {
        if (id == ID_FILE_OPEN)
            app.Flags.OpenEnabled = mainView ? 1 : 0;
        return {mainView};
    }
    if (IsRecentFile(id))
        return {app.Flags.OpenEnabled != 0 || mainView};
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_SETUP:
        return {IsPrintEnabled(view)};
    case ID_FILE_PRINT_PREVIEW:
        return {IsPrintPreviewEnabled(view)};
    case ID_BACKUP_DATASTORE:
        return {app.Settings.BackupEvents[velk::CSettingsValues::kBackupOnMenu].Active == "1"};
    case ID_EXPORT_SRC_DEST_LIST:
        return {app.Settings.ExportEvents[velk::CSettingsValues::kExportManual].Active == "1"};
    case ID_SEND_CONFIG_TO_ALL:
    case ID_SEND_CONFIG_TO_PANELS:
    case ID_PROGRAM_DEVICES:
    case ID_PROGRAM_ALL_PANELS:
        return {IsPanelEditorView(view) == 0};
    case ID_HEX_DEVICE_NAMES:
        CConfNameFormatter::SetHexNames(1);
        return {false, true, true};
    case ID_SMALL_ICONS:
        return Check(CConfNameFormatter::UseSmallIcons() != 0);
    case ID_VIEW_DEVICE_TOOLTIPS:
        return Check(app.Settings.ShowDeviceTooltips != 0);
    case ID_ENABLE_ADD_GROUP_MSG:
        return Check(app.Settings.EnableAddGroupMessage != 0);
    case ID_RESTORE_TIELINES:
        return Check(app.Settings.RestoreTieLines != 0);
    // Greyed in the menu itself, and nothing handles them.
    case ID_EDIT_UNDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_CUSTOMIZE:
        return {false};
    default:
        return {true};
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void CMainFrame::SetCommandHandler(int id, CommandHandler handler, std::function<bool()> available)
{
    available_.erase(id);
    if (!handler) {
        handlers_.erase(id);
        return;
    }
    handlers_[id] = std::move(handler);
    if (available)
        available_[id] = std::move(available);
}

bool CMainFrame::HasCommandHandler(int id) const
{
    if (handlers_.count(id) == 0)
        return false;
    auto available = available_.find(id);
    return available == available_.end() || available->second();
}

CommandState CMainFrame::GetCommandState(int id)
{
    CommandState state = CommandRule(id, app_);
    if (id == ID_VIEW_TOOLBAR)
        state = Check(toolbar_ && toolbar_->isVisibleTo(this));
    else if (id == ID_VIEW_STATUS_BAR)
        state = Check(statusBar()->isVisibleTo(this));
    if (IsRecentFile(id) && static_cast<size_t>(id - ID_FILE_MRU_FIRST) >= recentFiles_.size())
        state.Enabled = false;
    if (!HasCommandHandler(id))
        state.Enabled = false;
    return state;
}

bool CMainFrame::OnCommand(int id)
{
    // A command may have become disabled since its menu or button was last brought up to date.
    if (!GetCommandState(id).Enabled) {
        TellRefused(id);
        return false;
    }
    // Copied: the handler may replace itself.
    CommandHandler handler = handlers_[id];
    if (guard_)
        guard_(id, handler);
    else
        handler();
    return true;
}

void CMainFrame::TellRefused(int id)
{
    // Only Save: the one refusal that has been taken for a save done. Refused for want of a
    // document or a handler it has nothing to say about tabs.
    if (id == ID_FILE_SAVE && HasCommandHandler(id) && !CommandRule(id, app_).Enabled) {
        ShowStatusMessage(kSaveRefusedText);
        refusedSaveTab_ = ShownTab();
    }
}

std::string CMainFrame::ShownTab() const
{
    const CMainTabStrip* strip = app_.Navigation.Strip();
    return strip ? strip->GetItemText(strip->GetCurSel()) : app_.Navigation.CurrentViewName;
}

void CMainFrame::CatchRefusedSave()
{
    QAction* save = Action(ID_FILE_SAVE);
    auto* keys = new QShortcut(this);
    keys->setKeys(save->shortcuts());
    keys->setEnabled(!save->isEnabled());
    connect(save, &QAction::enabledChanged, keys, [keys](bool enabled) { keys->setEnabled(!enabled); });
    connect(keys, &QShortcut::activated, this, [this] { OnCommand(ID_FILE_SAVE); });
    fileMenu_->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fileMenu_ && event->type() == QEvent::MouseButtonRelease) {
        QAction* save = Action(ID_FILE_SAVE);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!save->isEnabled() && fileMenu_->actionAt(at) == save) {
            // As a chosen item does, the menu closes first; its closing clears the status bar.
            fileMenu_->close();
            QTimer::singleShot(0, this, [this] { OnCommand(ID_FILE_SAVE); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* CMainFrame::Action(int id) const
{
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* CMainFrame::Menu(const std::string& title) const
{
    auto found = menus_.find(title);
    return found == menus_.end() ? nullptr : found->second;
}

void CMainFrame::ApplyState(QAction* action, int id)
{
    const CommandState state = GetCommandState(id);
    action->setCheckable(state.Checkable);
    if (state.Checkable)
        action->setChecked(state.Checked);
    action->setEnabled(state.Enabled);
}

void CMainFrame::UpdateMenuCommands(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            UpdateMenuCommands(action->menu());
        const int id = action->data().toInt();
        if (id > 0)
            ApplyState(action, id);
    }
}

void CMainFrame::UpdateToolbarCommands()
{
    for (int id : MainToolbar())
        if (id > 0)
            ApplyState(actions_.at(id), id);
}

QAction* CMainFrame::CreateAction(int id, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    const QString prompt = Q(CommandPrompt(id));
    const qsizetype newline = prompt.indexOf('\n');
    action->setStatusTip(newline < 0 ? prompt : prompt.left(newline));
    if (newline >= 0)
        action->setToolTip(prompt.mid(newline + 1));
    QList<QKeySequence> keys;
    for (const auto& key : CommandAccelerators(id))
        keys << QKeySequence(Q(key));
    action->setShortcuts(keys);
    const QIcon icon = ToolbarIcon(id);
    if (!icon.isNull())
        action->setIcon(icon);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    actions_[id] = action;
    return action;
}

void CMainFrame::CreateActions()
{
    // Toolbar-only commands and accelerators without a menu entry.
    CreateAction(ID_PROGRAM_DEVICES, "Program Devices");
    CreateAction(ID_PROGRAM_ALL_PANELS, "Program All Panels");
    CreateAction(ID_VERIFY_ALL_PANELS, "Verify All Panels");
    CreateAction(ID_CONTEXT_HELP, "Help");
    for (int id : {ID_NEXT_PANE, ID_PREV_PANE, ID_HELP})
        addAction(CreateAction(id, QString()));
}

void CMainFrame::CreateToolbar()
{
    toolbar_ = new QToolBar("Default", this);
    toolbar_->setObjectName("Default");
    toolbar_->setIconSize(QSize(24, 15));
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, toolbar_);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    statusPane_ = new QLabel(bar);
    statusPane_->setObjectName("MessagePane");
    statusPane_->setMinimumWidth(1);
    bar->addWidget(statusPane_, 1);
    // A status message stands in the pane's place, also one shown before the window was.
    connect(bar, &QStatusBar::messageChanged, statusPane_,
            [this](const QString& message) { statusPane_->setVisible(message.isEmpty()); });
    // The lock-key indicators. Their state cannot be read from here, so they show as off.
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
        auto* indicator = new QLabel(text, bar);
        indicator->setObjectName(text);
        indicator->setEnabled(false);
        indicator->setFrameShape(QFrame::Panel);
        indicator->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(indicator);
        indicators_.push_back(indicator);
    }
}

void CMainFrame::CreatePanes()
{
    const char* names[] = {"FuncDockingWnd", "ActiveDevDockingWnd", "DevTypeDockingWnd"};
    const int heights[] = {kFunctionPaneHeight, kActiveDevicesPaneHeight, kDeviceTypesPaneHeight};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QDockWidget("Docking Window", this);
        pane->setObjectName(names[i]);
        pane->setAllowedAreas(Qt::TopDockWidgetArea | Qt::RightDockWidgetArea);
        pane->setWidget(new QWidget(pane));
        panes_[i] = pane;
        addDockWidget(Qt::RightDockWidgetArea, pane, Qt::Vertical);
    }
    panes_[kFunctionPane]->hide();
    resizeDocks({panes_[0], panes_[1], panes_[2]}, {heights[0], heights[1], heights[2]}, Qt::Vertical);
    resizeDocks({panes_[1]}, {DefaultPaneWidth()}, Qt::Horizontal);
}

int CMainFrame::DefaultPaneWidth() const
{
    // The palette's built-in types sit two levels into its tree, after their icon.
    CDevTypeList types;
    types.FillBuiltInTypes();
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < types.GetCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(types.GetTypeName(i))));
    const QStyle& look = *style();
    const int levels = 2 * look.pixelMetric(QStyle::PM_TreeViewIndentation);
    const int icon = look.pixelMetric(QStyle::PM_SmallIconSize) + 2 * look.pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
    const int chrome = 2 * look.pixelMetric(QStyle::PM_DefaultFrameWidth) + look.pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(kPaneWidth, widest + levels + icon + chrome);
}

void CMainFrame::AddMenuItems(QMenu* menu, const MainMenuItem& popup)
{
    for (const MainMenuItem& item : popup.Items) {
        if (!item.Items.empty()) {
            QMenu* sub = menu->addMenu(Q(item.Text));
            menus_[item.Text] = sub;
            AddMenuItems(sub, item);
        } else if (item.Id == 0) {
            menu->addSeparator();
        } else if (item.Id == ID_FILE_MRU_FIRST) {
            recentAnchor_ = CreateAction(ID_FILE_MRU_FIRST, Q(item.Text));
            menu->addAction(recentAnchor_);
        } else {
            QAction* action = Action(item.Id);
            if (!action)
                action = CreateAction(item.Id, Q(item.Text));
            else
                action->setText(Q(item.Text));
            menu->addAction(action);
        }
    }
}

void CMainFrame::CreateMenu()
{
    for (const MainMenuItem& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(Q(popup.Text));
        menus_[popup.Text] = menu;
        AddMenuItems(menu, popup);
        if (popup.Greyed)
            menu->setEnabled(false);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenuCommands(menu); });
    }
    fileMenu_ = Menu("&File");
    CatchRefusedSave();
    // The toolbar takes the menu's actions, so both show one state.
    for (int id : MainToolbar()) {
        if (id == 0)
            toolbar_->addSeparator();
        else
            toolbar_->addAction(actions_.at(id));
    }
    UpdateToolbarCommands();
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& paths)
{
    recentFiles_ = paths;
    for (QAction* action : recentActions_) {
        actions_.erase(action->data().toInt());
        delete action;
    }
    recentActions_.clear();
    actions_[ID_FILE_MRU_FIRST] = recentAnchor_;
    recentAnchor_->setVisible(paths.empty());
    if (paths.empty())
        return;
    actions_.erase(ID_FILE_MRU_FIRST);
    for (size_t i = 0; i < paths.size(); ++i) {
        const int id = ID_FILE_MRU_FIRST + static_cast<int>(i);
        QString text = QString("&%1 %2").arg(i + 1).arg(Q(paths[i]).replace('&', "&&"));
        QAction* action = CreateAction(id, text);
        fileMenu_->insertAction(recentAnchor_, action);
        recentActions_.push_back(action);
    }
}

void CMainFrame::InstallOwnCommands()
{
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(ID_APP_ABOUT, [] {
        CAboutDlg about;
        velk::RunDialog(about);
    });
    SetCommandHandler(ID_VIEW_TOOLBAR, [this] { toolbar_->setVisible(!toolbar_->isVisibleTo(this)); });
    SetCommandHandler(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisibleTo(this)); });
    // Always greyed; kept for the hexadecimal setting's sake.
    SetCommandHandler(ID_HEX_DEVICE_NAMES, [] { CConfNameFormatter::SetHexNames(1); });
    SetCommandHandler(ID_SMALL_ICONS, [this] {
        CConfNameFormatter::SetSmallIcons(CConfNameFormatter::UseSmallIcons() ? 0 : 1);
        if (CWorkingView* view = app_.GetWorkingView())
            view->RefreshView();
        SaveSettings();
    });
    SetCommandHandler(ID_VIEW_DEVICE_TOOLTIPS, [this] {
        app_.Settings.ShowDeviceTooltips = app_.Settings.ShowDeviceTooltips == 0 ? 1 : 0;
        if (CWorkingView* view = app_.GetWorkingView())
            view->RefreshView();
        SaveSettings();
    });
    SetCommandHandler(ID_ENABLE_ADD_GROUP_MSG, [this] {
        app_.Settings.EnableAddGroupMessage = app_.Settings.EnableAddGroupMessage == 0 ? 1 : 0;
        if (CWorkingView* view = app_.GetWorkingView())
            view->RefreshView();
        SaveSettings();
    });
    SetCommandHandler(ID_RESTORE_TIELINES, [this] {
        app_.Settings.RestoreTieLines = app_.Settings.RestoreTieLines == 0 ? 1 : 0;
        SaveSettings();
    });
    // The document's commands, once there is a document.
    const auto hasDocument = [this] { return app_.GetDocument() != nullptr; };
    SetCommandHandler(ID_DATA_STORE, [this] { OnDataStore(); }, hasDocument);
    SetCommandHandler(ID_BACKUP_SETTINGS, [this] { OnBackupSettings(); }, hasDocument);
    SetCommandHandler(ID_BACKUP_DATASTORE, [this] { OnBackupDataStore(); }, hasDocument);
    SetCommandHandler(ID_RESTORE_DATASTORE, [this] { OnRestoreDataStore(); }, hasDocument);
    SetCommandHandler(ID_SETUP_TRANSFER_PARAMETERS, [this] { OnSetupTransferParameters(); }, hasDocument);
}

void CMainFrame::SaveSettings()
{
    if (saveSettings_)
        saveSettings_();
    else if (CVelkDoc* document = app_.GetDocument())
        document->SaveSettings();
}

void CMainFrame::OnDataStore()
{
    CVelkDoc* document = app_.GetDocument();
    CDsConfigDlg dialog;
    dialog.StoreName = document->Store.GetStoreName();
    dialog.RootDirectory = document->Store.GetRootDirectory();
    dialog.ListObjects(document->Store);
    velk::RunDialog(dialog);
}

void CMainFrame::OnBackupSettings()
{
    CBackupSettingsDlg dialog;
    dialog.LoadFrom(app_.Settings);
    dialog.DocumentRoot = app_.GetDocument()->Store.GetRootDirectory();
    if (velk::RunDialog(dialog) != velk::IDOK)
        return;
    dialog.StoreTo(app_.Settings);
    app_.GetDocument()->SaveSettings();
}

void CMainFrame::OnBackupDataStore()
{
    app_.GetDocument()->BackupOnEvent(velk::CSettingsValues::kBackupOnMenu);
}

void CMainFrame::OnRestoreDataStore()
{
    app_.GetDocument()->RestoreDataStoreFromBackup();
    UpdateFrameTitle();
}

void CMainFrame::OnSendConfigToAll()
{
    app_.GetDocument()->BackupOnEvent(velk::CSettingsValues::kBackupOnProgram);
    app_.Flags.ProgramAllFlag = true;
}

void CMainFrame::OnSendConfigToPanels()
{
    app_.GetDocument()->BackupOnEvent(velk::CSettingsValues::kBackupOnProgram);
    app_.Flags.PanelsOnlyFlag = true;
}

void CMainFrame::OnSetupTransferParameters()
{
    CVelkDoc* document = app_.GetDocument();
    TransferSetupHooks hooks;
    hooks.markModified = [document] { document->SetModifiedFlag(); };
    hooks.saveSettings = [document] { document->SaveSettings(); };
    hooks.prompt = &CLibraryPrompts::Shared();
    SetupTransferParameters(document->Transfer, 1, hooks);
}

void CMainFrame::UpdateFrameTitle()
{
    const CVelkDoc* document = app_.GetDocument();
    const QString title = document ? Q(document->GetTitle()) + " - " + velk::kAppTitle : QString(velk::kAppTitle);
    if (windowTitle() != title)
        setWindowTitle(title);
}

// ---------------------------------------------------------------------------------------------
// Status bar

std::string CMainFrame::FitPathToStatusPane(const std::string& text, int paneWidth)
{
    // 2/11 of a character per pixel, rounded toward zero (220 pixels hold 40 characters).
    const int n = std::max(paneWidth, 0) * 2 / 11;
    // Counted in characters, not UTF-8 bytes, so a path with accented folder names is neither
    // shortened early nor cut inside a character.
    const QString whole = Q(text);
    if (whole.size() <= n)
        return text;
    const int kept = std::max(n - 6, 0);
    return "..." + whole.right(kept).toStdString();
}

void CMainFrame::SetStatusPaneText(int pane, const std::string& text)
{
    if (pane == 0) {
        if (statusPane_)
            statusBar()->clearMessage();
        // Whoever showed a passing text (a validation's progress) gives the pane back so.
        if (text.empty())
            ShowDocumentPath();
        else
            FillStatusPane(text);
    } else if (pane >= 1 && pane <= static_cast<int>(indicators_.size())) {
        indicators_[pane - 1]->setText(Q(text));
    }
}

void CMainFrame::ShowListStatus(const std::string& text)
{
    listStatusHeld_ = !text.empty();
    SetStatusPaneText(0, text);
}

void CMainFrame::SetStatusProgress(int position, int range)
{
    if (range <= 0 || !statusPane_) {
        delete statusProgress_.data();
        return;
    }
    if (!statusProgress_) {
        // Over the pane, not beside it: the pane keeps its place and its text in the left half.
        statusProgress_ = new QProgressBar(statusBar());
        statusProgress_->setObjectName("ValidationProgress");
        statusProgress_->setTextVisible(false);
        const QRect pane = statusPane_->geometry();
        statusProgress_->setGeometry(pane.x() + pane.width() / 2, pane.y(), pane.width() - pane.width() / 2, pane.height());
        statusProgress_->show();
    }
    statusProgress_->setRange(0, range);
    // The bar paints itself at once, window and all, whenever it grows by a chunk: told of every
    // row of a long list it would paint fifty times for a few milliseconds of work. It moves by
    // tenths of its range instead.
    const int value = std::clamp(position, 0, range);
    const int step = std::max(1, range / 10);
    if (value == range || value < statusProgress_->value() || value - statusProgress_->value() >= step)
        statusProgress_->setValue(value);
}

void CMainFrame::FillStatusPane(const std::string& text)
{
    statusText_ = text;
    if (statusPane_)
        statusPane_->setText(Q(FitPathToStatusPane(text, statusPane_->width())));
}

void CMainFrame::ShowStatusMessage(const std::string& text)
{
    if (statusPane_)
        statusBar()->showMessage(Q(text));
}

void CMainFrame::EndStatusMessage(const std::string& text)
{
    if (statusPane_ && statusBar()->currentMessage() == Q(text))
        statusBar()->clearMessage();
}

std::string CMainFrame::GetStatusMessage() const
{
    return statusPane_ ? statusBar()->currentMessage().toStdString() : std::string();
}

QRect CMainFrame::GetStatusPaneRect() const
{
    return statusPane_ ? statusPane_->geometry() : QRect();
}

QStatusBar* CMainFrame::GetStatusBar() const
{
    return statusPane_ ? statusBar() : nullptr;
}

std::string CMainFrame::GetStatusPaneText() const
{
    return statusPane_ ? statusPane_->text().toStdString() : std::string();
}

void CMainFrame::ShowDocumentPath()
{
    if (!statusPane_)
        return;
    if (listStatusHeld_) {
        FillStatusPane(statusText_);  // fitted to the pane's width again
    } else if (documentPath_) {
        FillStatusPane(documentPath_());
    } else if (const CVelkDoc* document = app_.GetDocument()) {
        const std::string& path = document->GetPathName();
        FillStatusPane(path.empty() ? document->Store.GetRootDirectory() : path);
    } else {
        FillStatusPane(statusText_);
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The pane's new width is known once the status bar has been laid out.
    QTimer::singleShot(0, this, [this] { ShowDocumentPath(); });
}

// ---------------------------------------------------------------------------------------------
// Panes

void CMainFrame::SetPaneContent(Pane pane, QWidget* widget, CDockingPaneContent* content)
{
    if (widget)
        panes_[pane]->setWidget(widget);
    if (pane == kActiveDevicesPane)
        activeDevices_ = content;
    else if (pane == kDeviceTypesPane)
        deviceTypes_ = content;
}

void CMainFrame::SetFunctionPaneContent(QWidget* widget, CFunctionPaneContent* content)
{
    if (widget)
        panes_[kFunctionPane]->setWidget(widget);
    functions_ = content;
}

void CMainFrame::DockAtRight(QDockWidget* pane, int height)
{
    pane->setFloating(false);
    removeDockWidget(pane);
    addDockWidget(Qt::RightDockWidgetArea, pane, Qt::Vertical);
    pane->show();
    resizeDocks({pane}, {height}, Qt::Vertical);
}

void CMainFrame::ShowDockingWindowsForModel(const std::string& name)
{
    app_.Navigation.FunctionPaneShown = 0;
    if (IsMkpPaneModel(name)) {
        for (QDockWidget* pane : panes_)
            pane->hide();
        DockAtRight(panes_[kFunctionPane], kRedockedPaneHeight);
    }
    for (Pane pane : {kActiveDevicesPane, kDeviceTypesPane})
        if (!panes_[pane]->isVisible())
            DockAtRight(panes_[pane], kRedockedPaneHeight);
}

void CMainFrame::OnHideFunctionPane()
{
    if (panes_[kFunctionPane]->isVisible())
        panes_[kFunctionPane]->hide();
}

void CMainFrame::OnShowFunctionPane()
{
    if (!panes_[kFunctionPane]->isVisible())
        panes_[kFunctionPane]->show();
}

void CMainFrame::OnRebuildFunctionTree(CFunctionFileMgr& catalogue)
{
    if (functions_)
        functions_->RebuildFunctionTree(catalogue);
}

// ---------------------------------------------------------------------------------------------
// Refresh timer

void CMainFrame::OnTimer(int timerId)
{
    if (timerGuard_ == 0) {
        timerGuard_ = 1;
        RefreshPanes();
        if (startCounter_ <= 1) {
            if (activeDevices_)
                activeDevices_->SetContentCode(-1);
            if (deviceTypes_)
                deviceTypes_->SetContentCode(-1);
            ++startCounter_;
        }
        RedrawViewWhenAsked();
        UpdateToolbarCommands();
        UpdateFrameTitle();
        // The line of a refused Save is about the tab it was said on: it goes with that tab.
        if (ShownTab() != refusedSaveTab_)
            EndStatusMessage(kSaveRefusedText);
        if (idleHook_)
            idleHook_();
        timerGuard_ = 0;
    }
    if (CWorkingView* view = app_.GetWorkingView()) {
        QMetaObject::invokeMethod(view, [view, timerId] { view->OnTimer(timerId); }, Qt::QueuedConnection);
    }
}

void CMainFrame::RefreshPanes()
{
    if (app_.Flags.DeviceTypesChangedFlag.exchange(false)) {
        if (fillDeviceTypes_)
            fillDeviceTypes_();
        else if (CVelkDoc* document = app_.GetDocument())
            document->DeviceTypes.FillBuiltInTypes();
        if (deviceTypes_)
            deviceTypes_->OnRefreshTimer();
    }
    if (app_.Flags.DevicesChangedFlag.exchange(false) || refreshCounter_ > 0) {
        if (activeDevices_)
            activeDevices_->OnRefreshTimer();
        if (const CMainTabStrip* strip = app_.Navigation.Strip(); strip && strip->GetCurSel() == 0)
            app_.Flags.RedrawViewFlag = true;
        if (refreshCounter_ != 0)
            --refreshCounter_;
    }
}

void CMainFrame::RedrawViewWhenAsked()
{
    if (app_.Flags.RedrawViewFlag && app_.Navigation.HasStrip()) {
        app_.GetWorkingView()->RefreshView();
        app_.Flags.RedrawViewFlag = false;
    }
}

void CMainFrame::RefreshForShownTab()
{
    // A tab clicked is drawn once, with the panes of its view and the toolbar's commands as the
    // view enables them: what the next tick would refresh and repaint is done now, before the
    // window is drawn, and the tick finds nothing left.
    if (timerGuard_ != 0)
        return;
    timerGuard_ = 1;
    RefreshPanes();
    RedrawViewWhenAsked();
    UpdateToolbarCommands();
    timerGuard_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Layout and closing

void CMainFrame::SaveLayout()
{
    QSettings settings("Torsane", "Velk");
    settings.beginGroup(LayoutGroup());
    settings.setValue("State", saveState());
}

void CMainFrame::RestoreLayout()
{
    QSettings settings("Torsane", "Velk");
    settings.beginGroup(LayoutGroup());
    const QByteArray state = settings.value("State").toByteArray();
    if (!state.isEmpty())
        restoreState(state);
    // The function pane shows only with the panels that use it.
    panes_[kFunctionPane]->hide();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (closeQuery_ && !closeQuery_()) {
        event->ignore();
        return;
    }
    SaveLayout();
    if (refreshTimer_)
        refreshTimer_->stop();
    if (closeHandler_)
        closeHandler_();
    event->accept();
}
