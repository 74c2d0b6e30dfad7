// Panel faces in the running program's window, driven only by mouse input delivered to the main
// window as a person's is: an "RLP-64/8" key shows its devices only while its upper half holds
// one, and its information box is framed on the view's grey; the MKP-192's keys take the width
// class of its view; on a 1366 x 768 screen the view scrolls, a key a click of an arrow, to the
// keys beyond its edge, and those keys take a drop there; the status line of a refused Save goes
// with its tab. Pictures of the window go to the build tree's artefacts folder for a person to
// look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "FaceSpot.h"
#include "ShellTestSupport.h"
#include "WindowGestures.h"
#include "WindowInput.h"
#include "app/Navigation.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/DevicePane.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "panels/Artefacts.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

constexpr QSize kLargeScreen(1600, 970);
constexpr QSize kSmallScreen(1366, 738);
// The least width of the MKP-192's face: its information strip beside the strip's boxes ends at
// 846, and the strip's gap.
constexpr int kMkp192LeastWidth = 846 + 5;
// The catalogue index of the source "VTR".
constexpr int kVtrIndex = 5;

class PanelFacesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        previous_ = CVelkApp::InstallInstance(&app);
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        ASSERT_EQ(CQX7EditDlg::CreateControllerDevice(Document().Store, "QX7"), 1);
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_EQ(controller.LoadByName("QX7"), 1);
        ASSERT_GE(controller.AddLevel({1, "AUD", "AES Audio", 1, "0", "", 4095}), 0);
        ASSERT_EQ(controller.SetGroupName({0, "CAM", -1}), 0);
        ASSERT_EQ(controller.SetGroupName({1, "MON", -1}), 1);
        for (int number : {1, 2}) {
            CSrcDestDeviceDef camera =
                MakeDevice(number, "CAM    " + std::to_string(number), "C  " + std::to_string(number), {1});
            camera.group = 0;
            ASSERT_GE(controller.Sources.AddDevice(camera), 0);
            CSrcDestDeviceDef monitor =
                MakeDevice(2 + number, "MON    " + std::to_string(number), "M  " + std::to_string(number), {1});
            monitor.group = 1;
            ASSERT_GE(controller.Destinations.AddDevice(monitor), 0);
        }
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(kVtrIndex, "VTR", "VTR", {1})), 0);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
        Prompts().Reset();
        Frame().show();
    }
    void TearDown() override
    {
        startup->Document()->OnCloseDocument();
        CVelkApp::InstallInstance(previous_);
    }

    CVelkDoc& Document() { return *startup->Document(); }
    CMainFrame& Frame() { return *startup->MainFrame(); }
    CWorkingView& View() { return *app.GetWorkingView(); }
    CMainWinTab& Strip() { return dynamic_cast<CMainWinTab&>(*app.Navigation.Strip()); }
    WindowInput Input() { return WindowInput(Frame()); }
    template <class Editor>
    Editor& EditorOf(const std::string& model)
    {
        return dynamic_cast<Editor&>(*app.Navigation.Editors()->ForModel(model));
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            Frame().OnTimer(CMainFrame::kRefreshTimerId);
        }
        QCoreApplication::processEvents();
    }
    void Maximize(QSize screen)
    {
        Frame().setGeometry(QRect(QPoint(0, 0), screen));
        Settle();
    }
    // The panel made and opened in its tab, as "Configure" opens it.
    void Open(const std::string& name, const std::string& model)
    {
        ASSERT_EQ(Document().Store.CreateDeviceWithModel(name, 4, 1, model), 1) << name;
        app.Navigation.TabList.AddTab(name, &Document().EditSessions.Open(name));
        app.FillMainTabs();
        ASSERT_TRUE(Strip().SelectTab(name));
        Strip().ActivateSelectedTab(CVelkEditor::kLoadStored);
        Settle();
        ASSERT_EQ(app.Navigation.CurrentViewName, model);
    }

    // --- a person's gestures ---

    // The pane item of that text (trimmed), its group opened by a click on its branch mark.
    QPoint PaneItemAt(CMainFrame::Pane pane, const std::string& text)
    {
        QTreeWidget& tree = *dynamic_cast<CDevicePane&>(*Frame().DockPane(pane)->widget()).Tree();
        QTreeWidgetItemIterator it(&tree);
        while (*it && (*it)->text(0).trimmed().toStdString() != text)
            ++it;
        if (*it == nullptr) {
            ADD_FAILURE() << "no pane item " << text;
            return {};
        }
        if (QTreeWidgetItem* group = (*it)->parent(); group && !group->isExpanded()) {
            tree.scrollToItem(group);
            const QRect row = tree.visualItemRect(group);
            Input().Click(Input().At(*tree.viewport(), QPoint(row.left() - tree.indentation() / 2, row.center().y())));
        }
        tree.scrollToItem(*it);
        return Input().At(*tree.viewport(), tree.visualItemRect(*it).center());
    }
    // The item dragged from the pane and released at a point of the working view.
    void DropAt(CMainFrame::Pane pane, const std::string& item, QPoint inView)
    {
        ASSERT_TRUE(View().viewport()->rect().contains(inView)) << "the spot is in sight";
        const QPoint to = Input().At(*View().viewport(), inView);
        Input().Drag(PaneItemAt(pane, item), to);
        Settle();
    }
    // A click on a part of a scroll bar: an arrow (QStyle::SC_ScrollBarAddLine or SubLine) or the
    // trough beside the handle (SC_ScrollBarAddPage or SubPage).
    void ClickBar(QScrollBar& bar, QStyle::SubControl part)
    {
        Input().Click(Input().At(bar, ScrollBarPart(bar, part).center()));
        Settle();
    }
    // Clicks on the view's horizontal scroll bar, right of its handle, until it shows the face up
    // to that x (in the face's coordinates, the view's origin unscrolled); false when it cannot.
    bool ScrollIntoSight(int faceX)
    {
        QScrollBar& bar = *View().horizontalScrollBar();
        for (int click = 0; click < 20; ++click) {
            if (faceX - bar.value() <= View().viewport()->width())
                return true;
            if (!bar.isVisible() || bar.value() == bar.maximum())
                return false;
            ClickBar(bar, QStyle::SC_ScrollBarAddPage);
        }
        return false;
    }
    // The main window sized so that the working view's client area is that wide.
    void ViewWidth(int width) { SizeForViewWidth(Frame(), View(), width, kLargeScreen.height(), [this] { Settle(); }); }

    static QPoint Centre(const ButtonRect& key, int dy = 0)
    {
        return {(key.left + key.right) / 2, (key.top + key.bottom) / 2 + dy};
    }
    QImage Shown() { return Frame().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
    CVelkApp* previous_ = nullptr;
};

