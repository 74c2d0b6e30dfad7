/*
 * Turns the panel's data into its configuration file, section by section, in the order of
 * kSectionOrder. The framework drives that order and calls back into WriteFamilySection for the
 * sections this family owns. Both catalogues must be taken before the first section, since every
 * device lookup and group walk goes through them. The source and primary-output sections fill the
 * family's two row lists as they write, and the key-function section then turns each key's device
 * into a position in those lists. The keypad sections need no rows: they match catalogue groups
 * against the labels of the device keys.
 */
#include "panels/mkp_small/MkpSmallFileWriter.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "controller/ControllerCatalogue.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_small/MkpSmallFormat.h"

using namespace mkpfile;

namespace {

// These numbers share one int list with the SectionId values, so they start at kFamilySection. In
// that list kKeyFunctionRows must come after both kSourceRows and kOutputRows, or key rows would
// point into the lists of the file before. A new enumerator also needs a case in
// WriteFamilySection, which passes over numbers it does not know.
enum FamilySection : int {
    kMiscWithMarker = kFamilySection,
    kSourceRows,
    kOutputRows,
    kKeyFunctionRows,
    kKeypadRows,
    kKeypadDestinationRows,
};

// The sections between the flash-version section and the end marker.
constexpr int kSectionOrder[] = {
    kMiscWithMarker,
    SectionId(PanelSection::LogicalToPhysical),
    kSourceRows,
    kOutputRows,
    kKeyFunctionRows,
    kKeypadRows,
    kKeypadDestinationRows,
    SectionId(PanelSection::SourceExclude),
    SectionId(PanelSection::OutputExclude),
};

// Takes the text by value because PadRight changes its argument in place; the caller's group name
// stays unpadded for later comparisons.
std::string Padded(std::string text, size_t width)
{
    CConfNameFormatter::PadRight(text, static_cast<int>(width));
    return text;
}

using panelfile::WithoutTrailingBlanks;

}  // namespace

CMkpSmallFileWriter::CMkpSmallFileWriter(const PanelData& panel, MkpSmallFileData& family, CMkpRenderCatalogue& sources,
                                         CMkpRenderCatalogue& destinations)
    : data_(panel), family_(family), sources_(sources), destinations_(destinations)
{
}

void CMkpSmallFileWriter::Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash)
{
    // Each catalogue is walked once for the whole file (or not at all when it has not changed
    // since the file before).
    sources_.Take(data_.controller.Sources);
    destinations_.Take(data_.controller.Destinations);
    // The callback runs while this call is under way, so capturing this is enough, and the row
    // lists filled by one section are there for the next.
    panelfile::WritePanelFile(
        out, data_, flash, kSectionOrder,
        [this](int section, CPanelFileWriter& body) { WriteFamilySection(section, body); }, {});
}

// Answers from the last group, then from the map, and only then from the group table. Without
// labels it returns before anything is stored, so byGroup stays empty and callers must not take a
// missing entry for a hidden group.
bool CMkpSmallFileWriter::IsGroupShown(const CMkpRenderCatalogue::Used& used, ShownGroups& shown) const
{
    const std::vector<std::string>& labels = shown.labels;
    if (labels.empty())
        return false;
    // Only groups of the table are kept, and -1 is never one (it is no group).
    if (used.group != -1 && used.group == shown.lastGroup)
        return shown.lastShown;
    // Remembers the answer for the next device, which mostly has the same group. It is used only
    // for groups found in the table.
    const auto keep = [&](bool answer) {
        shown.lastGroup = used.group;
        shown.lastShown = answer;
        return answer;
    };
    if (const auto known = shown.byGroup.find(used.group); known != shown.byGroup.end())
        return keep(known->second);
    ::GroupName group;
    // A device without a group of the table shows by its own name's text part.
    if (used.group == -1 || !data_.controller.GetGroupByIndex(used.group, group, 0)) {
        // This answer is not stored: devices sharing an id that the table does not hold can have
        // different names, so each must be asked for itself.
        const std::string name = mkpsmall::GroupName(data_.controller, *used.device);
        return std::find(labels.begin(), labels.end(), name) != labels.end();
    }
    const bool answer = std::find(labels.begin(), labels.end(), group.name) != labels.end();
    shown.byGroup.emplace(used.group, answer);
    return keep(answer);
}

int CMkpSmallFileWriter::RowPosition(Side side, int deviceIndex) const
{
    // Rows are matched by name, not by index, so two devices with the same name8 both lead to the
    // first row bearing it. An empty name counts as no row.
    const CSrcDestDeviceDef* device = Rendered(side).Device(deviceIndex);
    if (device == nullptr || device->name8.empty())
        return -1;
    return (side == kSources ? family_.sourceRows : family_.destinationRows).Find(device->name8);
}

