// One instance per user: a later start finds the first through its local socket.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "app/SingleInstance.h"
#include "support/TestFolder.h"

namespace {

QString FolderOf(const velk::test::TestFolder& folder)
{
    return QString::fromStdString(folder.Path().string());
}

TEST(SingleInstanceTest, SecondStartAsksTheFirstToRaiseItsWindow)
{
    velk::test::TestFolder folder;
    CSingleInstance first(FolderOf(folder));
    int raises = 0;
    first.SetRaiseHandler([&] { ++raises; });
    ASSERT_TRUE(first.Claim());

    // The second start runs in another thread here, so the first can answer meanwhile.
    bool secondClaimed = true;
    QThread* second = QThread::create([&] {
        CSingleInstance other(FolderOf(folder));
        secondClaimed = other.Claim();
    });
    second->start();
    QElapsedTimer clock;
    clock.start();
    while ((!second->isFinished() || raises == 0) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second->wait(1000);
    delete second;
    EXPECT_FALSE(secondClaimed);
    EXPECT_EQ(raises, 1);
}

TEST(SingleInstanceTest, LeftOverSocketIsTakenOver)
{
    velk::test::TestFolder folder;
    // What an instance that was killed leaves behind: a socket file nobody listens on.
    std::ofstream(folder / CSingleInstance::kServerName) << "";
    CSingleInstance instance(FolderOf(folder));
    EXPECT_TRUE(instance.Claim());
    // It listens now: a later start finds it.
    CSingleInstance later(FolderOf(folder));
    EXPECT_FALSE(later.Claim());
}

}  // namespace
