/*
 * Writes and reads the sections of a panel's configuration file, one function pair or writer per
 * section. Writers append fixed comment lines and rows to a CPanelFileWriter; where no device or
 * button qualifies, several put a blank row in their place. Readers take rows from a
 * CPanelFileReader, put the values in the caller's variables and try to leave the next "[" header
 * unread, so that the caller's header search can find it. Nothing is kept between calls: the order
 * of the sections is the caller's, and the reader's position is the only state the readers share.
 */
#include "panels/framework/PanelSections.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "model/AuxGridTable.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelKeys.h"
#include "platform/Format.h"

namespace panelfile {

namespace {

constexpr int kSystemNameWidth = 20;
constexpr int kFlashKeyLines = 6;
constexpr int kMiscKeyLines = 2;
constexpr int kLevelFieldChars = 4;
constexpr int kExcludeColumn = 1;

std::string Padded(std::string text, int width)
{
    CConfNameFormatter::PadRight(text, width);
    return text;
}

// A level cell of a device row: a comma and the number filled with blanks on the right to four
// characters (never more than 12), in a buffer that is always copied whole: a copy of a
// bounded size is made inline with a slow string instruction.
struct DeviceCell {
    char text[16];
    size_t size;
};

// Makes the cell by overlapping copies of fixed size. 37 gives ",37  " with size 5, and -1 gives
// ",-1  ". The longest int has 11 characters, so the blanks end exactly at the buffer's 16th byte
// and the size is 12.
DeviceCell MakeDeviceCell(int value)
{
    char digits[12];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    DeviceCell made{{','}, 1 + std::max<size_t>(length, 4)};
    std::memcpy(made.text + 1, digits, sizeof digits);
    // Must follow the copy of the digits: that copy also brings the unset bytes behind the number,
    // and these blanks cover the ones that count towards the size.
    std::memcpy(made.text + 1 + length, "    ", 4);
    return made;
}

// The room FormatDeviceRowAt needs: the names and sixteen whole cell buffers.
size_t DeviceRowRoom(const CSrcDestDeviceDef& device)
{
    // Each cell is copied as 16 bytes although the row advances by only 5 to 12, so the last
    // copies reach past the row's end. Counting only the printed characters here would let them
    // run out of the buffer.
    return std::max<size_t>(device.name8.size(), 8) + 1 + std::max<size_t>(device.name4.size(), 4) +
           kLevels * sizeof(DeviceCell::text);
}

// Copies the name and fills it with blanks up to the width. A longer name is written whole, not
// cut, which is why DeviceRowRoom takes the larger of the name's size and the width.
char* PaddedAt(char* at, const std::string& name, size_t width)
{
    at = std::copy(name.begin(), name.end(), at);
    return name.size() < width ? std::fill_n(at, width - name.size(), ' ') : at;
}

// The device row written at `at`; its end. The device has one of two cells on every level
// (its index, or -1 where it has no physical number), both made once for the row.
char* FormatDeviceRowAt(const CSrcDestDeviceDef& device, char* at)
{
    const DeviceCell index = MakeDeviceCell(device.deviceIndex);
    const DeviceCell none = MakeDeviceCell(-1);
    at = PaddedAt(at, device.name8, 8);
    *at++ = ',';
    at = PaddedAt(at, device.name4, 4);
    for (int level = 0; level < kLevels; ++level) {
        // The level's own number is only compared with -1; the number written is the device's
        // index. With index 7 and physical numbers on the first two levels only, the cells read
        // ",7   ,7   ,-1  " and so on.
        const DeviceCell& value = device.levels[level] == -1 ? none : index;
        std::memcpy(at, value.text, sizeof value.text);
        at += value.size;
    }
    return at;
}

// "%04d" of a number: the sign, then zeros before the digits up to four characters.
void AppendZeroFilled4(std::string& row, int32_t value)
{
    char digits[12];
    // Negating as unsigned keeps the smallest int32_t valid, where a signed negation would
    // overflow.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    if (value < 0)
        row.push_back('-');
    // The sign counts towards the four characters: -1 has one digit and a sign, so two zeros are
    // added and the row gets "-001". 12 becomes "0012", and 12345 is written whole.
    const size_t printed = length + (value < 0 ? 1 : 0);
    if (printed < 4)
        row.append(4 - printed, '0');
    row.append(digits, length);
}

// What "%<width>s" prints of the text: up to its first NUL, blanks before it up to the width.
void AppendPrintedText(std::string& row, const std::string& text, size_t width)
{
    // Built from c_str() so that the length stops at the first NUL, as printf's would; the
    // string's own size could go past it.
    const std::string_view printed(text.c_str());
    if (printed.size() < width)
        row.append(width - printed.size(), ' ');
    row.append(printed);
}

std::string Aligned(std::string text, int width)
{
    CConfNameFormatter::AlignNumber(text, width);
    return text;
}

// The leading number of a field as the C library reads one ("12x" is 12, "x" is 0).
int32_t LeadingNumber(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            out += c;
    }
    return out;
}

// Sixteen fields of one to four characters other than "," and a line end, each followed by
// ","; false as soon as one is missing.
bool ReadLevelFields(CPanelFileReader& in, std::array<std::string, kLevels>& fields)
{
    for (std::string& field : fields) {
        field.clear();
        for (int c = in.Peek(); c != CPanelFileReader::kEnd && c != ',' && c != '\n' && c != '\r'; c = in.Peek()) {
            // A fifth character fails the whole row: "1234," is taken, "12345," is not. The comma
            // is needed after the sixteenth field too, and WriteLogicalToPhysicalSection writes
            // one there.
            if (field.size() == kLevelFieldChars)
                return false;
            field += static_cast<char>(in.Get());
        }
        if (field.empty() || in.Get() != ',')
            return false;
    }
    return true;
}

// At most maxLines "LABEL: @value" lines, comment lines passed over; take answers false for
// a label it does not know, which ends the reading. A line not taken is left for the header
// search.
void ReadKeyLines(CPanelFileReader& in, int maxLines,
                  const std::function<bool(const std::string& label, const std::string& value)>& take)
{
    in.SkipCommentLines();
    size_t remembered = in.Tell();
    std::string label;
    std::string value;
    // The line limit is tested before anything is read, so a full section never reads a line too
    // many.
    for (int line = 0; line < maxLines && in.ReadKeyedLine(label, value) && take(label, value); ++line) {
        in.SkipCommentLines();
        remembered = in.Tell();
    }
    // Goes back to the place after the last line taken and the comments behind it. This undoes the
    // read of a line whose label was refused, which may already belong to something else.
    in.Seek(remembered);
}

constexpr int kRowNext = -1;

// The readers' results when a section holds no more rows: 0 the next header comes first,
// 2 the end of input; kRowNext when a row is next.
int RowOrEnd(CPanelFileReader& in)
{
    switch (in.NextRow()) {
    case CPanelFileReader::Next::kEnd:
        return 2;
    case CPanelFileReader::Next::kHeader:
        return 0;
    case CPanelFileReader::Next::kRow:
        break;
    }
    return kRowNext;
}

}  // namespace

