// The screen face every panel editor shares, through the fake panel family: the strip and its
// modes, the template view, the keypad boxes, the exclude lists' layout and drops.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include "panels/FakePanel.h"
#include "panels/framework/StandardButtons.h"
#include "panels/TestEditorHost.h"
#include "support/ScriptedPrompt.h"
#include "support/PaintCounter.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;
using PaneMode = CRlpEditor::PaneMode;

// A fixed-width font: seven pixels a character.
int SevenPixels(const std::string& text)
{
    return static_cast<int>(text.size()) * 7;
}

// The four-key family on a model with the strip's template column.
const FakePanelModel kTemplateModel = {"MKP-48", 4};

class PanelFaceTest : public ::testing::Test {
protected:
    // The scripted prompts are shared between tests, so answers left by another one are cleared
    // first. The fixed text width makes the expected list sizes independent of the installed
    // fonts.
    void SetUp() override
    {
        Prompts().Reset();
        editor.SetParentView(&view);
        editor.SetTextWidth(SevenPixels);
    }

    // Keys are 36 pixels square, one every 40, in a row at 200: key 1 spans 40 to 76.
    static void AddKeys(CRlpEditor& panel, int count)
    {
        for (int key = 0; key < count; ++key)
            panel.GetButtons().AddButton({key * 40, 200, key * 40 + 36, 236}, "", "", 0, 0, 0);
    }

    // Declared before the editor, which is given its address, so the view is destroyed after it.
    TestEditorHost view;
    CFakePanel4 editor{PanelEditorContext{}};
};

TEST_F(PanelFaceTest, ExcludeListsSitSideBySideAsWideAsTheirCaptions)
{
    // The arguments are left, top, right and bottom edges. The height follows from them, 500 - 300
    // = 200, but the right edge at 999 does not widen the lists.
    editor.LayoutExcludeLists(10, 300, 999, 500);
    // "Source Exclude List" 19 characters, "99999" 5, plus 50; then a 30-pixel gap and
    // "Destination Exclude List" 24 characters.
    const QRect source(10, 300, 133 + 35 + 50, 200);
    // The source list is 133 + 35 + 50 = 218 wide, so the destination list starts at 258 and is
    // 253 wide.
    const QRect destination(10 + 218 + 30, 300, 168 + 35 + 50, 200);
    EXPECT_EQ(editor.GetExcludeAreas().source, source);
    EXPECT_EQ(editor.GetExcludeAreas().destination, destination);
    const CAuxGridTable::Placement placedSource{10, 300, 218, 200};
    const CAuxGridTable::Placement placedDestination{258, 300, 253, 200};
    EXPECT_EQ(view.Shown(AuxGrid::SourceExclude).GetPlacement(), placedSource);
    EXPECT_EQ(view.Shown(AuxGrid::DestinationExclude).GetPlacement(), placedDestination);
    EXPECT_EQ(view.Build(AuxGrid::SourceExclude).GetPlacement(), CAuxGridTable::Placement{}) << "a build's grids never show";
}