// The texts of a key of two halves follow its upper half. A source released on the lower half of
// a source key goes there and into the file, but neither the key nor the information box shows a
// name while the upper half is empty; a destination released on the middle of the destination
// key (on its "dest" caption) likewise goes into its lower half unseen, and shows with the upper
// half's once one is dropped there. The box is framed, so it stands out from the view's grey.
TEST_F(PanelFacesWindowTest, Rlp64KeyShowsItsDevicesOnlyWhileItsUpperHalfHoldsOne)
{
    Maximize(kLargeScreen);
    Open("R64", "RLP-64/8");
    auto& editor = EditorOf<CRlpFamilyEditor>("RLP-64/8");
    const QPoint viewOrigin = View().viewport()->mapTo(&Frame(), QPoint());
    // What the window shows of a key, and of the information box.
    const auto onScreen = [&](const QRect& area) { return Shown().copy(area.translated(viewOrigin)); };
    const auto keyArea = [&](int key) { return ToQRect(editor.GetButtons().GetButtonRect(key)); };
    const auto lowerHalf = [&](int key) { return Centre(editor.GetButtons().GetButtonRect(key), keyArea(key).height() / 4); };

    constexpr int kSourceKey = 3;
    const QImage emptyKey = onScreen(keyArea(kSourceKey));
    const QImage emptyBox = onScreen(editor.GetHoverBoxRect());
    DropAt(CMainFrame::kDeviceTypesPane, "CAM    1", lowerHalf(kSourceKey));
    EXPECT_EQ(editor.GetHalfDevice(kSourceKey, true), "CAM    1") << "the lower half took it";
    EXPECT_EQ(editor.GetHalfDevice(kSourceKey, false), "");
    EXPECT_EQ(editor.GetHoverKey(), kSourceKey);
    EXPECT_EQ(editor.HoverBoxTexts(), (std::pair<std::string, std::string>{"", ""})) << "the key's labels";
    EXPECT_TRUE(SaveArtefact(Shown(), "rlp64_lower_half_drop.png"));
    EXPECT_TRUE(onScreen(keyArea(kSourceKey)) == emptyKey) << "no name on the key";
    EXPECT_TRUE(onScreen(editor.GetHoverBoxRect()) == emptyBox) << "no name in the information box";
    EXPECT_NE(editor.RenderConfigFile("R64").find("CAM    1,C  1,85,Y"), std::string::npos)
        << "the file carries the lower half";

    constexpr int kDestKey = 21;
    const QImage captionOnly = onScreen(keyArea(kDestKey));
    DropAt(CMainFrame::kActiveDevicesPane, "MON    1", Centre(editor.GetButtons().GetButtonRect(kDestKey)));
    EXPECT_EQ(editor.GetHalfDevice(kDestKey, true), "MON    1") << "the middle is the lower half";
    EXPECT_EQ(editor.HoverBoxTexts(), (std::pair<std::string, std::string>{" ", " "})) << "its blank labels";
    EXPECT_TRUE(onScreen(keyArea(kDestKey)) == captionOnly) << "the key shows its caption alone";
    EXPECT_TRUE(SaveArtefact(Shown(), "rlp64_dest_middle_drop.png"));

    const ButtonRect key = editor.GetButtons().GetButtonRect(kDestKey);
    DropAt(CMainFrame::kActiveDevicesPane, "MON    2", Centre(key, -(key.bottom - key.top) / 4));
    EXPECT_EQ(editor.GetHalfDevice(kDestKey, false), "MON    2");
    EXPECT_EQ(editor.HoverBoxTexts(), (std::pair<std::string, std::string>{"MON    2", "MON    1"}));
    EXPECT_FALSE(onScreen(keyArea(kDestKey)) == captionOnly) << "both names show";
    const QImage both = Shown();
    EXPECT_TRUE(SaveArtefact(both, "rlp64_dest_both_halves.png"));

    // The box's edge is drawn black around its grey, inside the grey view.
    const QRect box = editor.GetHoverBoxRect().translated(viewOrigin);
    for (const QPoint edge : {box.topLeft(), box.bottomRight(), QPoint(box.center().x(), box.top())})
        EXPECT_EQ(QColor(both.pixel(edge)), QColor(Qt::black)) << edge.x() << "," << edge.y();
    EXPECT_EQ(QColor(both.pixel(box.topLeft() + QPoint(2, 2))), QColor(128, 128, 128));
}

