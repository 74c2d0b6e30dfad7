// The main tab strip: filling from the tab list, the program's selections, the user's
// selections with their leave and load rules, and the activation table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

#include "app/frame/MainWinTab.h"
#include "app/TabList.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/views/WorkingView.h"
#include "RecordingEditor.h"
#include "SendRunHold.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"
#include "app/views/DlgProgDevStatus.h"

namespace {

// A tab list as a new document leaves it, with device tabs opened after it.
CTabList MakeTabList(const std::vector<std::string>& devices = {})
{
    // The four fixed tabs come first, so they take indexes 0 to 3 and the first device tab is
    // index 4. Tests that check GetCurSel or LastSelection against 4 depend on this order.
    CTabList list;
    for (const char* name : {"System", "Program", "Sources", "Destinations"})
        list.AddTab(name);
    for (const auto& device : devices)
        list.AddTab(device);
    return list;
}

std::vector<std::string> TabTexts(const CMainWinTab& strip)
{
    std::vector<std::string> texts;
    for (int i = 0; i < strip.GetItemCount(); ++i)
        texts.push_back(strip.GetItemText(i));
    return texts;
}

class MainWinTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flags start lowered and the view name starts as that of the System tab, so a changed
        // value after a click shows what the strip did.
        app.Navigation.CurrentViewName = "mainview";
        app.Flags.DevicesChangedFlag = false;
        app.Flags.DeviceTypesChangedFlag = false;
        app.Flags.RedrawViewFlag = false;
        // E has a tab name but an empty model, which is the case of a device that no editor can be
        // chosen for.
        models = {{"A", "RLP-32"}, {"B", "RLP-2"}, {"C", "QX7-WBP3"}, {"D", "MKP-128"}, {"E", ""}};
        // The lookup reads the models map at the time of the call, so a test can still add a
        // device after SetUp, as the one for F does. An unknown name gives an empty string.
        strip.Editors().SetDeviceModelSource([this](const std::string& name) {
            auto found = models.find(name);
            return found == models.end() ? std::string() : found->second;
        });
        editors = RegisterRecordingEditors(strip.Editors(), log,
                                           {"CRlp32Editor", "CRlp2Editor", "CQX7EditDlg", "CMkp64Editor",
                                            "CVdpEditor", std::string(kSourceDestEditor)});
        // The view name as each load sees it.
        for (auto& [name, editor] : editors)
            editor->onLoad = [this] { log.push_back("view=" + app.Navigation.CurrentViewName); };
        // Drops anything recorded while the editors were set up, so log holds what the test itself
        // causes.
        log.clear();
    }

    // The user clicks a tab.
    void Click(const std::string& name)
    {
        // Setting the index makes the tab bar emit its change signal, as a mouse click would.
        // Setting the index it already has emits nothing, and a name that matches no tab leaves
        // the selection alone.
        for (int i = 0; i < strip.GetItemCount(); ++i)
            if (strip.GetItemText(i) == name)
                strip.TabBar()->setCurrentIndex(i);
    }

    // app is declared before strip because the strip is built from a reference to it, and members
    // are destroyed in reverse order, so app outlives the strip.
    CVelkApp app;
    CMainWinTab strip{app};
    std::map<std::string, std::string> models;
    std::vector<std::string> log;
    std::map<std::string, RecordingEditor*> editors;
};

TEST_F(MainWinTabTest, TabsReadInTheOrderTheNamesWereAdded)
{
    // "Configure" on A, then on B.
    strip.Fill(MakeTabList({"A", "B"}));
    EXPECT_EQ(TabTexts(strip), (std::vector<std::string>{"System", "Program", "Sources", "Destinations", "A", "B"}));
    EXPECT_EQ(strip.GetCurSel(), 0);
    // The first tab becomes current during the fill, yet that must not count as a user's
    // selection: no editor is loaded.
    EXPECT_TRUE(log.empty());
}

TEST_F(MainWinTabTest, ProgramSelectionsNeitherLeaveNorLoad)
{
    strip.Fill(MakeTabList({"A"}));
    // Names match by exact case: the list holds "Program", so "program" finds no tab and the call
    // returns false.
    EXPECT_FALSE(strip.SelectTab("program"));
    EXPECT_TRUE(strip.SelectTab("A"));
    EXPECT_EQ(strip.GetCurSel(), 4);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
    EXPECT_FALSE(app.Flags.DevicesChangedFlag);
}

