// Helpers of the application-shell tests: program settings kept in a test folder, and the
// state a frame, a view and a tab strip need.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "platform/Prompt.h"
#include "support/TestFolder.h"

namespace velk::test {

// Every QSettings made while this lives reads and writes inside a fresh test folder.
class SettingsSandbox {
public:
    SettingsSandbox()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder_.Path().string()));
    }
    const TestFolder& Folder() const { return folder_; }

private:
    TestFolder folder_;
};

// Runs the dialog and, once it is shown, drives it with act; a dialog still open after act
// is closed so that a failing test cannot hang.
inline int Drive(ModalDialog& dialog, std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!shown) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        act(*shown);
        if (shown->isVisible())
            shown->reject();
    });
    return dialog.RunModal();
}

}  // namespace velk::test
