#pragma once
// Whether a window's texts show whole: every shown label, button, group title, table header,
// grid header and tree entry measured with the font it is drawn in, in the rectangle it was laid
// out in. One line a fault, for a person to read.

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTreeView>

#include "app/views/AuxGridView.h"

namespace velk::test::textfit {

// What does not show whole, one line each.
using Faults = std::vector<std::string>;

inline std::string Name(const QWidget& widget)
{
    return std::string(widget.metaObject()->className()) + " " + widget.objectName().toStdString();
}

// A text of one or more lines in a rectangle of the given size, with the room the widget's style
// keeps around it.
inline bool Fits(const QFontMetrics& metrics, const QString& text, QSize room)
{
    const QStringList lines = text.split('\n');
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return width <= room.width() && static_cast<int>(lines.size()) * metrics.lineSpacing() <= room.height();
}

inline void CheckLabel(const QLabel& label, Faults& faults)
{
    const QString text = label.text();
    if (text.isEmpty() || label.textFormat() == Qt::RichText)
        return;
    const QRect room = label.contentsRect();
    const bool fits = label.wordWrap() ? label.heightForWidth(room.width()) <= room.height()
                                       : Fits(label.fontMetrics(), text, room.size());
    if (!fits)
        faults.push_back(Name(label) + " label \"" + text.toStdString() + "\"");
    // Nothing beside it stands on its text.
    if (label.wordWrap() || !label.parentWidget())
        return;
    const int textWidth = label.fontMetrics().horizontalAdvance(text);
    const QRect inked(label.geometry().topLeft() + room.topLeft(), QSize(textWidth, room.height()));
    for (const QWidget* sibling : label.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling != &label && sibling->isVisible() && sibling->geometry().intersects(inked))
            faults.push_back(Name(label) + " label \"" + text.toStdString() + "\" under " + Name(*sibling));
}

// A push button's caption inside its bevel; a check box's beside its indicator.
inline void CheckButton(const QAbstractButton& button, Faults& faults)
{
    if (button.text().isEmpty())
        return;
    const QStyle& style = *button.style();
    const int caption = button.fontMetrics().horizontalAdvance(QString(button.text()).remove('&'));
    int needed = 0;
    if (qobject_cast<const QPushButton*>(&button))
        needed = caption + 2 * style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) / 2 +
                 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    else
        needed = button.sizeHint().width();
    if (needed > button.width())
        faults.push_back(Name(button) + " button \"" + button.text().toStdString() + "\" needs " +
                         std::to_string(needed) + " has " + std::to_string(button.width()));
}

inline void CheckGroupBox(const QGroupBox& group, Faults& faults)
{
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    if (group.fontMetrics().horizontalAdvance(group.title()) > label.width() || label.right() > group.width())
        faults.push_back(Name(group) + " group \"" + group.title().toStdString() + "\"");
}

// The column titles of a table's header, each in its section with the header's margins; a
// table without titles (a grid of cells) leaves no empty strip beside its columns.
inline void CheckHeader(const QTableView& table, Faults& faults)
{
    const QHeaderView& header = *table.horizontalHeader();
    if (header.isHidden()) {
        if (header.length() < table.viewport()->width())
            faults.push_back(Name(table) + ": an empty strip of " +
                             std::to_string(table.viewport()->width() - header.length()) + " beside the columns");
        return;
    }
    const QFontMetrics metrics(header.font());
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column) || header.sectionSize(column) <= 1)
            continue;
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString();
        if (metrics.horizontalAdvance(title) + margins > header.sectionSize(column))
            faults.push_back(Name(table) + " column " + std::to_string(column) + " \"" + title.toStdString() +
                             "\" needs " + std::to_string(metrics.horizontalAdvance(title) + margins) + " has " +
                             std::to_string(header.sectionSize(column)));
    }
}

// The header cells of an auxiliary grid (its first row and first column) in their cells.
inline void CheckGridHeaders(const CAuxGridView& grid, Faults& faults)
{
    const QAbstractItemModel& model = *grid.model();
    const QFontMetrics metrics(grid.font());
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    auto check = [&](int row, int column) {
        const QString text = model.data(model.index(row, column), Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty() || grid.isColumnHidden(column) || grid.isRowHidden(row))
            return;
        // A cell is drawn inside the grid line that closes it on the right and at the bottom.
        const int line = grid.showGrid() ? 1 : 0;
        const QSize room(grid.columnWidth(column) - line - margin, grid.rowHeight(row) - line);
        if (!Fits(metrics, text, room))
            faults.push_back(Name(grid) + " cell " + std::to_string(row) + "," + std::to_string(column) + " \"" +
                             text.toStdString() + "\"");
    };
    for (int column = 0; column < model.columnCount(); ++column)
        check(0, column);
    for (int row = 1; row < model.rowCount(); ++row)
        check(row, 0);
    if (grid.horizontalScrollBar()->maximum() > 0)
        faults.push_back(Name(grid) + ": columns behind the scroll bar");
}

// The entries of a tree (a docking pane's), each inside the pane.
inline void CheckTree(const QTreeView& tree, Faults& faults)
{
    const int needed = static_cast<const QAbstractItemView&>(tree).sizeHintForColumn(0);
    if (needed > tree.viewport()->width())
        faults.push_back(Name(tree) + " entries need " + std::to_string(needed) + " have " +
                         std::to_string(tree.viewport()->width()));
}

// Every shown label, button, group title, table header, grid header and tree entry inside the
// window.
inline Faults CheckWindow(const QWidget& window)
{
    Faults faults;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->width() <= 1)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            CheckLabel(*label, faults);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            CheckButton(*button, faults);
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            CheckGroupBox(*group, faults);
        if (const auto* grid = dynamic_cast<const CAuxGridView*>(widget))
            CheckGridHeaders(*grid, faults);
        else if (const auto* table = qobject_cast<const QTableView*>(widget))
            CheckHeader(*table, faults);
        else if (const auto* tree = qobject_cast<const QTreeView*>(widget))
            CheckTree(*tree, faults);
    }
    return faults;
}

// Grids side by side stand apart: one standing on the next would hide its last columns.
inline void CheckGridsApart(const QWidget& window, Faults& faults)
{
    std::vector<const CAuxGridView*> grids;
    for (const CAuxGridView* grid : window.findChildren<CAuxGridView*>())
        if (grid->isVisibleTo(&window) && grid->width() > 1)
            grids.push_back(grid);
    for (size_t i = 0; i < grids.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (grids[i]->parentWidget() == grids[j]->parentWidget() && grids[i]->geometry().intersects(grids[j]->geometry()))
                faults.push_back(Name(*grids[j]) + " stands on " + Name(*grids[i]));
}

}  // namespace velk::test::textfit
