#pragma once

#include <string>

#include "platform/Format.h"

namespace bench {

// A controller text in the older layout that imported files still carry: 16 levels, then
// sources "SRC1".. and destinations "DST1".. whose rows have no group-id columns. Each
// 8-character name (at most 7 characters up to 999999 devices) is read padded with blanks, so no
// number ends it and every device becomes a group of its own; the 4-character names fall into a
// thousand groups.
inline std::string ControllerTextWithoutGroupIds(int devices)
{
    std::string text = "[LEVEL_TABLE]\n";
    for (int level = 1; level <= 16; ++level)
        text += velk::Format("  %d, \"LEVEL %d\", 4095, AV, 1, %d,\n", level, level, (level - 1) % 4 + 1);
    const auto levels = [](int device) {
        std::string cells;
        for (int level = 0; level < 16; ++level)
            cells += velk::Format(", %d", (device * 7 + level * 13) % 4000);
        return cells;
    };
    text += "\n[PHYS_SRC_TABLE]\n";
    for (int device = 1; device <= devices; ++device)
        text += velk::Format("   %d , \"SRC%d\" , \"S%03d\" , OFF", device - 1, device, device % 1000) + levels(device) +
                "\n";
    text += "\n[PHYS_DST_TABLE]\n";
    for (int device = 1; device <= devices; ++device)
        text += velk::Format("   %d , \"DST%d\" , \"D%03d\" , 1, OFF", device - 1, device, device % 1000) + levels(device) +
                "\n";
    return text + "\n[QX7_END]\n";
}

}  // namespace bench
