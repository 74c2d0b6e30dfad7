/*
 * Creates and updates the line edits of the dialogs, converting between std::string and QString in
 * one place.
 */
#include "srcdest/DialogWidgets.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>

#include "platform/DialogButtons.h"

namespace srcdestwidgets {

QLineEdit* AddEdit(QWidget& parent, int id, int maxLength, bool readOnly)
{
    // The parent owns the edit. A maxLength of 0 leaves Qt's own limit.
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(QString::number(id));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (readOnly)
        velk::ShowAsReadOnly(*edit);
    return edit;
}

void ShowText(QLineEdit& edit, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (edit.text() == shown)
        return;
    // setText moves the caret to the end, so it is put back, limited to the new length: from
    // position 7 to 4 in a four-character text.
    const int cursor = edit.cursorPosition();
    edit.setText(shown);
    edit.setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
}

std::string Text(const QLineEdit& edit) { return edit.text().toStdString(); }

void UseNameFont(QWidget& widget, int characters)
{
    // The font is set before measuring, since the width depends on it.
    widget.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (characters > 0)
        widget.setMinimumWidth(QFontMetrics(widget.font()).horizontalAdvance(QString(characters, 'W')) + 16);
}

void SetEditable(QLineEdit& edit, bool editable)
{
    // Read-only and editable are opposites, so differing values mean that the edit is already in
    // the wanted state.
    if (edit.isReadOnly() != editable)
        return;
    if (!editable) {
        velk::ShowAsReadOnly(edit);
        return;
    }
    velk::ShowAsEditable(edit);
}

}  // namespace srcdestwidgets
