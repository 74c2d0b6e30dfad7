/*
 * Builds the file as one growing string: each line writer appends its text and then the CR LF, and
 * Release moves the string out.
 */
#include "panels/framework/PanelFileWriter.h"

#include <cstdarg>
#include <utility>

#include "platform/Format.h"

void CPanelFileWriter::Line(std::string_view text)
{
    bytes_.append(text);
    bytes_.append(kLineEnd);
}

char* CPanelFileWriter::LineOfLength(size_t length)
{
    const size_t start = bytes_.size();
    // With an empty writer and length 10 the string grows to 12 bytes, CR LF at 10 and 11. A later
    // append may move the string, after which the returned pointer is no longer valid.
    bytes_.resize(start + length + kLineEnd.size());
    kLineEnd.copy(bytes_.data() + start + length, kLineEnd.size());
    return bytes_.data() + start;
}

void CPanelFileWriter::Lines(std::initializer_list<std::string_view> lines)
{
    for (std::string_view line : lines)
        Line(line);
}

void CPanelFileWriter::EmptyLines(int count)
{
    for (int i = 0; i < count; ++i)
        Line();
}

void CPanelFileWriter::FormatLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    velk::AppendFormatV(bytes_, format, args);
    va_end(args);
    bytes_.append(kLineEnd);
}

std::string CPanelFileWriter::Release()
{
    return std::exchange(bytes_, std::string());
}
