/*
 * Ties push buttons to dialog results through their object names, and switches line edits between
 * a read-only and an editable look. A click passes the button's number to done(), which ends the
 * exec() that ExecForResult waits in.
 */
#include "platform/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "platform/Prompt.h"

namespace velk {

QPushButton* AddResultButton(QDialog& dialog, QBoxLayout& row, const char* caption, int result)
{
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(QString::number(result));
    // The dialog is the connection's context object, so the captured reference is not used after
    // the dialog is gone.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    row.addWidget(button);
    return button;
}

QPushButton* PlaceResultButton(QDialog& dialog, const char* caption, int result, const QRect& place)
{
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(QString::number(result));
    button->setGeometry(place);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    return button;
}

QPushButton* ResultButton(const QDialog& dialog, int result)
{
    // Null when no button carries this number.
    return dialog.findChild<QPushButton*>(QString::number(result));
}

void ShowAsReadOnly(QLineEdit& edit)
{
    edit.setReadOnly(true);
    QPalette palette = edit.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    edit.setPalette(palette);
    edit.setFocusPolicy(Qt::NoFocus);
}

void ShowAsEditable(QLineEdit& edit)
{
    edit.setReadOnly(false);
    // An empty palette drops the colours set by ShowAsReadOnly, and the edit inherits its colours
    // again.
    edit.setPalette(QPalette());
    edit.setFocusPolicy(Qt::StrongFocus);
}

int ExecForResult(QDialog& dialog)
{
    const int result = dialog.exec();
    // Rejected is 0, so a button made with result 0 would also come back as IDCANCEL.
    return result == QDialog::Rejected ? IDCANCEL : result;
}

}  // namespace velk
