#include "panels/framework/FunctionFileMgr.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "panels/framework/DeferredMessages.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"

namespace {

constexpr const char* kGroupSection = "FUNCTION_GROUP_DEF";
constexpr const char* kFunctionSection = "FUNCTION_DEF";
constexpr int kBadNumber = -2;

bool IsLineEnd(int c)
{
    return c == '\n' || c < 0;
}

// A number value as "%d" reads it: leading white space and a sign allowed, trailing characters
// ignored; a value that does not begin with a number is bad. Out-of-range values are clamped.
int ReadNumber(const std::string& value)
{
    size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i])))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    if (i >= value.size() || !std::isdigit(static_cast<unsigned char>(value[i])))
        return kBadNumber;
    int64_t number = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
        number = std::min<int64_t>(number * 10 + (value[i] - '0'), int64_t{INT_MAX} + 1);
    number = negative ? -number : number;
    return static_cast<int>(std::clamp<int64_t>(number, INT_MIN, INT_MAX));
}

std::string WithoutQuotes(std::string value)
{
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    return value;
}

// An empty value (the line ends right after "=") leaves the work value as it was.
void SetNumber(int& target, const std::string& value)
{
    if (!value.empty())
        target = ReadNumber(value);
}

void SetText(std::string& target, const std::string& value)
{
    if (!value.empty())
        target = WithoutQuotes(value);
}

}  // namespace