TEST_F(MainWinTabTest, UserSelectionActivatesTheTabAndRaisesTheFlags)
{
    strip.Fill(MakeTabList());
    Click("Program");
    EXPECT_EQ(app.Navigation.CurrentViewName, "viewprogdev");
    EXPECT_EQ(strip.SelectedName(), "Program");
    EXPECT_EQ(strip.SelectedModel(), "");
    EXPECT_TRUE(app.Flags.DevicesChangedFlag);
    EXPECT_TRUE(app.Flags.DeviceTypesChangedFlag);
    EXPECT_TRUE(app.Flags.RedrawViewFlag);

    // Lowered again so that the check after the second click proves that selecting System raises
    // the flag by itself, and is not seeing the value left by Program.
    app.Flags.DevicesChangedFlag = false;
    Click("System");
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
    EXPECT_TRUE(app.Flags.DevicesChangedFlag);
}

TEST_F(MainWinTabTest, ClickingTheSelectedTabChangesNothing)
{
    strip.Fill(MakeTabList({"A"}));
    Click("A");
    log.clear();
    app.Flags.DevicesChangedFlag = false;
    // Called directly because the tab bar sends no signal when its current tab is chosen again.
    // The strip itself has to notice that the selection is the one it already shows.
    strip.OnSelChange();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(app.Flags.DevicesChangedFlag);
}

TEST_F(MainWinTabTest, ViewNameIsSetBeforeOrAfterTheLoadAsTheModelWants)
{
    strip.Fill(MakeTabList({"A", "B"}));
    Click("A");
    Click("B");
    // A loads while the view name is still "mainview", so its name is set after the load; B
    // already sees "RLP-2", so its name is set before. Between the two, A's edit copy is stored
    // before B's editor is loaded.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "CRlp32Editor LoadDevice A RLP-32 65261",
                       "view=mainview",
                       "CRlp32Editor AfterLoad",
                       "CRlp32Editor StoreEditCopy",
                       "CRlp2Editor LoadDevice B RLP-2 65261",
                       "view=RLP-2",
                       "CRlp2Editor AfterLoad",
                   }));
    EXPECT_EQ(app.Navigation.CurrentViewName, "RLP-2");
    EXPECT_EQ(strip.SelectedModel(), "RLP-2");
}

TEST_F(MainWinTabTest, LeavingAnEditorForTheSourceList)
{
    strip.Fill(MakeTabList({"A"}));
    Click("A");
    log.clear();
    Click("Sources");
    // The editor being left stores its copy before the list opens. Sources opens the shared list
    // editor with 7, and Destinations opens the same editor with 8.
    EXPECT_EQ(log, (std::vector<std::string>{"CRlp32Editor StoreEditCopy", "CSrcDestEditor OpenList 7 65261"}));
    EXPECT_EQ(app.Navigation.CurrentViewName, "srcdesteditor");
    EXPECT_EQ(strip.SelectedModel(), "srcdesteditor");
}

TEST_F(MainWinTabTest, RefusedLeaveReturnsToTheShownTab)
{
    strip.Fill(MakeTabList({"A"}));
    Click("Destinations");
    EXPECT_EQ(log.back(), "CSrcDestEditor OpenList 8 65261");
    // A result of 0 from OnTabChange is the editor's refusal to be left.
    editors["CSrcDestEditor"]->tabChangeResult = 0;
    log.clear();
    app.Flags.RedrawViewFlag = false;
    Click("A");
    // The editor is asked and nothing else follows: no load for A, no new view name and no redraw
    // flag. The tab bar has already moved to A by then, so the strip has to move it back.
    EXPECT_EQ(log, (std::vector<std::string>{"CSrcDestEditor OnTabChange"}));
    EXPECT_EQ(strip.GetItemText(strip.GetCurSel()), "Destinations");
    EXPECT_EQ(app.Navigation.CurrentViewName, "srcdesteditor");
    EXPECT_FALSE(app.Flags.RedrawViewFlag);
}

// During a send run an editor's tab is not left (its edit copy could not be stored): the user
// is told and stays; once the run is over the same click leaves it.
TEST_F(MainWinTabTest, AnEditorIsNotLeftDuringASendRun)
{
    velk::test::TestHome home;
    CVelkDoc document(app.DocumentParts());
    app.SetDocument(&document);
    strip.Fill(MakeTabList({"A"}));
    Click("A");
    log.clear();
    DuringASendRun(document, [this] {
        // The answer is queued before the click, because the message is raised and answered inside
        // the click itself.
        velk::test::Prompts().AnswerMessage(velk::IDOK);
        Click("System");
    });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(strip.GetItemText(strip.GetCurSel()), "A");
    EXPECT_EQ(velk::test::Prompts().Texts(), std::vector<std::string>{CSendRunLock::kRefusedText});
    // This click counts as a change because the refused one put the selection back on A.
    Click("System");
    EXPECT_EQ(log, std::vector<std::string>{"CRlp32Editor StoreEditCopy"});
    // The document is local to this test while app belongs to the fixture and lives longer, so app
    // must let go of it before it is destroyed.
    app.SetDocument(nullptr);
}

