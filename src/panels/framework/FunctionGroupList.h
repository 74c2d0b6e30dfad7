#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "panels/framework/FunctionDef.h"

// The group table of the button-function catalogue: numbered, named groups in the order of the
// definition file. It has 256 slots, of which at most 255 are ever filled.
class CFunctionGroupList {
public:
    static constexpr int kSlots = 256;

    int GetCount() const { return count_; }
    // The number of the group in slot index; -1 outside 0..count - 1.
    int GetNumberAt(int index) const;
    // The name of the group in slot index; empty outside 0..count - 1.
    std::string GetNameAt(int index) const;
    // The name of the first group with that number; empty when none has it.
    std::string GetGroupName(int number) const;
    // The number of the first group whose name equals the text exactly; -1 when none.
    int GetGroupNumber(const std::string& name) const;

    // Appends a group: 1; 0 (silently) when the count would reach 256. No duplicate test.
    int AddGroup(int number, const std::string& name);
    // Empties the table; the defaults step that follows with defaults nonzero adds nothing,
    // since the catalogue has no built-in groups.
    void Reset(int defaults);

    // Archive form: the count, then that many groups from slot 0. A count above 256 or a
    // short archive fails the read and leaves the table as it was.
    void Serialize(velk::ArchiveWriter& archive) const;
    bool Serialize(velk::ArchiveReader& archive);

private:
    int count_ = 0;
    std::array<CFunctionGroup, kSlots> slots_;
};
