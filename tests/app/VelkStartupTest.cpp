// The program's start-up and shutdown, run as the real program in a network namespace of its
// own (its roll call must never leave the machine), on the offscreen platform.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "support/NamespacedProgram.h"
#include "RecordingEditor.h"
#include "ShellTestSupport.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/frame/MainWinTab.h"
#include "app/document/SettingsFile.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/VelkStartup.h"
#include "app/Navigation.h"
#include "app/views/SystemDiagramView.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "model/ModelNames.h"
#include "model/ConfNameFormatter.h"
#include "panels/framework/FuncDockingWnd.h"
#include "panels/framework/FunctionFileMgr.h"
#include "app/dialogs/BroadcastSubnetDlg.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The report the program writes for these tests: one line per event, fields split by "|".
std::vector<std::string> ReadReport(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    // A report that does not exist yet leaves the stream failed, so the loop ends at once and the
    // result is empty. Callers can therefore poll before the program has written anything.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An event counts when its name stands at the very start of a line and is followed by "|". So
// "threads stopped|..." counts for "threads stopped" but not for "stopped", and an event's name
// inside a later field is ignored.
int CountEvents(const std::vector<std::string>& lines, const std::string& event)
{
    int count = 0;
    for (const auto& line : lines)
        if (line.rfind(event + "|", 0) == 0)
            ++count;
    return count;
}

// Searches from the end, since a report can hold the same event more than once. Without a match it
// gives an empty string, in which a later find for a field gives npos, so the expectation fails
// and prints.
std::string LastEvent(const std::vector<std::string>& lines, const std::string& event)
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind(event + "|", 0) == 0)
            return *it;
    return {};
}

// Polls by reading the whole report again every 50 ms. The count covers the file from its first
// line, not from the moment of the call: to wait for a second "raised" a caller passes 2. After 20
// seconds it gives false rather than hang the test.
bool WaitForEvent(const fs::path& file, const std::string& event, int count = 1)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (CountEvents(ReadReport(file), event) >= count)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A saved document with an empty store, as the program leaves one.
void MakeDocument(const fs::path& path)
{
    // Uses an application and document of its own, so nothing in memory passes to the caller and
    // the saved file is all that remains. A failed ASSERT here leaves this helper, not the calling
    // test.
    CVelkApp app;
    CVelkDoc document(app.DocumentParts());
    ASSERT_EQ(document.OnNewDocument(), 1);
    // The caller's path may lie in a folder that does not exist yet, so it is made before the
    // save.
    fs::create_directories(path.parent_path());
    ASSERT_EQ(document.OnSaveDocument(path.string()), 1);
    document.OnCloseDocument();
}

// ---------------------------------------------------------------------------------------------
// The start-up steps in this process (no worker thread is started here).

class VelkStartupStepsTest : public ::testing::Test {
protected:
    // This setting belongs to the class, not to an object, so it outlives a test. Resetting it
    // here keeps one test's choice from reaching the next.
    void SetUp() override { CConfNameFormatter::SetSmallIcons(0); }

    // Members are built in this order and destroyed in reverse: the test home and the settings
    // sandbox stand before the application is built, and the start-up object, which is built on
    // the application, goes first.
    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
};

