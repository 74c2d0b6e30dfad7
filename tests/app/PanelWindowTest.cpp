// Every panel family in the running program's window, driven only by mouse and keys delivered
// to the main window as a person's are: a panel opened from the system diagram's popup shows
// its face and the panes' lists at once (also while another panel's tab is open), sources,
// destinations and key functions dragged from the panes and double-clicked there land on its
// keys, boxes and grids, the tabs still answer the mouse afterwards, Escape ends a drag without
// a drop, OK stores what the family's own drop operations would have stored and Cancel stores
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "FaceDrops.h"
#include "FaceSpot.h"
#include "PanelProgramTest.h"
#include "WindowGestures.h"
#include "WindowInput.h"
#include "app/Navigation.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/frame/DevicePane.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/views/AuxGridView.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "panels/PanelTestData.h"
#include "panels/framework/FuncDockingWnd.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "panels/rlp_vdp/VdpFamilyTable.h"
#include "platform/QtPrompt.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

// --- what a step does, where, and how the family's data face does the same -----------------

enum class WindowPane { Sources, Destinations, Functions };
constexpr WindowPane kFromSources = WindowPane::Sources;
constexpr WindowPane kFromDestinations = WindowPane::Destinations;
constexpr WindowPane kFromFunctions = WindowPane::Functions;
enum class WindowGesture { Drag, Click, DoubleClick };

struct WindowStep {
    WindowGesture gesture;
    WindowPane pane;
    const char* item;  // a pane item's text, trimmed (a function's group is found by the pane)
    FaceSpot spot;
    // What the panel would store changes: the step assigned something.
    bool assigns;
    DataFaceDrop replay;
};

// A pane item dragged onto a spot, which takes it as the replay does.
WindowStep DragFromPane(WindowPane pane, const char* item, FaceSpot spot, DataFaceDrop replay)
{
    return {WindowGesture::Drag, pane, item, spot, true, std::move(replay)};
}
// A drag that assigns, without a replay (the drop Cancel discards).
WindowStep DropFromPane(WindowPane pane, const char* item, FaceSpot spot)
{
    return {WindowGesture::Drag, pane, item, spot, true, {}};
}
// A drag the spot refuses.
WindowStep RefusedDragFromPane(WindowPane pane, const char* item, FaceSpot spot)
{
    return {WindowGesture::Drag, pane, item, spot, false, {}};
}
// A plain click on the face, which selects nothing and assigns nothing.
WindowStep PlainClick(FaceSpot spot)
{
    return {WindowGesture::Click, kFromSources, "", spot, false, {}};
}
// A pane item double-clicked: the editor of the view takes it where the last drop left off.
WindowStep PaneDoubleClick(WindowPane pane, const char* item)
{
    return {WindowGesture::DoubleClick, pane, item, {}, true, {}};
}

// --- each family's drops, as the face takes them and as its data face does -----------------

WindowStep RlpKeyDrop(WindowPane pane, const char* item, int key, bool upper = true)
{
    return DragFromPane(pane, item, KeySpot(key, upper), RlpKeyTakes(key, upper));
}
WindowStep RlpDefaultDestinationDrop(const char* item)
{
    return DragFromPane(kFromDestinations, item, DefaultDestinationSpot(), RlpDefaultDestinationTakes());
}
// A drop on an exclude list: the list's rows from the one under the mouse, and the panes' double
// clicks go to that list from then on, as the panes' own double click into the list does it.
WindowStep ExcludeListDrop(WindowPane pane, const char* item, int row)
{
    const bool sources = pane == kFromSources;
    const AuxGrid grid = sources ? AuxGrid::SourceExclude : AuxGrid::DestinationExclude;
    return DragFromPane(pane, item, GridRowSpot(grid, row), [sources, row](CRlpEditor& editor, const DeviceDrag& drag) {
        CRlpEditor::SetPaneMode(sources ? CRlpEditor::PaneMode::SourceList : CRlpEditor::PaneMode::DestinationList);
        CRlpEditor::SetNextExcludeRow(row);
        if (sources)
            editor.OnSourceDblClk(drag.names.front());
        else
            editor.OnDestinationDblClk(drag.names.front());
    });
}
WindowStep VdpGridDrop(WindowPane pane, const char* item, VdpGrid grid, int row)
{
    return DragFromPane(pane, item, GridRowSpot(AuxGridOf(grid), row), VdpGridTakes(grid, row));
}
WindowStep SmallEntryDrop(WindowPane pane, const char* item, int entry)
{
    return DragFromPane(pane, item, KeySpot(entry), SmallEntryTakes(entry));
}
WindowStep SmallDefaultDestinationDrop(const char* item)
{
    return DragFromPane(kFromDestinations, item, DefaultDestinationSpot(), SmallDefaultDestinationTakes());
}
template <class Editor>
WindowStep MkpKeyDrop(WindowPane pane, const char* item, int key, bool upper = true)
{
    return DragFromPane(pane, item, KeySpot(key, upper), MkpKeyTakes<Editor>(key, upper));
}
template <class Editor>
WindowStep MkpDefaultDestinationDrop(const char* item)
{
    return DragFromPane(kFromDestinations, item, DefaultDestinationSpot(), MkpDefaultDestinationTakes<Editor>());
}
WindowStep TemplateGridDrop(const char* item, int row)
{
    return DragFromPane(kFromSources, item, GridRowSpot(AuxGrid::Mkp48Sources, row), TemplateGridTakes(row));
}
WindowStep KeypadPageDrop(WindowPane pane, const char* item, int row)
{
    const AuxGrid grid = pane == kFromSources ? AuxGrid::KeypadSources : AuxGrid::KeypadDestinations;
    return DragFromPane(pane, item, GridRowSpot(grid, row), KeypadPagesTake(row));
}
WindowStep SectionDrop(const char* item, int slot)
{
    return DragFromPane(kFromDestinations, item, SectionSpot(slot), SectionTakes(slot));
}