// The MKP-192 takes the width class of its view, whose top right corner the strip's buttons
// take (228 wide with the template column) above the keys: 16 keys across in a view 960 wide, 24
// in one 1200 wide (module 3 of each block alone in the next row pair), 32 in one 1366 or 1536
// wide; its first key row
// stands clear of the information boxes in each, and no key reaches beyond the view's right edge.
// The face reaches beyond it only where the information strip beside the boxes and the locator
// picture does (846, and the strip's gap: the view then scrolls to it).
TEST_F(PanelFacesWindowTest, Mkp192TakesTheWidthClassOfItsView)
{
    Maximize(kLargeScreen);
    Open("P192", "MKP-192");
    auto& editor = EditorOf<CMkp64Editor>("MKP-192");
    const auto place = [&](int entry) { return ToQRect(editor.GetButtons().GetButtonRect(entry)); };
    for (const auto& [width, across] : {std::pair{960, 16}, {1200, 24}, {1366, 32}, {1536, 32}}) {
        SCOPED_TRACE(width);
        ViewWidth(width);
        EXPECT_TRUE(SaveArtefact(Shown(), "mkp192_view_" + std::to_string(width) + ".png"));
        ASSERT_EQ(View().verticalScrollBar()->maximum(), 0) << "the rows fit the view's height";
        int right = 0;
        for (int entry = 0; entry < 192; ++entry)
            right = std::max(right, place(entry).right() + 1);
        EXPECT_EQ(right, across * 40);
        EXPECT_EQ(View().horizontalScrollBar()->maximum(), std::max(0, kMkp192LeastWidth - View().viewport()->width()));
        // Module 3's first key: beside module 2 only in the widest face, alone at the left in the
        // 24-key face, right of module 2 one row pair down in the 16-key face.
        const QPoint module3 = place(40).topLeft() - place(0).topLeft();
        EXPECT_EQ(module3, across == 32 ? QPoint(24 * 40, 0) : across == 24 ? QPoint(0, 82) : QPoint(8 * 40, 82));
        const QRect info = editor.GetInfoArea();
        for (int entry = 0; entry < 16; ++entry)
            EXPECT_LT(info.bottom(), place(entry).top() - 6) << "the boxes stand clear of key " << entry << " and its tick";
    }
}

