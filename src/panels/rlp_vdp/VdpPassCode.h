#pragma once

#include <string>
#include <string_view>

// The pass code a new VDP panel starts with: a preference of the program, which the settings
// file keeps. It is three decimal digits; until the settings set it (and for a settings file
// without it) it is "000". A panel whose file has no pass-code section takes it with the
// pass code disabled. Any thread may read it while the user-interface thread sets it.
namespace vdp {

inline constexpr std::string_view kDefaultPassCodePreset = "000";

// Exactly three decimal digits.
bool IsPassCodePreset(std::string_view text);
std::string PassCodePreset();
// False, and the preset unchanged, for a text that is not three decimal digits.
bool SetPassCodePreset(std::string_view text);
void ResetPassCodePreset();

}  // namespace vdp
