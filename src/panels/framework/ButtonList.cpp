/*
 * Keeps a panel face's keys in one vector and tells used slots from free ones by their in-use flag
 * alone. Keys come in through AddButton, and most later reads and writes by index pass through
 * Used, which turns a bad index or a free slot into a null pointer that the caller answers with
 * its own refusal value. Copying, inheritance and the in-use calls test only the range, so they
 * reach free slots as well. Freeing a slot never erases it or shrinks the vector, so old contents
 * stay until overwritten.
 */
#include "panels/framework/ButtonList.h"

#include <algorithm>

namespace {

// A guarded setter: applies the change to a used slot and answers 1, else the refusal.
template <class Slot, class Change>
int SetIfUsed(Slot* slot, int refusal, Change change)
{
    // The change runs only on a non-null slot, so the callers' lambdas can dereference it without
    // a test of their own.
    if (slot == nullptr)
        return refusal;
    change(*slot);
    return 1;
}

}  // namespace

// Default-built slots have an in-use flag of 0, so all of them start free and GetButtonCount() is
// 0.
CButtonList::CButtonList() : slots_(kInitialSlots) {}

CButtonDef* CButtonList::Used(int index)
{
    // The range test comes first because operator[] does not check its index. The pointer aims
    // into the vector and is good only until AddButton grows it.
    return InRange(index) && slots_[index].GetInUse() ? &slots_[index] : nullptr;
}

const CButtonDef* CButtonList::Used(int index) const
{
    return InRange(index) && slots_[index].GetInUse() ? &slots_[index] : nullptr;
}

CButtonDef* CButtonList::GetButton(int index)
{
    // Free slots are returned too, so the caller must check the in-use flag if it matters. Do not
    // keep the pointer across AddButton, which may move the slots.
    return InRange(index) ? &slots_[index] : nullptr;
}

const CButtonDef* CButtonList::GetButton(int index) const
{
    return InRange(index) ? &slots_[index] : nullptr;
}

int CButtonList::AddButton(const ButtonRect& rect, const std::string& upperLabel, const std::string& lowerLabel,
                           ColorValue upperColor, ColorValue lowerColor, ColorValue textColor)
{
    auto slot = std::find_if(slots_.begin(), slots_.end(), [](const CButtonDef& b) { return !b.GetInUse(); });
    if (slot == slots_.end()) {
        // resize may move the slots and invalidates the iterator, so the new position is rebuilt
        // from the old size. With all 80 slots used, first is 80, the array grows to 130 and the
        // key lands in slot 80.
        const size_t first = slots_.size();
        slots_.resize(first + kGrowth);
        slot = slots_.begin() + static_cast<std::ptrdiff_t>(first);
    }
    // A reused slot still has its former key's button number, kind, ordinal and tag, so a caller
    // that relies on those must set them after adding.
    slot->SetRect(rect);
    slot->SetUpperLabel(upperLabel);
    slot->SetLowerLabel(lowerLabel);
    slot->SetUpperColor(upperColor);
    slot->SetLowerColor(lowerColor);
    slot->SetTextColor(textColor);
    slot->SetInUse(1);
    return static_cast<int>(slot - slots_.begin());
}

void CButtonList::ResetAll()
{
    // The vector keeps its grown size, and the labels and colours left behind are hidden by Used
    // until the slot is in use again.
    for (CButtonDef& slot : slots_) {
        slot.SetInUse(0);
        slot.SetUpperDevice(-1);
        slot.SetLowerDevice(-1);
        slot.SetUpperDeviceName({});
        slot.SetLowerDeviceName({});
        slot.SetFunctionNumber(-1);
        slot.SetFunctionGroup(-1);
        slot.SetInherited(0);
    }
}

int CButtonList::GetButtonCount() const
{
    // Counted afresh over the whole array on each call, and only flags equal to 1 count; loops
    // should fetch the count once beforehand.
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const CButtonDef& b) { return b.GetInUse() == 1; }));
}

int CButtonList::SetButtonInUse(int index, int flag)
{
    if (!InRange(index))
        return 0;
    // The flag is stored as given, not reduced to 0 or 1. Setting it again on a freed slot brings
    // back whatever the slot still holds.
    slots_[index].SetInUse(flag);
    return 1;
}

int CButtonList::IsButtonInUse(int index) const
{
    return InRange(index) ? slots_[index].GetInUse() : 0;
}

