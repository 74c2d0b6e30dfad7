// The template panels' file: the stored form and the device form the family writes, and the
// readers of its sections.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelSections.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpNumberRows.h"
#include "panels/mkp_template/MkpCatalogueNames.h"
#include "panels/mkp_template/MkpEntryNumbers.h"
#include "panels/mkp_template/MkpTemplateEditor.h"

namespace {

using Outputs = MkpTemplateModel::Outputs;

// A key or source row that gives no source row its name in the source-name list.
constexpr const char* kNoSourceName = "    ";
// A source row whose source the catalogue lacks.
constexpr std::string_view kEmptySourceRow =
    "        ,    ,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";
// The key-function rows' value columns.
constexpr int kKeyRowWidth = 8;
// The key-function section's fixed rows after the source buttons: two of group 8, then sixteen
// of group 20.
constexpr int kFirstSourceButton = 16;
constexpr int kLastSourceButton = 47;
constexpr int kFixedGroup8 = 8;
constexpr int kFixedGroup20 = 20;
constexpr int kGroup20Rows = 16;

// A device's first row among the rows of a section (by device index; -1 none).
void RememberRow(std::vector<int>& rows, int device, int row)
{
    if (device < 0)
        return;
    if (static_cast<size_t>(device) >= rows.size())
        rows.resize(static_cast<size_t>(device) + 1, -1);
    if (rows[static_cast<size_t>(device)] == -1)
        rows[static_cast<size_t>(device)] = row;
}

std::string Padded(const std::string& name, size_t width)
{
    std::string padded = name;
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

// The used devices of a catalogue by device index: the first used slot of an index, as the
// catalogue's look-up by index finds it.
class CDeviceTable {
public:
    explicit CDeviceTable(const CSrcDestDeviceList& catalogue) : catalogue_(catalogue) {}
    const CSrcDestDeviceDef* Find(int index) const { return index >= 0 ? catalogue_.GetDevice(index) : nullptr; }

private:
    const CSrcDestDeviceList& catalogue_;
};

}  // namespace

// --- writing ---------------------------------------------------------------------------------

void CMkpTemplateEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    WriteForm(out, deviceName, Form::Stored);
}

std::string CMkpTemplateEditor::RenderDeviceForm(const std::string& deviceName)
{
    CPanelFileWriter out;
    WriteForm(out, deviceName, Form::Device);
    return out.Release();
}

void CMkpTemplateEditor::WriteForm(CPanelFileWriter& out, const std::string& deviceName, Form form)
{
    WriteFileTitle(out);
    WriteMkpFlashVersionSection(out, deviceName);
    WriteMiscSection(out);
    WriteLogicalToPhysicalSection(out);
    if (form == Form::Stored) {
        WriteTemplateSection(out);
        WriteInheritLists(out);
    }
    WriteSourceSection(out, form);
    if (model_->outputs == Outputs::ByKeys)
        WriteOutputsByKeys(out, form);
    else
        WriteOutputsByPosition(out, form);
    if (model_->keyFunctionSection)
        WriteKeyFunctionSection(out, form);
    if (form == Form::Stored)
        WriteAuxButtonList(out);
    WriteEndMarker(out);
}

const CButtonDef* CMkpTemplateEditor::EntryFor(Form form, int index) const
{
    return form == Form::Device ? EffectiveEntry(index) : GetButtons().GetButton(index);
}

const CButtonDef& CMkpTemplateEditor::DefaultDestinationFor(Form form) const
{
    if (form == Form::Device && IsTemplateInUse() && defaultDestination_.GetInherited())
        return template_->GetDefaultDestinationRecord();
    return defaultDestination_;
}

