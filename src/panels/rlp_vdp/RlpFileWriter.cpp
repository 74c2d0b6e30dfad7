/*
 * Turns a panel's keys and catalogues into the family's sections of a configuration file. Write
 * hands the framework a callback that receives a section number, and WriteFamilySection passes it
 * on to one of three section writers together with the side to work on, sources or destinations.
 * Those writers pick their rows by key role and by the rules in the model row, then close the
 * section with a filler row or empty lines. The catalogue views and the direct source indexes are
 * kept in the object from one section to the next and are not renewed, so the panel and its
 * catalogues must not change while the writer is in use.
 */
#include "panels/rlp_vdp/RlpFileWriter.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileWriter.h"

using namespace rlpkeys;

// Nothing is read from the panel yet: data_ and panel_ hold references, so the sections see the
// keys as they stand when Write runs. An index list without a value means "not worked out yet",
// while an empty vector is a finished answer: no direct sources.
CRlpFileWriter::CRlpFileWriter(const RlpModelRow& model, const PanelData& panel, const CButtonList& defaultDestination,
                               std::optional<std::vector<int>> directSourceIndexes, RlpCatalogueViews* views)
    : data_(panel), panel_{model, panel.keys, defaultDestination, panel.controller, views},
      directSources_(std::move(directSourceIndexes))
{
}

void CRlpFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash)
{
    panelfile::WritePanelFile(
        out, data_, flash, panel_.model.sections,
        [this](int section, CPanelFileWriter& body) { WriteFamilySection(section, body); },
        panel_.DefaultDestination());
}

const RlpCatalogueView& CRlpFileWriter::CatalogueOf(int side)
{
    // The side itself is the index, 1 or 2, so place 0 of the three stays empty. Holding the
    // shared pointer here keeps the returned reference valid even when the shared views move on to
    // another catalogue.
    std::shared_ptr<const RlpCatalogueView>& view = catalogues_[static_cast<size_t>(side)];
    if (!view)
        view = panel_.ViewCatalogue(side);
    return *view;
}

void CRlpFileWriter::WriteFamilySection(int section, CPanelFileWriter& out)
{
    // A number that matches no case writes nothing. Each writer serves a source section and its
    // destination twin, so a change made for one reaches the other.
    switch (static_cast<RlpSection>(section)) {
    case RlpSection::Source: WriteDeviceRowSection(out, kSources); break;
    case RlpSection::PrimaryOutput: WriteDeviceRowSection(out, kDestinations); break;
    case RlpSection::PanelButtons: WriteButtonSection(out, kSources); break;
    case RlpSection::DirectDestination: WriteButtonSection(out, kDestinations); break;
    case RlpSection::Keypad: WriteKeypadSection(out, kSources); break;
    case RlpSection::KeypadDestinations: WriteKeypadSection(out, kDestinations); break;
    }
}

std::vector<const CSrcDestDeviceDef*> CRlpFileWriter::HeldDeviceRows(int side) const
{
    // Only the keys of the side: a destination key's index is no source's.
    const int count = panel_.keys.GetButtonCount();
    std::vector<const CSrcDestDeviceDef*> held;
    for (int key = 0; key < count; ++key) {
        if (!panel_.IsDirectKeyOfSide(key, side))
            continue;
        // The lower half counts only on a key of two halves. A name or index the catalogue does
        // not hold gives a null device and therefore no row.
        for (const int half : {kUpperDevice, kLowerDevice})
            if (const CSrcDestDeviceDef* device = panel_.HeldDevice(key, half, side);
                device && (half == kUpperDevice || panel_.HasHalves(key)))
                held.push_back(device);
    }
    if (side != kSources)
        return held;
    // Sources in the catalogue's slot order, each once: the devices are the used slots of one
    // array, so their addresses are in slot order.
    std::sort(held.begin(), held.end(), std::less<const CSrcDestDeviceDef*>());
    // unique drops equal neighbours only, so it depends on the sort before it. Source keys holding
    // the devices of slots 5, 2 and 5 give the rows 2, 5; destination keys holding the same would
    // give 5, 2, 5, in key order.
    held.erase(std::unique(held.begin(), held.end()), held.end());
    return held;
}