void CButtonList::ClearFunctionAssignments()
{
    // The in-use flags and devices are untouched, so the keys themselves stay in the list.
    for (CButtonDef& slot : slots_) {
        slot.SetOrdinal(-1);
        slot.SetTag(-1);
        slot.SetFunctionNumber(-1);
        slot.SetFunctionGroup(-1);
    }
}

ColorValue CButtonList::GetUpperColor(int index) const
{
    const CButtonDef* b = Used(index);
    // A refusal looks the same as a stored 0, which is also the colour black.
    return b ? b->GetUpperColor() : 0;
}

int CButtonList::SetLowerColor(int index, ColorValue color)
{
    return SetIfUsed(Used(index), 0, [&](CButtonDef& b) { b.SetLowerColor(color); });
}

ColorValue CButtonList::GetLowerColor(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetLowerColor() : 0;
}

ColorValue CButtonList::GetTextColor(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetTextColor() : 0;
}

int CButtonList::SetUpperLabel(int index, const std::string& label)
{
    return SetIfUsed(Used(index), 0, [&](CButtonDef& b) { b.SetUpperLabel(label); });
}

std::string CButtonList::GetUpperLabel(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetUpperLabel() : std::string();
}

int CButtonList::SetLowerLabel(int index, const std::string& label)
{
    return SetIfUsed(Used(index), 0, [&](CButtonDef& b) { b.SetLowerLabel(label); });
}

std::string CButtonList::GetLowerLabel(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetLowerLabel() : std::string();
}

int CButtonList::SetButtonRect(int index, const ButtonRect& rect)
{
    return SetIfUsed(Used(index), 0, [&](CButtonDef& b) { b.SetRect(rect); });
}

ButtonRect CButtonList::GetButtonRect(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetRect() : ButtonRect{};
}

int CButtonList::SetButtonNumber(int index, int number)
{
    // The refusal here is -1, which counts as true in a condition, so callers should compare the
    // result with 1.
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetButtonNumber(number); });
}

int CButtonList::GetButtonNumber(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetButtonNumber() : -1;
}

int CButtonList::SetFixedAssignment(int index, int flag)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetFixedAssignment(flag); });
}

int CButtonList::SetDeviceKind(int index, int kind)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetDeviceKind(kind); });
}

int CButtonList::GetDeviceKind(int index) const
{
    const CButtonDef* b = Used(index);
    // The extra bound matters when used slots have gaps: with slots 0, 1 and 5 in use the count is
    // 3, so index 5 gives -1 although the slot is used.
    return b && index < GetButtonCount() ? b->GetDeviceKind() : -1;
}

int CButtonList::SetLowerButtonNumber(int index, int number)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetLowerButtonNumber(number); });
}

int CButtonList::GetLowerButtonNumber(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetLowerButtonNumber() : -1;
}

int CButtonList::SetOrdinal(int index, int ordinal)
{
    return SetIfUsed(Used(index), 0, [&](CButtonDef& b) { b.SetOrdinal(ordinal); });
}

int CButtonList::GetOrdinal(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetOrdinal() : -1;
}

int CButtonList::SetTag(int index, int tag)
{
    return SetIfUsed(Used(index), 0, [&](CButtonDef& b) { b.SetTag(tag); });
}

int CButtonList::SetUpperDevice(int index, int device)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetUpperDevice(device); });
}

int CButtonList::GetUpperDevice(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetUpperDevice() : -1;
}

int CButtonList::SetLowerDevice(int index, int device)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetLowerDevice(device); });
}

int CButtonList::GetLowerDevice(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetLowerDevice() : -1;
}

int CButtonList::SetFunctionNumber(int index, int number)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetFunctionNumber(number); });
}

int CButtonList::GetFunctionNumber(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetFunctionNumber() : -1;
}

int CButtonList::SetFunctionGroup(int index, int group)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetFunctionGroup(group); });
}

int CButtonList::GetFunctionGroup(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetFunctionGroup() : -1;
}

int CButtonList::SetAuxDevice(int index, int device)
{
    return SetIfUsed(Used(index), -1, [&](CButtonDef& b) { b.SetAuxDevice(device); });
}

int CButtonList::GetAuxDevice(int index) const
{
    const CButtonDef* b = Used(index);
    return b ? b->GetAuxDevice() : -1;
}