struct WindowFamily {
    const char* family;
    const char* model;
    // The panels' names: the one driven through the window and the one given the same drops
    // through the data face (as long as the other, so the files pad alike).
    const char* panel;
    const char* reference;
    bool functionPane;
    std::vector<WindowStep> steps;
    // A drop that changes the stored panel, which Cancel then discards.
    WindowStep cancelDrop;
};

// One program session goes through the rows in order, each panel opened while the row before's
// is open in its tab: the panes' shared double-click mode that a grid drop leaves behind is still
// set when the next panel opens (the VDP panel's source grid leaves it on a source list).
const std::vector<WindowFamily>& WindowFamilies()
{
    using Lk = CMkpLevelKeyEditor;
    using Tpl = CMkpTemplateEditor;
    using K64 = CMkp64Editor;
    using Kpd = CMkpKeypadEditor;
    static const std::vector<WindowFamily> families = {
        // Keypad keys take source and destination groups; the strip's box, both exclude lists.
        // No key functions: the RLP panels show no function pane.
        {"RLP", "RLP-MX/16", "RLP WIN", "RLP REF", false,
         {RlpKeyDrop(kFromSources, "CAM    1", 1), PlainClick(KeySpot(1)), PaneDoubleClick(kFromSources, "VTR"),
          RlpKeyDrop(kFromDestinations, "MON    1", 1), PaneDoubleClick(kFromDestinations, "MON    2"),
          RlpDefaultDestinationDrop("MON    1"),
          ExcludeListDrop(kFromSources, "CAM    2", 1), PaneDoubleClick(kFromSources, "CAM    1"),
          ExcludeListDrop(kFromDestinations, "MON    2", 1), PaneDoubleClick(kFromDestinations, "MON    1")},
         DropFromPane(kFromDestinations, "MON    1", KeySpot(3))},
        // Keys of two halves, one device a half, and the information box the pointer feeds; no
        // exclude list and no default-destination box. No key functions.
        {"RLP halves", "RLP-64/8", "R64 WIN", "R64 REF", false,
         {RlpKeyDrop(kFromSources, "CAM    1", 3), PlainClick(KeySpot(3)), PaneDoubleClick(kFromSources, "CAM    2"),
          RlpKeyDrop(kFromSources, "VTR", 3, false), RlpKeyDrop(kFromDestinations, "MON    1", 21),
          PaneDoubleClick(kFromDestinations, "MON    2")},
         DropFromPane(kFromSources, "VTR", KeySpot(10))},
        // Grids and no keys: each grid takes its side's drag, the other side's is refused (the
        // VDP-1605 has no destination groups). No key functions.
        {"VDP", "VDP-1605", "VDP WIN", "VDP REF", false,
         {VdpGridDrop(kFromSources, "CAM    1", VdpGrid::Sources, 1), PaneDoubleClick(kFromSources, "CAM    2"),
          VdpGridDrop(kFromDestinations, "MON    1", VdpGrid::Destinations, 1),
          PaneDoubleClick(kFromDestinations, "MON    2"),
          VdpGridDrop(kFromSources, "CAM    1", VdpGrid::SourceGroups, 1),
          RefusedDragFromPane(kFromDestinations, "MON    2", GridRowSpot(AuxGrid::VdpSources, 3))},
         DropFromPane(kFromSources, "VTR", GridRowSpot(AuxGrid::VdpSources, 5))},
        // Keys and the strip's box; the exclude lists the face lays out are not shown for the
        // 36-key panels, so nothing is dropped there.
        {"level-key", "MKP-36", "LK WIN", "LK REF", true,
         {MkpKeyDrop<Lk>(kFromFunctions, "Protect Lock", 6), MkpKeyDrop<Lk>(kFromSources, "CAM    1", 8),
          PlainClick(KeySpot(8)), PaneDoubleClick(kFromSources, "CAM    2"),
          MkpKeyDrop<Lk>(kFromDestinations, "MON    1", 24), PlainClick(KeySpot(24)),
          PaneDoubleClick(kFromDestinations, "MON    2"), MkpDefaultDestinationDrop<Lk>("MON    2"),
          MkpKeyDrop<Lk>(kFromDestinations, "MON    1", 25, false)},
         DropFromPane(kFromSources, "VTR", KeySpot(12))},
        // Pair keys of two halves; the strip's box.
        {"level-key pairs", "MKP-72", "L72 WIN", "L72 REF", true,
         {MkpKeyDrop<Lk>(kFromFunctions, "Protect Lock", 10), MkpKeyDrop<Lk>(kFromSources, "CAM    1", 8),
          PlainClick(KeySpot(8)), PaneDoubleClick(kFromSources, "CAM    2"),
          MkpKeyDrop<Lk>(kFromSources, "VTR", 8, false), MkpKeyDrop<Lk>(kFromDestinations, "MON    1", 24),
          MkpKeyDrop<Lk>(kFromDestinations, "MON    2", 24, false), MkpDefaultDestinationDrop<Lk>("MON    2")},
         DropFromPane(kFromSources, "VTR", KeySpot(12))},
        // Keys, the strip's box and both exclude lists.
        {"MKP small", "MKP-2", "MKS WIN", "MKS REF", true,
         {SmallEntryDrop(kFromFunctions, "Protect Lock", 2), SmallEntryDrop(kFromSources, "CAM    1", 20),
          PlainClick(KeySpot(20)), PaneDoubleClick(kFromSources, "CAM    2"),
          SmallEntryDrop(kFromDestinations, "MON    1", 1), PaneDoubleClick(kFromDestinations, "MON    2"),
          SmallDefaultDestinationDrop("MON    2"),
          ExcludeListDrop(kFromSources, "VTR", 1), PaneDoubleClick(kFromSources, "CAM    1"),
          ExcludeListDrop(kFromDestinations, "MON    2", 1), PaneDoubleClick(kFromDestinations, "MON    1")},
         DropFromPane(kFromSources, "VTR", KeySpot(23))},
        // Keys (a walk from a key needs a key of its kind after it), the strip's box, the source grid.
        {"template", "MKP-48", "TPL WIN", "TPL REF", true,
         {MkpKeyDrop<Tpl>(kFromFunctions, "Protect Lock", 2), MkpKeyDrop<Tpl>(kFromSources, "VTR", 3),
          MkpKeyDrop<Tpl>(kFromSources, "CAM    1", 0), PlainClick(KeySpot(0)),
          PaneDoubleClick(kFromSources, "CAM    2"), MkpKeyDrop<Tpl>(kFromDestinations, "MON    1", 6),
          MkpKeyDrop<Tpl>(kFromDestinations, "MON    1", 4), PaneDoubleClick(kFromDestinations, "MON    2"),
          MkpDefaultDestinationDrop<Tpl>("MON    2"), TemplateGridDrop("VTR", 1),
          PaneDoubleClick(kFromSources, "CAM    1")},
         DropFromPane(kFromSources, "VTR", KeySpot(8))},
        // Keys and the strip's box.
        {"64-key", "MKP-64", "K64 WIN", "K64 REF", true,
         {MkpKeyDrop<K64>(kFromFunctions, "Protect Lock", 2), MkpKeyDrop<K64>(kFromSources, "VTR", 3),
          MkpKeyDrop<K64>(kFromSources, "CAM    1", 0), PlainClick(KeySpot(0)),
          PaneDoubleClick(kFromSources, "CAM    2"), MkpKeyDrop<K64>(kFromDestinations, "MON    1", 6),
          MkpKeyDrop<K64>(kFromDestinations, "MON    1", 4), PaneDoubleClick(kFromDestinations, "MON    2"),
          MkpDefaultDestinationDrop<K64>("MON    2")},
         DropFromPane(kFromSources, "VTR", KeySpot(5))},
        // Keys (function keys made source and destination keys by the pane's "Sources" and
        // "Destinations" first) and the two page grids; the keypad panels show no
        // default-destination box.
        {"keypad", "MKPDTA", "KPD WIN", "KPD REF", true,
         {MkpKeyDrop<Kpd>(kFromFunctions, "Sources", 6), MkpKeyDrop<Kpd>(kFromFunctions, "Sources", 3),
          MkpKeyDrop<Kpd>(kFromSources, "VTR", 3), PlainClick(KeySpot(3)), PaneDoubleClick(kFromSources, "CAM    1"),
          MkpKeyDrop<Kpd>(kFromFunctions, "Destinations", 5), MkpKeyDrop<Kpd>(kFromFunctions, "Destinations", 0),
          MkpKeyDrop<Kpd>(kFromDestinations, "MON    1", 0), PaneDoubleClick(kFromDestinations, "MON    2"),
          MkpKeyDrop<Kpd>(kFromFunctions, "Protect Lock", 4),
          KeypadPageDrop(kFromSources, "CAM    2", 2), PaneDoubleClick(kFromSources, "CAM    1"),
          KeypadPageDrop(kFromDestinations, "MON    2", 1), PaneDoubleClick(kFromDestinations, "MON    1")},
         DropFromPane(kFromSources, "VTR", GridRowSpot(AuxGrid::KeypadSources, 5))},
        // Display sections take destinations only; the display panel takes no key functions
        // (its function pane is hidden) and has no keys, so no plain click (a click opens the
        // section's dialog).
        {"display", "MKPUMD", "UMD WIN", "UMD REF", false,
         {SectionDrop("MON    1", 0), PaneDoubleClick(kFromDestinations, "MON    2"),
          RefusedDragFromPane(kFromSources, "CAM    1", SectionSpot(1))},
         DropFromPane(kFromDestinations, "MON    2", SectionSpot(0))},
    };
    return families;
}

