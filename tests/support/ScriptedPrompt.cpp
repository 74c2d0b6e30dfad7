/*
 * Stands in for the user: a test queues answers, and each prompt the program raises takes the
 * front one and leaves a record. The five prompt overrides all go through Take, which matches the
 * answer's kind and reports a mismatch as a test failure. One mutex guards both the queue and the
 * records. RunAllTestsWithScriptedPrompt installs the prompt and the fault handler around the
 * whole run, and its listener empties the prompt as each test starts.
 */
#include "support/ScriptedPrompt.h"

#include <cstdio>

#include "support/ProgramFaults.h"

namespace velk::test {

namespace {
ScriptedPrompt* g_installed = nullptr;
}

// Usable only once the first test has started: OnTestStart sets the pointer, and it is not checked
// here.
ScriptedPrompt& Prompts()
{
    return *g_installed;
}

void ScriptedPrompt::AnswerMessage(int result)
{
    std::lock_guard lock(mutex_);
    answers_.push_back({"message", result, std::nullopt, {}});
}

void ScriptedPrompt::AnswerChoice(int buttonIndex)
{
    std::lock_guard lock(mutex_);
    answers_.push_back({"choice", buttonIndex, std::nullopt, {}});
}

void ScriptedPrompt::AnswerFileName(std::optional<std::string> name)
{
    std::lock_guard lock(mutex_);
    answers_.push_back({"file", 0, std::move(name), {}});
}

void ScriptedPrompt::AnswerFolder(std::optional<std::string> folder)
{
    std::lock_guard lock(mutex_);
    answers_.push_back({"folder", 0, std::move(folder), {}});
}

void ScriptedPrompt::AnswerDialog(std::function<int(ModalDialog&)> answer)
{
    std::lock_guard lock(mutex_);
    answers_.push_back({"dialog", 0, std::nullopt, std::move(answer)});
}

std::vector<PromptRecord> ScriptedPrompt::Records() const
{
    // Returns a copy made under the lock, so a test can read it while worker threads go on
    // prompting.
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> ScriptedPrompt::Texts() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& record : records_)
        texts.push_back(record.text);
    return texts;
}

size_t ScriptedPrompt::PendingAnswers() const
{
    std::lock_guard lock(mutex_);
    return answers_.size();
}

void ScriptedPrompt::Reset()
{
    std::lock_guard lock(mutex_);
    answers_.clear();
    records_.clear();
}

// The prompt is recorded before its answer is checked, so Records also shows a prompt that failed
// the test. An answer of another kind stays at the front of the queue: with "file" queued, a
// "message" prompt fails and the next "file" prompt still gets its answer.
std::optional<ScriptedPrompt::Answer> ScriptedPrompt::Take(const std::string& kind, const PromptRecord& record)
{
    std::lock_guard lock(mutex_);
    records_.push_back(record);
    if (answers_.empty() || answers_.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << kind << " prompt: \"" << record.caption << "\" \"" << record.text << "\""
                      << (answers_.empty() ? " (no answer queued)" : " (next answer is for a " + answers_.front().kind + ")");
        return std::nullopt;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

int ScriptedPrompt::MessageBox(const std::string& text, unsigned style, const std::string& caption)
{
    auto answer = Take("message", {"message", caption, text, style, {}, 0});
    return answer ? answer->number : IDCANCEL;
}

int ScriptedPrompt::Choice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    auto answer = Take("choice", {"choice", caption, text, 0, buttons, 0});
    return answer ? answer->number : -1;
}

std::optional<std::string> ScriptedPrompt::FileName(const FileDialogRequest& request)
{
    // The record's style tells the two file dialogs apart: 1 for saving, 0 for opening.
    auto answer = Take("file", {"file", request.caption, request.fileName, request.save ? 1u : 0u, {}, 0});
    return answer ? answer->text : std::nullopt;
}

std::optional<std::string> ScriptedPrompt::Folder(const std::string& caption, const std::string& start)
{
    auto answer = Take("folder", {"folder", caption, start, 0, {}, 0});
    return answer ? answer->text : std::nullopt;
}

int ScriptedPrompt::Dialog(ModalDialog& dialog)
{
    auto answer = Take("dialog", {"dialog", "", "", 0, {}, dialog.DialogId()});
    // Runs after Take has released the mutex, so the function may itself queue answers or raise
    // another prompt without a deadlock.
    return answer ? answer->dialog(dialog) : IDCANCEL;
}

void PromptResetListener::OnTestStart(const ::testing::TestInfo&)
{
    g_installed = &prompt_;
    prompt_.Reset();
}

void PromptResetListener::OnTestEnd(const ::testing::TestInfo& info)
{
    // Failures can no longer be added here; say it loudly instead.
    if (const size_t left = prompt_.PendingAnswers())
        std::fprintf(stderr, "warning: %s.%s left %zu prompt answer(s) unused\n",
                     info.test_suite_name(), info.name(), left);
}

int RunAllTestsWithScriptedPrompt()
{
    ScriptedPrompt prompt;
    InstallPrompt(&prompt);
    SetProgramFaultHandler(&FailTheRunningTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PromptResetListener(prompt));
    const int result = RUN_ALL_TESTS();
    InstallPrompt(nullptr);
    SetProgramFaultHandler({});
    // ctest runs a suite at a time: one whose every test skipped itself reports a skip (77,
    // its entries' SKIP_RETURN_CODE), not a pass.
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // Three tests skipped and none passed gives kAllSkipped; a single pass among them gives 0. A
    // run in which no test was selected has no skips either and keeps its 0.
    if (result == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
        return kAllSkipped;
    return result;
}

}  // namespace velk::test
