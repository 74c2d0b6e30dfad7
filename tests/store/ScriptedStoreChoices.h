#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Prompt.h"
#include "store/StorePrompt.h"

namespace velk::test {

// The store's questions answered from a script: each takes the next queued answer, which is
// handed the choice and gives the result. A question with no answer queued fails the running
// test and counts as closed (IDCANCEL); answers left unused when it goes fail it too. Every
// choice asked is kept. Thread-safe.
class ScriptedStoreChoices : public StorePrompt {
public:
    using AnswerFunction = std::function<int(const StoreChoice&)>;

    ~ScriptedStoreChoices() override { EXPECT_TRUE(answers_.empty()) << answers_.size() << " answers left unused"; }

    void Answer(AnswerFunction answer)
    {
        std::lock_guard guard(mutex_);
        answers_.push_back(std::move(answer));
    }
    void Answer(int result)
    {
        Answer([result](const StoreChoice&) { return result; });
    }

    int Choose(const StoreChoice& choice) override
    {
        AnswerFunction answer;
        {
            std::lock_guard guard(mutex_);
            asked_.push_back(choice);
            if (!answers_.empty()) {
                answer = std::move(answers_.front());
                answers_.pop_front();
            }
        }
        if (!answer) {
            ADD_FAILURE() << "unanswered store question \"" << choice.title << "\"";
            return IDCANCEL;
        }
        return answer(choice);
    }

    std::vector<StoreChoice> Asked() const
    {
        std::lock_guard guard(mutex_);
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    std::deque<AnswerFunction> answers_;
    std::vector<StoreChoice> asked_;
};

}  // namespace velk::test
