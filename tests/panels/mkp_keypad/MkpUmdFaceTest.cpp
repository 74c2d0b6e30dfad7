// The display panel's screen face: where the rows and cells go, what the mouse does there, how
// characters are drawn, what a blink repaints, and a picture of the face.
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpUmdFixture.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

// A window that keeps the areas it was asked to paint.
class RecordingWindow : public QWidget {
public:
    std::vector<QRegion> painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted.push_back(event->region()); }
};

class MkpUmdFaceTest : public MkpUmdFixture {
protected:
    // The editor the working view holds, opened on a display panel.
    std::unique_ptr<CMkpUmdEditor> OnScreen(const std::string& name = "UMD1")
    {
        window.resize(1100, 700);
        view.window = &window;
        auto editor = Editor();
        view.held.push_back(editor.get());
        editor->SetParentView(&view);
        if (!Listed(name))
            AddPanel(name, kModel);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    QImage Paint(CMkpUmdEditor& editor, const QRect& clip = {})
    {
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter dc(&picture);
        if (!clip.isNull())
            dc.setClipRect(clip);
        editor.DrawPanel(dc, view);
        return picture;
    }

    // The inside of a cell's character rectangle (its outline left out).
    static QImage Inside(const QImage& picture, const CUmdCell& cell)
    {
        return picture.copy(cell.characterRect.adjusted(1, 1, -2, -2));
    }
    static bool AllBlack(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::black))
                    return false;
        return true;
    }

    RecordingWindow window;
    TestEditorHost view;
};

// u = width / 22: the LED row and the display row under the display title, the captions under
// them, the tally row lower down; a row is cut into 20 cells; a cell is hit a quarter of its
// height below its characters too.
TEST_F(MkpUmdFaceTest, RowsAndCellsFollowTheWindowsWidth)
{
    auto editor = OnScreen();
    EXPECT_EQ(editor->GetDisplayTable().HitTest({30, 200}), kNone) << "nothing is hit before the first paint";
    Paint(*editor);
    const CUmdSectionTable& display = editor->GetDisplayTable();
    const CUmdSectionTable& tally = editor->GetTallyTable();
    EXPECT_EQ(display.Cell(0).characterRect, QRect(5, 154, 54, 100));
    EXPECT_EQ(display.Cell(0).ledRect, QRect(5, 129, 54, 25));
    EXPECT_EQ(display.Cell(19).characterRect, QRect(5 + 19 * 54, 154, 54, 100));
    EXPECT_EQ(editor->GetDisplayCaptionStrip(), QRect(0, 254, 1100, 25));
    EXPECT_EQ(editor->GetTallyRow(), QRect(0, 329, 1100, 100));
    EXPECT_EQ(tally.Cell(1).characterRect, QRect(55, 329, 55, 100));
    EXPECT_TRUE(tally.Cell(1).ledRect.isNull()) << "tally cells have no LED bar";
    EXPECT_EQ(editor->GetTallyCaptionStrip(), QRect(0, 429, 1100, 25));

    EXPECT_EQ(display.HitTest({5 + 10 * 54, 160}), 1);
    EXPECT_EQ(display.HitTest({30, 254 + 24}), 0) << "a quarter of the cell's height below it";
    EXPECT_EQ(display.HitTest({30, 254 + 25}), kNone);
    EXPECT_EQ(display.HitTest({30, 140}), kNone) << "the LED bar is not hit";
    EXPECT_EQ(tally.HitTest({600, 400}), 1);
    ASSERT_NE(editor->GetStrip(), nullptr);
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "MKP UMD");
    EXPECT_EQ(editor->GetStrip()->GetDeviceName(), "UMD1");
}

// The mouse: a destination drag dropped on a display section, a click that opens the dialog of
// the display or tally section under it, a right click on a display section.
TEST_F(MkpUmdFaceTest, MouseOnTheFace)
{
    auto editor = OnScreen();
    Paint(*editor);
    const QPoint first = editor->GetDisplayTable().Cell(2).characterRect.center();
    const QPoint second = editor->GetDisplayTable().Cell(15).characterRect.center();
    const QPoint tally = editor->GetTallyTable().Cell(15).characterRect.center();

    view.drag = Drag(DragKind::Sources, {"VTR    3"});
    editor->OnLButtonUp(0, first);
    view.drag = Drag(DragKind::Destinations, {"MON    1", "REC    2"});
    editor->OnLButtonUp(0, first);
    EXPECT_EQ(Sections(editor->GetDisplayTable()),
              (Strings{"1-10 device 5 'MON    1' red", "11-20 device 8 'REC    2' green"}));

    view.drag = {};
    AnswerSectionDialog({.choice = 2, .text = "MON    1", .colour = "Orange", .enable = 1});
    editor->OnLButtonUp(0, second);
    EXPECT_EQ(opened.Mode, kSection);
    EXPECT_EQ(opened.DeviceName, "REC    2");
    AnswerSectionDialog({.text = "onair", .colour = "Green"});
    editor->OnLButtonUp(0, tally);
    EXPECT_EQ(opened.Mode, kTally);
    EXPECT_EQ(opened.BeginCell, 11);
    editor->OnLButtonUp(0, {600, 600});
    EXPECT_EQ(Sections(editor->GetTallyTable()).at(1), "11-20 label 'ONAIR' green");

    editor->OnRButtonDown(0, tally);
    EXPECT_EQ(Sections(editor->GetTallyTable()).at(1), "11-20 label 'ONAIR' green");
    editor->OnRButtonDown(0, second);
    EXPECT_EQ(Sections(editor->GetDisplayTable()),
              (Strings{"1-10 device 5 'MON    1' red", "11-20 device -1 '' orange lit"}));
}

