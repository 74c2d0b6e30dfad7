// The Qt face of the auxiliary grids: it follows its table, the keypad grids copy and paste
// cells through the program's own clipboard format, the grid's own commands per view (right
// click, Delete key, menu 446, double click), and a screenshot of the working view with the
// VDP panel's four grids as the VDP editor places them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PdfPages.h"
#include "RecordingEditor.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/views/AuxGridView.h"
#include "app/views/WorkingView.h"

namespace {

TEST(AuxGridViewTest, ViewFollowsItsTable)
{
    QWidget parent;
    CAuxGridTable table(AuxGrid::Mkp48Sources);
    CAuxGridView view(table, &parent);
    parent.show();
    EXPECT_EQ(view.objectName(), "8232");
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.model()->rowCount(), 642);
    EXPECT_EQ(view.model()->columnCount(), 4);
    EXPECT_EQ(view.columnWidth(0), 30);
    // Measured on its text, with the room the cell keeps around it.
    EXPECT_GT(view.columnWidth(1), view.fontMetrics().horizontalAdvance(" Source Devices "));
    EXPECT_EQ(view.rowHeight(5), 16);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), "Source Devices");
    EXPECT_EQ(view.model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(view.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));

    table.SetPlacement({20, 30, 200, 150});
    table.SetVisible(true);
    table.SetValue(3, 1, "CAM1");
    EXPECT_TRUE(view.isVisible());
    // Placed where the table says, and never so narrow that a column hides behind the scroll bar.
    EXPECT_EQ(view.geometry().topLeft(), QPoint(20, 30));
    EXPECT_EQ(view.height(), 150);
    EXPECT_GT(view.width(), 200);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    table.SetPlacement({20, 30, 600, 150});
    EXPECT_EQ(view.geometry(), QRect(20, 30, 600, 150));
    EXPECT_EQ(view.model()->index(3, 1).data().toString(), "CAM1");
    table.SetRowCount(20);
    EXPECT_EQ(view.model()->rowCount(), 21);
}

TEST(AuxGridViewTest, KeypadGridsCopyAndPasteCellsBetweenThem)
{
    QWidget parent;
    CAuxGridTable from(AuxGrid::KeypadDestinations);
    CAuxGridTable to(AuxGrid::KeypadDestinations);
    CAuxGridTable sources(AuxGrid::KeypadSources);
    CAuxGridView fromView(from, &parent);
    CAuxGridView toView(to, &parent);
    CAuxGridView sourcesView(sources, &parent);
    from.SetValue(4, 1, "VTR1");
    from.SetValue(5, 1, "VTR2");

    fromView.selectionModel()->select(QItemSelection(from.GetRowCount() ? fromView.model()->index(4, 1) : QModelIndex(),
                                                     fromView.model()->index(5, 1)),
                                      QItemSelectionModel::Select);
    QTest::keyClick(&fromView, Qt::Key_X, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime && mime->hasFormat(CAuxGridView::kMimeType));
    EXPECT_EQ(from.GetValue(4, 1), "");  // cut

    toView.setCurrentIndex(toView.model()->index(10, 2));
    QTest::keyClick(&toView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(to.GetValue(10, 2), "VTR1");
    EXPECT_EQ(to.GetValue(11, 2), "VTR2");

    // The source grid does not take part.
    sourcesView.setCurrentIndex(sourcesView.model()->index(1, 1));
    QTest::keyClick(&sourcesView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sources.GetValue(1, 1), "");

    // A clipboard block that is cut short is refused whole.
    auto* broken = new QMimeData;
    broken->setData(CAuxGridView::kMimeType, mime->data(CAuxGridView::kMimeType).left(9));
    QApplication::clipboard()->setMimeData(broken);
    toView.setCurrentIndex(toView.model()->index(20, 1));
    toView.Paste();
    EXPECT_EQ(to.GetValue(20, 1), "");
}

// A grid on screen with six named rows, in the view the test names.
class GridCommandsTest : public ::testing::Test {
protected:
    void Show(AuxGrid grid, const std::string& view)
    {
        grid_.reset();  // the view reads its table until it goes
        table = std::make_unique<CAuxGridTable>(grid);
        for (int row = 1; row <= 6; ++row)
            table->SetValue(row, 1, "SRC" + std::to_string(row));
        table->SetPlacement({0, 0, 300, 300});
        table->SetVisible(true);
        table->SetRowOwner({[this](int row) { told.push_back("clear " + std::to_string(row)); },
                            [this](int row, int, int flag) {
                                told.push_back("inherit " + std::to_string(row) + " " + std::to_string(flag));
                            }});
        grid_ = std::make_unique<CAuxGridView>(*table, &parent);
        grid_->SetViewNameSource([view] { return view; });
        parent.resize(320, 320);
        parent.show();
        QCoreApplication::processEvents();
    }

    QPoint Cell(int row, int column) const { return grid_->visualRect(grid_->model()->index(row, column)).center(); }
    void RightClick(int row, int column) { QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, Cell(row, column)); }
    void Click(int row, int column, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, keys, Cell(row, column));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 1; row <= 6; ++row)
            names.push_back(table->GetValue(row, 1));
        return names;
    }

    QWidget parent;
    std::unique_ptr<CAuxGridTable> table;
    std::unique_ptr<CAuxGridView> grid_;
    std::vector<std::string> told;
};

