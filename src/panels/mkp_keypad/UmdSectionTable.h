#pragma once

#include <array>
#include <string>

#include <QPoint>
#include <QRect>

// One character cell of the display panel's face: the character it shows, its colour code,
// whether it flashes, whether its LED bar is lit, and where the last paint put it (the LED bar
// only in the display row). A cell is always drawn on black.
struct CUmdCell {
    // Colour codes of the characters (and of the sections).
    static constexpr int kRed = 1;
    static constexpr int kGreen = 2;
    static constexpr int kOrange = 3;

    char character = ' ';
    QRect characterRect;
    bool led = false;
    QRect ledRect;
    int flashing = 0;
    int colour = kRed;

    // Red, steady, LED off, a space; the rectangles stay.
    void Reset();
};

// One section of the display panel: a run of cells that shows a constant label (kind 1) or the
// 8-character name of an assigned destination device (kind 2), in a colour, steady or flashing,
// with its LED bar lit or not. The cell range belongs to the table that holds the section: it
// changes only through CUmdSectionTable::SetRange, which keeps the sections apart.
class CUmdSection {
public:
    static constexpr int kLabel = 1;
    static constexpr int kDevice = 2;

    // The destination's index in the editor's controller model, -1 none, and its 8-character name.
    int deviceIndex = -1;
    std::string deviceName;
    bool enable = false;
    int flashing = 0;
    int colour = CUmdCell::kRed;
    std::string label;
    int kind = kLabel;

    // First and last cell (0..19), -1 for a free slot.
    int Begin() const { return begin_; }
    int End() const { return end_; }
    bool InUse() const { return begin_ >= 0; }
    // What its cells show: the label for kind 1, the device name for kind 2, else nothing.
    const std::string* Text() const;

private:
    friend class CUmdSectionTable;
    int begin_ = -1;
    int end_ = -1;
};

// The 20 section slots of one row of the display panel (the display row or the tally row) and
// the row's 20 cells. The sections never overlap, and they are always packed: slots 0..n-1
// hold the n sections, in the order the user numbers them (section 1 is slot 0) and the file
// lists them, and every later slot is free. A walk (NextSection from -1) therefore meets every
// section, whichever one was deleted before it.
//
// Plain data with the cells' rectangles as the last paint left them, so a send run's editor uses
// it on its own thread; each editor object has its own tables and cells.
class CUmdSectionTable {
public:
    static constexpr int kSlots = 20;
    static constexpr int kCells = 20;
    // "No slot": SetRange's first free slot, and a walk's start and end.
    static constexpr int kNone = -1;

    // Every slot free (and set back), every cell reset.
    void Clear();

    // The section of a slot, or nullptr for a slot outside 0..19 (a free slot is returned: its
    // range is none).
    CUmdSection* Section(int slot);
    const CUmdSection* Section(int slot) const;
    // The section of a slot when it is one of the table's sections, else nullptr.
    CUmdSection* InUse(int slot);
    const CUmdSection* InUse(int slot) const;
    int CountSections() const;
    // The walk: slot + 1 when it holds a section (kNone starts at slot 0), else kNone.
    int NextSection(int slot) const;
    // The first free slot, or kNone when all 20 hold sections.
    int FindFreeSlot() const;

    // Gives a slot (kNone: the first free one) the cells begin..end. Every other section the new
    // range covers, or that covers the new range, is deleted; one that overlaps only its front
    // or its back is cut back to the cells outside it; the cells taken from them, and the
    // slot's own old cells, are reset. Returns the slot the section then holds (later sections
    // move up over a deleted one), or kNone, with nothing changed, for a range that is not
    // 0 <= begin <= end <= 19 or a slot outside 0..19.
    int SetRange(int slot, int begin, int end);
    // Deletes the first section of the walk that begins at the cell; its cells are reset and
    // the later sections move up.
    void DeleteSectionAt(int begin);

    // The slot of the section whose cell, extended downwards by a quarter of its height, holds
    // the point; kNone when none does (before the first paint no cell has a rectangle).
    int HitTest(QPoint point) const;
    // Each section's cells take its colour, flashing, LED and the characters of its text, one a
    // cell (blank past its end); a cell no section covers shows a space.
    void LayoutCells();

    CUmdCell& Cell(int cell) { return cells_[cell]; }
    const CUmdCell& Cell(int cell) const { return cells_[cell]; }
    // The cells of a section (characters and LED bars together), or of its characters only;
    // empty for a slot that holds none or before the first paint.
    QRect SectionArea(int slot) const;
    QRect SectionCharacters(int slot) const;

private:
    void ResetCells(int first, int last);
    void Free(CUmdSection& section);
    // Sections to the front, in their order; returns the new slot of the given one.
    int Pack(int slot);

    std::array<CUmdSection, kSlots> slots_;
    std::array<CUmdCell, kCells> cells_;
};
