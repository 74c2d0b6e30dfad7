// The main frame: enable rules, commands, the status-pane rule, the refresh timer and the panes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "RecordingEditor.h"
#include "ShellTestSupport.h"
#include "WindowInput.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/frame/ToolbarIcons.h"
#include "app/TabList.h"
#include "app/VelkApp.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"
#include "support/ModelListCheck.h"
#include "support/PaintCounter.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Enable rules

struct RuleCase {
    const char* view;
    int id;
    bool enabled;
};

// VDP-30 and VDPD are in this list and so cannot print, yet they are not among the panel views
// that bar sending. The two rules therefore need separate lists.
const std::vector<const char*> kVdpModels = {"VDP-16160", "VDP-1605", "VDP-30", "VDP-1602", "VDP-1610", "VDP-1600",
                                             "VDPD",      "JD-4",     "VDP-1910", "VDP-40", "VDP-260"};

// CommandRule takes the view from app.Navigation.CurrentViewName, so each case only sets that name
// before asking. The lower-case "mkp-128" is still allowed to send although "MKP-128" is barred:
// names are compared with their case.
TEST(MainFrameRulesTest, SendingIsBarredInThePanelEditorsThatListIt)
{
    const std::vector<RuleCase> cases = {
        {"MKP-64", ID_SEND_CONFIG_TO_ALL, true},      {"MKP-64", ID_SEND_CONFIG_TO_PANELS, true},
        {"MKP-64", ID_PROGRAM_DEVICES, true},         {"MKP-64", ID_PROGRAM_ALL_PANELS, true},
        {"MKP-128", ID_SEND_CONFIG_TO_ALL, false},    {"MKP-128", ID_SEND_CONFIG_TO_PANELS, false},
        {"MKP-192", ID_PROGRAM_DEVICES, false},       {"MKP-192", ID_PROGRAM_ALL_PANELS, false},
        {"VDP-30", ID_SEND_CONFIG_TO_ALL, true},      {"VDPD", ID_SEND_CONFIG_TO_PANELS, true},
        {"mainview", ID_SEND_CONFIG_TO_ALL, true},    {"viewprogdev", ID_SEND_CONFIG_TO_ALL, true},
        {"srcdesteditor", ID_SEND_CONFIG_TO_ALL, true}, {"QX7-REV-02", ID_SEND_CONFIG_TO_ALL, true},
        {"RLP-32", ID_SEND_CONFIG_TO_ALL, false},     {"JD-4", ID_SEND_CONFIG_TO_PANELS, false},
        {"MKPUMD", ID_PROGRAM_ALL_PANELS, false},     {"mkp-128", ID_SEND_CONFIG_TO_ALL, true},
    };
    CVelkApp app;
    for (const auto& c : cases) {
        app.Navigation.CurrentViewName = c.view;
        EXPECT_EQ(CMainFrame::CommandRule(c.id, app).Enabled, c.enabled) << c.view << " " << c.id;
    }
    // The panel models whose editors bar sending; three panel models do not.
    const std::set<std::string> panelViews = {
        "RLP-XY/16", "MKP-XY",   "MKP-MX",   "MKP-SX",    "VDP-16160", "VDP-1602", "VDP-260",  "VDP-1605", "VDP-1610",
        "VDP-1600",  "VDP-1910", "JD-4",     "VDP-40",    "RLP-SD16",  "RLP-64/8", "MKP-128",  "MKP-192",  "MKP-48",
        "MKP-32",    "MKP-2",    "MKPUMD",   "MKP-72",    "MKP-72-2",  "MKP-36",   "MKP-36-2", "RLP-32",   "RLP-2",
        "RLP-SX/16", "RLP-MX/16", "MKPMMA",  "MKPMMB",    "MKPDTA",    "MKPDTB",   "MKP-1"};
    // The first list holds the names the predicate must accept, the second those it must reject.
    // The empty name is among the rejected ones, so having no view open does not bar sending.
    velk::test::ExpectModelList(panelViews,
                                {"MKP-64", "VDP-30", "VDPD", "QX7-REV-02", "QX7-WBP3", "mainview", "viewprogdev",
                                 "srcdesteditor", ""},
                                [](const std::string& view) { return CMainFrame::IsPanelEditorView(view) == 1; });
}

// Nothing is printed in the system diagram, the program-status page, the views of the VDP
// editor's eleven models and the display panel's; every other view prints.
TEST(MainFrameRulesTest, NothingIsPrintedInTheListedViewsOnly)
{
    const std::set<std::string> noPrint = {
        "mainview", "viewprogdev", "VDP-16160", "VDP-1602", "VDP-260", "VDP-1605", "VDP-1610",
        "VDP-1600", "VDP-1910",    "JD-4",      "VDP-40",   "VDP-30",  "VDPD",     "MKPUMD"};
    const std::set<std::string> printing = {
        "srcdesteditor", "QX7-REV-02", "QX7-WBP3",  "RLP-32",   "RLP-2",    "RLP-64/8", "RLP-XY/16", "RLP-SX/16",
        "RLP-MX/16",     "RLP-SD16",   "MKP-64",    "MKP-128",  "MKP-192",  "MKP-XY",   "MKP-72",    "MKP-72-2",
        "MKP-36",        "MKP-36-2",   "MKP-2",     "MKP-48",   "MKPMMA",   "MKPMMB",   "MKP-MX",    "MKP-SX",
        "MKP-1",         "MKPDTA",     "MKPDTB",    "MKP-32"};
    // The predicate is negated because the first list holds the views without printing.
    velk::test::ExpectModelList(noPrint, printing,
                                [](const std::string& view) { return !CMainFrame::IsPrintEnabled(view); });
}

