// The screen face of the VDP panels: its layout from the view's client rectangle, the mouse on
// the grids and the face (drops, the pass-code and name dialogs, the keypad layout), and a
// picture of the face for a person to look at.
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "controller/EditSessions.h"
#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/PanelTextDlgs.h"
#include "panels/framework/StandardButtons.h"
#include "panels/rlp_vdp/PanelWindow.h"
#include "panels/rlp_vdp/VdpNameDlg.h"
#include "panels/rlp_vdp/VdpTestSupport.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

class VdpFaceTest : public VdpFamilyTest {
protected:
    static constexpr int kRowHeight = 20;

    void SetUp() override
    {
        VdpFamilyTest::SetUp();
        MakeController();
        window.resize(1200, 600);
        view.window = &window;
        for (VdpGrid grid : kVdpGrids) {
            view.shown.Create(AuxGridOf(grid));
            view.build.Create(AuxGridOf(grid));
        }
        // Rows of 20 pixels from the top of the grid, row 0 the title.
        view.rowAt = [](AuxGrid, QPoint point) { return point.y() / kRowHeight; };
    }

    // The working view's editor: bound to the view, handed the screen's grids, a new panel
    // loaded and drawn once (so that its parts have their places).
    std::unique_ptr<CVdpEditor> OnScreen(const std::string& model, const std::string& name)
    {
        auto editor = std::make_unique<CVdpEditor>(Context(), model);
        editor->SetParentView(&view);
        editor->SetSourceGrid(view.shown.Get(AuxGrid::VdpSources));
        editor->SetDestinationGrid(view.shown.Get(AuxGrid::VdpDestinations));
        editor->SetSourceGroupGrid(view.shown.Get(AuxGrid::VdpSourceGroups));
        editor->SetDestinationGroupGrid(view.shown.Get(AuxGrid::VdpDestGroups));
        EXPECT_EQ(editor->CreateDeviceRecord(name, model), 1);
        EXPECT_EQ(editor->LoadDeviceInView(name, CRlpEditor::kLoadEditCopy), 1);
        Draw(*editor);
        return editor;
    }

    QImage Draw(CVdpEditor& editor)
    {
        QImage image(window.size(), QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        editor.DrawPanel(painter, view);
        return image;
    }

    static QPoint Centre(const QRect& rect) { return rect.center(); }

    PanelWindow window;
    TestEditorHost view;
};

// The face band along the top, the strip's columns in it, the keypad pictures and the pass-code
// box in the free area; the four grids side by side below it, 10 pixels apart and from the edges,
// alike in width while that shows their columns whole.
TEST_F(VdpFaceTest, FaceAndGridsAreLaidOutFromTheClientRectangle)
{
    auto editor = OnScreen("VDP-16160", "LAYOUT");
    const CVdpEditor::FaceLayout& layout = editor->GetFaceLayout();
    const QRect& free = layout.free;
    const int width = (1200 - 20 - 30) / 4;
    for (int k = 0; k < kVdpGridCount; ++k) {
        const QRect expected(10 + k * (width + 10), free.y() + free.height() + 10, width,
                             600 - 10 - (free.y() + free.height() + 10));
        EXPECT_EQ(layout.grids[static_cast<size_t>(k)], expected) << k;
        const CAuxGridTable::Placement placed = view.shown.Get(AuxGridOf(kVdpGrids[static_cast<size_t>(k)]))->GetPlacement();
        EXPECT_EQ(QRect(placed.x, placed.y, placed.width, placed.height), expected) << k;
    }
    EXPECT_EQ(layout.nameArea.left(), layout.face.left());
    EXPECT_EQ(layout.nameArea.right() + 1, free.left());
    EXPECT_EQ(layout.tele.size(), CVdpEditor::KeypadPictureSize());
    EXPECT_EQ(layout.calc.left(), layout.tele.right() + 1 + 10);
    EXPECT_EQ(layout.passCodeBox.left(), layout.calc.right() + 1 + 25);
    EXPECT_EQ(layout.passCodeBox.top(), layout.face.top());
    EXPECT_GE(layout.tele.top() - 30, free.top()) << "the label above the pictures stays in the free area";
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "VDP-16160");
    EXPECT_EQ(view.shown.Get(AuxGrid::VdpSources)->GetRowHeight(0), 2 * window.fontMetrics().height() + 8);