void CMkpTemplateEditor::WriteInheritLists(CPanelFileWriter& out) const
{
    out.Lines({panelfile::kDestInheritList, "# Button ID, Inherited = 1", "# ---------  ------------- changing ", ""});
    out.FormatLine("   %d      ,   %d", 0, defaultDestination_.GetInherited());
    out.EmptyLines(2);
    out.Lines({panelfile::kButtonInheritList, "# Button ID, Inherited = 1", "# ---------  ------------- "});
    const CButtonList& entries = GetButtons();
    for (int slot = 0; slot < entries.GetSlotCount(); ++slot)
        out.FormatLine("  %d    ,  %d", slot, entries.IsInherited(slot));
    out.EmptyLines(2);
}

// The stored form takes the extent from the panel's own entries, so that its own sources stay
// also where it inherits; the device form from the entries in effect.
int CMkpTemplateEditor::SourceExtent(Form form) const
{
    int extent = 0;
    const int count = std::max(GetButtons().GetSlotCount(),
                               form == Form::Device && IsTemplateInUse() ? template_->GetButtons().GetSlotCount() : 0);
    for (int index = 0; index < count; ++index) {
        const CButtonDef* entry = EntryFor(form, index);
        if (entry == nullptr || !entry->GetInUse())
            continue;
        bool holds = false;
        if (index < kKeys) {
            const int group = entry->GetFunctionGroup();
            // Both halves count: a key's only source may be its lower one.
            holds = (group == kSourceKey || group == kSourcePairKey) &&
                    (entry->GetUpperDevice() != -1 || entry->GetLowerDevice() != -1);
        } else {
            holds = entry->GetAuxDevice() != -1;
        }
        if (holds)
            extent = index + 1;
    }
    return extent;
}

// Keys give a row for each of their sources the catalogue has (none and a blank name when it
// has neither); every source row gives exactly one row, the empty source row when its source
// is missing. Each name of the list remembers its row, so that a key names its source's row
// exactly, whatever keys without rows stand before it.
void CMkpTemplateEditor::WriteSourceSection(CPanelFileWriter& out, Form form)
{
    out.Line(panelfile::kSourceDefinitions);
    panelfile::WriteSourceRowComments(out);
    sourceNames_.clear();
    sourceRowOfDevice_.clear();
    keyRows_ = 0;
    const CDeviceTable sources(Catalogues().Sources);
    const int extent = SourceExtent(form);
    int rows = 0;
    // A device's first row is the row of its name: the catalogue gives no two devices one name.
    const auto writeDevice = [&](const CSrcDestDeviceDef& device) {
        WriteMkpDeviceRow(out, device, true);
        sourceNames_.push_back(Padded(device.name8, 8));
        ++rows;
        RememberRow(sourceRowOfDevice_, device.deviceIndex, rows);
    };
    for (int index = 0; index < extent; ++index) {
        const CButtonDef* entry = EntryFor(form, index);
        if (entry == nullptr)
            continue;
        if (index < kKeys) {
            const int group = entry->GetFunctionGroup();
            if (group != kSourceKey && group != kSourcePairKey)
                continue;
            bool any = false;
            for (const int device : {entry->GetUpperDevice(), entry->GetLowerDevice()}) {
                if (const CSrcDestDeviceDef* source = sources.Find(device)) {
                    writeDevice(*source);
                    ++keyRows_;
                    any = true;
                }
            }
            if (!any)
                sourceNames_.push_back(kNoSourceName);
        } else if (const CSrcDestDeviceDef* source = sources.Find(entry->GetAuxDevice())) {
            writeDevice(*source);
        } else {
            out.Line(kEmptySourceRow);
            sourceNames_.push_back(kNoSourceName);
            ++rows;
        }
    }
    if (sourceNames_.empty())
        out.Line(panelfile::kBlankRow);
    if (GetPanelFile().Has(CModelNames::PanelFile::kSourceStatus))
        WriteSourceCustomStatusRows(out);
    out.Line();
    sourceNameCount_ = static_cast<int>(sourceNames_.size());
}