int CButtonList::SetLabel(int index, int selector, const std::string& text)
{
    if (!InRange(index))
        return -1;
    CButtonDef& b = slots_[index];
    // The slot is claimed before the selector is looked at, so even selector 7, which stores
    // nothing, leaves it in use and returns 1. This can fill a slot other than the lowest free
    // one.
    b.SetInUse(1);
    if (selector == 1)
        b.SetUpperLabel(text);
    else if (selector == 2)
        b.SetLowerLabel(text);
    else if (selector == 3)
        b.SetThirdLabel(text);
    return 1;
}

std::string CButtonList::GetLabel(int index, int selector) const
{
    const CButtonDef* b = Used(index);
    // Unlike SetLabel, reading never claims a slot; a free one gives an empty text.
    if (b == nullptr)
        return {};
    switch (selector) {
    case 1:
        return b->GetUpperLabel();
    case 2:
        return b->GetLowerLabel();
    case 3:
        return b->GetThirdLabel();
    default:
        return {};
    }
}

int CButtonList::SetDeviceName(int index, int selector, const std::string& name)
{
    CButtonDef* b = Used(index);
    // A free slot is refused here, not claimed as in SetLabel, so the key must already be in use.
    if (b == nullptr || (selector != 1 && selector != 2))
        return -1;
    if (selector == 1)
        b->SetUpperDeviceName(name);
    else
        b->SetLowerDeviceName(name);
    return 1;
}

std::string CButtonList::GetDeviceName(int index, int selector) const
{
    const CButtonDef* b = Used(index);
    if (b == nullptr)
        return {};
    if (selector == 1)
        return b->GetUpperDeviceName();
    if (selector == 2)
        return b->GetLowerDeviceName();
    return {};
}

int CButtonList::FindByButtonNumber(int number) const
{
    // The number of used slots serves as the upper index, which relies on the keys filling the
    // slots from 0 without gaps. Searching for -1 finds the first key that has no number set.
    const int count = GetButtonCount();
    for (int index = 0; index < count; ++index) {
        if (GetButtonNumber(index) == number)
            return index;
    }
    return -1;
}

int CButtonList::FindByLowerButtonNumber(int number) const
{
    // The same reliance on gapless slots as in FindByButtonNumber.
    const int count = GetButtonCount();
    for (int index = 0; index < count; ++index) {
        if (GetLowerButtonNumber(index) == number)
            return index;
    }
    return -1;
}

int CButtonList::FindByDevice(int device) const
{
    for (int index = 0; index < GetSlotCount(); ++index) {
        // Searching for -1 matches the first slot that is free or lacks either device: a key with
        // upper device 12 and lower device -1 is a match.
        if (GetUpperDevice(index) == device || GetLowerDevice(index) == device)
            return index;
    }
    return -1;
}

int CButtonList::FindByDeviceInGroup(int device, int group) const
{
    for (int index = 0; index < GetSlotCount(); ++index) {
        // The group is read straight from the slot, but the devices go through Used, so a free
        // slot can match only when device is -1.
        if (slots_[index].GetFunctionGroup() == group &&
            (GetUpperDevice(index) == device || GetLowerDevice(index) == device))
            return index;
    }
    return -1;
}

int CButtonList::CopyButtonTo(int index, CButtonDef& destination) const
{
    if (!InRange(index))
        return 0;
    // The destination's own auxiliary id and its in-use and inherit flags survive, while the
    // rectangle, labels and numbers are overwritten.
    slots_[index].CopyAssignmentTo(destination);
    return 1;
}

int CButtonList::CopyButtonFrom(int index, const CButtonDef& source)
{
    if (!InRange(index))
        return 0;
    // The slot's in-use flag is kept, so copying into a free slot leaves it free and its values
    // hidden from the guarded getters.
    source.CopyAssignmentTo(slots_[index]);
    return 1;
}

int CButtonList::SetInherited(int index, int flag, const InvalidateRect& invalidate, const ButtonRect& rect)
{
    if (!InRange(index))
        return 0;
    // A given callback runs even when the flag does not change.
    slots_[index].SetInherited(flag, invalidate, rect);
    return 1;
}

int CButtonList::IsInherited(int index) const
{
    return InRange(index) ? slots_[index].GetInherited() : 0;
}

int CButtonList::AnyInherited(int count) const
{
    // A count above the array size is cut to it; zero or a negative count skips the loop and gives
    // 0.
    const int last = std::min(count, GetSlotCount());
    for (int index = 0; index < last; ++index) {
        if (slots_[index].GetInherited() != 0)
            return slots_[index].GetInherited();
    }
    return 0;
}