void WriteConfigHeader(CPanelFileWriter& out, std::string_view banner)
{
    out.Line("#");
    out.Line("# " + std::string(banner));
    out.Lines({"#", "#", "", kConfigStart, ""});
}

void WriteEndMarker(CPanelFileWriter& out, std::string_view marker, bool leadingEmptyLine)
{
    if (leadingEmptyLine)
        out.Line();
    out.Line(marker);
    out.Line();
}

std::string FormatFileDate(const std::tm& localTime)
{
    // std::tm counts months from 0 and years from 1900, so both are shifted: month 0 is printed as
    // "01".
    return velk::Format("%02d/%02d/%4d", localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_year + 1900);
}

namespace {

// The text with the value of every "FILE_DATE:" line left out.
std::string WithoutFileDate(std::string_view text)
{
    static constexpr std::string_view kLabel = "FILE_DATE:";
    std::string kept;
    kept.reserve(text.size());
    size_t at = 0;
    for (size_t found = text.find(kLabel); found != std::string_view::npos; found = text.find(kLabel, at)) {
        // The label counts only at the start of a line. The comment line "#  FILE_DATE:
        // @MM/DD/YYYY" that WriteFlashVersionSection writes holds it further in, and is kept
        // whole.
        const bool startsLine = found == 0 || text[found - 1] == '\n';
        // On a last line without a line end, find gives npos, and the minimum turns that into the
        // end of the text.
        const size_t end = std::min(text.find('\n', found), text.size());
        // Keeps the text up to and including the label, or the whole line when the label stands
        // inside it. The search goes on at the line end, which is itself kept: "A\nFILE_DATE:
        // @x\nB" becomes "A\nFILE_DATE:\nB".
        kept.append(text.substr(at, (startsLine ? found + kLabel.size() : end) - at));
        at = end;
    }
    kept.append(text.substr(at));
    return kept;
}

}  // namespace

