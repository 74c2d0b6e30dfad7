#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Renders a panel configuration file into memory. Every line ends in CR LF, the form the
// file has on disk and in the data store, so the bytes it holds are the bytes a panel gets.
// Nothing is written to a file: two editors (the screen's and a send run's) may render at
// the same time.
class CPanelFileWriter {
public:
    static constexpr std::string_view kLineEnd = "\r\n";

    // The text and a line end; no argument writes an empty line.
    void Line(std::string_view text = {});
    void Lines(std::initializer_list<std::string_view> lines);
    void EmptyLines(int count);
    // One line from a printf format (the rows of the file are printf formats).
    void FormatLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line of exactly length bytes and its line end, the line's bytes left for the caller
    // to fill through the pointer before anything else is written (rows of a known length
    // put straight into the file).
    char* LineOfLength(size_t length);
    // Room for this many bytes in all, so that a long file is not copied as it grows.
    void Reserve(size_t bytes) { bytes_.reserve(bytes); }

    const std::string& Bytes() const { return bytes_; }
    // Hands the bytes over and leaves the writer empty.
    std::string Release();

private:
    std::string bytes_;
};
