// The display panel's file: its sections in order, the source and primary-output writers, and
// the primary-output reader that fills both section tables.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"

namespace {

constexpr int kNone = CUmdSectionTable::kNone;
// A name, a label and up to 16 levels (or five Flags values and eleven fillers): 18 fields.
constexpr int kRowFields = 18;
constexpr int kTallyRowFields = 7;
constexpr int kTallyPlaceholders = 3;
// Rows "XXXXXXXX" fill the file up to this many display sections.
constexpr int kShownSections = 3;
// Texts a reader keeps are bounded: a section shows at most one character a cell.
constexpr size_t kKeptChars = CUmdSectionTable::kCells;

constexpr std::string_view kFlagsName = "Flags";
constexpr std::string_view kTallyName = "Tally";
constexpr std::string_view kTallyPlaceholderName = "T-all-yy";
constexpr std::string_view kFillerRow =
    "XXXXXXXX, -1 ,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";

void AppendFilled(std::string& row, std::string_view text, size_t width)
{
    row += text;
    if (text.size() < width)
        row.append(width - text.size(), ' ');
}

// A label row: the text cut to 8 characters and filled to 8, an empty second field, no levels.
std::string LabelRow(const std::string& text)
{
    std::string row;
    AppendFilled(row, std::string_view(text).substr(0, 8), 8);
    row += ",    ";
    for (int level = 0; level < panelfile::kLevels; ++level)
        row += ",-1  ";
    return row;
}

// The Flags format: the name filled to 8, an empty second field, five numbers each filled to 4,
// eleven fillers.
std::string FlagsFormatRow(std::string_view name, const std::array<int, 5>& values)
{
    std::string row;
    AppendFilled(row, name, 8);
    row += ",    ";
    for (int value : values) {
        row += ',';
        AppendFilled(row, std::to_string(value), 4);
    }
    for (int filler = 0; filler < 11; ++filler)
        row += ", -1 ";
    return row;
}

std::string FlagsRow(const CUmdSection& section)
{
    const int sign = section.enable ? 1 : -1;
    return FlagsFormatRow(kFlagsName, {section.colour, section.flashing, section.Begin() + 1,
                                       sign * (section.Begin() + 1), sign * (section.End() + 1)});
}

std::string BlankFlagsRow()
{
    return FlagsFormatRow("    ", {-1, -1, -1, -1, -1});
}

// A field as "%d" reads it: leading white space, a sign, digits; none when it holds no number.
std::optional<long long> Number(std::string_view field)
{
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front())))
        field.remove_prefix(1);
    if (field.size() > 1 && field.front() == '+' && field[1] != '-')
        field.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end == field.data())
        return std::nullopt;
    return value;
}

// A cell of the file (1-based, negated while the LED bar is off) as a cell of the model.
long long CellOf(long long value)
{
    return value < 0 ? -value - 1 : value > 0 ? value - 1 : 0;
}

int Bounded(long long value)
{
    return value < -1000000 ? -1000000 : value > 1000000 ? 1000000 : static_cast<int>(value);
}

std::string Kept(const std::string& text)
{
    return text.substr(0, kKeptChars);
}

// Reads the row's next fields into the array; true when every one was there (the last may end
// its line). atEnd tells whether the input ended.
template <size_t N>
bool ReadFields(CPanelFileReader& in, std::array<std::string, N>& fields, bool& atEnd)
{
    for (std::string& field : fields) {
        const int read = in.ReadField(field);
        if (read == 2)
            atEnd = true;
        if (read != 1)
            return false;
    }
    return true;
}

// A display section as the rows of the file give it, before it takes its cells.
struct FileSection {
    int kind = CUmdSection::kLabel;
    std::string label;
    int deviceIndex = -1;
    std::string deviceName;
    bool hasRange = false;
    int begin = -1;
    int end = -1;
    bool enable = false;
    int colour = CUmdCell::kRed;
    int flashing = 0;
};

// The values of fields 3, 4, 6 and 7 of a Flags or Tally row: colour, flashing, begin and end
// cell, and which cells the file negated (the LED bar is off).
struct FlagsValues {
    int colour;
    int flashing;
    int begin;
    int end;
    bool beginNegated;
    bool endNegated;
    bool endZero;

    // A Flags row: by the end cell's sign; an end written as 0 by the begin cell's.
    bool SectionEnable() const { return endZero ? !beginNegated : !endNegated; }
    // A Tally row: off when either cell is negated.
    bool TallyEnable() const { return !beginNegated && !endNegated; }
};

