// The working view's dispatch, against a registry of recording editors: which editor a paint,
// a mouse message, a strip command, a code-driven operation and OK/Cancel reach for every view
// name and code of the editor tables; the grids and the function pane; the system diagram's
// selection; the transfer-report bridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>

#include "RecordingEditor.h"
#include "SendRunHold.h"
#include "ShellTestSupport.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/views/AuxGridView.h"
#include "app/views/WorkingView.h"
#include "controller/EditSessions.h"
#include "controller/VButton.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"
#include "transfer/DevMgrMsg.h"
#include "app/views/DlgProgDevStatus.h"

namespace {

using DragKind = DeviceDrag::Kind;

using Strings = std::vector<std::string>;

// The editor objects and the view names each serves, as the working view's editor table has
// them (written out here, not read from the model table).
const std::map<std::string, Strings> kEditorViews = {
    {"CRlp32Editor", {"RLP-32"}},
    {"CRlp2Editor", {"RLP-2"}},
    {"CRlp64Editor", {"RLP-64/8"}},
    {"CRlpXYEditor", {"RLP-XY/16"}},
    {"CRlpSXEditor", {"RLP-SX/16"}},
    {"CRlpMXEditor", {"RLP-MX/16"}},
    {"CSrcDestEditor", {"srcdesteditor"}},
    {"CMkp64Editor", {"MKP-64", "MKP-128", "MKP-192"}},
    {"CQX7EditDlg", {"QX7-REV-02", "QX7-WBP3"}},
    {"CMkpXYEditor", {"MKP-XY"}},
    {"CRlpSD16", {"RLP-SD16"}},
    {"CVdpEditor", {"VDP-16160", "VDP-1605", "VDP-30", "VDP-1602", "VDP-1610", "VDP-1600", "VDPD", "JD-4", "VDP-1910",
                    "VDP-40", "VDP-260"}},
    {"CMkp72Editor", {"MKP-72", "MKP-72-2"}},
    {"CMkp36Editor", {"MKP-36", "MKP-36-2"}},
    {"CMkp2Editor", {"MKP-2"}},
    {"CMkpUmdEditor", {"MKPUMD"}},
    {"CMkp48Editor", {"MKP-48"}},
    {"CMkpMMAEditor", {"MKPMMA"}},
    {"CMkpMMBEditor", {"MKPMMB"}},
    {"CMkpMXEditor", {"MKP-MX"}},
    {"CMkpSXEditor", {"MKP-SX"}},
    {"CMkp1Editor", {"MKP-1"}},
    {"CMkpDTAEditor", {"MKPDTA"}},
    {"CMkpDTBEditor", {"MKPDTB"}},
    {"CMkp32Editor", {"MKP-32"}},
    {"CSystemDiagram", {"mainview"}},
};

// The editor of each device type code.
const std::map<int, std::string> kCodeEditors = {
    {1, "CRlp32Editor"},   {2, "CRlp2Editor"},    {3, "CRlp64Editor"},  {4, "CRlpXYEditor"},  {5, "CRlpSXEditor"},
    {6, "CRlpMXEditor"},   {7, "CSrcDestEditor"}, {8, "CSrcDestEditor"}, {11, "CMkp64Editor"}, {13, "CQX7EditDlg"},
    {14, "CMkp64Editor"},  {15, "CMkpXYEditor"},  {16, "CRlpSD16"},     {19, "CVdpEditor"},   {20, "CVdpEditor"},
    {21, "CVdpEditor"},    {22, "CVdpEditor"},    {29, "CMkp72Editor"}, {30, "CMkp36Editor"}, {31, "CVdpEditor"},
    {32, "CVdpEditor"},    {33, "CVdpEditor"},    {34, "CVdpEditor"},   {35, "CVdpEditor"},   {36, "CVdpEditor"},
    {37, "CMkp2Editor"},   {38, "CMkpUmdEditor"}, {39, "CMkp48Editor"}, {40, "CVdpEditor"},   {41, "CMkpMMAEditor"},
    {42, "CMkpMMBEditor"}, {43, "CMkpMXEditor"},  {44, "CMkpSXEditor"}, {45, "CMkp1Editor"},  {46, "CMkpDTAEditor"},
    {47, "CMkpDTBEditor"}, {48, "CMkp32Editor"},  {49, "CMkp64Editor"}, {50, "CMkp72Editor"}, {51, "CMkp36Editor"},
};

// Reverse lookup in kEditorViews, exact and case sensitive. A name that no editor serves gives an
// empty string, which the tests read as "no editor is expected to be called".
std::string EditorOf(const std::string& view)
{
    for (const auto& [editor, views] : kEditorViews)
        for (const auto& name : views)
            if (name == view)
                return editor;
    return {};
}

// The names of the table preceded by some that it does not hold, so that a loop over them also
// covers the views without an editor. "mkp-32" differs from a served name by case alone and must
// reach nothing.
Strings AllViewNames()
{
    Strings names = {"viewprogdev", "nothing", "mkp-32", ""};
    for (const auto& [editor, views] : kEditorViews)
        names.insert(names.end(), views.begin(), views.end());
    return names;
}

bool OneOf(const std::string& name, const Strings& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Read from kEditorViews while the file's globals are initialized, so it must stay below that
// table; at() throws if the editor's entry is renamed there.
const Strings kVdp = kEditorViews.at("CVdpEditor");
// The views whose paint shows the KeypadSources and KeypadDestinations grids.
const Strings kKeypads = {"MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"};

// A view whose editors are all recording ones writing to a single log, so the order of calls
// across different editors can be compared as one list of strings. A test acts on the view, then
// compares what Take returns; whatever it leaves in the log shows up in its next comparison.
class WorkingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(800, 600);
        Strings names;
        for (const auto& [editor, views] : kEditorViews)
            names.push_back(editor);
        // The editors join before OnInitialUpdate, which binds those already registered to the
        // view and hands them their grids.
        editors = RegisterRecordingEditors(view.Editors(), log, names);
        view.OnInitialUpdate();
        // Function pane requests are kept apart from the log, as 102 for show and 101 for hide,
        // because a paint may send them along with the editor calls that the drawing tests compare
        // exactly.
        QObject::connect(&app.Navigation, &CNavigation::ShowFunctionPane,
                         [this](bool show) { paneMessages.push_back(show ? 102 : 101); });
        // Pane switches and ended sessions go to the same log as the editor calls, so a test can
        // check that a session ends after the editor's OnOK or OnCancel and before the panes
        // change.
        QObject::connect(&app.Navigation, &CNavigation::ShowPanesForModel,
                         [this](const std::string& model) { log.push_back("panes " + model); });
        app.Navigation.TabList.SetSessionEnd(
            [this](CEditSession& session) { log.push_back("session removed " + session.Name()); });
        // Drops the binding calls made by OnInitialUpdate; a test starts with an empty log.
        log.clear();
    }