// The default destination first, then every destination a key of the form holds, in
// catalogue order, each once.
void CMkpTemplateEditor::WriteOutputsByKeys(CPanelFileWriter& out, Form form)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteSourceRowComments(out);
    destinationNames_.clear();
    const CDeviceTable destinations(Catalogues().Destinations);
    destinationRowOfDevice_.clear();
    const auto writeDevice = [&](const CSrcDestDeviceDef& device) {
        WriteMkpDeviceRow(out, device);
        RememberRow(destinationRowOfDevice_, device.deviceIndex, static_cast<int>(destinationNames_.size()));
        destinationNames_.push_back(device.name8);
    };
    const CSrcDestDeviceDef* defaultDevice = destinations.Find(DefaultDestinationFor(form).GetUpperDevice());
    if (defaultDevice != nullptr)
        writeDevice(*defaultDevice);
    // The held devices in catalogue order: slot order, each device index once (the slots lie in
    // one array, so their addresses are in slot order).
    std::vector<int> held;
    for (int index = 0, count = GetButtons().GetSlotCount(); index < count; ++index) {
        const CButtonDef* entry = EntryFor(form, index);
        if (entry == nullptr || !entry->GetInUse())
            continue;
        const int group = entry->GetFunctionGroup();
        if (group == kDestinationPairKey || group == kDestinationKey) {
            held.push_back(entry->GetUpperDevice());
            held.push_back(entry->GetLowerDevice());
        }
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::vector<const CSrcDestDeviceDef*> inOrder;
    inOrder.reserve(held.size());
    for (int device : held)
        if (const CSrcDestDeviceDef* destination = destinations.Find(device); destination && destination != defaultDevice)
            inOrder.push_back(destination);
    std::sort(inOrder.begin(), inOrder.end(), std::less<const CSrcDestDeviceDef*>());
    for (const CSrcDestDeviceDef* destination : inOrder)
        writeDevice(*destination);
    if (destinationNames_.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// One row a key from key 0 to the last key with a destination: the destination's row, or the
// blank row for a key without one the catalogue has; a further blank row when none was a
// destination row.
void CMkpTemplateEditor::WriteOutputsByPosition(CPanelFileWriter& out, Form form)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteSourceRowComments(out);
    destinationNames_.clear();
    const CDeviceTable destinations(Catalogues().Destinations);
    int last = 0;
    for (int key = 0; key < kKeys; ++key)
        if (const CButtonDef* entry = EntryFor(form, key); entry != nullptr && entry->GetUpperDevice() != -1)
            last = key;
    bool destinationRow = false;
    for (int key = 0; key <= last; ++key) {
        const CButtonDef* entry = EntryFor(form, key);
        const CSrcDestDeviceDef* destination = entry ? destinations.Find(entry->GetUpperDevice()) : nullptr;
        if (destination == nullptr) {
            out.Line(panelfile::kBlankRow);
            continue;
        }
        WriteMkpDeviceRow(out, *destination);
        destinationRow = true;
    }
    if (!destinationRow)
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// Sixteen key rows, 32 source-button rows, two rows of group 8 and sixteen of group 20. Source
// rows are counted from 1, destination rows from 0; a half whose device has no row names a row
// past the end of its section, which reads back as none.
void CMkpTemplateEditor::WriteKeyFunctionSection(CPanelFileWriter& out, Form form) const
{
    out.Lines({panelfile::kKeyFunctions, "# Button,  Group, Function,  src/dest", "#   Num,    Num,    Num,    assignment",
               "# ------  ,-----, --------, ----------"});
    const int S = static_cast<int>(sourceNames_.size());
    const int D = static_cast<int>(destinationNames_.size());
    // The row of the first name of a device in the section's list; -1 for none.
    const auto rowOf = [](const std::vector<int>& rows, int device) {
        return device >= 0 && static_cast<size_t>(device) < rows.size() ? rows[static_cast<size_t>(device)] : -1;
    };
    const auto sourceRow = [&](int device) { return rowOf(sourceRowOfDevice_, device); };
    const auto destinationRow = [&](int device) { return rowOf(destinationRowOfDevice_, device); };
    const auto line = [&out](int number, int group, int third, int fourth) {
        WriteMkpKeyRow(out, number, group, third, fourth, kKeyRowWidth);
    };
    int emptyKeys = 0;
    for (int key = 0; key < kKeys; ++key) {
        const CButtonDef* entry = EntryFor(form, key);
        const int number = entry->GetButtonNumber();
        const int group = entry->GetFunctionGroup();
        const int function = entry->GetFunctionNumber();
        const int upper = entry->GetUpperDevice();
        const int lower = entry->GetLowerDevice();
        const bool none = upper == -1 && lower == -1;
        switch (group) {
        case kSourcePairKey: {
            if (none) {
                line(number, group, S + key + 1, S + key + 1);
                ++emptyKeys;
                break;
            }
            const int upperRow = sourceRow(upper);
            const int lowerRow = sourceRow(lower);
            line(number, group, upperRow != -1 ? upperRow : S - emptyKeys + key + 1,
                 lowerRow != -1 ? lowerRow : S + key + 1);
            break;
        }
        case kSourceKey:
            if (none)
                ++emptyKeys;
            // A source without a row reads back as none, like an empty key.
            line(number, group, function, none ? -1 : sourceRow(upper));
            break;
        case kDestinationPairKey: {
            if (none) {
                line(number, group, D + key + 1, D + key + 1);
                break;
            }
            const int upperRow = destinationRow(upper);
            const int lowerRow = destinationRow(lower);
            line(number, group, upperRow != -1 ? upperRow : D + key, lowerRow != -1 ? lowerRow : D + key);
            break;
        }
        case kDestinationKey:
            line(number, group, function, none ? -1 : destinationRow(upper));
            break;
        default:
            line(number, group, function, upper);
            break;
        }
    }
    const int firstSourceRow = keyRows_ + 1;
    for (int index = kFirstSourceButton; index <= kLastSourceButton; ++index) {
        const CButtonDef* entry = EntryFor(form, index);
        line(entry ? entry->GetButtonNumber() : index, kSourceKey, index, firstSourceRow + index - kFirstSourceButton);
    }
    line(48, kFixedGroup8, 16, -1);
    line(49, kFixedGroup8, 17, -1);
    for (int i = 0; i < kGroup20Rows; ++i)
        line(50 + i, kFixedGroup20, i, i);
    out.EmptyLines(2);
}

// Every source row's own auxiliary device, also where the row inherits: the stored form keeps
// the panel's own.
void CMkpTemplateEditor::WriteAuxButtonList(CPanelFileWriter& out) const
{
    out.Lines({kAuxSection, "# ButtonNum, Device ID", "# ---------, ---------"});
    const CButtonList& entries = GetButtons();
    for (int index = kKeys, count = GetEntryCount(); index < count; ++index)
        if (const int device = entries.GetAuxDevice(index); device != -1)
            out.FormatLine("%8d,%8d", index, device);
    out.EmptyLines(2);
}

// --- reading -------------------------------------------------------------------------------

void CMkpTemplateEditor::ResetBeforeRead()
{
    defaultDestination_.SetUpperDevice(-1);
    sourceNames_.assign(kSourceNames, std::string());
    sourceNameCount_ = 0;
    // A file without a key-function section gives no offset; none of the previous device's.
    sourceRowOffset_ = 0;
    destinationNames_.clear();
    sourceRowOfDevice_.clear();
    destinationRowOfDevice_.clear();
    sourceRowsRead_.clear();
    keyRows_ = 0;
    // The catalogue is looked at afresh for every reading.
    sourceIndex_.reset();
}

const CCatalogueNames& CMkpTemplateEditor::SourceIndex() const
{
    if (!sourceIndex_)
        sourceIndex_ = std::make_unique<CCatalogueNames>(Catalogues().Sources);
    return *sourceIndex_;
}


bool CMkpTemplateEditor::IsMkpSection(std::string_view header) const
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == panelfile::kKeyFunctions || header == panelfile::kButtonInheritList || header == panelfile::kDestInheritList ||
           header == kAuxSection;
}

bool CMkpTemplateEditor::ReadFreeStandingSection(std::string_view header, CPanelFileReader& in)
{
    return ReadTemplateSection(in, header) == 1;
}

void CMkpTemplateEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions)
        ReadSourceSection(in);
    else if (header == panelfile::kPrimaryOutput)
        model_->outputs == Outputs::ByKeys ? ReadOutputsByKeys(in) : ReadOutputsByPosition(in);
    else if (header == panelfile::kKeyFunctions)
        ReadKeyFunctionSection(in);
    else if (header == panelfile::kButtonInheritList)
        ReadButtonInheritList(in);
    else if (header == panelfile::kDestInheritList)
        ReadDestInheritList(in);
    else if (header == kAuxSection)
        ReadAuxButtonList(in);
}