TEST(MainFrameRulesTest, PrintRule)
{
    CVelkApp app;
    std::vector<const char*> noPrint = {"mainview", "viewprogdev", "MKPUMD"};
    noPrint.insert(noPrint.end(), kVdpModels.begin(), kVdpModels.end());
    for (const char* view : noPrint) {
        app.Navigation.CurrentViewName = view;
        for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW})
            EXPECT_FALSE(CMainFrame::CommandRule(id, app).Enabled) << view << " " << id;
    }
    for (const char* view : {"srcdesteditor", "RLP-32", "MKP-64", "MKP-XY", "RLP-SD16"}) {
        app.Navigation.CurrentViewName = view;
        for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW})
            EXPECT_TRUE(CMainFrame::CommandRule(id, app).Enabled) << view << " " << id;
    }
    // The preview has a condition of its own: this view prints and sets up the printer but offers
    // no preview, so the three commands cannot share one result.
    app.Navigation.CurrentViewName = "QX7-REV-02";
    EXPECT_TRUE(CMainFrame::CommandRule(ID_FILE_PRINT, app).Enabled);
    EXPECT_TRUE(CMainFrame::CommandRule(ID_FILE_PRINT_SETUP, app).Enabled);
    EXPECT_FALSE(CMainFrame::CommandRule(ID_FILE_PRINT_PREVIEW, app).Enabled);
}

TEST(MainFrameRulesTest, DocumentCommandsOnlyWithTheSystemDiagram)
{
    const std::vector<int> mainViewOnly = {ID_FILE_NEW,          ID_FILE_OPEN,           ID_FILE_SAVE,
                                           ID_FILE_SAVE_AS,      ID_IMPORT_QX7_CONFIG,   ID_IMPORT_PANEL_CONFIG,
                                           ID_DATATEK_EXCLUDE_LIST, ID_IMPORT_DATATEK_CONFIG, ID_LOAD_KDX_DEVICE_LIST};
    const std::vector<int> always = {ID_DATA_STORE,          ID_BACKUP_SETTINGS,   ID_RESTORE_DATASTORE,
                                     ID_EXPORT_SETTINGS,     ID_EXPORT_SRC_DEST_CSV, ID_APP_EXIT,
                                     ID_SETUP_TRANSFER_PARAMETERS, ID_BROADCAST_SUBNET, ID_AUTO_PROGRAM_CYCLE,
                                     ID_VERIFY_ALL_PANELS,   ID_APP_ABOUT};
    CVelkApp app;
    for (const char* view : {"mainview", "viewprogdev", "srcdesteditor", "QX7-REV-02", "MKP-64", "Mainview"}) {
        app.Navigation.CurrentViewName = view;
        // "Mainview" with a capital letter counts as another view here, so the document commands
        // must be off for it.
        const bool mainView = std::string(view) == "mainview";
        for (int id : mainViewOnly)
            EXPECT_EQ(CMainFrame::CommandRule(id, app).Enabled, mainView) << view << " " << id;
        for (int id : always)
            EXPECT_TRUE(CMainFrame::CommandRule(id, app).Enabled) << view << " " << id;
    }
}

// CommandRule is not a pure query: asking for ID_FILE_OPEN also stores the answer in
// Flags.OpenEnabled, which the recent files go by. The order of the calls below therefore matters.
TEST(MainFrameRulesTest, OpenRuleDecidesTheRecentFiles)
{
    CVelkApp app;
    app.Navigation.CurrentViewName = "RLP-32";
    // With the flag at 1 the first recent file is enabled even in a panel view. Asking for Open
    // there yields false and writes 0, after which the entry at offset 3 is disabled too.
    app.Flags.OpenEnabled = 1;  // a new document
    EXPECT_TRUE(CMainFrame::CommandRule(ID_FILE_MRU_FIRST, app).Enabled);
    EXPECT_FALSE(CMainFrame::CommandRule(ID_FILE_OPEN, app).Enabled);
    EXPECT_EQ(app.Flags.OpenEnabled, 0);
    EXPECT_FALSE(CMainFrame::CommandRule(ID_FILE_MRU_FIRST + 3, app).Enabled);
    app.Navigation.CurrentViewName = "mainview";
    // The flag is still 0 from the panel view at this point, yet the recent file is enabled: the
    // system diagram does not wait for Open to be asked first. The Open query after it puts the
    // flag back to 1.
    EXPECT_TRUE(CMainFrame::CommandRule(ID_FILE_MRU_FIRST, app).Enabled);
    EXPECT_TRUE(CMainFrame::CommandRule(ID_FILE_OPEN, app).Enabled);
    EXPECT_EQ(app.Flags.OpenEnabled, 1);
}

TEST(MainFrameRulesTest, BackupAndExportFollowTheirMenuEvents)
{
    CVelkApp app;
    EXPECT_TRUE(CMainFrame::CommandRule(ID_BACKUP_DATASTORE, app).Enabled);
    EXPECT_TRUE(CMainFrame::CommandRule(ID_EXPORT_SRC_DEST_LIST, app).Enabled);
    // Neither "0" nor "YES" counts as active, so the text is not read as a loose yes or no. Both
    // commands start out enabled with the default settings, and "1" in row 0 enables the backup
    // again.
    app.Settings.BackupEvents[0].Active = "0";
    app.Settings.ExportEvents[0].Active = "YES";
    EXPECT_FALSE(CMainFrame::CommandRule(ID_BACKUP_DATASTORE, app).Enabled);
    EXPECT_FALSE(CMainFrame::CommandRule(ID_EXPORT_SRC_DEST_LIST, app).Enabled);
    // The other rows do not count.
    app.Settings.BackupEvents[0].Active = "1";
    // Row 2 is switched off while row 0 is on, which would disable the command if the rule looked
    // at more than the first row.
    app.Settings.BackupEvents[2].Active = "0";
    EXPECT_TRUE(CMainFrame::CommandRule(ID_BACKUP_DATASTORE, app).Enabled);
}

