// Helpers of the application-shell tests: program settings kept in a test folder, and the
// state a frame, a view and a tab strip need.
#pragma once

#include <QSettings>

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

}  // namespace velk::test
