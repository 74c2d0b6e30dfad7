/*
 * Sizes dialogs and tables from the measures of the current font and style. FitTable first widens
 * the columns, then raises the table's minimum size. FitDialog then reads those minimums through
 * the layout, so a table has to be fitted before its dialog.
 */
#include "platform/DialogFit.h"

#include <algorithm>

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTableView>

namespace velk {

namespace {

// Window managers draw the title bar's icon and buttons about as wide as the bar is high.
constexpr int kTitleBarButtons = 5;

int AvailableScreenWidth(const QWidget& widget)
{
    // 0 stands for no screen at all, and FitTable then leaves the width unbounded.
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}

}  // namespace

int TitleWidth(const QDialog& dialog)
{
    // Title bars commonly show the title in bold.
    QFont font = dialog.font();
    font.setBold(true);
    // The larger of the style's bar height and the bold font's height plus 4 counts as the bar.
    // With a bar of 24 pixels, 5 * 24 = 120 are added to the title's own width.
    const int bar = std::max(dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog),
                             QFontMetrics(font).height() + 4);
    return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarButtons * bar;
}

void FitDialog(QDialog& dialog)
{
    // A frameless dialog has no title bar to trim; Qt would drop the frameless hint beside a title.
    const bool frameless = dialog.windowFlags().testFlag(Qt::FramelessWindowHint);
    // Changing the flags hides a window that is already shown, so this belongs before the dialog
    // is shown.
    if (!frameless)
        dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setSizeGripEnabled(false);
    QSize size = dialog.size();
    if (QLayout* layout = dialog.layout()) {
        // Brings the layout up to date with the controls' present contents before its hints are
        // read.
        layout->activate();
        size = layout->totalSizeHint().expandedTo(layout->totalMinimumSize()).expandedTo(dialog.minimumSize());
    }
    if (!frameless)
        size.setWidth(std::max(size.width(), TitleWidth(dialog)));
    dialog.setFixedSize(size);
}

void FitColumns(QTableView& table)
{
    QHeaderView& header = *table.horizontalHeader();
    header.setHighlightSections(false);
    for (int column = 0; column < header.count(); ++column) {
        // Hidden columns report size 0. Widening one of 1 pixel would bring it into view.
        if (table.isColumnHidden(column) || header.sectionSize(column) <= 1)
            continue;
        // The table view keeps its own measure protected; the item view's is the same call.
        const int cells = static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column);
        const int wanted = std::max(header.sectionSizeHint(column), cells);
        if (header.sectionSize(column) < wanted)
            table.setColumnWidth(column, wanted);
    }
}

void FitTable(QTableView& table, int rows)
{
    FitColumns(table);
    const int frame = 2 * table.frameWidth();
    const int scrollBar = table.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    const QHeaderView& across = *table.horizontalHeader();
    const QHeaderView& down = *table.verticalHeader();
    // isHidden() tells whether the header was hidden on purpose. isVisible() would be false for
    // any header while the dialog is not yet shown.
    const int titles = down.isHidden() ? 0 : down.sizeHint().width();
    int width = frame + titles + across.length() + scrollBar;
    // On a screen 1920 pixels wide the table asks for at most 1728.
    if (const int screen = AvailableScreenWidth(table); screen > 0)
        width = std::min(width, screen * 9 / 10);
    table.setMinimumWidth(std::max(table.minimumWidth(), width));
    if (rows <= 0)
        return;
    // The tallest row stands for all of them, so the height suffices whichever rows are in view.
    int rowHeight = down.defaultSectionSize();
    for (int row = 0; row < down.count(); ++row)
        rowHeight = std::max(rowHeight, down.sectionSize(row));
    const int height = frame + (across.isHidden() ? 0 : across.sizeHint().height()) + rows * rowHeight;
    table.setMinimumHeight(std::max(table.minimumHeight(), height));
}

}  // namespace velk
