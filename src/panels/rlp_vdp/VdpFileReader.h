#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "controller/ControllerRecords.h"
#include "panels/framework/PanelData.h"
#include "panels/rlp_vdp/VdpPanel.h"

class CPanelFileReader;

// What a reading of a VDP panel file left out because the catalogues no longer hold it, by side
// (1 sources, 2 destinations): the device names of its name rows and the groups of its keypad
// rows that no device of the side belongs to (both trimmed). The stored file still names them
// until it is written again: a deletion of such a device, or of the last device of such a group,
// changes the file.
class CVdpLeftOut {
public:
    bool Names(int side, std::string_view name) const;
    bool Groups(int side, std::string_view group) const;
    void Clear() { *this = {}; }

private:
    friend class CVdpFileReader;
    std::array<std::set<std::string, std::less<>>, 3> names_;
    std::array<std::set<std::string, std::less<>>, 3> groups_;
};

// The group names a keypad section of a side may name (panelfile::UsedGroupNames), as last worked out
// with what they came from: the catalogue (its stamp), the 8-character group table and the name
// form. A file is read again and again (each load, each send) while these stay as they were; a
// walk over the catalogue costs more than the rest of the reading. Kept by the panel's owner
// from one reading to the next.
class CVdpGroupNames {
public:
    const std::unordered_set<std::string>& Of(const CControllerCatalogue& controller, int side);

private:
    struct Side {
        uint64_t stamp = 0;
        int hexNames = -1;
        std::vector<GroupName> table;
        std::unordered_set<std::string> names;
    };
    std::array<Side, 3> sides_;
};

// Reads a VDP panel's configuration file into its data: the flash-version fields, the level map
// (eight entries), the keypad layout and the pass code into the panel's fields, the name rows and
// the keypad rows into the grids by position. A name row names a device of the catalogue in any
// filling of blanks, and the grid takes the catalogue's names of it; a keypad row names a group
// some device of the side belongs to. What the catalogues do not hold leaves its row empty and
// is noted (CVdpLeftOut). A text field longer than vdpfile::kMaxFieldChars is damage and is cut
// to it. Nothing is shown: the panel's owner shows what it read.
//
// The panel's data, its grids, the notes and the group names must remain live while the reader
// is in use. No copying.
class CVdpFileReader {
public:
    CVdpFileReader(const VdpModelRow& model, PanelData& panel, const VdpGrids& grids, CVdpLeftOut& leftOut,
                   CVdpGroupNames& groupNames);
    CVdpFileReader(const CVdpFileReader&) = delete;
    CVdpFileReader& operator=(const CVdpFileReader&) = delete;

    // The sections the panels read or know to pass over.
    static bool IsKnownSection(std::string_view header);
    // Reads one known section; its header has been read. What it leaves out is added to the
    // notes.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // A whole file's text, section by section (panelfile::ReadPanelSections), the notes afresh.
    void Read(std::string_view text);

private:
    void ReadNameSection(CPanelFileReader& in, VdpGrid grid);
    void ReadKeypadSection(CPanelFileReader& in, VdpGrid grid);

    PanelData& data_;
    VdpPanel panel_;
    CVdpLeftOut& leftOut_;
    CVdpGroupNames& groupNames_;
};
