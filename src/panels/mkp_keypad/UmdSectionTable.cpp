/*
 * Keeps the sections of one panel row apart and packed, and turns them into the characters,
 * colours and LED states of its cells. SetRange and DeleteSectionAt reset the cells they take away
 * and finish with Pack, because the walk by NextSection ends at the first free slot. Neither fills
 * the cells a section gains, so LayoutCells has to run afterwards for the cells to follow the
 * sections. HitTest and the area methods depend on cell rectangles that have to be set from
 * outside.
 */
#include "panels/mkp_keypad/UmdSectionTable.h"

#include <algorithm>

void CUmdCell::Reset()
{
    colour = kRed;
    flashing = 0;
    led = false;
    character = ' ';
}

// The pointer leads into the section itself, so it is good only while the section stays in its
// slot; a later Pack can move another one there.
const std::string* CUmdSection::Text() const
{
    if (kind == kLabel)
        return &label;
    if (kind == kDevice)
        return &deviceName;
    return nullptr;
}

void CUmdSectionTable::Clear()
{
    slots_.fill(CUmdSection());
    for (CUmdCell& cell : cells_)
        cell.Reset();
}

CUmdSection* CUmdSectionTable::Section(int slot)
{
    return slot >= 0 && slot < kSlots ? &slots_[slot] : nullptr;
}

const CUmdSection* CUmdSectionTable::Section(int slot) const
{
    return slot >= 0 && slot < kSlots ? &slots_[slot] : nullptr;
}

CUmdSection* CUmdSectionTable::InUse(int slot)
{
    CUmdSection* section = Section(slot);
    return section && section->InUse() ? section : nullptr;
}

const CUmdSection* CUmdSectionTable::InUse(int slot) const
{
    const CUmdSection* section = Section(slot);
    return section && section->InUse() ? section : nullptr;
}

int CUmdSectionTable::CountSections() const
{
    const auto inUse = [](const CUmdSection& section) { return section.InUse(); };
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), inUse));
}

int CUmdSectionTable::NextSection(int slot) const
{
    // Slot 19 leads to slot 20, for which Section gives nullptr, so the walk needs no bound of its
    // own.
    return InUse(slot + 1) ? slot + 1 : kNone;
}

int CUmdSectionTable::FindFreeSlot() const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (!slots_[slot].InUse())
            return slot;
    return kNone;
}

int CUmdSectionTable::SetRange(int slot, int begin, int end)
{
    if (begin < 0 || begin > end || end >= kCells)
        return kNone;
    if (slot == kNone)
        slot = FindFreeSlot();
    // With a full table FindFreeSlot gives kNone, which Section turns into nullptr, so one test
    // refuses both a full table and a bad slot before anything changes.
    CUmdSection* target = Section(slot);
    if (target == nullptr)
        return kNone;
    if (target->InUse())
        ResetCells(target->begin_, target->end_);
    // Sections freed here leave gaps, but NextSection looks only at the following slot, so the
    // walk goes on past them. Packing inside the loop would move the next section into the slot
    // just visited and skip it.
    for (int other = NextSection(kNone); other != kNone; other = NextSection(other)) {
        if (other == slot)
            continue;
        CUmdSection& section = slots_[other];
        const int cb = section.begin_;
        const int ce = section.end_;
        // For a new range 5..9, sections 6..8 and 3..12 are both deleted. Because this is tested
        // first, the cuts below leave at least one cell: 8..12 becomes 10..12, and 2..6 becomes
        // 2..4.
        if ((cb >= begin && ce <= end) || (cb <= begin && ce >= end)) {
            ResetCells(cb, ce);
            Free(section);
        } else if (begin < cb && cb <= end) {
            ResetCells(cb, end);
            section.begin_ = end + 1;
        } else if (cb < begin && begin <= ce) {
            ResetCells(begin, ce);
            section.end_ = begin - 1;
        }
    }
    target->begin_ = begin;
    target->end_ = end;
    // The slot can change: a range given to slot 5 while only slots 0 and 1 are in use ends up in
    // slot 2.
    return Pack(slot);
}

void CUmdSectionTable::DeleteSectionAt(int begin)
{
    for (int slot = NextSection(kNone); slot != kNone; slot = NextSection(slot)) {
        CUmdSection& section = slots_[slot];
        if (section.begin_ == begin) {
            ResetCells(section.begin_, section.end_);
            Free(section);
            // Packing moves the later sections, so the walk's slot number no longer fits and the
            // method returns at once.
            Pack(slot);
            return;
        }
    }
}

int CUmdSectionTable::HitTest(QPoint point) const
{
    for (int slot = NextSection(kNone); slot != kNone; slot = NextSection(slot)) {
        const CUmdSection& section = slots_[slot];
        for (int cell = section.begin_; cell <= section.end_; ++cell) {
            const QRect& rect = cells_[cell].characterRect;
            // A cell 40 high is hit over a height of 50.
            if (QRect(rect.x(), rect.y(), rect.width(), rect.height() + rect.height() / 4).contains(point))
                return slot;
        }
    }
    return kNone;
}

void CUmdSectionTable::LayoutCells()
{
    std::array<bool, kCells> covered{};
    for (int slot = NextSection(kNone); slot != kNone; slot = NextSection(slot)) {
        const CUmdSection& section = slots_[slot];
        const std::string* text = section.Text();
        // The label "AB" on cells 4..6 gives 'A', 'B' and a space.
        for (int cell = section.begin_, position = 0; cell <= section.end_; ++cell, ++position) {
            CUmdCell& target = cells_[cell];
            target.colour = section.colour;
            target.flashing = section.flashing;
            target.led = section.enable;
            target.character = text && position < static_cast<int>(text->size()) ? (*text)[position] : ' ';
            covered[cell] = true;
        }
    }
    for (int cell = 0; cell < kCells; ++cell)
        if (!covered[cell])
            cells_[cell].character = ' ';
}

QRect CUmdSectionTable::SectionArea(int slot) const
{
    QRect area = SectionCharacters(slot);
    // Uniting with a null rectangle changes nothing, so cells whose LED bar was never placed add
    // nothing.
    if (const CUmdSection* section = InUse(slot))
        for (int cell = section->begin_; cell <= section->end_; ++cell)
            area |= cells_[cell].ledRect;
    return area;
}

QRect CUmdSectionTable::SectionCharacters(int slot) const
{
    QRect area;
    if (const CUmdSection* section = InUse(slot))
        for (int cell = section->begin_; cell <= section->end_; ++cell)
            area |= cells_[cell].characterRect;
    return area;
}

void CUmdSectionTable::ResetCells(int first, int last)
{
    // A free slot's range -1..-1 becomes 0..-1 here, which runs no step.
    for (int cell = std::max(first, 0); cell <= std::min(last, kCells - 1); ++cell)
        cells_[cell].Reset();
}

void CUmdSectionTable::Free(CUmdSection& section)
{
    section = CUmdSection();
}

int CUmdSectionTable::Pack(int slot)
{
    int position = 0;
    // Counted before the sections move: with slot 1 just freed and slots 0 and 2 in use, slot 2
    // gives 1, which is where the order-keeping partition puts it.
    for (int before = 0; before < slot; ++before)
        position += slots_[before].InUse() ? 1 : 0;
    std::stable_partition(slots_.begin(), slots_.end(), [](const CUmdSection& s) { return s.InUse(); });
    return position;
}