bool SameButFileDate(std::string_view a, std::string_view b)
{
    // Equal texts are settled by the first comparison, without making the two reduced copies.
    return a == b || WithoutFileDate(a) == WithoutFileDate(b);
}

void WriteFlashVersionSection(CPanelFileWriter& out, const FlashVersionFields& fields)
{
    out.Lines({
        kFlashVersion,
        "#  The following fields are REQUIRED",
        "#  The format for this section is a FIELD LABEL followed by FIELD DATA.",
        "#  The FIELD LABEL must have a ':' as the last character.",
        "#  The FIELD DATA must start with a '@' char and be no longer than 20 chars",
        "#",
        "#  FILE_FORMAT:   @XX.XX",
        "#  CUSTOMER_NAME: @AAAAAAAAAAAAAAAAAAAA",
        "#  SYSTEM_NAME:   @AAAAAAAAAAAAAAAAAAAA",
        "#  FILE_DATE:     @MM/DD/YYYY",
        "#  FILE_REVISION: @XX",
        "#  ZLNK_NODE_ID:  @XXX",
        "",
    });
    out.Line("FILE_FORMAT:   @" + fields.fileFormat);
    out.Line("CUSTOMER_NAME: @" + fields.customerName);
    out.Line("SYSTEM_NAME:   @" + Padded(fields.systemName, kSystemNameWidth));
    out.Line("FILE_DATE:     @" + fields.fileDate);
    out.Line("FILE_REVISION: @" + fields.fileRevision);
    out.Line("ZLNK_NODE_ID:  @" + fields.nodeId);
    out.Line();
}

// Takes the labels in whatever order they come. A field whose label is missing keeps the caller's
// value, and a repeated label overwrites the earlier value while using up one of the six lines.
void ReadFlashVersionSection(CPanelFileReader& in, FlashVersionFields& fields)
{
    ReadKeyLines(in, kFlashKeyLines, [&](const std::string& label, const std::string& value) {
        std::string* field = label == "FILE_FORMAT"     ? &fields.fileFormat
                             : label == "CUSTOMER_NAME" ? &fields.customerName
                             : label == "SYSTEM_NAME"   ? &fields.systemName
                             : label == "FILE_DATE"     ? &fields.fileDate
                             : label == "FILE_REVISION" ? &fields.fileRevision
                             : label == "ZLNK_NODE_ID"  ? &fields.nodeId
                                                        : nullptr;
        if (field)
            *field = value;
        return field != nullptr;
    });
}

void WriteLogicalToPhysicalSection(CPanelFileWriter& out, const LevelMap& map)
{
    out.Lines({
        kLogicalToPhysical,
        "# LEVEL1, 2, 3, 4, 5, 6, 7, 8 INDEX IS LOGICAL, ENTRY IS PHYSICAL",
        "#",
        "# EX Place video and 3 levels of audio on levels 5-8",
        "#  EX -1,-1,-1,-1, 0, 1, 2, 3",
        "#",
        "# NOTE levels 1-8 are valid at this time.  9-16 are future",
        "#",
        "# L1   L2   L3   L4   L5   L6   L7   L8   L9  L10  L11  L12  L13  L14  L15  L16",
        "# -- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
    });
    std::string row;
    // The position in the row is the logical level and the number its physical one. A map starting
    // 0, 1, -1 is written as "0000,0001,-001," with a comma after the last entry as well.
    for (int32_t entry : map) {
        AppendZeroFilled4(row, entry);
        row.push_back(',');
    }
    out.Line(row);
    out.EmptyLines(2);
}

