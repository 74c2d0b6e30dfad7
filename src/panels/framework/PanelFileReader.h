#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads a panel configuration file held in memory: bracketed section headers, "#" comment
// lines, comma-separated rows and keyed "LABEL: @value" lines. A line ends at CR or at LF,
// each counting as one line end, so a file with CR LF line ends reads like one with LF and
// no value keeps a trailing CR. The input ends at the end of the text or at the first byte
// 0xFF, whichever comes first.
//
// The reader only moves a position over the text; it never copies the text and never reads
// past its end, whatever the line lengths. The text must outlive the reader.
//
// Results follow the configuration text reader of the model layer (CConfParse), so that the
// section readers of the panel editors keep its rules: ReadSection 1 header, 0 end of input,
// 2 end of input inside a header or comment; SkipLine and ReadLine 1, or 2 at the end;
// ReadField 1 a field, 3 an empty field at a line end, 2 the end of input.
class CPanelFileReader {
public:
    static constexpr int kEnd = -1;

    explicit CPanelFileReader(std::string_view text);
    template <size_t N>
    explicit CPanelFileReader(const char (&text)[N]) : CPanelFileReader(std::string_view(text, N - 1))
    {
    }
    // A temporary text would be gone before the first read.
    explicit CPanelFileReader(std::string&& text) = delete;

    // Skips to the next "[" (a "#" met on the way starts a comment that runs to the end of
    // its line) and puts the header, brackets included, into the text.
    int ReadSection(std::string& header);
    int SkipLine();
    // The characters up to the next line end, without it.
    int ReadLine(std::string& line);
    // The characters up to the next "," (consumed) or line end (left for the next call),
    // neither trimmed nor unquoted. At the end of input after some characters: 1.
    int ReadField(std::string& field);
    // The same without the copy: the field as a view of the text.
    int ReadField(std::string_view& field);

    // What a section body holds next, after skipping line ends, blanks before them and "#"
    // lines: a row (the position is at its first character), the next header (the position
    // is at its "["), or the end of input.
    enum class Next { kRow, kHeader, kEnd };
    Next NextRow();
    // The first field of the row at the position, trimmed at both ends; the rest of the row
    // is passed over. False at the end of input with nothing read.
    bool ReadFirstField(std::string& field);
    // Skips white space (blanks, tabs, line ends) and every line whose first non-blank
    // character is "#".
    void SkipCommentLines();
    // One "LABEL: @value" line at the position: a label of capital letters and "_", ":",
    // blanks, "@" and the value up to the line end, trimmed of blanks at both ends (an empty
    // value is a value). On success the line and its line end are consumed; otherwise the
    // position stays where it was.
    bool ReadKeyedLine(std::string& label, std::string& value);

    int Get();
    int Peek() const;
    // Steps back over the last character read (never before the start).
    void Unget();
    size_t Tell() const { return pos_; }
    // The text read (up to its end or its first 0xFF).
    std::string_view Text() const { return text_.substr(0, end_); }
    void Seek(size_t pos) { pos_ = pos < end_ ? pos : end_; }
    bool AtEnd() const { return pos_ >= end_; }

private:
    // The position of the first CR or LF at or after from; end_ when there is none.
    size_t LineEnd(size_t from) const;
    // The position of the first "[" or "#" at or after from; end_ when there is none.
    size_t HeaderOrComment(size_t from) const;

    std::string_view text_;
    size_t end_;
    size_t pos_ = 0;
};

// Blanks (spaces) off both ends.
std::string TrimBlanks(std::string_view text);