// The fixture's application is built before the settings below are saved by another one. The
// values expected in it can therefore come only from what the start-up steps load.
TEST_F(VelkStartupStepsTest, DocumentFromTheCommandLineKeepsTheUserSettings)
{
    const fs::path vlk = home.Folder() / "studio" / "some.vlk";
    MakeDocument(vlk);
    {
        // The engineer's own settings.
        CVelkApp saved;
        saved.Settings.BackupDirectory = "/srv/backups/";
        std::string address = "10.0.0.9";
        velk::SettingsFile(saved.Settings, address).SaveSettings();
    }
    startup->CreateMainWindow();
    ASSERT_TRUE(startup->ProcessCommandLine({QString::fromStdString(vlk.string())}));
    CVelkDoc& document = *startup->Document();
    EXPECT_EQ(document.GetPathName(), vlk.string());
    EXPECT_EQ(app.Settings.BackupDirectory, "/srv/backups/");
    EXPECT_EQ(document.Transfer.MountPoint, "10.0.0.9:/c/tsx");
    EXPECT_EQ(startup->MainFrame()->windowTitle().toStdString(), "some.vlk - Velk");
    EXPECT_EQ(startup->RecentFiles().Entries().front(), vlk.string());

    // A view switch writes the whole settings file: what the engineer set stays.
    ASSERT_TRUE(startup->MainFrame()->OnCommand(ID_RESTORE_TIELINES));
    // A fresh application and an empty address, so that what is compared was read back from the
    // settings file and not left in memory.
    CVelkApp reread;
    std::string address;
    ASSERT_EQ(velk::SettingsFile(reread.Settings, address).LoadSettings(), 1);
    EXPECT_EQ(reread.Settings.BackupDirectory, "/srv/backups/");
    // The address can come back with leading blanks, so the comparison starts at the first
    // character that is not one. An address made of blanks alone would make substr throw.
    EXPECT_EQ(address.substr(address.find_first_not_of(' ')), "10.0.0.9");
    EXPECT_EQ(reread.Settings.RestoreTieLines, 1);
    document.OnCloseDocument();
}

// Runs open, new, reopen from the recent list and the address dialog on one frame, so each step
// starts from the state the one before it left.
TEST_F(VelkStartupStepsTest, FileCommandsFollowTheDocument)
{
    const fs::path vlk = home.Folder() / "studio" / "some.vlk";
    MakeDocument(vlk);
    startup->CreateMainWindow();
    ASSERT_TRUE(startup->ProcessCommandLine({}));
    CMainFrame& frame = *startup->MainFrame();
    EXPECT_EQ(frame.windowTitle().toStdString(), "Untitled - Velk");

    // Raised by hand so that opening a document has something to clear; the check after the open
    // expects it to be down again.
    app.Flags.ExportPending = true;
    // The answer is queued before the command, because the file dialog is asked for and answered
    // while OnCommand runs.
    Prompts().AnswerFileName(vlk.string());
    ASSERT_TRUE(frame.OnCommand(ID_FILE_OPEN));
    EXPECT_EQ(Prompts().Records().back().caption, "Open");
    EXPECT_EQ(frame.windowTitle().toStdString(), "some.vlk - Velk");
    EXPECT_FALSE(app.Flags.ExportPending);
    EXPECT_EQ(frame.RecentFiles(), (std::vector<std::string>{vlk.string()}));
    // Reads the stored list directly, past the frame's own copy. Its keys count from 1, so File1
    // is the newest entry.
    QSettings settings("Torsane", "Velk");
    EXPECT_EQ(settings.value("Recent File List/File1").toString().toStdString(), vlk.string());

    // A new document drops the path first. Without this step the recent-file command below would
    // prove nothing, as the file would already be open.
    ASSERT_TRUE(frame.OnCommand(ID_FILE_NEW));
    EXPECT_EQ(frame.windowTitle().toStdString(), "Untitled - Velk");
    ASSERT_TRUE(frame.OnCommand(ID_FILE_MRU_FIRST));
    EXPECT_EQ(startup->Document()->GetPathName(), vlk.string());

    // The roll call broadcasts to the document's address.
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        // The address the dialog opens with, before the user has set one. The cast relies on the
        // command below opening this dialog and no other.
        EXPECT_EQ(static_cast<CBroadcastSubnetDlg&>(dialog).GetAddress(), "255.255.255.255");
        static_cast<CBroadcastSubnetDlg&>(dialog).SetAddress("10.1.255.255");
        return IDOK;
    });
    ASSERT_TRUE(frame.OnCommand(ID_BROADCAST_SUBNET));
    // After OK the new address has to be found both in the document and through the start-up
    // object.
    EXPECT_EQ(startup->Document()->BroadcastAddress, "10.1.255.255");
    EXPECT_EQ(startup->BroadcastAddress(), "10.1.255.255");
    startup->Document()->OnCloseDocument();
}

