/*
 * Walks a panel configuration text with one shared position that each reading call moves on.
 * ReadSection finds the next header, after which NextRow tells whether a row, another header or
 * the end follows, and the field and line calls take the row apart. NextRow stops in front of a
 * header without consuming it, so that ReadSection can still read it. The text is viewed and not
 * copied, so it must outlive the reader.
 */
#include "panels/framework/PanelFileReader.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsCrOrLf(int c)
{
    return c == '\n' || c == '\r';
}

bool IsLabelChar(int c)
{
    return (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

// Only spaces are cut; tabs stay. A text of nothing but spaces gives an empty string.
std::string TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The text ends at its first 0xFF byte. Without one, find returns npos, the largest size, and min
// picks the full length.
CPanelFileReader::CPanelFileReader(std::string_view text)
    : text_(text), end_(std::min(text.size(), text.find('\xFF')))
{
}

int CPanelFileReader::Get()
{
    if (pos_ >= end_)
        return kEnd;
    return static_cast<unsigned char>(text_[pos_++]);
}

int CPanelFileReader::Peek() const
{
    return pos_ >= end_ ? kEnd : static_cast<unsigned char>(text_[pos_]);
}

// Fits only after a Get that returned a byte: at the end Get does not move, and stepping back
// would reread an earlier byte.
void CPanelFileReader::Unget()
{
    if (pos_ > 0)
        --pos_;
}

size_t CPanelFileReader::HeaderOrComment(size_t from) const
{
    // A file is mostly rows between its headers: memchr passes over them many times faster
    // than a loop over the bytes. By windows, as in LineEnd, so that a file without comments
    // is not searched to its end for a "#" at every header.
    constexpr size_t kWindow = 256;
    for (size_t start = from; start < end_; start += kWindow) {
        const char* window = text_.data() + start;
        const size_t size = std::min(kWindow, end_ - start);
        const void* bracket = std::memchr(window, '[', size);
        const size_t beforeBracket = bracket ? static_cast<size_t>(static_cast<const char*>(bracket) - window) : size;
        // Only the part before the bracket is searched, so whichever comes first wins: in "ab#c["
        // the "#" at 2 is returned, not the "[" at 4.
        if (const void* hash = std::memchr(window, '#', beforeBracket))
            return start + static_cast<size_t>(static_cast<const char*>(hash) - window);
        if (bracket)
            return start + beforeBracket;
    }
    return end_;
}

// Returns 1 with the header including its brackets, 0 when none is left, and 2 when the text ends
// inside a comment line or an unclosed header. The position is left just behind the "]", with the
// rest of that line unread.
int CPanelFileReader::ReadSection(std::string& header)
{
    for (;;) {
        pos_ = HeaderOrComment(pos_);
        const int c = Get();
        if (c == kEnd) {
            header.clear();
            return 0;
        }
        if (c == '#') {
            // Passing over the whole line keeps a "[" inside a comment from being taken for a
            // header.
            if (SkipLine() != 1) {
                header.clear();
                return 2;
            }
            continue;
        }
        const size_t start = pos_ - 1;
        const size_t close = text_.substr(0, end_).find(']', pos_);
        if (close == std::string_view::npos) {
            header.assign(text_.substr(start, end_ - start));
            pos_ = end_;
            return 2;
        }
        header.assign(text_.substr(start, close + 1 - start));
        pos_ = close + 1;
        return 1;
    }
}

size_t CPanelFileReader::LineEnd(size_t from) const
{
    // Most of a panel file is long rows passed over after their first fields: memchr finds
    // their ends many times faster than a loop over the bytes. The search goes by windows so
    // that a file with only one kind of line end is not searched to its end for the other
    // kind at every line.
    constexpr size_t kWindow = 256;
    for (size_t start = from; start < end_; start += kWindow) {
        const char* window = text_.data() + start;
        const size_t size = std::min(kWindow, end_ - start);
        const void* lf = std::memchr(window, '\n', size);
        const size_t beforeLf = lf ? static_cast<size_t>(static_cast<const char*>(lf) - window) : size;
        if (const void* cr = std::memchr(window, '\r', beforeLf))
            return start + static_cast<size_t>(static_cast<const char*>(cr) - window);
        if (lf)
            return start + beforeLf;
    }
    return end_;
}

// Steps over a single line-end byte. After CR LF the LF remains and reads as an empty line, which
// NextRow and SkipCommentLines pass over.
int CPanelFileReader::SkipLine()
{
    pos_ = LineEnd(pos_);
    if (pos_ >= end_)
        return 2;
    ++pos_;
    return 1;
}

// A last line without a line end is still delivered, with result 2. "A\r\nB" gives "A" with 1, an
// empty line with 1, then "B" with 2.
int CPanelFileReader::ReadLine(std::string& line)
{
    const size_t start = pos_;
    pos_ = LineEnd(pos_);
    line.assign(text_.substr(start, pos_ - start));
    if (pos_ >= end_)
        return 2;
    ++pos_;
    return 1;
}

int CPanelFileReader::ReadField(std::string& field)
{
    std::string_view view;
    const int read = ReadField(view);
    field.assign(view);
    return read;
}

// Consumes the comma but never the line end. "A,,B" and a line end give "A", an empty field and
// "B", each with 1, then 3 on every further call until the line end is passed; 2 means the end of
// the text.
int CPanelFileReader::ReadField(std::string_view& field)
{
    const size_t start = pos_;
    while (pos_ < end_ && text_[pos_] != ',' && !IsCrOrLf(text_[pos_]))
        ++pos_;
    field = text_.substr(start, pos_ - start);
    if (pos_ < end_ && text_[pos_] == ',') {
        ++pos_;
        return 1;
    }
    if (!field.empty())
        return 1;
    return pos_ >= end_ ? 2 : 3;
}

CPanelFileReader::Next CPanelFileReader::NextRow()
{
    for (;;) {
        const int c = Peek();
        if (c == kEnd)
            return Next::kEnd;
        if (IsCrOrLf(c)) {
            ++pos_;
        } else if (c == '#') {
            SkipLine();
        } else if (c == '[') {
            return Next::kHeader;
        } else {
            // A leading blank also counts as a row, since rows may start with a blank name field.
            return Next::kRow;
        }
    }
}

bool CPanelFileReader::ReadFirstField(std::string& field)
{
    const size_t start = pos_;
    const int result = ReadField(field);
    field = TrimBlanks(field);
    // On 3 the row had no first field and the position already stands at the line end, which
    // NextRow passes over.
    if (result != 3)
        SkipLine();
    return !(result == 2 && pos_ == start);
}

void CPanelFileReader::SkipCommentLines()
{
    for (;;) {
        const int c = Peek();
        if (c == ' ' || c == '\t' || IsCrOrLf(c)) {
            ++pos_;
        } else if (c == '#') {
            SkipLine();
        } else {
            return;
        }
    }
}

// Matches capitals or underscores, a colon, optional blanks and an "@": "KEY_A: @ 12" gives
// "KEY_A" and "12". The scan runs on a local position, so a line that does not match leaves the
// reader and both outputs untouched, and the caller can try it another way.
bool CPanelFileReader::ReadKeyedLine(std::string& label, std::string& value)
{
    const size_t start = pos_;
    size_t p = pos_;
    while (p < end_ && IsLabelChar(static_cast<unsigned char>(text_[p])))
        ++p;
    if (p == start || p >= end_ || text_[p] != ':')
        return false;
    const size_t labelEnd = p++;
    while (p < end_ && (text_[p] == ' ' || text_[p] == '\t'))
        ++p;
    if (p >= end_ || text_[p] != '@')
        return false;
    const size_t valueStart = ++p;
    while (p < end_ && !IsCrOrLf(text_[p]))
        ++p;
    label.assign(text_.substr(start, labelEnd - start));
    value = TrimBlanks(text_.substr(valueStart, p - valueStart));
    pos_ = p;
    SkipLine();
    return true;
}
