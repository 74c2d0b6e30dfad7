// The level-key panel file: the sections the family writes and reads.
#include <cstdio>
#include <set>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelSections.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"

namespace {

// The comment lines under the headers of both device-row sections (the primary-output section
// names SOURCE8 and SOURCE4 too).
void WriteDeviceRowComments(CPanelFileWriter& out)
{
    out.Lines({
        "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS",
        "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16",
        "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
    });
}

// The 0-based row of the first name equal to the device's 8-character name among the first
// count names; -1 when the device has none (or is none).
int RowOf(const std::vector<std::string>& rows, size_t count, const CSrcDestDeviceList& catalogue, int device)
{
    if (device == -1)
        return -1;
    const CSrcDestDeviceDef* definition = catalogue.GetDevice(device);
    if (definition == nullptr)
        return -1;
    for (size_t row = 0; row < count && row < rows.size(); ++row)
        if (rows[row] == definition->name8)
            return static_cast<int>(row);
    return -1;
}

// A field as "%d" reads it; -1 when it is no number.
int FieldNumber(const std::string& field)
{
    int value = -1;
    return std::sscanf(field.c_str(), "%d", &value) == 1 ? value : -1;
}

}  // namespace

void CMkpLevelKeyEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    WriteFileTitle(out);
    WriteMkpFlashVersionSection(out, deviceName);
    WriteLogicalToPhysicalSection(out);
    WriteSourceSection(out);
    WriteOutputSection(out);
    WriteKeyFunctionSection(out);
    WriteEndMarker(out);
}

// The sources on source keys and source pair keys, in catalogue order, one row each.
void CMkpLevelKeyEditor::WriteSourceSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kSourceDefinitions);
    WriteDeviceRowComments(out);
    const CButtonList& keys = GetButtons();
    std::set<int> onKeys;
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const int group = keys.GetFunctionGroup(key);
        if (group == kSourcePairKey || group == kSourceKey) {
            onKeys.insert(keys.GetUpperDevice(key));
            onKeys.insert(keys.GetLowerDevice(key));
        }
    }
    sourceRows_.clear();
    const CSrcDestDeviceList& sources = GetController().Sources;
    for (int index = sources.GetNextDeviceIndex(-1); index != -1; index = sources.GetNextDeviceIndex(index)) {
        const CSrcDestDeviceDef* source = sources.GetDevice(index);
        if (source == nullptr || onKeys.count(index) == 0)
            continue;
        out.Line(panelfile::FormatDeviceRow(*source));
        sourceRows_.push_back(source->name8);
    }
    if (sourceRows_.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// The default destination first, then the destinations on destination keys and pair keys, in
// catalogue order, each once.
void CMkpLevelKeyEditor::WriteOutputSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kPrimaryOutput);
    WriteDeviceRowComments(out);
    const CButtonList& keys = GetButtons();
    std::set<int> onKeys;
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const int group = keys.GetFunctionGroup(key);
        if (group == kDestinationPairKey || group == kDestinationKey) {
            onKeys.insert(keys.GetUpperDevice(key));
            onKeys.insert(keys.GetLowerDevice(key));
        }
    }
    outputRows_.clear();
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    const CSrcDestDeviceDef* defaultDestination =
        defaultDestination_ == -1 ? nullptr : destinations.GetDevice(defaultDestination_);
    if (defaultDestination != nullptr) {
        out.Line(panelfile::FormatDeviceRow(*defaultDestination));
        outputRows_.push_back(defaultDestination->name8);
    }
    for (int index = destinations.GetNextDeviceIndex(-1); index != -1;
         index = destinations.GetNextDeviceIndex(index)) {
        const CSrcDestDeviceDef* destination = destinations.GetDevice(index);
        if (destination == nullptr || destination == defaultDestination || onKeys.count(index) == 0)
            continue;
        out.Line(panelfile::FormatDeviceRow(*destination));
        outputRows_.push_back(destination->name8);
    }
    if (outputRows_.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// One row a key: key number, function group, and two values that name the key's devices by
// their rows (sources from 1, destinations from 0); a half without a row names a row past the
// end of its section, which the panel reads as none.
void CMkpLevelKeyEditor::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    out.Lines({kKeyFunctionSection, "# Button Num, Group Num, Function Num, src/dest assignment", "# ----  ,----, ------"});
    const CButtonList& keys = GetButtons();
    const CSrcDestDeviceList& sources = GetController().Sources;
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    const int sourceCount = static_cast<int>(sourceRows_.size());
    const int outputCount = static_cast<int>(outputRows_.size());
    const auto sourceRow = [&](int device) { return RowOf(sourceRows_, sourceRows_.size(), sources, device); };
    const auto outputRow = [&](int device) { return RowOf(outputRows_, outputRows_.size(), destinations, device); };
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        if (!keys.IsButtonInUse(key))
            continue;
        const int group = keys.GetFunctionGroup(key);
        const int function = keys.GetFunctionNumber(key);
        const int upper = keys.GetUpperDevice(key);
        const int lower = keys.GetLowerDevice(key);
        const bool none = upper == -1 && lower == -1;
        int third = function;
        int fourth = -1;
        switch (group) {
        case kSourcePairKey: {
            const int past = sourceCount + key + 1;
            const int upperRow = sourceRow(upper);
            const int lowerRow = sourceRow(lower);
            third = none || upperRow == -1 ? past : upperRow + 1;
            fourth = none || lowerRow == -1 ? past : lowerRow + 1;
            break;
        }
        case kSourceKey:
            if (!none)
                fourth = sourceRow(upper) + 1;  // 0 when the source has no row
            break;
        case kDestinationPairKey: {
            const int upperRow = outputRow(upper);
            const int lowerRow = outputRow(lower);
            third = none ? outputCount + key + 1 : upperRow == -1 ? outputCount + key : upperRow;
            fourth = none ? outputCount + key + 1 : lowerRow == -1 ? outputCount + key : lowerRow;
            break;
        }
        case kDestinationKey:
            if (!none)
                fourth = outputRow(upper);
            break;
        default:
            break;
        }
        out.FormatLine("%03d,%4d,%4d,%4d", keys.GetButtonNumber(key), group, third, fourth);
    }
    out.EmptyLines(2);
}