// The class's row rules: the first 660 rows kept (MKP-32: 52), "NOTHING" and names no used
// source has kept as eight blanks, "STAT" ends the section.
// The names as the rows give them are kept too: a source the catalogue has lost since the
// copy was stored is still found on its rows by the deletion replay.
void CMkpTemplateEditor::ReadSourceSection(CPanelFileReader& in)
{
    MkpDeviceRowRules rules = FileRules().sourceRowRules;
    const bool blanksUnknownNames = rules.blanksUnknownNames;
    rules.blanksUnknownNames = false;
    ReadMkpDeviceRows(in, rules, Catalogues().Sources, sourceRowsRead_);
    if (sourceRowsRead_.size() > static_cast<size_t>(kSourceNames))
        sourceRowsRead_.resize(kSourceNames);
    const CCatalogueNames& used = SourceIndex();
    sourceNames_.assign(kSourceNames, std::string());
    for (size_t row = 0; row < sourceRowsRead_.size(); ++row) {
        const std::string& name = sourceRowsRead_[row];
        const bool unknown = name == panelfile::kNothing || used.Used(name) == -1;
        sourceNames_[row] = blanksUnknownNames && unknown ? std::string(8, ' ') : name;
    }
    sourceNameCount_ = static_cast<int>(sourceRowsRead_.size());
}

