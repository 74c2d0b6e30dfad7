/*
 * Turns the text of a level-key panel file into row names, a default destination and key
 * assignments. Read resets the family data, then offers each accepted section to the common reader
 * and passes it to ReadSection when that one declines. Device sections leave their row names in
 * family_, and the key rows find their devices through those names, so a key section read before
 * them would resolve against empty lists.
 */
#include "panels/mkp_template/MkpLevelKeyFileReader.h"

#include "controller/ControllerCatalogue.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpFileRules.h"
#include "panels/mkp_common/MkpKeyFunction.h"

CMkpLevelKeyFileReader::CMkpLevelKeyFileReader(PanelData& panel, MkpLevelKeyFileData& family)
    : data_(panel), family_(family)
{
}

bool CMkpLevelKeyFileReader::IsFamilySection(std::string_view header)
{
    return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput ||
           header == panelfile::kKeyFunctions;
}

void CMkpLevelKeyFileReader::Reset()
{
    family_.defaultDestination = -1;
    family_.sourceRows.Clear();
    family_.outputRows.Clear();
}

void CMkpLevelKeyFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    const MkpFileRules& rules = family_.model.file;
    if (header == panelfile::kSourceDefinitions) {
        // Clearing here too lets a section start from empty rows when ReadSection is called
        // without Reset.
        family_.sourceRows.Clear();
        ReadMkpDeviceRows(in, rules.sourceRowRules, data_.controller.Sources, family_.sourceRows.names);
    } else if (header == panelfile::kPrimaryOutput) {
        family_.outputRows.Clear();
        ReadMkpDeviceRows(in, rules.outputRowRules, data_.controller.Destinations, family_.outputRows.names);
        // The panel takes its first primary-output row as its default destination.
        family_.defaultDestination = family_.outputRows.DeviceOfRow(0, data_.controller.Destinations);
    } else if (header == panelfile::kKeyFunctions) {
        ReadKeyFunctionSection(in);
    }
}

void CMkpLevelKeyFileReader::Read(std::string_view text)
{
    Reset();
    const MkpFileRules& rules = family_.model.file;
    panelfile::ReadPanelSections(
        text,
        [&rules](std::string_view header) { return IsMkpCommonSection(header, rules) || IsFamilySection(header); },
        [this](std::string_view header, CPanelFileReader& in) {
            // A true result means the section was consumed, so ReadSection must not touch the
            // reader again.
            if (!panelfile::ReadCommonSection(header, in, data_))
                ReadSection(header, in);
        });
}

// Rows of four fields: key number, function group, function number or row, row. Sources are
// named by their rows from 1, destinations from 0.
void CMkpLevelKeyFileReader::ReadKeyFunctionSection(CPanelFileReader& in)
{
    CButtonList& keys = data_.keys;
    const CSrcDestDeviceList& sources = data_.controller.Sources;
    const CSrcDestDeviceList& destinations = data_.controller.Destinations;
    CMkpLevelKeyRows& sourceRows = family_.sourceRows;
    CMkpLevelKeyRows& outputRows = family_.outputRows;
    // Row 3 in the file is index 2 in the names; 0 and below give -1 before the subtraction.
    const auto sourceOfRow = [&](int rowFromOne) {
        return rowFromOne < 1 ? -1 : sourceRows.DeviceOfRow(rowFromOne - 1, sources);
    };
    const auto destinationOfRow = [&](int rowFromZero) { return outputRows.DeviceOfRow(rowFromZero, destinations); };
    // Done before the rows are read, so a key the section doesn't list keeps no earlier
    // assignment.
    keys.ClearFunctionAssignments();
    ReadMkpKeyFunctionRows(in, keys, [&](int key, const int (&values)[4]) {
        const int group = values[1];
        // Set for every group, although on pair keys this field is the upper half's row: a source
        // pair key with 2 and 5 gets function number 2, upper index 1 and lower index 4.
        keys.SetFunctionNumber(key, values[2]);
        keys.SetFunctionGroup(key, group);
        int upper = -1;
        int lower = -1;
        switch (group) {
        case kSourcePairKey:
            upper = sourceOfRow(values[2]);
            lower = sourceOfRow(values[3]);
            break;
        case kDestinationPairKey:
            upper = destinationOfRow(values[2]);
            lower = destinationOfRow(values[3]);
            break;
        // Single keys carry their row in the fourth field, and lower stays -1.
        case kSourceKey:
            upper = sourceOfRow(values[3]);
            break;
        case kDestinationKey:
            upper = destinationOfRow(values[3]);
            break;
        // Other groups store the fourth field as it stands, with no row lookup.
        default:
            upper = values[3];
            break;
        }
        keys.SetUpperDevice(key, upper);
        keys.SetLowerDevice(key, lower);
    });
}
