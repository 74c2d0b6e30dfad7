/*
 * Stores button-function definitions in a fixed array, appended in order, with count_ marking the
 * first free slot. A label or colour is looked up by opcode and group together through Find, an
 * opcode by name alone, and the earliest match answers. Clearing moves only count_, so the getters
 * bounded by the array size can still return earlier entries.
 */
#include "panels/framework/FunctionList.h"

#include "panels/framework/DeferredMessages.h"
#include "panels/framework/SlotArchive.h"

std::string CFunctionList::GetNameAt(int index) const
{
    return index >= 0 && index < kMaxFunctions ? slots_[index].Name : std::string();
}

int CFunctionList::GetGroupAt(int index) const
{
    return index >= 0 && index < kMaxFunctions ? slots_[index].GroupNumber : -1;
}

const CFunctionDef* CFunctionList::GetAt(int index) const
{
    return index >= 0 && index < count_ ? &slots_[index] : nullptr;
}

int CFunctionList::GetOpcodeByName(const std::string& name) const
{
    for (int i = 0; i < count_; ++i)
        if (slots_[i].Name == name)
            return slots_[i].Opcode;
    return -2;
}

const CFunctionDef* CFunctionList::Find(int opcode, int group) const
{
    // Both values must agree, so one opcode can stand in several groups with a label and colours
    // for each. The pointer leads into the table itself: a later load can change what it shows.
    for (int i = 0; i < count_; ++i)
        if (slots_[i].Opcode == opcode && slots_[i].GroupNumber == group)
            return &slots_[i];
    return nullptr;
}

std::string CFunctionList::GetLabel(int opcode, int group) const
{
    const CFunctionDef* def = Find(opcode, group);
    return def ? def->Label : std::string();
}

ColorRef CFunctionList::GetTextColor(int opcode, int group) const
{
    const CFunctionDef* def = Find(opcode, group);
    return def ? def->TextColor : kColorBlack;
}

ColorRef CFunctionList::GetButtonColor(int opcode, int group) const
{
    const CFunctionDef* def = Find(opcode, group);
    return def ? def->ButtonColor : kColorWhite;
}

int CFunctionList::AddFunction(const std::string& name, int opcode, int group, const std::string& label,
                               ColorRef textColor, ColorRef buttonColor)
{
    if (count_ >= kMaxFunctions) {
        CDeferredMessages::Report(kTooManyMessage);
        return 0;
    }
    // The test above leaves count_ at 364 or less here, so the last possible append fills slot 364
    // and raises count_ to 365.
    CFunctionDef& def = slots_[count_++];
    def.Name = name;
    def.Opcode = opcode;
    def.GroupNumber = group;
    def.Label = label;
    def.TextColor = textColor;
    def.ButtonColor = buttonColor;
    return 1;
}

void CFunctionList::Reset(int flag)
{
    if (flag == 0)
        count_ = 0;
}

void CFunctionList::Serialize(velk::ArchiveWriter& archive) const
{
    WriteSlots(archive, slots_, count_);
}

bool CFunctionList::Serialize(velk::ArchiveReader& archive)
{
    return ReadSlots(archive, slots_, count_);
}
