#include "support/TestOutput.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velk::test {
namespace {

// The runs of the same tests whose folders stay, the new one among them: enough to compare a
// run with the ones before it.
constexpr int kKeptRuns = 3;

// Which of the program's tests run: nothing when all of them do, else the test filter, in
// characters that a file name keeps as they are.
QString TestsPart()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    if (filter == "*")
        return QString();
    QString part = QString::fromStdString(filter).left(120);
    for (QChar& c : part) {
        if (!c.isLetterOrNumber() && c != '.' && c != '_')
            c = '_';
    }
    return "-" + part;
}

int OpenFolder(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Marks the folder as in use until this process ends: the lock ends with it, so a program killed
// in the middle of its tests leaves a folder that the next runs may remove.
void HoldWhileRunning(const QString& folder)
{
    const int descriptor = OpenFolder(folder);
    if (descriptor < 0 || ::flock(descriptor, LOCK_SH) != 0)
        ADD_FAILURE() << "cannot lock the test output folder " << folder.toStdString();
    // The descriptor stays open for the rest of the run.
}

}  // namespace

void RemoveEarlierRuns(const QString& parent, const QString& prefix, int kept)
{
    const QFileInfoList runs = QDir(parent).entryInfoList({prefix + "??????"},
                                                          QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    for (qsizetype i = kept; i < runs.size(); ++i) {
        const QString path = runs[i].absoluteFilePath();
        const int descriptor = OpenFolder(path);
        if (descriptor < 0)
            continue;  // Another run removed it first.
        // A folder whose program still runs stays: it holds a shared lock on it.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && !QDir(path).removeRecursively())
            std::cerr << "cannot remove the earlier test output folder " << path.toStdString() << "\n";
        ::close(descriptor);
    }
}

QString TestOutputFolder()
{
    static const QString folder = [] {
        const QString parent = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../test-output");
        QDir().mkpath(parent);
        const QString prefix = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + TestsPart() + "-";
        QTemporaryDir made(parent + "/" + prefix + "XXXXXX");
        if (!made.isValid()) {
            ADD_FAILURE() << "cannot make a test output folder in " << parent.toStdString() << ": "
                          << made.errorString().toStdString();
            return QString();
        }
        made.setAutoRemove(false);
        const QString path = QDir::cleanPath(made.path());
        HoldWhileRunning(path);
        RemoveEarlierRuns(parent, prefix, kKeptRuns);
        return path;
    }();
    return folder;
}

}  // namespace velk::test
