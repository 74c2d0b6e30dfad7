#pragma once

#include <string>

class CBufferMgr;
class CQX7Editor;

// Renders a controller model as the controller configuration text, the text the system
// controller reads: single-byte, every line ended by one LF, no terminating zero, never a byte
// 0xFF (which would end it for every reader: one in a name is written as "y"). It starts
// with the control byte 0x14 and a line of 66 "#", and ends with "[QX7_END]" and three LF.
// Sections come in a fixed order, each a banner, a header in brackets, column titles and
// printf-formatted rows; every byte is fixed, blanks at line ends included.
//
// The writer only writes: it changes nothing in the model, and writes the rows as the model
// holds them, but for a destination's place in a pool the pool table lacks, which stays in the
// model unwritten. What the controller wants of the rows (no row naming a device the catalogues
// lack, each pool once in a destination's tie-pool row) is the model's consistency step
// (CQX7Editor::DropRowsOfMissingDevices), which every store runs before it renders. The model
// must stay live and unchanged by others while a writer renders it.
class CQX7TextWriter {
public:
    // Which places of a destination's tie-pool row are written: those of the pools the pool
    // table holds (the text stored and sent), or every place the model holds (the form a merge
    // compares, in which a place kept for a missing pool is a row's like any other; never stored).
    enum class Places { kOfListedPools, kAll };

    explicit CQX7TextWriter(const CQX7Editor& model, Places places = Places::kOfListedPools)
        : model_(model), places_(places)
    {
    }

    // Appends the whole text to a buffer opened for writing.
    void Render(CBufferMgr& buffer);

    void WriteMxRouterSection();
    void WritePartylineSection();
    void WriteRouterTable();
    void WriteLevelTable();
    void WriteGroupNamesTable();
    void WriteGroupNames4Table();
    void WritePhysSrcTable();
    void WritePhysDstTable();
    void WriteSrcNameExtension();
    void WriteDstNameExtension();
    void WriteDestAttrTable();
    void WriteSalvoSection();
    void WriteSerialPortsSection();
    void WriteTieParamsAndPools();
    void WriteTieTable();
    void WriteDestTiePoolTable();
    void WriteSrcCustomStatus();
    void WriteDstCustomStatus();
    void WriteEnd();

    // The text rendered so far.
    const std::string& Text() const { return text_; }

    // One "[LEVEL_TABLE]" row without its line end.
    static std::string LevelRow(int levelNumber, const std::string& name, const std::string& levelTypeCode,
                                int signalType, int routerIndex, const std::string& followLevels, int discInput);

private:
    void Line(const char* line);
    void GroupTable(int table, const char* header, const char* title);
    void PhysTable(bool sources);
    void ExtensionTable(bool sources, const char* title, const char* header);

    const CQX7Editor& model_;
    Places places_;
    std::string text_;
};