std::optional<FlagsValues> ReadFlagsValues(const std::string& colour, const std::string& flashing,
                                           const std::string& begin, const std::string& end)
{
    const auto c = Number(colour);
    const auto f = Number(flashing);
    const auto b = Number(begin);
    const auto e = Number(end);
    if (!c || !f || !b || !e)
        return std::nullopt;
    return FlagsValues{Bounded(*c), Bounded(*f), Bounded(CellOf(*b)), Bounded(CellOf(*e)), *b < 0, *e < 0, *e == 0};
}

}  // namespace

void CMkpUmdEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    WriteFileTitle(out);
    WriteMkpFlashVersionSection(out, deviceName);
    WriteMiscSection(out);
    WriteLogicalToPhysicalSection(out);
    WriteSourceSection(out);
    WritePrimaryOutputSection(out);
    WriteEndMarker(out);
}

// Every source of the catalogue, in slot order, each once.
void CMkpUmdEditor::WriteSourceSection(CPanelFileWriter& out) const
{
    out.Lines({
        panelfile::kSourceDefinitions,
        "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS",
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16",
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
    });
    const CSrcDestDeviceList& sources = GetController().Sources;
    // The indexes written: a flag an index for the usual ones (0 to 4095), a set for others.
    constexpr int kFlagged = 4096;
    std::vector<char> flagged(kFlagged, 0);
    std::set<int> others;
    const auto firstOf = [&](int index) {
        if (index < 0 || index >= kFlagged)
            return others.insert(index).second;
        const bool first = flagged[static_cast<size_t>(index)] == 0;
        flagged[static_cast<size_t>(index)] = 1;
        return first;
    };
    bool any = false;
    for (int slot = 0; slot < sources.GetSize(); ++slot) {
        const CSrcDestDeviceDef* source = sources.GetDeviceAtSlot(slot);
        if (source == nullptr || !firstOf(source->deviceIndex))
            continue;
        WriteMkpDeviceRow(out, *source);
        any = true;
    }
    if (!any)
        out.Line(panelfile::kBlankRow);
    WriteSourceCustomStatusRows(out);
    out.Line();
}

void CMkpUmdEditor::WritePrimaryOutputSection(CPanelFileWriter& out) const
{
    out.Lines({
        panelfile::kPrimaryOutput,
        "# Section, Label, flag1, flag2, flag3, flag4, flag5...",
        "#                 <alternatively, level number if a destination device is assigned to the display",
        "#-------,----,----,----,----,----,----,----,----,----,----,----,----,----,----,----,----,----",
    });
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    int shown = 1;
    for (int slot = display_.NextSection(kNone); slot != kNone; slot = display_.NextSection(slot), ++shown) {
        const CUmdSection& section = *display_.Section(slot);
        const std::string* text = section.Text();
        if (section.kind == CUmdSection::kLabel || (text && text->empty())) {
            out.Line(LabelRow(text ? *text : std::string()));
            out.Line(FlagsRow(section));
        } else if (section.kind == CUmdSection::kDevice) {
            // A section whose device was never found is left out; it still counts as shown.
            if (section.deviceIndex == -1)
                continue;
            if (const CSrcDestDeviceDef* destination = destinations.GetDevice(section.deviceIndex)) {
                WriteMkpDeviceRow(out, *destination);
                out.Line(FlagsRow(section));
            } else {
                // The device is gone from the catalogue: the panel reads a section without cells.
                out.Line(LabelRow({}));
                out.Line(BlankFlagsRow());
            }
        } else {
            out.Line(kFillerRow);
            out.Line(BlankFlagsRow());
        }
    }
    for (; shown <= kShownSections; ++shown) {
        out.Line(kFillerRow);
        out.Line(BlankFlagsRow());
    }
    // The tally events are not kept: placeholders only, one a tally section, three at least.
    const int placeholders = std::max(kTallyPlaceholders, tally_.CountSections());
    for (int row = 0; row < placeholders; ++row)
        out.Line(FlagsFormatRow(kTallyPlaceholderName, {-1, -1, -1, -1, -1}));
    WriteDestCustomStatusRows(out);
    out.EmptyLines(2);
}

// --- reading -------------------------------------------------------------------------------

void CMkpUmdEditor::ResetBeforeRead()
{
    unknownDeviceRows_.clear();
}

bool CMkpUmdEditor::IsMkpSection(std::string_view header) const
{
    return header == panelfile::kPrimaryOutput;
}

void CMkpUmdEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kPrimaryOutput)
        ReadPrimaryOutputSection(in);
}

