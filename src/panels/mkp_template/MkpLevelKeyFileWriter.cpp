#include "panels/mkp_template/MkpLevelKeyFileWriter.h"

#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/PanelSections.h"
#include "panels/mkp_common/MkpDeviceRows.h"

namespace {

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

// A device section's comment lines and rows, one a device in the order given; the blank row
// when there is none.
void WriteDeviceSection(CPanelFileWriter& out, std::string_view header,
                        const std::vector<const CSrcDestDeviceDef*>& devices, CMkpLevelKeyRows& rows)
{
    out.Line(header);
    panelfile::WriteSourceRowComments(out);
    rows.Clear();
    for (const CSrcDestDeviceDef* device : devices) {
        WriteMkpDeviceRow(out, *device);
        rows.Add(*device);
    }
    rows.EndAdding();
    if (rows.names.empty())
        out.Line(panelfile::kBlankRow);
    out.Line();
}

}  // namespace

CMkpLevelKeyFileWriter::CMkpLevelKeyFileWriter(const PanelData& panel, MkpLevelKeyFileData& family)
    : data_(panel), family_(family)
{
}

void CMkpLevelKeyFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash)
{
    panelfile::WritePanelFile(out, data_, flash, [this](CPanelFileWriter& body) {
        panelfile::WriteLogicalToPhysicalSection(body, data_.levelMap);
        WriteSourceSection(body);
        WriteOutputSection(body);
        WriteKeyFunctionSection(body);
    });
}

// The sources on source keys and source pair keys, in catalogue order, one row each.
void CMkpLevelKeyFileWriter::WriteSourceSection(CPanelFileWriter& out)
{
    WriteDeviceSection(out, panelfile::kSourceDefinitions,
                       MkpDevicesInCatalogueOrder(data_.controller.Sources,
                                                  DevicesOnKeys(data_.keys, kSourcePairKey, kSourceKey)),
                       family_.sourceRows);
}

// The default destination first, then the destinations on destination keys and pair keys, in
// catalogue order, each once.
void CMkpLevelKeyFileWriter::WriteOutputSection(CPanelFileWriter& out)
{
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    const CSrcDestDeviceDef* defaultDestination =
        family_.defaultDestination == -1 ? nullptr : destinations.GetDevice(family_.defaultDestination);
    std::vector<const CSrcDestDeviceDef*> rows;
    if (defaultDestination != nullptr)
        rows.push_back(defaultDestination);
    for (const CSrcDestDeviceDef* destination :
         MkpDevicesInCatalogueOrder(destinations, DevicesOnKeys(data_.keys, kDestinationPairKey, kDestinationKey))) {
        if (destination != defaultDestination)
            rows.push_back(destination);
    }
    WriteDeviceSection(out, panelfile::kPrimaryOutput, rows, family_.outputRows);
}

// One row a key: key number, function group, and two values that name the key's devices by
// their rows (sources from 1, destinations from 0); a half without a row names a row past the
// end of its section, which the panel reads as none.
void CMkpLevelKeyFileWriter::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    panelfile::WriteKeyFunctionHeader(out);
    const CButtonList& keys = data_.keys;
    const int sourceCount = static_cast<int>(family_.sourceRows.names.size());
    const int outputCount = static_cast<int>(family_.outputRows.names.size());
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
            const CMkpLevelKeyRows& rows = sources ? family_.sourceRows : family_.outputRows;
            upper = {keys.GetUpperDevice(key), rows.RowOfDevice(keys.GetUpperDevice(key))};
            lower = {keys.GetLowerDevice(key), rows.RowOfDevice(keys.GetLowerDevice(key))};
        }
        const panelfile::KeyRowValues values = panelfile::KeyFunctionValues(
            key, group, keys.GetFunctionNumber(key), upper, lower, sourceCount, outputCount);
        WriteMkpKeyRow(out, keys.GetButtonNumber(key), group, values.third, values.fourth);
    }
    out.EmptyLines(2);
}