// A drop the face refuses with a box, in each family whose drops raise one: the assignments
// that make it refused, the drop, the start of the box's text and a drop that assigns after it.
struct RefusedDrop {
    const char* family;
    const char* model;
    const char* panel;
    std::vector<WindowStep> before;
    WindowStep refused;
    const char* message;
    WindowStep after;
};

const std::vector<RefusedDrop>& RefusedDrops()
{
    constexpr const char* kRefusedDefault = "Cannot assign device ";
    static const std::vector<RefusedDrop> drops = {
        // "Dest 1" takes a destination only when its group is on the keypad.
        {"RLP", "RLP-SD16", "RSD BOX", {},
         RefusedDragFromPane(kFromDestinations, "MON    1", KeySpot(16)),
         "Cannot assign direct destination until the corresponding group is defined on keypad",
         DropFromPane(kFromSources, "CAM    1", KeySpot(10))},
        // A default destination that no destination key carries, while destination keys are set.
        // The MKP-XY comes with destination keys, none of which carries a device.
        {"MKP small", "MKP-XY", "XY BOX", {},
         RefusedDragFromPane(kFromDestinations, "MON    2", DefaultDestinationSpot()), kRefusedDefault,
         DropFromPane(kFromSources, "CAM    1", KeySpot(23))},
        {"level-key", "MKP-36", "LK BOX", {DropFromPane(kFromDestinations, "MON    1", KeySpot(24))},
         RefusedDragFromPane(kFromDestinations, "MON    2", DefaultDestinationSpot()), kRefusedDefault,
         DropFromPane(kFromSources, "CAM    1", KeySpot(8))},
        {"template", "MKP-48", "TPL BOX", {DropFromPane(kFromDestinations, "MON    1", KeySpot(6))},
         RefusedDragFromPane(kFromDestinations, "MON    2", DefaultDestinationSpot()), kRefusedDefault,
         DropFromPane(kFromSources, "CAM    1", KeySpot(0))},
        {"64-key", "MKP-64", "K64 BOX", {DropFromPane(kFromDestinations, "MON    1", KeySpot(6))},
         RefusedDragFromPane(kFromDestinations, "MON    2", DefaultDestinationSpot()), kRefusedDefault,
         DropFromPane(kFromSources, "CAM    1", KeySpot(0))},
    };
    return drops;
}

