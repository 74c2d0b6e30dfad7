// The faces and dialogs as a new user meets them with the main window maximized on a
// 1600 x 1000 screen and on a 1366 x 768 one (offscreen): every header and label shows its text
// whole in the rectangle it was laid out in, measured with the font it is drawn in; the keys'
// legends show whole in their keys; a face keeps its rows of keys on the smaller screen (the view
// scrolls over what does not fit), but for the 64-key panels', which are as wide as the view. In
// views narrower than a face needs (a main window half a screen wide, its panes shown), the face
// keeps the width it needs and the view scrolls over it: the strip's buttons stand on nothing
// else and every part of the face is in reach. Each face is kept as a picture in the build tree's
// artefacts folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include "LabelTestPanel.h"
#include "ShellTestSupport.h"
#include "WindowGestures.h"
#include "WidgetTextFit.h"
#include "WindowInput.h"
#include "app/Navigation.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainTabStrip.h"
#include "app/frame/MainWinTab.h"
#include "app/printing/labels/EditLabelDlg.h"
#include "app/views/AuxGridView.h"
#include "app/views/WorkingView.h"
#include "controller/LevelDefineDlg.h"
#include "controller/LevelRows.h"
#include "controller/PortsEditDlg.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7Editor.h"
#include "controller/RouterDefDlg.h"
#include "controller/SalvoEditDlg.h"
#include "controller/SerialPorts.h"
#include "controller/TieLineSheet.h"
#include "controller/TielinesEditDlg.h"
#include "model/ConfNameFormatter.h"
#include "panels/Artefacts.h"
#include "panels/PanelTestData.h"
#include "panels/framework/MCPButton.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "platform/Format.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/DeviceListModel.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

// The main window's frame maximized on a 1600 x 1000 screen, less a window manager's title bar.
constexpr QSize kMaximized(1600, 970);
// The same on a 1366 x 768 screen.
constexpr QSize kSmallMaximized(1366, 738);

using textfit::Faults;
using textfit::Name;
using textfit::CheckWindow;
using textfit::CheckGridsApart;

// What the working view scrolls over, in its viewport's coordinates as it is scrolled now.
QRect Reach(const CWorkingView& view)
{
    const QSize range(view.horizontalScrollBar()->maximum(), view.verticalScrollBar()->maximum());
    return QRect(-view.ScrollPosition(), view.viewport()->size() + range);
}

std::string Place(const QRect& at)
{
    return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" +
           std::to_string(at.height());
}

// Everything the working view shows (a page and its buttons and lists, a face's strip and grids)
// is in sight or where the view's scroll bars take it; the parts of a list or grid are the list's
// own to scroll.
void CheckReachable(const CWorkingView& view, Faults& faults)
{
    const QWidget& viewport = *view.viewport();
    const QRect reach = Reach(view);
    for (const QWidget* widget : viewport.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&viewport) || widget->width() <= 1)
            continue;
        bool inner = false;
        for (const QWidget* up = widget->parentWidget(); up && up != &viewport; up = up->parentWidget())
            inner = inner || qobject_cast<const QAbstractScrollArea*>(up) != nullptr;
        const QRect at(widget->mapTo(&viewport, QPoint()), widget->size());
        if (!inner && !reach.contains(at))
            faults.push_back(Name(*widget) + " at " + Place(at) + " is beyond what the view scrolls to (" +
                             std::to_string(reach.width()) + "x" + std::to_string(reach.height()) + ")");
    }
}

// Every key the face places is in sight or where the view's scroll bars take it.
void CheckKeysReachable(const CRlpEditor& editor, const CWorkingView& view, Faults& faults)
{
    const QRect reach = Reach(view);
    const CButtonList& keys = editor.GetButtons();
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const QRect at = ToQRect(keys.GetButtonRect(key));
        if (keys.IsButtonInUse(key) && !at.isEmpty() && !reach.contains(at))
            faults.push_back(editor.GetModel() + " key " + std::to_string(key) + " at " + Place(at) +
                             " is beyond what the view scrolls to");
    }
}

// One key of a face, as the face shows it: a face of keys its most numerous key size; the
// display panel a cell of its display row; the VDP faces, which show grids, a grid row square.
QSize FaceKey(const CRlpEditor& editor, const CWorkingView& view)
{
    if (const auto* umd = dynamic_cast<const CMkpUmdEditor*>(&editor)) {
        const QRect cell = umd->GetDisplayTable().Cell(0).characterRect;
        return {cell.width(), cell.width()};
    }
    if (dynamic_cast<const CVdpEditor*>(&editor)) {
        for (const CAuxGridView* grid : view.viewport()->findChildren<CAuxGridView*>())
            if (grid->isVisibleTo(view.viewport()))
                return {grid->RowHeight(), grid->RowHeight()};
        return {};
    }
    std::map<std::pair<int, int>, int> sizes;
    const CButtonList& keys = editor.GetButtons();
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const ButtonRect rect = keys.GetButtonRect(key);
        if (keys.IsButtonInUse(key) && rect.right > rect.left)
            ++sizes[{rect.right - rect.left, rect.bottom - rect.top}];
    }
    const auto most = std::max_element(sizes.begin(), sizes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == sizes.end() ? QSize() : QSize(most->first.first, most->first.second);
}