// On the smaller screen the MKP-192's last rows lie below the view's edge: a click on the
// scroll bar's arrow moves the face by one key, the view scrolls down to the last row, and a
// source dropped there lands on it.
TEST_F(PanelFacesWindowTest, Mkp192ScrollsDownByKeysToItsLastRow)
{
    Maximize(kSmallScreen);
    Open("P192", "MKP-192");
    auto& editor = EditorOf<CMkp64Editor>("MKP-192");
    constexpr int kLastKey = 191;
    const auto place = [&](int entry) { return editor.GetButtons().GetButtonRect(entry); };
    const int unit = place(0).right - place(0).left;
    EXPECT_TRUE(SaveArtefact(Shown(), "mkp192_1366_at_top.png"));
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), std::max(0, kMkp192LeastWidth - View().viewport()->width()));
    QScrollBar& bar = *View().verticalScrollBar();
    ASSERT_GT(place(kLastKey).bottom, View().viewport()->height()) << "the last row is below the view's edge";
    ASSERT_TRUE(bar.isVisible());
    ASSERT_GE(bar.maximum(), place(kLastKey).bottom - View().viewport()->height());

    const int firstTop = place(0).top;
    ClickBar(bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(bar.value(), std::min(unit, bar.maximum())) << "one key a click";
    EXPECT_EQ(place(0).top, firstTop - bar.value()) << "the face moved with it";
    for (int click = 0; click < 20 && place(kLastKey).bottom > View().viewport()->height(); ++click)
        ClickBar(bar, QStyle::SC_ScrollBarAddLine);
    ASSERT_LE(place(kLastKey).bottom, View().viewport()->height()) << "the last row came into sight";
    DropAt(CMainFrame::kDeviceTypesPane, "VTR", Centre(place(kLastKey)));
    EXPECT_EQ(editor.GetButtons().GetFunctionGroup(kLastKey), 1) << "a source key";
    EXPECT_EQ(editor.GetButtons().GetUpperDevice(kLastKey), kVtrIndex) << "VTR";
    EXPECT_TRUE(SaveArtefact(Shown(), "mkp192_1366_scrolled.png"));
}