// Five names dropped on row 318 fill 318 to 320, the last row, and the other two are left out. Row
// 317 above stays as it was, and the next row becomes 321, one past the end.
TEST_F(PanelFaceTest, DroppedNamesFillRowsFromThePointUpToTheLastRow)
{
    editor.LayoutExcludeLists(10, 300, 999, 500);
    CAuxGridTable& list = view.Shown(AuxGrid::SourceExclude);
    list.SetValue(317, 1, "KEEP");
    // An occupied row in title colours, so the check below sees both text and colours replaced.
    list.SetCell(319, 1, CAuxGridTable::Cell{"OLD", CAuxGridTable::kTitleColour, CAuxGridTable::kTitleColour, false});
    QPoint asked;
    view.rowAt = [&](AuxGrid grid, QPoint point) {
        asked = point;
        return grid == AuxGrid::SourceExclude ? 318 : -1;
    };
    view.drag = {DragKind::Sources, {"CAM    1", "CAM    2", "VTR", "SERVER 4", "MON    1"}};
    CRlpEditor::SetPaneMode(PaneMode::PanelKeys);
    EXPECT_EQ(editor.DropOnExcludeList(QPoint(40, 350)), 0) << "the caller goes on with its own hit test";
    EXPECT_EQ(asked, QPoint(30, 50)) << "the grid is asked with the point relative to its corner";
    EXPECT_EQ(list.GetValue(317, 1), "KEEP");
    EXPECT_EQ(list.GetValue(318, 1), "CAM    1");
    EXPECT_EQ(list.GetValue(320, 1), "VTR");
    EXPECT_EQ(list.GetCell(319, 1), (CAuxGridTable::Cell{"CAM    2", CAuxGridTable::kWhite, 0, false})) << "black on white";
    EXPECT_EQ(CRlpEditor::GetPaneMode(), PaneMode::SourceList);
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 321);
    EXPECT_EQ(view.Build(AuxGrid::SourceExclude).GetValue(318, 1), "");
}

// The source list spans 10 to 227 and the destination list 258 to 510, which puts x 240 between
// them. Kind and list must match before anything changes. On a matching list the pane mode
// switches even if the grid answers 0 or -1, but names are written and the next row moves only for
// a row above 0.
TEST_F(PanelFaceTest, DropsGoOnlyWhereTheirKindBelongs)
{
    editor.LayoutExcludeLists(10, 300, 999, 500);
    const QPoint onSource(40, 350);
    const QPoint onDestination(300, 350);
    struct Case {
        DragKind kind;
        QPoint point;
        int row;  // what the grid answers
        const char* source;
        const char* destination;
        PaneMode paneMode;
        int nextRow;
    };
    const Case cases[] = {
        {DragKind::Sources, onSource, 4, "NAME", "", PaneMode::SourceList, 5},
        {DragKind::Destinations, onDestination, 7, "", "NAME", PaneMode::DestinationList, 8},
        {DragKind::Destinations, onSource, 4, "", "", PaneMode::PanelKeys, 99},  // on the other side's list
        {DragKind::Sources, onDestination, 4, "", "", PaneMode::PanelKeys, 99},
        {DragKind::Functions, onSource, 4, "", "", PaneMode::PanelKeys, 99},
        {DragKind::None, onSource, 4, "", "", PaneMode::PanelKeys, 99},  // no drag in progress
        {DragKind::Sources, QPoint(240, 350), 4, "", "", PaneMode::PanelKeys, 99},  // the gap between the lists
        {DragKind::Sources, onSource, 0, "", "", PaneMode::SourceList, 99},  // the title row: no row to write
        {DragKind::Sources, onSource, -1, "", "", PaneMode::SourceList, 99},
    };
    for (const Case& c : cases) {
        // A new host for each case gives empty grids; the editor must be laid out again to place
        // them there.
        TestEditorHost host;
        editor.SetParentView(&host);
        editor.LayoutExcludeLists(10, 300, 999, 500);
        host.rowAt = [&c](AuxGrid, QPoint) { return c.row; };
        host.drag = {c.kind, {"NAME"}};
        // Both values are static and would carry over from the case before; 99 is a mark that
        // shows whether the next row was touched.
        CRlpEditor::SetPaneMode(PaneMode::PanelKeys);
        CRlpEditor::SetNextExcludeRow(99);
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", row " << c.row);
        editor.OnLButtonUp(MK_LBUTTON, c.point);
        // With no row to write, row 1, the first below the title, is checked to be still empty.
        const int row = c.row > 0 ? c.row : 1;
        EXPECT_EQ(host.Shown(AuxGrid::SourceExclude).GetValue(row, 1), c.source);
        EXPECT_EQ(host.Shown(AuxGrid::DestinationExclude).GetValue(row, 1), c.destination);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), c.paneMode);
        EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), c.nextRow);
    }
}