    // The fixed tabs and a device's tab holding its session, as "Configure" leaves them; a tab
    // left open before is gone.
    void OpenDeviceTab(const std::string& name)
    {
        // Leaves the fixed tabs alone, four of them as the later counts show, so the device's tab
        // added next makes five.
        app.Navigation.InitTabList();
        // The tab is given a pointer to the session, which stays in the fixture's session list.
        app.Navigation.TabList.AddTab(name, &sessions.Open(name));
        // Replacing tabs left open by an earlier round can end their sessions and log it; that
        // must not count as part of what the test does next.
        log.clear();
    }

    // One paint of the view as it shows the name.
    void Paint(const std::string& viewName)
    {
        app.Navigation.CurrentViewName = viewName;
        // OnDraw is called directly on an image, so no window has to be shown and exactly one
        // paint takes place. The image is declared before the painter and so outlives it.
        QImage image(800, 600, QImage::Format_RGB32);
        QPainter painter(&image);
        view.OnDraw(painter);
    }

    // The grids of the shown set that are visible, each coded as window id times ten plus its
    // index in AuxGrid. The index is needed because a window id alone may not tell two grids
    // apart: CMkp48Editor and CMkp32Editor are both handed a grid with id 8232. The code is
    // unambiguous while the index stays below ten.
    std::set<int> ShownGridIds() const
    {
        std::set<int> ids;
        for (int i = 0; i < kAuxGridCount; ++i)
            if (view.Grid(static_cast<AuxGrid>(i), 1)->IsVisible())
                ids.insert(view.Grid(static_cast<AuxGrid>(i), 1)->WindowId() * 10 + i);
        return ids;
    }
    // The same code as in ShownGridIds, computed from the grid's shape instead of the live grid:
    // window id 8232 at index 3 would give 82323.
    static int Id(AuxGrid grid) { return GetAuxGridShape(grid).windowId * 10 + static_cast<int>(grid); }

    // Returns the log and leaves it empty, so each comparison covers just the calls since the
    // previous one. The swap keeps the log object itself in place, which the recording editors and
    // the lambdas of SetUp refer to.
    Strings Take()
    {
        Strings taken;
        taken.swap(log);
        return taken;
    }

    // Declared before the application so that it is destroyed after it: tabs still open at the end
    // hold pointers to these sessions.
    CEditSessionList sessions;
    CVelkApp app;
    // Built on app, hence declared after it and destroyed before it.
    CWorkingView view{app};
    Strings log;
    std::vector<int> paneMessages;
    // Non-owning pointers by editor name, through which a test sets the results an editor gives or
    // reads what it was handed.
    std::map<std::string, RecordingEditor*> editors;
};

TEST_F(WorkingViewTest, InitialUpdateBindsEveryEditorAndHandsTheGridsTheyKeep)
{
    // A second view, because the fixture's own has already had its initial update.
    CWorkingView fresh(app);
    Strings freshLog;
    auto& vdp = fresh.Editors().Emplace<RecordingEditor>("CVdpEditor", "vdp", freshLog);
    auto& keypad = fresh.Editors().Emplace<RecordingEditor>("CMkpDTBEditor", "dtb", freshLog);
    auto& mkp48 = fresh.Editors().Emplace<RecordingEditor>("CMkp48Editor", "mkp48", freshLog);
    auto& rlp = fresh.Editors().Emplace<RecordingEditor>("CRlp2Editor", "rlp2", freshLog);
    // Registering alone calls nothing on an editor; binding waits for the initial update.
    EXPECT_TRUE(freshLog.empty());
    fresh.OnInitialUpdate();
    // The calls come editor by editor in the order of registration, the parent first and then the
    // grids. CRlp2Editor is handed no grid, although its view shows one.
    EXPECT_EQ(freshLog, (Strings{"vdp SetParentView", "vdp SetSourceGrid 8224", "vdp SetDestinationGrid 8225",
                                 "vdp SetSourceGroupGrid 8226", "vdp SetDestinationGroupGrid 8227",
                                 "dtb SetParentView", "dtb SetSourceGrid 8241", "dtb SetDestinationGrid 8242",
                                 "mkp48 SetParentView", "mkp48 SetSourceGrid 8232", "rlp2 SetParentView"}));
    EXPECT_EQ(vdp.parent, &fresh);
    EXPECT_EQ(rlp.parent, &fresh);
    // The log holds window ids only; the pointers prove that the grid handed over is the very one
    // the view shows.
    EXPECT_EQ(keypad.grids[0].second, fresh.Grid(AuxGrid::KeypadSources, 1));
    EXPECT_EQ(mkp48.grids[0].second, fresh.Grid(AuxGrid::Mkp48Sources, 1));
    // The grids an editor is handed are the shown set's; the build set is another.
    EXPECT_NE(fresh.Grid(AuxGrid::Mkp48Sources, 1), fresh.Grid(AuxGrid::Mkp48Sources, 2));
    // An editor that joins later is bound at once.
    freshLog.clear();
    // After the initial update, registration itself binds, so an editor added late does not stay
    // without parent and grids.
    fresh.Editors().Emplace<RecordingEditor>("CMkp32Editor", "mkp32", freshLog);
    EXPECT_EQ(freshLog, (Strings{"mkp32 SetParentView", "mkp32 SetSourceGrid 8232"}));
}

TEST_F(WorkingViewTest, DrawingReachesTheEditorOfEveryViewName)
{
    for (const std::string& name : AllViewNames()) {
        // The counters add up over paints, so they start from zero for each name.
        for (auto& [editorName, editor] : editors)
            editor->hides = 0;
        Paint(name);
        const std::string expected = EditorOf(name);
        // Exactly one DrawPanel, or an empty log for a name without an editor; a second editor
        // drawing as well would fail here.
        EXPECT_EQ(Take(), expected.empty() ? Strings{} : Strings{expected + " DrawPanel"}) << name;
        // Every editor but the one drawn hides its controls.
        for (auto& [editorName, editor] : editors)
            EXPECT_EQ(editor->hides, editorName == expected ? 0 : 1) << name << " " << editorName;
        // The view is never shown in this test, so isVisible would be false throughout.
        // isVisibleTo tells whether the page would be seen if the view were.
        EXPECT_EQ(view.ProgramStatus()->isVisibleTo(&view), name == "viewprogdev") << name;
    }
}

