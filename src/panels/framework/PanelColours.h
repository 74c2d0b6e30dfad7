#pragma once

#include <cstdint>

// The plain colours that the panels' files, faces and pages share, as the panel files keep a
// colour (red + green*256 + blue*65536). A grey reads the same in the grids' byte order.
namespace panelcolour {

inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kGrey = 0x808080;
inline constexpr uint32_t kLightGrey = 0xC0C0C0;

}  // namespace panelcolour
