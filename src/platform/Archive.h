#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velk {

// The document's archive format: little-endian integers, and strings with a length prefix of
// one byte, or 0xFF + 16-bit, or 0xFF 0xFFFF + 32-bit for longer ones, no terminator.

class ArchiveWriter {
public:
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteShort(int16_t value) { WriteWord(static_cast<uint16_t>(value)); }
    void WriteDWord(uint32_t value);
    void WriteLong(int32_t value) { WriteDWord(static_cast<uint32_t>(value)); }
    void WriteString(std::string_view text);
    void WriteBytes(std::string_view bytes);

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads from a byte range that must remain live while the reader is in use. Every read
// checks what is left first: on truncated data or a length past the end it fails, sets the
// reader's failed state and leaves the output untouched; once failed, every read fails.
class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes);

    // The fixed-size reads are inline: a document's device list is tens of thousands of them.
    bool ReadByte(uint8_t& value)
    {
        const char* at;
        if (!Take(1, at))
            return false;
        value = static_cast<uint8_t>(*at);
        return true;
    }
    bool ReadWord(uint16_t& value)
    {
        const char* at;
        if (!Take(2, at))
            return false;
        value = static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | (static_cast<uint8_t>(at[1]) << 8));
        return true;
    }
    bool ReadShort(int16_t& value);
    bool ReadDWord(uint32_t& value)
    {
        const char* at;
        if (!Take(4, at))
            return false;
        const auto byte = [at](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(at[i])); };
        value = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        return true;
    }
    bool ReadLong(int32_t& value)
    {
        uint32_t dword;
        if (!ReadDWord(dword))
            return false;
        value = static_cast<int32_t>(dword);
        return true;
    }
    // A string longer than maxLength fails like truncated input.
    bool ReadString(std::string& text, size_t maxLength = 1 << 20);
    // The same as a view of the bytes read (valid while they are).
    bool ReadString(std::string_view& text, size_t maxLength = 1 << 20)
    {
        // A short string that is all there is read here; anything else, failures included, below.
        if (!failed_ && pos_ < bytes_.size()) {
            const auto length = static_cast<uint8_t>(bytes_[pos_]);
            if (length != 0xFF && length <= maxLength && length < Remaining()) {
                text = bytes_.substr(pos_ + 1, length);
                pos_ += 1 + size_t(length);
                return true;
            }
        }
        return ReadPrefixedString(text, maxLength);
    }
    bool ReadBytes(std::string& bytes, size_t count);

    bool Failed() const { return failed_; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }

private:
    bool ReadPrefixedString(std::string_view& text, size_t maxLength);
    bool Take(size_t count, const char*& at)
    {
        if (failed_ || count > Remaining()) {
            failed_ = true;
            return false;
        }
        at = bytes_.data() + pos_;
        pos_ += count;
        return true;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace velk