std::vector<const CSrcDestDeviceDef*> CMkpSmallFileWriter::KeyDevices(Side side) const
{
    // A pair key gives its upper and then its lower device, a single key only its upper one. A
    // device on several keys is listed several times here; WriteKeyDeviceRows drops the repeats.
    const int pair = side == kSources ? kSourcePairKey : kDestinationPairKey;
    const int single = side == kSources ? kSourceKey : kDestinationKey;
    const CMkpRenderCatalogue& catalogue = Rendered(side);
    std::vector<const CSrcDestDeviceDef*> devices;
    const CButtonList& buttons = data_.keys;
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        if (group != pair && group != single)
            continue;
        if (const CSrcDestDeviceDef* upper = catalogue.Device(buttons.GetUpperDevice(entry)))
            devices.push_back(upper);
        if (group == pair) {
            if (const CSrcDestDeviceDef* lower = catalogue.Device(buttons.GetLowerDevice(entry)))
                devices.push_back(lower);
        }
    }
    return devices;
}

void CMkpSmallFileWriter::WriteFamilySection(int section, CPanelFileWriter& out)
{
    switch (section) {
    case kMiscWithMarker: WriteMiscSectionWithMarker(out); break;
    case kSourceRows: WriteSourceSection(out); break;
    case kOutputRows: WritePrimaryOutputSection(out); break;
    case kKeyFunctionRows: WriteKeyFunctionSection(out); break;
    case kKeypadRows: WriteKeypadSection(out, kSources); break;
    case kKeypadDestinationRows: WriteKeypadSection(out, kDestinations); break;
    default: break;
    }
}

void CMkpSmallFileWriter::WriteMiscSectionWithMarker(CPanelFileWriter& out)
{
    panelfile::WriteMiscSection(out, data_.fields.sourceCustomStatus, data_.fields.destCustomStatus);
    if (family_.model.markerLine) {
        out.Line(kMarkerLine);
        out.Line();
    }
}

void CMkpSmallFileWriter::WriteSourceSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kSourceDefinitions);
    panelfile::WriteSourceRowComments(out);
    // The keys' devices are named to the list before any row is added. The order matters: Add
    // records positions only for names already wanted, and a name wanted after its row was added
    // would keep -1, so its keys would be written as having no row.
    const std::vector<const CSrcDestDeviceDef*> keyDevices = KeyDevices(kSources);
    family_.sourceRows.Clear();
    for (const CSrcDestDeviceDef* device : keyDevices)
        family_.sourceRows.Want(device->name8);
    // No device is skipped here, as the source section has no default row in front.
    WriteShownGroupRows(out, kSources, nullptr, family_.sourceRows);
    // Then the sources on keys, each once.
    WriteKeyDeviceRows(out, keyDevices, family_.sourceRows);
    // Only a catalogue without a source in use tells the panel it has none.
    if (Rendered(kSources).UsedDevices().empty())
        out.Line(panelfile::kBlankRow);
    // The custom-status rows and the blank row are not added to sourceRows, so they do not count
    // in the positions that key rows use.
    panelfile::WriteSourceCustomStatusRows(out, data_);
    out.Line();
}

int CMkpSmallFileWriter::WriteShownGroupRows(CPanelFileWriter& out, Side side, const CSrcDestDeviceDef* skip,
                                             CMkpRowList& rows) const
{
    // Works run by run so that a group of the table is asked about once, however many devices it
    // has. Each row written is also added to the list at once, which keeps list positions equal to
    // the order of the device rows in the file.
    const CMkpRenderCatalogue& catalogue = Rendered(side);
    ShownGroups shown;
    shown.labels = mkpsmall::DeviceKeyLabels(data_.keys, side);
    const std::vector<CMkpRenderCatalogue::Used>& used = catalogue.UsedDevices();
    int written = 0;
    for (const CMkpRenderCatalogue::Run& run : catalogue.Runs()) {
        const bool first = IsGroupShown(used[run.begin], shown);
        // A group of the table is shown or not for all its devices.
        const bool byGroup = run.group != -1 && shown.byGroup.count(run.group) != 0;
        for (size_t k = run.begin; k < run.end; ++k) {
            // The skipped device already has its row. With a null skip nothing matches, because
            // the catalogue view holds no null devices.
            if (used[k].device == skip)
                continue;
            // For a run of three devices without a table group, the first uses the answer already
            // in hand and the other two are asked separately, since each shows by its own name.
            // For a table group all three take the first answer.
            if (byGroup ? first : k == run.begin ? first : IsGroupShown(used[k], shown)) {
                WriteMkpDeviceRow(out, *used[k].device, /*valuesRight=*/true);
                rows.Add(used[k].device->name8);
                ++written;
            }
        }
    }
    return written;
}