void ReadLogicalToPhysicalSection(CPanelFileReader& in, LevelMap& map)
{
    in.SkipCommentLines();
    // Filled before anything is read, so a missing or broken row leaves all levels at -1 rather
    // than at the values of an earlier file.
    map.fill(-1);
    std::array<std::string, kLevels> fields;
    const bool whole = in.Peek() != '[' && ReadLevelFields(in, fields);
    // Passes over the rest of the row, unless the reader stands at a "[": that is the next
    // section's header, and skipping it would lose that section.
    if (in.Peek() != '[')
        in.SkipLine();
    if (!whole)
        return;
    for (int level = 0; level < kLevels; ++level) {
        // A field of blanks alone leaves its level at -1. Others are read in base 10, so the zeros
        // the writer puts in front do no harm: "0010" is 10.
        const std::string digits = WithoutBlanks(fields[level]);
        if (!digits.empty())
            map[level] = LeadingNumber(digits);
    }
}

// True when each level stands for itself or is unused (-1): 0, 1, -1, 3 passes, while 1, 0 fails
// at the first level.
bool IsLevelMapUnchanged(const LevelMap& map)
{
    for (int level = 0; level < kLevels; ++level) {
        if (map[level] != level && map[level] != -1)
            return false;
    }
    return true;
}

std::string FormatDeviceRow(const CSrcDestDeviceDef& device)
{
    std::string row(DeviceRowRoom(device), ' ');
    // The string is first made with room for the whole-cell copies, then cut back to the end that
    // FormatDeviceRowAt returns.
    row.resize(static_cast<size_t>(FormatDeviceRowAt(device, row.data()) - row.data()));
    return row;
}

void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device)
{
    // Made on the stack and copied into the file once.
    char row[512];
    // With names inside their widths the room is 8 + 1 + 4 + 16 * 16 = 269 bytes, so only very
    // long names take the slower path through a string. Both paths write the same row.
    if (DeviceRowRoom(device) > sizeof row) {
        out.Line(FormatDeviceRow(device));
        return;
    }
    out.Line(std::string_view(row, static_cast<size_t>(FormatDeviceRowAt(device, row) - row)));
}

std::string FormatButtonRow(const std::string& name8, const std::string& name4, int buttonNumber)
{
    // "%8s,%4s,%02d,%s" of names filled to their widths: both names filled on the right, as in
    // every other row of the file.
    std::string row;
    AppendPrintedText(row, Padded(Aligned(name8, 8), 8), 8);
    row.push_back(',');
    AppendPrintedText(row, Padded(Aligned(name4, 4), 4), 4);
    row.push_back(',');
    char number[12];
    const size_t length = static_cast<size_t>(std::to_chars(number, number + sizeof number, buttonNumber).ptr - number);
    // Fills the number to two characters as "%02d" does: 3 ends the row with ",03,Y", while -1
    // already has two characters and stays "-1".
    if (length < 2)
        row.push_back('0');
    row.append(number, length);
    row.append(",Y");
    return row;
}

void WriteLevelColumnComments(CPanelFileWriter& out)
{
    out.Lines({kLevelComments[0], kLevelComments[1]});
}

void WriteSourceRowComments(CPanelFileWriter& out)
{
    out.Line(kSourceComment);
    WriteLevelColumnComments(out);
}

void WriteOutputRowComments(CPanelFileWriter& out)
{
    out.Lines({kOutputComments[0], kOutputComments[1], kOutputComments[2]});
    WriteLevelColumnComments(out);
}

void WriteButtonRowComments(CPanelFileWriter& out, std::string_view header)
{
    out.Lines({header, "# Name  ,Name, Button  ,  Fix button", "#  8    , 4  , Assigned,  assignment",
               "# ----  ,----, --------"});
}

void WriteKeyFunctionHeader(CPanelFileWriter& out)
{
    out.Lines({kKeyFunctions, kKeyFunctionComments[0], kKeyFunctionComments[1]});
}

