#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "model/BufferMgr.h"
#include "model/ConfParse.h"
#include "platform/TextFile.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

// One reader call and what it must give. op: 'S' ReadSection (the text emptied first, as
// callers do), 'K' SkipLine, 'L' ReadLine, 'F' ReadField, 'C' ReadFieldChars (100 bytes).
struct Step {
    char op;
    int result;
    std::string text;
};

int Call(CConfParse& parse, FILE* file, char op, std::string& text)
{
    char chars[100];
    int result = 0;
    switch (op) {
    case 'S': text.clear(); return parse.ReadSection(file, text);
    case 'K': return parse.SkipLine(file);
    case 'L': return parse.ReadLine(file, text);
    case 'F': return parse.ReadField(file, text);
    case 'C': result = parse.ReadFieldChars(file, chars, sizeof chars); break;
    }
    text = chars;
    return result;
}

int Call(CConfParse& parse, CBufferMgr& buffer, char op, std::string& text)
{
    char chars[100];
    int result = 0;
    switch (op) {
    case 'S': text.clear(); return parse.ReadSectionFromBuffer(buffer, text);
    case 'K': return parse.SkipLineInBuffer(buffer);
    case 'L': return parse.ReadLineFromBuffer(buffer, text);
    case 'F': return parse.ReadFieldFromBuffer(buffer, text);
    case 'C': result = parse.ReadFieldCharsFromBuffer(buffer, chars, sizeof chars); break;
    }
    text = chars;
    return result;
}

template <class Input>
void ExpectSteps(Input&& input, const std::vector<Step>& steps, const std::string& label)
{
    CConfParse parse;
    std::string text = "stale";
    for (size_t i = 0; i < steps.size(); ++i) {
        const int result = Call(parse, input, steps[i].op, text);
        EXPECT_EQ(result, steps[i].result) << label << ", step " << i << " (" << steps[i].op << ")";
        if (steps[i].op != 'K') {
            EXPECT_EQ(text, steps[i].text) << label << ", step " << i << " (" << steps[i].op << ")";
        }
    }
}

// A configuration text on disk as a Windows program writes it (CR LF), opened in text mode.
class DiskText {
public:
    explicit DiskText(const std::string& diskBytes)
    {
        const auto path = folder_ / "config.conf";
        EXPECT_TRUE(WriteBinaryFile(path, diskBytes));
        file_ = OpenTextFile(path, "r");
        EXPECT_NE(file_, nullptr);
    }
    ~DiskText()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    FILE* File() { return file_; }

private:
    test::TestFolder folder_;
    FILE* file_ = nullptr;
};

// A text put into a stream the way the writers do: write, close keeping it, open to read.
void Fill(CBufferMgr& buffer, const std::string& text)
{
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeWrite), 1);
    buffer.PutString(text);
    buffer.Close(false);
    ASSERT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
}

template <class Fn>
void OnBothInputs(const std::string& text, Fn check)
{
    DiskText disk(ToDiskText(text));
    FILE* file = disk.File();
    ASSERT_NE(file, nullptr);
    check(file, "file");
    CBufferMgr buffer;
    Fill(buffer, text);
    check(buffer, "stream");
}

struct Case {
    const char* name;
    std::string text;
    std::vector<Step> steps;
};

TEST(ConfParse, ReadersAgreeOnFileAndStream)
{
    const Case cases[] = {
        {"headers in turn", "[MX_ROUTER]\nA,B\n[PL_PARAMS]\n",
         {{'S', 1, "[MX_ROUTER]"}, {'S', 1, "[PL_PARAMS]"}, {'S', 0, ""}, {'S', 0, ""}}},
        {"end inside a header", "[MX_ROUTER", {{'S', 2, "[MX_ROUTER"}}},
        {"header name across a line end", "[MX\nROUTER]", {{'S', 1, "[MX\nROUTER]"}}},
        {"header inside a comment", "#[MX_ROUTER]\n#\n[PL_PARAMS]\n", {{'S', 1, "[PL_PARAMS]"}}},
        {"text before a header", "QX7 text, 12 [PL_PARAMS] tail\n", {{'S', 1, "[PL_PARAMS]"}}},
        {"end inside a comment", "[A]\n# last words", {{'S', 1, "[A]"}, {'S', 2, ""}}},
        {"end right after #", "#", {{'S', 2, ""}}},
        {"row then line end", "CAM1,CAM 1\nVTR2\n",
         {{'F', 1, "CAM1"}, {'F', 1, "CAM 1"}, {'F', 3, ""}, {'F', 3, ""}, {'K', 1, ""},
          {'F', 1, "VTR2"}, {'F', 3, ""}, {'K', 1, ""}, {'F', 2, ""}, {'K', 2, ""}}},
        {"empty fields between commas", "A,,B\n,\n",
         {{'F', 1, "A"}, {'F', 1, ""}, {'F', 1, "B"}, {'F', 3, ""}, {'K', 1, ""},
          {'F', 1, ""}, {'F', 3, ""}}},
        {"fields are neither trimmed nor unquoted", " \"CAM 1\" ,#2\n",
         {{'F', 1, " \"CAM 1\" "}, {'F', 1, "#2"}}},
        {"character-buffer fields", "A,B\n,C",
         {{'C', 1, "A"}, {'C', 1, "B"}, {'C', 3, ""}, {'K', 1, ""}, {'C', 1, ""},
          {'C', 1, "C"}, {'C', 2, ""}}},
        {"lines", "one\n\ntwo",
         {{'L', 1, "one"}, {'L', 1, ""}, {'L', 2, "two"}, {'L', 2, ""}}},
        {"byte 0xFF ends the input", "[A]\nx\xFF[B]\n", {{'S', 1, "[A]"}, {'S', 0, ""}}},
        {"byte 0xFF ends a line", "ab\xFF" "cd\n", {{'L', 2, "ab"}}},
        {"byte 0xFF in a comment", "# a\xFF\n[B]\n", {{'S', 2, ""}}},
    };
    for (const auto& c : cases) {
        OnBothInputs(c.text, [&](auto& input, const char* kind) {
            ExpectSteps(input, c.steps, std::string(c.name) + " on " + kind);
        });
    }
}

