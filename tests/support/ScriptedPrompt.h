#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Prompt.h"

namespace velk::test {

// What a prompt showed: kind is "message", "choice", "file", "folder" or "dialog".
struct PromptRecord {
    std::string kind;
    std::string caption;
    std::string text;
    unsigned style = 0;
    std::vector<std::string> buttons;
    int dialogId = 0;
};

// The prompt that every test program installs. Each prompt takes the next queued answer,
// which must be of its kind; a prompt with no answer queued (or of another kind) fails the
// running test and gets IDCANCEL, -1 or no name. Every prompt is recorded. Thread-safe:
// worker threads may prompt too.
class ScriptedPrompt : public Prompt {
public:
    void AnswerMessage(int result);
    void AnswerChoice(int buttonIndex);
    void AnswerFileName(std::optional<std::string> name);
    void AnswerFolder(std::optional<std::string> folder);
    // The function fills the dialog's fields (cast it to its class) and returns its result.
    void AnswerDialog(std::function<int(ModalDialog&)> answer);

    std::vector<PromptRecord> Records() const;
    std::vector<std::string> Texts() const;
    size_t PendingAnswers() const;
    // Clears records and answers (done before every test).
    void Reset();

    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override;
    int Choice(const std::string& caption, const std::string& text,
               const std::vector<std::string>& buttons) override;
    std::optional<std::string> FileName(const FileDialogRequest& request) override;
    std::optional<std::string> Folder(const std::string& caption, const std::string& start) override;
    int Dialog(ModalDialog& dialog) override;

private:
    struct Answer {
        std::string kind;
        int number = 0;
        std::optional<std::string> text;
        std::function<int(ModalDialog&)> dialog;
    };
    std::optional<Answer> Take(const std::string& kind, const PromptRecord& record);

    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<PromptRecord> records_;
};

// The scripted prompt installed by the test main.
ScriptedPrompt& Prompts();

// Resets the scripted prompt before each test and fails a test that left answers unused.
class PromptResetListener : public ::testing::EmptyTestEventListener {
public:
    explicit PromptResetListener(ScriptedPrompt& prompt) : prompt_(prompt) {}
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;

private:
    ScriptedPrompt& prompt_;
};

// What a run whose every test skipped itself returns (ctest's skip code for the test programs).
constexpr int kAllSkipped = 77;

// Runs every test with a scripted prompt installed for the whole program and reset before each
// test; the result of RUN_ALL_TESTS, or kAllSkipped when tests ran and each skipped itself. The
// test mains call it once gtest has its arguments.
int RunAllTestsWithScriptedPrompt();

}  // namespace velk::test
