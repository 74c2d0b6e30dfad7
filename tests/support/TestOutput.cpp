#include "support/TestOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velk::test {

QString TestOutputFolder()
{
    static const QString folder = [] {
        const QString parent = QCoreApplication::applicationDirPath() + "/../test-output";
        QDir().mkpath(parent);
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QTemporaryDir made(parent + "/" + program + "-XXXXXX");
        if (!made.isValid()) {
            ADD_FAILURE() << "cannot make a test output folder in " << parent.toStdString() << ": "
                          << made.errorString().toStdString();
            return QString();
        }
        made.setAutoRemove(false);
        return QDir::cleanPath(made.path());
    }();
    return folder;
}

}  // namespace velk::test
