/*
 * Builds the controller text one section at a time. Render walks a fixed table of section methods;
 * each reads the model, appends its banner, titles and rows to the shared text_, and Render then
 * passes that section to the buffer and starts the next one empty. The small helpers at the top
 * produce the quoted names, the hexadecimal masks and the padded numbers the rows are made of.
 * Sources and destinations share one method per table kind where their layouts agree, told apart
 * by a flag.
 */
#include "controller/QX7TextWriter.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>

#include "controller/ConfigTextScanner.h"
#include "controller/QX7Editor.h"
#include "model/BufferMgr.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"

using velk::AppendFormat;

namespace {

const std::string kBanner66(66, '#');
const std::string kBanner73(73, '#');
const std::string kBanner80(80, '#');
constexpr const char* kLevelTitle = "#                                                    L1   L2   L3   L4   L5   L6   L7   L8";
constexpr const char* kEndMarker = "[QX7_END]";

// Returns a string by value so that callers can take c_str() of it inside an AppendFormat call:
// the temporary lives until that whole call has ended. Don't keep the pointer beyond the
// statement.
std::string Quoted(const std::string& text)
{
    std::string quoted;
    conftext::AppendQuotedField(quoted, text);
    return quoted;
}

// Tie-line and pool names keep their blanks.
std::string Enclosed(const std::string& text)
{
    std::string enclosed;
    conftext::AppendEnclosedField(enclosed, text);
    return enclosed;
}

// Unsigned, so that a mask of all bits reads "ffffffff" as the controller expects.
unsigned Hex(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// A decimal number at the start of the text (blanks before it allowed); -1 when none.
int RouterNumber(const std::string& text)
{
    // sscanf stops at the first character that is no digit, so "3 abc" gives 3, while "" and "abc"
    // convert nothing and give -1. A text of "-1" gives the same result as no number.
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : -1;
}

// printf's "%<width>d" without the format machinery: the catalogue rows carry 16 numbers each.
void AppendNumber(std::string& text, int value, size_t width)
{
    // The longest 32-bit value, "-2147483648", takes 11 characters, so to_chars has room for any
    // int here and its error code needs no check.
    char digits[16];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    // The width is a minimum, as in printf: 42 at width 4 becomes "  42", and 12345 at width 4 is
    // written in full. The comparison also keeps the unsigned subtraction from wrapping.
    if (length < width)
        text.append(width - length, ' ');
    text.append(digits, length);
}

// printf's "%04x".
void AppendHex4(std::string& text, int32_t value)
{
    char digits[16];
    const size_t length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, Hex(value), 16).ptr - digits);
    // Pads to four digits but never cuts: 0x1f becomes "001f", and -1, made unsigned by Hex, keeps
    // its eight digits "ffffffff".
    if (length < 4)
        text.append(4 - length, '0');
    text.append(digits, length);
}

// ",  %4d" for each level's physical number, then the line end.
void AppendLevels(std::string& text, const std::array<int32_t, 16>& levels)
{
    // All 16 numbers are written, though the column titles name only L1 to L8. The comma comes
    // first, so the row before it must end without one; a level of 15 adds ",    15".
    for (int32_t level : levels) {
        text += ",  ";
        AppendNumber(text, level, 4);
    }
    text += '\n';
}

}  // namespace

void CQX7TextWriter::Line(const char* line)
{
    text_ += line;
    text_ += '\n';
}