// The sources listed between the cameras and "VTR".
constexpr int kSatellites = 12;
// The pixels a scroll bar cut by the view's edge may differ by between the screen and a paint.
constexpr int kCutBarShades = 2;
std::string SatelliteName(int number)
{
    const std::string digits = std::to_string(number);
    return "SAT" + std::string(5 - digits.size(), ' ') + digits;
}

// A panel file with its own name and the day of writing taken out, so that two panels' files
// compare on their assignments.
std::string WithoutOwnNameAndDate(std::string file, const std::string& panel)
{
    file = std::regex_replace(file, std::regex("FILE_DATE:     @[0-9/]*"), "FILE_DATE:");
    for (size_t at = file.find(panel); at != std::string::npos; at = file.find(panel, at))
        file.replace(at, panel.size(), "<panel>");
    return file;
}

class PanelWindowTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("window.vlk");
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_EQ(controller.SetGroupName({0, "CAM", -1}), 0);
        ASSERT_EQ(controller.SetGroupName({1, "MON", -1}), 1);
        for (int number : {1, 2}) {
            CSrcDestDeviceDef camera =
                MakeDevice(number, "CAM    " + std::to_string(number), "C  " + std::to_string(number), {1, 2});
            camera.group = 0;
            ASSERT_GE(controller.Sources.AddDevice(camera), 0);
            CSrcDestDeviceDef monitor =
                MakeDevice(2 + number, "MON    " + std::to_string(number), "M  " + std::to_string(number), {1});
            monitor.group = 1;
            ASSERT_GE(controller.Destinations.AddDevice(monitor), 0);
        }
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        // More sources than the pane shows at once: "VTR" is reached by scrolling the pane.
        for (int number = 1; number <= kSatellites; ++number)
            ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5 + number, SatelliteName(number), "S  " + std::to_string(number), {1})), 0);
        StoreController(controller);
        for (const WindowFamily& family : WindowFamilies())
            for (const char* name : {family.panel, family.reference})
                ASSERT_EQ(EditorOf(family.model).CreatePanelDevice(name, family.model), 1) << name;
        for (const RefusedDrop& drop : RefusedDrops())
            ASSERT_EQ(EditorOf(drop.model).CreatePanelDevice(drop.panel, drop.model), 1) << drop.panel;
        Prompts().Reset();
        startup->ShowMainWindow();
        Frame().showNormal();
        Frame().setGeometry(0, 0, 1600, 1000);
        Ticks(2);
    }

    CMainFrame& Frame() { return *startup->MainFrame(); }
    // Mouse and keys for the main window, at window positions.
    WindowInput Input() { return WindowInput(Frame()); }
    CWorkingView& View() { return *app.GetWorkingView(); }
    QTabBar& TabBar() { return *dynamic_cast<CMainWinTab&>(*startup->View()->TabStrip()).TabBar(); }
    CRlpEditor& EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpEditor&>(*app.Navigation.Editors()->ForModel(model));
    }
    QTreeWidget& Tree(WindowPane pane)
    {
        if (pane == kFromFunctions)
            return *dynamic_cast<CFuncDockingWnd&>(*Frame().DockPane(CMainFrame::kFunctionPane)->widget()).Tree();
        const auto dock = pane == kFromSources ? CMainFrame::kDeviceTypesPane : CMainFrame::kActiveDevicesPane;
        return *dynamic_cast<CDevicePane&>(*Frame().DockPane(dock)->widget()).Tree();
    }
    CDevicePane& DevicePane(CMainFrame::Pane pane)
    {
        return dynamic_cast<CDevicePane&>(*Frame().DockPane(pane)->widget());
    }

    // The frame's refresh timer has ticked that often from now.
    void Ticks(int count)
    {
        int seen = 0;
        QObject context;
        QObject::connect(Frame().RefreshTimer(), &QTimer::timeout, &context, [&seen] { ++seen; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen >= count; }, 5000));
        QCoreApplication::processEvents();
    }

    // What the window shows, as the window system has it.
    QImage Screen()
    {
        return Frame().screen()->grabWindow(Frame().winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect ViewportInWindow() { return {View().viewport()->mapTo(&Frame(), QPoint()), View().viewport()->size()}; }
    // The working view on the screen is what a paint of it draws now: nothing stale is shown
    // (but where the face's buttons stand over its corner, which the view does not paint).
    // A scroll bar that the view's edge cuts (a grid reaching beyond it, the view scrolling to
    // the rest) is drawn by the style a shade apart in a pixel of its antialiasing on the two
    // roads; a pixel or two there is no stale picture, anything else is.
    bool ViewOnScreenIsCurrent()
    {
        QWidget& viewport = *View().viewport();
        const QImage painted = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = Screen().copy(ViewportInWindow());
        if (screen.size() != painted.size())
            return false;
        std::vector<QRect> cutBars;
        for (const QScrollBar* bar : viewport.findChildren<QScrollBar*>()) {
            const QRect at(bar->mapTo(&viewport, QPoint()), bar->size());
            if (bar->isVisibleTo(&viewport) && !viewport.rect().contains(at))
                cutBars.push_back(at);
        }
        const QWidget* side = View().findChild<QWidget*>("StripSide");
        const QRect buttons =
            side && side->isVisible() ? QRect(viewport.mapFrom(&View(), side->pos()), side->size()) : QRect();
        int shades = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                if (screen.pixel(x, y) == painted.pixel(x, y) || buttons.contains(x, y))
                    continue;
                const bool onCutBar = std::any_of(cutBars.begin(), cutBars.end(),
                                                  [x, y](const QRect& bar) { return bar.contains(x, y); });
                if (!onCutBar || ++shades > kCutBarShades)
                    return false;
            }
        }
        return true;
    }

    // --- a person's gestures ---

    // Right click on the panel's picture on the system diagram, a click on "Configure" in its popup.
    void Configure(const std::string& name)
    {
        ASSERT_EQ(app.Navigation.CurrentViewName, "mainview");
        WindowInput input = Input();
        ClickDevicePopupButton(input, View(), Document().Store, name, CDeviceActionDlg::kConfigure);
        Ticks(2);
    }
    void ClickTab(const std::string& text)
    {
        QTabBar& bar = TabBar();
        for (int i = 0; i < bar.count(); ++i) {
            if (bar.tabText(i).toStdString() == text) {
                Input().Click(Input().At(bar, bar.tabRect(i).center()));
                Ticks(2);
                return;
            }
        }
        ADD_FAILURE() << "no tab " << text;
    }
    void ClickStripButton(CRlpEditor& editor, int button)
    {
        QPushButton* window = editor.GetStrip()->GetButton(button).Window();
        ASSERT_TRUE(window != nullptr && window->isVisible());
        Input().Click(Input().CentreOf(*window));
        Ticks(2);
    }

    // The pane's item of that text (trimmed), brought into sight with the mouse.
    QPoint PaneItemAt(WindowPane pane, const std::string& text)
    {
        WindowInput input = Input();
        return TreeItemInSight(input, Tree(pane), text);
    }
    // Where a spot of the face is in the window.
    QPoint SpotAt(CRlpEditor& editor, const FaceSpot& spot)
    {
        return Input().At(*View().viewport(), SpotInView(View(), editor, spot));
    }
    // Carries the step out through the window; the drag as the pane made it.
    DeviceDrag Perform(CRlpEditor& editor, const WindowStep& step)
    {
        switch (step.gesture) {
        case WindowGesture::Drag: {
            const QPoint from = PaneItemAt(step.pane, step.item);
            const QPoint to = SpotAt(editor, step.spot);
            Input().PressAndMove(from, to);
            EXPECT_EQ(app.Drag.DragInProgress, 1) << "the drag started";
            // What the face reads of the drag it takes.
            const DeviceDrag drag = View().GetDeviceDrag();
            Input().Release(to);
            return drag;
        }
        case WindowGesture::Click:
            Input().Click(SpotAt(editor, step.spot));
            return {};
        case WindowGesture::DoubleClick:
            Input().DoubleClick(PaneItemAt(step.pane, step.item));
            if (const QTreeWidgetItem* current = Tree(step.pane).currentItem())
                return {step.pane == kFromSources ? DeviceDrag::Kind::Sources : DeviceDrag::Kind::Destinations,
                        {current->text(0).toStdString()}};
            ADD_FAILURE() << "the double click selects no item";
        }
        return {};
    }
    static std::string Describe(const WindowStep& step)
    {
        static const char* const kGestures[] = {"drag", "click", "double click"};
        static const char* const kPanes[] = {"Sources", "Destinations", "Functions"};
        static const char* const kSpots[] = {"", "key", "default destination", "grid row", "section"};
        std::string text = kGestures[static_cast<int>(step.gesture)];
        if (step.gesture != WindowGesture::Click)
            text += std::string(" ") + kPanes[static_cast<int>(step.pane)] + " '" + step.item + "'";
        if (step.spot.kind != FaceSpot::None)
            text += std::string(" on ") + kSpots[step.spot.kind] + " " + std::to_string(step.spot.index) +
                    (step.spot.kind == FaceSpot::Key && !step.spot.upper ? " lower" : "");
        return text;
    }

    // --- what the window shows ---

    std::string Rendered(CRlpEditor& editor, const std::string& panel)
    {
        return WithoutOwnNameAndDate(editor.RenderConfigFile(panel), panel);
    }
    std::string Stored(const std::string& panel)
    {
        std::string data;
        EXPECT_EQ(Document().Store.ReadDeviceData(panel, data), 1) << panel;
        return WithoutOwnNameAndDate(data, panel);
    }
    static std::vector<std::string> Leaves(QTreeWidget& tree)
    {
        std::vector<std::string> leaves;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->parent())
                leaves.push_back((*it)->text(0).toStdString());
        return leaves;
    }
    // The panel's face and the panes' lists are on the screen, not another panel's, not the
    // diagram: the view is the model's, the editor has the panel with its name on the strip, the
    // panes list the catalogue, and the window shows what a paint of the view draws now.
    void ExpectShown(const WindowFamily& family, const std::string& panel)
    {
        SCOPED_TRACE(panel);
        EXPECT_EQ(app.Navigation.CurrentViewName, family.model);
        CRlpEditor& editor = EditorOf(family.model);
        EXPECT_EQ(editor.GetOpenDeviceName(), panel);
        ASSERT_NE(editor.GetStrip(), nullptr);
        EXPECT_EQ(editor.GetStrip()->GetDeviceName(), panel);
        EXPECT_EQ(DevicePane(CMainFrame::kDeviceTypesPane).Heading(), "Source Devices");
        std::vector<std::string> sources = {"CAM    1", "CAM    2"};
        for (int number = 1; number <= kSatellites; ++number)
            sources.push_back(SatelliteName(number));
        sources.push_back("VTR     ");
        EXPECT_EQ(Leaves(Tree(kFromSources)), sources);
        EXPECT_EQ(DevicePane(CMainFrame::kActiveDevicesPane).Heading(), "Destination Devices");
        EXPECT_EQ(Leaves(Tree(kFromDestinations)), (std::vector<std::string>{"MON    1", "MON    2"}));
        EXPECT_EQ(Frame().DockPane(CMainFrame::kFunctionPane)->isVisible(), family.functionPane);
        EXPECT_TRUE(ViewOnScreenIsCurrent());
        const QPoint spot = SpotAt(editor, family.steps.front().spot) - ViewportInWindow().topLeft();
        EXPECT_NE(Screen().copy(ViewportInWindow()).pixelColor(spot), QColor(128, 128, 128))
            << "the first drop's spot is drawn, not the view's background";
    }
};