// Writes the source rows in the order of the buttons, not of the source list, so a source on two
// buttons is written twice. Buttons with number -1, without a name or with a name the list does
// not hold are passed over.
void WriteButtonSourceSection(CPanelFileWriter& out, const CButtonList& buttons, const CSrcDestDeviceList& sources)
{
    out.Line(kSourceDefinitions);
    WriteSourceRowComments(out);
    bool any = false;
    const int count = buttons.GetButtonCount();
    for (int index = 0; index < count; ++index) {
        const std::string name = buttons.GetDeviceName(index, 1);
        if (buttons.GetButtonNumber(index) == -1 || name.empty())
            continue;
        if (const CSrcDestDeviceDef* source = sources.GetDeviceByName(name)) {
            WriteDeviceRow(out, *source);
            any = true;
        }
    }
    // The flag is set only when a row is really written, so buttons that all name unknown sources
    // still end in the blank row.
    if (!any)
        out.Line(kBlankRow);
    out.Line();
}

void WritePrimaryOutputSection(CPanelFileWriter& out, const std::string& destinationName,
                               const CSrcDestDeviceList& destinations)
{
    out.Line(kPrimaryOutput);
    WriteOutputRowComments(out);
    // A name the list does not hold gives the blank row, so the section has one data row either
    // way.
    if (const CSrcDestDeviceDef* destination = destinations.GetDeviceByName(destinationName))
        WriteDeviceRow(out, *destination);
    else
        out.Line(kBlankRow);
    out.EmptyLines(2);
}

void WritePanelButtonSection(CPanelFileWriter& out, const CButtonList& buttons, const CSrcDestDeviceList& sources)
{
    WriteButtonRowComments(out, kPanelButtons);
    bool any = false;
    const int count = buttons.GetButtonCount();
    for (int index = 0; index < count; ++index) {
        const std::string name = buttons.GetDeviceName(index, 1);
        // Here IsButtonInUse decides, where WriteButtonSourceSection tests the button number
        // against -1. The two sections therefore list the same buttons only as far as those two
        // tests agree.
        if (!buttons.IsButtonInUse(index) || name.empty())
            continue;
        if (const CSrcDestDeviceDef* source = sources.GetDeviceByName(name)) {
            out.Line(FormatButtonRow(source->name8, source->name4, buttons.GetButtonNumber(index)));
            any = true;
        }
    }
    // Two empty lines follow real rows but only one follows the blank row; EndKeypadSection keeps
    // the same spacing.
    if (any) {
        out.EmptyLines(2);
    } else {
        out.Line(kBlankButtonRow);
        out.Line();
    }
}

void WriteDirectDestinationSection(CPanelFileWriter& out, const std::string& destinationName,
                                   const CSrcDestDeviceList& destinations)
{
    // The row has no button of its own to take a number from, so it ends with ",22,Y" for
    // whichever destination is named.
    constexpr int kDirectDestinationButton = 22;
    WriteButtonRowComments(out, kDirectDestination);
    if (destinationName.empty()) {
        out.Line(kBlankButtonRow);
        out.Line();
        return;
    }
    if (const CSrcDestDeviceDef* destination = destinations.GetDeviceByName(destinationName))
        out.Line(FormatButtonRow(destination->name8, destination->name4, kDirectDestinationButton));
    out.EmptyLines(2);
}

// Closes a section whose rows the caller has written itself; rowsWritten must tell whether there
// was at least one, as it decides if the blank row is needed.
void EndKeypadSection(CPanelFileWriter& out, bool rowsWritten)
{
    if (rowsWritten) {
        out.EmptyLines(2);
        return;
    }
    out.Line(kBlankKeypadRow);
    out.Line();
}