TEST(MainFrameRulesTest, CheckMarksAndTheHexadecimalItem)
{
    CVelkApp app;
    // The value 2 shows that a setting other than 0 gives a check mark, not just 1.
    app.Settings.ShowDeviceTooltips = 2;
    app.Settings.RestoreTieLines = 0;
    EXPECT_TRUE(CMainFrame::CommandRule(ID_VIEW_DEVICE_TOOLTIPS, app).Checked);
    EXPECT_FALSE(CMainFrame::CommandRule(ID_RESTORE_TIELINES, app).Checked);
    EXPECT_FALSE(CMainFrame::CommandRule(ID_ENABLE_ADD_GROUP_MSG, app).Checked);

    // An older document switched hexadecimal names off; opening the View menu turns them on.
    CConfNameFormatter::SetHexNames(0);
    // Asking for the rule has a side effect: it switches the hexadecimal names on. The state is
    // kept in a variable so that the rule runs once, and the formatter's global setting is checked
    // after it.
    const CommandState hex = CMainFrame::CommandRule(ID_HEX_DEVICE_NAMES, app);
    EXPECT_FALSE(hex.Enabled);
    EXPECT_TRUE(hex.Checked);
    EXPECT_EQ(CConfNameFormatter::UseHexNames(), 1);

    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_CUSTOMIZE})
        EXPECT_FALSE(CMainFrame::CommandRule(id, app).Enabled) << id;
}

// ---------------------------------------------------------------------------------------------
// Status pane

TEST(ToolbarIconsTest, DisabledButtonsAreDrawnGreyed)
{
    // Greyed as the system draws it: the dark parts in grey over a white shadow, no colour.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_FILE_PRINT, ID_PROGRAM_DEVICES}) {
        const QIcon icon = ToolbarIcon(id);
        // Both modes are drawn at the same size and converted to one pixel format, so that they
        // can be compared pixel by pixel and as whole images.
        const QImage normal = icon.pixmap(QSize(24, 15), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage greyed =
            icon.pixmap(QSize(24, 15), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(greyed.size(), normal.size()) << id;
        int grey = 0;
        int white = 0;
        for (int y = 0; y < greyed.height(); ++y)
            for (int x = 0; x < greyed.width(); ++x) {
                const QColor c = greyed.pixelColor(x, y);
                // A fully transparent pixel shows nothing, so its stored colour does not matter.
                if (c.alpha() == 0)
                    continue;
                // QColor's comparison includes alpha, so a half-transparent grey or white would
                // fail here as well as a coloured pixel.
                EXPECT_TRUE(c == QColor(128, 128, 128) || c == Qt::white) << id << " at " << x << "," << y;
                (c == Qt::white ? white : grey) += 1;
            }
        // Both counts must be above zero: an icon drawn in one tone only, or a blank one, would
        // pass the check on the single pixels.
        EXPECT_GT(grey, 0) << id;
        EXPECT_GT(white, 0) << id;
        EXPECT_NE(greyed, normal) << id;
    }
}

TEST(MainFrameStatusTest, PathIsShortenedToThePaneWidth)
{
    const std::string path60 = "/srv/studio/configurations/second-floor/routers/main.vlk/xyz";
    ASSERT_EQ(path60.size(), 60u);
    // A pane of 220 holds 40 characters. Longer text keeps its last 40 - 6 = 34 characters behind
    // the three dots: of 60 characters the first 26 go, and the result is 37 long.
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path60, 220), "..." + path60.substr(26));
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path60, 220).size(), 37u);
    const std::string path40 = path60.substr(0, 40);
    // Exactly 40 characters still fit and come back unchanged; the limit is inclusive.
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path40, 220), path40);
    // With one character more, 41 - 34 = 7 are dropped from the front: 33 of the old text and the
    // added "x" remain.
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path40 + "x", 220), "..." + path40.substr(7) + "x");
    // n = 6: "..." and nothing of the text; narrower panes too.
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path60, 33), "...");
    // This pane holds 4 characters, fewer than the 6 taken off for the dots, so the number to keep
    // would be negative. It must act as zero and not wrap round to a huge length.
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path60, 22), "...");
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path60, 0), "...");
    // Empty text fits even a pane of no width, so it gets no dots.
    EXPECT_EQ(CMainFrame::FitPathToStatusPane("", 0), "");
}

TEST(MainFrameStatusTest, PathIsMeasuredInCharactersNotBytes)
{
    // 40 characters, 45 bytes: it fits a pane of 40 characters.
    const std::string path40 = "/srv/\u00dcbertr\u00e4ge/\u00f6st/s\u00fcd/\u00e9t/abcdefghij.vlk";
    // The five accented letters take two bytes each in UTF-8, which makes 40 characters into 45
    // bytes. A limit counted in bytes would shorten this path.
    ASSERT_EQ(QString::fromStdString(path40).size(), 40);
    ASSERT_EQ(path40.size(), 45u);
    EXPECT_EQ(CMainFrame::FitPathToStatusPane(path40, 220), path40);
    // Shortened, the text keeps its last 34 whole characters and stays valid UTF-8.
    const std::string path60 = "/srv/studio/second/floor/" + path40.substr(5);
    // The new prefix has 25 characters and the rest of path40 has 35. Cutting path40 at byte 5 is
    // sound because "/srv/" before it is plain ASCII.
    ASSERT_EQ(QString::fromStdString(path60).size(), 60);
    const std::string fitted = CMainFrame::FitPathToStatusPane(path60, 220);
    // QString counts UTF-16 units, and each letter used here is one unit, so right(34) is the last
    // 34 characters.
    EXPECT_EQ(QString::fromStdString(fitted), "..." + QString::fromStdString(path60).right(34));
    // Had the cut split a two-byte letter, decoding would put a replacement character in its place
    // and the text would not come back the same.
    EXPECT_EQ(QString::fromStdString(fitted).toStdString(), fitted);
}

// ---------------------------------------------------------------------------------------------
// The frame itself

