#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerCatalogue.h"
#include "panels/PanelTestData.h"

// What the RLP tests share with no editor and no store: the keys of the faces by their legends,
// the catalogues the filled panels name, and the golden files under tests/data/panels/rlp_vdp.

namespace velk::test {

// Keys of the "RLP-SD16" face (and "RLP-XY/16", which shares it) by their legends.
namespace rlpkey {
inline constexpr int kDest1 = 16;
inline constexpr int kDest2 = 17;
inline constexpr int kDest4 = 19;
inline constexpr int kSrc1 = 34;
inline constexpr int kSrc4 = 37;
inline constexpr int kSrc5 = 52;
inline constexpr int kSrc8 = 55;
inline constexpr int kOne = 10;     // keypad "1", unit 1
inline constexpr int kThree = 12;   // keypad "3", unit 3
inline constexpr int kA = 13;       // keypad "A", unit 10
inline constexpr int kTen = 14;     // keypad "10" ("16" on RLP-XY/16), unit 16
inline constexpr int kNineteen = 67;
inline constexpr int kZero = 64;    // keypad "0", unit 0
inline constexpr int kSalvo = 26;
inline constexpr int kTake = 69;
}  // namespace rlpkey

// Keys of the "RLP-MX/16" body (and "RLP-SX/16", which shares it).
namespace mxkey {
inline constexpr int kMulti = 0;
inline constexpr int kOne = 1;      // keypad "1", unit 1
inline constexpr int kA = 4;        // keypad "A", unit 10
inline constexpr int kSixteen = 5;  // keypad "16", unit 16
inline constexpr int kFour = 8;     // keypad "4", unit 4
inline constexpr int kB = 11;       // keypad "B", unit 11
inline constexpr int kF = 22;       // keypad "F", unit 15
inline constexpr int kZero = 23;    // keypad "0", unit 0
inline constexpr int kNineteen = 26;
inline constexpr int kTake = 27;
inline constexpr int kLev1 = 30;
}  // namespace mxkey

// Keys of the "RLP-2" face.
namespace rlp2key {
inline constexpr int kDest = 1;         // two halves, button numbers 22 and 23
inline constexpr int kLock = 2;
inline constexpr int kOne = 7;          // keypad "1", unit 1
inline constexpr int kA = 12;           // keypad "A", unit 10
inline constexpr int kSixteen = 15;     // keypad "16", unit 16
inline constexpr int kSeventeen = 16;   // keypad "17", unit 17
inline constexpr int kLabel = 17;       // "RLP-2"
inline constexpr int kSrc1 = 18;        // direct source keys 18 to 21, button numbers 26 to 29
inline constexpr int kSrc2 = 19;
inline constexpr int kSrc3 = 20;
inline constexpr int kSrc4 = 21;
inline constexpr int kSix = 26;         // keypad "6", unit 6
inline constexpr int kSeven = 27;
inline constexpr int kZero = 30;        // keypad "0", unit 0
inline constexpr int kNineteen = 35;
inline constexpr int kTake = 37;
}  // namespace rlp2key

// Keys of the two-row button panels "RLP-32" and "RLP-64/8": source keys 3 to 17 (button numbers
// 26 to 40) and 22 to 38 (41 to 57); on "RLP-64/8" their lower halves 85 to 116 and the
// destination key 21 of two halves (22 and 23).
namespace btnkey {
inline constexpr int kLevel1 = 0;
inline constexpr int kFirstSource = 3;
inline constexpr int kLastOfRow1 = 17;
inline constexpr int kLabel = 18;
inline constexpr int kProtect = 21;   // "RLP-32"
inline constexpr int kDest = 21;      // "RLP-64/8"
inline constexpr int kFirstOfRow2 = 22;
inline constexpr int kLastSource = 38;
}  // namespace btnkey

// The catalogues the filled panels name: sources (slot order) 1 "CAM    1" (CAM, levels 1 2),
// 5 "VTR    1" (VTR, 1 3), 2 "CAM    2" (CAM, 1), 12 "CAM1" (CAM, 1); destinations 3 "MON    1"
// (MON, 1), 4 "MON    2" (MON, 1 2). The names are eight characters wide, each device in the group
// its name begins with.
inline void FillRlpCatalogues(CControllerCatalogue& catalogue)
{
    for (const auto& [index, name, name4] : std::vector<std::tuple<int, std::string, std::string>>{
             {0, "CAM", "C"}, {1, "VTR", "V"}, {2, "MON", "M"}}) {
        ASSERT_EQ(catalogue.SetGroupName({index, name, -1}), index);
        ASSERT_EQ(catalogue.SetGroupName4({index, name4, -1}), index);
    }
    AddGroupedDevice(catalogue.Sources, 1, "CAM    1", "C  1", 0, {1, 2});
    AddGroupedDevice(catalogue.Sources, 5, "VTR    1", "V  1", 1, {1, 3});
    AddGroupedDevice(catalogue.Sources, 2, "CAM    2", "C  2", 0, {1});
    AddGroupedDevice(catalogue.Sources, 12, "CAM1    ", "CM1", 0, {1});
    AddGroupedDevice(catalogue.Destinations, 3, "MON    1", "M  1", 2, {1});
    AddGroupedDevice(catalogue.Destinations, 4, "MON    2", "M  2", 2, {1, 2});
}

// A golden panel file of a model, put together from hand-written pieces.
struct RlpGoldenFile {
    const char* model;
    std::vector<const char*> pieces;
};

inline std::string RlpGolden(const std::vector<const char*>& pieces)
{
    std::string bytes;
    for (const char* piece : pieces)
        bytes += PanelGolden(std::string("rlp_vdp/") + piece + ".txt");
    return bytes;
}

// A new panel of each model, with no controller configured: every section has its blank rows.
inline const RlpGoldenFile kRlpDefaultFiles[] = {
    {"RLP-32",
     {"title", "flash", "l2p", "source_blank88", "output_blank88_two_lines", "panel_button_blank",
      "direct_destination_blank", "end_tight"}},
    {"RLP-2",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_blank93", "panel_button_blank",
      "direct_destination_blank", "keypad_blank_spaced", "keypad_destinations_blank_spaced", "source_exclude_empty",
      "end_tight"}},
    {"RLP-64/8",
     {"title", "flash_named", "l2p", "source_blank88", "output_blank88", "panel_button_blank",
      "direct_destination_blank", "end"}},
    {"RLP-XY/16",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_blank93", "panel_button_blank",
      "direct_destination_blank", "keypad_blank", "keypad_destinations_blank", "source_exclude_empty",
      "output_exclude_empty", "end"}},
    {"RLP-SX/16",
     {"title", "flash", "misc_off", "l2p", "source_blank93", "output_blank93", "direct_destination_blank",
      "keypad_blank_spaced_two_lines", "keypad_destinations_blank_spaced_two_lines", "source_exclude_empty",
      "output_exclude_empty", "end"}},
    {"RLP-MX/16",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_blank93", "direct_destination_blank",
      "keypad_blank_spaced_two_lines", "keypad_destinations_blank_spaced_two_lines", "source_exclude_empty",
      "output_exclude_empty", "end"}},
    {"RLP-SD16",
     {"title", "flash", "misc_off", "l2p", "source_blank88", "output_sd16_blank", "panel_button_blank",
      "direct_destination_blank", "keypad_sd16_empty", "keypad_destinations_sd16_empty", "source_exclude_empty",
      "output_exclude_empty", "end"}},
};