TEST_F(WorkingViewTest, DrawingShowsTheGridsOfTheModel)
{
    const std::set<int> both = {Id(AuxGrid::SourceExclude), Id(AuxGrid::DestinationExclude)};
    const std::set<int> vdp = {Id(AuxGrid::VdpSources), Id(AuxGrid::VdpDestinations), Id(AuxGrid::VdpSourceGroups),
                               Id(AuxGrid::VdpDestGroups)};
    const std::set<int> keypad = {Id(AuxGrid::KeypadSources), Id(AuxGrid::KeypadDestinations)};
    for (const std::string& name : AllViewNames()) {
        // Stays empty for a name that none of the branches below lists, such as RLP-32 or
        // mainview: those views must show no grid at all.
        std::set<int> expected;
        if (name == "RLP-2")
            expected = {Id(AuxGrid::SourceExclude)};
        else if (OneOf(name, {"RLP-XY/16", "RLP-SD16", "RLP-SX/16", "RLP-MX/16", "MKP-2", "MKP-1", "MKP-XY", "MKP-MX",
                              "MKP-SX"}))
            expected = both;
        else if (OneOf(name, kVdp))
            expected = vdp;
        else if (OneOf(name, kKeypads))
            expected = keypad;
        else if (name == "MKP-48")
            expected = {Id(AuxGrid::Mkp48Sources)};
        else if (name == "MKP-32")
            expected = {Id(AuxGrid::Mkp32Sources)};
        // The same view goes through all the names without a reset, so a paint must also hide the
        // grids that the previous name had shown.
        Paint(name);
        EXPECT_EQ(ShownGridIds(), expected) << name;
    }
}

// Three behaviours are told apart by painting each name twice: an MKP view that wants the pane
// asks for it once, MKP-32 sends nothing, and the rest ask to hide it at both paints.
TEST_F(WorkingViewTest, FunctionPaneIsHiddenEveryTimeAndShownOnce)
{
    const Strings shows = {"MKP-2", "MKP-1", "MKP-XY", "MKP-MX", "MKP-SX", "MKP-48", "MKP-64", "MKP-128", "MKP-192",
                           "MKP-36", "MKP-36-2", "MKP-72", "MKP-72-2", "MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"};
    for (const std::string& name : AllViewNames()) {
        // Marks the pane as not yet asked for; otherwise the 1 left by an earlier name would
        // suppress the message expected here.
        app.Navigation.FunctionPaneShown = 0;
        paneMessages.clear();
        Paint(name);
        Paint(name);
        if (name == "MKP-32")
            EXPECT_TRUE(paneMessages.empty()) << name;
        else if (OneOf(name, shows))
            EXPECT_EQ(paneMessages, std::vector<int>{102}) << name;
        else
            EXPECT_EQ(paneMessages, (std::vector<int>{101, 101})) << name;
    }
    // From an RLP panel to an MKP panel: shown once, until the frame switches panes again.
    app.Navigation.FunctionPaneShown = 0;
    paneMessages.clear();
    Paint("RLP-2");
    Paint("MKP-64");
    Paint("MKP-72");
    Paint("MKP-32");
    // RLP-2 sends 101, MKP-64 sends 102 and sets FunctionPaneShown to 1, MKP-72 finds it set and
    // sends nothing, and MKP-32 sends nothing in any case.
    EXPECT_EQ(paneMessages, (std::vector<int>{101, 102}));
    EXPECT_EQ(app.Navigation.FunctionPaneShown, 1);
}

TEST_F(WorkingViewTest, MouseMessagesFollowTheMatrix)
{
    // One bit for each message, so that a view's row of the matrix is a sum: up, right and move
    // give 7, and with the double click 15.
    const unsigned up = 1, right = 2, move = 4, dbl = 8;
    // The messages the view passes on for a name. Having an editor is not enough: srcdesteditor
    // and the QX7 names end at 0 and receive nothing.
    auto mask = [&](const std::string& name) -> unsigned {
        if (OneOf(name, {"RLP-64/8", "MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"}))
            return up | right | move;
        if (OneOf(name, {"MKP-32", "MKP-48", "MKP-64", "MKP-128", "MKP-192"}))
            return up | right | move | dbl;
        if (OneOf(name, {"RLP-32", "RLP-2", "RLP-XY/16", "RLP-SD16", "RLP-SX/16", "RLP-MX/16", "MKP-1", "MKP-2",
                         "MKP-XY", "MKP-MX", "MKP-SX", "MKP-36", "MKP-36-2", "MKP-72", "MKP-72-2", "MKPUMD"}) ||
            OneOf(name, kVdp))
            return up | right;
        // The diagram's device popup takes the right button, after the selection.
        return name == "mainview" ? right : 0u;
    };
    for (const std::string& name : AllViewNames()) {
        app.Navigation.CurrentViewName = name;
        // The messages are sent in the order in which the expected calls are put together below,
        // and each has its own point, so swapped or mixed up arguments would show.
        view.OnLButtonUp(MK_SHIFT, {3, 4});
        view.OnRButtonDown(MK_RBUTTON, {5, 6});
        view.OnMouseMove(0, {7, 8});
        view.OnLButtonDblClk(MK_LBUTTON, {9, 10});
        // Adds nothing to the expected calls: no editor is passed the press of the left button,
        // whatever the view.
        view.OnLButtonDown(MK_LBUTTON, {1, 1});
        const std::string editor = EditorOf(name);
        const unsigned expected = mask(name);
        Strings calls;
        // The first number logged is the mouse flags as passed: MK_SHIFT is 4, MK_RBUTTON 2 and
        // MK_LBUTTON 1.
        if (expected & up)
            calls.push_back(editor + " OnLButtonUp 4 3,4");
        if (expected & right)
            calls.push_back(editor + " OnRButtonDown 2 5,6");
        if (expected & move)
            calls.push_back(editor + " OnMouseMove 0 7,8");
        if (expected & dbl)
            calls.push_back(editor + " OnLButtonDblClk 1 9,10");
        EXPECT_EQ(Take(), calls) << name;
    }
}

