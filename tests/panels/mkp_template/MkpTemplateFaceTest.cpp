// The template panels' screen face: where the keys and the source grid go, the grid's shape,
// what the mouse does on the face, the dialog's window, and a picture of each face.
#include <string>

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "panels/Artefacts.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/MkpTemplateFixture.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "platform/DialogButtons.h"

namespace velk::test {
namespace {

class MkpTemplateFaceTest : public MkpTemplateFixture {
protected:
    // The editor the working view holds, with the view's source grid of its model.
    std::unique_ptr<CMkpTemplateEditor> OnScreen(const std::string& name, const std::string& model)
    {
        window.resize(1000, 700);
        view.window = &window;
        auto editor = Editor(model);
        view.held.push_back(editor.get());
        editor->SetParentView(&view);
        const AuxGrid grid = model == "MKP-32" ? AuxGrid::Mkp32Sources : AuxGrid::Mkp48Sources;
        editor->SetSourceGrid(&view.shown.Create(grid));
        view.build.Create(grid);
        if (!Listed(name))
            AddPanel(name, model);
        EXPECT_EQ(editor->LoadDeviceWithController(name, CRlpEditor::kLoadStored, controller), 1);
        return editor;
    }

    QImage Paint(CMkpTemplateEditor& editor)
    {
        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QPainter dc(&picture);
        editor.DrawPanel(dc, view);
        return picture;
    }

    static QPoint Centre(const CMkpTemplateEditor& editor, int key, bool upper)
    {
        const ButtonRect rect = editor.GetButtons().GetButtonRect(key);
        const int quarter = (rect.bottom - rect.top) / 4;
        return {(rect.left + rect.right) / 2, upper ? rect.top + quarter : rect.bottom - quarter};
    }

