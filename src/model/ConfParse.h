#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class CBufferMgr;

// The reader of the configuration text grammar: bracketed section headers, "#" comment lines
// and rows of comma-separated fields. It delivers headers, lines and single fields; what a
// section's rows mean is up to the code that reads the section. It has no state.
//
// Every reader comes twice: on a stdio file (getc/ungetc; open it with
// velk::OpenTextFile(path, "r") so that CR LF on disk reads as one line end) and on a
// CBufferMgr opened for reading. A line ends at LF or at CR, each counting as one line end.
// End of input is the end of the file or stream and also any byte 0xFF; on a file the 0xFF
// is left unread, so every later read sees the end there too.
//
// A section body is read by the caller in this loop: read a byte; skip line ends; on "#"
// SkipLine; on "[" push it back and return to ReadSection; otherwise push it back and read
// the row's fields, then SkipLine.
class CConfParse {
public:
    CConfParse();
    ~CConfParse();

    // The caller passes an empty text. 1: the next header, brackets included, was appended;
    // 0: end of input before any "[" (text emptied); 2: end of input inside a comment (text
    // emptied) or inside a header (text holds "[" and the part of the name read).
    int ReadSection(FILE* file, std::string& text);
    int ReadSectionFromBuffer(CBufferMgr& buffer, std::string& text);

    // 1: input consumed up to and including the next line end; 2: end of input first.
    int SkipLine(FILE* file);
    int SkipLineInBuffer(CBufferMgr& buffer);

    // The bytes up to the next line end. 1: the line end was consumed; 2: end of input (text
    // holds an unterminated last line, or is empty).
    int ReadLine(FILE* file, std::string& text);
    int ReadLineFromBuffer(CBufferMgr& buffer, std::string& text);

    // The bytes up to the next ",", line end or end of input, neither trimmed nor unquoted.
    // 1: a field was read (a "," is consumed); 3: the field is empty and ends at a line end;
    // 2: end of input. A line end is pushed back: the caller consumes it with SkipLine before
    // the next row. At end of input after some bytes the file version gives 1 (and 2 on the
    // next call), ReadFieldFromBuffer gives 2 with the bytes in the text.
    int ReadField(FILE* file, std::string& text);
    int ReadFieldFromBuffer(CBufferMgr& buffer, std::string& text);

    // As ReadField (1 after some bytes at end of input in both versions), into a buffer of
    // size bytes that is first cleared. A field longer than size - 1 bytes is cut to that
    // length and the rest of it is still consumed, so the row stays in step.
    int ReadFieldChars(FILE* file, char* buffer, size_t size);
    int ReadFieldCharsFromBuffer(CBufferMgr& buffer, char* chars, size_t size);

    // Where the readers' input ends in a whole text: at its first byte 0xFF, else at its end.
    // A 0xFF with other bytes after it (not the 0xFF padding an imported text may end with)
    // cuts the text short: the program log says so under what (whose text it is), with the
    // line and the byte at which reading stops. The readers keep what stands before it.
    static size_t EndOfInput(std::string_view text, const std::string& what);
};