void CQX7TextWriter::Render(CBufferMgr& buffer)
{
    // Each section is assembled whole and appended at once.
    using Section = void (CQX7TextWriter::*)();
    // The order of this table is the order of the text. WriteMxRouterSection must stay first, as
    // it writes the leading control byte, WriteRouterTable must come before WriteLevelTable, as
    // the titles of both sections state, and WriteEnd must stay last. A new section method is
    // written only once it is listed here.
    static constexpr Section kSections[] = {
        &CQX7TextWriter::WriteMxRouterSection,   &CQX7TextWriter::WritePartylineSection,
        &CQX7TextWriter::WriteRouterTable,       &CQX7TextWriter::WriteLevelTable,
        &CQX7TextWriter::WriteGroupNamesTable,   &CQX7TextWriter::WriteGroupNames4Table,
        &CQX7TextWriter::WritePhysSrcTable,      &CQX7TextWriter::WritePhysDstTable,
        &CQX7TextWriter::WriteSrcNameExtension,  &CQX7TextWriter::WriteDstNameExtension,
        &CQX7TextWriter::WriteDestAttrTable,     &CQX7TextWriter::WriteSalvoSection,
        &CQX7TextWriter::WriteSerialPortsSection, &CQX7TextWriter::WriteTieParamsAndPools,
        &CQX7TextWriter::WriteTieTable,          &CQX7TextWriter::WriteDestTiePoolTable,
        &CQX7TextWriter::WriteSrcCustomStatus,   &CQX7TextWriter::WriteDstCustomStatus,
        &CQX7TextWriter::WriteEnd,
    };
    for (Section section : kSections) {
        // text_ holds one section at a time during a render, so it is left with the end section
        // when Render returns. Section methods called directly, without Render, add up in text_
        // instead.
        text_.clear();
        (this->*section)();
        // A 0xFF would end the text for every reader there: a name that still holds one (from
        // an older store) is written with it replaced.
        CConfNameFormatter::ReplaceEndOfInputByte(text_);
        // The replacement of 0xFF is done in this loop and not in the section methods, so it has
        // to run before the section goes to the buffer.
        buffer.PutString(text_);
    }
}

void CQX7TextWriter::WriteMxRouterSection()
{
    // This byte opens the whole text, not just this section, which ties the method to the first
    // place in Render's table.
    text_ += '\x14';
    Line(kBanner66.c_str());
    Line("[MX_ROUTER]");
    Line("#  MAX     MAX      MAX     DISC.   MM DISC.");
    Line("# INPUTS  OUTPUTS  LEVELS   INPUT   OUTPUT ");
    Line("# ------  -------  ------   -----   ------ ");
    // The controller takes its disconnect numbers as 4095 whatever the model holds.
    AppendFormat(text_, "   %d,     %d,       %d,     %d,     %d\n", model_.maxInputs_, model_.maxOutputs_,
                 model_.maxLevels_, CQX7Editor::kDisconnectInput, CQX7Editor::kDisconnectInput);
    text_ += "\n\n";
}

void CQX7TextWriter::WritePartylineSection()
{
    // The section before ends with two LF and this one starts with two more, which leaves four
    // empty lines between them. The spacing belongs to the fixed bytes of the text, so sections
    // can't be evened out to one style.
    text_ += "\n\n";
    Line(kBanner66.c_str());
    Line("[PL_PARAMS]");
    Line("#  MAX      MAX ");
    Line("#OUTPUTS   PANELS ");
    Line("#-------   ------ ");
    AppendFormat(text_, "   %d,       %d\n", model_.partylineOutputs_, model_.partylinePanels_);
    text_ += "\n\n";
}

void CQX7TextWriter::WriteRouterTable()
{
    text_ += "\n\n";
    Line(kBanner66.c_str());
    Line("# Router Table Definition");
    Line("[ROUTER_TABLE]");
    Line("# ");
    Line("#This section must always precede the Level Table section ([LEVEL_TABLE])");
    Line("# ");
    Line("#                          SIGNAL    ROUTER  ROUTER              ");
    Line("#INDEX           NAME      FORMAT     TYPE    LEVEL  SIM  RFRSH  ");
    Line("#-----           ----      ------     ----    -----  ---  -----  ");
    for (const RouterConfigData& router : model_.routers_) {
        // Widths are minimums, so a long name widens its column rather than being cut. Any model
        // but "Quorra 2", an empty one included, is written as QRA1, and a flag reads ON only when
        // it is exactly 1.
        AppendFormat(text_, "%5d,%20s,%6s,%10s,%5d,%5s,%5s\n", router.routerIndex, Quoted(router.name).c_str(),
                     CQX7Editor::SignalTypeToCode(router.signalType).c_str(),
                     router.model == "Quorra 2" ? "QRA2" : "QRA1", router.routerLevel,
                     router.simulate == 1 ? "ON" : "OFF", router.refresh == 1 ? "ON" : "OFF");
    }
}

std::string CQX7TextWriter::LevelRow(int levelNumber, const std::string& name, const std::string& levelTypeCode,
                                     int signalType, int routerIndex, const std::string& followLevels, int discInput)
{
    // The columns don't follow the parameters: discInput is the last parameter but the third
    // column. Three of the parameters are plain ints, so a swapped pair would compile and give a
    // wrong row. levelTypeCode has to be the code already, as WriteLevelTable passes it, not the
    // model's level type.
    return velk::Format("%5d,%20s,%5d, %5s,%5d,%5d,%10s", levelNumber, Quoted(name).c_str(), discInput,
                        levelTypeCode.c_str(), signalType, routerIndex, followLevels.c_str());
}