// The one place where the two versions differ: a last field without a line end.
TEST(ConfParse, LastFieldWithoutLineEnd)
{
    OnBothInputs("A,LAST", [](auto& input, const char* kind) {
        if constexpr (std::is_same_v<std::decay_t<decltype(input)>, FILE*>)
            ExpectSteps(input, {{'F', 1, "A"}, {'F', 1, "LAST"}, {'F', 2, ""}}, kind);
        else
            ExpectSteps(input, {{'F', 1, "A"}, {'F', 2, "LAST"}, {'F', 2, ""}}, kind);
    });
    // The character-buffer reader on a stream behaves as on a file.
    CBufferMgr buffer;
    Fill(buffer, "A,LAST");
    ExpectSteps(buffer, {{'C', 1, "A"}, {'C', 1, "LAST"}, {'C', 2, ""}}, "chars on stream");
}

// On a file the end at a byte 0xFF holds for every later read, as at the end of the file.
TEST(ConfParse, ByteFFEndsFileForGood)
{
    DiskText disk("[A]\r\n\xFF[B]\r\nAB\r\n");
    ExpectSteps(disk.File(), {{'S', 1, "[A]"}, {'S', 0, ""}, {'S', 0, ""}, {'L', 2, ""}}, "file");
    DiskText row("AB\xFF,C\r\n");
    ExpectSteps(row.File(), {{'F', 1, "AB"}, {'F', 2, ""}, {'K', 2, ""}}, "row");
}

// The end of input of a whole text: its first 0xFF. One that other bytes follow cuts the text
// short and is logged with where reading stops; the 0xFF padding an imported text ends with,
// and a text without 0xFF, are not.
TEST(ConfParse, EndOfInputLogsAByteFFThatCutsTheTextShort)
{
    const struct {
        std::string text;
        size_t end;
        const char* logged;  // nullptr: nothing
    } cases[] = {
        {"[A]\nrow\n", 8, nullptr},
        {"[A]\nrow\n\xFF\xFF\xFF", 8, nullptr},
        {"", 0, nullptr},
        {"[A]\nCA\xFFM,1\n[B]\n", 6,
         "Controller configuration of QX7: reading stopped at a byte 0xFF in line 2 (byte 7 of 15); the 8 bytes "
         "after it were not read."},
        {"\xFF\xFF[B]", 0, "the 4 bytes after it were not read."},
    };
    for (const auto& c : cases) {
        test::TestHome home;
        EXPECT_EQ(CConfParse::EndOfInput(c.text, "Controller configuration of QX7"), c.end) << c.text;
        const auto log = ReadBinaryFile(home.ProgramFolder() / "velk.log");
        if (!c.logged) {
            EXPECT_FALSE(log) << *log;
            continue;
        }
        ASSERT_TRUE(log) << c.text;
        EXPECT_NE(log->find(c.logged), std::string::npos) << *log;
    }
}

