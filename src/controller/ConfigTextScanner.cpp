#include "controller/ConfigTextScanner.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>

#include "model/ConfNameFormatter.h"

ConfigTextScanner::ConfigTextScanner(std::string_view text) : text_(text.substr(0, text.find('\xff'))) {}

bool ConfigTextScanner::SkipLine()
{
    while (pos_ < text_.size()) {
        if (IsLineEnd(text_[pos_++]))
            return true;
    }
    return false;
}

bool ConfigTextScanner::NextSection(std::string& header)
{
    header.clear();
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        if (c == '#') {
            if (!SkipLine())
                return false;
        } else if (c == '[') {
            const size_t close = text_.find(']', pos_);
            if (close == std::string_view::npos) {
                pos_ = text_.size();
                return false;
            }
            header.assign(text_.substr(pos_ - 1, close - pos_ + 2));
            pos_ = close + 1;
            return true;
        }
    }
    return false;
}

size_t ConfigTextScanner::LinesLeftInSection() const
{
    // Counted by their "\n", which one search finds: lines ended by "\r" alone count less,
    // and a reader that makes room by the count grows as it goes for the rest.
    size_t lines = 0;
    for (size_t at = pos_; at < text_.size() && text_[at] != '[';) {
        ++lines;
        const size_t end = text_.find('\n', at);
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return lines;
}

bool ConfigTextScanner::NextRow()
{
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (IsLineEnd(c)) {
            ++pos_;
        } else if (c == '#') {
            SkipLine();
        } else if (c == '[') {
            return false;
        } else {
            // One pass over the row: its fields, then its end.
            fields_.clear();
            const size_t begin = pos_;
            size_t fieldStart = pos_;
            bool closingQuoteLeft = true;
            size_t end = FieldEnd(fieldStart, closingQuoteLeft);
            for (; end < text_.size() && text_[end] == ','; end = FieldEnd(fieldStart, closingQuoteLeft)) {
                fields_.push_back(text_.substr(fieldStart, end - fieldStart));
                fieldStart = end + 1;
            }
            if (fieldStart < end)
                fields_.push_back(text_.substr(fieldStart, end - fieldStart));
            line_ = text_.substr(begin, end - begin);
            pos_ = end < text_.size() ? end + 1 : end;
            return true;
        }
    }
    return false;
}

size_t ConfigTextScanner::FieldEnd(size_t pos, bool& closingQuoteLeft) const
{
    while (pos < text_.size() && text_[pos] == ' ')
        ++pos;
    if (closingQuoteLeft && pos < text_.size() && text_[pos] == '"') {
        // No closing quote after this one means none after any later one on the line: the
        // line is not searched again (a row of unclosed quotes would take a search a field).
        const size_t close = conftext::FindClosingQuote(text_, pos);
        if (close != std::string_view::npos)
            pos = close + 1;
        else
            closingQuoteLeft = false;
    }
    while (pos < text_.size() && !IsLineEnd(text_[pos]) && text_[pos] != ',')
        ++pos;
    return pos;
}

std::string_view ConfigTextScanner::RestAfter(size_t index) const
{
    if (index >= fields_.size())
        return {};
    const size_t end = static_cast<size_t>(fields_[index].data() - line_.data()) + fields_[index].size();
    return end < line_.size() ? line_.substr(end + 1) : std::string_view();
}

namespace conftext {

namespace {

// White space as the C library's number readers skip it (the "C" locale).
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int32_t Clamp(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

bool ParseDecimal(std::string_view field, int& value)
{
    size_t i = 0;
    while (i < field.size() && IsSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    const size_t digits = i;
    int64_t number = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        if (number < (int64_t(1) << 40))
            number = number * 10 + (field[i] - '0');
    }
    if (i == digits)
        return false;
    value = Clamp(negative ? -number : number);
    return true;
}

int DecimalOr(std::string_view field, int fallback)
{
    int value = fallback;
    return ParseDecimal(field, value) ? value : fallback;
}

bool ParseHex(std::string_view field, int& value)
{
    size_t i = 0;
    while (i < field.size() && IsSpace(field[i]))
        ++i;
    if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(field[i + 2])))
        i += 2;
    const size_t digits = i;
    uint32_t number = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i] >= 'A' && field[i] <= 'F' ? static_cast<char>(field[i] + 'a' - 'A') : field[i];
        if (c >= '0' && c <= '9')
            number = number * 16 + static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            number = number * 16 + static_cast<uint32_t>(c - 'a' + 10);
        else
            break;
    }
    if (i == digits)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

int HexOr(std::string_view field, int fallback)
{
    int value = fallback;
    return ParseHex(field, value) ? value : fallback;
}

std::string_view TrimLeading(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimBoth(std::string_view text)
{
    text = TrimLeading(text);
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string ShownName(std::string_view name)
{
    std::string shown;
    for (const char c : TrimBoth(name))
        if (c != ' ' || shown.back() != ' ')
            shown += c;
    return shown;
}

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Whether a double quote at pos would close a quoted field: only blanks stand between it and
// a comma, a line end or the end of the text.
bool ClosesField(std::string_view text, size_t pos)
{
    const size_t next = text.find_first_not_of(' ', pos + 1);
    return next == std::string_view::npos || text[next] == ',' || IsLineEnd(text[next]);
}

// The field appended from start on is "..." around its text: a double quote inside that
// would close it early becomes an apostrophe, so the field reads back whole.
void KeepQuotesInside(std::string& out, size_t start)
{
    for (size_t i = start + 1; i + 1 < out.size(); ++i) {
        if (out[i] == '"' && ClosesField(out, i))
            out[i] = '\'';
    }
}

}  // namespace

size_t FindClosingQuote(std::string_view text, size_t open)
{
    for (size_t i = open + 1; i < text.size() && !IsLineEnd(text[i]); ++i) {
        if (text[i] == '"' && ClosesField(text, i))
            return i;
    }
    return std::string_view::npos;
}

namespace {

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < ' ';
}

// The text without control characters: the text itself when it has none (the usual case,
// without a copy), else a copy held in kept.
std::string_view Cleaned(std::string_view text, std::string& kept)
{
    if (std::none_of(text.begin(), text.end(), IsControl))
        return text;
    kept = WithoutControls(text);
    return kept;
}

}  // namespace

std::string WithoutControls(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return !IsControl(c); });
    return kept;
}

void AppendQuotedField(std::string& out, std::string_view text)
{
    const size_t start = out.size();
    std::string kept;
    CConfNameFormatter::AppendQuoted(out, Cleaned(text, kept));
    KeepQuotesInside(out, start);
}

void AppendEnclosedField(std::string& out, std::string_view text)
{
    const size_t start = out.size();
    std::string kept;
    out += '"';
    out += Cleaned(text, kept);
    out += '"';
    KeepQuotesInside(out, start);
}

std::string StripQuotes(std::string_view text)
{
    std::string kept;
    return std::string(CConfNameFormatter::StripQuotesView(Cleaned(text, kept)));
}

std::string StripQuotesAndTrailing(std::string_view text)
{
    std::string kept;
    const std::string_view name = CConfNameFormatter::StripQuotesView(Cleaned(text, kept));
    const size_t last = name.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1));
}

std::string Unquote(std::string_view text)
{
    std::string kept;
    const std::string_view name = TrimBoth(Cleaned(text, kept));
    return std::string(name.size() < 2 ? name : name.substr(1, name.size() - 2));
}

}  // namespace conftext
