#include "platform/Format.h"

#include <charconv>
#include <cstdio>

namespace velk {

namespace {

// Most texts formatted are short rows: they are formatted once into this much stack, and only
// a longer one is measured and formatted again.
constexpr size_t kShortText = 256;

}  // namespace

std::string FormatV(const char* format, va_list args)
{
    std::string text;
    AppendFormatV(text, format, args);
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

void AppendFormatV(std::string& text, const char* format, va_list args)
{
    char row[kShortText];
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(row, sizeof row, format, args);
    if (length > 0 && static_cast<size_t>(length) < sizeof row) {
        text.append(row, static_cast<size_t>(length));
    } else if (length > 0) {
        const size_t start = text.size();
        text.resize(start + static_cast<size_t>(length));
        // vsnprintf ends the text with a zero, which lands on the string's own terminator.
        std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, again);
    }
    va_end(again);
}

void AppendFormat(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(text, format, args);
    va_end(args);
}

void AppendDecimal(std::string& text, long long value, int width, bool zeroFill)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char* first = digits;
    const size_t length = static_cast<size_t>(end - digits);
    const size_t fill = width > 0 && length < static_cast<size_t>(width) ? static_cast<size_t>(width) - length : 0;
    if (!zeroFill) {
        text.append(fill, ' ');
    } else {
        // "%0*d" puts the zeros between the sign and the digits.
        if (value < 0)
            text += *first++;
        text.append(fill, '0');
    }
    text.append(first, end);
}

std::string ListInWords(const std::vector<std::string>& items)
{
    std::string list;
    for (size_t i = 0; i < items.size(); ++i)
        list += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return list;
}

}  // namespace velk