// A click of an arrow moves the view by one key of the face, across and down.
void CheckArrowStep(const CRlpEditor& editor, const CWorkingView& view, Faults& faults)
{
    const QSize key = FaceKey(editor, view);
    const QSize step(view.horizontalScrollBar()->singleStep(), view.verticalScrollBar()->singleStep());
    if (key.isEmpty() || step != key)
        faults.push_back(editor.GetModel() + ": an arrow moves the view by " + std::to_string(step.width()) + " x " +
                         std::to_string(step.height()) + " pixels, a key is " + std::to_string(key.width()) + " x " +
                         std::to_string(key.height()));
}

// The side's rectangle in the view's window (the viewport); empty while no face asks for it.
QRect SideInWindow(CWorkingView& view);

// At every place the view scrolls to, across and down, each shown button of the strip (those of
// the face and those standing in the side over the view's top right corner) stands on no other
// window of the view and on nothing the face paints: the view painted without its windows shows
// its grey under the button. No key of the face is placed under the side.
void CheckStripStandsClear(CWorkingView& view, const CButtonList* keys, Faults& faults)
{
    QWidget& viewport = *view.viewport();
    QScrollBar& across = *view.horizontalScrollBar();
    QScrollBar& down = *view.verticalScrollBar();
    const QColor grey(128, 128, 128);
    const QRect side = SideInWindow(view);
    const auto check = [&](const std::string& where) {
        QImage face(viewport.size(), QImage::Format_RGB32);
        viewport.render(&face, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        std::vector<std::pair<std::string, QRect>> buttons;
        for (const CMCPButtonWindow* button : viewport.findChildren<CMCPButtonWindow*>(Qt::FindDirectChildrenOnly))
            if (button->isVisibleTo(&viewport))
                buttons.emplace_back(Name(*button), button->geometry());
        if (!side.isEmpty())
            buttons.emplace_back("the side", side);
        for (const auto& [buttonName, area] : buttons) {
            const std::string name = buttonName + " " + where;
            for (const QWidget* other : viewport.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other->geometry() != area && other->isVisibleTo(&viewport) && other->geometry().intersects(area))
                    faults.push_back(name + " stands on " + Name(*other));
            const QRect under = area & viewport.rect();
            bool drawn = false;
            for (int y = under.top(); y <= under.bottom() && !drawn; ++y)
                for (int x = under.left(); x <= under.right() && !drawn; ++x)
                    if (QColor(face.pixel(x, y)) != grey) {
                        faults.push_back(name + " stands on the face's drawing at " + std::to_string(x) + "," +
                                         std::to_string(y));
                        drawn = true;
                    }
        }
        for (int key = 0; keys != nullptr && key < keys->GetButtonCount(); ++key)
            if (keys->IsButtonInUse(key) && ToQRect(keys->GetButtonRect(key)).intersects(side & viewport.rect()))
                faults.push_back("key " + std::to_string(key) + " under the side " + where);
    };
    for (int y = 0;; y = std::min(y + down.pageStep(), down.maximum())) {
        down.setValue(y);
        for (int x = 0;; x = std::min(x + across.pageStep(), across.maximum())) {
            across.setValue(x);
            QCoreApplication::processEvents();
            check("scrolled to " + std::to_string(x) + "," + std::to_string(y));
            if (x == across.maximum())
                break;
        }
        if (y == down.maximum())
            break;
    }
    across.setValue(0);
    down.setValue(0);
    QCoreApplication::processEvents();
}

QWidget* StripSide(CWorkingView& view);

// The buttons of the strip's right-hand columns (OK, Cancel, Logical/Physical, Program and what
// the model adds) stand wholly inside the view's window and their side, clear of its scroll bars,
// at the view's origin and scrolled to the far corner alike. OK, Cancel and Program are shown.
void CheckButtonsBeside(CRlpEditor& editor, CWorkingView& view, Faults& faults)
{
    CStandardButtons& strip = *editor.GetStrip();
    const auto check = [&](const std::string& where) {
        QCoreApplication::processEvents();
        const QWidget* side = StripSide(view);
        const QRect window = view.viewport()->geometry().united(side->isVisible() ? side->geometry() : QRect());
        for (int k = 0; k < CStandardButtons::kButtonCount; ++k) {
            const QWidget* button = strip.GetButton(k).Window();
            if (!CStandardButtons::OnTheRight(k) || button == nullptr)
                continue;
            const std::string name = editor.GetModel() + " button " + std::to_string(k) + " " + where;
            if (!button->isVisibleTo(&view)) {
                if (k == CStandardButtons::kOk || k == CStandardButtons::kCancel || k == CStandardButtons::kProgram)
                    faults.push_back(name + " is not shown");
                continue;
            }
            const QRect at(button->mapTo(&view, QPoint()), button->size());
            if (!window.contains(at))
                faults.push_back(name + " at " + Place(at) + " is not wholly in the view's window " + Place(window));
        }
    };
    check("at the origin");
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    check("scrolled to the far corner");
    view.horizontalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
}

// Keys of the face in sight but cut: a key may be cut only by an edge of the view beyond which
// the view scrolls on, never beside room left in the view.
void CheckNoKeyCutBesideRoom(const CRlpEditor& editor, const CWorkingView& view, Faults& faults)
{
    const QRect window = view.viewport()->rect();
    const CButtonList& keys = editor.GetButtons();
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const QRect at = ToQRect(keys.GetButtonRect(key));
        if (!keys.IsButtonInUse(key) || at.isEmpty() || !at.intersects(window) || window.contains(at))
            continue;
        const QScrollBar& across = *view.horizontalScrollBar();
        const QScrollBar& down = *view.verticalScrollBar();
        const bool scrollsOn = (at.left() < window.left() && across.value() > 0) ||
                               (at.right() > window.right() && across.value() < across.maximum()) ||
                               (at.top() < window.top() && down.value() > 0) ||
                               (at.bottom() > window.bottom() && down.value() < down.maximum());
        if (!scrollsOn)
            faults.push_back(editor.GetModel() + " key " + std::to_string(key) + " at " + Place(at) + " cut in a view " +
                             Place(window));
    }
}

