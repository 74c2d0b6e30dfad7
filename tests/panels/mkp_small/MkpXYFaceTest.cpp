// The MKP-XY face: its geometry, a picture of a filled panel, the mouse on the face, and the
// errors of drawing, which never open a box inside a paint.
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_small/MkpSmallFixture.h"
#include "panels/mkp_small/MkpXYFace.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

// At 1920 pixels the unit is 1920 / 22 - 1920 / 1000 = 86.
TEST(MkpXYFaceLayout, CellsOfA1920PixelView)
{
    ASSERT_EQ(MkpXYUnit(1920), 86);
    const MkpFaceLayout face = LayoutMkpXYFace(QRect(0, 0, 1920, 1080), 150);
    ASSERT_EQ(face.entries.size(), 63u);
    EXPECT_EQ(face.body, QRect(0, 172, 1934, 386));
    EXPECT_EQ(face.defaultDestinationSpot, QRect(447, 43, 344, 90));
    struct Case {
        int entry;
        QRect rect;
    };
    const Case cases[] = {
        {0, {17, 193, 189, 86}},   {8, {1745, 193, 189, 86}},  {9, {17, 279, 86, 86}},    {11, {189, 279, 86, 86}},
        {12, {285, 279, 86, 86}},  {19, {1797, 279, 86, 86}},  {20, {17, 365, 86, 86}},   {28, {715, 365, 86, 86}},
        {29, {843, 365, 86, 86}},  {39, {1703, 365, 86, 86}},  {40, {1810, 375, 86, 86}}, {41, {17, 451, 86, 86}},
        {60, {1703, 451, 86, 86}}, {61, {1799, 482, 57, 55}},  {62, {1856, 482, 57, 55}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(face.entries[c.entry], c.rect) << c.entry;
    // Moved with the view's left edge.
    EXPECT_EQ(LayoutMkpXYFace(QRect(100, 0, 1920, 1080), 150).entries[9], QRect(117, 279, 86, 86));
}

class MkpXYFaceTest : public MkpSmallFixture {
protected:
    void SetUp() override
    {
        MkpSmallFixture::SetUp();
        window.resize(1920, 1080);
        host.window = &window;
        editor = Editor();
        editor->SetParentView(&host);
        ASSERT_EQ(editor->CreateDeviceRecord("PANEL A", "MKP-XY"), 1);
        ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    }

    QImage Draw()
    {
        QImage image(window.size(), QImage::Format_ARGB32);
        image.fill(QColor(212, 208, 200));
        QPainter painter(&image);
        editor->DrawPanel(painter, host);
        return image;
    }

    QWidget window;
    TestEditorHost host;
    std::unique_ptr<CMkpSmallEditor> editor;
};

// A filled panel at 1920 x 1080, kept as a picture under the build tree's artefacts.
TEST_F(MkpXYFaceTest, FilledPanelScreenshot)
{
    FillMkpXY(*editor);
    Draw();  // places the strip's windows
    window.show();
    QImage image = window.grab().toImage();
    {
        QPainter painter(&image);
        editor->DrawPanel(painter, host);
    }
    EXPECT_TRUE(SaveArtefact(image, "mkp_xy_face.png"));

    const MkpFaceLayout face = LayoutMkpXYFace(window.rect(), RectOf(*editor, 0).top() - MkpXYUnit(1920) / 2);
    for (int entry : {0, 9, 40, 61, 62})
        EXPECT_EQ(RectOf(*editor, entry), face.entries[entry]) << "stored at every draw";
    EXPECT_EQ(image.pixelColor(face.body.left() + 2, face.body.top() + 2), QColor(Qt::black));
    const QRect caption = face.entries[0];
    EXPECT_EQ(image.pixelColor(caption.left() + 3, caption.bottom() - 3), QColor(128, 128, 128)) << "caption grey";
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "MKP - XY");
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "REC     ");
    EXPECT_EQ(editor->GetExcludeAreas().source.top(), face.entries[41].bottom() + 1 + 20) << "under the keys";
}

