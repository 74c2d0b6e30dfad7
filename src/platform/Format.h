#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace velk {

// printf-style formatting into a std::string. The byte-exact rows of the file formats are
// printf formats, so the compiler checks every call's arguments against its format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// The same, appended to a text: the writers of long texts build them row by row.
void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatV(std::string& text, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// A number appended as printf's "%*d" writes it, or "%0*d" with zeroFill, without printf's
// cost: for the number columns of rows written by the thousand.
void AppendDecimal(std::string& text, long long value, int width = 0, bool zeroFill = false);
// Items in a person's words: "A", "A and B", "A, B and C".
std::string ListInWords(const std::vector<std::string>& items);

}  // namespace velk
