// The template panels' file read into their data.
#include "panels/mkp_template/MkpTemplateFileReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpFileRules.h"
#include "panels/mkp_common/MkpNumberRows.h"
#include "panels/mkp_template/MkpCatalogueNames.h"
#include "panels/mkp_template/MkpEntryNumbers.h"

namespace {

using mkptemplate::kKeys;
using mkptemplate::kSourceNames;
using mkptemplate::kFirstSourceButton;
using Outputs = MkpTemplateModel::Outputs;

}  // namespace

CMkpTemplateFileReader::CMkpTemplateFileReader(PanelData& panel, MkpTemplateFileData& family)
    : data_(panel), family_(family), rows_(family.rows)
{
}

bool CMkpTemplateFileReader::IsKnownSection(std::string_view header)
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == panelfile::kKeyFunctions || header == panelfile::kButtonInheritList ||
           header == panelfile::kDestInheritList || header == mkptemplate::kAuxSection;
}

void CMkpTemplateFileReader::Reset()
{
    family_.defaultDestination.SetUpperDevice(-1);
    rows_.Clear();
}

void CMkpTemplateFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions)
        ReadSourceSection(in);
    else if (header == panelfile::kPrimaryOutput)
        family_.model.outputs == Outputs::ByKeys ? ReadOutputsByKeys(in) : ReadOutputsByPosition(in);
    else if (header == panelfile::kKeyFunctions)
        ReadKeyFunctionSection(in);
    else if (header == panelfile::kButtonInheritList)
        ReadButtonInheritList(in);
    else if (header == panelfile::kDestInheritList)
        ReadDestInheritList(in);
    else if (header == mkptemplate::kAuxSection)
        ReadAuxButtonList(in);
}

void CMkpTemplateFileReader::Read(std::string_view text, const std::function<bool(const std::string&)>& isListed)
{
    Reset();
    const MkpFileRules& rules = family_.model.file;
    const auto isCommon = [&rules](std::string_view header) { return IsMkpCommonSection(header, rules); };
    panelfile::ReadPanelSections(
        text,
        [&](std::string_view header) {
            return isCommon(header) || header == panelfile::kTemplate || IsKnownSection(header);
        },
        [&](std::string_view header, CPanelFileReader& in) {
            if (panelfile::ReadTemplateSection(in, header, isListed, data_.fields.templateName) == 1)
                return;
            if (!isCommon(header) || !panelfile::ReadCommonSection(header, in, data_))
                ReadSection(header, in);
        });
    ResolveSourceRows();
}

// The class's row rules: the first 660 rows kept (MKP-32: 52), "NOTHING" and names no used
// source has kept as eight blanks, "STAT" ends the section.
// The names as the rows give them are kept too: a source the catalogue has lost since the
// copy was stored is still found on its rows by the deletion replay.
void CMkpTemplateFileReader::ReadSourceSection(CPanelFileReader& in)
{
    MkpDeviceRowRules rules = family_.model.file.sourceRowRules;
    const bool blanksUnknownNames = rules.blanksUnknownNames;
    rules.blanksUnknownNames = false;
    ReadMkpDeviceRows(in, rules, data_.controller.Sources, rows_.sourceRowsRead);
    if (rows_.sourceRowsRead.size() > static_cast<size_t>(kSourceNames))
        rows_.sourceRowsRead.resize(kSourceNames);
    const CCatalogueNames used(data_.controller.Sources);
    rows_.sourceNames.assign(kSourceNames, std::string());
    for (size_t row = 0; row < rows_.sourceRowsRead.size(); ++row) {
        const std::string& name = rows_.sourceRowsRead[row];
        const bool unknown = name == panelfile::kNothing || used.Used(name) == -1;
        rows_.sourceNames[row] = blanksUnknownNames && unknown ? std::string(8, ' ') : name;
    }
    rows_.sourceNameCount = static_cast<int>(rows_.sourceRowsRead.size());
}

void CMkpTemplateFileReader::ReadOutputsByKeys(CPanelFileReader& in)
{
    family_.defaultDestination.SetUpperDevice(-1);
    ReadMkpDeviceRows(in, family_.model.file.outputRowRules, data_.controller.Destinations, rows_.destinationNames);
    // The panel takes its first primary-output row as its default destination.
    if (!rows_.destinationNames.empty())
        family_.defaultDestination.SetUpperDevice(data_.controller.Destinations.LookupIndexByName(rows_.destinationNames.front()));
}

// Row n (from 0, blank rows too) is the destination of entry n; the first row is also the
// default destination.
void CMkpTemplateFileReader::ReadOutputsByPosition(CPanelFileReader& in)
{
    family_.defaultDestination.SetUpperDevice(-1);
    std::vector<std::string> rows;
    ReadMkpDeviceRows(in, family_.model.file.outputRowRules, data_.controller.Destinations, rows);
    rows_.destinationNames.clear();
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    CButtonList& entries = data_.keys;
    for (int n = 0, count = std::min(static_cast<int>(rows.size()), family_.EntryCount()); n < count; ++n) {
        const int destination = destinations.LookupIndexByName(rows[static_cast<size_t>(n)]);
        entries.SetFunctionNumber(n, n);
        entries.SetFunctionGroup(n, kDestinationKey);
        entries.SetUpperDevice(n, destination);
        if (n == 0)
            family_.defaultDestination.SetUpperDevice(destination);
    }
}

