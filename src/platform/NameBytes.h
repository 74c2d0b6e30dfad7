#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velk {

// Names typed in the program are kept as UTF-8 in fields of a fixed number of bytes (the store's
// device header, the devices' files), where a letter such as "é" or "ÿ" takes two bytes and "€"
// three. An edit of such a name counts bytes, not characters, so that a name is never cut
// inside a letter on its way into a field (NameBytesValidator.h, for the edits of a dialog).

// The refusal of a name (UTF-8) longer than maxBytes bytes, with its reason.
std::string NameTooLongText(const std::string& name, size_t maxBytes);

// Where a cut of the text at byte `at` leaves no letter in halves: `at` itself, or where the
// letter that it falls inside begins. Bytes that are no UTF-8 sequence are cut where they stand.
size_t LetterBoundary(std::string_view text, size_t at);
// The name cut to at most maxBytes bytes: a letter that would not fit whole is left out.
std::string NameCut(std::string_view name, size_t maxBytes);

}  // namespace velk
