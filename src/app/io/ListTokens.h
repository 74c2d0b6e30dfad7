#pragma once

#include <cstdio>
#include <string>

namespace velk {

// The token reader of the list files that come from other systems (KDX lists, Datatek
// configuration files), on a stream opened in text mode:
// - ";" skips the rest of its line (up to and including the next CR or LF) and reading goes
//   on; a token already begun is not ended by it;
// - a line end ends a begun token and is left unread; before a token line ends are skipped;
// - with blankEndsToken, a blank does the same as a line end (but is consumed);
// - "," ends the token (consumed); a "," before any character gives a token of one blank;
// - the byte 0xFF or the end of the file ends the token, which is empty when nothing was
//   collected; an empty token means the end of the input.
// Every other byte, tab included, belongs to the token.
std::string ReadListToken(FILE* file, bool blankEndsToken);

// Whether a text, trimmed of blanks at both ends, starts with a decimal integer (an optional
// sign and at least one digit). value gets it, or -1 when there is none or it does not fit.
bool ReadLeadingInteger(const std::string& text, int& value);

}  // namespace velk
