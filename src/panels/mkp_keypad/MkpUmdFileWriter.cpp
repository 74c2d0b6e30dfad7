#include "panels/mkp_keypad/MkpUmdFileWriter.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "platform/NameBytes.h"

using namespace mkpumd;

namespace {

constexpr int kTallyPlaceholders = 3;
// Rows "XXXXXXXX" fill the file up to this many display sections.
constexpr int kShownSections = 3;
constexpr std::string_view kFillerRow =
    "XXXXXXXX, -1 ,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";

void AppendFilled(std::string& row, std::string_view text, size_t width)
{
    row += text;
    if (text.size() < width)
        row.append(width - text.size(), ' ');
}

// A label row: the text cut to 8 bytes (never inside a letter) and filled to 8, an empty second
// field, no levels.
std::string LabelRow(const std::string& text)
{
    std::string row;
    AppendFilled(row, velk::NameCut(text, 8), 8);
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

}  // namespace

CMkpUmdFileWriter::CMkpUmdFileWriter(const PanelData& panel, const MkpUmdFileData& family)
    : data_(panel), family_(family)
{
}

void CMkpUmdFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash) const
{
    panelfile::WritePanelFile(out, data_, flash, [this](CPanelFileWriter& body) { WriteSections(body); });
}

void CMkpUmdFileWriter::WriteSections(CPanelFileWriter& out) const
{
    panelfile::WriteMiscSection(out, data_.fields.sourceCustomStatus, data_.fields.destCustomStatus);
    panelfile::WriteLogicalToPhysicalSection(out, data_.levelMap);
    WriteSourceSection(out);
    WritePrimaryOutputSection(out);
}

// Every source of the catalogue, in slot order, each once.
void CMkpUmdFileWriter::WriteSourceSection(CPanelFileWriter& out) const
{
    out.Line(panelfile::kSourceDefinitions);
    panelfile::WriteSourceRowComments(out);
    const CSrcDestDeviceList& sources = data_.controller.Sources;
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
    panelfile::WriteSourceCustomStatusRows(out, data_);
    out.Line();
}

void CMkpUmdFileWriter::WritePrimaryOutputSection(CPanelFileWriter& out) const
{
    out.Lines({
        panelfile::kPrimaryOutput,
        "# Section, Label, flag1, flag2, flag3, flag4, flag5...",
        "#                 <alternatively, level number if a destination device is assigned to the display",
        "#-------,----,----,----,----,----,----,----,----,----,----,----,----,----,----,----,----,----",
    });
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    int shown = 1;
    for (int slot = family_.display.NextSection(CUmdSectionTable::kNone); slot != CUmdSectionTable::kNone; slot = family_.display.NextSection(slot), ++shown) {
        const CUmdSection& section = *family_.display.Section(slot);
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
    const int placeholders = std::max(kTallyPlaceholders, family_.tally.CountSections());
    for (int row = 0; row < placeholders; ++row)
        out.Line(FlagsFormatRow(kTallyPlaceholderName, {-1, -1, -1, -1, -1}));
    panelfile::WriteDestCustomStatusRows(out, data_);
    out.EmptyLines(2);
}