// --- reading -------------------------------------------------------------------------------

void CMkpLevelKeyEditor::ResetBeforeRead()
{
    defaultDestination_ = -1;
    sourceRows_.clear();
    outputRows_.clear();
}

bool CMkpLevelKeyEditor::IsMkpSection(std::string_view header) const
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == kKeyFunctionSection;
}

void CMkpLevelKeyEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions) {
        ReadSourceRows(in, sourceRows_);
    } else if (header == panelfile::kPrimaryOutput) {
        defaultDestination_ = -1;
        ReadOutputRows(in, outputRows_);
        // The panel takes its first primary-output row as its default destination.
        if (!outputRows_.empty())
            defaultDestination_ = GetController().Destinations.LookupIndexByName(outputRows_.front());
    } else if (header == kKeyFunctionSection) {
        ReadKeyFunctionSection(in);
    }
}

int CMkpLevelKeyEditor::SourceOfRow(int rowFromOne) const
{
    if (rowFromOne < 1 || rowFromOne > static_cast<int>(sourceRows_.size()))
        return -1;
    return GetController().Sources.LookupIndexByName(sourceRows_[rowFromOne - 1]);
}

int CMkpLevelKeyEditor::DestinationOfRow(int rowFromZero) const
{
    if (rowFromZero < 0 || rowFromZero >= static_cast<int>(outputRows_.size()))
        return -1;
    return GetController().Destinations.LookupIndexByName(outputRows_[rowFromZero]);
}

// Rows of four fields: key number, function group, function number or row, row. The device
// sections come first in the file, so the rows' names are known here.
void CMkpLevelKeyEditor::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& keys = GetButtons();
    keys.ClearFunctionAssignments();
    std::string field;
    for (;;) {
        const int c = in.Get();
        if (c == CPanelFileReader::kEnd)
            return;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '#') {
            in.SkipLine();
            continue;
        }
        if (c == '[') {
            in.Unget();
            return;
        }
        in.Unget();
        int values[4];
        bool whole = true;
        for (int& value : values) {
            const int read = in.ReadField(field);
            if (read == 2)
                return;
            if (read == 3) {
                whole = false;  // the line end is next
                break;
            }
            value = FieldNumber(field);
        }
        if (!whole)
            continue;
        in.SkipLine();
        const int key = keys.FindByButtonNumber(values[0]);
        if (key == -1)
            continue;
        const int group = values[1];
        keys.SetFunctionNumber(key, values[2]);
        keys.SetFunctionGroup(key, group);
        int upper = -1;
        int lower = -1;
        switch (group) {
        case kSourcePairKey:
            upper = SourceOfRow(values[2]);
            lower = SourceOfRow(values[3]);
            break;
        case kDestinationPairKey:
            upper = DestinationOfRow(values[2]);
            lower = DestinationOfRow(values[3]);
            break;
        case kSourceKey:
            upper = SourceOfRow(values[3]);
            break;
        case kDestinationKey:
            upper = DestinationOfRow(values[3]);
            break;
        default:
            upper = values[3];
            break;
        }
        keys.SetUpperDevice(key, upper);
        keys.SetLowerDevice(key, lower);
    }
}

// --- deletion replay -----------------------------------------------------------------------

// The stored copy names devices by their rows' 8-character names, the keys hold indexes. A
// deleted device is found both ways: by the index its name resolves to (where the catalogue
// still has its slot), and by the rows of the copy just read (the copy must lose its row even
// when the catalogue no longer knows the name, and then no key holds it any more).
int CMkpLevelKeyEditor::ClearDeletedDevice(const edit_message& message)
{
    const bool source = message.kind == CEditMessageQueues::kSourceDeleted;
    const CSrcDestDeviceList& catalogue = source ? GetController().Sources : GetController().Destinations;
    const std::vector<std::string>& rows = source ? sourceRows_ : outputRows_;
    int cleared = 0;
    for (const std::string& row : rows)
        cleared += row == message.name ? 1 : 0;
    const int device = catalogue.LookupIndexByName(message.name);
    if (device == -1)
        return cleared;
    CButtonList& keys = GetButtons();
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        const int group = keys.GetFunctionGroup(key);
        const bool sameSide = source ? (group == kSourceKey || group == kSourcePairKey)
                                     : (group == kDestinationKey || group == kDestinationPairKey);
        if (!sameSide)
            continue;
        if (keys.GetUpperDevice(key) == device) {
            keys.SetUpperDevice(key, -1);
            ++cleared;
        }
        if (keys.GetLowerDevice(key) == device) {
            keys.SetLowerDevice(key, -1);
            ++cleared;
        }
    }
    if (!source && defaultDestination_ == device) {
        defaultDestination_ = -1;
        ++cleared;
    }
    return cleared;
}