// A named file that cannot be found gives one message and a false result, and no tab strip has
// been set up by then.
TEST_F(VelkStartupStepsTest, MissingDocumentOnTheCommandLineEndsTheStart)
{
    const std::string missing = (home.Folder() / "nowhere" / "missing.vlk").string();
    startup->CreateMainWindow();
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(startup->ProcessCommandLine({QString::fromStdString(missing)}));
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{missing + " was not found"}));
    EXPECT_FALSE(app.Navigation.HasStrip());
}

TEST_F(VelkStartupStepsTest, MainWindowScreenshot)
{
    startup->CreateMainWindow();
    ASSERT_TRUE(startup->ProcessCommandLine({}));
    startup->ShowMainWindow();
    CMainFrame& frame = *startup->MainFrame();
    frame.resize(1280, 960);
    // Showing and resizing take effect through queued events, so they are handled before anything
    // is measured. The refresh is then called directly instead of waiting for its timer, and the
    // events it causes are handled in turn.
    QCoreApplication::processEvents();
    frame.OnTimer(CMainFrame::kRefreshTimerId);
    QCoreApplication::processEvents();

    EXPECT_EQ(frame.windowTitle().toStdString(), "Untitled - Velk");
    EXPECT_EQ(frame.menuBar()->actions().size(), 6);
    auto* toolbar = frame.findChild<QToolBar*>("Default");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isVisible());
    // Separators are actions of the toolbar too, so they are left out of the count.
    int buttons = 0;
    for (QAction* action : toolbar->actions())
        buttons += action->isSeparator() ? 0 : 1;
    EXPECT_EQ(buttons, 12);
    EXPECT_TRUE(frame.Action(ID_FILE_NEW)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_FILE_PRINT)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_EDIT_CUT)->isEnabled());
    ASSERT_NE(frame.GetStatusBar(), nullptr);
    EXPECT_TRUE(frame.GetStatusBar()->isVisible());
    EXPECT_NE(frame.GetStatusPaneText().find("velkdatastore"), std::string::npos) << frame.GetStatusPaneText();
    EXPECT_FALSE(frame.DockPane(CMainFrame::kFunctionPane)->isVisible());
    for (auto pane : {CMainFrame::kActiveDevicesPane, CMainFrame::kDeviceTypesPane}) {
        EXPECT_TRUE(frame.DockPane(pane)->isVisible());
        EXPECT_EQ(frame.dockWidgetArea(frame.DockPane(pane)), Qt::RightDockWidgetArea);
        // With the frame 1280 wide, a pane on the right has to begin beyond 640.
        EXPECT_GT(frame.DockPane(pane)->geometry().left(), frame.width() / 2);
    }
    auto* strip = dynamic_cast<CMainWinTab*>(startup->View()->TabStrip());
    ASSERT_NE(strip, nullptr);
    std::vector<std::string> tabs;
    for (int i = 0; i < strip->GetItemCount(); ++i)
        tabs.push_back(strip->GetItemText(i));
    EXPECT_EQ(tabs, (std::vector<std::string>{"System", "Program", "Sources", "Destinations"}));
    // Item 0 is the tab labelled "System", while the name kept by the navigation for the view it
    // shows is "mainview".
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_TRUE(strip->TabBar()->isVisible());
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");

    const QImage shot = frame.grab().toImage();
    // The frame's size is in logical units and the image's in pixels: at a ratio of 2, 1280 by 960
    // would give 2560 by 1920.
    EXPECT_EQ(shot.size(), frame.size() * shot.devicePixelRatio());
    // The working view's grey shows in the middle of the window.
    const QPoint middle = strip->mapTo(&frame, strip->rect().center());
    EXPECT_EQ(shot.pixelColor(middle), QColor(128, 128, 128));
    const QString output = velk::test::TestOutputFolder();
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it is already there.
    QDir().mkpath(output);
    EXPECT_TRUE(shot.save(output + "/MainWindow.png", "PNG"));
    startup->Document()->OnCloseDocument();
}

