#pragma once

// The program's version as the About box, the version file and the exports show it (with its
// leading blank).
inline constexpr const char* kVelkVersionText = " Version 3.5.31";
