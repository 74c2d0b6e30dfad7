#pragma once

#include <array>
#include <cstdint>
#include <string>

// The machine-control settings of a source or destination device. The system carries them
// with each device and copies them whole; nothing here interprets a field.
class CMachineControlDefs {
public:
    static constexpr int kNumbers = 33;

    CMachineControlDefs() = default;
    virtual ~CMachineControlDefs() = default;
    CMachineControlDefs(const CMachineControlDefs&) = default;
    CMachineControlDefs& operator=(const CMachineControlDefs&) = default;

    bool operator==(const CMachineControlDefs&) const = default;

    // numbers[0] is the first of the 33 numbers.
    std::array<int32_t, kNumbers> numbers{};
    std::string text1;
    int32_t number = 0;
    std::string text2;
    std::string text3;
};