// What a face makes of the view as a person sees it: the view's width (the scrolled area and
// the buttons' room, wherever it stands), the width up to the face's last drawn
// column in sight beneath the buttons, and the grey left beside it; the buttons' room.
struct FaceFigures {
    int view = 0;
    int face = 0;
    int grey = 0;
    QRect side;  // in the view's coordinates

    std::string Text() const
    {
        return "face " + std::to_string(face) + " of a view " + std::to_string(view) + ", grey beside " +
               std::to_string(grey) + ", buttons " + std::to_string(side.width()) + "x" + std::to_string(side.height());
    }
};

QWidget* StripSide(CWorkingView& view)
{
    return view.findChild<QWidget*>("StripSide");
}

QRect SideInWindow(CWorkingView& view)
{
    const QWidget* side = StripSide(view);
    if (side == nullptr || !side->isVisible())
        return {};
    return QRect(view.viewport()->mapFrom(&view, side->pos()), side->size());
}

// The lowest bottom of the buttons shown in the side, in the side's coordinates.
int ButtonsBottom(const QWidget& side)
{
    int bottom = 0;
    for (const QWidget* button : side.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (button->isVisibleTo(&side))
            bottom = std::max(bottom, button->geometry().bottom() + 1);
    return bottom;
}

FaceFigures MeasureFace(CWorkingView& view)
{
    FaceFigures figures;
    const QRect window = view.viewport()->geometry();
    const QWidget* side = StripSide(view);
    figures.side = side && side->isVisible() ? side->geometry() : QRect();
    const QRect whole = window.united(figures.side);
    figures.view = whole.width();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb grey = QColor(128, 128, 128).rgb();
    // Beneath the buttons, the face's last column that is not the view's grey.
    const int top = figures.side.isEmpty() ? window.y() : figures.side.y() + ButtonsBottom(*side) + CStandardButtons::kGap;
    int right = whole.x();
    for (int y = top; y <= window.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = whole.right(); x >= right; --x)
            if (line[x] != grey) {
                right = x + 1;
                break;
            }
    }
    figures.face = right - whole.x();
    figures.grey = figures.view - figures.face;
    return figures;
}

// The legends painted on the keys of an RLP face, each whole in its key: the labels of a freshly
// made panel are its legends (its keypad keys' group lines are blank), and the face draws each
// across its key's width in the view's font, shortening it from its end where it is not narrower.
void CheckKeyLegends(const CRlpFamilyEditor& editor, const QWidget& viewport, Faults& faults)
{
    const QFontMetrics metrics(viewport.font());
    const CButtonList& keys = editor.GetButtons();
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const ButtonRect rect = keys.GetButtonRect(key);
        if (!keys.IsButtonInUse(key) || rect.right <= rect.left)
            continue;
        for (int line = 1; line <= 3; ++line) {
            const QString legend = QString::fromStdString(keys.GetLabel(key, line)).trimmed();
            if (!legend.isEmpty() && metrics.horizontalAdvance(legend) >= rect.right - rect.left)
                faults.push_back(editor.GetModel() + " key " + std::to_string(key) + " \"" + legend.toStdString() +
                                 "\" needs " + std::to_string(metrics.horizontalAdvance(legend) + 1) + " has " +
                                 std::to_string(rect.right - rect.left));
        }
    }
}