// Works out the two numbers of a key's row from its group. The pair groups give a row number for
// each half, the single ones the function number and the upper half's row, and any other group the
// function number and the upper half's device as it is.
KeyRowValues KeyFunctionValues(int entry, int group, int functionNumber, KeyHalf upper, KeyHalf lower,
                               int sourceRows, int destinationRows)
{
    // Looks at the devices only. A half with a device but no list row does not count as none here,
    // yet the row lambda below still gives it the unassigned marker.
    const bool bothNone = upper.device < 0 && lower.device < 0;
    // A half's row, or the unassigned marker when it has no device or no row.
    auto row = [](KeyHalf half, int offset, int unassigned) {
        return half.device >= 0 && half.listIndex >= 0 ? half.listIndex + offset : unassigned;
    };
    switch (group) {
    case kSourcePairKey: {
        // Source rows count from 1, and unassigned halves get a number past the last row that
        // differs for each entry. With 10 source rows and entry 2, an upper half at list index 4
        // and an empty lower half give 5 and 13.
        const int unassigned = sourceRows + entry + 1;
        return {row(upper, 1, unassigned), row(lower, 1, unassigned)};
    }
    case kSourceKey:
        // Tells two cases apart: -1 when neither half has a device, 0 when one has but the upper
        // half has no row. An upper half at list index 4 gives 5.
        return {functionNumber, bothNone ? -1 : row(upper, 1, 0)};
    case kDestinationPairKey:
        if (bothNone)
            return {destinationRows + entry + 1, destinationRows + entry + 1};
        // Destination rows count from 0. With 8 destination rows and entry 2, an upper half at
        // list index 3 and an empty lower half give 3 and 10, while two empty halves took the
        // return above and gave 11 and 11.
        return {row(upper, 0, destinationRows + entry), row(lower, 0, destinationRows + entry)};
    case kDestinationKey:
        return {functionNumber, row(upper, 0, -1)};
    default:
        return {functionNumber, upper.device};
    }
}

std::string FormatStatusRow(const std::string& name8, const std::string& name4, const LevelMap& values)
{
    std::string row = velk::Format("%-8s,%-4s", name8.c_str(), name4.c_str());
    for (int32_t value : values)
        row += velk::Format(",%4d", value);
    return row;
}

void WritePasswordSection(CPanelFileWriter& out, const std::string& passCode, int enabled)
{
    out.Lines({kPassword, "#", "# Pass  ", "# Code  ,Enable  ", "# ----  ,----,--------"});
    out.FormatLine("%3s,%s", passCode.c_str(), enabled ? "ENABLE" : "DISABLE");
    out.EmptyLines(2);
}

// Answers 1 when a row was read, 0 when the next header comes first and 2 at the end of input; in
// the last two cases both values stay as they were.
int ReadPasswordSection(CPanelFileReader& in, std::string& passCode, int& enabled)
{
    if (const int ended = RowOrEnd(in); ended != kRowNext)
        return ended;
    std::string field;
    const int first = in.ReadField(field);
    passCode = TrimBlanks(field);
    // A row that ends after the code has no second field, so enabled keeps the caller's value.
    // When the field is there, only the exact word "ENABLE" switches it on.
    if (first == 1 && in.Peek() != '\n' && in.Peek() != '\r' && in.ReadField(field) == 1)
        enabled = TrimBlanks(field) == "ENABLE" ? 1 : 0;
    if (in.Peek() != '[')
        in.SkipLine();
    return 1;
}

void WriteKeypadOrientationSection(CPanelFileWriter& out, const std::string& orientation)
{
    out.Lines({kKeypadOrientation, "#", "# Panel  ", "# Orientation    ", "# ------------  "});
    out.Line(orientation);
    out.EmptyLines(2);
}

// Passes over rows whose first field is empty and takes the first one with text. The orientation
// changes only when the result is 1.
int ReadKeypadOrientationSection(CPanelFileReader& in, std::string& orientation)
{
    for (;;) {
        if (const int ended = RowOrEnd(in); ended != kRowNext)
            return ended;
        std::string field;
        if (!in.ReadFirstField(field))
            return 2;
        if (!field.empty()) {
            orientation = field;
            return 1;
        }
    }
}