// The boxes are given in the order TELE, CALC, DECSTYLE, HEXSTYLE. One click can set an
// orientation and a style: (55, 15) lies in the CALC box, 20 to 59 across, and in the HEXSTYLE
// box, 50 to 79 across.
TEST_F(PanelFaceTest, KeypadBoxesSetOrientationAndStyleIndependently)
{
    // The orientation boxes overlap; so do a style box and an orientation box.
    editor.SetKeypadBoxes({QRect(0, 0, 40, 20), QRect(20, 0, 40, 20), QRect(0, 30, 30, 20), QRect(50, 10, 30, 40)});
    struct Case {
        QPoint point;
        int result;
        const char* orientation;
        const char* style;
    };
    const Case cases[] = {
        {{5, 5}, 1, "TELE", "DECSTYLE"},     // nothing changes the style yet
        {{25, 5}, 1, "CALC", "DECSTYLE"},    // CALC wins where both are
        {{5, 35}, 1, "CALC", "DECSTYLE"},
        {{55, 15}, 1, "CALC", "HEXSTYLE"},   // the CALC box and the HEXSTYLE box at once
        {{10, 5}, 1, "TELE", "HEXSTYLE"},
        {{10, 35}, 1, "TELE", "DECSTYLE"},
        {{200, 200}, 0, "TELE", "DECSTYLE"}, // a miss changes nothing
    };
    editor.SetKeypadStyle("DECSTYLE");
    // The cases build on each other: each starts from the orientation and style the one before
    // left, so their order matters.
    for (const Case& c : cases) {
        EXPECT_EQ(editor.OnKeypadModeClick(c.point), c.result) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(editor.GetKeypadOrientation(), c.orientation) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(editor.GetKeypadStyle(), c.style) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(PanelFaceTest, StripIsMadeOnceWithTheModelsMaskAndShowsTheFlags)
{
    QWidget window;
    view.window = &window;
    // Flipped before the strip's windows exist, to see that they pick up the flag when they are
    // made.
    editor.ToggleCustomStatus(0);
    editor.CreatePanelFrame();
    ASSERT_NE(editor.GetStrip(), nullptr);
    CStandardButtons& strip = *editor.GetStrip();
    EXPECT_EQ(strip.GetMask(), 0xFAF);
    QPushButton* ok = strip.GetButton(CStandardButtons::kOk).Window();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->parentWidget(), &window);
    EXPECT_EQ(strip.GetButton(CStandardButtons::kSourceStatus).GetMode(), 2);
    EXPECT_EQ(strip.GetButton(CStandardButtons::kDestStatus).GetMode(), 0);

    // The argument picks the flag, 0 for source and 1 for destination. The source flag was flipped
    // before, so it goes back while the destination button moves to 2.
    editor.ToggleCustomStatus(1);
    editor.ToggleCustomStatus(0);
    EXPECT_EQ(strip.GetButton(CStandardButtons::kSourceStatus).GetMode(), 0);
    EXPECT_EQ(strip.GetButton(CStandardButtons::kDestStatus).GetMode(), 2);
    // Name and mode are given values here so that the second CreatePanelFrame can be seen to clear
    // both.
    editor.SetTemplateName("STUDIO A");
    editor.SetButtonMode(1);
    editor.CreatePanelFrame();
    EXPECT_EQ(strip.GetButton(CStandardButtons::kOk).Window(), ok) << "the windows are made once per editor";
    EXPECT_EQ(editor.GetTemplateName(), "");
    EXPECT_EQ(strip.GetTemplateName(), "");
    EXPECT_EQ(editor.GetButtonMode(), 0);
    EXPECT_EQ(strip.GetButton(CStandardButtons::kTemplateToggle).GetMode(), 0);
    EXPECT_EQ(strip.GetButton(CStandardButtons::kSourceStatus).GetMode(), 0);

    // Its messages reach the view, which acts on the device the editor announced.
    Prompts().AnswerMessage(IDOK);  // no store: the device cannot be loaded
    // Loading announces the device to the view before the buttons send anything, hence the device
    // message comes first in the list below.
    editor.LoadDevice("PANEL A", CRlpEditor::kLoadStored);
    ok->click();
    strip.GetButton(CStandardButtons::kDefaultDestination).OnRightClick(98811);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"device 16 PANEL A", "command 33264", "right click 98811"}));

    const QRect free = editor.LayoutStandardButtons(QRect(0, 0, 1000, 600));
    EXPECT_EQ(free, QRect(QPoint(306, 5), QPoint(994, 123)));
    EXPECT_EQ(strip.GetDeviceName(), "PANEL A");
    EXPECT_EQ(strip.GetDeviceType(), "RLP-SD16");
    // The window is never shown, so isVisible() would be false for the button; isVisibleTo() asks
    // only whether it would show along with the window.
    EXPECT_TRUE(ok->isVisibleTo(&window));
    editor.SetButtonMode(2);
    editor.HideControls();
    for (int k = 0; k < CStandardButtons::kButtonCount; ++k)
        EXPECT_FALSE(strip.GetButton(k).Window()->isVisibleTo(&window)) << k;
    EXPECT_EQ(strip.GetButton(CStandardButtons::kTemplateToggle).GetMode(), 0);
}