// Characters: lower case shows as upper case; characters the font lacks show a blank cell; a
// flashing section's characters go dark while the blink is off, its LED bar stays.
TEST_F(MkpUmdFaceTest, CharactersAsTheSegmentsDrawThem)
{
    auto editor = OnScreen();
    CUmdSectionTable& display = editor->GetDisplayTable();
    display.Section(0)->label = "Aa!#%&?";
    display.Section(1)->label = "A";
    display.Section(1)->colour = CUmdCell::kRed;
    display.Section(1)->flashing = 1;
    display.Section(1)->enable = true;
    QImage picture = Paint(*editor);
    EXPECT_EQ(Inside(picture, display.Cell(0)), Inside(picture, display.Cell(1)));
    EXPECT_FALSE(AllBlack(Inside(picture, display.Cell(0))));
    for (int cell = 2; cell <= 6; ++cell)
        EXPECT_TRUE(AllBlack(Inside(picture, display.Cell(cell)))) << cell;
    EXPECT_EQ(Inside(picture, display.Cell(10)), Inside(picture, display.Cell(0))) << "lit";
    const QPoint led = display.Cell(10).ledRect.center();
    EXPECT_EQ(picture.pixelColor(led), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(display.Cell(0).ledRect.center()), QColor(192, 192, 192));

    while (editor->GetBlinkState() != 0)
        editor->BlinkStep();
    picture = Paint(*editor);
    EXPECT_TRUE(AllBlack(Inside(picture, display.Cell(10)))) << "dark";
    EXPECT_EQ(picture.pixelColor(led), QColor(255, 0, 0)) << "the LED bar stays";
    EXPECT_FALSE(AllBlack(Inside(picture, display.Cell(0))));
}

// Each editor has its own cells: a send run's editor reading a file on its own thread leaves the
// face on screen as its last paint laid it out.
TEST_F(MkpUmdFaceTest, EveryEditorHasItsOwnCells)
{
    auto editor = OnScreen();
    editor->GetDisplayTable().Section(0)->label = "SHOWN";
    editor->GetDisplayTable().Section(0)->enable = true;
    Paint(*editor);
    const CUmdCell before = editor->GetDisplayTable().Cell(0);
    ASSERT_EQ(before.character, 'S');
    auto runEditor = Editor();
    ASSERT_EQ(runEditor->ParseSections("[CONFIG_DEFINITION_DATA_START]\n[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\n"
                                       "RUN     ,    ,-1\nFlags,,2,0,1,1,20,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1\n"),
              1);
    runEditor->GetDisplayTable().LayoutCells();
    EXPECT_EQ(runEditor->GetDisplayTable().Cell(0).character, 'R');
    const CUmdCell& after = editor->GetDisplayTable().Cell(0);
    EXPECT_EQ(after.character, 'S');
    EXPECT_TRUE(after.led);
    EXPECT_EQ(after.characterRect, before.characterRect);
}

// A blink repaints the characters of the flashing sections alone, and a paint of that area
// draws nothing else.
TEST_F(MkpUmdFaceTest, ABlinkRepaintsOnlyTheFlashingCharacters)
{
    auto editor = OnScreen();
    editor->GetDisplayTable().Section(1)->flashing = 1;
    editor->GetDisplayTable().Section(1)->label = "FLASH";
    window.show();
    QCoreApplication::processEvents();
    Paint(*editor);
    QCoreApplication::processEvents();  // the strip's captions, queued by the paint
    const QRect flashing = editor->GetDisplayTable().SectionCharacters(1);
    window.painted.clear();
    for (int tick = 1; tick <= 19; ++tick) {
        editor->OnBlinkTimer();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(window.painted.size(), 2u) << "dark once, lit once";
    for (const QRegion& region : window.painted)
        EXPECT_EQ(region, QRegion(flashing));

    const QImage picture = Paint(*editor, flashing);
    EXPECT_EQ(picture.pixelColor(editor->GetDisplayTable().Cell(0).characterRect.center()), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(editor->GetDisplayTable().Cell(12).characterRect.topLeft() + QPoint(3, 3)),
              QColor(Qt::black));
    window.hide();
}

// A picture of the face with red, green and orange sections, lit and unlit LED bars, a device
// section and a tally section: for a person to look at.
TEST_F(MkpUmdFaceTest, Screenshot)
{
    auto editor = OnScreen();
    CUmdSectionTable& display = editor->GetDisplayTable();
    display.SetRange(0, 0, 5);
    display.SetRange(1, 6, 13);
    display.SetRange(kNone, 14, 19);
    display.Section(0)->label = "CAM 1";
    display.Section(0)->enable = true;
    editor->DropOnSection(1, Drag(DragKind::Destinations, {"MON    1"}));
    display.Section(2)->label = "ON AIR";
    display.Section(2)->colour = CUmdCell::kOrange;
    display.Section(2)->enable = true;
    display.Section(2)->flashing = 1;
    editor->GetTallyTable().Section(0)->label = "TALLY";
    editor->GetTallyTable().Section(1)->colour = CUmdCell::kGreen;
    editor->GetTallyTable().Section(1)->label = "REC";
    const QImage picture = Paint(*editor);
    const QRect orange = display.Cell(14).characterRect.adjusted(10, 10, -10, -10);
    EXPECT_EQ(picture.pixelColor(orange.left(), orange.top() + 2), QColor(255, 128, 0)) << "the O's left side";
    EXPECT_EQ(picture.pixelColor(display.Cell(14).ledRect.center()), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(display.Cell(6).ledRect.center()), QColor(192, 192, 192));
    EXPECT_TRUE(SaveArtefact(picture, "mkpumd_face.png"));
}

}  // namespace
}  // namespace velk::test