TEST_F(WorkingViewTest, LeftButtonUpEndsEveryDrag)
{
    app.Navigation.CurrentViewName = "MKP-2";
    // The state of a drag under way is set by hand: the flag, the cursor to return to and the
    // override cursor on the application.
    app.Drag.DragInProgress = 1;
    app.Drag.SavedCursor = QCursor(Qt::ArrowCursor);
    QGuiApplication::setOverrideCursor(QCursor(Qt::DragMoveCursor));
    view.OnLButtonUp(0, {1, 1});
    EXPECT_EQ(app.Drag.DragInProgress, 0);
    EXPECT_FALSE(app.Drag.SavedCursor.has_value());
    // Null means that the stack of override cursors is empty again. That stack belongs to the
    // whole application, so a cursor left on it would also be seen outside this view.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Ending the drag does not swallow the message; the editor still gets the button up, which is
    // how it can take a drop.
    EXPECT_EQ(Take(), Strings{"CMkp2Editor OnLButtonUp 0 1,1"});
}

TEST_F(WorkingViewTest, CodeDrivenOperationsChooseTheEditorByCode)
{
    // The codes that kCodeEditors gives to CVdpEditor; for these EditLevelMapping is logged with
    // 1, for other panels with 0.
    const std::set<int> vdpCodes = {19, 20, 21, 22, 31, 32, 33, 34, 35, 36, 40};
    // One code beyond each end of the table (0 and 52) and the gaps within it are included, and
    // must reach no editor.
    for (int code = 0; code <= 52; ++code) {
        // Any value but 0 will do: it makes the reset visible that is checked after EditorProgram,
        // and that must happen for codes without an editor too.
        app.Flags.TemplateLoadDepth = 3;
        const auto found = kCodeEditors.find(code);
        const std::string editor = found == kCodeEditors.end() ? "" : found->second;
        // The list (7 and 8) and code 13 have editors in the table but are not panels, so the
        // panel operations pass them by.
        const bool panel = !editor.empty() && code != 7 && code != 8 && code != 13;
        const std::string c = std::to_string(code);

        view.ToggleLogicalPhysical(code, "DEV");
        EXPECT_EQ(Take(), panel ? Strings{editor + " EditLevelMapping " + (vdpCodes.count(code) ? "1" : "0")} : Strings{})
            << c;
        view.ToggleMarking(code, "DEV");
        // 30 and 51 are the codes of CMkp36Editor, the panel editor that is not sent
        // ToggleTemplateView.
        const bool marks = panel && code != 30 && code != 51;
        EXPECT_EQ(Take(), marks ? Strings{editor + " ToggleTemplateView"} : Strings{}) << c;
        view.EditorProgram(code, "DEV");
        EXPECT_EQ(Take(), panel ? Strings{editor + " OnProgram"} : Strings{}) << c;
        EXPECT_EQ(app.Flags.TemplateLoadDepth, 0);
        view.SelectTemplate(code, "DEV");
        // The codes of CMkp64Editor (11, 14 and 49), CMkp48Editor (39) and CMkp32Editor (48).
        const bool templates = code == 11 || code == 14 || code == 49 || code == 39 || code == 48;
        EXPECT_EQ(Take(), templates ? Strings{editor + " OnSelectTemplate"} : Strings{}) << c;
        view.EditorVerify(code, "DEV");
        // The reverse of the panel operations: verifying reaches the list alone, and passes on
        // both the code and the name.
        EXPECT_EQ(Take(), code == 7 || code == 8 ? Strings{"CSrcDestEditor OnVerify " + c + " DEV"} : Strings{}) << c;
    }
}

TEST_F(WorkingViewTest, SourceDestinationListCommandsActForCodesSevenAndEight)
{
    // Besides the list's two codes, a panel (1), a code with an editor that is no panel (13) and
    // one without an editor (9), all of which must stay silent.
    for (int code : {7, 8, 1, 13, 9}) {
        view.EditorGroupDelete(code, "SC");
        view.EditorDelete(code, "SC");
        view.EditorAddDevice(code, "SC");
        view.EditorAddGroup(code, "SC");
        view.EditorReplicate(code, "SC");
        view.EditorStore(code, "SC");
        view.EditorEditDevice(code, "SC");
        view.EditorEditGroupNames(code);
        view.EditorCustomStatus(code);
        view.EditorValidate4CharNames(code);
        const std::string c = std::to_string(code);
        // In the order of the calls above. OnEditDevice is the one entry logged without the code.
        const Strings expected = {
            "CSrcDestEditor OnGroupDelete " + c, "CSrcDestEditor OnDeleteDevice " + c,
            "CSrcDestEditor OnAddDevice " + c,   "CSrcDestEditor OnAddGroup " + c,
            "CSrcDestEditor OnReplicate " + c,   "CSrcDestEditor OnStore " + c,
            "CSrcDestEditor OnEditDevice",       "CSrcDestEditor OnEditGroupNames " + c,
            "CSrcDestEditor OnCustomStatus " + c, "CSrcDestEditor OnValidate4CharNamesOption " + c,
        };
        EXPECT_EQ(Take(), code == 7 || code == 8 ? expected : Strings{}) << code;
    }
}

TEST_F(WorkingViewTest, StripCommandsActOnTheViewsCodeAndName)
{
    // The strip's commands carry neither code nor name; the view supplies those set here.
    view.SetCurrentDevice(39, "PANEL");
    app.Navigation.CurrentViewName = "MKP-48";
    EXPECT_TRUE(view.OnCommand(CWorkingView::kCommandLogicalPhysical));
    EXPECT_TRUE(view.OnCommand(CWorkingView::kCommandProgram));
    EXPECT_TRUE(view.OnCommand(CWorkingView::kCommandTemplateView));
    EXPECT_TRUE(view.OnCommand(CWorkingView::kCommandSelectTemplate));
    EXPECT_EQ(Take(), (Strings{"CMkp48Editor EditLevelMapping 0", "CMkp48Editor OnProgram",
                               "CMkp48Editor ToggleTemplateView", "CMkp48Editor OnSelectTemplate"}));
    // Buttons 98806 and 98809 to 98812 have no handler here.
    for (int command : {33270, 33273, 33274, 33275, 33276})
        EXPECT_FALSE(view.OnCommand(command));
    // A refused command must also have no side effect on an editor, besides returning false.
    EXPECT_TRUE(Take().empty());

    // A code that names no editor changes nothing.
    for (int code : {9, 10, 12, 17, 18, 23, 24, 25, 26, 27, 28}) {
        // CurrentViewName is still MKP-48, a view with an editor, so the silence shows that these
        // commands choose by the code and not by the view name.
        view.SetCurrentDevice(code, "X");
        for (int command : {33266, 33267, 33268, 33269})
            view.OnCommand(command);
        EXPECT_TRUE(Take().empty()) << code;
    }
}