TEST_F(PanelWindowTest, EveryFamilyIsOpenedAssignedAndStoredThroughTheWindow)
{
    const std::vector<WindowFamily>& families = WindowFamilies();
    for (size_t f = 0; f < families.size(); ++f) {
        const WindowFamily& family = families[f];
        SCOPED_TRACE(family.family);
        // Another family's panel is open in its tab, the diagram is shown again, then the
        // panel is configured: its own face and lists come up at once.
        const WindowFamily& before = families[(f + families.size() - 1) % families.size()];
        Configure(before.panel);
        ASSERT_EQ(app.Navigation.CurrentViewName, before.model) << "the popup's Configure opens " << before.panel;
        ExpectShown(before, before.panel);
        ClickTab("System");
        ASSERT_EQ(app.Navigation.CurrentViewName, "mainview");
        EXPECT_TRUE(ViewOnScreenIsCurrent()) << "the diagram";
        Configure(family.panel);
        ASSERT_EQ(app.Navigation.CurrentViewName, family.model) << "the popup's Configure opens " << family.panel;
        ExpectShown(family, family.panel);
        CRlpEditor& editor = EditorOf(family.model);

        // Every step through the window; each assigns or leaves the panel as it was.
        const CRlpEditor::PaneMode paneMode = CRlpEditor::GetPaneMode();
        const int excludeRow = CRlpEditor::GetNextExcludeRow();
        std::vector<DeviceDrag> drags;
        for (const WindowStep& step : family.steps) {
            SCOPED_TRACE(Describe(step));
            const std::string before = Rendered(editor, family.panel);
            drags.push_back(Perform(editor, step));
            Ticks(1);
            EXPECT_EQ(app.Drag.DragInProgress, 0);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(Rendered(editor, family.panel) != before, step.assigns);
        }
        std::filesystem::create_directories(VELK_TEST_ARTEFACTS);
        const QString picture =
            QString(VELK_TEST_ARTEFACTS) + "/panel_window_" + QString(family.model).replace('/', '_') + ".png";
        EXPECT_TRUE(Screen().copy(ViewportInWindow()).save(picture));

        // The mouse reaches the tabs: the diagram, and the panel again as it was left.
        const std::string assigned = Rendered(editor, family.panel);
        ClickTab("System");
        EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
        EXPECT_TRUE(ViewOnScreenIsCurrent()) << "the diagram";
        ClickTab(family.panel);
        ExpectShown(family, family.panel);
        EXPECT_EQ(Rendered(editor, family.panel), assigned);

        // Escape during a drag: no drop, no capture, no drag cursor.
        const WindowStep& first = family.steps.front();
        Input().PressAndMove(PaneItemAt(first.pane, first.item), SpotAt(editor, first.spot));
        ASSERT_EQ(app.Drag.DragInProgress, 1);
        Input().Key(Qt::Key_Escape);
        Input().Release(SpotAt(editor, first.spot));
        EXPECT_EQ(app.Drag.DragInProgress, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(Rendered(editor, family.panel), assigned);

        // OK stores what the family's drop operations store for a panel of the model.
        ClickStripButton(editor, CStandardButtons::kOk);
        EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
        EXPECT_EQ(app.Navigation.TabList.FindTab(family.panel), -1);
        const CRlpEditor::PaneMode paneModeAfter = CRlpEditor::GetPaneMode();
        const int excludeRowAfter = CRlpEditor::GetNextExcludeRow();
        const CModelNames::Row& row = *CModelNames::Find(family.model);
        std::unique_ptr<CRlpEditor> reference;
        for (const PanelFamily& panels : PanelFamilies())
            if (panels.kind == row.editor)
                reference = panels.make(row, MakePanelEditorContext(app, Document()));
        ASSERT_NE(reference, nullptr);
        static_cast<CHostedEditor&>(*reference).LoadDevice(family.reference, family.model, CRlpEditor::kLoadStored);
        // The panes' shared double-click state as the window's steps found it.
        CRlpEditor::SetPaneMode(paneMode);
        CRlpEditor::SetNextExcludeRow(excludeRow);
        for (size_t s = 0; s < family.steps.size(); ++s) {
            const WindowStep& step = family.steps[s];
            if (step.gesture != WindowGesture::Click && drags[s].names.empty()) {
                ADD_FAILURE() << Describe(step) << " carried nothing through the window";
                continue;
            }
            if (step.gesture == WindowGesture::Drag && step.replay)
                step.replay(*reference, drags[s]);
            else if (step.gesture == WindowGesture::DoubleClick && step.pane == kFromSources)
                reference->OnSourceDblClk(drags[s].names.front());
            else if (step.gesture == WindowGesture::DoubleClick)
                reference->OnDestinationDblClk(drags[s].names.front());
        }
        EXPECT_EQ(CRlpEditor::GetPaneMode(), paneModeAfter);
        EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), excludeRowAfter);
        ASSERT_EQ(reference->StoreToDataStore(family.reference), 1);
        const std::string stored = Stored(family.panel);
        EXPECT_EQ(stored, Stored(family.reference));

        // Cancel stores nothing.
        Configure(family.panel);
        ExpectShown(family, family.panel);
        const std::string reopened = Rendered(editor, family.panel);
        Perform(editor, family.cancelDrop);
        EXPECT_NE(Rendered(editor, family.panel), reopened);
        ClickStripButton(editor, CStandardButtons::kCancel);
        EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
        EXPECT_EQ(Stored(family.panel), stored);
    }
    // The device popups and nothing else: no message.
    for (const PromptRecord& record : Prompts().Records())
        EXPECT_EQ(record.dialogId, CDeviceActionDlg::kDialogId) << record.kind << ": " << record.text;
}