// Under the VDP panels and in the exclude lists a right click blanks the rows at once and the
// Delete key does nothing.
TEST_F(GridCommandsTest, ElsewhereARightClickDeletesAndTheDeleteKeyDoesNothing)
{
    for (const auto& [grid, view] : {std::pair{AuxGrid::VdpSources, "VDP-1605"}, std::pair{AuxGrid::SourceExclude, "RLP-SD16"}}) {
        SCOPED_TRACE(view);
        Show(grid, view);
        Click(2, 1);
        QTest::keyClick(grid_.get(), Qt::Key_Delete);
        EXPECT_EQ(table->GetValue(2, 1), "SRC2");
        RightClick(3, 1);
        EXPECT_EQ(table->GetValue(3, 1), "") << "the row under the click";
        Click(4, 0);
        Click(5, 0, Qt::ControlModifier);
        EXPECT_EQ(grid_->Selection().wholeRows, (std::vector<int>{4, 5})) << "the row numbers select whole rows";
        RightClick(4, 1);
        EXPECT_EQ(Names(), (std::vector<std::string>{"SRC1", "SRC2", "", "", "", "SRC6"}));
        RightClick(0, 1);
        EXPECT_EQ(table->GetValue(0, 1), GetAuxGridShape(grid).kind == AuxGridShape::Kind::Vdp ? "" : GetAuxGridShape(grid).title)
            << "the header row is never blanked";
        EXPECT_TRUE(told.empty()) << "nobody is told";
        EXPECT_EQ(grid_->ContextMenu(), nullptr);
    }
}

// In the template panels' views the Delete key deletes, a right click opens menu 446 on a data
// cell and deletes nothing; "Inheriting" rows are protected; the owner hears of every command.
TEST_F(GridCommandsTest, TemplateViewsUseTheMenuAndTheDeleteKey)
{
    Show(AuxGrid::Mkp48Sources, "MKP-48");
    table->SetValue(5, 3, "  Inheriting");
    Click(2, 1);
    QTest::keyClick(grid_.get(), Qt::Key_Delete);
    EXPECT_EQ(table->GetValue(2, 1), "");
    Click(5, 1);
    QTest::keyClick(grid_.get(), Qt::Key_Delete);
    EXPECT_EQ(table->GetValue(5, 1), "SRC5") << "an inheriting row is protected";

    RightClick(3, 1);
    ASSERT_NE(grid_->ContextMenu(), nullptr);
    EXPECT_TRUE(grid_->ContextMenu()->isVisible());
    EXPECT_EQ(grid_->ContextMenu()->title(), "Grid");
    QStringList items;
    for (QAction* action : grid_->ContextMenu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Delete (DEL)", "&Inherit", "No Inherit"}));
    EXPECT_EQ(table->GetValue(3, 1), "SRC3") << "the menu deletes nothing by itself";
    grid_->ContextMenu()->actions().at(1)->trigger();
    grid_->ContextMenu()->hide();
    Click(5, 1);
    grid_->OnGridCommand(kAuxGridInheritCommand);
    grid_->OnGridCommand(kAuxGridNoInheritCommand);
    grid_->OnGridCommand(kAuxGridDeleteCommand);
    Click(6, 1);  // the first click of a double click
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, Cell(6, 1));
    EXPECT_EQ(told, (std::vector<std::string>{"clear 2", "inherit 3 1", "inherit 5 0", "inherit 6 -1"}));

    RightClick(0, 1);
    EXPECT_FALSE(grid_->ContextMenu()->isVisible()) << "no menu on a header cell";
}