void WriteMiscSection(CPanelFileWriter& out, int sourceCustomStatus, int destCustomStatus)
{
    out.Lines({kMisc, "# This section tracks misc data used by VELK to help manage panels",
               "# This Section is completely ignored by qx7/mkpconfig applications", "#"});
    // Only the value 1 is written as TRUE; other numbers become FALSE, unlike the password's flag,
    // where anything but 0 is ENABLE.
    out.FormatLine("CUSTOM_STATUS_SRC:    @%s", sourceCustomStatus == 1 ? "TRUE" : "FALSE");
    out.FormatLine("CUSTOM_STATUS_DEST:   @%s", destCustomStatus == 1 ? "TRUE" : "FALSE");
    out.Line();
}

// Accepts the two labels in either order. A flag whose label is missing is left alone, and a value
// other than exactly "TRUE" sets it to 0.
void ReadMiscSection(CPanelFileReader& in, int& sourceCustomStatus, int& destCustomStatus)
{
    ReadKeyLines(in, kMiscKeyLines, [&](const std::string& label, const std::string& value) {
        int* flag = label == "CUSTOM_STATUS_SRC" ? &sourceCustomStatus : label == "CUSTOM_STATUS_DEST" ? &destCustomStatus : nullptr;
        if (flag)
            *flag = value == "TRUE" ? 1 : 0;
        return flag != nullptr;
    });
}

void WriteExcludeSection(CPanelFileWriter& out, std::string_view header, const CAuxGridTable& list)
{
    out.Lines({"#", "", "#", "#", "", header, ""});
    // The grid's rows count from 1. Empty ones are not written, so a list with gaps comes back
    // from ReadExcludeSection closed up: names in rows 1 and 3 return in rows 1 and 2.
    for (int row = 1; row <= list.GetRowCount(); ++row) {
        const std::string name = TrimBlanks(list.GetValue(row, kExcludeColumn));
        if (!name.empty())
            out.FormatLine("%8s", name.c_str());
    }
    out.EmptyLines(2);
}

void BlankExcludeList(CAuxGridTable& list)
{
    for (int row = 1; row <= list.GetRowCount(); ++row)
        list.SetValue(row, kExcludeColumn, {});
}

void ReadExcludeSection(CPanelFileReader& in, CAuxGridTable& list, const std::function<bool(const std::string&)>& isKnown)
{
    // Cleared first, because the file may hold fewer names than the grid has rows and the old ones
    // would remain below them.
    BlankExcludeList(list);
    int row = 1;
    std::string name;
    while (in.NextRow() == CPanelFileReader::Next::kRow && in.ReadFirstField(name)) {
        // An empty field uses up no grid row, whereas a refused name below does: it leaves its row
        // blank, so the names after it keep their places.
        if (name.empty())
            continue;
        // Without an isKnown function each name is accepted; the test for one comes first, since
        // calling an empty std::function throws.
        if (name == kNothing || (isKnown && !isKnown(name)))
            name.clear();
        list.SetValue(row++, kExcludeColumn, name);  // rows past the last are passed over
    }
}

void WriteTemplateSection(CPanelFileWriter& out, const std::string& templateName)
{
    // Without a template the section is left out altogether, header and comments included, instead
    // of getting a blank row.
    if (templateName.empty())
        return;
    out.Lines({
        "# This section defines a panel that is designated as a template",
        "# or a 'parent' panel because it inherits some or all of the characteristics",
        "# of that panel.  Although this information is not part of what will be sent",
        "# to the panel, it is kept here for Velk's use.",
        kTemplate,
    });
    out.Line(templateName);
    out.EmptyLines(2);
}

// The caller has already read the header and passes it in. 0 means it is another section's and
// nothing was read; 1 means the section was handled, even if no listed name was found and
// templateName is unchanged. Unlike isKnown above, isListed must not be empty, as it is called
// untested.
int ReadTemplateSection(CPanelFileReader& in, std::string_view header,
                        const std::function<bool(const std::string&)>& isListed, std::string& templateName)
{
    if (header != kTemplate)
        return 0;
    std::string field;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const int result = in.ReadField(field);
        if (result == 2)
            break;
        if (in.Peek() != '[')
            in.SkipLine();
        // The first name that is listed wins; unlisted ones are passed over and the search goes on
        // with the next row.
        if (!field.empty() && isListed(field)) {
            templateName = field;
            break;
        }
    }
    return 1;
}

}  // namespace panelfile
