#pragma once

#include <string>

#include "model/AuxGridTable.h"

// The two device page lists of a keypad panel as data: the source pages of 16 rows and the
// destination pages of 32 rows, 1024 rows each, an 8-character and a 4-character name a row.
// A page list is an auxiliary grid table (the working view shows it beside the panel), so the
// editor, the file and the view all read the same rows.
struct MkpPageList {
    AuxGrid grid;
    // The corner cell's text and the word of the row headers ("Page  2 Source    1").
    const char* corner;
    const char* rowWord;
    int pageSize;
};

inline constexpr int kMkpPageRows = 1024;
inline constexpr MkpPageList kMkpSourcePages{AuxGrid::KeypadSources, "Sources             ", "Source", 16};
inline constexpr MkpPageList kMkpDestinationPages{AuxGrid::KeypadDestinations, "Destinations             ",
                                                  "Destination", 32};

// The page list as a load sets it up: 1024 rows of two columns, every name cell " " black on
// white, the headers "8 Char\nDevice Name" and "4 Char\nDevice Name", and, for a list a view
// shows, each row headed with its page and its position on the page, the pages shaded
// alternately (a list no view shows, an editor's own, has no use for the 1024 texts).
void InitMkpPageList(CAuxGridTable& table, const MkpPageList& list, bool shown = true);
// The header of a row (1 to 1024): "%s %2d %s %4d" of "Page", the page, the row word and the
// position on the page.
std::string MkpPageRowHeader(const MkpPageList& list, int row);
// Writes a device's names into a row (its cells are black on white).
void SetMkpPageRow(CAuxGridTable& table, int row, const std::string& name8, const std::string& name4);