// The rows of a face: for each key placed, the rank of its row among the rows the keys stand
// in. A face that keeps its rows gives the same list at any size.
std::vector<int> KeyRows(const CRlpEditor& editor)
{
    const CButtonList& keys = editor.GetButtons();
    std::vector<int> tops;
    for (int key = 0; key < keys.GetButtonCount(); ++key)
        if (keys.GetButtonRect(key).right > keys.GetButtonRect(key).left)
            tops.push_back(keys.GetButtonRect(key).top);
    std::vector<int> rows = tops;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int& top : tops)
        top = static_cast<int>(std::lower_bound(rows.begin(), rows.end(), top) - rows.begin());
    return tops;
}

// A panel of each family with a face.
struct FacePanel {
    const char* name;
    const char* model;
};

const FacePanel kPanels[] = {
    {"R2", "RLP-2"},       {"RXY", "RLP-XY/16"}, {"SD", "RLP-SD16"},  {"MX", "RLP-MX/16"},    {"SX", "RLP-SX/16"},
    {"R32", "RLP-32"},     {"R64", "RLP-64/8"},  {"M1", "MKP-1"},     {"MMX", "MKP-MX"},      {"XY", "MKP-XY"},
    {"P48", "MKP-48"},     {"P72", "MKP-72"},     {"P192", "MKP-192"},    {"MMA", "MKPMMA"},
    {"DTA", "MKPDTA"},     {"UMD", "MKPUMD"},    {"V1605", "VDP-1605"}, {"V40", "VDP-40"},
};

class FacesFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        // The editors reach the open document through the application's instance.
        previous_ = CVelkApp::InstallInstance(&app);
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        ASSERT_EQ(CQX7EditDlg::CreateControllerDevice(Document().Store, "QX7"), 1);
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_EQ(controller.LoadByName("QX7"), 1);
        ASSERT_GE(controller.AddLevel({1, "AUD", "AES Audio", 1, "0", "", 4095}), 0);
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(6, "CAM", "CAM", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(2, "MON    1", "M  1", {1})), 0);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
        Prompts().Reset();
        Frame().show();
        Maximize(kMaximized);
    }
    void Maximize(QSize screen)
    {
        Frame().setGeometry(QRect(QPoint(0, 0), screen));
        Settle();
    }
    void TearDown() override
    {
        startup->Document()->OnCloseDocument();
        CVelkApp::InstallInstance(previous_);
    }

    CVelkDoc& Document() { return *startup->Document(); }
    CMainFrame& Frame() { return *startup->MainFrame(); }
    CMainWinTab& Strip() { return dynamic_cast<CMainWinTab&>(*app.Navigation.Strip()); }
    CWorkingView& View() { return *app.GetWorkingView(); }
    CRlpEditor& EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpEditor&>(*app.Navigation.Editors()->ForModel(model));
    }
    // Every text of the window whole, and all the working view holds within its reach.
    Faults CheckShown()
    {
        Faults faults = CheckWindow(Frame());
        CheckGridsApart(Frame(), faults);
        CheckReachable(View(), faults);
        return faults;
    }
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            Frame().OnTimer(CMainFrame::kRefreshTimerId);
        }
        QCoreApplication::processEvents();
    }
    // The device's tab opened as "Configure" opens it.
    void OpenTab(const std::string& name)
    {
        app.Navigation.TabList.AddTab(name, &Document().EditSessions.Open(name));
        app.FillMainTabs();
        ASSERT_TRUE(Strip().SelectTab(name));
        Strip().ActivateSelectedTab(CVelkEditor::kLoadStored);
        Settle();
    }
    // The view scrolled across (or down) to its end by clicks on the scroll bar's arrow, by the
    // wheel and by the arrow key, each from the start: it reaches the end and stays there,
    // painted again, and no key in sight is cut but by the view's edges.
    void ScrollToTheEndAsAPerson(CRlpEditor& editor, Qt::Orientation way = Qt::Horizontal)
    {
        const bool across = way == Qt::Horizontal;
        QScrollBar& bar = across ? *View().horizontalScrollBar() : *View().verticalScrollBar();
        WindowInput input(Frame());
        const QPoint onFace = input.At(*View().viewport(), View().viewport()->rect().bottomLeft() + QPoint(2, -2));
        const std::pair<const char*, std::function<void()>> gestures[] = {
            {"the scroll bar's arrow",
             [&] { input.Click(input.At(bar, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center())); }},
            {"the wheel", [&] { across ? input.WheelAcross(onFace, -1) : input.WheelDown(onFace, -1); }},
            {"the arrow key", [&] { input.Key(across ? Qt::Key_Right : Qt::Key_Down); }},
        };
        for (const auto& [how, gesture] : gestures) {
            SCOPED_TRACE(how);
            bar.setValue(0);
            Frame().activateWindow();
            View().setFocus();
            Settle();
            for (int step = 0; step < 80 && bar.value() < bar.maximum(); ++step)
                gesture();
            Settle();
            View().viewport()->repaint();
            Settle();
            EXPECT_EQ(bar.value(), bar.maximum()) << "at the end, painted again";
        }
        Faults faults;
        CheckNoKeyCutBesideRoom(editor, View(), faults);
        EXPECT_EQ(faults, Faults{});
        bar.setValue(0);
        Settle();
    }
    void SelectTab(const std::string& text)
    {
        for (int i = 0; i < Strip().GetItemCount(); ++i)
            if (Strip().GetItemText(i) == text)
                Strip().TabBar()->setCurrentIndex(i);
        Settle();
    }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
    CVelkApp* previous_ = nullptr;
};