    // Grids that need more than their equal share: each takes what shows its columns and an
    // equal part of what is left; where nothing is left they reach beyond the client's edge.
    const VdpModelRow& model = VdpFamilyTable().Rows().front();
    const QRect client(0, 0, 1200, 600);
    struct Case {
        std::array<int, kVdpGridCount> least;
        std::array<int, kVdpGridCount> widths;
    };
    for (const Case& c : {Case{{200, 280, 200, 200}, {width, width, width, width}},
                          Case{{260, 300, 280, 260}, {272, 312, 292, 272}},
                          Case{{300, 320, 340, 350}, {300, 320, 340, 350}}}) {
        const CVdpEditor::FaceLayout widened =
            CVdpEditor::ComputeFaceLayout(client, QSize(10, 16), layout.face, layout.free, model, c.least);
        int left = 10;
        for (size_t k = 0; k < c.widths.size(); ++k) {
            EXPECT_EQ(widened.grids[k].x(), left) << c.least[0] << " " << k;
            EXPECT_EQ(widened.grids[k].width(), c.widths[k]) << c.least[0] << " " << k;
            left += c.widths[k] + 10;
        }
    }

    // A "JD-4" has neither the layout pictures nor the pass-code box.
    auto jd4 = OnScreen("JD-4", "SMALL");
    EXPECT_TRUE(jd4->GetFaceLayout().tele.isEmpty());
    EXPECT_TRUE(jd4->GetFaceLayout().calc.isEmpty());
    EXPECT_TRUE(jd4->GetFaceLayout().passCodeBox.isEmpty());
    // A "VDP-30" has the box right of the device-name area.
    auto vdp30 = OnScreen("VDP-30", "THIRTY");
    EXPECT_EQ(vdp30->GetFaceLayout().passCodeBox.left(), vdp30->GetFaceLayout().nameArea.right() + 1 + 25);
}

