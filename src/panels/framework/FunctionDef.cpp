/*
 * Stores catalogue entries as bare field sequences without tags or a version, so each reader must
 * take the fields in exactly its writer's order.
 */
#include "panels/framework/FunctionDef.h"

#include "platform/Archive.h"

void CFunctionDef::Serialize(velk::ArchiveWriter& archive) const
{
    archive.WriteString(Name);
    archive.WriteString(Label);
    archive.WriteLong(Opcode);
    archive.WriteLong(GroupNumber);
    archive.WriteDWord(ButtonColor);
    archive.WriteDWord(TextColor);
}

bool CFunctionDef::Serialize(velk::ArchiveReader& archive)
{
    CFunctionDef read;
    // The chain stops at the first field that fails. Fields read before it sit in the local
    // object, which is dropped, so old and new values never mix.
    if (!archive.ReadString(read.Name) || !archive.ReadString(read.Label) || !archive.ReadLong(read.Opcode) ||
        !archive.ReadLong(read.GroupNumber) || !archive.ReadDWord(read.ButtonColor) ||
        !archive.ReadDWord(read.TextColor))
        return false;
    *this = std::move(read);
    return true;
}

void CFunctionGroup::Serialize(velk::ArchiveWriter& archive) const
{
    archive.WriteString(Name);
    archive.WriteLong(Number);
}

bool CFunctionGroup::Serialize(velk::ArchiveReader& archive)
{
    CFunctionGroup read;
    if (!archive.ReadString(read.Name) || !archive.ReadLong(read.Number))
        return false;
    *this = std::move(read);
    return true;
}
