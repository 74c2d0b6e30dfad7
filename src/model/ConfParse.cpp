/*
 * Scans configuration text one byte at a time, with each grammar routine written once as a
 * template over its input. The public methods wrap a file or a buffer in a small adapter that
 * turns both kinds of end into one value, and for fields also choose where the bytes go. Adapters
 * are passed by value but hold only a pointer or reference, so the read position lives in the
 * underlying stream and carries over between calls. The whole-text check applies the same 0xFF
 * rule without an adapter.
 */
#include "model/ConfParse.h"

#include <algorithm>
#include <cstring>

#include "model/BufferMgr.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"

namespace {

constexpr int kEndOfInput = -1;

bool IsLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

class FileInput {
public:
    explicit FileInput(FILE* file) : file_(file) {}

    int Get()
    {
        const int c = std::getc(file_);
        if (c == EOF)
            return kEndOfInput;
        // getc delivers bytes as 0 to 255, so a 0xFF byte arrives as 255 and stays distinct from
        // EOF.
        if (c == 0xFF) {
            // Left unread: the input ends here for every later read too, as at end of file.
            std::ungetc(c, file_);
            return kEndOfInput;
        }
        return c;
    }
    void Unget(int c) { std::ungetc(c, file_); }

private:
    FILE* file_;
};

class BufferInput {
public:
    explicit BufferInput(CBufferMgr& buffer) : buffer_(buffer) {}

    int Get()
    {
        const int c = buffer_.GetChar();
        return c == CBufferMgr::kEnd ? kEndOfInput : c;
    }
    void Unget(int c) { buffer_.UngetChar(c); }

private:
    CBufferMgr& buffer_;
};

class StringField {
public:
    explicit StringField(std::string& text) : text_(text) {}
    void Clear() { text_.clear(); }
    void Add(int c) { text_ += static_cast<char>(c); }
    bool Empty() const { return text_.empty(); }

private:
    std::string& text_;
};

// Keeps at most size - 1 bytes and a zero after them, but counts every byte of the field.
class CharsField {
public:
    CharsField(char* buffer, size_t size) : buffer_(buffer), size_(size) {}
    void Clear()
    {
        if (size_ > 0)
            std::memset(buffer_, 0, size_);
        read_ = 0;
    }
    void Add(int c)
    {
        // With size 4 and the field "abcdef", "abc" is stored, the last byte keeps the zero from
        // Clear and read_ ends at 6; with size 0 nothing is written.
        if (read_ + 1 < size_)
            buffer_[read_] = static_cast<char>(c);
        ++read_;
    }
    bool Empty() const { return read_ == 0; }

private:
    char* buffer_;
    size_t size_;
    size_t read_ = 0;
};

template <class Input>
int SkipLineIn(Input in)
{
    for (;;) {
        const int c = in.Get();
        if (c == kEndOfInput)
            return 2;
        if (IsLineEnd(c))
            return 1;
    }
}

template <class Input>
int ReadSectionIn(Input in, std::string& text)
{
    enum { kSeeking, kHeader, kComment } state = kSeeking;
    for (;;) {
        const int c = in.Get();
        switch (state) {
        // Bytes other than "[" and "#" are passed over wherever they stand, so unread rows of a
        // previous section are skipped, and a "[" inside such a row starts a header.
        case kSeeking:
            if (c == kEndOfInput) {
                text.clear();
                return 0;
            }
            if (c == '[') {
                text += '[';
                state = kHeader;
            } else if (c == '#') {
                state = kComment;
            }
            break;
        case kHeader:
            if (c == kEndOfInput)
                return 2;
            // Line ends are kept too: only "]" or the end of input closes a header.
            text += static_cast<char>(c);
            if (c == ']')
                return 1;
            break;
        case kComment:
            // c is the byte after "#". If it is already a line end the comment is empty, and
            // skipping then would swallow the following line: in "#", LF, "[A]" the header would
            // be lost.
            if (c == kEndOfInput || (!IsLineEnd(c) && SkipLineIn(in) != 1)) {
                text.clear();
                return 2;
            }
            state = kSeeking;
            break;
        }
    }
}

template <class Input>
int ReadLineIn(Input in, std::string& text)
{
    text.clear();
    for (;;) {
        const int c = in.Get();
        if (c == kEndOfInput)
            return 2;
        if (IsLineEnd(c))
            return 1;
        text += static_cast<char>(c);
    }
}

// fieldAtEndGivesOne: a field cut short by the end of input is delivered with 1 (the next
// call gives 2) rather than with 2 at once.
template <class Input, class Field>
int ReadFieldIn(Input in, Field field, bool fieldAtEndGivesOne)
{
    field.Clear();
    for (;;) {
        const int c = in.Get();
        if (c == kEndOfInput)
            return fieldAtEndGivesOne && !field.Empty() ? 1 : 2;
        // Gives 1 even for an empty field, so "a,,b" delivers an empty text in the middle and
        // later fields keep their columns.
        if (c == ',')
            return 1;
        if (IsLineEnd(c)) {
            // Keeps the row's end visible to the next call: "a,b" and a line end give 1, 1, then 3
            // until the caller consumes the line end.
            in.Unget(c);
            return field.Empty() ? 3 : 1;
        }
        field.Add(c);
    }
}

}  // namespace