// The end of a drag over a grid drops on the row under the point; without a drag a release is a
// click on the face.
TEST_F(VdpFaceTest, MouseOnTheGridsAndTheFace)
{
    auto editor = OnScreen("VDP-16160", "MOUSE");
    const auto& grids = editor->GetFaceLayout().grids;
    const QPoint row3 = grids[0].topLeft() + QPoint(30, 3 * kRowHeight + 5);
    view.drag = {DragKind::Sources, {kCam1, kVtr}};
    editor->OnLButtonUp(0, row3);
    EXPECT_EQ(FilledRows(*editor, VdpGrid::Sources), (std::vector<std::string>{"3:CAM1    |CAM1", "4:VTR    1|V  1"}));
    editor->OnLButtonUp(0, grids[1].topLeft() + QPoint(30, 2 * kRowHeight));
    EXPECT_EQ(FilledRows(*editor, VdpGrid::Destinations), std::vector<std::string>{}) << "sources on destinations";
    editor->OnLButtonUp(0, grids[2].topLeft() + QPoint(30, kRowHeight));
    EXPECT_EQ(FilledRows(*editor, VdpGrid::SourceGroups), (std::vector<std::string>{"1:CAM|C", "2:VTR|V"}));
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::SourceGroupList);
    view.drag = {DragKind::Destinations, {kMon1}};
    editor->OnLButtonUp(0, grids[3].topLeft() + QPoint(30, 5));
    EXPECT_EQ(FilledRows(*editor, VdpGrid::DestGroups), std::vector<std::string>{}) << "the title row";
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::DestinationGroupList);

    // Clicks: the keypad layout, the pass-code box (the code shown in the dialog), the name.
    view.drag = {};
    editor->OnLButtonUp(0, Centre(editor->GetFaceLayout().calc));
    EXPECT_EQ(editor->GetKeypadOrientation(), "CALC");
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& code = dynamic_cast<CPasscodeChangeDlg&>(dialog);
        EXPECT_EQ(code.Passcode, "000");
        EXPECT_EQ(code.Enabled, 0);
        code.Passcode = "555";
        code.Enabled = 1;
        return IDOK;
    });
    editor->OnLButtonUp(0, Centre(editor->GetFaceLayout().passCodeBox));
    EXPECT_EQ(editor->GetPassCode(), "555");
    EXPECT_EQ(editor->GetPassCodeEnabled(), 1);
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& name = dynamic_cast<CVdpNameDlg&>(dialog);
        EXPECT_EQ(name.Text, "MOUSE");
        name.Text = "QX7";
        return IDOK;
    });
    Prompts().AnswerMessage(IDOK);
    editor->OnLButtonUp(0, editor->GetFaceLayout().nameArea.bottomLeft() + QPoint(2, -2));
    EXPECT_EQ(editor->GetDeviceName(), "MOUSE");
    EXPECT_EQ(Prompts().Texts().back(),
              "Device QX7 already exists: renaming this panel to it would overwrite its stored configuration.");
    // The strip's device-name box opens the rename too; a name the store has no object for is
    // refused there and then, the panel's own name in another case is taken and shown.
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        dynamic_cast<CVdpNameDlg&>(dialog).Text = "MOUSE 2";
        return IDOK;
    });
    Prompts().AnswerMessage(IDOK);
    editor->GetStrip()->OnCommand(CStandardButtons::CommandOf(CStandardButtons::kDeviceName));
    EXPECT_EQ(editor->GetDeviceName(), "MOUSE");
    EXPECT_EQ(Prompts().Texts().back(), "There is no device MOUSE 2 in the datastore, so this panel's configuration "
                                        "cannot be stored under that name.");
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        dynamic_cast<CVdpNameDlg&>(dialog).Text = "mouse";
        return IDOK;
    });
    editor->GetStrip()->OnCommand(CStandardButtons::CommandOf(CStandardButtons::kDeviceName));
    EXPECT_EQ(editor->GetDeviceName(), "mouse");
    EXPECT_EQ(editor->GetStrip()->GetDeviceName(), "mouse");
    // Other strip commands still reach the view.
    editor->GetStrip()->OnCommand(33264);
    EXPECT_EQ(view.messages.back(), "command 33264");
}

