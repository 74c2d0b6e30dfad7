#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "panels/framework/FunctionDef.h"

// The function table of the button-function catalogue: up to 365 definitions in the order of
// the definition file. Look-ups compare texts exactly and answer the first match in table
// order; they answer -2 (opcode by name), the empty text, black or white when nothing matches.
class CFunctionList {
public:
    static constexpr int kMaxFunctions = 365;
    static constexpr const char* kTooManyMessage = "Error: Too many function definitions";

    int GetCount() const { return count_; }
    // The name of slot index; empty outside 0..364.
    std::string GetNameAt(int index) const;
    // The group number of slot index; -1 outside 0..364 (the bound is the table's size, not
    // the count: a slot past the count keeps what an earlier load left there).
    int GetGroupAt(int index) const;
    int GetOpcodeByName(const std::string& name) const;
    std::string GetLabel(int opcode, int group) const;
    ColorRef GetTextColor(int opcode, int group) const;
    ColorRef GetButtonColor(int opcode, int group) const;
    // The definition in slot index, or nullptr outside 0..count - 1.
    const CFunctionDef* GetAt(int index) const;

    // Appends a definition: 1; with the table full, shows kTooManyMessage (CDeferredMessages)
    // and returns 0. Duplicates are not looked for.
    int AddFunction(const std::string& name, int opcode, int group, const std::string& label, ColorRef textColor,
                    ColorRef buttonColor);
    // Flag 0 empties the table; flag 1 changes nothing (the catalogue has no built-in list).
    void Reset(int flag);

    // Archive form: the count, then that many definitions from slot 0. A count above 365 or a
    // short archive fails the read and leaves the table as it was.
    void Serialize(velk::ArchiveWriter& archive) const;
    bool Serialize(velk::ArchiveReader& archive);

private:
    const CFunctionDef* Find(int opcode, int group) const;

    int count_ = 0;
    std::array<CFunctionDef, kMaxFunctions> slots_;
};
