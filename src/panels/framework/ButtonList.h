#pragma once

#include <string>
#include <vector>

#include "panels/framework/ButtonDef.h"

// The keys of one panel face: a growable array of CButtonDef slots held by value, 80 at
// first. A slot whose in-use flag is 0 is free. An editor resets the list and adds its keys
// with AddButton, which fills the lowest free slot, so the keys in use are slots 0 to
// GetButtonCount() - 1 and editors loop over those.
//
// Accessors are guarded: a call for a slot outside the array, or (for most) a free slot, is
// refused. A refused setter changes nothing and returns its refusal value (0 or -1, listed
// with each); a successful one returns 1. A refused getter returns its default. Look-ups
// return -1 when nothing matches.
class CButtonList {
public:
    static constexpr int kInitialSlots = 80;
    static constexpr int kGrowth = 50;

    CButtonList();
    virtual ~CButtonList() = default;

    // --- building the list ---

    // The lowest free slot (the array grows by 50 slots when none is free) takes the six values and is marked in use; its other fields keep what they held.
    int AddButton(const ButtonRect& rect, const std::string& upperLabel, const std::string& lowerLabel,
                  ColorValue upperColor, ColorValue lowerColor, ColorValue textColor);
    // Every slot free, devices and functions unassigned, not inherited; labels, colours,
    // rectangle, numbers, kind, ordinal, fixed flag and auxiliary id stay.
    void ResetAll();
    int GetButtonCount() const;
    int GetSlotCount() const { return static_cast<int>(slots_.size()); }
    // Any slot in range, free or not: 1, or 0 out of range.
    int SetButtonInUse(int index, int flag);
    int IsButtonInUse(int index) const;
    // Every slot's ordinal, tag, function number and group -1 (before a key-function section).
    void ClearFunctionAssignments();

    // --- guarded accessors (refusal value / default) ---

    ColorValue GetUpperColor(int index) const;                   // 0
    int SetLowerColor(int index, ColorValue color);              // 0
    ColorValue GetLowerColor(int index) const;                   // 0
    ColorValue GetTextColor(int index) const;                    // 0
    int SetUpperLabel(int index, const std::string& label);      // 0
    std::string GetUpperLabel(int index) const;                  // empty
    int SetLowerLabel(int index, const std::string& label);      // 0
    std::string GetLowerLabel(int index) const;                  // empty
    int SetButtonRect(int index, const ButtonRect& rect);        // 0
    ButtonRect GetButtonRect(int index) const;                   // empty rectangle
    int SetButtonNumber(int index, int number);                  // -1
    int GetButtonNumber(int index) const;                        // -1
    int SetFixedAssignment(int index, int flag);                 // -1
    int SetDeviceKind(int index, int kind);                      // -1
    // Also refused for an index not below GetButtonCount().
    int GetDeviceKind(int index) const;                          // -1
    int SetLowerButtonNumber(int index, int number);             // -1
    int GetLowerButtonNumber(int index) const;                   // -1
    int SetOrdinal(int index, int ordinal);                      // 0
    int GetOrdinal(int index) const;                             // -1
    int SetTag(int index, int tag);                              // 0
    int SetUpperDevice(int index, int device);                   // -1
    int GetUpperDevice(int index) const;                         // -1
    int SetLowerDevice(int index, int device);                   // -1
    int GetLowerDevice(int index) const;                         // -1
    int SetFunctionNumber(int index, int number);                // -1
    int GetFunctionNumber(int index) const;                      // -1
    int SetFunctionGroup(int index, int group);                  // -1
    int GetFunctionGroup(int index) const;                       // -1
    int SetAuxDevice(int index, int device);                     // -1
    int GetAuxDevice(int index) const;                           // -1

    // --- selector accessors: 1 upper label / device name, 2 lower, 3 third label ---

    // Refused (-1) only outside the slots: marks the slot in use, then stores the label
    // (nothing for another selector); 1.
    int SetLabel(int index, int selector, const std::string& text);
    std::string GetLabel(int index, int selector) const;
    // 1, or -1 for a slot outside the array, a free slot or another selector.
    int SetDeviceName(int index, int selector, const std::string& name);
    std::string GetDeviceName(int index, int selector) const;

    // --- look-ups: the first match in index order ---

    int FindByButtonNumber(int number) const;
    int FindByLowerButtonNumber(int number) const;
    // Over all slots; a free slot's devices count as -1.
    int FindByDevice(int device) const;
    // Over all slots; the function group is read also on free slots.
    int FindByDeviceInGroup(int device, int group) const;

    // --- copy and inheritance (free slots too) ---

    // Every value but the auxiliary id and the in-use and inherit flags; 1, or 0 out of range.
    int CopyButtonTo(int index, CButtonDef& destination) const;
    int CopyButtonFrom(int index, const CButtonDef& source);
    int SetInherited(int index, int flag, const InvalidateRect& invalidate = {}, const ButtonRect& rect = {});
    int IsInherited(int index) const;
    // The first non-zero inherit flag among the first count slots; 0 when none.
    int AnyInherited(int count) const;

    // The slot itself (nullptr outside the array), for an editor's own fields.
    CButtonDef* GetButton(int index);
    const CButtonDef* GetButton(int index) const;

private:
    bool InRange(int index) const { return index >= 0 && index < GetSlotCount(); }
    // The slot when in range and in use, else nullptr.
    CButtonDef* Used(int index);
    const CButtonDef* Used(int index) const;

    std::vector<CButtonDef> slots_;
};