// The definition text in memory (LF line ends), read character by character with the number of
// the line being read, counted from 1.
class CFunctionFileMgr::Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    int Peek() const { return AtEnd() ? -1 : static_cast<unsigned char>(text_[pos_]); }
    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            ++pos_;
        if (c == '\n')
            ++line_;
        return c;
    }
    int Line() const { return line_; }

    // The rest of the line, its line end consumed.
    std::string ReadToLineEnd()
    {
        std::string text;
        for (int c = Get(); !IsLineEnd(c); c = Get())
            text += static_cast<char>(c);
        return text;
    }
    // Characters up to (not including) the next blank or line end.
    std::string ReadWord()
    {
        std::string word;
        while (Peek() != ' ' && !IsLineEnd(Peek()))
            word += static_cast<char>(Get());
        return word;
    }
    void SkipBlanks()
    {
        while (Peek() == ' ')
            Get();
    }
    // Inside a known section: passes over empty lines and "!" comment lines; false at the end
    // of the section (a "[" beginning a line, left for the header scanner, or the end).
    bool NextKeyLine()
    {
        for (;;) {
            const int c = Peek();
            if (c < 0 || c == '[')
                return false;
            if (c != '\n' && c != '!')
                return true;
            ReadToLineEnd();
        }
    }
    // A key: everything before the first "=" on the line. Tells what ended it; the "=" or the
    // line end is consumed.
    KeyEnd ReadKey(std::string& key)
    {
        key.clear();
        for (;;) {
            const int c = Get();
            if (c == '=')
                return KeyEnd::Equals;
            if (c == '\n')
                return KeyEnd::LineEnd;
            if (c < 0)
                return KeyEnd::EndOfFile;
            key += static_cast<char>(c);
        }
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Loading

std::string CFunctionFileMgr::GetDefaultFilePath()
{
    return (velk::ShareFolder() / kFileName).string();
}

void CFunctionFileMgr::AskForFunctionFile()
{
    if (!CDeferredMessages::OnUiThread())
        return;
    velk::FileDialogRequest request;
    request.caption = kDialogTitle;
    request.directory = velk::ShareFolder().string();
    request.filter = "Data file(*.txt);;All files(*.*)";
    if (auto chosen = velk::AskFileName(request))
        filePath_ = *chosen;
}

int CFunctionFileMgr::LoadFunctionFile()
{
    groupNumber_ = -1;
    defineCount_ = 0;

    std::optional<std::string> text;
    if (!filePath_.empty())
        text = velk::ReadTextFile(filePath_);
    if (!text) {
        const std::string defaultPath = GetDefaultFilePath();
        text = velk::ReadTextFile(defaultPath);
        if (text)
            filePath_ = defaultPath;
    }
    if (!text) {
        AskForFunctionFile();
        if (!filePath_.empty())
            text = velk::ReadTextFile(filePath_);
    }
    if (!text) {
        CDeferredMessages::Report(kCannotOpen);
        GroupList.Reset(1);
        FunctionList.Reset(1);
        return 0;
    }
    GroupList.Reset(0);
    FunctionList.Reset(0);
    ParseFunctionFile(*text);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Parsing

void CFunctionFileMgr::ParseFunctionFile(std::string_view text)
{
    Cursor in(text);
    std::string header;
    while (ReadSectionHeader(in, header)) {
        bool goOn = true;
        if (header == kGroupSection)
            goOn = ReadGroupSection(in);
        else if (header == kFunctionSection)
            goOn = ReadFunctionSection(in);
        if (!goOn)
            break;
    }
}

// Scans to the next header, passing over comments and handling directives; false at the end
// of the file. The rest of the header's line is passed over.
bool CFunctionFileMgr::ReadSectionHeader(Cursor& in, std::string& header)
{
    for (;;) {
        const int c = in.Get();
        if (c < 0)
            return false;
        if (c == '!') {
            in.ReadToLineEnd();
        } else if (c == '#') {
            ReadDirective(in);
        } else if (c == '[') {
            header.clear();
            for (int h = in.Get(); h != ']'; h = in.Get()) {
                if (h < 0)
                    return false;
                header += static_cast<char>(h);
            }
            in.ReadToLineEnd();
            return true;
        }
    }
}

// After "#": "define NAME value" adds a define; any other word is ignored and the rest of its
// line is scanned as usual.
void CFunctionFileMgr::ReadDirective(Cursor& in)
{
    if (in.ReadWord() != "define" || IsLineEnd(in.Peek()))
        return;
    in.SkipBlanks();
    const std::string name = in.ReadWord();
    if (IsLineEnd(in.Peek()))
        return;
    in.SkipBlanks();
    if (IsLineEnd(in.Peek()))
        return;
    const std::string value = in.ReadToLineEnd();
    if (defineCount_ < kMaxDefines) {
        defineNames_[defineCount_] = name;
        defineValues_[defineCount_] = value;
        ++defineCount_;
    }
}

bool CFunctionFileMgr::IsGroupKey(const std::string& key)
{
    return key == "GROUPNUM" || key == "GROUPNAME";
}

bool CFunctionFileMgr::SetGroupKey(const std::string& key, const std::string& value)
{
    if (key == "GROUPNUM")
        SetNumber(groupNumber_, value);
    else if (key == "GROUPNAME")
        SetText(groupName_, value);
    else
        return false;
    return true;
}

bool CFunctionFileMgr::SetFunctionKey(const std::string& key, const std::string& value)
{
    if (key == "FUNCTIONOPCODE")
        SetNumber(opcode_, value);
    else if (key == "FUNCTIONNAME")
        SetText(name_, value);
    else if (key == "FUNCTIONLABEL")
        SetText(label_, value);
    else if (key == "FUNCTIONTEXTCOLOR")
        SetText(textColorText_, value);
    else if (key == "FUNCTIONBUTTONCOLOR")
        SetText(buttonColorText_, value);
    else if (key == "GROUPNUM")
        SetNumber(groupNumber_, value);
    else
        return false;
    return true;
}

bool CFunctionFileMgr::ReadGroupSection(Cursor& in)
{
    std::string key;
    while (in.NextKeyLine()) {
        // An unknown key is ignored and the text after its "=" is read as a further key line.
        KeyEnd end;
        do {
            end = in.ReadKey(key);
            if (end == KeyEnd::EndOfFile && !key.empty())
                return false;
        } while (end == KeyEnd::Equals && !IsGroupKey(key));
        // A line without "=" is ignored unless it is a key: the next line is then its value.
        if (end != KeyEnd::EndOfFile && IsGroupKey(key))
            SetGroupKey(key, in.ReadToLineEnd());
    }
    AddCurrentGroup();
    return true;
}

bool CFunctionFileMgr::ReadFunctionSection(Cursor& in)
{
    opcode_ = -1;
    name_.clear();
    label_.clear();
    textColorText_.clear();
    buttonColorText_.clear();

    std::string key;
    while (in.NextKeyLine()) {
        const int line = in.Line();
        const KeyEnd end = in.ReadKey(key);
        if (end == KeyEnd::EndOfFile)
            return false;
        // A line without "=": the next line is its value, taken when the line is a key,
        // dropped (with the message) when it is not.
        const std::string value = in.ReadToLineEnd();
        if (!SetFunctionKey(key, value))
            CDeferredMessages::Report(velk::Format(kUnknownKeyword, line, key.c_str()));
    }
    AddCurrentFunction();
    return true;
}

void CFunctionFileMgr::AddCurrentGroup()
{
    if (groupNumber_ != kBadNumber && !groupName_.empty())
        GroupList.AddGroup(groupNumber_, groupName_);
}

void CFunctionFileMgr::AddCurrentFunction()
{
    if (opcode_ == kBadNumber || name_.empty() || label_.empty() || textColorText_.empty() ||
        buttonColorText_.empty())
        return;
    FunctionList.AddFunction(name_, opcode_, groupNumber_, label_, ParseColor(textColorText_),
                             ParseColor(buttonColorText_));
}

// ---------------------------------------------------------------------------------------------
// Colours and defines

const std::string* CFunctionFileMgr::LookupDefine(const std::string& name) const
{
    for (int i = 0; i < defineCount_; ++i)
        if (defineNames_[i] == name)
            return &defineValues_[i];
    return nullptr;
}

ColorRef CFunctionFileMgr::ParseColor(const std::string& text) const
{
    const std::string* define = LookupDefine(text);
    std::string_view rest = define ? *define : text;
    const size_t r = rest.find('R');
    if (r == std::string_view::npos)
        return kColorWhite;
    rest.remove_prefix(r);
    if (rest.size() < 3 || rest.substr(0, 3) != "RGB")
        return kColorWhite;
    rest.remove_prefix(3);

    int64_t parts[3] = {-1, -1, -1};
    size_t i = 0;
    for (int64_t& part : parts) {
        while (i < rest.size() && !std::isdigit(static_cast<unsigned char>(rest[i])))
            ++i;
        if (i >= rest.size())
            break;
        part = 0;
        for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i)
            part = std::min<int64_t>(part * 10 + (rest[i] - '0'), UINT32_MAX);
    }
    // No range test: the sum wraps as a 32-bit colour value.
    return static_cast<ColorRef>(static_cast<uint64_t>(parts[0] + parts[1] * 256 + parts[2] * 65536));
}