// A run's temporary editor has no screen face: no strip, no window; its state is all there.
TEST_F(PanelFaceTest, WithoutAViewThereIsNoScreenFace)
{
    CFakePanel4 temporary{PanelEditorContext{}};
    temporary.ToggleCustomStatus(1);
    temporary.CreatePanelFrame();
    EXPECT_EQ(temporary.GetStrip(), nullptr);
    // Flipping flag 1 leaves the source flag at 1, which the strip later shows as mode 0.
    EXPECT_EQ(temporary.GetSourceCustomStatus(), 1);
    // Level 0 now goes to 3, so the button mode is 0 for a moved map, worked out without any
    // strip.
    temporary.GetLevelMap()[0] = 3;
    EXPECT_EQ(temporary.GetLevelMapButtonMode(), 0);
    temporary.SetKeypadBoxes({QRect(0, 0, 40, 20), QRect(), QRect(), QRect()});
    EXPECT_EQ(temporary.OnKeypadModeClick({5, 5}), 0) << "no face was drawn, so nothing is hit";
    temporary.LayoutExcludeLists(10, 300, 999, 500);
    EXPECT_TRUE(temporary.GetExcludeAreas().source.isNull());

    // The first view makes the face, which shows the state as it is.
    temporary.SetParentView(&view);
    temporary.CreatePanelFrame();
    ASSERT_NE(temporary.GetStrip(), nullptr);
    EXPECT_EQ(temporary.GetStrip()->GetButton(CStandardButtons::kSourceStatus).GetMode(), 0);
    EXPECT_EQ(temporary.GetStrip()->GetButton(CStandardButtons::kLevelMap).GetMode(), 0);
}

// A face lays its strip out at every paint: a layout that changes nothing paints nothing, so a
// paint never asks for the next one.
TEST_F(PanelFaceTest, ALayoutThatChangesNothingPaintsNothing)
{
    velk::test::PaintCounter counter;
    QWidget window;
    window.resize(1000, 600);
    view.window = &window;
    editor.CreatePanelFrame();
    // Hidden widgets get no paint events, so without this the count would be 0 whatever the layout
    // did.
    window.show();
    editor.LayoutStandardButtons(QRect(0, 0, 1000, 600));
    // Showing and the first layout queue events, and handling them can queue more; several rounds
    // let them settle before counting starts.
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    // Watched only from here on, so paints of the first showing do not count.
    for (int k = 0; k < CStandardButtons::kButtonCount; ++k)
        editor.GetStrip()->GetButton(k).Window()->installEventFilter(&counter);
    editor.LayoutStandardButtons(QRect(0, 0, 1000, 600));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(editor.GetStrip()->GetDeviceType(), "RLP-SD16") << "the family's strip caption, the model by default";
}