// A panel editor as far as the edit sessions see it: leaving its tab writes the edit copy, and
// notes whether the document file existed when it was first left.
class EditCopyWriter : public CHostedEditor {
public:
    // The store is held by reference and must outlive this editor; the path is an own copy.
    EditCopyWriter(CTsxDataStore& store, fs::path documentFile) : store_(store), documentFile_(std::move(documentFile)) {}
    // Only the name is kept, because StoreEditCopy derives both the copy's name and its contents
    // from it: "RLP1" gives the data "edited RLP1".
    void LoadDevice(const std::string& name, const std::string&, int) override { name_ = name; }
    void StoreEditCopy() override
    {
        const std::string copy = CModelNames::MakeEditCopyName(name_);
        store_.CreateNamedObject(copy, "rlp32");
        EXPECT_EQ(store_.WriteDeviceData(copy, "edited " + name_), 1);
        if (!documentFileExisted)
            documentFileExisted = fs::exists(documentFile_);
    }
    // Empty means that no edit copy was ever written, which the test must tell apart from "written
    // while the file did not exist". Later writes do not change the first answer.
    std::optional<bool> documentFileExisted;

private:
    CTsxDataStore& store_;
    fs::path documentFile_;
    std::string name_;
};

TEST_F(VelkStartupStepsTest, OpenEditSessionIsSavedIntoTheStoreBeforeTheDocumentFile)
{
    const fs::path vlk = home.Folder() / "studio" / "edits.vlk";
    // The folder is made but not the file, so the file's existence can serve as the sign that the
    // document has been written.
    fs::create_directories(vlk.parent_path());
    startup->CreateMainWindow();
    ASSERT_TRUE(startup->ProcessCommandLine({}));
    CVelkDoc& document = *startup->Document();
    CTsxDataStore& store = document.Store;
    CWorkingView& view = *app.GetWorkingView();
    auto& editor = view.Editors().Emplace<EditCopyWriter>("CRlp32Editor", store, vlk);
    for (const char* name : {"RLP1", "RLP2"}) {
        ASSERT_EQ(store.CreateDeviceWithModel(name, 4, 1, "RLP-32"), 1);
        // Known contents, so that a device whose edits were saved ("edited RLP1") can be told from
        // one whose edits were dropped ("stored").
        ASSERT_EQ(store.WriteDeviceData(name, "stored"), 1);
    }
    auto& diagram = dynamic_cast<CSystemDiagramView&>(*view.Editors().Find(kSystemDiagramEntry));

    // Two devices opened into their tabs; Cancel closes the second one's session.
    diagram.Actions().Configure("RLP2");
    diagram.Actions().Configure("RLP1");
    // RLP2 was opened first, yet RLP1 is listed first: the list is not in the order of opening.
    EXPECT_EQ(document.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1", "RLP2"}));
    view.OnEditorCancel(CModelNames::GetTypeCode("RLP-32"), "RLP2");
    EXPECT_EQ(document.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1"}));

    // RLP1's tab shown again, then the save: its editor is left, the session saved.
    ASSERT_TRUE(app.Navigation.HasStrip() && app.Navigation.Strip()->SelectTab("RLP1"));
    app.Navigation.Strip()->ActivateSelectedTab(CMainWinTab::kLoadEditCopy);
    // One answer is enough, since RLP2's session was cancelled above and the save asks about RLP1
    // alone.
    Prompts().AnswerMessage(IDYES);
    ASSERT_EQ(document.OnSaveDocument(vlk.string()), 1);
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{"Edit session for RLP1 still active. Save?"}));
    // Checked before the value is read: reading an empty optional is undefined, and an empty one
    // would mean that the editor was not left at all.
    ASSERT_TRUE(editor.documentFileExisted.has_value());
    EXPECT_FALSE(*editor.documentFileExisted);
    EXPECT_EQ(document.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1"}));  // its tab stays open
    // -1 means not found: once its data has gone into the device, the edit copy is no longer in
    // the store.
    EXPECT_EQ(store.FindDeviceIndex(CModelNames::MakeEditCopyName("RLP1")), -1);

    // What was saved is what the document opens with.
    document.OnCloseDocument();
    // Closing and opening again makes the following reads come from the file. The store reference
    // stays valid, as it belongs to the same document object.
    ASSERT_EQ(document.OnOpenDocument(vlk.string()), 1);
    std::string data;
    ASSERT_EQ(store.ReadDeviceData("RLP1", data), 1);
    EXPECT_EQ(data, "edited RLP1");
    ASSERT_EQ(store.ReadDeviceData("RLP2", data), 1);
    EXPECT_EQ(data, "stored");
    document.OnCloseDocument();
}

TEST_F(VelkStartupStepsTest, FunctionPaneFillsFromTheShippedDefinitionFileForAnMkpModel)
{
    startup->CreateMainWindow();
    ASSERT_TRUE(startup->ProcessCommandLine({}));
    // Qt reports a widget as visible only when its parents are shown too, so the main window has
    // to be shown before the pane can be checked.
    startup->ShowMainWindow();
    CMainFrame& frame = *startup->MainFrame();
    QDockWidget* dock = frame.DockPane(CMainFrame::kFunctionPane);
    auto* pane = dynamic_cast<CFuncDockingWnd*>(dock->widget());
    ASSERT_NE(pane, nullptr);
    std::vector<std::string> log;
    // The recording editor writes the calls it receives into log, so log has to live as long as
    // the editor is in use.
    app.Navigation.Editors()->Emplace<RecordingEditor>("CMkp48Editor", "mkp48", log);

    // The MKP panels take the pane (the display panel does not); an MKP editor's catalogue of
    // the shipped file fills it.
    EXPECT_TRUE(CMainFrame::IsMkpPaneModel("MKP-48"));
    EXPECT_FALSE(CMainFrame::IsMkpPaneModel("MKPUMD"));
    EXPECT_FALSE(CMainFrame::IsMkpPaneModel("VDP-40"));
    // Set by hand because no MKP tab is opened here. The double click further down goes to the
    // editor of the model named here.
    app.Navigation.CurrentViewName = "MKP-48";
    frame.ShowDockingWindowsForModel("MKP-48");
    EXPECT_TRUE(dock->isVisible());
    CFunctionFileMgr catalogue;
    frame.OnRebuildFunctionTree(catalogue);
    EXPECT_EQ(catalogue.GetFilePath(), CFunctionFileMgr::GetDefaultFilePath());
    QTreeWidget& tree = *pane->Tree();
    // At least three groups, so that the indexes 0 to 2 used below exist while the definition file
    // may hold more.
    ASSERT_GE(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Sources");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "Destinations");
    QTreeWidgetItem* protect = tree.topLevelItem(2);
    EXPECT_EQ(protect->text(0), "Protect Keys");
    ASSERT_GT(protect->childCount(), 0);
    EXPECT_EQ(protect->child(0)->text(0), "Protect Lock");

    // A double-clicked function reaches the shown model's editor, with its group.
    log.clear();
    // OnDblClk takes no item, so the function has to be selected in the tree beforehand.
    protect->child(0)->setSelected(true);
    pane->OnDblClk();
    EXPECT_EQ(log, (std::vector<std::string>{"mkp48 OnFunctionDblClk Protect Lock / Protect Keys"}));
    // Despite the field's name, it is the group "Protect Keys" that is kept here and not the
    // function "Protect Lock".
    EXPECT_EQ(app.Drag.SelectedFunctionName, "Protect Keys");
    startup->Document()->OnCloseDocument();
}

// ---------------------------------------------------------------------------------------------
// The program itself.

// Everything a run of the program writes stays in one test folder.
class VelkStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "run");
        // Qt expects the runtime folder to be open to its owner alone.
        fs::permissions(folder / "run", fs::perms::owner_all);
        environment = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"XDG_RUNTIME_DIR", (folder / "run").string()},
            {"XDG_CONFIG_HOME", (folder / "config").string()},
            {"XDG_DATA_HOME", (folder / "data").string()},
            {"VELK_HOME", (folder / "home").string()},
            {"VELK_DRIVE_ROOT", (folder / "drives").string()},
            {"VELK_SHELL_REPORT", report.string()},
        };
        program = NamespacedProgram::ProgramBesideTests("velk");
        // A failed ASSERT in SetUp keeps the test body from running, so a program that was not
        // built shows up here with its path.
        ASSERT_TRUE(fs::exists(program)) << program;
    }

    // Starts the program; false (and the test skipped) when the machine refuses namespaces.
    bool Launch(NamespacedProgram& run)
    {
        // There are three outcomes: running gives true, a refused namespace gives false without a
        // failure, and anything else records a failure and gives false as well.
        const auto start = run.Launch();
        if (start == NamespacedProgram::Start::NamespaceRefused)
            return false;
        EXPECT_EQ(start, NamespacedProgram::Start::Running);
        return start == NamespacedProgram::Start::Running;
    }

    TestFolder folder;
    // Built from folder, which must therefore stay declared before it.
    fs::path report = folder / "report.txt";
    std::map<std::string, std::string> environment;
    std::string program;
};