// A box that a refused drop raises has the mouse and the keys: its OK button, Escape and Return
// each close it, and the drag it came from has let go of the mouse, the keys and the cursor.
TEST_F(PanelWindowTest, ABoxARefusedDropRaisesClosesByTheMouseEscapeAndReturn)
{
    enum class Close { OkButton, Escape, Return };
    const std::pair<Close, const char*> closings[] = {
        {Close::OkButton, "a click on OK"}, {Close::Escape, "Escape"}, {Close::Return, "Return"}};
    for (const RefusedDrop& drop : RefusedDrops()) {
        SCOPED_TRACE(drop.family);
        Configure(drop.panel);
        ASSERT_EQ(app.Navigation.CurrentViewName, drop.model);
        CRlpEditor& editor = EditorOf(drop.model);
        for (const WindowStep& step : drop.before)
            Perform(editor, step);
        for (const auto& [close, closing] : closings) {
            SCOPED_TRACE(closing);
            const std::string before = Rendered(editor, drop.panel);
            NextDialog box([close = close](QDialog& shown) {
                WindowInput input(shown);
                auto* message = qobject_cast<QMessageBox*>(&shown);
                ASSERT_NE(message, nullptr) << "a message box";
                if (close == Close::OkButton)
                    input.Click(input.CentreOf(*message->button(QMessageBox::Ok)));
                else
                    input.Key(close == Close::Escape ? Qt::Key_Escape : Qt::Key_Return);
            });
            {
                // The program's own boxes, on the screen.
                QtPrompt boxes(&Frame());
                Prompt* scripted = InstallPrompt(&boxes);
                Perform(editor, drop.refused);
                InstallPrompt(scripted);
            }
            ASSERT_TRUE(box.Shown()) << Describe(drop.refused);
            EXPECT_EQ(box.Text().rfind(drop.message, 0), 0u) << box.Text();
            EXPECT_TRUE(box.ClosedByAct());
            EXPECT_EQ(box.Others(), 0) << "the click on OK reached the face behind the box";
            EXPECT_EQ(app.Drag.DragInProgress, 0);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(Rendered(editor, drop.panel), before) << "the refused drop assigns nothing";
            // The mouse reaches the tabs.
            ClickTab("System");
            EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
            ClickTab(drop.panel);
            EXPECT_EQ(app.Navigation.CurrentViewName, drop.model);
        }
        // And the face takes a drop again.
        const std::string before = Rendered(editor, drop.panel);
        Perform(editor, drop.after);
        EXPECT_NE(Rendered(editor, drop.panel), before) << Describe(drop.after);
        ClickStripButton(editor, CStandardButtons::kCancel);
        EXPECT_EQ(app.Navigation.CurrentViewName, "mainview");
    }
    for (const PromptRecord& record : Prompts().Records())
        EXPECT_EQ(record.dialogId, CDeviceActionDlg::kDialogId) << record.kind << ": " << record.text;
}

}  // namespace
}  // namespace velk::test
