#pragma once

class QDialog;
class QTableView;

// How the program's dialogs and their tables fit what they show, whatever font the desktop
// gives: every dialog's window has a title bar with the close box only and a fixed size that
// its contents ask for (a window manager gives a window of fixed size no resize handle and no
// maximise), and every table's columns are as wide as their titles and cells. User-interface
// thread only.
namespace velk {

// Gives the dialog its window: a title bar with the close box only (no minimise, maximise or
// help button; a frameless dialog stays frameless), no size grip, and a fixed size: what its
// layout asks for, or its minimum size where that is larger (a dialog laid out by hand keeps
// the size it set), at least as wide as its title needs beside the title bar's buttons.
// Called last in a dialog's constructor, once its controls show their first contents.
void FitDialog(QDialog& dialog);

// The width a window needs for its title in the title bar, beside the window manager's icon
// and buttons (room for five of them).
int TitleWidth(const QDialog& dialog);

// Widens every column that is narrower than its title or its widest cell; a column of 0 or 1
// pixel is hidden on purpose and stays so. The titles keep one style: a selected row does not
// turn them bold.
void FitColumns(QTableView& table);

// FitColumns, then the table at least as wide as all its columns plus the vertical scroll bar
// (none is reserved when the table never scrolls down), so that no horizontal scroll bar is
// needed; and at least tall enough for rows rows under the titles (0: height as it is). The
// width is bounded by nine tenths of the screen: beyond that the table scrolls across.
void FitTable(QTableView& table, int rows = 0);

}  // namespace velk