// A file written on Windows (CR LF) reads exactly like the same text written here (LF);
// read without text mode, a CR LF would be a line end followed by an empty line.
TEST(ConfParse, WindowsFileReadsLikeLineFeedText)
{
    const std::vector<Step> steps = {
        {'S', 1, "[MX_ROUTER]"}, {'K', 1, ""}, {'F', 1, "CAM1"}, {'F', 1, "CAM 1"}, {'F', 3, ""}, {'K', 1, ""},
        {'L', 1, "VTR2,VTR 2"},  {'S', 1, "[QX7_END]"}, {'S', 0, ""},
    };
    DiskText windows("# SOURCE8, SOURCE4\r\n[MX_ROUTER]\r\nCAM1,CAM 1\r\nVTR2,VTR 2\r\n[QX7_END]\r\n");
    ExpectSteps(windows.File(), steps, "CR LF file");
    DiskText unix("# SOURCE8, SOURCE4\n[MX_ROUTER]\nCAM1,CAM 1\nVTR2,VTR 2\n[QX7_END]\n");
    ExpectSteps(unix.File(), steps, "LF file");

    CBufferMgr buffer;
    Fill(buffer, "CAM 1\r\nVTR2\r\n");
    ExpectSteps(buffer,
                {{'F', 1, "CAM 1"}, {'F', 3, ""}, {'K', 1, ""}, {'F', 3, ""}, {'K', 1, ""},
                 {'F', 1, "VTR2"}},
                "CR LF in a stream");
}

// A field longer than the caller's buffer is cut to fit and the rest of it is consumed, so
// the next field of the row is still the right one; nothing is written past the size.
TEST(ConfParse, OverlongFieldIsCutToBufferSize)
{
    OnBothInputs("ABCDEFGH,XY\n", [](auto& input, const char* kind) {
        CConfParse parse;
        char chars[12];
        std::memset(chars, '#', sizeof chars);
        int result;
        if constexpr (std::is_same_v<std::decay_t<decltype(input)>, FILE*>)
            result = parse.ReadFieldChars(input, chars, 4);
        else
            result = parse.ReadFieldCharsFromBuffer(input, chars, 4);
        EXPECT_EQ(result, 1) << kind;
        EXPECT_EQ(std::string(chars, 4), std::string("ABC\0", 4)) << kind;
        EXPECT_EQ(std::string(chars + 4, 8), "########") << kind;

        if constexpr (std::is_same_v<std::decay_t<decltype(input)>, FILE*>)
            result = parse.ReadFieldChars(input, chars, 1);
        else
            result = parse.ReadFieldCharsFromBuffer(input, chars, 1);
        EXPECT_EQ(result, 1) << kind;
        EXPECT_EQ(chars[0], '\0') << kind;
        EXPECT_EQ(chars[1], 'B') << kind;  // untouched beyond the size
        ExpectSteps(input, {{'C', 3, ""}, {'K', 1, ""}, {'C', 2, ""}}, kind);
    });
}

// The body loop every section reader uses: blank and comment lines skipped, rows of fields,
// and a "[" pushed back for the next ReadSection.
template <class Input>
std::vector<std::string> ReadAll(Input& input)
{
    auto get = [&] {
        if constexpr (std::is_same_v<Input, FILE*>) {
            const int c = std::getc(input);
            return c == EOF ? 255 : c;
        } else {
            return input.GetChar();
        }
    };
    auto unget = [&](int c) {
        if constexpr (std::is_same_v<Input, FILE*>)
            std::ungetc(c, input);
        else
            input.UngetChar(c);
    };
    CConfParse parse;
    std::vector<std::string> seen;
    std::string header;
    for (;;) {
        header.clear();
        if (Call(parse, input, 'S', header) != 1 || header == "[QX7_END]")
            return seen;
        seen.push_back(header);
        for (;;) {
            const int c = get();
            if (c == 255)
                return seen;
            if (c == '\n' || c == '\r')
                continue;
            if (c == '#') {
                Call(parse, input, 'K', header);
                continue;
            }
            unget(c);
            if (c == '[')
                break;
            std::string row, field;
            int result = 1;
            for (int i = 0; i < 3 && result == 1; ++i) {
                result = Call(parse, input, 'F', field);
                if (result != 3)
                    row += field + "|";
            }
            seen.push_back(row);
            if (result == 2 || Call(parse, input, 'K', field) != 1)
                return seen;
        }
    }
}

TEST(ConfParse, SectionBodiesReadThroughTheBodyLoop)
{
    const std::string text =
        "# written by Velk\n[SRC]\n# SOURCE8, SOURCE4, INPUT\n\nCAM1,CAM ,1\nVTR2,VTR2\n"
        "[UNKNOWN]\nx,y,z\n[DST]\nMON1,MON,3,extra\n[QX7_END]\n[AFTER]\n";
    const std::vector<std::string> expected = {
        "[SRC]", "CAM1|CAM |1|", "VTR2|VTR2|", "[UNKNOWN]", "x|y|z|", "[DST]", "MON1|MON|3|",
    };
    OnBothInputs(text, [&](auto& input, const char* kind) {
        EXPECT_EQ(ReadAll(input), expected) << kind;
    });
}

}  // namespace
}  // namespace velk
