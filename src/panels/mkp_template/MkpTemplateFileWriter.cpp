// The template panels' file written from their data, in the stored form and the device form.
#include "panels/mkp_template/MkpTemplateFileWriter.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/PanelSections.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_template/Mkp64File.h"

namespace {

using mkptemplate::Form;
using mkptemplate::kFirstSourceButton;
using mkptemplate::kKeys;
using mkptemplate::kLastSourceButton;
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

std::string PaddedName(const std::string& name, size_t width)
{
    std::string padded = name;
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

// The used device of a catalogue by device index, as the catalogue's look-up by index finds it;
// a negative index names none, even where a damaged controller text gave a slot one.
const CSrcDestDeviceDef* FindDevice(const CSrcDestDeviceList& catalogue, int index)
{
    return index >= 0 ? catalogue.GetDevice(index) : nullptr;
}

}  // namespace

CMkpTemplateFileWriter::CMkpTemplateFileWriter(const PanelData& panel, MkpTemplateFileData& family)
    : data_(panel), family_(family), rows_(family.rows)
{
}

void CMkpTemplateFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash, Form form)
{
    panelfile::WritePanelFile(out, data_, flash, [&](CPanelFileWriter& body) {
        panelfile::WriteMiscSection(body, data_.fields.sourceCustomStatus, data_.fields.destCustomStatus);
        panelfile::WriteLogicalToPhysicalSection(body, data_.levelMap);
        if (form == Form::Stored) {
            panelfile::WriteTemplateSection(body, data_.fields.templateName);
            // The same lists as the key-module panels'.
            mkp64::WriteInheritLists(body, data_.keys, family_.defaultDestination);
        }
        WriteSourceSection(body, form);
        if (family_.model.outputs == Outputs::ByKeys)
            WriteOutputsByKeys(body, form);
        else
            WriteOutputsByPosition(body, form);
        if (family_.model.keyFunctionSection)
            WriteKeyFunctionSection(body, form);
        if (form == Form::Stored)
            WriteAuxButtonList(body);
    });
}

// The stored form takes the extent from the panel's own entries, so that its own sources stay
// also where it inherits; the device form from the entries in effect.
int CMkpTemplateFileWriter::SourceExtent(Form form) const
{
    int extent = 0;
    const int count = std::max(data_.keys.GetSlotCount(), form == Form::Device && family_.templateKeys != nullptr
                                                              ? family_.templateKeys->GetSlotCount()
                                                              : 0);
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
void CMkpTemplateFileWriter::WriteSourceSection(CPanelFileWriter& out, Form form)
{
    out.Line(panelfile::kSourceDefinitions);
    panelfile::WriteSourceRowComments(out);
    rows_.sourceNames.clear();
    rows_.sourceRowOfDevice.clear();
    rows_.keyRows = 0;
    const CSrcDestDeviceList& sources = data_.controller.Sources;
    const int extent = SourceExtent(form);
    int rows = 0;
    // A device's first row is the row of its name: the catalogue gives no two devices one name.
    const auto writeDevice = [&](const CSrcDestDeviceDef& device) {
        WriteMkpDeviceRow(out, device, true);
        rows_.sourceNames.push_back(PaddedName(device.name8, 8));
        ++rows;
        RememberRow(rows_.sourceRowOfDevice, device.deviceIndex, rows);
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
                if (const CSrcDestDeviceDef* source = FindDevice(sources, device)) {
                    writeDevice(*source);
                    ++rows_.keyRows;
                    any = true;
                }
            }
            if (!any)
                rows_.sourceNames.push_back(kNoSourceName);
        } else if (const CSrcDestDeviceDef* source = FindDevice(sources, entry->GetAuxDevice())) {
            writeDevice(*source);
        } else {
            out.Line(kEmptySourceRow);
            rows_.sourceNames.push_back(kNoSourceName);
            ++rows;
        }
    }
    if (rows_.sourceNames.empty())
        out.Line(panelfile::kBlankRow);
    if (data_.file.Has(CModelNames::PanelFile::kSourceStatus))
        panelfile::WriteSourceCustomStatusRows(out, data_);
    out.Line();
    rows_.sourceNameCount = static_cast<int>(rows_.sourceNames.size());
}