TEST_F(WorkingViewTest, StoringProgrammingAndListCommandsAreRefusedDuringASendRun)
{
    velk::test::TestHome home;
    CVelkDoc document(app.DocumentParts());
    // The application is given a plain pointer to a local document, which is why the test takes it
    // back at its end.
    app.SetDocument(&document);
    view.SetCurrentDevice(39, "PANEL");
    app.Navigation.CurrentViewName = "MKP-48";
    DuringASendRun(document, [this] {
        for (int command : {CWorkingView::kCommandOk, CWorkingView::kCommandCancel, CWorkingView::kCommandProgram}) {
            // Each refusal puts up a message, so an answer is scripted before each command that
            // will be refused.
            velk::test::Prompts().AnswerMessage(velk::IDOK);
            // True although refused: the command is the view's own and counts as handled.
            EXPECT_TRUE(view.OnCommand(command));
        }
        velk::test::Prompts().AnswerMessage(velk::IDOK);
        view.EditorStore(7, "SC");
        // Switching the template view stores and programs nothing, so it goes through during a run
        // and needs no scripted answer.
        EXPECT_TRUE(view.OnCommand(CWorkingView::kCommandTemplateView));
        // Covers the whole run: none of the refused commands reached an editor.
        EXPECT_EQ(Take(), Strings{"CMkp48Editor ToggleTemplateView"});
    });
    // Four refusals with the same text: OK, Cancel, Program and the list's store.
    EXPECT_EQ(velk::test::Prompts().Texts(), Strings(4, CSendRunLock::kRefusedText));
    // The same commands work again once the run is over, so the refusal leaves nothing locked.
    EXPECT_TRUE(view.OnCommand(CWorkingView::kCommandProgram));
    view.EditorStore(7, "SC");
    EXPECT_EQ(Take(), (Strings{"CMkp48Editor OnProgram", "CSrcDestEditor OnStore 7"}));
    // The document is destroyed at the end of this test but the application only with the fixture;
    // without this it would keep a dangling pointer.
    app.SetDocument(nullptr);
}

TEST_F(WorkingViewTest, CustomStatusAndDefaultDestinationGoByViewName)
{
    // The three lists are the views that answer to the custom status commands, to a right click on
    // button 98811 and to a double click on it.
    const Strings sources = {"RLP-2",  "RLP-MX/16", "RLP-XY/16", "RLP-SD16", "RLP-SX/16", "MKP-XY",
                             "MKP-MX", "MKP-SX",    "MKP-2",     "MKP-48",   "MKP-32",    "MKPUMD",
                             "MKPMMA", "MKPMMB",    "MKPDTA",    "MKPDTB",   "MKP-1"};
    const Strings clears = {"RLP-32", "RLP-MX/16", "RLP-SX/16", "MKP-2",    "MKP-36", "MKP-36-2",
                            "MKP-48", "MKP-32",    "MKP-64",    "MKP-128",  "MKP-192", "MKP-72",
                            "MKP-72-2", "MKP-XY",  "MKP-MX",    "MKP-SX",   "MKP-1"};
    const Strings doubles = {"MKP-48", "MKP-32", "MKP-64", "MKP-128", "MKP-192"};
    view.SetCurrentDevice(1, "ANY");  // the code plays no part here
    for (const std::string& name : AllViewNames()) {
        app.Navigation.CurrentViewName = name;
        const std::string editor = EditorOf(name);
        view.OnCommand(CWorkingView::kCommandSourceCustomStatus);
        view.OnCommand(CWorkingView::kCommandDestCustomStatus);
        view.OnStripButtonRClick(98811);
        view.OnStripButtonDblClk(98811);
        // Neighbouring buttons as a cross-check: a right click on 98810 and a double click on
        // 98812 must add nothing to the log.
        view.OnStripButtonRClick(98810);
        view.OnStripButtonDblClk(98812);
        Strings expected;
        // The logged digit tells the side, 1 for the sources and 0 for the destinations.
        if (OneOf(name, sources))
            expected.push_back(editor + " ToggleCustomStatus 1");
        // RLP-SD16 is the one view that has the status for its sources but not for its
        // destinations.
        if (OneOf(name, sources) && name != "RLP-SD16")
            expected.push_back(editor + " ToggleCustomStatus 0");
        if (OneOf(name, clears))
            expected.push_back(editor + " OnClearDefaultDestination");
        if (OneOf(name, doubles))
            expected.push_back(editor + " OnDefaultDestinationDblClk");
        EXPECT_EQ(Take(), expected) << name;
    }
}

TEST_F(WorkingViewTest, OkOnAPanelStoresClosesTheTabAndReturnsToTheDiagram)
{
    // The view name stays MKPMMA for both codes, so OnOK reaching CRlp32Editor for code 1 proves
    // that OK chooses by code. The number logged with OnOK is 1 for code 1 and 0 for code 41.
    for (const auto& [code, editor] : std::map<int, std::string>{{1, "CRlp32Editor"}, {41, "CMkpMMAEditor"}}) {
        OpenDeviceTab("PANEL");
        app.Navigation.CurrentViewName = "MKPMMA";
        view.EditorOk(code, "PANEL");
        // The order matters: the editor stores while its session still exists, and the session is
        // removed afterwards.
        EXPECT_EQ(Take(), (Strings{editor + " OnOK " + (code == 1 ? "1" : "0"), "session removed PANEL"}));
        // Just the fixed tabs are left; before OK there were five.
        EXPECT_EQ(app.Navigation.TabList.GetCount(), 4);
        EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
        EXPECT_EQ(app.Flags.OkInProgress, 0);
        EXPECT_TRUE(app.Flags.RedrawViewFlag);
        EXPECT_TRUE(app.Flags.DevicesChangedFlag);
    }
    // A code without an editor: nothing closes, the flags still settle.
    app.Flags.RedrawViewFlag = false;
    app.Navigation.CurrentViewName = "RLP-2";
    // Code 13 does have an editor in kCodeEditors, but OK sends it nothing, so it behaves here
    // like 9 and 25, which have none.
    for (int code : {9, 13, 25}) {
        view.EditorOk(code, "PANEL");
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(app.Flags.OkInProgress, 0);
        EXPECT_TRUE(app.Flags.RedrawViewFlag);
        EXPECT_EQ(app.Navigation.CurrentViewName, "RLP-2");
    }
}