class FakePane : public CDockingPaneContent {
public:
    void OnRefreshTimer() override { ++refreshes; }
    // The codes are kept in order of arrival, so a test can check both their values and how often
    // the pane was told.
    void SetContentCode(int code) override { codes.push_back(code); }
    int refreshes = 0;
    std::vector<int> codes;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Navigation.CurrentViewName = "mainview";
        ASSERT_EQ(frame.OnCreate(), 0);
        // Otherwise the timer would fire every 100 ms while a test processes events or waits for a
        // window, and the exact refresh counts would no longer hold.
        frame.RefreshTimer()->stop();
        frame.SetPaneContent(CMainFrame::kActiveDevicesPane, nullptr, &activeDevices);
        frame.SetPaneContent(CMainFrame::kDeviceTypesPane, nullptr, &deviceTypes);
        // Filling the list of device types is a callback apart from the pane's refresh, so it has
        // a counter of its own.
        frame.SetDeviceTypesFiller([this] { ++typeFills; });
        frame.resize(1000, 700);
        frame.show();
    }

    // The order of the names fixes the tab indexes that the tests click: 0 is the system diagram,
    // 1 the program page and 2 the source list. Attaching the strip is what ties its tabs to
    // app.Navigation.
    void MakeTabStrip()
    {
        strip = std::make_unique<CMainWinTab>(app);
        CTabList list;
        for (const char* name : {"System", "Program", "Sources", "Destinations"})
            list.AddTab(name);
        strip->Fill(list);
        strip->AttachToNavigation();
    }

    // The strip is destroyed before the frame and the app, so the navigation is given empty hooks
    // while the strip still exists.
    void TearDown() override { app.Navigation.AttachStrip({}); }

    // Declared first, so that it is in place before the app and the frame are constructed and goes
    // only after both are destroyed.
    velk::test::SettingsSandbox sandbox;
    CVelkApp app;
    CMainFrame frame{app};
    std::unique_ptr<CMainWinTab> strip;
    FakePane activeDevices;
    FakePane deviceTypes;
    int typeFills = 0;
};

// The counter of 2 is the number of start-up ticks that refresh the active devices even without a
// change; the next test follows it down to 0.
TEST_F(MainFrameTest, CreationMakesItTheMainFrame)
{
    EXPECT_EQ(app.Navigation.MainFrame, &frame);
    EXPECT_EQ(frame.RefreshCounter(), 2);
    EXPECT_EQ(frame.RefreshTimer()->interval(), 100);
    EXPECT_EQ(CConfNameFormatter::UseHexNames(), 1);
}

TEST_F(MainFrameTest, FirstTicksFillBothPanesWithoutTheTabStrip)
{
    // Start-up: both flags raised, no tab strip yet (a start-up question may be showing).
    app.Flags.DeviceTypesChangedFlag = true;
    app.Flags.DevicesChangedFlag = true;
    // The first tick acts on both raised flags and lowers them. The types are filled by their
    // callback and refreshed once, and the active devices are refreshed once, not a second time
    // for the start-up counter.
    frame.OnTimer(1);
    EXPECT_EQ(typeFills, 1);
    EXPECT_EQ(deviceTypes.refreshes, 1);
    EXPECT_EQ(activeDevices.refreshes, 1);
    EXPECT_FALSE(app.Flags.DeviceTypesChangedFlag);
    EXPECT_FALSE(app.Flags.DevicesChangedFlag);
    EXPECT_FALSE(app.Flags.RedrawViewFlag);
    frame.OnTimer(1);
    // The second tick refreshes the active devices without a change; the types only on their flag.
    EXPECT_EQ(activeDevices.refreshes, 2);
    EXPECT_EQ(deviceTypes.refreshes, 1);
    // By the third tick the counter is used up and no flag is raised, so neither pane is refreshed
    // again.
    frame.OnTimer(1);
    EXPECT_EQ(activeDevices.refreshes, 2);
    EXPECT_EQ(frame.RefreshCounter(), 0);
    // Both panes forget their content on the first two ticks only.
    EXPECT_EQ(activeDevices.codes, (std::vector<int>{-1, -1}));
    EXPECT_EQ(deviceTypes.codes, (std::vector<int>{-1, -1}));
}

TEST_F(MainFrameTest, RollCallChangeRepaintsOnlyTheSystemDiagram)
{
    MakeTabStrip();
    // Two ticks use up the start-up refreshes. After that a refresh can come only from the flags,
    // which is what this test measures.
    frame.OnTimer(1);
    frame.OnTimer(1);
    app.Flags.RedrawViewFlag = false;

    strip->SelectTab("Program");
    app.Flags.DevicesChangedFlag = true;
    // The count is taken after the tab change, which may itself refresh the panes, so that only
    // the tick's share is compared.
    const int before = activeDevices.refreshes;
    frame.OnTimer(1);
    EXPECT_EQ(activeDevices.refreshes, before + 1);
    // The devices pane is refreshed on any tab, but the program page does not show the roll call,
    // so no redraw is asked for.
    EXPECT_FALSE(app.Flags.RedrawViewFlag);

    strip->SelectTab("System");
    app.Flags.DevicesChangedFlag = true;
    // The flag is raised and acted on in the same tick.
    std::vector<std::string> log;
    // The recording editor takes the system diagram's place in the working view and writes its
    // calls into the log. The log is then cleared, so that calls made while it was registered do
    // not count.
    strip->WorkingView().Editors().Emplace<RecordingEditor>(std::string(kSystemDiagramEntry), "diagram", log);
    log.clear();
    strip->show();
    frame.OnTimer(1);
    // The flag is already down again after the tick, so it cannot show that a redraw was asked
    // for. The proof is the drawing call in the log, which arrives once the events are processed.
    EXPECT_FALSE(app.Flags.RedrawViewFlag);
    QCoreApplication::processEvents();
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "diagram DrawPanel");
}