// A level without a target (-1) does not count as moved, so a map of holes alone reads as
// unchanged. An entry such as 20 is neither -1 nor its own index and counts as moved.
TEST_F(PanelFaceTest, LevelMapButtonShowsWhetherTheMapMovesALevel)
{
    using Map = CVelkEditor::LevelMap;
    Map identity;
    for (int i = 0; i < 16; ++i)
        identity[i] = i;
    Map holes = identity;
    holes[2] = -1;
    holes[15] = -1;
    Map none;
    none.fill(-1);
    Map swapped = identity;
    std::swap(swapped[0], swapped[1]);
    Map outOfRange = identity;
    outOfRange[7] = 20;
    const std::pair<Map, int> cases[] = {{identity, 1}, {holes, 1}, {none, 1}, {swapped, 0}, {outOfRange, 0}};
    for (const auto& [map, unchanged] : cases) {
        editor.GetLevelMap() = map;
        EXPECT_EQ(editor.UpdateLevelMapButton(), unchanged);
        EXPECT_EQ(editor.GetStrip()->GetButton(CStandardButtons::kLevelMap).GetMode(), unchanged ? 2 : 0);
    }
}

TEST_F(PanelFaceTest, TemplateViewMarksTheKeysOnlyWithATemplate)
{
    // The fixture's editor has no template column, so this test makes its own panel on the model
    // that has one.
    CFakePanelEditor panel(kTemplateModel, PanelEditorContext{});
    panel.SetParentView(&view);
    AddKeys(panel, 4);
    const auto marks = [&panel] {
        std::vector<int> flags;
        for (int key = 0; key < 4; ++key)
            flags.push_back(panel.GetButtons().IsInherited(key));
        return flags;
    };
    const CMCPButton& toggle = panel.GetStrip()->GetButton(CStandardButtons::kTemplateToggle);
    panel.ToggleTemplateView();
    EXPECT_EQ(panel.GetButtonMode(), 1);
    EXPECT_EQ(toggle.GetMode(), 2);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0, 0})) << "on counts as off without a template";
    panel.ToggleTemplateView();
    EXPECT_EQ(panel.GetButtonMode(), 0);
    EXPECT_EQ(toggle.GetMode(), 0);

    panel.SetTemplateName("STUDIO A");
    panel.ToggleTemplateView();
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1, 1}));
    panel.ToggleTemplateView();
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0, 0}));
    // Four toggles, one value each: the mode was 1 the first time too, but without a template the
    // family was told 0.
    EXPECT_EQ(panel.templateViewValues, (std::vector<int>{0, 0, 1, 0}));

    // A model without the template column only flips the mode.
    AddKeys(editor, 4);
    editor.SetTemplateName("STUDIO A");
    editor.ToggleTemplateView();
    EXPECT_EQ(editor.GetButtonMode(), 1);
    EXPECT_EQ(editor.GetButtons().IsInherited(0), 0);
    // Not even a 0 was recorded, so the family is not told at all for this model.
    EXPECT_TRUE(editor.templateViewValues.empty());
}

TEST_F(PanelFaceTest, InheritedKeysAreCrossed)
{
    AddKeys(editor, 2);
    editor.GetButtons().SetInherited(1, 1);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    editor.DrawButtonCross(painter, 0, QRect(0, 0, 40, 40));
    editor.DrawButtonCross(painter, 1, QRect(50, 50, 40, 40));
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(70, 70), QColor(Qt::black));
    // The square covers 50 to 89, so its rising diagonal holds the points with x + y = 139, and
    // (60, 79) is one. (60, 70) lies on neither diagonal and shows that the area is not filled.
    EXPECT_EQ(image.pixelColor(60, 79), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(60, 70), QColor(Qt::white));
}

}  // namespace
}  // namespace velk::test