void CMkpTemplateEditor::ReadOutputsByKeys(CPanelFileReader& in)
{
    defaultDestination_.SetUpperDevice(-1);
    ReadMkpDeviceRows(in, FileRules().outputRowRules, Catalogues().Destinations, destinationNames_);
    // The panel takes its first primary-output row as its default destination.
    if (!destinationNames_.empty())
        defaultDestination_.SetUpperDevice(Catalogues().Destinations.LookupIndexByName(destinationNames_.front()));
}

// Row n (from 0, blank rows too) is the destination of entry n; the first row is also the
// default destination.
void CMkpTemplateEditor::ReadOutputsByPosition(CPanelFileReader& in)
{
    defaultDestination_.SetUpperDevice(-1);
    std::vector<std::string> rows;
    ReadMkpDeviceRows(in, FileRules().outputRowRules, Catalogues().Destinations, rows);
    destinationNames_.clear();
    const CSrcDestDeviceList& destinations = Catalogues().Destinations;
    CButtonList& entries = GetButtons();
    for (int n = 0, count = std::min(static_cast<int>(rows.size()), GetEntryCount()); n < count; ++n) {
        const int destination = destinations.LookupIndexByName(rows[static_cast<size_t>(n)]);
        entries.SetFunctionNumber(n, n);
        entries.SetFunctionGroup(n, kDestinationKey);
        entries.SetUpperDevice(n, destination);
        if (n == 0)
            defaultDestination_.SetUpperDevice(destination);
    }
}