// A tab the user clicks is drawn once: its panes are brought to its view within the click, and
// the next tick finds nothing to refresh.
TEST_F(MainFrameTest, AClickedTabHasItsPanesAtOnce)
{
    MakeTabStrip();
    frame.OnTimer(1);
    frame.OnTimer(1);
    // The counts are taken after the start-up ticks and compared as differences: one refresh for
    // the click and none for the tick that follows.
    const int types = deviceTypes.refreshes;
    const int active = activeDevices.refreshes;

    // Changing the index makes the tab bar send the same signal as a click, so the whole switch
    // runs inside this call. No tick or event processing comes between it and the checks.
    strip->TabBar()->setCurrentIndex(1);
    EXPECT_EQ(app.Navigation.CurrentViewName, "viewprogdev");
    EXPECT_EQ(deviceTypes.refreshes, types + 1);
    EXPECT_EQ(activeDevices.refreshes, active + 1);
    EXPECT_FALSE(app.Flags.DeviceTypesChangedFlag);
    EXPECT_FALSE(app.Flags.DevicesChangedFlag);
    EXPECT_FALSE(app.Flags.RedrawViewFlag);
    frame.OnTimer(1);
    EXPECT_EQ(deviceTypes.refreshes, types + 1);
    EXPECT_EQ(activeDevices.refreshes, active + 1);
}