void CMkpSmallFileWriter::WriteKeyDeviceRows(CPanelFileWriter& out, const std::vector<const CSrcDestDeviceDef*>& devices,
                                            CMkpRowList& rows)
{
    for (const CSrcDestDeviceDef* device : devices) {
        // The check sees rows added by this same loop, so a device on two keys gets one row. Both
        // callers have wanted these names first, which makes Find a map lookup rather than a
        // search through the rows.
        if (rows.Find(device->name8) != -1)
            continue;
        WriteMkpDeviceRow(out, *device, /*valuesRight=*/true);
        rows.Add(device->name8);
    }
}

void CMkpSmallFileWriter::WritePrimaryOutputSection(CPanelFileWriter& out)
{
    out.Line(panelfile::kPrimaryOutput);
    panelfile::WriteOutputRowComments(out);
    const CMkpRenderCatalogue& destinations = destinations_;
    const std::vector<const CSrcDestDeviceDef*> keyDevices = KeyDevices(kDestinations);
    family_.destinationRows.Clear();
    for (const CSrcDestDeviceDef* device : keyDevices)
        family_.destinationRows.Want(device->name8);
    int written = 0;
    // The default destination is destination 0.
    const CSrcDestDeviceDef* defaultDestination = destinations.Device(family_.defaultDestination.GetUpperDevice());
    // Written ahead of the groups, so its position is 0. Passing it on as the device to skip keeps
    // it from getting a second row when its group is shown too.
    if (defaultDestination != nullptr) {
        WriteMkpDeviceRow(out, *defaultDestination, /*valuesRight=*/true);
        family_.destinationRows.Add(defaultDestination->name8);
        written = 1;
    }
    written += WriteShownGroupRows(out, kDestinations, defaultDestination, family_.destinationRows);
    WriteKeyDeviceRows(out, keyDevices, family_.destinationRows);
    // Destination keys' rows do not count: without a default destination or a device-key
    // group the panel is told it has none, after them.
    if (written == 0)
        out.Line(panelfile::kBlankRow93);
    panelfile::WriteDestCustomStatusRows(out, data_);
    out.Line();
}

void CMkpSmallFileWriter::WriteKeyFunctionSection(CPanelFileWriter& out) const
{
    // Reads the row lists as the two device sections left them and must not change them, since
    // their sizes are the base for the numbers of empty halves.
    panelfile::WriteKeyFunctionHeader(out);
    const CButtonList& buttons = data_.keys;
    // Sources are numbered from 1, destinations from 0; a half without a device gets a number
    // past the end of the rows.
    const int sources = static_cast<int>(family_.sourceRows.names.size());
    const int destinations = static_cast<int>(family_.destinationRows.names.size());
    for (int i = 0, count = buttons.GetButtonCount(); i < count; ++i) {
        // A caption gets no row, yet i still counts it, so the numbers given to empty halves
        // follow the entry and not the count of rows written.
        if (mkpsmall::IsCaption(family_.model, i))
            continue;
        const int group = buttons.GetFunctionGroup(i);
        const int function = buttons.GetFunctionNumber(i);
        const int upper = buttons.GetUpperDevice(i);
        const int lower = buttons.GetLowerDevice(i);
        const bool noDevice = upper == -1 && lower == -1;
        // Any group without a case below is written with its function number and -1. The pair
        // cases replace both values, the single-key cases only the fourth.
        int third = function;
        int fourth = -1;
        switch (group) {
        case kSourcePairKey: {
            const int upperPosition = RowPosition(kSources, upper);
            const int lowerPosition = RowPosition(kSources, lower);
            // With 40 source rows, a device at position 2 is written as 3. At entry 5 an empty
            // half becomes 40 + 5 + 1 = 46, beyond the last valid number, 40.
            third = noDevice || upperPosition == -1 ? sources + i + 1 : upperPosition + 1;
            fourth = noDevice || lowerPosition == -1 ? sources + i + 1 : lowerPosition + 1;
            break;
        }
        case kSourceKey:
            if (!noDevice) {
                const int position = RowPosition(kSources, upper);
                // Three results are kept apart: position + 1 for a device with a row, 0 for one
                // without a row, and -1 when the key holds no device.
                fourth = position == -1 ? 0 : position + 1;
            }
            break;
        case kDestinationPairKey: {
            const int upperPosition = RowPosition(kDestinations, upper);
            const int lowerPosition = RowPosition(kDestinations, lower);
            // With 30 destination rows the valid numbers are 0 to 29. At entry 5, a key with both
            // halves empty gets 36 twice, while a key with one device gets 35 for the half that
            // has no row.
            third = noDevice ? destinations + i + 1 : upperPosition == -1 ? destinations + i : upperPosition;
            fourth = noDevice ? destinations + i + 1 : lowerPosition == -1 ? destinations + i : lowerPosition;
            break;
        }
        case kDestinationKey:
            // Counted from 0 with no shift, so -1 stands both for no device and for a device
            // without a row.
            fourth = RowPosition(kDestinations, upper);
            break;
        default:
            break;
        }
        WriteMkpKeyRow(out, buttons.GetButtonNumber(i), group, third, fourth);
    }
    out.EmptyLines(2);
}

