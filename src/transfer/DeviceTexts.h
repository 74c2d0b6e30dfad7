#pragma once

#include <string>

// 1 "Router", 2 "Master Control", 3 "Machine Control", 4 "Miscellaneous",
// else "Device Family Unknown".
std::string FamilyToText(int family);
// 1 "Controller", 2 "Panel", 3 "Signal Processor", 4 "RLP Panel", else "Unknown device type %d".
std::string DeviceTypeToText(int type);