// Rows come in pairs: a label or device row, then its Flags row (a blank one for a section
// without cells). Two counters pair them: the section-row slot and the Flags-row slot. A device
// row always takes its slot, also when no destination has its name (the section is read
// empty), and a blank-named row right after a section row is that section's blank Flags row;
// so every later section keeps its own Flags row. Sections take their cells in file order once
// the section is read, packed from slot 0; rows without cells (the "XXXXXXXX" fillers, the
// "T-all-yy" placeholders, a vanished device's pair) give none. "Tally" rows add tally sections.
void CMkpUmdEditor::ReadPrimaryOutputSection(CPanelFileReader& in)
{
    display_.Clear();
    tally_.Clear();
    unknownDeviceRows_.clear();
    std::array<FileSection, CUmdSectionTable::kSlots> sections;
    const auto fileSection = [&sections](int slot) {
        return slot < CUmdSectionTable::kSlots ? &sections[slot] : nullptr;
    };
    int sectionSlot = 0;
    int flagsSlot = 0;
    bool awaitingFlags = false;
    bool atEnd = false;
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    std::string first;
    while (!atEnd) {
        const int c = in.Get();
        if (c == CPanelFileReader::kEnd)
            break;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '#') {
            in.SkipLine();
            continue;
        }
        if (c == '[') {
            in.Unget();
            break;
        }
        in.Unget();
        if (in.ReadField(first) == 2)
            break;
        if (first.find(kFlagsName) != std::string::npos) {
            std::array<std::string, kRowFields - 1> fields;
            if (ReadFields(in, fields, atEnd)) {
                const auto values = ReadFlagsValues(fields[1], fields[2], fields[4], fields[5]);
                if (FileSection* section = fileSection(flagsSlot); section && values) {
                    section->hasRange = true;
                    section->begin = values->begin;
                    section->end = values->end;
                    section->enable = values->SectionEnable();
                    section->colour = values->colour;
                    section->flashing = values->flashing;
                }
            }
            // A damaged Flags row still stands for its section: the pairs stay together.
            ++flagsSlot;
            awaitingFlags = false;
        } else if (first.find(kTallyName) != std::string::npos) {
            std::array<std::string, kTallyRowFields - 1> fields;
            if (ReadFields(in, fields, atEnd) && TrimBlanks(fields[0]) != "-1") {
                const auto values = ReadFlagsValues(fields[1], fields[2], fields[4], fields[5]);
                const int slot = values ? tally_.SetRange(kNone, values->begin, values->end) : kNone;
                if (CUmdSection* section = tally_.Section(slot)) {
                    section->enable = values->TallyEnable();
                    section->label = Kept(fields[0]);
                    section->kind = CUmdSection::kLabel;
                    section->colour = values->colour;
                    section->flashing = values->flashing;
                }
            }
        } else if (awaitingFlags && TrimBlanks(first).empty()) {
            ++flagsSlot;
            awaitingFlags = false;
        } else {
            std::string field;
            const int second = in.ReadField(field);
            if (second == 2)
                break;
            if (second == 3) {
                in.SkipLine();
                continue;
            }
            bool device = false;
            for (int level = 0; level < panelfile::kLevels; ++level) {
                const int read = in.ReadField(field);
                if (read == 2)
                    atEnd = true;
                if (read != 1)
                    break;
                const auto value = Number(field);
                device = device || (value && *value != -1);
            }
            if (FileSection* section = fileSection(sectionSlot)) {
                if (!device) {
                    section->kind = CUmdSection::kLabel;
                    section->label = Kept(first);
                } else {
                    section->kind = CUmdSection::kDevice;
                    section->deviceIndex = destinations.GetIndexByName(first);
                    if (section->deviceIndex != -1)
                        section->deviceName = first;
                    else
                        unknownDeviceRows_.push_back(Kept(first));
                }
            }
            ++sectionSlot;
            awaitingFlags = true;
        }
        if (!atEnd)
            in.SkipLine();
    }
    for (const FileSection& read : sections) {
        if (!read.hasRange)
            continue;
        CUmdSection* section = display_.Section(display_.SetRange(kNone, read.begin, read.end));
        if (section == nullptr)
            continue;
        section->kind = read.kind;
        section->label = read.label;
        section->deviceIndex = read.deviceIndex;
        section->deviceName = read.deviceName;
        section->enable = read.enable;
        section->colour = read.colour;
        section->flashing = read.flashing;
    }
    RepaintFace();
}