// Both runs get the same environment, hence the same folders and the same report, so one file
// shows what each of them did.
TEST_F(VelkStartupTest, SecondStartRaisesTheFirstAndEndsThenClosingStopsTheThreads)
{
    NamespacedProgram first(program, {}, environment);
    if (!Launch(first))
        VELK_SKIP_OR_FAIL() << "this machine refuses network namespaces";
    // The first run has to be fully up before the second is launched; otherwise either of them
    // could end up as the one that stays.
    ASSERT_TRUE(WaitForEvent(report, "started"));
    const std::string started = LastEvent(ReadReport(report), "started");
    EXPECT_NE(started.find("|maximized"), std::string::npos) << started;
    EXPECT_NE(started.find("|view=mainview"), std::string::npos) << started;
    EXPECT_NE(started.find("|transfer=running|rollcall=running"), std::string::npos) << started;

    NamespacedProgram second(program, {}, environment);
    ASSERT_TRUE(Launch(second));
    EXPECT_EQ(second.WaitForExit(20s), 0);
    ASSERT_TRUE(WaitForEvent(report, "raised"));
    // Still one "started" after two launches: the second run ended without reaching that event.
    EXPECT_EQ(CountEvents(ReadReport(report), "started"), 1);

    first.Signal(SIGTERM);
    // An exit code of 0 shows that the signal led to an orderly end, as its default action would
    // have killed the process. The report is complete once the process has ended, so it is read
    // without polling.
    EXPECT_EQ(first.WaitForExit(30s), 0);
    const std::string stopped = LastEvent(ReadReport(report), "threads stopped");
    EXPECT_NE(stopped.find("|transfer=stopped|rollcall=stopped"), std::string::npos) << stopped;
}

