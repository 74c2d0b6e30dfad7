// The benchmarks' full panels; see BenchPanels.h.
#include "BenchPanels.h"

#include <utility>
#include <vector>

#include "BenchInstallation.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpKeypadPages.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "platform/Format.h"

namespace bench {

using DragKind = DeviceDrag::Kind;

Catalogue GroupedCatalogue(int devices, int groups)
{
    Catalogue catalogue;
    catalogue.devices = devices;
    catalogue.groups = groups;
    // groups is captured by value because the function object outlives this call.
    catalogue.device = [groups](bool source, int i) { return GroupedDeviceName(source ? "SRC" : "DST", i, groups); };
    catalogue.group = [](bool source, int group) { return GroupName(source ? "SRC" : "DST", group); };
    return catalogue;
}

// Assigns through the editor's own drop operations, choosing by each key's role, and checks after
// each drop how many devices were taken.
void FillRlpPanel(CRlpFamilyEditor& editor, const Catalogue& catalogue)
{
    const auto source = [&](int i) { return catalogue.device(true, i); };
    const auto destination = [&](int i) { return catalogue.device(false, i); };
    // Device i of the grouped catalogue lies in group i: the keypad's groups are those of the
    // first devices.
    bool keypad = false;
    // Two separate counters: group advances per keypad key, device per direct key or half key.
    int group = 0;
    int device = 0;
    for (int key = 0; key < editor.GetButtons().GetButtonCount(); ++key) {
        switch (editor.GetKeyRole(key)) {
        case RlpKeyRole::Keypad:
            keypad = true;
            Check(editor.DropOnKey({DragKind::Sources, {source(group)}}, key).assigned == 1, "source group");
            Check(editor.DropOnKey({DragKind::Destinations, {destination(group)}}, key).assigned == 1, "destination group");
            ++group;
            break;
        case RlpKeyRole::SourceDirect:
            // Stepping by groups + 1 moves to the next group and the next number at once: with 20
            // groups the devices are 0, 21, 42 and so on, in groups 0, 1, 2. The twentieth is 19 *
            // 21 = 399, the last of a catalogue of 400.
            Check(editor.DropOnKey({DragKind::Sources, {source(device++ * (catalogue.groups + 1))}}, key).assigned == 1, "source");
            break;
        case RlpKeyRole::SourceHalves:
            Check(editor.DropOnKey({DragKind::Sources, {source(device++ * (catalogue.groups + 1))}}, key).assigned == 1, "upper");
            // The extra argument aims the drop at the lower half; the counter advances again, so
            // the halves carry different devices.
            Check(editor.DropOnKey({DragKind::Sources, {source(device++ * (catalogue.groups + 1))}}, key, true).assigned == 1, "lower");
            break;
        case RlpKeyRole::DestHalves:
            // One drag of two names fills both halves, hence the 2. With 20 groups, devices 5 and
            // 26 lie in groups 5 and 6.
            Check(editor.DropOnKey({DragKind::Destinations, {destination(5), destination(26)}}, key).assigned == 2, "halves");
            break;
        default:
            break;
        }
    }
    // A panel with keypad keys must have exactly as many as the catalogue has groups; a panel
    // without any passes.
    Check(!keypad || group == catalogue.groups, "every group on a key");
    if (editor.GetRlpModel().defaultDestination)
        Check(editor.DropOnDefaultDestination({DragKind::Destinations, {destination(7)}}).assigned == 1, "default destination");
}

void FillVdpPanel(CVdpEditor& editor, int p, const Catalogue& catalogue)
{
    // The group grids are filled by dropping devices too. In the grouped catalogue neighbouring
    // devices lie in neighbouring groups, so up to `groups` successive rows name devices of
    // different groups.
    for (const auto& [grid, kind] : {std::pair{VdpGrid::Sources, DragKind::Sources},
                                     std::pair{VdpGrid::Destinations, DragKind::Destinations},
                                     std::pair{VdpGrid::SourceGroups, DragKind::Sources},
                                     std::pair{VdpGrid::DestGroups, DragKind::Destinations}}) {
        // A grid the model lacks has no rows and is skipped, since there would be nothing to drop.
        const int rows = editor.GetVdpModel().RowCount(grid);
        if (rows == 0)
            continue;
        DeviceDrag drag{kind, {}};
        // Panel 2 starts at device 14, so its row 3 names device 17; the modulo wraps high panels
        // back to the start of the catalogue.
        for (int row = 0; row < rows; ++row)
            drag.names.push_back(catalogue.device(kind == DragKind::Sources, (p * 7 + row) % catalogue.devices));
        Check(editor.DropOnGrid(grid, 1, drag) == rows, "fill");
    }
}

void FillKeypadPanel(CMkpKeypadEditor& editor, int p, const Catalogue& catalogue)
{
    const bool deskTop = editor.GetFamilyRow().face == MkpKeypadModel::Face::DeskTop;
    // The positions of the four keys depend on the face: 3, 4, 5, 6 on a desk-top panel and 3, 6,
    // 7, 8 on the others. They match the groups array entry by entry.
    const int keys[4] = {3, deskTop ? 4 : 6, deskTop ? 5 : 7, deskTop ? 6 : 8};
    const int groups[4] = {kSourceKey, kSourcePairKey, kDestinationKey, kDestinationPairKey};
    CButtonList& list = editor.GetButtons();
    for (int k = 0; k < 4; ++k) {
        // Spreads the devices over panels and keys: panel 1 gives its third key 97 + 26 = 123.
        const int device = (p * 97 + k * 13) % catalogue.devices;
        list.SetFunctionGroup(keys[k], groups[k]);
        list.SetFunctionNumber(keys[k], keys[k]);
        list.SetUpperDevice(keys[k], device);
        // Only the pair keys have a second device, the one after the first, wrapping to 0 at the
        // end of the catalogue.
        if (groups[k] == kSourcePairKey || groups[k] == kDestinationPairKey)
            list.SetLowerDevice(keys[k], (device + 1) % catalogue.devices);
    }
    const int first = editor.GetFamilyRow().FirstUnitKey();
    for (int unit = 0; unit < editor.GetFamilyRow().unitKeys; ++unit) {
        list.SetLabel(first + unit, 1, velk::Format("S%02d", unit));
        list.SetLabel(first + unit, 2, velk::Format("D%02d", unit));
    }
    for (int kind : {kSourceKey, kDestinationKey}) {
        std::vector<std::string> names;
        // Rows lie seven devices apart and each panel starts one further: row 2 of panel 3 names
        // device 17.
        for (int row = 0; row < kMkpPageRows; ++row)
            names.push_back(catalogue.device(kind == kSourceKey, (p + row * 7) % catalogue.devices));
        editor.DropOnPages(kind, 1, names);
    }
}

void FillLevelKeyPanel(CMkpLevelKeyEditor& editor, int p, const Catalogue& catalogue)
{
    CButtonList& keys = editor.GetButtons();
    for (int key = 0; key < keys.GetButtonCount(); ++key) {
        // The functions already on the keys are read, not changed; a key of another group keeps
        // what it has.
        const int group = keys.GetFunctionGroup(key);
        const int device = (p * 97 + key * 13) % catalogue.devices;
        if (group == kSourceKey || group == kSourcePairKey ||
            group == kDestinationPairKey) {
            keys.SetUpperDevice(key, device);
            // A plain source key takes one device; the two pair kinds also take a lower one.
            if (group != kSourceKey)
                keys.SetLowerDevice(key, (device + 1) % catalogue.devices);
        }
    }
}

namespace {

void FillOtherSmallPanel(CMkpSmallEditor& editor, const Catalogue& catalogue)
{
    CButtonList& keys = editor.GetButtons();
    int next = 0;
    int deviceKeys = 0;
    for (int entry = 0; entry < keys.GetButtonCount(); ++entry) {
        const int group = keys.GetFunctionGroup(entry);
        if (group == 1 || group == 2) {
            // next itself is never wrapped, only the index taken from it: the first keys get
            // devices 37, 74 and 111.
            keys.SetUpperDevice(entry, (next += 37) % catalogue.devices);
        } else if (group == 6 && deviceKeys < 4) {
            // The key count doubles as the group number, so the first four such keys show groups 0
            // to 3 and later ones stay as they are.
            keys.SetUpperLabel(entry, catalogue.group(true, deviceKeys));
            keys.SetLowerLabel(entry, catalogue.group(false, deviceKeys));
            ++deviceKeys;
        }
    }
}

}  // namespace

void FillSmallPanel(CMkpSmallEditor& editor, const Catalogue& catalogue)
{
    if (editor.GetModel() != "MKP-XY")
        return FillOtherSmallPanel(editor, catalogue);
    CButtonList& keys = editor.GetButtons();
    int next = 0;
    // Entries below 9 are passed over, whatever their group.
    for (int entry = 9; entry < keys.GetButtonCount(); ++entry) {
        const int group = keys.GetFunctionGroup(entry);
        if (group == 1 || group == 2) {
            keys.SetUpperDevice(entry, (next += 37) % catalogue.devices);
        } else if (group == 7) {
            // Turns the plain keys into pair keys, odd entries into group 17 and even ones into
            // 13. Either kind then takes two successive devices of the sequence.
            keys.SetFunctionGroup(entry, entry % 2 ? 17 : 13);
            keys.SetUpperDevice(entry, (next += 37) % catalogue.devices);
            keys.SetLowerDevice(entry, (next += 37) % catalogue.devices);
        }
    }
    for (int k = 0; k < 4; ++k) {
        // Entries 29 to 32 show groups 0 to 3, the source group above the destination group.
        keys.SetUpperLabel(29 + k, catalogue.group(true, k));
        keys.SetLowerLabel(29 + k, catalogue.group(false, k));
    }
    // Reads back the device the loop gave entry 20, so it has to come after the loop.
    editor.SetDefaultDestination(keys.GetUpperDevice(20));
}

}  // namespace bench