TEST_F(FacesFitTest, EveryPanelFaceShowsItsHeadersAndLabelsWholeAndKeepsItsRows)
{
    for (const FacePanel& panel : kPanels)
        ASSERT_EQ(Document().Store.CreateDeviceWithModel(panel.name, 4, 1, panel.model), 1) << panel.name;
    std::map<std::string, std::vector<int>> rowsOnTheLargeScreen;
    for (const QSize screen : {kMaximized, kSmallMaximized}) {
        SCOPED_TRACE(screen.width());
        Maximize(screen);
        for (const auto& [name, model] : kPanels) {
            SCOPED_TRACE(model);
            OpenTab(name);
            ASSERT_EQ(app.Navigation.CurrentViewName, model);
            SaveArtefact(Frame(), std::string("face_") + name + "_" + std::to_string(screen.width()) + ".png");
            Faults faults = CheckShown();
            auto& editor = EditorOf(model);
            if (const auto* rlp = dynamic_cast<const CRlpFamilyEditor*>(&editor))
                CheckKeyLegends(*rlp, *View().viewport(), faults);
            EXPECT_EQ(faults, Faults{});
            // The 64-key panels' faces take the width class of the view (their own test below).
            if (screen == kMaximized)
                rowsOnTheLargeScreen[name] = KeyRows(editor);
            else if (std::string(model) != "MKP-192") {
                EXPECT_EQ(KeyRows(editor), rowsOnTheLargeScreen[name]) << "the face keeps its rows";
            }
        }
    }
}

// In views narrower than a face needs (a main window half a screen wide with its panes shown is
// about 600 across, a maximized one on a 1366 screen 1075), the face keeps the width its parts
// need and scrolls sideways, a key a click of an arrow: OK, Cancel, Logical/Physical and Program
// stay whole and in sight in the view's top right corner, wherever it is scrolled; no box of the
// strip stands on another window of the view or on what the face draws, and every window and key
// of the face is in reach. The same in a view of a 1366 screen.
TEST_F(FacesFitTest, InANarrowViewTheStripStandsClearAndEveryPartIsInReach)
{
    for (const FacePanel& panel : kPanels)
        ASSERT_EQ(Document().Store.CreateDeviceWithModel(panel.name, 4, 1, panel.model), 1) << panel.name;
    std::map<std::string, std::string> steps;
    for (const int width : {500, 640, 900, 1075, 1366}) {
        SCOPED_TRACE(width);
        for (const auto& [name, model] : kPanels) {
            SCOPED_TRACE(model);
            OpenTab(name);
            SizeForViewWidth(Frame(), View(), width, kMaximized.height(), [this] { Settle(); });
            SaveArtefact(Frame(), std::string("face_") + name + "_view_" + std::to_string(width) + ".png");
            CRlpEditor& editor = EditorOf(model);
            Faults faults;
            CheckReachable(View(), faults);
            CheckKeysReachable(editor, View(), faults);
            CheckArrowStep(editor, View(), faults);
            CheckStripStandsClear(View(), &editor.GetButtons(), faults);
            CheckButtonsBeside(editor, View(), faults);
            EXPECT_EQ(faults, Faults{});
            steps[model] += " " + std::to_string(View().horizontalScrollBar()->singleStep()) + "x" +
                            std::to_string(View().verticalScrollBar()->singleStep());
        }
    }
    for (const auto& [model, step] : steps)
        std::cout << "arrow step of " << model << " at 500/640/900/1075/1366:" << step << "\n";
}

