// The dialog and table fitting shared by every dialog (offscreen).
#include <gtest/gtest.h>

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/DialogFit.h"

namespace {

TEST(DialogFit, ColumnsWidenToTitlesAndCellsAndHiddenOnesStayHidden)
{
    QTableWidget table(1, 4);
    table.setHorizontalHeaderLabels({"A rather long title", "x", "hidden", "one"});
    table.setItem(0, 1, new QTableWidgetItem("a cell much wider than its title"));
    // The minimum section size is the smallest width a section may take, so it goes down before
    // column 3 is made one pixel wide.
    table.horizontalHeader()->setMinimumSectionSize(1);
    table.setColumnWidth(0, 10);
    table.setColumnWidth(1, 10);
    // Widths 0 and 1 both count as hidden: the fit must leave them alone even though the titles
    // would need more room.
    table.setColumnWidth(2, 0);
    table.setColumnWidth(3, 1);
    // The second argument is a number of rows to make room for: the height check below wants three
    // default rows although the table holds one.
    velk::FitTable(table, 3);
    const QFontMetrics metrics(table.horizontalHeader()->font());
    EXPECT_GT(table.columnWidth(0), metrics.horizontalAdvance("A rather long title"));
    EXPECT_GT(table.columnWidth(1), QFontMetrics(table.font()).horizontalAdvance("a cell much wider than its title"));
    EXPECT_EQ(table.columnWidth(2), 0);
    EXPECT_EQ(table.columnWidth(3), 1);
    EXPECT_FALSE(table.horizontalHeader()->highlightSections());
    EXPECT_GE(table.minimumWidth(), table.horizontalHeader()->length());
    EXPECT_GE(table.minimumHeight(), 3 * table.verticalHeader()->defaultSectionSize());
    // A column already wide enough keeps its width.
    table.setColumnWidth(0, 900);
    velk::FitColumns(table);
    EXPECT_EQ(table.columnWidth(0), 900);
}

TEST(DialogFit, DialogGetsACloseBoxOnlyAndTheSizeItsContentsAndTitleNeed)
{
    QDialog dialog;
    // The title is far wider than the "Hi" label, so the width has to come from the title and the
    // height from the layout.
    dialog.setWindowTitle("A title much longer than what the dialog shows");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Hi", &dialog));
    velk::FitDialog(dialog);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.width(), velk::TitleWidth(dialog));
    EXPECT_EQ(dialog.height(), layout->totalSizeHint().height());

    QDialog frameless(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    // A frameless dialog that already has a fixed size must come through with both the flag and
    // the size untouched.
    frameless.setFixedSize(50, 40);
    velk::FitDialog(frameless);
    EXPECT_TRUE(frameless.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frameless.size(), QSize(50, 40));
}

}  // namespace