// The default destination first, then every destination a key of the form holds, in
// catalogue order, each once.
void CMkpTemplateFileWriter::WriteOutputsByKeys(CPanelFileWriter& out, Form form)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteSourceRowComments(out);
    rows_.destinationNames.clear();
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    rows_.destinationRowOfDevice.clear();
    const auto writeDevice = [&](const CSrcDestDeviceDef& device) {
        WriteMkpDeviceRow(out, device);
        RememberRow(rows_.destinationRowOfDevice, device.deviceIndex, static_cast<int>(rows_.destinationNames.size()));
        rows_.destinationNames.push_back(device.name8);
    };
    const CSrcDestDeviceDef* defaultDevice =
        FindDevice(destinations, family_.DefaultDestinationFor(form).GetUpperDevice());
    if (defaultDevice != nullptr)
        writeDevice(*defaultDevice);
    // The held devices in catalogue order, each once.
    std::vector<int> held;
    for (int index = 0, count = data_.keys.GetSlotCount(); index < count; ++index) {
        const CButtonDef* entry = EntryFor(form, index);
        if (entry == nullptr || !entry->GetInUse())
            continue;
        const int group = entry->GetFunctionGroup();
        if (group == kDestinationPairKey || group == kDestinationKey) {
            held.push_back(entry->GetUpperDevice());
            held.push_back(entry->GetLowerDevice());
        }
    }
    for (const CSrcDestDeviceDef* destination : MkpDevicesInCatalogueOrder(destinations, std::move(held)))
        if (destination != defaultDevice)
            writeDevice(*destination);
    if (rows_.destinationNames.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// One row a key from key 0 to the last key with a destination: the destination's row, or the
// blank row for a key without one the catalogue has; a further blank row when none was a
// destination row.
void CMkpTemplateFileWriter::WriteOutputsByPosition(CPanelFileWriter& out, Form form)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteSourceRowComments(out);
    rows_.destinationNames.clear();
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    int last = 0;
    for (int key = 0; key < kKeys; ++key)
        if (const CButtonDef* entry = EntryFor(form, key); entry != nullptr && entry->GetUpperDevice() != -1)
            last = key;
    bool destinationRow = false;
    for (int key = 0; key <= last; ++key) {
        const CButtonDef* entry = EntryFor(form, key);
        const CSrcDestDeviceDef* destination = entry ? FindDevice(destinations, entry->GetUpperDevice()) : nullptr;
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
void CMkpTemplateFileWriter::WriteKeyFunctionSection(CPanelFileWriter& out, Form form) const
{
    out.Lines({panelfile::kKeyFunctions, "# Button,  Group, Function,  src/dest", "#   Num,    Num,    Num,    assignment",
               "# ------  ,-----, --------, ----------"});
    const int S = static_cast<int>(rows_.sourceNames.size());
    const int D = static_cast<int>(rows_.destinationNames.size());
    // The row of the first name of a device in the section's list; -1 for none.
    const auto rowOf = [](const std::vector<int>& rows, int device) {
        return device >= 0 && static_cast<size_t>(device) < rows.size() ? rows[static_cast<size_t>(device)] : -1;
    };
    const auto sourceRow = [&](int device) { return rowOf(rows_.sourceRowOfDevice, device); };
    const auto destinationRow = [&](int device) { return rowOf(rows_.destinationRowOfDevice, device); };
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
    const int firstSourceRow = rows_.keyRows + 1;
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
void CMkpTemplateFileWriter::WriteAuxButtonList(CPanelFileWriter& out) const
{
    out.Lines({mkptemplate::kAuxSection, "# ButtonNum, Device ID", "# ---------, ---------"});
    const CButtonList& entries = data_.keys;
    for (int index = kKeys, count = family_.EntryCount(); index < count; ++index)
        if (const int device = entries.GetAuxDevice(index); device != -1)
            out.FormatLine("%8d,%8d", index, device);
    out.EmptyLines(2);
}
