#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <thread>

#include "platform/Prompt.h"
#include "platform/QtPrompt.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

TEST(Prompt, ScriptedAnswersInOrderAndRecordsTexts)
{
    auto& prompts = test::Prompts();
    prompts.AnswerMessage(IDYES);
    prompts.AnswerChoice(1);
    prompts.AnswerFolder(std::string("/tmp/x"));
    EXPECT_TRUE(AskYesNo("Delete it?"));
    EXPECT_EQ(AskChoice("Copy", "Overwrite?", {"Yes", "Yes to All", "No"}), 1);
    EXPECT_EQ(AskFolder("Pick"), "/tmp/x");
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Delete it?", "Overwrite?", ""}));
    EXPECT_EQ(prompts.Records()[0].style & kButtonMask, unsigned(MB_YESNO));
    EXPECT_EQ(prompts.Records()[0].caption, "Velk");
}

// The prompt is carried to the user-interface thread when a worker asks, and the worker waits
// for the answer.
TEST(Prompt, QtPromptAnswersWorkerThreadOnUiThread)
{
    QtPrompt prompt;
    bool answeredOnUiThread = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answeredOnUiThread = QThread::currentThread() == qApp->thread();
            EXPECT_EQ(box->text(), "Save changes?");
            EXPECT_EQ(box->windowTitle(), "Velk");
            box->button(QMessageBox::No)->click();
        }
    });
    timer.start(10);

    int result = 0;
    bool done = false;
    std::thread worker([&] {
        result = prompt.MessageBox("Save changes?", MB_YESNOCANCEL, "Velk");
        QMetaObject::invokeMethod(qApp, [&] { done = true; }, Qt::QueuedConnection);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDNO);
    EXPECT_TRUE(answeredOnUiThread);
}

TEST(Prompt, FallbackAnswersChangeNothing)
{
    Prompt* previous = InstallPrompt(nullptr);
    EXPECT_EQ(ShowMessage("note"), IDOK);
    EXPECT_FALSE(AskYesNo("Really?"));
    EXPECT_EQ(AskChoice("c", "t", {"a"}), -1);
    InstallPrompt(previous);
}

}  // namespace
}  // namespace velk
