#pragma once

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerCatalogue.h"
#include "model/AuxGridTable.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelFileReader.h"

// What the VDP tests share with no editor and no store: the catalogues the filled panel names,
// the rows of a grid as text, and the golden files under tests/data/panels/rlp_vdp/vdp.

namespace velk::test {

// Sources (slot order): 12 "CAM1    " "CAM1" (CAM / C, levels 1 3), 1 "CAM    1" "C  1" (CAM / C,
// 1 2), 5 "VTR    1" "V  1" (VTR / V, 1 2 3); destinations: 3 "MON    1" "M  1" (MON / M, 1),
// 4 "MON    2" "M  2" (MON / M, 1 2). The names are eight characters wide.
inline void FillVdpCatalogues(CControllerCatalogue& catalogue)
{
    for (const auto& [index, name, name4] : std::vector<std::tuple<int, std::string, std::string>>{
             {0, "CAM", "C"}, {1, "VTR", "V"}, {2, "MON", "M"}}) {
        ASSERT_EQ(catalogue.SetGroupName({index, name, -1}), index);
        ASSERT_EQ(catalogue.SetGroupName4({index, name4, -1}), index);
    }
    AddGroupedDevice(catalogue.Sources, 12, "CAM1    ", "CAM1", 0, {1, 3});
    AddGroupedDevice(catalogue.Sources, 1, "CAM    1", "C  1", 0, {1, 2});
    AddGroupedDevice(catalogue.Sources, 5, "VTR    1", "V  1", 1, {1, 2, 3});
    AddGroupedDevice(catalogue.Destinations, 3, "MON    1", "M  1", 2, {1});
    AddGroupedDevice(catalogue.Destinations, 4, "MON    2", "M  2", 2, {1, 2});
}

// The two names of a grid row, "name8|name4".
inline std::string VdpRowText(const CAuxGridTable& table, int row)
{
    return table.GetValue(row, 1) + "|" + table.GetValue(row, 2);
}

// The rows of a grid that hold a name, as "row:name8|name4".
inline std::vector<std::string> VdpFilledRows(const CAuxGridTable& table)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= table.GetRowCount(); ++row)
        if (!TrimBlanks(table.GetValue(row, 1)).empty())
            rows.push_back(std::to_string(row) + ":" + VdpRowText(table, row));
    return rows;
}

// A golden piece under tests/data/panels/rlp_vdp/vdp.
inline std::string VdpPiece(const std::string& name)
{
    return PanelGolden("rlp_vdp/vdp/" + name + ".txt");
}
inline std::string VdpPieces(std::initializer_list<const char*> names)
{
    std::string bytes;
    for (const char* name : names)
        bytes += VdpPiece(name);
    return bytes;
}
inline std::string VdpRepeated(const std::string& piece, int times)
{
    std::string bytes;
    for (int k = 0; k < times; ++k)
        bytes += VdpPiece(piece);
    return bytes;
}
// The flash section with the SYSTEM_NAME value as written (filled to 20 characters).
inline std::string VdpFlash(const std::string& systemName)
{
    std::string flash = VdpPiece("flash");
    flash.replace(flash.find("<system name>"), 13, systemName);
    return flash;
}

struct VdpDefaultFile {
    const char* model;
    // SYSTEM_NAME as written for the device name "PANEL".
    const char* systemName;
    int sources;
    int destinations;
    bool sourceKeypad;
    bool destinationKeypad;
    const char* orientation;
    bool password;
};

// A new panel of each model, with no controller configured: every entry a "NOTHING" row.
inline const VdpDefaultFile kVdpDefaultFiles[] = {
    {"VDP-16160", "PANEL.VDP-16160     ", 320, 320, true, true, "orientation_tele", true},
    {"VDP-1605", "PANEL.VDP-1605      ", 320, 10, true, false, "orientation_tele", true},
    {"VDP-30", "PANEL.VDP-30        ", 90, 1, false, false, "orientation_calc", true},
    {"VDP-1602", "PANEL.VDP-1602      ", 320, 2, true, false, "orientation_calc", true},
    {"VDP-1610", "PANEL.VDP-1610      ", 320, 20, true, false, "orientation_calc", true},
    {"VDP-1600", "PANEL.VDP-1600      ", 320, 2, true, false, "orientation_tele", true},
    {"VDPD", "PANEL.VDPD          ", 320, 320, true, true, "orientation_tele", true},
    {"JD-4", "PANEL.JD-4          ", 320, 1, false, false, "orientation_calc", false},
    {"VDP-1910", "PANEL.VDP-1910      ", 320, 20, true, false, "orientation_calc", true},
    {"VDP-40", "PANEL.VDP-40        ", 40, 1, false, false, "orientation_calc", true},
    {"VDP-260", "PANEL.VDP-260       ", 260, 2, true, false, "orientation_calc", true},
};

// The golden bytes of a new panel's file, as written by hand from the pieces.
inline std::string VdpDefaultFileBytes(const VdpDefaultFile& file)
{
    std::string expected = VdpPiece("title") + VdpFlash(file.systemName) + VdpPiece("l2p") +
                           VdpPiece("source_header") + VdpRepeated("nothing", file.sources) + VdpPiece("blank_end") +
                           VdpPiece("output_header") + VdpRepeated("nothing", file.destinations) +
                           VdpPiece("blank_end");
    if (file.sourceKeypad)
        expected += VdpPieces({"keypad_header", "keypad_blank_rows"});
    if (file.destinationKeypad)
        expected += VdpPieces({"keypad_destinations_header", "keypad_blank_rows"});
    expected += VdpPiece(file.orientation);
    if (file.password)
        expected += VdpPiece("password_preset");
    expected += VdpPiece("end");
    return expected;
}

// The golden bytes of the filled "VDP-16160" named "FILLED": sources 1 "CAM1    " and 320
// "VTR    1", destination 2 "MON    2", source groups 1 CAM and 16 VTR, destination group 2
// MON, level map 0 2 1 - 4 5 6 7, the calculator layout and pass code "123" enabled.
inline std::string VdpFilledFileBytes()
{
    return VdpPiece("title") + VdpFlash("FILLED.VDP-16160    ") + VdpPiece("l2p_mapped") +
           VdpPiece("source_header") + VdpPiece("row_cam1_mapped") + VdpRepeated("nothing", 318) +
           VdpPiece("row_vtr1_mapped") + VdpPiece("section_end") + VdpPiece("output_header") + VdpPiece("nothing") +
           VdpPiece("row_mon2_mapped") + VdpRepeated("nothing", 318) + VdpPiece("section_end") +
           VdpPieces({"keypad_header", "keypad_filled_rows", "keypad_destinations_header",
                      "keypad_destinations_filled_rows", "orientation_calc", "password_enabled", "end"});
}

}  // namespace velk::test