// The toolbar's commands are set for the clicked tab's view within the click too: the tick after
// it changes none of them, so nothing of the toolbar is laid out or painted again then.
TEST_F(MainFrameTest, AClickedTabHasItsToolbarAtOnce)
{
    MakeTabStrip();
    // A command without a handler is disabled whatever its rule says. With this empty one, the
    // state of Print depends on the view alone.
    frame.SetCommandHandler(ID_FILE_PRINT, [] {});
    frame.OnTimer(1);
    frame.OnTimer(1);
    QAction* print = frame.Action(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_FALSE(print->isEnabled()) << "the System view prints nothing";

    strip->TabBar()->setCurrentIndex(2);
    ASSERT_EQ(app.Navigation.CurrentViewName, "srcdesteditor");
    EXPECT_TRUE(print->isEnabled());
    int changes = 0;
    // The connections are made after the click, so the click's own changes are not counted. Only
    // the positive entries of the toolbar list are looked up as actions.
    for (int id : MainToolbar())
        if (id > 0)
            QObject::connect(frame.Action(id), &QAction::changed, &frame, [&changes] { ++changes; });
    // QAction also signals a change when its text, icon or check mark is altered, so a count of 0
    // means that the tick left every watched action as it was.
    frame.OnTimer(1);
    EXPECT_EQ(changes, 0);
}

TEST_F(MainFrameTest, TicksReachTheWorkingViewOnlyOnceItExists)
{
    std::vector<std::string> log;
    // There is no tab strip yet and so no working view to pass the tick to; the tick must simply
    // do without it.
    frame.OnTimer(1);
    QCoreApplication::processEvents();
    MakeTabStrip();
    strip->WorkingView().Editors().Emplace<RecordingEditor>("CMkpUmdEditor", "umd", log);
    log.clear();
    // The view name is set directly, without a tab for it. The tick finds the editor by that name,
    // and its blink call shows in the log once the events have been processed.
    app.Navigation.CurrentViewName = "MKPUMD";
    frame.OnTimer(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, std::vector<std::string>{"umd OnBlinkTimer"});
    app.Navigation.CurrentViewName = "MKP-64";
    frame.OnTimer(1);
    QCoreApplication::processEvents();
    // The log is unchanged: with another view current, the editor still exists but gets no more
    // blink calls.
    EXPECT_EQ(log, std::vector<std::string>{"umd OnBlinkTimer"});
}

TEST_F(MainFrameTest, PanesForAnMkpModelAreLaidOutAfresh)
{
    QDockWidget* function = frame.DockPane(CMainFrame::kFunctionPane);
    QDockWidget* active = frame.DockPane(CMainFrame::kActiveDevicesPane);
    QDockWidget* types = frame.DockPane(CMainFrame::kDeviceTypesPane);
    EXPECT_FALSE(function->isVisible());
    EXPECT_TRUE(active->isVisible());
    EXPECT_TRUE(types->isVisible());

    // Raised beforehand so that the check can tell a reset to 0 from a flag that was never set.
    app.Navigation.FunctionPaneShown = 1;
    frame.ShowDockingWindowsForModel("MKP-48");
    // Dock widgets get their final geometry from the event loop, and the order of the panes is
    // read from their top edges below.
    QCoreApplication::processEvents();
    EXPECT_EQ(app.Navigation.FunctionPaneShown, 0);
    for (QDockWidget* pane : {function, active, types}) {
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(frame.dockWidgetArea(pane), Qt::RightDockWidgetArea);
    }
    // From top to bottom the panes are the functions, the active devices and the device types.
    EXPECT_LT(function->geometry().top(), active->geometry().top());
    EXPECT_LT(active->geometry().top(), types->geometry().top());

    // Any other name keeps the function pane as it is and brings back a closed device pane.
    types->close();
    // The function pane was shown by the call for the MKP-48 and must stay so, while the device
    // types pane, closed just before, comes back.
    frame.ShowDockingWindowsForModel("AUX");
    EXPECT_TRUE(function->isVisible());
    EXPECT_TRUE(types->isVisible());
    frame.OnHideFunctionPane();
    // "MKPUMD" starts with the same letters as the models that open the function pane, but it
    // counts as any other name, so the hidden pane stays hidden.
    frame.ShowDockingWindowsForModel("MKPUMD");
    EXPECT_FALSE(function->isVisible());
    // Hiding a hidden pane and showing a visible one must change nothing: the calls set a state
    // and do not toggle it.
    frame.OnHideFunctionPane();
    EXPECT_FALSE(function->isVisible());
    frame.OnShowFunctionPane();
    frame.OnShowFunctionPane();
    EXPECT_TRUE(function->isVisible());
    // The working view's hide and show reach the pane through the signal the frame listens to.
    emit app.Navigation.ShowFunctionPane(false);
    EXPECT_FALSE(function->isVisible());
    emit app.Navigation.ShowFunctionPane(true);
    EXPECT_TRUE(function->isVisible());
}

TEST_F(MainFrameTest, CommandsRunOnlyWithAHandlerAndTheirRule)
{
    int runs = 0;
    // The view is the system diagram, where the rule allows New, so the refusal comes only from
    // the handler that is still absent.
    EXPECT_FALSE(frame.GetCommandState(ID_FILE_NEW).Enabled);
    EXPECT_FALSE(frame.OnCommand(ID_FILE_NEW));
    frame.SetCommandHandler(ID_FILE_NEW, [&] { ++runs; });
    EXPECT_TRUE(frame.OnCommand(ID_FILE_NEW));
    app.Navigation.CurrentViewName = "RLP-32";
    // The handler is still set, but the rule forbids New in this view. OnCommand checks the rule
    // itself and returns false without running the handler, so the count stays at 1.
    EXPECT_FALSE(frame.OnCommand(ID_FILE_NEW));
    EXPECT_EQ(runs, 1);

    bool available = false;
    // The third argument is a further condition, asked each time the state is needed: changing the
    // variable is enough, without setting the handler again.
    frame.SetCommandHandler(ID_DATA_STORE, [&] { ++runs; }, [&] { return available; });
    EXPECT_FALSE(frame.GetCommandState(ID_DATA_STORE).Enabled);
    available = true;
    EXPECT_TRUE(frame.OnCommand(ID_DATA_STORE));
    // A null handler takes the command away again, so the last call is refused although the rule
    // allows it.
    frame.SetCommandHandler(ID_DATA_STORE, nullptr);
    EXPECT_FALSE(frame.OnCommand(ID_DATA_STORE));
    EXPECT_EQ(runs, 2);

    // The toolbar follows the same states.
    frame.UpdateToolbarCommands();
    // The view is still "RLP-32" here. An action keeps its state until the toolbar is updated,
    // which is why the update is repeated after the view changes.
    EXPECT_FALSE(frame.Action(ID_FILE_NEW)->isEnabled());
    app.Navigation.CurrentViewName = "mainview";
    frame.UpdateToolbarCommands();
    EXPECT_TRUE(frame.Action(ID_FILE_NEW)->isEnabled());
}

// Save keeps its rule (the System tab only), but a refused Save is never silent: Ctrl+S or a
// click on the greyed item says in the status bar where Save works. Keys and clicks go to the
// windows as a person's do.
TEST_F(MainFrameTest, RefusedSaveSaysWhereItWorks)
{
    int saves = 0;
    frame.SetCommandHandler(ID_FILE_SAVE, [&] { ++saves; });
    frame.activateWindow();
    // Key presses reach the shortcuts only in the active window, so the test stops here if the
    // frame does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    velk::test::WindowInput input(frame);
    const auto tick = [this] { frame.OnTimer(CMainFrame::kRefreshTimerId); };

    app.Navigation.CurrentViewName = "MKP-48";
    tick();
    // Qt does not trigger a disabled action by its shortcut. The frame has to notice the refused
    // key by another way, and this check makes sure that the case below is that one.
    ASSERT_FALSE(frame.Action(ID_FILE_SAVE)->isEnabled());
    // An older message stands in the status bar, so the refusal has to replace it and not merely
    // fill an empty bar.
    frame.ShowStatusMessage("Pasted the source keys of T48 onto P48");
    input.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(frame.GetStatusMessage(), CMainFrame::kSaveRefusedText);

    // File > Save, greyed: the menu closes and the status bar says the same.
    frame.ShowStatusMessage("");
    QMenu* file = frame.Menu("&File");
    // The menu is opened with a real click, the position being converted from the menu bar's
    // coordinates to the frame's. The open menu is a window of its own and therefore gets its own
    // input helper below.
    input.Click(input.At(*frame.menuBar(), frame.menuBar()->actionGeometry(file->menuAction()).center()));
    ASSERT_TRUE(file->isVisible());
    velk::test::WindowInput menu(*file);
    menu.Click(file->actionGeometry(frame.Action(ID_FILE_SAVE)).center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(file->isVisible());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(frame.GetStatusMessage(), CMainFrame::kSaveRefusedText);

    // Before the next tick has caught up with a switch to the System tab, the keys save all the
    // same; after it, the action saves and nothing is said.
    frame.ShowStatusMessage("");
    app.Navigation.CurrentViewName = "mainview";
    // The action is still greyed, as no tick has run since the view changed. The key press must go
    // by the rule as it is now, not by the action's outdated state.
    input.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    tick();
    input.Key(Qt::Key_S, Qt::ControlModifier);
    // One more save and not two: once the action is enabled, the key must not be handled by the
    // action and by the frame's own way as well.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(frame.GetStatusMessage(), "");

    // Greyed for want of a document it has nothing to say about tabs.
    app.Navigation.CurrentViewName = "RLP-32";
    // The added condition is false, so Save would be refused on the System tab too. Pointing the
    // user there would be wrong, so the message stays empty although this view also forbids Save.
    frame.SetCommandHandler(ID_FILE_SAVE, [&] { ++saves; }, [] { return false; });
    tick();
    input.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(frame.GetStatusMessage(), "");
}

TEST_F(MainFrameTest, ViewSwitchesInvertAndSaveTheSettings)
{
    int saves = 0;
    frame.SetSettingsWriter([&] { ++saves; });
    // No handler was set for these switches: the frame carries them out itself, inverting the
    // setting and calling the writer each time.
    EXPECT_TRUE(frame.OnCommand(ID_VIEW_DEVICE_TOOLTIPS));
    EXPECT_EQ(app.Settings.ShowDeviceTooltips, 1);
    EXPECT_TRUE(frame.OnCommand(ID_VIEW_DEVICE_TOOLTIPS));
    EXPECT_EQ(app.Settings.ShowDeviceTooltips, 0);
    EXPECT_TRUE(frame.OnCommand(ID_RESTORE_TIELINES));
    EXPECT_EQ(app.Settings.RestoreTieLines, 1);
    EXPECT_TRUE(frame.OnCommand(ID_ENABLE_ADD_GROUP_MSG));
    EXPECT_EQ(app.Settings.EnableAddGroupMessage, 1);
    // The small icons setting is global to the process and would carry over into other tests, so
    // its old value is kept and put back below.
    const int smallIcons = CConfNameFormatter::UseSmallIcons();
    EXPECT_TRUE(frame.OnCommand(ID_SMALL_ICONS));
    EXPECT_NE(CConfNameFormatter::UseSmallIcons(), smallIcons);
    CConfNameFormatter::SetSmallIcons(smallIcons);
    // Five commands ran, the tooltips twice and the other three once each, and each wrote the
    // settings once. Restoring the icons directly does not go through the writer.
    EXPECT_EQ(saves, 5);

    QMenu* view = frame.Menu("&View");
    ASSERT_NE(view, nullptr);
    // The check marks are brought up to date menu by menu, as each would be when it opens, so the
    // tie line item is read after its own menu is updated.
    frame.UpdateMenuCommands(frame.Menu("&Program"));
    EXPECT_TRUE(frame.Action(ID_RESTORE_TIELINES)->isChecked());
    frame.UpdateMenuCommands(view);
    EXPECT_TRUE(frame.Action(ID_VIEW_TOOLBAR)->isChecked());
    // Hiding the toolbar changes its check mark only when the menu is updated again.
    EXPECT_TRUE(frame.OnCommand(ID_VIEW_TOOLBAR));
    frame.UpdateMenuCommands(view);
    EXPECT_FALSE(frame.Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(MainFrameTest, MenuCarriesTheCommandsTextsAndPrompts)
{
    std::vector<std::string> titles;
    for (QAction* action : frame.menuBar()->actions())
        titles.push_back(action->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools", "&Program", "&Help"}));
    // These two menus are greyed as a whole in the menu bar, apart from the state of their single
    // commands.
    EXPECT_FALSE(frame.Menu("&Edit")->isEnabled());
    EXPECT_FALSE(frame.Menu("&Tools")->isEnabled());

    struct Item {
        int id;
        const char* text;
    };
    // The texts are compared whole, with the ampersand that marks the access key and the tab that
    // sets off the shortcut.
    for (const Item& item : std::vector<Item>{
             {ID_FILE_NEW, "&New\tCtrl+N"},
             {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
             {ID_DATATEK_EXCLUDE_LIST, "Exclude list of Src/Dest names"},
             {ID_HEX_DEVICE_NAMES, "Use Hexidecimal Values in Device Names"},
             {ID_ENABLE_ADD_GROUP_MSG, "&Enable New group added Message"},
             {ID_AUTO_PROGRAM_CYCLE, "Diagnostic: Auto Pgm Cycle"},
             {ID_APP_ABOUT, "&About Velk..."},
         }) {
        ASSERT_NE(frame.Action(item.id), nullptr) << item.id;
        EXPECT_EQ(frame.Action(item.id)->text().toStdString(), item.text);
    }
    EXPECT_EQ(frame.Action(ID_SEND_CONFIG_TO_ALL)->statusTip().toStdString(), "Program all devices in System");
    EXPECT_EQ(frame.Action(ID_RESTORE_TIELINES)->statusTip().toStdString(), "Restoring the tie line takes");
    // The status tip and the tool tip of one command are separate texts, so a change to one must
    // not overwrite the other.
    EXPECT_EQ(frame.Action(ID_PROGRAM_DEVICES)->statusTip().toStdString(), "Send Configuration To All Present Devices");
    EXPECT_EQ(frame.Action(ID_PROGRAM_DEVICES)->toolTip().toStdString(), "Program Devices");
    EXPECT_EQ(frame.Action(ID_FILE_OPEN)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frame.Action(ID_EDIT_PASTE)->shortcuts().size(), 2);
}

TEST_F(MainFrameTest, RecentFilesReplaceTheirPlaceholder)
{
    frame.SetRecentFiles({"/a/one.vlk", "/b/two.vlk"});
    int opened = -1;
    // The handler is set for the second entry only. Entries are numbered from 1 in the menu, so
    // the command at offset 1 carries "&2".
    frame.SetCommandHandler(ID_FILE_MRU_FIRST + 1, [&] { opened = 1; });
    ASSERT_NE(frame.Action(ID_FILE_MRU_FIRST + 1), nullptr);
    EXPECT_EQ(frame.Action(ID_FILE_MRU_FIRST + 1)->text().toStdString(), "&2 /b/two.vlk");
    EXPECT_TRUE(frame.OnCommand(ID_FILE_MRU_FIRST + 1));
    EXPECT_EQ(opened, 1);
    // Only two files are listed, and the id after them has no handler, so the command is refused.
    EXPECT_FALSE(frame.OnCommand(ID_FILE_MRU_FIRST + 2));
    frame.SetRecentFiles({});
    // An empty list brings the placeholder back under the first id. It stays disabled although the
    // system diagram would allow a recent file.
    ASSERT_NE(frame.Action(ID_FILE_MRU_FIRST), nullptr);
    EXPECT_EQ(frame.Action(ID_FILE_MRU_FIRST)->text().toStdString(), "Recent File");
    EXPECT_FALSE(frame.GetCommandState(ID_FILE_MRU_FIRST).Enabled);
}

TEST_F(MainFrameTest, StatusPaneShowsTheDocumentPathShortened)
{
    frame.SetDocumentPathSource([] { return std::string(120, 'p'); });
    frame.resize(1200, 700);
    // Two rounds, so that work queued while the first round handles the resize is also done before
    // the pane is measured.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int width = frame.GetStatusPaneRect().width();
    // At a width of 33 or less the path would shrink to the dots alone and the comparison would
    // say little.
    ASSERT_GT(width, 33);
    // The expected text is computed from the pane's real width, so the check does not depend on
    // the fonts and frame sizes of the machine.
    EXPECT_EQ(frame.GetStatusPaneText(), CMainFrame::FitPathToStatusPane(std::string(120, 'p'), width));
    ASSERT_NE(frame.GetStatusBar(), nullptr);
    EXPECT_EQ(frame.GetStatusBar()->findChildren<QLabel*>().size(), 4);
}

// A list's validation as the frame shows it: a progress bar over the right half of pane 0,
// taken away at the end; "Index 12 is repeated" stays in the pane when the view is activated
// again and the window resized, until the list gives the pane back.
TEST_F(MainFrameTest, ValidationProgressAndARepetitionInPaneZero)
{
    frame.SetDocumentPathSource([] { return std::string("/srv/studio.vlk"); });
    QCoreApplication::processEvents();
    CNavigation& navigation = app.Navigation;
    // The signals are sent from the navigation, as a list editor would do it, so the frame's
    // connections to them are tested too.
    emit navigation.ShowStatusText("Validating Indexes...");
    emit navigation.ShowStatusProgress(0, 2000);
    emit navigation.ShowStatusProgress(1500, 2000);
    QProgressBar* bar = frame.StatusProgress();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 2000);
    EXPECT_EQ(bar->value(), 1500);
    const QRect pane = frame.GetStatusPaneRect();
    EXPECT_EQ(bar->geometry().right(), pane.right());
    // The bar starts in the middle of the pane, which leaves the left half for the text announced
    // before it.
    EXPECT_EQ(bar->geometry().left(), pane.left() + pane.width() / 2);
    EXPECT_EQ(bar->geometry().top(), pane.top());
    EXPECT_EQ(frame.GetStatusPaneText(), "Validating Indexes...");

    // Told of every row of a list of 2000, the bar moves by tenths, each painted at once, and
    // ends full: it is not painted for every chunk it grows by.
    velk::test::PaintCounter counter;
    // A wider window gives a longer bar with more room for chunks, so painting once per chunk
    // would go well over the limit below.
    frame.resize(1920, 1080);
    frame.show();
    // The bar is set back to 0 and its pending paints are done before the counter is installed, so
    // that only the run over the rows is counted.
    emit navigation.ShowStatusProgress(0, 2000);
    QCoreApplication::processEvents();
    bar->installEventFilter(&counter);
    for (int row = 1; row <= 2000; ++row)
        emit navigation.ShowStatusProgress(row, 2000);
    EXPECT_EQ(bar->value(), 2000);
    EXPECT_GE(counter.paints, 5);
    // In tenths, 2000 rows make a step every 200 rows, which is 10 paints, and one more is allowed
    // for.
    EXPECT_LE(counter.paints, 11);
    // The counter is a local object and the bar is about to be removed, so the two are parted
    // first.
    bar->removeEventFilter(&counter);

    // A total of 0 ends the progress: the bar is removed, not left at an empty range.
    emit navigation.ShowStatusProgress(0, 0);
    emit navigation.ShowStatusText("Index 12 is repeated");
    EXPECT_EQ(frame.StatusProgress(), nullptr);
    // Activating the view and resizing the window are the moments at which the pane would show the
    // document's path again; the list's text has to survive both.
    emit navigation.DocumentViewActivated();
    frame.resize(1100, 700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.GetStatusPaneText(), "Index 12 is repeated");

    emit navigation.ShowStatusText("");
    EXPECT_EQ(frame.GetStatusPaneText(), "/srv/studio.vlk");
    // Once the pane is given back, activating the view must leave the path there and not bring the
    // old text back.
    emit navigation.DocumentViewActivated();
    EXPECT_EQ(frame.GetStatusPaneText(), "/srv/studio.vlk");
}

// A send run's line is shown over pane 0 and outlasts a resize; the next text said in the pane
// replaces it. An empty text gives the pane its own text, the document's path, back.
TEST_F(MainFrameTest, SendRunLinesOverThePathUntilThePaneIsToldAgain)
{
    frame.SetDocumentPathSource([] { return std::string("/srv/studio.vlk"); });
    // Text set in the pane stands in for the document's path until an empty text is set. This is
    // separate from the message used further down.
    frame.SetStatusPaneText(0, "Validating Indexes...");
    EXPECT_EQ(frame.GetStatusPaneText(), "Validating Indexes...");
    frame.SetStatusPaneText(0, "");
    EXPECT_EQ(frame.GetStatusPaneText(), "/srv/studio.vlk");

    // The message is kept apart from the pane's text: it is read with GetStatusMessage, while
    // GetStatusPaneText goes on returning the path beneath it.
    frame.ShowStatusMessage("Sending configurations to all devices...");
    EXPECT_EQ(frame.GetStatusMessage(), "Sending configurations to all devices...");
    frame.resize(1100, 700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.GetStatusMessage(), "Sending configurations to all devices...");
    EXPECT_EQ(frame.GetStatusPaneText(), "/srv/studio.vlk") << "underneath";
    // Setting the pane's text also clears the message; otherwise the new text would stay hidden
    // under the old line.
    frame.SetStatusPaneText(0, "/srv/other.vlk");
    EXPECT_EQ(frame.GetStatusMessage(), "");
    EXPECT_EQ(frame.GetStatusPaneText(), "/srv/other.vlk");
}

TEST_F(MainFrameTest, LayoutIsKeptBetweenRuns)
{
    // A floating pane differs from the docked layout a new frame starts with, so finding it
    // floating later shows that the layout was really read back.
    frame.DockPane(CMainFrame::kDeviceTypesPane)->setFloating(true);
    frame.SaveLayout();
    CVelkApp other;
    CMainFrame second(other);
    // The saved layout is read while the second frame is created. It has an app of its own, so the
    // settings are the only link between the two frames.
    second.OnCreate();
    second.RefreshTimer()->stop();
    EXPECT_TRUE(second.DockPane(CMainFrame::kDeviceTypesPane)->isFloating());
    // The function pane was hidden when the layout was saved and must not appear because of the
    // restore.
    EXPECT_TRUE(second.DockPane(CMainFrame::kFunctionPane)->isHidden());
    QSettings settings("Torsane", "Velk");
    // The full key is checked because a layout saved earlier is found only as long as this path
    // stays the same.
    EXPECT_TRUE(settings.contains("Software/MyCompany/Velk/v1.0/State"));
}

}  // namespace
