// The level-key panel file: the sections the family writes and reads.
#include <algorithm>
#include <climits>
#include <functional>
#include <string_view>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelSections.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpKeyFunction.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"

namespace {

// The devices of the catalogue among the wanted ones, in catalogue order: slot order, the
// first used slot of each device index (the order of a walk by GetNextDeviceIndex), each once.
// The catalogue's look-up by index finds that slot; the slots lie in one array, so their
// addresses are in slot order.
std::vector<const CSrcDestDeviceDef*> InCatalogueOrder(const CSrcDestDeviceList& catalogue, std::vector<int> wanted)
{
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    wanted.erase(wanted.begin(), std::upper_bound(wanted.begin(), wanted.end(), -1));
    std::vector<const CSrcDestDeviceDef*> devices;
    devices.reserve(wanted.size());
    for (int index : wanted)
        if (const CSrcDestDeviceDef* device = catalogue.GetDevice(index))
            devices.push_back(device);
    std::sort(devices.begin(), devices.end(), std::less<const CSrcDestDeviceDef*>());
    return devices;
}

// The row a write gave a device, -1 for none (rowOf is in device-index order).
int RowOfDevice(const std::vector<std::pair<int, int>>& rowOf, int device)
{
    const auto found = std::lower_bound(rowOf.begin(), rowOf.end(), std::make_pair(device, INT_MIN));
    return found == rowOf.end() || found->first != device ? -1 : found->second;
}

// The devices on keys of the two groups (upper and lower halves).
std::vector<int> DevicesOnKeys(const CButtonList& keys, int group, int otherGroup)
{
    std::vector<int> devices;
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const int keyGroup = keys.GetFunctionGroup(key);
        if (keyGroup == group || keyGroup == otherGroup) {
            devices.push_back(keys.GetUpperDevice(key));
            devices.push_back(keys.GetLowerDevice(key));
        }
    }
    return devices;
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
    panelfile::WriteSourceRowComments(out);
    sourceRows_.clear();
    sourceRowOf_.clear();
    sourceRowDevices_.clear();
    const CSrcDestDeviceList& sources = GetController().Sources;
    for (const CSrcDestDeviceDef* source :
         InCatalogueOrder(sources, DevicesOnKeys(GetButtons(), kSourcePairKey, kSourceKey))) {
        WriteMkpDeviceRow(out, *source);
        sourceRowOf_.emplace_back(source->deviceIndex, static_cast<int>(sourceRows_.size()));
        sourceRows_.push_back(source->name8);
    }
    std::sort(sourceRowOf_.begin(), sourceRowOf_.end());
    if (sourceRows_.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// The default destination first, then the destinations on destination keys and pair keys, in
// catalogue order, each once.
void CMkpLevelKeyEditor::WriteOutputSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteSourceRowComments(out);
    outputRows_.clear();
    outputRowOf_.clear();
    outputRowDevices_.clear();
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    const CSrcDestDeviceDef* defaultDestination =
        defaultDestination_ == -1 ? nullptr : destinations.GetDevice(defaultDestination_);
    std::vector<const CSrcDestDeviceDef*> rows;
    if (defaultDestination != nullptr)
        rows.push_back(defaultDestination);
    for (const CSrcDestDeviceDef* destination :
         InCatalogueOrder(destinations, DevicesOnKeys(GetButtons(), kDestinationPairKey, kDestinationKey))) {
        if (destination != defaultDestination)
            rows.push_back(destination);
    }
    for (const CSrcDestDeviceDef* destination : rows) {
        WriteMkpDeviceRow(out, *destination);
        outputRowOf_.emplace_back(destination->deviceIndex, static_cast<int>(outputRows_.size()));
        outputRows_.push_back(destination->name8);
    }
    std::sort(outputRowOf_.begin(), outputRowOf_.end());
    if (outputRows_.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

// One row a key: key number, function group, and two values that name the key's devices by
// their rows (sources from 1, destinations from 0); a half without a row names a row past the
// end of its section, which the panel reads as none.
void CMkpLevelKeyEditor::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    panelfile::WriteKeyFunctionHeader(out);
    const CButtonList& keys = GetButtons();
    const int sourceCount = static_cast<int>(sourceRows_.size());
    const int outputCount = static_cast<int>(outputRows_.size());
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        if (!keys.IsButtonInUse(key))
            continue;
        const int group = keys.GetFunctionGroup(key);
        // The keys of other groups name no device.
        panelfile::KeyHalf upper;
        panelfile::KeyHalf lower;
        const bool sources = group == kSourceKey || group == kSourcePairKey;
        if (sources || group == kDestinationKey || group == kDestinationPairKey) {
            // A device's row is the one written for it (names are unique among the catalogue's
            // devices).
            const std::vector<std::pair<int, int>>& rowOf = sources ? sourceRowOf_ : outputRowOf_;
            upper = {keys.GetUpperDevice(key), RowOfDevice(rowOf, keys.GetUpperDevice(key))};
            lower = {keys.GetLowerDevice(key), RowOfDevice(rowOf, keys.GetLowerDevice(key))};
        }
        const panelfile::KeyRowValues values = panelfile::KeyFunctionValues(
            key, group, keys.GetFunctionNumber(key), upper, lower, sourceCount, outputCount);
        WriteMkpKeyRow(out, keys.GetButtonNumber(key), group, values.third, values.fourth);
    }
    out.EmptyLines(2);
}

// --- reading -------------------------------------------------------------------------------

void CMkpLevelKeyEditor::ResetBeforeRead()
{
    defaultDestination_ = -1;
    sourceRows_.clear();
    outputRows_.clear();
    sourceRowDevices_.clear();
    outputRowDevices_.clear();
}

bool CMkpLevelKeyEditor::IsMkpSection(std::string_view header) const
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == panelfile::kKeyFunctions;
}

void CMkpLevelKeyEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    if (header == panelfile::kSourceDefinitions) {
        ReadSourceRows(in, sourceRows_);
        sourceRowDevices_.clear();
    } else if (header == panelfile::kPrimaryOutput) {
        defaultDestination_ = -1;
        ReadOutputRows(in, outputRows_);
        outputRowDevices_.clear();
        // The panel takes its first primary-output row as its default destination.
        if (!outputRows_.empty())
            defaultDestination_ = DestinationOfRow(0);
    } else if (header == panelfile::kKeyFunctions) {
        ReadKeyFunctionSection(in);
    }
}

namespace {

// The device each row's name gives, resolved once for all rows: for a name of 8 characters (the
// names a writer writes) the first used slot holding it; for other names, and names no used slot
// holds (a free slot may still hold them), the first slot holding it, used or not. The first slot
// of a name, used or not, is the catalogue's look-up; only when that slot is free is a later
// used slot looked for.
const std::vector<int>& ResolvedRows(const std::vector<std::string>& rows, const CSrcDestDeviceList& catalogue,
                                     std::vector<int>& devices)
{
    if (devices.size() == rows.size())
        return devices;
    devices.assign(rows.size(), -1);
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::string& name = rows[row];
        const int first = catalogue.FindSlotByName(name);
        if (first < 0)
            continue;
        if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(first)) {
            devices[row] = device->deviceIndex;
            continue;
        }
        devices[row] = catalogue.LookupIndexByName(name);
        if (name.size() != 8)
            continue;
        for (int slot = first + 1; slot < catalogue.GetSize(); ++slot) {
            const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
            if (device != nullptr && device->name8 == name) {
                devices[row] = device->deviceIndex;
                break;
            }
        }
    }
    return devices;
}

}  // namespace

int CMkpLevelKeyEditor::SourceOfRow(int rowFromOne) const
{
    if (rowFromOne < 1 || rowFromOne > static_cast<int>(sourceRows_.size()))
        return -1;
    return ResolvedRows(sourceRows_, GetController().Sources, sourceRowDevices_)[rowFromOne - 1];
}

int CMkpLevelKeyEditor::DestinationOfRow(int rowFromZero) const
{
    if (rowFromZero < 0 || rowFromZero >= static_cast<int>(outputRows_.size()))
        return -1;
    return ResolvedRows(outputRows_, GetController().Destinations, outputRowDevices_)[rowFromZero];
}

// Rows of four fields: key number, function group, function number or row, row. The device
// sections come first in the file, so the rows' names are known here.
void CMkpLevelKeyEditor::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& keys = GetButtons();
    keys.ClearFunctionAssignments();
    ReadMkpKeyFunctionRows(in, keys, [&](int key, const int (&values)[4]) {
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
    });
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
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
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