void CQX7TextWriter::WriteLevelTable()
{
    text_ += "\n\n";
    Line(kBanner66.c_str());
    Line("# Level Table Definition");
    Line("[LEVEL_TABLE]");
    Line("# ");
    Line("#This section must always be in this file AFTER the Router Table section ([ROUTER_TABLE])");
    Line("# ");
    Line("#LEVEL        DEVICE LEVEL   DISC. LEVEL SIGNAL");
    Line("#INDEX            NAME       INPUT ATTR  TYPE   ROUTER FOLLOW");
    Line("#-----            ----       ----- ----- ------ ------ ------");
    for (const LevelConfigData& level : model_.levels_) {
        // The model keeps the router index as text here. An empty one is written as -1, and
        // RouterNumber gives the same -1 for text that doesn't start with a number.
        text_ += LevelRow(level.levelNumber, level.name, CQX7Editor::LevelTypeToCode(level.levelType),
                          level.signalType, level.routerIndex.empty() ? -1 : RouterNumber(level.routerIndex),
                          level.followLevels, level.discInput);
        text_ += '\n';
    }
    text_ += "\n\n";
}

// table picks one of the model's two group lists, and header and title must be those of the same
// list: 0 goes with GROUP_NAMES_TABLE, 1 with GROUP_NAMES4_TABLE. Nothing here checks that they
// match.
void CQX7TextWriter::GroupTable(int table, const char* header, const char* title)
{
    Line(kBanner66.c_str());
    Line("# Group names list Table Definition");
    Line(header);
    Line(title);
    Line("#-----      ---------------    ------");
    for (const GroupName& group : model_.groups_[table])
        AppendFormat(text_, "%3d, %6s, %6d\n", group.index, Quoted(group.name).c_str(), group.extensionSize);
    text_ += "\n\n";
}

void CQX7TextWriter::WriteGroupNamesTable()
{
    GroupTable(0, "[GROUP_NAMES_TABLE]", "#INDEX           NAME          NUMBER");
}

void CQX7TextWriter::WriteGroupNames4Table()
{
    GroupTable(1, "[GROUP_NAMES4_TABLE]", "#INDEX           NAME          NUMBER4");
}

