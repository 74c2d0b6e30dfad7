/*
 * Cuts list text into tokens, one per call, and reads whole numbers from the start of a text. The
 * stream's position is the one thing a token call hands on to the next.
 */
#include "app/io/ListTokens.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace velk {

namespace {

bool IsLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

// Reads through the next line end (or to the end of the input).
void SkipComment(FILE* file)
{
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (c == 0xFF) {
            std::ungetc(c, file);
            return;
        }
        if (IsLineEnd(c))
            return;
    }
}

}  // namespace

std::string ReadListToken(FILE* file, bool blankEndsToken)
{
    std::string token;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF)
            return token;
        if (c == 0xFF) {
            // Left unread: every later read ends there too.
            std::ungetc(c, file);
            return token;
        }
        if (c == ';') {
            // The comment's line end goes with it, so "AB;x" and "CD" on the next line give the
            // one token "ABCD".
            SkipComment(file);
            continue;
        }
        if (IsLineEnd(c) || (blankEndsToken && c == ' ')) {
            if (token.empty())
                continue;
            if (c != ' ')
                std::ungetc(c, file);
            return token;
        }
        // Only a comma can yield a blank token: with blankEndsToken, "A ,B" gives "A", then " ",
        // then "B".
        if (c == ',')
            return token.empty() ? std::string(" ") : token;
        token += static_cast<char>(c);
    }
}

bool ReadLeadingInteger(const std::string& text, int& value)
{
    value = -1;
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    size_t digits = start;
    if (text[digits] == '+' || text[digits] == '-')
        ++digits;
    if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits])))
        return false;
    errno = 0;
    const long long number = std::strtoll(text.c_str() + start, nullptr, 10);
    // 3000000000 fits the long long but not an int, so value stays -1. A text "-1" leaves the same
    // value, and only the result tells them apart.
    if (errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace velk
