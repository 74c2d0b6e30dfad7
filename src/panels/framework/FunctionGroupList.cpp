/*
 * Keeps the catalogue's groups in the first count_ slots of a fixed array; look-ups scan those
 * slots from the front, so with duplicate numbers or names the earliest group answers.
 */
#include "panels/framework/FunctionGroupList.h"

#include "panels/framework/SlotArchive.h"

int CFunctionGroupList::GetNumberAt(int index) const
{
    return index >= 0 && index < count_ ? slots_[index].Number : -1;
}

std::string CFunctionGroupList::GetNameAt(int index) const
{
    return index >= 0 && index < count_ ? slots_[index].Name : std::string();
}

std::string CFunctionGroupList::GetGroupName(int number) const
{
    for (int i = 0; i < count_; ++i)
        if (slots_[i].Number == number)
            return slots_[i].Name;
    return {};
}

int CFunctionGroupList::GetGroupNumber(const std::string& name) const
{
    for (int i = 0; i < count_; ++i)
        if (slots_[i].Name == name)
            return slots_[i].Number;
    return -1;
}

int CFunctionGroupList::AddGroup(int number, const std::string& name)
{
    // With 255 groups stored the sum reaches 256 and the new one is refused, so adding never fills
    // slot 255.
    if (count_ + 1 >= kSlots)
        return 0;
    slots_[count_].Number = number;
    slots_[count_].Name = name;
    ++count_;
    return 1;
}

void CFunctionGroupList::Reset(int defaults)
{
    // The old texts stay in the slots; the look-ups here stop at count_ and no longer see them.
    count_ = 0;
}

void CFunctionGroupList::Serialize(velk::ArchiveWriter& archive) const
{
    WriteSlots(archive, slots_, count_);
}

bool CFunctionGroupList::Serialize(velk::ArchiveReader& archive)
{
    return ReadSlots(archive, slots_, count_);
}