void CQX7TextWriter::PhysTable(bool sources)
{
    Line(kBanner66.c_str());
    Line(sources ? "[PHYS_SRC_TABLE]" : "[PHYS_DST_TABLE]");
    Line(kLevelTitle);
    if (sources) {
        Line("# INDEX    NAME    SHORT    GRPID    GRPID4   ALM    SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC");
        Line("# ------  -------  ------   -----    -----    ----   ---  ---  ---  ---  ---  ---  ---  ---");
    } else {
        Line("# INDEX    NAME    SHORT  SYNC  GRPID  GRPID4  ALM   DST  DST  DST  DST  DST  DST  DST  DST");
        Line("# ------  -------  -----  ----  -----  ------  ----  ---  ---  ---  ---  ---  ---  ---  ---");
    }
    const CSrcDestDeviceList& catalogue = sources ? model_.Sources : model_.Destinations;
    // Walks the slots, not the device numbers: a slot without a device is passed over, and the row
    // carries the device's own deviceIndex, so gaps in the catalogue don't renumber the rows after
    // them.
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (!device)
            continue;
        // Both forms stop without a comma or line end, because AppendLevels begins with the one
        // and ends with the other. The ALM column is the fixed word OFF in both, and just the
        // destinations have the SYNC column.
        if (sources) {
            AppendFormat(text_, "   %d ,  %8s ,    %4s ,   %d,    %d,   OFF", device->deviceIndex,
                         Quoted(device->name8).c_str(), Quoted(device->name4).c_str(), device->group, device->group4);
        } else {
            // The SYNC column is always 1.
            AppendFormat(text_, "   %d ,  %8s ,    %4s ,    %d,     %d,     %d,   OFF", device->deviceIndex,
                         Quoted(device->name8).c_str(), Quoted(device->name4).c_str(), 1, device->group,
                         device->group4);
        }
        AppendLevels(text_, device->levels);
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WritePhysSrcTable()
{
    PhysTable(true);
}

void CQX7TextWriter::WritePhysDstTable()
{
    PhysTable(false);
}

void CQX7TextWriter::ExtensionTable(bool sources, const char* title, const char* header)
{
    Line(kBanner80.c_str());
    Line(title);
    Line(header);
    text_ += '#' + std::string(52, ' ') + '\n';
    Line("# INDEX                             ALIAS                                                      DESCRIPTION");
    Line("# ------  --------------------------------------------------------      -----------------------------------------------------");
    const CSrcDestDeviceList& catalogue = sources ? model_.Sources : model_.Destinations;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        // A device gets a row as soon as one of the two texts is filled; the other is then written
        // as an empty field. With both empty it has no row at all, so this table can be shorter
        // than the physical one.
        if (!device || (device->alias.empty() && device->description.empty()))
            continue;
        AppendFormat(text_, "   %d ,  %8s ,    %4s\n", device->deviceIndex, Quoted(device->alias).c_str(),
                     Quoted(device->description).c_str());
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteSrcNameExtension()
{
    ExtensionTable(true, "# Extended Source Name Table", "[SRC_NAME_EXTENSION]");
}

void CQX7TextWriter::WriteDstNameExtension()
{
    ExtensionTable(false, "# Extended Destination Name Table", "[DST_NAME_EXTENSION]");
}

void CQX7TextWriter::WriteDestAttrTable()
{
    Line(kBanner80.c_str());
    Line("# Destination Attributes Table");
    Line("[PHYS_DST_ATTR_TABLE]");
    text_ += '#' + std::string(52, ' ') + '\n';
    Line("# INDEX                        LEVELS");
    Line("# ------  ----------------------------------------------------------");
    text_ += '\n';
    // The first row with destIndex -1 ends the table: rows in use have to stand together at the
    // front, for anything behind that mark is not written.
    for (const DestTiePool& row : model_.destAttributes_) {
        if (row.destIndex == -1)
            break;
        // Each value brings its own comma, so the values 1 and 2 give "  1,  2," with the last
        // comma kept. Unlike in the tie pool table below, negative values are written too. The %3s
        // pads only a list shorter than three characters.
        std::string list;
        for (int32_t value : row.values)
            AppendFormat(list, "  %d,", value);
        AppendFormat(text_, "  %4d,  %3s\n", row.destIndex, list.c_str());
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteSalvoSection()
{
    Line(kBanner66.c_str());
    Line("# Salvo table");
    Line("[SALVO_BUFFERS]");
    Line("#  SALVO     CMD     CMD    CMD     CMD    ");
    Line("#  BUFFER    TYPE    SRC    DST    LEVELS  ");
    Line("# --------  -------  -----  -----  --------");
    // Every take in use, in position order: a free take between two in use loses nothing
    // (the reader packs a buffer's rows from take 0 on).
    for (int buffer = 0; buffer < CSalvoBuffer::kBuffers; ++buffer) {
        // Buffers are numbered from 0 in the text. The position of a take isn't written, only its
        // order among the rows of its buffer, so the loop must run upwards to keep the takes in
        // sequence.
        for (int position = 0; position < CSalvoBuffer::kTakes; ++position) {
            const SalvoTake& take = *model_.Salvos.GetTake(buffer, position);
            // For buffer 3, source 12, destination 5 and level mask 0x1f the pieces below join to
            // "     3,      XPT,      12,      5,    001f". The literal pieces hold the fixed
            // blanks and the number widths the rest, so a change to one shifts the columns.
            if (!take.InUse())
                continue;
            // "%6d,      XPT,    %4d,   %4d,    %04x": up to 16,384 rows, so without the format machinery.
            AppendNumber(text_, buffer, 6);
            text_ += ",      XPT,    ";
            AppendNumber(text_, take.Source, 4);
            text_ += ",   ";
            AppendNumber(text_, take.Destination, 4);
            text_ += ",    ";
            AppendHex4(text_, take.Levels);
            text_ += '\n';
        }
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteSerialPortsSection()
{
    Line(kBanner66.c_str());
    Line("# Serial ports");
    Line("[SERIAL_PORTS]");
    Line("#                         DATA          STOP");
    Line("# PORT  PROTOCOL   BAUD   BITS  PARITY  BITS");
    Line("# ----  --------  ------  ----  ------  ----");
    // Ports count from 1, unlike the zero-based rows of other tables. The first port without a
    // baud rate ends the list, so with ports 1 and 3 set and 2 empty, only port 1 is written.
    for (int number = 1; number <= CSerialPorts::kPorts; ++number) {
        const SerialPort& port = *model_.SerialPorts.GetPort(number);
        if (port.baudRate.empty())
            break;
        AppendFormat(text_, "%4d,    %4s,   %4s,  %2d,    %4s,   %2d\n", number, port.protocol.c_str(),
                     port.baudRate.c_str(), port.dataBits, port.parity.c_str(), port.stopBits);
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteTieParamsAndPools()
{
    // Writes two bracketed sections in one go, [TIE_PARAMS] and [TIE_POOL_TABLE], with a single
    // empty line between them; the second has the 73-character banner.
    Line(kBanner66.c_str());
    Line("# Tieline parameters");
    Line("[TIE_PARAMS]");
    Line("#   MAX      MAX");
    Line("# TIELINES  SEARCH");
    Line("# --------  ------");
    AppendFormat(text_, "%4d,    %4d\n", model_.maxTieLines_, model_.maxSearch_);
    text_ += '\n';
    Line(kBanner73.c_str());
    Line("# Tieline pool table");
    Line("[TIE_POOL_TABLE]");
    Line("#                                    ALARM     PRI.     SEC.     ALARM");
    Line("# INDEX      NAME       CAPACITY   THRESHOLD  LEVELS   LEVELS   PERCENT");
    Line("# -----  ------------   --------   ---------  ------   ------   -------");
    // The first pool without a name ends the table, where the tie lines further down skip a
    // nameless row and go on. The two level masks are in hexadecimal, so a mask of 5 reads "0005",
    // while every other number in the row is decimal.
    for (int row = 0; row < model_.TiePools.GetCount(); ++row) {
        const poolentry& pool = *model_.TiePools.GetPool(row);
        if (pool.name.empty())
            break;
        AppendFormat(text_, "  %4d,    %4s,      %4d,      %4d,     %04x,    %04x,    %2d\n", pool.index,
                     Enclosed(pool.name).c_str(), pool.capacity, pool.alarmThreshold, Hex(pool.toSrcLevels),
                     Hex(pool.fromDstLevels), pool.alarmPercent);
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteTieTable()
{
    Line(kBanner66.c_str());
    Line("# Tieline table");
    Line("[TIE_TABLE]");
    // The three title lines grow by one column per level in the model, whereas the rows below go
    // by level number. With levels 1, 2 and 4 there are three titled columns but at least four
    // pairs in a row, the third belonging to the number that has no level.
    std::string names = '#' + std::string(28, ' ');
    std::string columns = "# INDEX  POOL   TIE NAME  ";
    std::string dashes = "# -----  ----  ---------- ";
    for (const LevelConfigData& level : model_.levels_) {
        names += level.name + std::string(5, ' ');
        columns += " SRC, DST  ";
        dashes += " --------  ";
    }
    Line(names.c_str());
    Line(columns.c_str());
    Line(dashes.c_str());
    const int highestLevel = model_.GetHighestLevelNumber();
    for (int row = 0; row < model_.TieLines.GetSize(); ++row) {
        const tieline& tie = *model_.TieLines.GetRow(row);
        if (tie.name.empty())
            continue;
        // Pairs up to the highest level number, so that levels after a gap keep their numbers,
        // and never fewer than the tie line carries (a text may hold more pairs than levels).
        const int pairs = std::clamp(std::max(tie.levelCount, highestLevel), 0, tieline::kPositions);
        // With a levelCount of 2 and a highest level of 4, pairs is 4. Pairs are parted by ", "
        // and the last is followed by one blank, so (1, 2) and (3, 4) give "  1,  2,   3,  4 ".
        // The clamp keeps j below tieline::kPositions whatever the two counts say, and zero pairs
        // still leave a row with an empty list.
        std::string list;
        for (int j = 0; j < pairs; ++j)
            AppendFormat(list, "  %d,  %d%s", tie.sources[j], tie.destinations[j], j + 1 < pairs ? ", " : " ");
        AppendFormat(text_, "  %4d, %4d,  %2s, %3s\n", tie.index, tie.pool, Enclosed(tie.name).c_str(),
                     list.c_str());
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteDestTiePoolTable()
{
    Line(kBanner66.c_str());
    Line("# Destination tie pool table");
    Line("[DST_TIE_POOL_TABLE]");
    text_ += '#' + std::string(28, ' ') + '\n';
    Line("#  DST ");
    Line("#  INDEX    POOL_LIST");
    Line("# -------  ----------- ");
    text_ += '\n';
    for (const DestTiePool& row : model_.destTiePools_) {
        if (row.destIndex == -1)
            break;
        // Take the values 3, -1 and 7 when FindPool finds 3 but not 7: the list is "  3," for
        // kOfListedPools and "  3,  7," for kAll. A negative value is dropped in both modes, and
        // the order of the rest is kept.
        std::string list;
        // A place in a pool the pool table lacks stays in the model for the pool added back.
        for (const int32_t pool : row.values)
            if (pool >= 0 && (places_ == Places::kAll || model_.TiePools.FindPool(pool)))
                AppendFormat(list, "  %d,", pool);
        // A destination with no place left to write gets no row, rather than a row with an empty
        // list.
        if (!list.empty())
            AppendFormat(text_, "  %4d,  %3s\n", row.destIndex, list.c_str());
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteSrcCustomStatus()
{
    Line(kBanner66.c_str());
    Line("# Sources Custom Status");
    Line("[SRC_CUSTOM_STATUS]");
    std::string names = '#' + std::string(15, ' ');
    std::string columns = "# INDEX  DEV_INDEX   ";
    std::string dashes = "# -----  ----------  ";
    // The titles have one pair of columns for each level in the model, but the rows below always
    // hold kControllerLevels pairs, so the two line up only when the counts agree.
    for (const LevelConfigData& level : model_.levels_) {
        names += std::string(9, ' ') + level.name + std::string(3, ' ');
        columns += "    8 CHAR, 4 CHAR  ";
        dashes += "    ------- ------- ";
    }
    Line(names.c_str());
    Line(columns.c_str());
    Line(dashes.c_str());
    // A rowIndex of -1 marks a single unused row here, not the end of the table, so the loop goes
    // on behind it.
    for (const CustomStatus& row : model_.SrcCustomStatus) {
        if (row.rowIndex == -1)
            continue;
        // "  %4d, %4d,       %3s" with the level list, which is always longer than 3.
        AppendFormat(text_, "  %4d, %4d,       ", row.rowIndex, row.deviceIndex);
        // A name's level is told by its place in the row alone. A level whose flag isn't 1
        // therefore still writes a pair of empty fields; leaving it out would move all later names
        // to a lower level. Names the model holds for such a level are not written.
        for (int k = 0; k < kControllerLevels; ++k) {
            const bool set = row.levelFlags[k] == 1;
            text_ += "  ";
            // Both branches are made string_views so that the conditional has one type and no name
            // is copied. The views point into the model's row, which outlives the call.
            conftext::AppendQuotedField(text_, set ? std::string_view(row.names8[k]) : std::string_view());
            text_ += " , ";
            conftext::AppendQuotedField(text_, set ? std::string_view(row.names4[k]) : std::string_view());
            text_ += k < kControllerLevels - 1 ? "  , " : "  ";
        }
        text_ += '\n';
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteDstCustomStatus()
{
    Line(kBanner66.c_str());
    Line("# Destinations Custom Status");
    Line("[DST_CUSTOM_STATUS]");
    text_ += '#' + std::string(28, ' ') + "   Level   \n";
    Line("# INDEX  DEV_INDEX   8 CHAR, 4 CHAR  ");
    Line("# -----  ----------  ------- -------  ");
    for (const CustomStatus& row : model_.DstCustomStatus) {
        if (row.rowIndex == -1)
            continue;
        // A destination row has one pair of names, taken from position 0, whatever levelFlags
        // holds. The list is built as one string because the row format takes it through %3s,
        // which never shortens it.
        const std::string list = "  " + Quoted(row.names8[0]) + " , " + Quoted(row.names4[0]) + "  ";
        AppendFormat(text_, "  %4d, %4d, %3s\n", row.rowIndex, row.deviceIndex, list.c_str());
    }
    text_ += "\n\n";
}

void CQX7TextWriter::WriteEnd()
{
    // Line ends the marker with one LF and the last statement adds two more, which makes the three
    // LF that close the text.
    text_ += '\n';
    Line(kEndMarker);
    text_ += "\n\n";
}
