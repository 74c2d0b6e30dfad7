#include "panels/mkp_keypad/MkpUmdFileReader.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/mkp_common/MkpFileRules.h"

using namespace mkpumd;

namespace {

constexpr int kNone = CUmdSectionTable::kNone;
// A name, a label and up to 16 levels (or five Flags values and eleven fillers): 18 fields.
constexpr int kRowFields = 18;
constexpr int kTallyRowFields = 7;
// Texts a reader keeps are bounded: a section shows at most one character a cell.
constexpr size_t kKeptChars = CUmdSectionTable::kCells;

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

CMkpUmdFileReader::CMkpUmdFileReader(PanelData& panel, MkpUmdFileData& family) : data_(panel), family_(family) {}

bool CMkpUmdFileReader::IsFamilySection(std::string_view header)
{
    return header == panelfile::kPrimaryOutput;
}

bool CMkpUmdFileReader::IsKnownSection(std::string_view header) const
{
    return IsMkpCommonSection(header, family_.model.file) || IsFamilySection(header);
}

void CMkpUmdFileReader::Reset()
{
    family_.unknownDeviceRows.clear();
}

void CMkpUmdFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    if (IsFamilySection(header))
        ReadPrimaryOutputSection(in);
    else
        panelfile::ReadCommonSection(header, in, data_);
}

void CMkpUmdFileReader::Read(std::string_view text)
{
    Reset();
    panelfile::ReadPanelSections(
        text, [this](std::string_view header) { return IsKnownSection(header); },
        [this](std::string_view header, CPanelFileReader& in) { ReadSection(header, in); });
}

// Rows come in pairs: a label or device row, then its Flags row (a blank one for a section
// without cells). Two counters pair them: the section-row slot and the Flags-row slot. A device
// row always takes its slot, also when no destination has its name (the section is read
// empty), and a blank-named row right after a section row is that section's blank Flags row;
// so every later section keeps its own Flags row. Sections take their cells in file order once
// the section is read, packed from slot 0; rows without cells (the "XXXXXXXX" fillers, the
// "T-all-yy" placeholders, a vanished device's pair) give none. "Tally" rows add tally sections.
void CMkpUmdFileReader::ReadPrimaryOutputSection(CPanelFileReader& in)
{
    family_.display.Clear();
    family_.tally.Clear();
    family_.unknownDeviceRows.clear();
    std::array<FileSection, CUmdSectionTable::kSlots> sections;
    const auto fileSection = [&sections](int slot) {
        return slot < CUmdSectionTable::kSlots ? &sections[slot] : nullptr;
    };
    int sectionSlot = 0;
    int flagsSlot = 0;
    bool awaitingFlags = false;
    bool atEnd = false;
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    std::string first;
    while (!atEnd && in.NextRow() == CPanelFileReader::Next::kRow) {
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
                const int slot = values ? family_.tally.SetRange(kNone, values->begin, values->end) : kNone;
                if (CUmdSection* section = family_.tally.Section(slot)) {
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
                        family_.unknownDeviceRows.push_back(Kept(first));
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
        CUmdSection* section = family_.display.Section(family_.display.SetRange(kNone, read.begin, read.end));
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
}
