// The test programs' handler of the program's own faults (platform/ProgramFault.h): each one fails
// the running test, so that a step refused in a state that does not call for it, or a primitive
// asked to destroy without a permission, never passes unread. A row that drives one on purpose
// holds an ExpectedProgramFaults while it does, and reads what was reported.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ProgramFault.h"

namespace velk::test {

inline void FailTheRunningTest(const std::string& text)
{
    ADD_FAILURE() << "a fault of the program was reported: " << text;
}

// While it lives, the program's faults are kept here instead of failing the test.
class ExpectedProgramFaults {
public:
    ExpectedProgramFaults()
        : previous_(SetProgramFaultHandler([this](const std::string& text) { reported_.push_back(text); }))
    {
    }
    ~ExpectedProgramFaults() { SetProgramFaultHandler(std::move(previous_)); }
    ExpectedProgramFaults(const ExpectedProgramFaults&) = delete;
    ExpectedProgramFaults& operator=(const ExpectedProgramFaults&) = delete;

    const std::vector<std::string>& Reported() const { return reported_; }
    // Everything reported, one a line.
    std::string Text() const
    {
        std::string text;
        for (const std::string& fault : reported_)
            text += fault + "\n";
        return text;
    }

private:
    ProgramFaultHandler previous_;
    std::vector<std::string> reported_;
};

}  // namespace velk::test
