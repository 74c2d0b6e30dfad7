#pragma once

#include <array>
#include <string>
#include <string_view>

#include "controller/ConfigTextScanner.h"
#include "controller/GroupTableIndex.h"

class CQX7Editor;
class CSrcDestDeviceList;

// Reads a controller configuration text into a controller model, replacing all it held. It
// takes what the writer writes and the column sets of older texts: routers with a trailing
// disconnect input, levels without one, catalogue rows without group ids, "TL"/"TIE" source
// cells, tie lines without names. Sections may come in any order and more than once; reading
// stops at "[QX7_END]" or the end of the text. Rows that lack required fields, or whose device
// index is not a number, are dropped; values that are not numbers take each column's default.
// Names lose their control characters. A catalogue row that repeats a device index, and tie
// lines beyond the tie-line table's limit (CTieLineDef::kMaxTieLines rows), are left out and
// named in the program log. A byte 0xFF ends the text; when other bytes follow it, the program
// log says where reading stopped, and the model keeps what was read before it.
//
// The text and the model must stay live while the reader runs.
class CQX7TextReader {
public:
    explicit CQX7TextReader(CQX7Editor& model) : model_(model) {}

    // The model reset to its defaults, then filled from the text, which is the configuration
    // of the named device (empty when unknown).
    void Read(std::string_view text, const std::string& deviceName = {});

private:
    void ReadMxRouterSection();
    void ReadPartylineSection();
    void ReadRouterTable();
    void ReadLevelTable();
    void ReadGroupNamesTable() { ReadGroupTable(0); }
    void ReadGroupNames4Table() { ReadGroupTable(1); }
    void ReadPhysSrcTable() { ReadPhysTable(true); }
    void ReadPhysDstTable() { ReadPhysTable(false); }
    void ReadSrcNameExtension() { ReadNameExtension(true); }
    void ReadDstNameExtension() { ReadNameExtension(false); }
    void ReadDestAttrTable();
    void ReadSalvoSection();
    void ReadSerialPortsSection();
    void ReadTieParams();
    void ReadTiePoolTable();
    void ReadTieTable();
    void ReadDestTiePoolTable();
    void ReadCustomStatus(bool sources);
    void ReadDestRows(bool attributes);
    void ReadGroupTable(int table);
    void ReadPhysTable(bool sources);
    void ReadNameExtension(bool sources);

    // A group id of a catalogue row settled against the group table.
    int SettleGroup(int table, int groupId, const std::string& paddedName, const std::string& name);

    CQX7Editor& model_;
    ConfigTextScanner scanner_{std::string_view()};
    // The model's two group tables by name and index while they are read: a catalogue row
    // without group ids makes or finds a group by its name, and thousands of rows must not
    // each scan the table.
    std::array<CGroupTableIndex, 2> groupIndexes_;
};
