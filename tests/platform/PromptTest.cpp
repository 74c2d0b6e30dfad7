#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Prompt.h"
#include "platform/QtPrompt.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

// The lines a text breaks into at each width from narrow to wide, in the application's font.
std::vector<QString> LineEnds(const QString& text)
{
    std::vector<QString> ends;
    for (int width = 150; width <= 700; width += 5) {
        QTextLayout layout(text, QApplication::font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ends.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return ends;
}

// The export's message names a drive path: wrapped in its box, the path is never broken after
// its drive letter (the raw text is, at some width).
TEST(Prompt, ADrivePathStaysWholeWhereAMessageWraps)
{
    const std::string text =
        "Export Src/Dest List completed succesfully in: c:\\velkdatastore\\Export\\studio_VelkExport.txt";
    const auto endsAtDrive = [](const std::vector<QString>& ends) {
        return std::any_of(ends.begin(), ends.end(), [](const QString& end) { return end.endsWith("c:"); });
    };
    ASSERT_TRUE(endsAtDrive(LineEnds(QString::fromStdString(text))));
    const QString shown = QtPrompt::ShownText(text);
    EXPECT_FALSE(endsAtDrive(LineEnds(shown)));
    EXPECT_EQ(QString(shown).remove(QChar(0x2060)).toStdString(), text) << "the text itself is unchanged";
}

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

// Inside a scope a thread shows each plain message once; questions are always asked, another
// thread is not affected, and after the outermost scope everything is shown again.
TEST(Prompt, EachMessageOnceShowsATextOnceWhileItsScopeIsOpen)
{
    auto& prompts = test::Prompts();
    prompts.Reset();
    {
        const EachMessageOnce outer;
        prompts.AnswerMessage(IDOK);
        ShowMessage("The stored configuration of T is damaged.");
        {
            const EachMessageOnce inner;
            EXPECT_EQ(ShowMessage("The stored configuration of T is damaged."), IDOK);
            prompts.AnswerMessage(IDOK);
            ShowMessage("Data could not be loaded for device P");
        }
        ShowMessage("Data could not be loaded for device P");
        prompts.AnswerMessage(IDNO);
        prompts.AnswerMessage(IDNO);
        EXPECT_FALSE(AskYesNo("Store it?"));
        EXPECT_FALSE(AskYesNo("Store it?"));
        prompts.AnswerMessage(IDOK);
        std::thread([] { ShowMessage("The stored configuration of T is damaged."); }).join();
    }
    prompts.AnswerMessage(IDOK);
    ShowMessage("The stored configuration of T is damaged.");
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{
                                   "The stored configuration of T is damaged.", "Data could not be loaded for device P",
                                   "Store it?", "Store it?", "The stored configuration of T is damaged.",
                                   "The stored configuration of T is damaged."}));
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

// At shutdown the user-interface thread waits for the workers and answers nothing more: a
// worker waiting for an answer must get one once the prompt is closed.
TEST(Prompt, ClosedQtPromptReleasesAWaitingWorker)
{
    QtPrompt prompt;
    std::atomic<int> result{0};
    std::thread worker([&] { result = prompt.MessageBox("Connect failed", MB_YESNO, "Velk"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the question is queued, unanswered
    EXPECT_EQ(result.load(), 0);
    prompt.Close();
    worker.join();
    EXPECT_EQ(result.load(), IDCANCEL);
    // The question left in the queue is dropped without being shown.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Answers the next modal widget of type W on the user-interface thread with act.
template <typename W>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(W&)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* modal = qobject_cast<W*>(widget); modal && modal->isVisible()) {
                    timer_.stop();
                    act_(*modal);
                    return;
                }
        });
        timer_.start(10);
    }

private:
    std::function<void(W&)> act_;
    QTimer timer_;
};

TEST(Prompt, MessageBoxesCarryTheIconTheirStyleAsksFor)
{
    const struct {
        unsigned style;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_OK, QMessageBox::Warning},  // a plain message box is an exclamation, as on the system
        {MB_OKCANCEL, QMessageBox::Warning},
        {MB_YESNO, QMessageBox::Question},
        {MB_YESNOCANCEL, QMessageBox::Question},
        {MB_OK | MB_ICONERROR, QMessageBox::Critical},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
        {MB_YESNO | MB_ICONWARNING, QMessageBox::Warning},
    };
    QtPrompt prompt;
    for (const auto& c : cases) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
            shown = box.icon();
            box.reject();
        });
        prompt.MessageBox("text", c.style, "Velk");
        EXPECT_EQ(shown, c.icon) << c.style;
    }
}

TEST(Prompt, SaveDialogAddsTheDefaultExtensionOnlyWhenTheNameHasNone)
{
    test::TestFolder folder;
    QtPrompt prompt;
    FileDialogRequest request;
    request.caption = "Save As";
    request.directory = folder.Path().string();
    request.filter = "Velk Files (*.vlk)";
    request.defaultSuffix = "vlk";
    request.save = true;
    for (const auto& [typed, saved] : {std::pair{"plant", "plant.vlk"}, std::pair{"plant.vlk", "plant.vlk"}}) {
        ModalAnswer<QFileDialog> answer([typed = QString(typed)](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->selectAll();
            name->insert(typed);  // typed over whatever the dialog proposed
            static_cast<QDialog&>(dialog).accept();  // as the Save button does
        });
        EXPECT_EQ(prompt.FileName(request), (folder.Path() / saved).string()) << typed;
    }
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
