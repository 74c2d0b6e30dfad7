#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "panels/mkp_keypad/MkpUmdTable.h"
#include "panels/mkp_keypad/UmdSectionTable.h"

// What the display panel's file carries besides the common sections, whoever holds it (the
// editor, a test): the model's row, the display and tally section tables, and the names of the
// device rows the last read found no destination for (their sections were read empty). They must
// remain live while a writer or reader uses them.
struct MkpUmdFileData {
    const MkpUmdModel& model;
    CUmdSectionTable& display;
    CUmdSectionTable& tally;
    std::vector<std::string>& unknownDeviceRows;
};

namespace mkpumd {

// The first fields that mark a row of the primary-output section: a section's Flags row, a tally
// section's row, a tally placeholder.
inline constexpr std::string_view kFlagsName = "Flags";
inline constexpr std::string_view kTallyName = "Tally";
inline constexpr std::string_view kTallyPlaceholderName = "T-all-yy";

}  // namespace mkpumd