// The panels a person opens on a maximized window of a 1366 x 768 screen and on a window half a
// 1920 screen wide: OK and Cancel in sight over the face's corner as it opens. Kept as pictures.
TEST_F(FacesFitTest, OkAndCancelAreInSightAsTheFaceOpens)
{
    const struct {
        FacePanel panel;
        QSize screen;
        const char* picture;
    } cases[] = {
        {{"P72", "MKP-72"}, kSmallMaximized, "strip_beside_MKP-72_1366.png"},
        {{"DTA", "MKPDTA"}, QSize(960, 1050), "strip_beside_MKPDTA_960.png"},
        {{"UMD", "MKPUMD"}, QSize(960, 1050), "strip_beside_MKPUMD_960.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel.model);
        ASSERT_EQ(Document().Store.CreateDeviceWithModel(c.panel.name, 4, 1, c.panel.model), 1);
        Maximize(c.screen);
        OpenTab(c.panel.name);
        SaveArtefact(Frame(), c.picture);
        Faults faults;
        CheckButtonsBeside(EditorOf(c.panel.model), View(), faults);
        EXPECT_EQ(faults, Faults{});
    }
}

// A main window maximized on a 1920 x 1080 and on a 1366 x 768 screen and half a 1920 screen
// wide, its panes shown: the face takes the whole view but the room of its buttons, which is no
// taller than they are (beside them only the rows level with them give way); no key is cut
// beside room left; OK and Cancel are in sight; nothing of the face is under the buttons, however
// it is scrolled. Each face, in the first of these views it is wider than (else in one 400 wide,
// where the template faces' grids are too), scrolls to its end by the scroll bar, the wheel and
// the keys as a person uses them, and stays there when painted again; a face that scrolls down
// (its buttons then stand above the window) scrolls to its last row the same way. The figures of
// each face (its width in sight against the view's, and the grey beside it) are printed for a
// person.
TEST_F(FacesFitTest, TheFaceTakesTheWholeViewBesideItsButtons)
{
    for (const FacePanel& panel : kPanels)
        ASSERT_EQ(Document().Store.CreateDeviceWithModel(panel.name, 4, 1, panel.model), 1) << panel.name;
    std::set<std::string> scrolled;
    std::set<std::string> scrolledDown;
    for (const QSize screen : {QSize(1920, 1050), kSmallMaximized, QSize(960, 1050)}) {
        SCOPED_TRACE(screen.width());
        Maximize(screen);
        for (const auto& [name, model] : kPanels) {
            SCOPED_TRACE(model);
            OpenTab(name);
            const FaceFigures figures = MeasureFace(View());
            std::cout << "figures at " << screen.width() << " of " << model << ": " << figures.Text() << ", scrolls "
                      << View().horizontalScrollBar()->maximum() << "x" << View().verticalScrollBar()->maximum() << "\n";
            SaveArtefact(Frame(), std::string("whole_view_") + name + "_" + std::to_string(screen.width()) + ".png");
            CRlpEditor& editor = EditorOf(model);
            const QWidget& side = *StripSide(View());
            ASSERT_TRUE(side.isVisible());
            EXPECT_EQ(figures.view, View().viewport()->width()) << "the face's window spans the view";
            EXPECT_EQ(side.height(), ButtonsBottom(side) + CStandardButtons::kGap) << "no taller than the buttons";
            Faults faults;
            CheckNoKeyCutBesideRoom(editor, View(), faults);
            CheckButtonsBeside(editor, View(), faults);
            CheckStripStandsClear(View(), &editor.GetButtons(), faults);
            EXPECT_EQ(faults, Faults{});
            if (View().horizontalScrollBar()->maximum() > 0 && scrolled.insert(model).second)
                ScrollToTheEndAsAPerson(editor);
            if (View().verticalScrollBar()->maximum() > 0 && scrolledDown.insert(model).second)
                ScrollToTheEndAsAPerson(editor, Qt::Vertical);
        }
    }
    for (const auto& [name, model] : kPanels) {
        if (scrolled.count(model) != 0)
            continue;
        SCOPED_TRACE(model);
        OpenTab(name);
        SizeForViewWidth(Frame(), View(), 400, kMaximized.height(), [this] { Settle(); });
        if (View().horizontalScrollBar()->maximum() > 0)
            ScrollToTheEndAsAPerson(EditorOf(model));
    }
}

// The MKP-192 on both screens: as many keys across (16, 24 or 32) as the view's window takes (its
// buttons above it where the face scrolls down, so that no key passes under them), so that no key
// stands beyond its right edge, and the view scrolls sideways only as far as the
// information strip reaches; the first key row under the information boxes with room for the
// module ticks; the view scrolls down to the last row.
TEST_F(FacesFitTest, TheMkp192FitsItsViewsWidthUnderItsInformationBoxes)
{
    ASSERT_EQ(Document().Store.CreateDeviceWithModel("P192", 4, 1, "MKP-192"), 1);
    for (const QSize screen : {kMaximized, kSmallMaximized}) {
        SCOPED_TRACE(screen.width());
        Maximize(screen);
        OpenTab("P192");
        auto& editor = dynamic_cast<CMkp64Editor&>(*app.Navigation.Editors()->ForModel("MKP-192"));
        const CButtonList& keys = editor.GetButtons();
        // The keys take the view's window, the whole view's width.
        const int window = View().viewport()->width();
        const int width = window;
        const int u = std::min(width / 16, 40);
        const int across = 32 * u < width ? 32 : 24 * u < width ? 24 : 16;
        int right = 0;
        int bottom = 0;
        for (int e = 0; e < 192; ++e) {
            right = std::max(right, keys.GetButtonRect(e).right);
            bottom = std::max(bottom, keys.GetButtonRect(e).bottom + View().ScrollPosition().y());
        }
        EXPECT_EQ(right, across * u);
        EXPECT_LE(right, width);
        const QRect info = editor.GetInfoArea();
        EXPECT_EQ(View().horizontalScrollBar()->maximum(),
                  std::max(0, info.x() + info.width() + CStandardButtons::kGap - window));
        EXPECT_LT(info.y() + info.height(), keys.GetButtonRect(0).top - 6)
            << "the boxes stand clear of the keys and their ticks";
        EXPECT_LE(bottom, View().viewport()->height() + View().verticalScrollBar()->maximum())
            << "the view scrolls down to the last row";
    }
}

TEST_F(FacesFitTest, TheSystemTabsShowTheirHeadersAndLabelsWhole)
{
    for (const QSize screen : {kMaximized, kSmallMaximized}) {
        SCOPED_TRACE(screen.width());
        Maximize(screen);
        const std::string size = "_" + std::to_string(screen.width());
        OpenTab("QX7");
        SaveArtefact(Frame(), "face_controller" + size + ".png");
        EXPECT_EQ(CheckShown(), Faults{});
        for (const char* tab : {"System", "Program", "Sources", "Destinations"}) {
            SCOPED_TRACE(tab);
            SelectTab(tab);
            SaveArtefact(Frame(), std::string("face_") + tab + size + ".png");
            EXPECT_EQ(CheckShown(), Faults{});
        }
    }
}

// A controller of 16 levels and a few hundred sources, some recalling salvo saves, at
// 1920 x 1080: the Sources list is wider than the view (the rows' count changes nothing sideways;
// a list of 2,000 takes minutes to fill here). A click on a cell of its seventh level, then Ctrl+End, as a person makes them: the last
// row's last cell becomes current and in sight, and the Index column at the left edge is whole
// (its title and every number shown) or wholly out of sight, never cut.
TEST_F(FacesFitTest, CtrlEndInAListWiderThanItsViewKeepsTheIndexColumnWhole)
{
    constexpr int kSources = 300;
    {
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_EQ(controller.LoadByName("QX7"), 1);
        for (int level = 2; level <= 16; ++level)
            ASSERT_GE(controller.AddLevel({level, velk::Format("LEVEL%02d", level), "Video", 1, "0", "", 4095}), 0);
        std::vector<int> levels(16);
        for (int level = 1; level <= 16; ++level)
            levels[static_cast<size_t>(level - 1)] = level;
        for (int index = 0; controller.Sources.GetDeviceCount() < kSources; ++index) {
            if (index == 5 || index == 6)
                continue;
            CSrcDestDeviceDef device =
                MakeDevice(index, velk::Format("SRC%04d", index), velk::Format("S%03d", index % 1000), levels);
            // Every tenth source recalls the last salvo save on each level: the columns as wide
            // as "SALVOSV128".
            if (index % 10 == 0)
                device.levels.fill(CDeviceListModel::kLastSalvoSave);
            ASSERT_GE(controller.Sources.AddDevice(device), 0);
        }
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
    }
    Maximize(QSize(1920, 1050));
    OpenTab("QX7");
    SelectTab("Sources");
    auto* list = View().viewport()->findChild<CDeviceListCtrl*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), kSources);
    ASSERT_GT(list->horizontalScrollBar()->maximum(), 0) << "the list is wider than its view";
    constexpr int kLevel07 = CDeviceListModel::kFirstLevelColumn + 6;
    WindowInput input(Frame());
    const QRect cell = list->visualRect(list->model()->index(3, kLevel07));
    ASSERT_TRUE(list->viewport()->rect().contains(cell.center()));
    input.Click(input.At(*list->viewport(), cell.center()));
    input.Key(Qt::Key_End, Qt::ControlModifier);
    Settle();
    SaveArtefact(Frame(), "srcdest_sources_16_levels_ctrl_end.png");

    const QModelIndex last = list->model()->index(list->rowCount() - 1, list->columnCount() - 1);
    EXPECT_EQ(list->currentIndex(), last);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last))) << "the last cell in sight, whole";
    const int left = list->columnViewportPosition(CDeviceListModel::kIndexColumn);
    const int width = list->columnWidth(CDeviceListModel::kIndexColumn);
    EXPECT_TRUE(left >= 0 || left + width <= 0) << "the Index column cut at " << left << " of " << width;
    const QHeaderView& header = *list->horizontalHeader();
    EXPECT_EQ(header.sectionViewportPosition(CDeviceListModel::kIndexColumn), left) << "its title with it";
    // Whatever column shows first, it shows whole from the list's left edge.
    const int first = header.logicalIndexAt(0);
    EXPECT_EQ(header.sectionViewportPosition(first), 0) << "column " << first << " cut at the left edge";
    EXPECT_EQ(View().ScrollPosition(), QPoint(0, 0)) << "the view that holds the list stays in place";
}