// Rows of four numbers: button number, group, third value, fourth value. Source positions count
// the source section's rows from 1, destination positions the primary-output section's from 0;
// other positions give no device.
void CMkpTemplateFileReader::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& entries = data_.keys;
    entries.ClearFunctionAssignments();
    rows_.sourceRowOffset = 0;
    // The first entry in use of each button number.
    const CMkpEntryNumbers entryOfNumber(entries, family_.EntryCount());
    const CCatalogueNames sources(data_.controller.Sources);
    const int sourceCount = rows_.sourceNameCount;
    const auto source = [&](int x) {
        if (x >= 1 && x <= sourceCount)
            return sources.Any(rows_.sourceNames[static_cast<size_t>(x - 1)]);
        if (x == 0 && sourceCount > 0)
            return sources.Any(rows_.sourceNames[0]);
        return -1;
    };
    const auto destination = [&](int x) {
        return x >= 0 && x < static_cast<int>(rows_.destinationNames.size())
                   ? data_.controller.Destinations.LookupIndexByName(rows_.destinationNames[static_cast<size_t>(x)])
                   : -1;
    };
    ReadMkpNumberRows<4>(in, [&](const std::array<std::optional<int>, 4>& fields) {
        // A field that is no number counts as -1.
        const int b = fields[0].value_or(-1);
        const int g = fields[1].value_or(-1);
        const int f = fields[2].value_or(-1);
        const int v = fields[3].value_or(-1);
        const int entry = entryOfNumber.Find(b);
        if (entry == -1)
            return;
        entries.SetFunctionNumber(entry, f);
        entries.SetFunctionGroup(entry, g);
        int upper = -1;
        int lower = -1;
        switch (g) {
        case kSourcePairKey:
            upper = source(f);
            lower = source(v);
            for (const int x : {f, v})
                if (x <= sourceCount && b < kKeys && x > rows_.sourceRowOffset)
                    rows_.sourceRowOffset = x;
            break;
        case kDestinationPairKey:
            upper = destination(f);
            lower = destination(v);
            break;
        case kSourceKey:
            if (v >= 0) {
                if (v < rows_.sourceRowOffset)
                    ++rows_.sourceRowOffset;
                else if (b < kKeys)
                    rows_.sourceRowOffset = v == rows_.sourceRowOffset ? rows_.sourceRowOffset + 1 : v;
                // The first source button names the row after the keys' rows: the offset is
                // those rows, whatever pair keys that repeat a source left it at.
                if (b == kFirstSourceButton && v >= 1)
                    rows_.sourceRowOffset = v - 1;
            }
            upper = source(v);
            break;
        case kDestinationKey:
            upper = destination(v);
            break;
        default:
            upper = v;
            break;
        }
        entries.SetUpperDevice(entry, upper);
        entries.SetLowerDevice(entry, lower);
    });
}

void CMkpTemplateFileReader::ReadButtonInheritList(CPanelFileReader& in)
{
    CButtonList& entries = data_.keys;
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1])
            entries.SetInherited(*fields[0], *fields[1] != 0 ? 1 : 0);
    });
}

void CMkpTemplateFileReader::ReadDestInheritList(CPanelFileReader& in)
{
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1])
            family_.defaultDestination.SetInherited(*fields[1] != 0 ? 1 : 0);
    });
}

void CMkpTemplateFileReader::ReadAuxButtonList(CPanelFileReader& in)
{
    CButtonList& entries = data_.keys;
    const int count = family_.EntryCount();
    for (int index = kKeys; index < count; ++index)
        entries.SetAuxDevice(index, -1);
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1] && *fields[0] >= kKeys && *fields[0] < count)
            entries.SetAuxDevice(*fields[0], *fields[1]);
    });
}

// Row r's name is list entry offset + r - 1; a row whose name the catalogue has takes that
// source as its own (a name it lacks leaves the row as the auxiliary list gave it).
void CMkpTemplateFileReader::ResolveSourceRows()
{
    const CCatalogueNames sources(data_.controller.Sources);
    CButtonList& entries = data_.keys;
    const int rows = std::min(family_.model.sourceRows, static_cast<int>(rows_.sourceNames.size()));
    const bool keepInherited = family_.templateKeys != nullptr;
    for (int row = 0; row < rows; ++row) {
        const int entry = kKeys + row;
        if (keepInherited && entries.IsInherited(entry))
            continue;
        const int source = sources.Any(mkptemplate::SourceName(rows_, row));
        if (source != -1)
            entries.SetAuxDevice(entry, source);
    }
}
