#pragma once

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QRect;

namespace velk {

// A push button that ends the dialog with the given result. Its object name is the result's
// number, so tests find it with ResultButton.
QPushButton* AddResultButton(QDialog& dialog, QBoxLayout& row, const char* caption, int result);
QPushButton* ResultButton(const QDialog& dialog, int result);
// The same button placed at a fixed spot of a dialog laid out by hand.
QPushButton* PlaceResultButton(QDialog& dialog, const char* caption, int result, const QRect& place);

// Makes the edit read-only and draws it so: on the dialog's own background, as the system
// draws a read-only edit, instead of the white of one that takes typing. It takes no focus
// either (Tab passes it by), so nothing about it suggests typing; a mouse still selects its text.
void ShowAsReadOnly(QLineEdit& edit);
// The other way: the edit takes typing and the focus again and is drawn as such.
void ShowAsEditable(QLineEdit& edit);

// Runs the dialog; closing it by Escape or by the window's close box counts as IDCANCEL.
int ExecForResult(QDialog& dialog);

}  // namespace velk