TEST_F(WorkingViewTest, RefusedOkOnAPanelKeepsItsTabAndSession)
{
    // With 0 as its answer to OnOK the editor refuses, and the view must then keep everything
    // needed to go on editing.
    editors["CRlpSD16"]->okResult = 0;
    OpenDeviceTab("PANEL");
    app.Navigation.CurrentViewName = "RLP-SD16";
    view.EditorOk(16, "PANEL");
    EXPECT_EQ(Take(), Strings{"CRlpSD16 OnOK 0"});
    // Four fixed tabs and the device's own, which stays open.
    EXPECT_EQ(app.Navigation.TabList.GetCount(), 5);
    EXPECT_EQ(app.Navigation.CurrentViewName, "RLP-SD16");
    // The flags settle as after an accepted OK; an OkInProgress left at 1 would tell the rest of
    // the program that an OK is still running.
    EXPECT_EQ(app.Flags.OkInProgress, 0);
    EXPECT_TRUE(app.Flags.RedrawViewFlag);
}

// What a drop on an editor's exclude list reads of the view: the application's drag while it
// lasts, and the row of a grid as the grid shows it.
TEST_F(WorkingViewTest, EditorsReadTheDragAndTheGridRowsAsShown)
{
    // Kind and names are set without DragInProgress, as they remain after a drag is over;
    // GetDeviceDrag must go by the flag and not by these leftovers.
    app.Drag.DragKind = DragKind::Sources;
    app.Drag.DraggedDeviceNames = {"CAM    1", "VTR"};
    EXPECT_EQ(view.GetDeviceDrag().kind, DragKind::None) << "the names of a drag that ended stay behind";
    app.Drag.DragInProgress = 1;
    const DeviceDrag drag = view.GetDeviceDrag();
    EXPECT_EQ(drag.kind, DragKind::Sources);
    EXPECT_EQ(drag.names, (Strings{"CAM    1", "VTR"}));

    // Row positions are asked of the real grid widget below, so the view is shown and its events
    // are processed first for the layout to take place.
    view.show();
    CAuxGridTable& grid = *view.Grid(AuxGrid::SourceExclude, 1);
    grid.SetPlacement({10, 300, 200, 200});
    grid.SetVisible(true);
    CAuxGridView* shown = view.GridView(AuxGrid::SourceExclude);
    QCoreApplication::processEvents();
    // A point in the middle of a row's height. Row positions are relative to the viewport, while
    // GridRowAt takes a point of the grid widget, hence the mapping between the two.
    const auto pointOnRow = [shown](int row) {
        return shown->viewport()->mapTo(shown, QPoint(5, shown->rowViewportPosition(row) + shown->rowHeight(row) / 2));
    };
    EXPECT_EQ(view.GridRowAt(AuxGrid::SourceExclude, pointOnRow(3)), 3);
    // Scrolled this far, row 300 stands at the top; a result computed from the height alone would
    // name one of the first rows instead.
    shown->scrollTo(shown->model()->index(300, 1), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(view.GridRowAt(AuxGrid::SourceExclude, pointOnRow(300)), 300);
    // A point above the grid belongs to no row, which is reported as -1.
    EXPECT_EQ(view.GridRowAt(AuxGrid::DestinationExclude, QPoint(5, -50)), -1);
}

TEST_F(WorkingViewTest, HoldsOnlyTheEditorsOfItsRegistry)
{
    Strings otherLog;
    // Of the same type as the registered editors, so the view has to recognize its editors by
    // identity.
    RecordingEditor temporary("temporary", otherLog);
    EXPECT_TRUE(view.HoldsEditor(*editors.at("CMkp1Editor")));
    EXPECT_FALSE(view.HoldsEditor(temporary));
}

TEST_F(WorkingViewTest, OkOnTheListValidatesBeforeItStores)
{
    RecordingEditor& list = *editors["CSrcDestEditor"];
    app.Navigation.InitTabList();
    app.Navigation.CurrentViewName = "srcdesteditor";
    // Any index but -1 stands for a failed check. OK then stops before the names are checked, and
    // nothing is stored.
    list.validateIndexesResult = 12;
    view.EditorOk(7, "SC");
    EXPECT_EQ(Take(), (Strings{"CSrcDestEditor ValidateIndexes"}));
    // -1 lets the index check pass, and the non-empty result of the name check now stops OK one
    // step later, still before StoreList.
    list.validateIndexesResult = -1;
    list.validateNamesResult = "ABCD";
    view.EditorOk(7, "SC");
    EXPECT_EQ(Take(), (Strings{"CSrcDestEditor ValidateIndexes", "CSrcDestEditor Validate4CharNames"}));
    // A failed check leaves the user on the list, with OkInProgress settled.
    EXPECT_EQ(app.Navigation.CurrentViewName, "srcdesteditor");
    EXPECT_EQ(app.Flags.OkInProgress, 0);

    // With both checks passed the list is stored and the view returns to the diagram; code 8 takes
    // the same path as 7.
    list.validateNamesResult.clear();
    view.EditorOk(8, "SC");
    // The list's buttons carry the controller's name: its tab and session are not the list's.
    EXPECT_EQ(Take(), (Strings{"CSrcDestEditor ValidateIndexes", "CSrcDestEditor Validate4CharNames",
                               "CSrcDestEditor StoreList 8"}));
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
}

TEST_F(WorkingViewTest, CancelClosesTheTabForPanelsAndTheControllerAndOnlyTheList)
{
    // One code of each kind: a panel (2), the list (7), 13, which closes its tab without a call to
    // an editor, and 9, which closes nothing.
    for (int code : {2, 7, 13, 9}) {
        OpenDeviceTab("DEV");
        // Not the name of any view, so it can be seen whether Cancel changed it.
        app.Navigation.CurrentViewName = "X";
        view.OnEditorCancel(code, "DEV");
        Strings expected;
        if (code == 2)
            expected.push_back("CRlp2Editor OnCancel");
        // A list closes only itself: the tab and session of the name it carries stay.
        const bool closesTab = code == 2 || code == 13;
        if (closesTab)
            expected.push_back("session removed DEV");
        // Asked for with all four codes, 9 included, and after the session has ended.
        expected.push_back("panes AUX");
        EXPECT_EQ(Take(), expected) << code;
        // Code 9 leaves the view where it was; the others return to the diagram.
        EXPECT_EQ(app.Navigation.CurrentViewName, code == 9 ? "X" : "mainview");
        EXPECT_EQ(app.Navigation.TabList.GetCount(), closesTab ? 4 : 5);
        EXPECT_EQ(app.Flags.CancelInProgress, 0);
        EXPECT_TRUE(app.Flags.RedrawViewFlag);
    }
}

TEST_F(WorkingViewTest, CommandButtonsInTheViewReachItsOperations)
{
    // The buttons are children of the view's host widget, and a click finds its way from there to
    // the view's operations without the test calling the view.
    const auto buttons = CVButton::CreateCommandButtons(view.HostWidget());
    OpenDeviceTab("PANEL");
    app.Flags.RedrawViewFlag = false;
    // A button is told the code, the name and its caption; the click passes on the first two.
    buttons[0]->SetTarget(1, "PANEL", "OK");
    buttons[0]->click();
    // The same calls as EditorOk makes when called directly with code 1.
    EXPECT_EQ(Take(), (Strings{"CRlp32Editor OnOK 1", "session removed PANEL"}));
    EXPECT_EQ(app.Flags.OkInProgress, 0);
    EXPECT_TRUE(app.Flags.RedrawViewFlag);
    buttons[5]->SetTarget(8, "SC", "Add Device");
    buttons[5]->click();
    EXPECT_EQ(Take(), Strings{"CSrcDestEditor OnAddDevice 8"});
}

TEST_F(WorkingViewTest, QuitAndProgExitRaiseTheRefreshFlags)
{
    // Quitting raises both flags for code 1 and neither for code 2. They are cleared in each
    // round, so the second does not see what the first left.
    for (int code : {2, 1}) {
        app.Flags.DevicesChangedFlag = false;
        app.Flags.DeviceTypesChangedFlag = false;
        view.OnQuit(code, "X");
        // load() takes a plain bool out of the flag, which EXPECT_EQ can compare and print.
        EXPECT_EQ(app.Flags.DevicesChangedFlag.load(), code == 1);
        EXPECT_EQ(app.Flags.DeviceTypesChangedFlag.load(), code == 1);
    }
    app.Flags.DevicesChangedFlag = false;
    view.OnProgExit(40, "X");
    EXPECT_TRUE(app.Flags.DevicesChangedFlag);
}

TEST_F(WorkingViewTest, TimerTicksBlinkOnlyTheDisplayPanel)
{
    // The tick reaches the editor of MKPUMD alone; other views, with or without an editor, ignore
    // it.
    for (const std::string& name : AllViewNames()) {
        app.Navigation.CurrentViewName = name;
        view.OnTimer(1);
        EXPECT_EQ(Take(), name == "MKPUMD" ? Strings{"CMkpUmdEditor OnBlinkTimer"} : Strings{}) << name;
    }
}

TEST_F(WorkingViewTest, TabActivationMakesTheModelsGridsAfresh)
{
    CAuxGridTable* sources = view.Grid(AuxGrid::VdpSources, 1);
    CAuxGridTable* destExclude = view.Grid(AuxGrid::DestinationExclude, 1);
    // A text in the first cell serves as a marker: it survives where the grid is kept and is gone
    // where the grid was made afresh.
    sources->SetValue(1, 1, "CAM1");
    destExclude->SetValue(1, 1, "VTR1");

    view.RecreateGridsForModel("VDP-1605");
    // VDP-1605 shares its editor with VDP-16160 further down, but keeps its grids and hands
    // nothing over again.
    EXPECT_EQ(sources->GetValue(1, 1), "CAM1");
    EXPECT_TRUE(Take().empty());

    view.RecreateGridsForModel("RLP-2");
    EXPECT_EQ(destExclude->GetValue(1, 1), "VTR1");

    view.RecreateGridsForModel("VDP-16160");
    // The pointer taken at the start is still in use here: the table object stays and its contents
    // are replaced, so a holder of the pointer sees the fresh cells.
    EXPECT_EQ(sources->GetValue(1, 1), "zzz!");
    // After the remake the editor is handed its four grids again, in the same order as at the
    // initial update.
    EXPECT_EQ(Take(), (Strings{"CVdpEditor SetSourceGrid 8224", "CVdpEditor SetDestinationGrid 8225",
                               "CVdpEditor SetSourceGroupGrid 8226", "CVdpEditor SetDestinationGroupGrid 8227"}));
    view.RecreateGridsForModel("MKP-XY");
    EXPECT_EQ(destExclude->GetValue(1, 1), "");
    view.RecreateGridsForModel("MKPDTA");
    // The log was last emptied after VDP-16160, so this also shows that MKP-XY remade its grid
    // without handing one to an editor.
    EXPECT_EQ(Take(), (Strings{"CMkpDTAEditor SetSourceGrid 8241", "CMkpDTAEditor SetDestinationGrid 8242"}));
    // The other keypad editors keep a grid that is still there.
    EXPECT_EQ(editors["CMkpMMAEditor"]->grids.empty(), false);
}

TEST_F(WorkingViewTest, BuildLoadModeUsesTheSecondSet)
{
    // Of the modes tried here 2 selects the build set, while 0xFEED and 0xBEEF both give the shown
    // one.
    CAuxGridTable* shown = view.GetAuxGrid(AuxGrid::Mkp48Sources, 0xFEED);
    CAuxGridTable* build = view.GetAuxGrid(AuxGrid::Mkp48Sources, 2);
    ASSERT_NE(shown, build);
    EXPECT_EQ(shown, view.Grid(AuxGrid::Mkp48Sources, 1));
    shown->SetValue(1, 1, "CAM1");
    // Different texts in the same cell of both sets: filling the build set must not disturb what
    // is on display.
    build->SetValue(1, 1, "VTR9");
    EXPECT_EQ(shown->GetValue(1, 1), "CAM1");
    EXPECT_EQ(view.GetAuxGrid(AuxGrid::Mkp48Sources, 0xBEEF)->GetValue(1, 1), "CAM1");
}

TEST_F(WorkingViewTest, RefreshLeavesTheSelfRepaintingEditorsAlone)
{
    // A hidden widget is not repainted, so the view is shown, and its first paints are processed
    // before the log is cleared for the first refresh.
    view.show();
    QCoreApplication::processEvents();
    for (const std::string& name : {std::string("MKP-XY"), std::string("VDP-16160"), std::string("VDP-1605")}) {
        app.Navigation.CurrentViewName = name;
        log.clear();
        view.RefreshView();
        // RefreshView need not paint at once; a requested repaint arrives through the event loop.
        QCoreApplication::processEvents();
        // Searches the log instead of comparing it whole, since the number of repaints and other
        // entries are of no interest here.
        const bool drawn = std::find(log.begin(), log.end(), EditorOf(name) + " DrawPanel") != log.end();
        // VDP-16160 and VDP-1605 have the same editor and yet differ, so the exception goes by the
        // view name and not by the editor.
        EXPECT_EQ(drawn, name == "VDP-1605") << name;
    }
}

// ---------------------------------------------------------------------------------------------
// The system diagram's selection and the list's deletion queue need a document and its store.

class WorkingViewDocumentTest : public WorkingViewTest {
protected:
    void SetUp() override
    {
        // The base builds the view and its editors first; the document needs the application's
        // parts, and its devices come after that.
        WorkingViewTest::SetUp();
        document = std::make_unique<CVelkDoc>(app.DocumentParts());
        ASSERT_EQ(document->OnNewDocument(), 1);
        app.SetDocument(document.get());
        for (const char* name : {"A", "B"})
            ASSERT_EQ(document->Store.CreateDevice(name, "RLP-32"), 1);
        // The two rectangles lie apart, so a click at 20,20 can only mean A and one at 210,210
        // only B.
        document->Store.SetDeviceRect("A", {10, 10, 60, 40});
        document->Store.SetDeviceRect("B", {200, 200, 260, 240});
    }
    // The document is a member of this derived fixture and is destroyed before the base's
    // application, which must not keep pointing to it.
    void TearDown() override { app.SetDocument(nullptr); }

    bool Selected(const std::string& name) const
    {
        return document->Store.IsDeviceSelected(document->Store.FindDeviceIndex(name));
    }

    // Declared before the document, so it is in place before SetUp creates the document and is
    // still there when the document is destroyed.
    velk::test::TestHome home;
    std::unique_ptr<CVelkDoc> document;
};

TEST_F(WorkingViewDocumentTest, DiagramClicksSelectTheDeviceUnderThePointer)
{
    app.Navigation.CurrentViewName = "mainview";
    view.OnLButtonDown(MK_LBUTTON, {20, 20});
    EXPECT_TRUE(Selected("A"));
    // The left press selects in the view itself; the diagram's editor is not told.
    EXPECT_TRUE(Take().empty());
    view.OnRButtonDown(MK_RBUTTON, {210, 210});
    // The right press moves the selection from A to B and then goes on to the diagram's editor.
    EXPECT_TRUE(Selected("B"));
    EXPECT_FALSE(Selected("A"));
    EXPECT_EQ(Take(), Strings{"CSystemDiagram OnRButtonDown 2 210,210"});
    // Elsewhere than the diagram the left button selects nothing.
    app.Navigation.CurrentViewName = "RLP-32";
    // The point lies within A, so a selection made here would have taken it away from B.
    view.OnLButtonDown(MK_LBUTTON, {20, 20});
    EXPECT_TRUE(Selected("B"));
}

TEST_F(WorkingViewDocumentTest, OkOnTheListReplaysAndEmptiesTheDeletionQueue)
{
    // One deletion is waiting in the queue that the list's OK has to work through.
    edit_message deletion;
    deletion.kind = 1;
    deletion.name = "CAM1";
    document->Store.QueueEditMessage(1, deletion);
    app.Navigation.InitTabList();
    view.EditorOk(7, "SC");
    // Left in the queue, the deletion would be replayed at the next OK as well.
    EXPECT_EQ(document->Store.GetEditMessageCount(1), 0);
    EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
}

// ---------------------------------------------------------------------------------------------
// The transfer-report bridge.

class CountedReport : public DevMgrCBMsgGeneralStatus {
public:
    // Counts the reports alive through a counter of the test, so the test can tell when a report
    // that it has handed over is freed. The counter must outlive the report.
    explicit CountedReport(int& alive) : alive_(alive) { ++alive_; }
    ~CountedReport() override { --alive_; }

private:
    int& alive_;
};

TEST(WorkingViewReportBridge, ReportReachesTheProgramStatusPageOnItsThread)
{
    CVelkApp app;
    CWorkingView view(app);
    int alive = 0;
    auto report = std::make_unique<CountedReport>(alive);
    report->SetText("Programming started");
    // The report is moved into the view from a thread other than the one the view lives on, as the
    // bridge is meant to be used.
    std::thread worker([&] { view.OnDeviceManagerEvent(std::move(report)); });
    // Joined before the counter is read: the worker is done with it, and the report has been
    // handed over but not yet processed.
    worker.join();
    // Still alive, so the call did not deal with the report on the worker's thread; it waits for
    // the event loop.
    EXPECT_EQ(alive, 1);
    QCoreApplication::processEvents();
    // Processing the events delivers the report and frees it, without any help from the sender.
    EXPECT_EQ(alive, 0);
    ASSERT_GE(view.ProgramStatus()->Messages()->count(), 1);
}

TEST(WorkingViewReportBridge, ReportForAClosedViewIsDroppedAndFreed)
{
    CVelkApp app;
    int alive = 0;
    {
        // The inner scope closes the view while the report is still waiting, as no events have
        // been processed yet.
        CWorkingView view(app);
        std::thread worker([&] { view.OnDeviceManagerEvent(std::make_unique<CountedReport>(alive)); });
        worker.join();
        EXPECT_EQ(alive, 1);
    }
    // Freed together with the view, even though the event loop never ran.
    EXPECT_EQ(alive, 0);
    // Nothing may arrive late: a delivery now would reach a view that is gone, and a second
    // release would take the counter below 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(alive, 0);
}

}  // namespace