TEST_F(MainWinTabTest, ControllerModelsShowAsTheOneControllerView)
{
    strip.Fill(MakeTabList({"C"}));
    Click("C");
    EXPECT_EQ(log, (std::vector<std::string>{"CQX7EditDlg LoadDevice C QX7-WBP3 65261", "view=mainview",
                                             "CQX7EditDlg AfterLoad"}));
    // The view name is the one shared by the controller models, while SelectedModel keeps the
    // device's own model, so the two differ here.
    EXPECT_EQ(app.Navigation.CurrentViewName, "QX7-REV-02");
    EXPECT_EQ(strip.SelectedModel(), "QX7-WBP3");
    log.clear();
    Click("System");
    EXPECT_EQ(log, (std::vector<std::string>{"CQX7EditDlg StoreEditCopy"}));
}

TEST_F(MainWinTabTest, ModularPanelLoadsUnderItsDisplayModel)
{
    strip.Fill(MakeTabList({"D"}));
    Click("D");
    EXPECT_EQ(log, (std::vector<std::string>{"CMkp64Editor LoadDevice D MKP-128 65261", "view=mainview",
                                             "CMkp64Editor AfterLoad"}));
    EXPECT_EQ(app.Navigation.CurrentViewName, "MKP-128");
}

TEST_F(MainWinTabTest, DeviceWithoutAnEditorLoadsNothingAndKeepsTheView)
{
    models["F"] = "MKP-48";  // listed model, but no editor has joined yet
    strip.Fill(MakeTabList({"E", "F"}));
    // Moves the view name off its starting value first, so that "viewprogdev" surviving the next
    // two clicks shows the name was kept.
    Click("Program");
    Click("E");
    EXPECT_EQ(app.Navigation.CurrentViewName, "viewprogdev");
    EXPECT_EQ(strip.SelectedName(), "E");
    EXPECT_EQ(strip.SelectedModel(), "");
    Click("F");
    EXPECT_EQ(app.Navigation.CurrentViewName, "viewprogdev");
    // The model is reported although nothing was loaded for it: the selection moves on even where
    // no editor exists.
    EXPECT_EQ(strip.SelectedModel(), "MKP-48");
    EXPECT_TRUE(log.empty());
}

TEST_F(MainWinTabTest, ProgramSelectionThenExplicitActivation)
{
    // The device popup's "Configure": the program selects, then activates with its own mode.
    strip.Fill(MakeTabList({"A"}));
    strip.SelectTab("A");
    strip.ActivateSelectedTab(CMainWinTab::kLoadStored);
    // The last number in the load entry is the mode: kLoadStored arrives as 48879, where a user's
    // click passes 65261.
    EXPECT_EQ(log, (std::vector<std::string>{"CRlp32Editor LoadDevice A RLP-32 48879", "view=mainview",
                                             "CRlp32Editor AfterLoad"}));
    EXPECT_EQ(strip.LastSelection(), 4);
}

TEST_F(MainWinTabTest, ProgramTabShowsTheProgramStatusPage)
{
    strip.Fill(MakeTabList());
    strip.show();
    strip.resize(900, 700);
    DlgProgDevStatus* page = strip.WorkingView().ProgramStatus();
    Click("Program");
    // Lets pending show and layout events run before visibility and position are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->pos(), QPoint(5, 5));
    Click("System");
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->isVisible());
}

// Three commands' rows, as the transfer manager reports them.
void AddThreeRows(DlgProgDevStatus& page)
{
    const struct {
        int id;
        const char* device;
        int progress;
        const char* message;
    } rows[] = {
        {1, "QX7 MAIN", 100, "Configuration loaded"},
        {2, "RLP 12", 40, "Writing panel file"},
        {3, "MKP STUDIO 3", -1, "Mount of 10.0.0.5:/c/tsx failed"},
    };
    for (const auto& row : rows) {
        // Ownership of the report moves into the holder, which is destroyed at the end of this
        // pass. The page therefore has to take what it needs during OnReportMessage.
        auto report = std::make_unique<DevMgrCBMsgDownloadUpdate>();
        report->SetName(row.device);
        StatusRecord record;
        record.commandId = row.id;
        record.operation = 1;
        record.progress = row.progress;
        record.SetMessage(row.message);
        report->SetRecord(record);
        DevMgrCBMsgHolder holder(std::move(report));
        page.OnReportMessage(0, &holder);
    }
}

