#include "platform/Format.h"

#include <cstdio>

namespace velk {

std::string FormatV(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

void AppendFormat(std::string& text, const char* format, ...)
{
    char row[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(row, sizeof row, format, args);
    va_end(args);
    if (length > 0 && static_cast<size_t>(length) < sizeof row) {
        text.append(row, static_cast<size_t>(length));
    } else if (length > 0) {
        const size_t start = text.size();
        text.resize(start + static_cast<size_t>(length));
        std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, again);
    }
    va_end(again);
}

}  // namespace velk