// The view's drag released over a key, a right click on the default-destination spot.
TEST_F(MkpXYFaceTest, TheMouseOnTheFaceUsesTheRectanglesDrawn)
{
    Draw();
    const QRect key = RectOf(*editor, kFirstSourceKey);
    host.drag = {DragKind::Sources, {"CAM    1"}};
    editor->OnLButtonUp(0, key.topLeft() + QPoint(3, 3));
    EXPECT_EQ(Describe(*editor, kFirstSourceKey), "1/23/1/-1//");
    EXPECT_EQ(editor->GetCurrentButton(), kFirstSourceKey | kU);

    host.drag = {DragKind::Destinations, {"MON    1"}};
    editor->OnLButtonUp(0, RectOf(*editor, kFirstDestKey).bottomLeft() + QPoint(3, -3));
    EXPECT_EQ(Describe(*editor, kFirstDestKey), "2/20/3/-1//") << "dropped on its lower half";
    EXPECT_EQ(editor->GetCurrentButton(), kFirstDestKey | kU) << "a single key holds its device above";
    EXPECT_EQ(editor->GetDefaultDestination(), 3);
    editor->OnRButtonDown(0, editor->GetDefaultDestinationSpot().center());
    EXPECT_EQ(editor->GetDefaultDestination(), -1);
    EXPECT_EQ(Describe(*editor, kFirstDestKey), "2/20/3/-1//") << "the spot clears nothing else";

    host.drag = {};
    editor->OnLButtonUp(0, key.center());
    EXPECT_EQ(editor->GetCurrentButton(), kFirstDestKey | kU) << "a click without a drag selects nothing";
    editor->OnRButtonDown(0, key.topLeft() + QPoint(3, 3));
    EXPECT_EQ(Describe(*editor, kFirstSourceKey), "1/23/-1/-1//");
    // Entry 0 is never hit.
    host.drag = {DragKind::Destinations, {"MON    2"}};
    editor->OnLButtonUp(0, RectOf(*editor, 0).center());
    EXPECT_EQ(Describe(*editor, 0), "-1/-1/-1/-1/Destination/ ");
    // A function drag assigns from the entry it ends on: "Sources" (a top-level item, with no
    // group) makes a source key, the function under a group that group's key.
    host.drag = {DragKind::Functions, {"Sources", "Chop"}, {"Panel Functions"}};
    editor->OnLButtonUp(0, RectOf(*editor, 9).center());
    EXPECT_EQ(Describe(*editor, 9), "1/9/-1/-1//");
    EXPECT_EQ(editor->GetButtons().GetFunctionGroup(10), 8);
    EXPECT_EQ(editor->GetButtons().GetFunctionNumber(10), 0);
    EXPECT_EQ(editor->GetCurrentButton(), 10);
}

// What a change shows is asked of the view: the key it landed on, and the default-destination
// spot wherever the default destination may have moved.
TEST_F(MkpXYFaceTest, ChangesAskTheViewToRepaintWhatShowsThem)
{
    Draw();
    host.drag = {DragKind::Sources, {"CAM    1"}};
    editor->OnLButtonUp(0, RectOf(*editor, kFirstSourceKey).center());
    EXPECT_TRUE(host.Invalidated(RectOf(*editor, kFirstSourceKey)));

    host.invalidated.clear();
    host.drag = {DragKind::Destinations, {"MON    1"}};
    editor->OnLButtonUp(0, RectOf(*editor, kFirstDestKey).bottomLeft() + QPoint(3, -3));
    ASSERT_EQ(editor->GetDefaultDestination(), 3);
    EXPECT_TRUE(host.Invalidated(RectOf(*editor, kFirstDestKey)));
    EXPECT_TRUE(host.Invalidated(editor->GetDefaultDestinationSpot()));
    EXPECT_FALSE(host.Invalidated(RectOf(*editor, kFirstSourceKey))) << "only what changed";

    host.invalidated.clear();
    editor->OnClearDefaultDestination();
    EXPECT_EQ(host.invalidated, std::vector<QRect>{editor->GetDefaultDestinationSpot()});
}

// Errors of drawing go to the program log each time and to the user once, after the paint.
TEST_F(MkpXYFaceTest, DrawingErrorsAreLoggedAndShownOnce)
{
    auto unbound = Editor();
    QImage image(100, 100, QImage::Format_ARGB32);
    for (int paint = 0; paint < 2; ++paint) {
        QPainter painter(&image);
        unbound->DrawPanel(painter, host);
    }
    QPainter inactive;
    editor->DrawPanel(inactive, host);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{}) << "no box inside the paint";
    Prompts().AnswerMessage(IDOK);
    Prompts().AnswerMessage(IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{"ERROR 001: Parent window pointer is NULL.",
                                                           "ERROR 002: Device context pointer is NULL."}));
    const std::string log = ProgramLog();
    EXPECT_NE(log.find("ERROR 001"), log.rfind("ERROR 001")) << "logged at each paint";
    for (int paint = 0; paint < 2; ++paint) {
        QPainter painter(&image);
        unbound->DrawPanel(painter, host);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().Texts().size(), 2u) << "shown once";
}

}  // namespace
}  // namespace velk::test
