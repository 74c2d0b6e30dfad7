/*
 * Keeps UTF-8 names within a byte limit, either by wording a refusal or by cutting. NameCut first
 * bounds the limit by the name's size, then lets LetterBoundary move the cut back to a letter's
 * start.
 */
#include "platform/NameBytes.h"

#include <algorithm>

#include "platform/Format.h"

namespace velk {

std::string NameTooLongText(const std::string& name, size_t maxBytes)
{
    return Format("The name \"%s\" is too long: it takes %zu bytes, and a name holds at most %zu.\n"
                  "A letter such as \xC3\xA9 or \xC3\xBF takes two bytes.",
                  name.c_str(), name.size(), maxBytes);
}

size_t LetterBoundary(std::string_view text, size_t at)
{
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Only a continuation byte (10xxxxxx) at the cut can belong to a letter begun before it.
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80)
        return at;
    // A letter has at most three bytes after its first, so three steps back are enough. Cutting C3
    // A9 at 1 finds the lead C3 at 0: its length 2 is more than 1, so the cut moves to 0.
    for (size_t lead = at; lead > 0 && at - lead < 3;) {
        --lead;
        const unsigned char c = byte(lead);
        if ((c & 0xC0) == 0x80)
            continue;
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > at - lead ? lead : at;
    }
    return at;
}

std::string NameCut(std::string_view name, size_t maxBytes)
{
    return std::string(name.substr(0, LetterBoundary(name, std::min(maxBytes, name.size()))));
}

}  // namespace velk