TEST_F(VelkStartupTest, OpensTheDocumentNamedOnTheCommandLine)
{
    const fs::path vlk = folder / "studio" / "some.vlk";
    {
        // MakeDocument runs in this process, so for the length of this block it is given the same
        // home and drive folders that the program will get.
        ScopedEnv home("VELK_HOME", environment["VELK_HOME"]);
        ScopedEnv drives("VELK_DRIVE_ROOT", environment["VELK_DRIVE_ROOT"]);
        MakeDocument(vlk);
    }
    NamespacedProgram run(program, {vlk.string()}, environment);
    if (!Launch(run))
        VELK_SKIP_OR_FAIL() << "this machine refuses network namespaces";
    ASSERT_TRUE(WaitForEvent(report, "started"));
    const std::string started = LastEvent(ReadReport(report), "started");
    // The "|" on both sides makes this match the whole field, so a longer title would not pass.
    EXPECT_NE(started.find("|title=some.vlk - Velk|"), std::string::npos) << started;
    EXPECT_NE(started.find("|tabs=System,Program,Sources,Destinations|selected=System|"), std::string::npos)
        << started;
    // The document's folder is locked while it is open.
    EXPECT_TRUE(fs::exists(folder / "studio" / "velk.lock"));

    // The terminal that started it goes away: the document is still closed properly.
    run.Signal(SIGHUP);
    // A hang-up signal ends a process by default, which would leave the lock file behind. Exit
    // code 0 and the missing lock together show that the document was closed first.
    EXPECT_EQ(run.WaitForExit(30s), 0);
    EXPECT_FALSE(fs::exists(folder / "studio" / "velk.lock"));
    EXPECT_NE(LastEvent(ReadReport(report), "threads stopped").find("|transfer=stopped|rollcall=stopped"),
              std::string::npos);
}

}  // namespace
}  // namespace velk::test