// Rows of four numbers: button number, group, third value, fourth value. Source positions count
// the source section's rows from 1, destination positions the primary-output section's from 0;
// other positions give no device.
void CMkpTemplateEditor::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& entries = GetButtons();
    entries.ClearFunctionAssignments();
    sourceRowOffset_ = 0;
    // The first entry in use of each button number.
    const CMkpEntryNumbers entryOfNumber(entries, GetEntryCount());
    const int sourceCount = sourceNameCount_;
    const auto source = [&](int x) {
        if (x >= 1 && x <= sourceCount)
            return SourceIndex().Any(sourceNames_[static_cast<size_t>(x - 1)]);
        if (x == 0 && sourceCount > 0)
            return SourceIndex().Any(sourceNames_[0]);
        return -1;
    };
    const auto destination = [&](int x) {
        return x >= 0 && x < static_cast<int>(destinationNames_.size())
                   ? Catalogues().Destinations.LookupIndexByName(destinationNames_[static_cast<size_t>(x)])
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
                if (x <= sourceCount && b < kKeys && x > sourceRowOffset_)
                    sourceRowOffset_ = x;
            break;
        case kDestinationPairKey:
            upper = destination(f);
            lower = destination(v);
            break;
        case kSourceKey:
            if (v >= 0) {
                if (v < sourceRowOffset_)
                    ++sourceRowOffset_;
                else if (b < kKeys)
                    sourceRowOffset_ = v == sourceRowOffset_ ? sourceRowOffset_ + 1 : v;
                // The first source button names the row after the keys' rows: the offset is
                // those rows, whatever pair keys that repeat a source left it at.
                if (b == kFirstSourceButton && v >= 1)
                    sourceRowOffset_ = v - 1;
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

void CMkpTemplateEditor::ReadButtonInheritList(CPanelFileReader& in)
{
    CButtonList& entries = GetButtons();
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1])
            entries.SetInherited(*fields[0], *fields[1] != 0 ? 1 : 0);
    });
}

void CMkpTemplateEditor::ReadDestInheritList(CPanelFileReader& in)
{
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1])
            defaultDestination_.SetInherited(*fields[1] != 0 ? 1 : 0);
    });
}

void CMkpTemplateEditor::ReadAuxButtonList(CPanelFileReader& in)
{
    CButtonList& entries = GetButtons();
    const int count = GetEntryCount();
    for (int index = kKeys; index < count; ++index)
        entries.SetAuxDevice(index, -1);
    ReadMkpNumberRows<2>(in, [&](const std::array<std::optional<int>, 2>& fields) {
        if (fields[0] && fields[1] && *fields[0] >= kKeys && *fields[0] < count)
            entries.SetAuxDevice(*fields[0], *fields[1]);
    });
}

// Row r's name is list entry offset + r - 1; a row whose name the catalogue has takes that
// source as its own (a name it lacks leaves the row as the auxiliary list gave it).
void CMkpTemplateEditor::ResolveSourceRows(bool allRows)
{
    const CCatalogueNames& sources = SourceIndex();
    CButtonList& entries = GetButtons();
    const int rows = std::min(model_->sourceRows, static_cast<int>(sourceNames_.size()));
    const bool keepInherited = !allRows && IsTemplateInUse();
    for (int row = 0; row < rows; ++row) {
        const int entry = kKeys + row;
        if (keepInherited && entries.IsInherited(entry))
            continue;
        const int source = sources.Any(GetSourceName(row));
        if (source != -1)
            entries.SetAuxDevice(entry, source);
    }
}

std::string CMkpTemplateEditor::GetSourceName(int index) const
{
    const long position = static_cast<long>(sourceRowOffset_) + index;
    // The offset comes from the file; rows that would lie past the list show no name.
    if (index < 0 || position < 0 || position >= static_cast<long>(sourceNames_.size()))
        return {};
    return sourceNames_[static_cast<size_t>(position)];
}