CConfParse::CConfParse() = default;

CConfParse::~CConfParse() = default;

int CConfParse::ReadSection(FILE* file, std::string& text)
{
    return ReadSectionIn(FileInput(file), text);
}

int CConfParse::ReadSectionFromBuffer(CBufferMgr& buffer, std::string& text)
{
    return ReadSectionIn(BufferInput(buffer), text);
}

int CConfParse::SkipLine(FILE* file)
{
    return SkipLineIn(FileInput(file));
}

int CConfParse::SkipLineInBuffer(CBufferMgr& buffer)
{
    return SkipLineIn(BufferInput(buffer));
}

int CConfParse::ReadLine(FILE* file, std::string& text)
{
    return ReadLineIn(FileInput(file), text);
}

int CConfParse::ReadLineFromBuffer(CBufferMgr& buffer, std::string& text)
{
    return ReadLineIn(BufferInput(buffer), text);
}

int CConfParse::ReadField(FILE* file, std::string& text)
{
    return ReadFieldIn(FileInput(file), StringField(text), true);
}

int CConfParse::ReadFieldFromBuffer(CBufferMgr& buffer, std::string& text)
{
    return ReadFieldIn(BufferInput(buffer), StringField(text), false);
}

int CConfParse::ReadFieldChars(FILE* file, char* buffer, size_t size)
{
    return ReadFieldIn(FileInput(file), CharsField(buffer, size), true);
}

int CConfParse::ReadFieldCharsFromBuffer(CBufferMgr& buffer, char* chars, size_t size)
{
    return ReadFieldIn(BufferInput(buffer), CharsField(chars, size), true);
}

size_t CConfParse::EndOfInput(std::string_view text, const std::string& what)
{
    const size_t end = text.find('\xFF');
    if (end == std::string_view::npos)
        return text.size();
    // When nothing but 0xFF follows, this finds no position and the text ends without a log entry.
    const size_t other = text.find_first_not_of('\xFF', end);
    if (other != std::string_view::npos) {
        const std::string_view read = text.substr(0, end);
        const size_t line = 1 + static_cast<size_t>(std::count(read.begin(), read.end(), '\n'));
        velk::WriteProgramLog(velk::Format("%s: reading stopped at a byte 0xFF in line %zu (byte %zu of %zu); the "
                                           "%zu bytes after it were not read.",
                                           what.c_str(), line, end + 1, text.size(), text.size() - end - 1));
    }
    return end;
}