std::vector<const CSrcDestDeviceDef*> CRlpFileWriter::DeviceRows(int side, const RlpCatalogueView& catalogue) const
{
    std::vector<const CSrcDestDeviceDef*> rows;
    if (panel_.model.deviceRows == RlpDeviceRows::KeypadGroupList) {
        // A group on two keys lists its devices twice, as the panel reads it.
        for (const std::string& group : panel_.KeypadGroups(side))
            if (const RlpCatalogueView::Group* devices = catalogue.Find(group))
                rows.insert(rows.end(), devices->devices.begin(), devices->devices.end());
        return rows;
    }
    // One flag for each group position of the view, so the device loops below test a group without
    // comparing names.
    std::vector<bool> onKeypad(catalogue.groups.size(), false);
    const int count = panel_.keys.GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (panel_.KeyRole(key) != RlpKeyRole::Keypad)
            continue;
        const auto group = catalogue.byName.find(panel_.KeypadGroup(key, side));
        // An empty label must not select a group: a device named by digits alone can give the
        // catalogue a group whose name is empty.
        if (group != catalogue.byName.end() && !group->first.empty())
            onKeypad[group->second] = true;
    }
    // The view lists devices in slot order, and the rows keep it whatever the order of the keys.
    // With CAM1, VTR1, CAM2 in the catalogue and only CAM on the keypad, the rows are CAM1, CAM2;
    // if VTR1 is also on a direct key, the pass below adds it after CAM2.
    for (const auto& [device, group] : catalogue.devices)
        if (onKeypad[group])
            rows.push_back(device);
    if (panel_.model.deviceRows == RlpDeviceRows::CatalogueOnKeypadThenDirect) {
        // Held back until the keypad's groups are listed: a device on a direct key whose group
        // is on no keypad key, named exactly as the key holds it.
        const std::vector<std::string> direct = panel_.DirectDeviceNames(side);
        for (const auto& [device, group] : catalogue.devices)
            if (!onKeypad[group] && std::find(direct.begin(), direct.end(), device->name8) != direct.end())
                rows.push_back(device);
    }
    return rows;
}

void CRlpFileWriter::WriteDeviceRowSection(CPanelFileWriter& out, int side)
{
    const RlpModelRow& model = panel_.model;
    if (side == kSources)
        rlpfile::WriteSourceHeader(out);
    else
        rlpfile::WriteOutputHeader(out, model.outputComments);
    // The rows of the keys' own devices need no view of the whole catalogue.
    const bool held = model.deviceRows == RlpDeviceRows::HeldByKeys;
    static const RlpCatalogueView kNoView;
    // Both choices are const objects of one type, so the reference binds to the view itself and
    // nothing is copied.
    const RlpCatalogueView& catalogue = held ? kNoView : CatalogueOf(side);
    const std::vector<const CSrcDestDeviceDef*> rows = held ? HeldDeviceRows(side) : DeviceRows(side, catalogue);
    rlpfile::WriteDeviceRows(out, rows, model.levelCells);
    const bool noDevice = held ? panel_.Catalogue(side).GetDeviceCount() == 0 : catalogue.devices.empty();
    bool blank = false;
    // The three rules differ when rows and devices disagree. With devices in the catalogue but
    // none chosen, NoRow gives the blank row and NoDevice does not. NoGroupOrNoDevice looks at the
    // keypad's groups, not at the rows, so the blank row can also stand below rows of direct
    // devices.
    switch (side == kSources ? model.sourceBlank : model.outputBlank) {
    case RlpBlankRow::NoRow: blank = rows.empty(); break;
    case RlpBlankRow::NoGroupOrNoDevice: blank = panel_.KeypadGroups(side).empty() || noDevice; break;
    case RlpBlankRow::NoDevice: blank = noDevice; break;
    }
    if (blank)
        out.Line(side == kSources ? model.sourceBlankRow : model.outputBlankRow);
    if (side == kSources) {
        if (data_.file.Has(CModelNames::PanelFile::kSourceStatus))
            WriteSourceStatusRows(out);
        out.Line();
    } else {
        out.EmptyLines(model.outputEmptyLines);
    }
}

void CRlpFileWriter::WriteSourceStatusRows(CPanelFileWriter& out)
{
    if (panel_.model.moveDirectStatusFirst && data_.fields.sourceCustomStatus == 1) {
        // The status rows of the sources on the direct keys come first. The editor has mostly
        // put them there already: the table is copied only when they are not.
        const auto& table = data_.controller.SrcCustomStatus;
        // Found at most once and kept, since the keys do not change during the writing.
        if (!directSources_)
            directSources_ = panel_.DirectSourceIndexes();
        if (!panelfile::StatusRecordsFirst(table, *directSources_)) {
            // The controller's table is const and belongs to the whole system, so the reordering
            // is done on a copy that lives for this call only.
            auto moved = table;
            panelfile::MoveStatusRecordsFirst(moved, *directSources_);
            panelfile::WriteSourceStatusRows(out, moved);
            return;
        }
    }
    panelfile::WriteSourceCustomStatusRows(out, data_);
}