// In a view lower than the controller page needs, the page keeps its lists and buttons at the
// least they need and the view scrolls down to the level list's buttons, a text line a click.
TEST_F(FacesFitTest, TheControllerPageScrollsInALowerView)
{
    Maximize(QSize(1024, 520));
    OpenTab("QX7");
    SaveArtefact(Frame(), "face_controller_1024x520.png");
    EXPECT_EQ(CheckShown(), Faults{});
    QScrollBar& bar = *View().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the page is taller than the view";
    EXPECT_EQ(bar.singleStep(), View().fontMetrics().height());
    const auto* add = View().viewport()->findChild<QPushButton*>("1121");
    ASSERT_NE(add, nullptr);
    EXPECT_GT(add->mapTo(View().viewport(), QPoint(0, add->height())).y(), View().viewport()->height());
    bar.setValue(bar.maximum());
    Settle();
    const QRect shown(add->mapTo(View().viewport(), QPoint()), add->size());
    EXPECT_TRUE(View().viewport()->rect().contains(shown)) << "the levels' Add in sight";
    EXPECT_EQ(CheckShown(), Faults{});
    // The next tab's page, which sets no sizes of its own, keeps nothing of that scroll.
    SelectTab("Sources");
    EXPECT_EQ(View().ScrollPosition(), QPoint(0, 0));
    EXPECT_EQ(bar.maximum(), 0);
}