TEST_F(GridCommandsTest, CellUnderADropAndTheWidthForThreeTexts)
{
    Show(AuxGrid::VdpDestinations, "VDP-1605");
    int row = 0;
    int column = 0;
    grid_->OnLButtonUpCell(grid_->viewport()->mapTo(grid_.get(), Cell(3, 2)), row, column);
    EXPECT_EQ(std::pair(row, column), std::pair(3, 2));
    grid_->OnLButtonUpCell(grid_->viewport()->mapTo(grid_.get(), Cell(0, 1)), row, column);
    EXPECT_EQ(std::pair(row, column), std::pair(-1, -1)) << "a header is no cell";
    grid_->OnLButtonUpCell(QPoint(-5, 10), row, column);
    EXPECT_EQ(std::pair(row, column), std::pair(-1, -1));

    QRect rect(12, 14, 500, 200);
    grid_->FitWidthToText(rect, {"", "", ""});
    // The widest row number and 50 pixels, or what the grid's columns need when that is more.
    const int expected = grid_->fontMetrics().horizontalAdvance("99999") + 50;
    EXPECT_EQ(rect.topLeft(), QPoint(12, 14));
    EXPECT_EQ(rect.height(), 200);
    EXPECT_GE(rect.width(), expected);
    EXPECT_EQ(grid_->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid_->geometry(), rect) << "the grid follows its placement";
}

TEST(WorkingViewScreenshotTest, VdpPanelWithItsFourGrids)
{
    CVelkApp app;
    std::vector<std::string> log;
    CWorkingView view(app);
    auto& vdp = view.Editors().Emplace<RecordingEditor>("CVdpEditor", "vdp", log);
    view.OnInitialUpdate();
    // What the VDP editor does while it draws: the panel face, and its grids placed beside it.
    vdp.draw = [&view](QPainter& dc, CEditorHost&) {
        dc.fillRect(QRect(10, 10, 300, 180), QColor(60, 60, 70));
        dc.setPen(Qt::white);
        dc.drawText(QRect(10, 10, 300, 180), Qt::AlignCenter, "VDP-1605");
        const AuxGrid grids[] = {AuxGrid::VdpSources, AuxGrid::VdpDestinations, AuxGrid::VdpSourceGroups,
                                 AuxGrid::VdpDestGroups};
        for (int i = 0; i < 4; ++i)
            view.Grid(grids[i], 1)->SetPlacement({330 + (i % 2) * 230, 10 + (i / 2) * 250, 220, 240});
    };
    app.Navigation.CurrentViewName = "VDP-1605";
    view.resize(800, 520);
    view.show();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    const QString path = velk::test::TestOutputFolder() + "/WorkingViewVdp.png";
    ASSERT_TRUE(shot.save(path));
    RecordProperty("screenshot", path.toStdString());

    // The view's grey, the panel, and each grid's grey header cell at its place.
    EXPECT_EQ(QColor(shot.pixel(700, 515)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(60, 60, 70));
    for (const QPoint corner : {QPoint(333, 30), QPoint(563, 30), QPoint(333, 280), QPoint(563, 280)}) {
        const QPoint inView = view.viewport()->mapTo(&view, corner);
        EXPECT_TRUE(view.GridView(AuxGrid::VdpSources)->isVisible());
        const QColor colour(shot.pixel(inView.x(), inView.y() + 20));
        EXPECT_EQ(colour, QColor(192, 192, 192)) << corner.x() << "," << corner.y();
    }
    for (AuxGrid hidden : {AuxGrid::SourceExclude, AuxGrid::Mkp48Sources, AuxGrid::KeypadDestinations})
        EXPECT_FALSE(view.GridView(hidden)->isVisible());
}

}  // namespace
