/*
 * Builds and parses archive bytes in memory. The writer appends to one string, larger integers
 * being split down to single bytes. The reader moves a position through a view, and its reads end
 * in Take, which checks the bounds and keeps the failed state.
 */
#include "platform/Archive.h"

#include <cstring>

namespace velk {

void ArchiveWriter::WriteByte(uint8_t value)
{
    bytes_ += static_cast<char>(value);
}

void ArchiveWriter::WriteWord(uint16_t value)
{
    // Low byte first: 0x1234 is stored as 34 12, the order in which ReadWord puts it together.
    WriteByte(static_cast<uint8_t>(value));
    WriteByte(static_cast<uint8_t>(value >> 8));
}

void ArchiveWriter::WriteDWord(uint32_t value)
{
    WriteWord(static_cast<uint16_t>(value));
    WriteWord(static_cast<uint16_t>(value >> 16));
}

void ArchiveWriter::WriteString(std::string_view text)
{
    const size_t length = text.size();
    if (length < 0xFF) {
        WriteByte(static_cast<uint8_t>(length));
    } else if (length < 0xFFFE) {
        // Up to 254 bytes take the one-byte prefix, so a text of 300 is stored as FF 2C 01 and its
        // bytes. A length of 0xFFFE goes to the longest form below, because the reader refuses
        // that word as the mark of a wide-character string.
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(length));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(length));
    }
    bytes_.append(text);
}

void ArchiveWriter::WriteBytes(std::string_view bytes)
{
    bytes_.append(bytes);
}

ArchiveReader::ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

bool ArchiveReader::ReadShort(int16_t& value)
{
    uint16_t word;
    if (!ReadWord(word))
        return false;
    value = static_cast<int16_t>(word);
    return true;
}

bool ArchiveReader::ReadString(std::string& text, size_t maxLength)
{
    std::string_view view;
    if (!ReadString(view, maxLength))
        return false;
    text.assign(view);
    return true;
}

bool ArchiveReader::ReadPrefixedString(std::string_view& text, size_t maxLength)
{
    const size_t start = pos_;
    uint8_t shortLength;
    if (!ReadByte(shortLength))
        return false;
    size_t length = shortLength;
    if (shortLength == 0xFF) {
        uint16_t wordLength;
        if (!ReadWord(wordLength))
            return false;
        length = wordLength;
        if (wordLength == 0xFFFE) {  // a wide-character string: not part of this format
            failed_ = true;
            return false;
        }
        if (wordLength == 0xFFFF) {
            uint32_t longLength;
            if (!ReadDWord(longLength))
                return false;
            length = longLength;
        }
    }
    const char* at;
    if (length > maxLength || !Take(length, at)) {
        failed_ = true;
        // Back to the prefix, so that Position() tells where the refused string begins.
        pos_ = start;
        return false;
    }
    text = std::string_view(at, length);
    return true;
}

bool ArchiveReader::ReadBytes(std::string& bytes, size_t count)
{
    const char* at;
    if (!Take(count, at))
        return false;
    bytes.assign(at, count);
    return true;
}

}  // namespace velk
