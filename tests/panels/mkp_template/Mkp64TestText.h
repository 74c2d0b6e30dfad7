#pragma once

// Text of the 64-, 128- and 192-key panels' files as their tests write it by hand.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "panels/mkp_template/Mkp64Keys.h"

namespace velk::test {

// The key-function section with these rows (entry, row) in place of the unassigned ones.
inline std::string Mkp64KeyRows(const std::vector<std::pair<int, std::string>>& assigned)
{
    std::string text =
        "[PANEL_KEY_FUNCTION_DEFINITIONS_START]\r\n"
        "# Button Num, Group Num, Function Num, src/dest assignment\r\n"
        "# ----  ,----, ------\r\n";
    for (int e = 0; e < mkp64::kEntries; ++e) {
        std::string row;
        for (const auto& [entry, line] : assigned)
            if (entry == e)
                row = line;
        if (row.empty()) {
            char number[8];
            std::snprintf(number, sizeof number, "%03d", mkp64::KeyNumber(e));
            row = std::string(number) + ",  -1,  -1,  -1";
        }
        text += row + "\r\n";
    }
    return text + "\r\n\r\n";
}

}  // namespace velk::test