// The diagram shares the scrolling view with the faces but keeps its own place in it: a face
// scrolled down and closed with its OK leaves the System tab where the diagram was, and a right
// click on a device's picture there opens that device's popup, not the one of the device that
// the face's scroll would put under the pointer. A notch of the wheel moves the diagram three
// lines of a tenth of the view, where it moved 3 pixels.
TEST_F(PanelFacesWindowTest, TheSystemDiagramKeepsItsOwnScrollWhateverAFaceDid)
{
    Maximize(kSmallScreen);
    {
        CTsxDataStore::DurableStep step(Document().Store);
        for (int i = 0; i < 240; ++i)
            ASSERT_EQ(Document().Store.CreateDeviceWithModel("D" + std::to_string(i), 4, 1, i % 2 ? "MKP-48" : "RLP-32"), 1);
    }
    Open("P192", "MKP-192");
    ASSERT_TRUE(Strip().SelectTab("System"));
    Strip().OnSelChange();
    Settle();
    QScrollBar& bar = *View().verticalScrollBar();
    const int line = View().viewport()->height() / 10;
    ASSERT_GT(bar.maximum(), 3 * line) << "the diagram is taller than the view";
    Input().WheelDown(Input().CentreOf(*View().viewport()), -1);
    Settle();
    EXPECT_EQ(bar.value(), 3 * line) << "three lines a notch";
    const int diagramAt = bar.value();

    ASSERT_TRUE(Strip().SelectTab("P192"));
    Strip().OnSelChange();
    Settle();
    ASSERT_EQ(app.Navigation.CurrentViewName, "MKP-192");
    ClickBar(bar, QStyle::SC_ScrollBarAddLine);
    const int faceAt = bar.value();
    ASSERT_GT(faceAt, 0);
    ASSERT_NE(faceAt, diagramAt);
    QPushButton* ok = EditorOf<CMkp64Editor>("MKP-192").GetStrip()->GetButton(CStandardButtons::kOk).Window();
    ASSERT_TRUE(ok != nullptr && ok->isVisible()) << "the face's OK";
    Input().Click(Input().CentreOf(*ok));
    Settle();
    ASSERT_EQ(app.Navigation.CurrentViewName, "mainview");
    EXPECT_EQ(bar.value(), diagramAt) << "the diagram's own place";

    // A right click on the picture of a device in sight opens that device's popup: one whose
    // spot, with the face's scroll, would be another device's or none.
    CTsxDataStore& store = Document().Store;
    std::string name;
    QPoint inView;
    for (int i = 0; i < 240 && name.empty(); ++i) {
        DeviceRect picture;
        ASSERT_EQ(store.GetDeviceRect("D" + std::to_string(i), picture), 1);
        const QPoint centre((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2);
        const QPoint spot = centre - QPoint(0, diagramAt);
        const QPoint faceSpot = spot + QPoint(0, faceAt);
        if (View().viewport()->rect().adjusted(0, 20, 0, -20).contains(spot) &&
            store.HitTestDevice(faceSpot.x(), faceSpot.y()) != store.FindDeviceIndex("D" + std::to_string(i))) {
            name = "D" + std::to_string(i);
            inView = spot;
        }
    }
    ASSERT_FALSE(name.empty()) << "a device in sight";
    int popups = 0;
    Prompts().AnswerDialog([&popups](ModalDialog& dialog) {
        ++popups;
        EXPECT_EQ(dialog.DialogId(), CDeviceActionDlg::kDialogId);
        return static_cast<int>(CDeviceActionDlg::kCancel);
    });
    Input().Click(Input().At(*View().viewport(), inView), Qt::RightButton);
    Settle();
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(store.IsDeviceSelected(store.FindDeviceIndex(name))) << name;
}

// The view is shared by every panel's face: one drawn to the view's size leaves no scroll range
// behind from a taller face before it, so it never scrolls into empty grey.
TEST_F(PanelFacesWindowTest, AFaceDrawnToTheViewClearsTheScrollOfALargerOne)
{
    Maximize(kSmallScreen);
    Open("P192", "MKP-192");
    QScrollBar& bar = *View().verticalScrollBar();
    for (const auto& [name, model] : std::vector<std::pair<std::string, std::string>>{
             {"XY", "MKP-XY"}, {"MMA", "MKPMMA"}, {"UMD", "MKPUMD"}}) {
        ASSERT_TRUE(Strip().SelectTab("P192"));
        Strip().ActivateSelectedTab(CVelkEditor::kLoadStored);
        Settle();
        ASSERT_GT(bar.maximum(), 0) << "the MKP-192 is taller than the view";
        while (bar.value() < bar.maximum())
            ClickBar(bar, QStyle::SC_ScrollBarAddPage);
        Open(name, model);
        EXPECT_EQ(bar.maximum(), 0) << model;
        // The display panel's rows start below the strip's boxes only in a face wider than what
        // the strip's buttons leave of this view: it scrolls sideways over its own width.
        if (model != "MKPUMD") {
            EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0) << model;
        }
        EXPECT_EQ(View().ScrollPosition(), QPoint(0, 0)) << model;
    }
}