TEST_F(MainWinTabTest, ProgramPageFillsTheWorkingAreaWithEveryColumnInSight)
{
    strip.Fill(MakeTabList());
    strip.show();
    strip.resize(1000, 600);
    DlgProgDevStatus* page = strip.WorkingView().ProgramStatus();
    // The rows arrive while the page is still hidden, so this also covers reports that come in
    // before the tab is first opened.
    AddThreeRows(*page);
    Click("Program");
    QCoreApplication::processEvents();
    QWidget* viewport = strip.WorkingView().viewport();
    EXPECT_EQ(page->geometry(), viewport->rect().adjusted(5, 5, -5, -5));
    QTableView* list = page->List();
    ASSERT_EQ(list->model()->rowCount(), 3);
    const int columns = list->model()->columnCount();
    ASSERT_EQ(columns, 5);
    // The right edge of the last column is its left position plus its width. If that lies within
    // the viewport, no column is cut off.
    const int lastRight = list->horizontalHeader()->sectionViewportPosition(columns - 1) +
                          list->horizontalHeader()->sectionSize(columns - 1);
    EXPECT_LE(lastRight, list->viewport()->width());
    // The smallest widths add up to 100 + 75 + 75 + 100 + 250 = 600, which the 1000 wide strip can
    // hold.
    for (int column = 0; column < columns; ++column)
        EXPECT_GE(list->horizontalHeader()->sectionSize(column), std::vector<int>({100, 75, 75, 100, 250})[column]);
    // The texts the columns show fit in them.
    const QFontMetrics metrics = list->fontMetrics();
    EXPECT_LT(metrics.horizontalAdvance("Configuration"), list->horizontalHeader()->sectionSize(1));
    EXPECT_LT(metrics.horizontalAdvance("In progress"), list->horizontalHeader()->sectionSize(2));

    const QImage shot = strip.grab().toImage();
    const QString output = velk::test::TestOutputFolder();
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(output);
    EXPECT_TRUE(shot.save(output + "/ProgramTab.png", "PNG"));

    // A working area narrower than the columns: the page keeps them and scrolls.
    strip.resize(500, 400);
    QCoreApplication::processEvents();
    viewport->repaint();
    // At a strip width of 500 the working view has at most 470 (800 gives 770), less than the 600
    // the columns need, so the page stays wider than its viewport and the scroll bar gets a range.
    EXPECT_GT(page->width(), viewport->width());
    EXPECT_LE(list->horizontalHeader()->sectionViewportPosition(columns - 1) +
                  list->horizontalHeader()->sectionSize(columns - 1),
              list->viewport()->width());
    EXPECT_GT(strip.WorkingView().horizontalScrollBar()->maximum(), 0);
}

// The strip paints only the ring around its working view, and there just what the style draws
// as a tab control's pane over the whole strip.
TEST_F(MainWinTabTest, PaintsTheRingAroundTheWorkingViewAsTheStyleDrawsThePane)
{
    strip.show();
    strip.resize(800, 600);
    QImage byStyle(strip.size(), QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so the alpha value later tells which pixels the style painted.
    byStyle.fill(Qt::transparent);
    {
        QPainter painter(&byStyle);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(&strip);
        // initFrom sets the rectangle to the whole widget, so it is replaced afterwards: half the
        // inset is taken off three sides, and the bottom is raised to make room for the tabs.
        frame.rect = strip.rect().adjusted(CMainWinTab::kInset / 2, CMainWinTab::kInset / 2, -CMainWinTab::kInset / 2,
                                           -(CMainWinTab::kTabsHeight - 2));
        frame.shape = QTabBar::RoundedSouth;
        strip.style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, &strip);
    }
    // Both images need the same pixel format for their raw values to be comparable.
    const QImage shown = strip.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), byStyle.size());
    const QRect view = strip.WorkingView().geometry();
    const QRect tabs = strip.TabBar()->geometry();
    int compared = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Skips the child widgets, which paint themselves, and pixels the style left partly
            // transparent, where the strip's background would show through.
            if (view.contains(x, y) || tabs.contains(x, y) || qAlpha(byStyle.pixel(x, y)) != 255)
                continue;
            ASSERT_EQ(shown.pixel(x, y), byStyle.pixel(x, y)) << x << "," << y;
            ++compared;
        }
    // Guards against a loop that skipped nearly everything and so compared nothing.
    EXPECT_GT(compared, 10000);  // the ring at the sides, the top and above the tabs
}

TEST_F(MainWinTabTest, WorkingViewIsInsetAboveTheTabs)
{
    strip.show();
    strip.resize(800, 600);
    // Across, 15 + 770 + 15 = 800. Down, 15 + 555 = 570, which leaves rows 570 to 599 for the
    // tabs; 599 is the last row because QRect's bottom is top + height - 1.
    EXPECT_EQ(strip.WorkingView().geometry(), QRect(15, 15, 770, 555));
    EXPECT_EQ(strip.WorkingView().objectName(), "Main");
    EXPECT_GE(strip.TabBar()->geometry().top(), 570);
    EXPECT_LE(strip.TabBar()->geometry().bottom(), 599);
}

}  // namespace