void CRlpFileWriter::WriteButtonSection(CPanelFileWriter& out, int side) const
{
    panelfile::WriteButtonRowComments(out, side == kSources ? panelfile::kPanelButtons : panelfile::kDirectDestination);
    bool any = false;
    const CButtonList& keys = panel_.keys;
    const int count = keys.GetButtonCount();
    // The upper devices under the keys' button numbers, then in a second pass the lower halves'
    // devices under their lower button numbers.
    for (const int half : {kUpperDevice, kLowerDevice}) {
        // Two keys numbered 1 and 2 with lower numbers 11 and 12 give the rows 1, 2, 11, 12.
        // Halves without a known device are left out, which can leave gaps in the numbers.
        for (int key = 0; key < count; ++key) {
            if (!panel_.IsDirectKeyOfSide(key, side) || (half == kLowerDevice && !panel_.HasHalves(key)))
                continue;
            if (const CSrcDestDeviceDef* device = panel_.HeldDevice(key, half, side)) {
                const int number = half == kUpperDevice ? keys.GetButtonNumber(key) : keys.GetLowerButtonNumber(key);
                out.Line(panelfile::FormatButtonRow(device->name8, device->name4, number));
                any = true;
            }
        }
    }
    if (any) {
        out.EmptyLines(2);
    } else {
        out.Line(panelfile::kBlankButtonRow);
        out.Line();
    }
}

void CRlpFileWriter::WriteKeypadSection(CPanelFileWriter& out, int side)
{
    const RlpModelRow& model = panel_.model;
    rlpfile::WriteKeypadHeader(out, side == kSources ? panelfile::kKeypad : panelfile::kKeypadDestinations,
                               model.keypadDashes);
    const RlpCatalogueView& catalogue = CatalogueOf(side);
    // A group's 4-character name: that of its first device.
    const auto group4Of = [&](const RlpCatalogueView::Group& group) {
        // front() needs a device in the group, and the view guarantees one: a group is created for
        // the device that is added to it next.
        const CSrcDestDeviceDef& device = *group.devices.front();
        std::string name = device.name4;
        panel_.catalogues.GetGroupPrefix(device.group4, name, 1);
        return name;
    };
    const RlpKeypadRows rule = side == kSources ? model.keypadRows : model.keypadDestinationRows;
    if (rule == RlpKeypadRows::EveryUnit) {
        // This rule writes a row for each unit from 0 up, even when the key has no group or one
        // the catalogue lacks; such a row has empty names and keeps its unit text.
        for (int unit = 0; unit < rlpfile::kKeypadUnits; ++unit) {
            const std::string name = TrimBlanks(panel_.KeypadGroup(panel_.KeyOfUnit(unit), side));
            const RlpCatalogueView::Group* group = name.empty() ? nullptr : catalogue.Find(name);
            out.Line(rlpfile::FormatKeypadRow(group ? name : "", group ? group4Of(*group) : "",
                                              rlpfile::KeypadUnitText(unit, model.unitText)));
        }
        out.EmptyLines(2);
        return;
    }
    // The keypad keys by the group they carry, in key order.
    std::unordered_map<std::string, std::vector<int>> keysOfGroup;
    const int count = panel_.keys.GetButtonCount();
    for (int key = 0; key < count; ++key)
        if (panel_.KeyRole(key) == RlpKeyRole::Keypad)
            keysOfGroup[panel_.KeypadGroup(key, side)].push_back(key);
    // Each group of the catalogue once, in order of first appearance.
    bool any = false;
    // The catalogue sets the order of the groups, the key index the order within a group. For a
    // group on keys 3 and 7, FirstKey writes the row of key 3 alone, the other rule both. A label
    // that names no group of the catalogue gives no row, and if that holds for all keys the blank
    // row follows.
    for (const RlpCatalogueView::Group& group : catalogue.groups) {
        const auto keys = keysOfGroup.find(group.name);
        if (keys == keysOfGroup.end())
            continue;
        for (int key : keys->second) {
            out.Line(rlpfile::FormatKeypadRow(group.name, group4Of(group),
                                              rlpfile::KeypadUnitText(panel_.KeyUnit(key), model.unitText)));
            any = true;
            if (rule == RlpKeypadRows::FirstKey)
                break;
        }
    }
    if (any) {
        out.EmptyLines(2);
    } else {
        out.Line(rlpfile::kBlankKeypadRow);
        out.EmptyLines(model.keypadBlankEmptyLines);
    }
}