    QWidget window;
    TestEditorHost view;
};

// Two rows of eight keys of a twentieth of the width, 10 pixels in and under the strip; the
// grid under them, as wide as its model asks; the strip's captions.
TEST_F(MkpTemplateFaceTest, KeysAndGridFollowTheWindowsWidth)
{
    struct Case {
        const char* model;
        int bottomMargin;
        int widthTenths;
        const char* title;
    };
    for (const Case& c : {Case{"MKP-48", 20, 40, "MKP - 48"}, Case{"MKP-32", 65, 34, "MKP - 32"}}) {
        SCOPED_TRACE(c.model);
        auto editor = OnScreen("PANEL", c.model);
        QImage picture = Paint(*editor);
        const int s = 1000 / 20;
        const ButtonRect first = editor->GetButtons().GetButtonRect(0);
        EXPECT_EQ(first.left, 10);
        EXPECT_EQ(first.right - first.left, s);
        const ButtonRect ninth = editor->GetButtons().GetButtonRect(9);
        EXPECT_EQ(ninth.left, 10 + s);
        EXPECT_EQ(ninth.top, first.top + s);
        EXPECT_EQ(editor->GetFaceRect(), QRect(0, first.top, 20 * s, 2 * s));
        QPainter dc(&picture);
        const int width = c.widthTenths * dc.fontMetrics().horizontalAdvance("SourcesSources") / 10;
        EXPECT_EQ(editor->GetGridRect(), QRect(20, ninth.bottom + 30, width, 700 - c.bottomMargin - (ninth.bottom + 30)));
        const CAuxGridTable& grid = *editor->GetSourceGrid();
        EXPECT_EQ(grid.GetPlacement().y, ninth.bottom + 30);
        ASSERT_NE(editor->GetStrip(), nullptr);
        EXPECT_EQ(editor->GetStrip()->GetDeviceType(), c.title);
        store.RemoveDevice("PANEL");
    }
}

// The grid as a load sets it up: rows, headers, page shading on the MKP-48, button rows on the
// MKP-32, names blank until something is read; a document build fills the view's build grid.
TEST_F(MkpTemplateFaceTest, SourceGridShape)
{
    auto editor = OnScreen("PANEL", "MKP-48");
    const CAuxGridTable& grid = *editor->GetSourceGrid();
    EXPECT_EQ(grid.GetRowCount(), 640);
    EXPECT_EQ(grid.GetColCount(), 3);
    EXPECT_EQ(grid.GetCell(0, 0), (CAuxGridTable::Cell{"Sources             ", AuxRgb(192, 192, 192), AuxRgb(182, 0, 0)}));
    EXPECT_EQ(grid.GetValue(0, 3), "Inherit\nFrom Template");
    EXPECT_EQ(grid.GetCell(1, 0), (CAuxGridTable::Cell{"Page  1 Source    1", AuxRgb(192, 192, 192), AuxRgb(0, 0, 100)}));
    EXPECT_EQ(grid.GetCell(33, 0), (CAuxGridTable::Cell{"Page  2 Source    1", AuxRgb(128, 128, 128), AuxRgb(255, 255, 255)}));
    EXPECT_EQ(grid.GetValue(640, 0), "Page 20 Source   32");
    EXPECT_EQ(grid.GetValue(640, 1), "");
    EXPECT_EQ(grid.GetColWidth(3).measuredText, " From Template ");
    EXPECT_EQ(grid.GetColWidth(0).measuredText, " Page 20 Source   32 ");

    editor->DropOnGrid(1, {"VTR    3"});
    ASSERT_EQ(editor->StoreToDataStore("PANEL"), 1);
    ASSERT_EQ(editor->LoadDeviceWithController("PANEL", CRlpEditor::kLoadForSend, controller), 1);
    EXPECT_EQ(view.build.Get(AuxGrid::Mkp48Sources)->GetValue(1, 1), "VTR    3") << "a build fills the build grid";
    EXPECT_EQ(grid.GetValue(1, 1), "VTR    3") << "the screen's grid as the last tab load left it";

    auto mkp32 = OnScreen("P32", "MKP-32");
    const CAuxGridTable& buttons = *mkp32->GetSourceGrid();
    EXPECT_EQ(buttons.GetRowCount(), 32);
    EXPECT_EQ(buttons.GetCell(0, 0).value, "Sources    ");
    EXPECT_EQ(buttons.GetCell(32, 0), (CAuxGridTable::Cell{"Button   32", AuxRgb(192, 192, 192), AuxRgb(0, 0, 100)}));
}

// Drops from the view on the grid, the default-destination box and keys; a right click; a
// double click on a key while a template is named.
TEST_F(MkpTemplateFaceTest, MouseOnTheFace)
{
    StoreTemplate(kGoldens[0]);
    auto editor = OnScreen("PANEL", "MKP-48");
    Paint(*editor);
    view.rowAt = [](AuxGrid grid, QPoint point) { return grid == AuxGrid::Mkp48Sources ? point.y() / 16 : -1; };
    view.drag = Drag(kSources, {"CAM1    "});
    editor->OnLButtonUp(0, editor->GetGridRect().topLeft() + QPoint(5, 3 * 16 + 2));
    EXPECT_EQ(editor->GetButtons().GetAuxDevice(18), 12) << "row 3";
    EXPECT_EQ(editor->GetSourceGrid()->GetValue(3, 2), "C1  ");

    editor->OnLButtonUp(0, Centre(*editor, 1, false));
    EXPECT_EQ(Key(*editor, 1), "1 1 12 -1");
    view.drag = Drag(kDestinations, {"REC    2"});
    editor->OnLButtonUp(0, Centre(*editor, 2, true));
    EXPECT_EQ(editor->GetDefaultDestination(), 8);
    EXPECT_EQ(editor->GetStrip()->GetDefaultDestination(), "REC    2");
    view.drag = DeviceDrag{kFunctions, {"Chop"}, {"Panel Functions"}};
    editor->OnLButtonUp(0, Centre(*editor, 3, true));
    EXPECT_EQ(Key(*editor, 3), "8 0 -1 -1") << "the function of the group it came with";
    EXPECT_EQ(editor->GetCurrentButton(), 3);

    view.drag = {};
    editor->OnRButtonDown(0, Centre(*editor, 1, false));
    EXPECT_EQ(Key(*editor, 1), "1 1 -1 -1");
    editor->OnLButtonDblClk(0, Centre(*editor, 2, true));
    EXPECT_EQ(editor->GetButtons().IsInherited(2), 0) << "no template named";
    editor->ChooseTemplate("PNL2");
    editor->OnLButtonDblClk(0, Centre(*editor, 2, true));
    EXPECT_EQ(editor->GetButtons().IsInherited(2), 1);
    editor->OnMouseMove(0, Centre(*editor, 5, true));
    EXPECT_EQ(editor->GetHoverKey(), 5);
    editor->OnMouseMove(0, QPoint(1, 1));
    EXPECT_EQ(editor->GetHoverKey(), -1);
}

// Dialog 409's window: the candidates sorted, the current template selected ("None" without
// one), OK takes the selection.
TEST_F(MkpTemplateFaceTest, SelectTemplateWindow)
{
    CTemplatePanelSelectDlg data;
    data.Candidates = {"PNL2", "None", "ALPHA"};
    CTemplatePanelSelectWindow window(data);
    EXPECT_EQ(window.windowTitle(), "Select Panel For Template");
    QListWidget* list = window.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "ALPHA");
    EXPECT_EQ(list->currentItem()->text(), "None");
    list->setCurrentRow(2);
    ResultButton(window, IDOK)->click();
    EXPECT_EQ(window.result(), IDOK);
    EXPECT_EQ(data.TemplateName, "PNL2");

    data.TemplateName = "PNL2";
    CTemplatePanelSelectWindow again(data);
    EXPECT_EQ(again.List()->currentItem()->text(), "PNL2");
    again.List()->setCurrentRow(1);
    again.accept();
    EXPECT_EQ(data.TemplateName, "");
    EXPECT_TRUE(SaveArtefact(again, "template_select_409.png"));
}

// A picture of each face, filled with a template in use: for a person to look at.
TEST_F(MkpTemplateFaceTest, Screenshots)
{
    for (const Golden& golden : kGoldens) {
        StoreTemplate(golden);
        auto editor = OnScreen(golden.device, golden.model);
        Paint(*editor);
        Fill(*editor, golden);
        const QImage picture = Paint(*editor);
        const ButtonRect key = editor->GetButtons().GetButtonRect(0);
        EXPECT_NE(picture.pixelColor(key.left + 2, key.top + 2), QColor(Qt::gray));
        EXPECT_TRUE(SaveArtefact(picture, std::string("template_") + golden.model + ".png"));
    }
}

}  // namespace
}  // namespace velk::test