// On the smaller screen the RLP-SD16's legends show whole ("Attribute", "Mnemnic"): its keys keep
// cells wide enough, the view scrolls to the last column ("Take"), and a keypad key moved by the
// scroll takes a source group dropped where it is shown.
TEST_F(PanelFacesWindowTest, RlpSd16LegendsShowWholeAndTheViewScrollsToTheLastColumn)
{
    Maximize(kSmallScreen);
    Open("SD", "RLP-SD16");
    auto& editor = EditorOf<CRlpFamilyEditor>("RLP-SD16");
    const QFontMetrics metrics(View().viewport()->font());
    constexpr int kAttribute = 44;
    constexpr int kMnemonic = 68;
    constexpr int kUnit19 = 67;
    for (const int key : {kAttribute, kMnemonic}) {
        const ButtonRect rect = editor.GetButtons().GetButtonRect(key);
        const QString legend = QString::fromStdString(editor.GetButtons().GetUpperLabel(key));
        EXPECT_LT(metrics.horizontalAdvance(legend), rect.right - rect.left) << legend.toStdString();
    }
    EXPECT_TRUE(SaveArtefact(Shown(), "rlp_sd16_1366_at_left.png"));

    constexpr int kTake = 69;
    const int faceRight = editor.GetButtons().GetButtonRect(kTake).right + View().horizontalScrollBar()->value();
    ASSERT_GT(faceRight, View().viewport()->width()) << "the last column is beyond the view's edge";
    const int unit19Left = editor.GetButtons().GetButtonRect(kUnit19).left;
    // An arrow moves the face by one key cell.
    const int cell = editor.GetButtons().GetButtonRect(kUnit19).right - unit19Left;
    ClickBar(*View().horizontalScrollBar(), QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(View().horizontalScrollBar()->value(), std::min(cell, View().horizontalScrollBar()->maximum()));
    EXPECT_EQ(editor.GetButtons().GetButtonRect(kUnit19).left, unit19Left - View().horizontalScrollBar()->value());
    ClickBar(*View().horizontalScrollBar(), QStyle::SC_ScrollBarSubLine);
    ASSERT_EQ(View().horizontalScrollBar()->value(), 0);
    ASSERT_TRUE(ScrollIntoSight(faceRight));
    EXPECT_EQ(editor.GetButtons().GetButtonRect(kUnit19).left, unit19Left - View().horizontalScrollBar()->value());
    DropAt(CMainFrame::kDeviceTypesPane, "CAM    1", Centre(editor.GetButtons().GetButtonRect(kUnit19)));
    EXPECT_EQ(editor.GetKeypadGroup(kUnit19, 1), "CAM");
    EXPECT_TRUE(SaveArtefact(Shown(), "rlp_sd16_1366_scrolled.png"));
}

// With the main window half a 1920 screen wide and its panes shown, the MKPDTA's face keeps
// the width its two page lists need and the destination list lies beyond the view's edge: a
// click on the scroll bar's arrow moves the face by one unit key, the view scrolls to the list, and
// a destination dropped on its first row lands there.
TEST_F(PanelFacesWindowTest, AKeypadFaceInAHalfScreenWindowScrollsToItsPageListWhichTakesADrop)
{
    constexpr int kDestinations = 2;
    Maximize(QSize(900, kSmallScreen.height()));
    Open("DTA", "MKPDTA");
    auto& editor = EditorOf<CMkpKeypadEditor>("MKPDTA");
    QScrollBar& bar = *View().horizontalScrollBar();
    const int listRight = editor.GetPagesArea(kDestinations).right() + 1;
    ASSERT_GT(listRight, View().viewport()->width()) << "the list is beyond the view's edge";
    const auto place = [&](int key) { return editor.GetButtons().GetButtonRect(key); };
    const int firstKeyLeft = place(0).left;
    // The unit keys are wider than the square keys on this model: a click moves by one of them.
    const int unitKey = editor.GetFamilyRow().FirstUnitKey();
    ClickBar(bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(bar.value(), std::min(place(unitKey).right - place(unitKey).left, bar.maximum())) << "one key a click";
    EXPECT_EQ(place(0).left, firstKeyLeft - bar.value()) << "the face moved with it";
    ClickBar(bar, QStyle::SC_ScrollBarSubLine);
    ASSERT_EQ(bar.value(), 0);
    ASSERT_TRUE(ScrollIntoSight(listRight));
    const FaceSpot firstRow = GridRowSpot(AuxGrid::KeypadDestinations, 1);
    DropAt(CMainFrame::kActiveDevicesPane, "MON    1", SpotInView(View(), editor, firstRow));
    EXPECT_EQ(editor.GetPages(kDestinations).GetValue(1, 1), "MON    1");
    EXPECT_TRUE(SaveArtefact(Shown(), "mkpdta_900_scrolled.png"));
}

// Ctrl+S on a panel's tab is refused with a line in the status bar about where Save works; the
// line stays while that tab is shown and goes once another panel's tab is opened, so it is never
// read as being about that panel.
TEST_F(PanelFacesWindowTest, TheRefusedSaveLineGoesWithItsTab)
{
    Maximize(kLargeScreen);
    Open("P48", "MKP-48");
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    Input().Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Frame().GetStatusMessage(), CMainFrame::kSaveRefusedText);
    Settle();
    EXPECT_EQ(Frame().GetStatusMessage(), CMainFrame::kSaveRefusedText) << "the tab it was said on";
    Open("R64", "RLP-64/8");
    EXPECT_EQ(Frame().GetStatusMessage(), "");
    EXPECT_TRUE(SaveArtefact(Shown(), "refused_save_line_gone.png"));
}

}  // namespace
}  // namespace velk::test
