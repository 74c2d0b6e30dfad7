#pragma once

// Checks of how a dialog fits what it shows, shared by the layers' dialog tests: the window a
// window manager gets (close box only, fixed size, no size grip), table titles shown whole in
// one style, and read-only fields that look and act read-only.

#include <string>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace velk::test {

// A title bar with the close box only (or no title bar at all), no size grip, and a fixed
// size: a window manager then draws neither minimise, maximise nor a resize handle.
inline void ExpectDialogFrame(const QDialog& dialog, const std::string& name)
{
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << name;
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << name;
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint) << name;
    if (!(flags & Qt::FramelessWindowHint)) {
        // The buttons are chosen, not left to the platform's defaults.
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << name;
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << name;
    }
    EXPECT_FALSE(dialog.isSizeGripEnabled()) << name;
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << name << ": a window of fixed size";
}

// Every column that shows (wider than one pixel) is at least as wide as its title and the
// header's margins, measured on the header's own font, which a selected row does not make
// bold; and, once the table is shown at its first size, nothing scrolls across.
inline void ExpectTitlesWhole(const QTableView& table, const std::string& name)
{
    const QHeaderView& header = *table.horizontalHeader();
    EXPECT_FALSE(header.highlightSections()) << name << ": one title style";
    const QFontMetrics metrics(header.font());
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < header.count(); ++column) {
        if (table.isColumnHidden(column) || header.sectionSize(column) <= 1)
            continue;
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header.sectionSize(column), metrics.horizontalAdvance(title) + margins)
            << name << " column " << column << " \"" << title.toStdString() << "\"";
    }
    if (table.isVisible()) {
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << name << ": no scrolling across";
        EXPECT_GE(table.viewport()->width(), header.length()) << name;
    }
}

// Read-only, drawn on the window's background rather than the white of a field that takes
// typing, and passed by Tab.
inline void ExpectReadOnlyField(const QLineEdit& edit, const std::string& name)
{
    EXPECT_TRUE(edit.isReadOnly()) << name;
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
              edit.palette().color(QPalette::Active, QPalette::Window))
        << name;
    EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus) << name;
}

// Every read-only field of the window (combo boxes' own fields aside), as above; returns how
// many there are.
inline int ExpectReadOnlyFields(const QWidget& window, const std::string& name)
{
    int count = 0;
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly() || qobject_cast<const QComboBox*>(edit->parentWidget()))
            continue;
        ExpectReadOnlyField(*edit, name + " field " + edit->objectName().toStdString());
        ++count;
    }
    return count;
}

}  // namespace velk::test