// The filled panels' files (RlpFamilyTest's fills, on the catalogues above).
inline const RlpGoldenFile kRlpFilledFiles[] = {
    {"RLP-SD16",
     {"title", "flash", "misc_off", "l2p", "source_sd16_filled", "output_sd16_filled", "panel_button_filled",
      "direct_destination_filled", "keypad_sd16_filled", "keypad_destinations_sd16_filled", "source_exclude_filled",
      "output_exclude_filled", "end"}},
    {"RLP-XY/16",
     {"title", "flash", "misc_off", "l2p", "source_xy_filled", "output_xy_filled", "panel_button_filled",
      "direct_destination_filled", "keypad_xy_filled", "keypad_destinations_xy_filled", "source_exclude_filled",
      "output_exclude_filled", "end"}},
    // The default destination is the direct destination 22; a destination group on two keys
    // gives two rows on "RLP-MX/16", one on "RLP-SX/16".
    {"RLP-MX/16",
     {"title", "flash", "misc_off", "l2p", "source_xy_filled", "output_xy_filled", "direct_destination_22",
      "keypad_mx_filled", "keypad_destinations_mx_filled", "source_exclude_filled", "output_exclude_filled", "end"}},
    {"RLP-SX/16",
     {"title", "flash", "misc_off", "l2p", "source_xy_filled", "output_xy_filled", "direct_destination_22",
      "keypad_mx_filled", "keypad_destinations_sx_filled", "source_exclude_filled", "output_exclude_filled", "end"}},
    // VTR 1 is on a direct key only: its row comes after those of the keypad's groups. The
    // "Dest" key writes both halves, 22 and 23; the end marker has no empty line of its own
    // before it.
    {"RLP-2",
     {"title", "flash", "misc_off", "l2p", "source_rlp2_filled", "output_xy_filled", "panel_button_rlp2_filled",
      "direct_destination_rlp2_filled", "keypad_rlp2_filled", "keypad_destinations_rlp2_filled",
      "source_exclude_filled", "end_tight"}},
    // The base's writers: device rows of the source keys with cells filled on the right, the
    // default destination as the primary output (two empty lines) and the direct destination 22;
    // no empty line of the end marker's own before it.
    {"RLP-32",
     {"title", "flash", "l2p", "source_rlp32_filled", "output_rlp32_filled", "panel_button_rlp32_filled",
      "direct_destination_22", "end_tight"}},
    // Halves holding indexes: the upper pass of the panel buttons, then the lower; the source rows
    // in the catalogue's order; the destination key's halves as 22 and 23. The system is named by
    // device and model.
    {"RLP-64/8",
     {"title", "flash_named", "l2p", "source_rlp64_filled", "output_rlp64_filled", "panel_button_rlp64_filled",
      "direct_destination_rlp64_filled", "end"}},
};

inline const RlpGoldenFile& RlpFilledFile(std::string_view model)
{
    for (const RlpGoldenFile& file : kRlpFilledFiles)
        if (model == file.model)
            return file;
    throw std::invalid_argument("no filled file of " + std::string(model));
}

}  // namespace velk::test
