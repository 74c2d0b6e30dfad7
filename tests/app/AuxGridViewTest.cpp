// The Qt face of the auxiliary grids: it follows its table, the keypad grids copy and paste
// cells through the program's own clipboard format, and a screenshot of the working view with
// the VDP panel's four grids as the VDP editor places them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include "RecordingEditor.h"
#include "app/VelkApp.h"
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
    EXPECT_EQ(view.columnWidth(1), view.fontMetrics().horizontalAdvance(" Source Devices "));
    EXPECT_EQ(view.rowHeight(5), 16);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), "Source Devices");
    EXPECT_EQ(view.model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(view.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));

    table.SetPlacement({20, 30, 200, 150});
    table.SetVisible(true);
    table.SetValue(3, 1, "CAM1");
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.geometry(), QRect(20, 30, 200, 150));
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
    app.CurrentViewName = "VDP-1605";
    view.resize(800, 520);
    view.show();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    const QString path = QDir::current().absoluteFilePath("WorkingViewVdp.png");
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