// The dialogs the faces and the controller page open, at the size they open with: their texts
// whole, and the whole dialog on the smaller screen.
TEST_F(FacesFitTest, TheDialogsShowTheirHeadersAndLabelsWhole)
{
    LabelTestPanel panel("MKP-XY", "DESK 2");
    panel.AddKeys(55);
    CButtonLabelTable labels;
    CEditLabel labelData(labels, panel.panel, "DejaVu Sans");
    CEditLabelWindow labelWindow(labelData);

    CQX7Editor controller(Document().GetEditorContext());
    ASSERT_EQ(controller.LoadByName("QX7"), 1);
    *controller.TiePools.GetPool(0) = {2, 0x1, 0x1, 1, 5, "MCR TIES", -1};
    CTielinesEditDlg tieLines(controller, CTieLineSheet::LevelRowsFromModel(controller), 64, 64, {});
    CLevelRows levels;
    ASSERT_EQ(levels.InsertLevelRow(1, "AUD", "AES Audio", "", "", 4095), 1);
    CSalvoEditDlg salvoData(Document().GetEditorContext(), levels, controller.Salvos);
    CSalvoEditWindow salvos(salvoData);
    CSerialPorts ports;
    ports.SetDefaults();
    CPortsEditDlg portsData;
    portsData.Ports = &ports;
    CPortsEditWindow portsWindow(portsData);
    CRouterDefDlg routerData;
    CRouterDefWindow router(routerData);
    CLevelDefineDlg levelData;
    CLevelDefineWindow level(levelData);

    const std::pair<QDialog*, const char*> dialogs[] = {
        {&labelWindow, "dialog_edit_labels.png"}, {&tieLines, "dialog_tielines.png"},
        {&salvos, "dialog_salvos.png"},           {&portsWindow, "dialog_ports.png"},
        {&router, "dialog_router.png"},           {&level, "dialog_level.png"}};
    for (const auto& [dialog, picture] : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        QCoreApplication::processEvents();
        SaveArtefact(*dialog, picture);
        EXPECT_EQ(CheckWindow(*dialog), Faults{});
        EXPECT_LE(dialog->width(), kSmallMaximized.width());
        EXPECT_LE(dialog->height(), kSmallMaximized.height());
        dialog->hide();
    }
}

}  // namespace
}  // namespace velk::test