// Whose grids each load fills: the screen's for the editor on screen, the view's build set for a
// document build (load mode 2), the editor's own for a paste's temporary; the edit copy of the
// tab left comes back with the tab.
TEST_F(VdpFaceTest, EachLoadFillsTheGridsOfWhoAsked)
{
    auto editor = OnScreen("VDP-1602", "GRIDS");
    editor->DropOnGrid(VdpGrid::Sources, 2, {DragKind::Sources, {kVtr}});
    ASSERT_EQ(editor->StoreToDataStore("GRIDS"), 1);
    CAuxGridTable& screen = *view.shown.Get(AuxGrid::VdpSources);
    CAuxGridTable& build = *view.build.Get(AuxGrid::VdpSources);
    CAuxGridTable::SetCellText(&screen, 5, 1, "ON SCREEN");

    CVdpEditor document(Context(), "JD-4");
    ASSERT_EQ(document.LoadDeviceInView("GRIDS", CRlpEditor::kLoadForSend, &view), 1);
    EXPECT_EQ(&document.GetGrid(VdpGrid::Sources), &build);
    EXPECT_EQ(build.GetValue(2, 1), kVtr);
    EXPECT_EQ(build.GetRowCount(), 320) << "the device's own model";

    CVdpEditor paste(Context(), "VDP-1602");
    paste.SetParentView(&view);
    paste.SetSourceGrid(&screen);
    ASSERT_EQ(paste.LoadDeviceWithOwnGrids("GRIDS", CRlpEditor::kLoadStored), 1);
    EXPECT_NE(&paste.GetGrid(VdpGrid::Sources), &screen);
    EXPECT_NE(&paste.GetGrid(VdpGrid::Sources), &build);
    EXPECT_EQ(paste.GetGrid(VdpGrid::Sources).GetValue(2, 1), kVtr);
    EXPECT_EQ(screen.GetValue(5, 1), "ON SCREEN") << "the screen's grids are left alone";

    // The tab left keeps the unsaved edit; coming back reads it and drops the edit copy.
    CEditSessionList sessions;  // the device's tab
    editor->ShowSession(&sessions.Open("GRIDS"));
    editor->DropOnGrid(VdpGrid::Sources, 7, {DragKind::Sources, {kCam}});
    editor->StoreEditCopy();
    EXPECT_TRUE(Stored(CModelNames::MakeEditCopyName("GRIDS")));
    ASSERT_EQ(editor->LoadDeviceInView("GRIDS", CRlpEditor::kLoadEditCopy), 1);
    EXPECT_EQ(FilledRows(*editor, VdpGrid::Sources), (std::vector<std::string>{"2:VTR    1|V  1", "7:CAM    1|C  1"}));
    EXPECT_FALSE(Stored(CModelNames::MakeEditCopyName("GRIDS")));
}

// The rename dialog takes sixteen characters.
TEST(VdpNameDialog, TakesSixteenCharacters)
{
    CVdpNameDlg name;
    name.Text = "PANEL";
    int maxLength = 0;
    QTimer::singleShot(0, [&maxLength] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        auto* edit = window->findChild<QLineEdit*>("1010");
        ASSERT_NE(edit, nullptr);
        maxLength = edit->maxLength();
        edit->setText("SEVENTEEN CHARS X");
        window->accept();
    });
    EXPECT_EQ(name.RunModal(), IDOK);
    EXPECT_EQ(maxLength, 16);
    EXPECT_EQ(name.Text, "SEVENTEEN CHARS ");
}

// The face of a "VDP-16160" (both pictures, the box) and of a "JD-4", as pictures under the
// build tree (tests/panels/rlp_vdp/artefacts). The code itself never shows.
TEST_F(VdpFaceTest, Screenshots)
{
    auto editor = OnScreen("VDP-16160", "STUDIO VDP");
    editor->SetKeypadOrientation("CALC");
    editor->SetPassCode("123");
    editor->SetPassCodeEnabled(1);
    window.paint = [&](QPainter& painter) { editor->DrawPanel(painter, view); };
    window.show();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(SaveArtefact(shot, "vdp16160.png"));
    const CVdpEditor::FaceLayout& layout = editor->GetFaceLayout();
    EXPECT_EQ(QColor(shot.pixel(layout.passCodeBox.left() + 3, layout.passCodeBox.top() + 3)), QColor(230, 230, 230));
    EXPECT_EQ(QColor(shot.pixel(layout.calc.topLeft())), QColor(64, 64, 64)) << "the chosen layout";
    EXPECT_EQ(QColor(shot.pixel(layout.tele.topLeft())), QColor(160, 160, 160)) << "the other, dimmed";
    editor->SetPassCode("987");
    EXPECT_EQ(Draw(*editor), Draw(*editor));
    const QImage other = Draw(*editor);
    editor->SetPassCode("123");
    EXPECT_EQ(Draw(*editor), other) << "another code draws the same face";
    window.hide();

    auto jd4 = OnScreen("JD-4", "STUDIO JD");
    window.paint = [&](QPainter& painter) { jd4->DrawPanel(painter, view); };
    window.show();
    EXPECT_TRUE(SaveArtefact(window.grab().toImage(), "jd4.png"));
    window.hide();
}

}  // namespace
}  // namespace velk::test