void CMkpSmallFileWriter::WriteKeypadSection(CPanelFileWriter& out, Side side) const
{
    out.Line(side == kSources ? panelfile::kKeypad : panelfile::kKeypadDestinations);
    for (std::string_view line : panelfile::kKeypadComments)
        out.Line(line);
    // Each group once, in the order of the catalogue, with the 4-character group of the first
    // device that brought it.
    // A device without a group of a table keeps its whole name there; the parts of the devices
    // of a group are the group's, kept by group.
    std::unordered_map<int, std::optional<std::string>> byGroup[2];
    // An id the table does not hold is kept too, as an empty optional, so it is looked up only
    // once. The references returned stay valid while the map grows, as unordered_map does not move
    // its elements.
    const auto tableGroup = [&](int id, int table) -> const std::optional<std::string>& {
        auto known = byGroup[table].find(id);
        if (known == byGroup[table].end())
            known = byGroup[table].emplace(id, mkpsmall::SplitGroup(data_.controller, id, table)).first;
        return known->second;
    };
    std::vector<std::pair<std::string, std::string>> groups;
    std::unordered_set<std::string> kept;
    // The devices of a group of the table mostly stand together, and after the first of them
    // the group is kept: the others of the run are passed over.
    const CMkpRenderCatalogue& catalogue = Rendered(side);
    for (const CMkpRenderCatalogue::Run& run : catalogue.Runs()) {
        for (size_t k = run.begin; k < run.end; ++k) {
            const CMkpRenderCatalogue::Used& used = catalogue.UsedDevices()[k];
            const std::optional<std::string>& group8 = tableGroup(used.group, 0);
            const std::string& name8 = group8 ? *group8 : used.device->name8;
            // The first device to bring an 8-character name also settles its 4-character part;
            // later devices with that name change nothing.
            if (kept.insert(name8).second) {
                const std::optional<std::string>& group4 = tableGroup(used.group4, 1);
                groups.emplace_back(name8, group4 ? *group4 : used.device->name8);
            }
            // The rest of the run has the same group id and so the same name. Without a table
            // group the loop goes on, because each device then brings its own name.
            if (group8)
                break;
        }
    }
    // The device keys and their labels of the side; the key in front is never one of the
    // keypad's.
    const CButtonList& buttons = data_.keys;
    const int selector = side == kSources ? 1 : 2;
    std::vector<std::pair<int, std::string>> deviceKeys;
    for (int entry = 1, count = buttons.GetButtonCount(); entry < count; ++entry) {
        if (buttons.GetFunctionGroup(entry) == kUnitKey)
            deviceKeys.emplace_back(entry, buttons.GetLabel(entry, selector));
    }
    const bool trim = side == kDestinations && family_.model.keypadDestinationTrimsGroup;
    bool written = false;
    for (const auto& [group8, group4] : groups) {
        // Only the comparison is trimmed: a group held as "CAM" and two blanks matches the label
        // "CAM", while the row is still written from the untrimmed name.
        const std::string_view compared = trim ? WithoutTrailingBlanks(group8) : std::string_view(group8);
        for (const auto& [entry, label] : deviceKeys) {
            if (label != compared)
                continue;
            // Padding on the right first keeps short names at the left of their columns, where %8s
            // and %4s alone would push them to the right. Two device keys with the same label give
            // two rows for the group, differing only in the unit.
            out.FormatLine("%8s,%4s,%s", Padded(group8, 8).c_str(), Padded(group4, 4).c_str(),
                           mkpsmall::UnitCode(buttons.GetFunctionNumber(entry)).c_str());
            written = true;
        }
    }
    panelfile::EndKeypadSection(out, written);
}

