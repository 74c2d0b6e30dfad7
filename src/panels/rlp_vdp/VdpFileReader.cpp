/*
 * Reads a VDP panel file's text into the panel's fields, level map and four grids. Read walks the
 * text section by section and hands each known header to ReadSection, which fills plain fields
 * directly and sends the four list sections to ReadNameSection or ReadKeypadSection. Those two
 * check what the file names against the controller's catalogue, leave the cells of unknown names
 * empty and note the names in the CVdpLeftOut object. The notes and the cached group names are
 * kept per side, indexed by the 1 or 2 that SideOf returns, and belong to the caller.
 */
#include "panels/rlp_vdp/VdpFileReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "controller/ControllerCatalogue.h"
#include "model/AuxGridTable.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/rlp_vdp/VdpFileSections.h"

namespace {

// Cuts text to the field limit and leaves shorter text as it is.
std::string Bounded(std::string text)
{
    if (text.size() > vdpfile::kMaxFieldChars)
        text.resize(vdpfile::kMaxFieldChars);
    return text;
}

}  // namespace

// --- the notes -------------------------------------------------------------------------------

bool CVdpLeftOut::Names(int side, std::string_view name) const
{
    // The side is checked by at(), which throws std::out_of_range for a side without a slot.
    return names_.at(static_cast<size_t>(side)).count(name) != 0;
}

bool CVdpLeftOut::Groups(int side, std::string_view group) const
{
    return groups_.at(static_cast<size_t>(side)).count(group) != 0;
}

// Returns the cached set of used group names for a side, rebuilding it only when something it
// depends on has changed. The reference points into the cache, so a later call for the same side
// may change the set behind it.
const std::unordered_set<std::string>& CVdpGroupNames::Of(const CControllerCatalogue& controller, int side)
{
    Side& known = sides_.at(static_cast<size_t>(side));
    const CSrcDestDeviceList& catalogue = side == 1 ? controller.Sources : controller.Destinations;
    const std::vector<GroupName>& table = controller.GetGroups(0);
    const auto same = [](const GroupName& a, const GroupName& b) {
        return a.index == b.index && a.extensionSize == b.extensionSize && a.name == b.name;
    };
    const int hexNames = CConfNameFormatter::UseHexNames();
    // Three things make the cached set stale: a new catalogue stamp, a switch of the hex-name
    // setting, or a group table that differs in any entry. The four-iterator std::equal also
    // reports tables of different length as unequal, so an added or removed group counts as a
    // change.
    if (known.stamp != catalogue.Stamp() || known.hexNames != hexNames ||
        !std::equal(table.begin(), table.end(), known.table.begin(), known.table.end(), same)) {
        // The names are built before the keys are stored, so if the building throws, the old keys
        // remain and the next call tries again.
        known.names = panelfile::UsedGroupNames(catalogue, controller);
        known.stamp = catalogue.Stamp();
        known.hexNames = hexNames;
        known.table = table;
    }
    return known.names;
}

// --- the reader ------------------------------------------------------------------------------

CVdpFileReader::CVdpFileReader(const VdpModelRow& model, PanelData& panel, const VdpGrids& grids,
                               CVdpLeftOut& leftOut, CVdpGroupNames& groupNames)
    : data_(panel), panel_{model, grids, panel.controller}, leftOut_(leftOut), groupNames_(groupNames)
{
}

bool CVdpFileReader::IsKnownSection(std::string_view header)
{
    // These are the eight headers ReadSection has a branch for; keep the two in step. The
    // passed-over headers count as known too, although nothing is read from them.
    static constexpr std::string_view kRead[] = {
        panelfile::kFlashVersion, panelfile::kPassword,           panelfile::kSourceDefinitions,
        panelfile::kPrimaryOutput, panelfile::kKeypad,            panelfile::kKeypadDestinations,
        panelfile::kKeypadOrientation, panelfile::kLogicalToPhysical,
    };
    const auto in = [header](const auto& headers) {
        return std::find(std::begin(headers), std::end(headers), header) != std::end(headers);
    };
    return in(kRead) || in(panelfile::kPassedOverSections);
}

void CVdpFileReader::Read(std::string_view text)
{
    // The notes describe one reading only, so those of an earlier file must go before the first
    // section adds new ones.
    leftOut_.Clear();
    panelfile::ReadPanelSections(
        text, [](std::string_view header) { return IsKnownSection(header); },
        [this](std::string_view header, CPanelFileReader& in) { ReadSection(header, in); });
}

void CVdpFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    PanelFields& fields = data_.fields;
    if (header == panelfile::kFlashVersion) {
        panelfile::FlashVersionFields& flash = fields.header;
        panelfile::ReadFlashVersionSection(in, flash);
        // The panels take 20 characters; a longer value is damage that must not grow the file.
        for (std::string* value : {&flash.fileFormat, &flash.customerName, &flash.systemName, &flash.fileDate,
                                   &flash.fileRevision, &flash.nodeId})
            *value = Bounded(std::move(*value));
    } else if (header == panelfile::kPassword) {
        panelfile::ReadPasswordSection(in, fields.passCode, fields.passCodeEnabled);
        // Only the code's text is cut to the limit; the enabled flag stays as read.
        fields.passCode = Bounded(std::move(fields.passCode));
    } else if (header == panelfile::kSourceDefinitions) {
        ReadNameSection(in, VdpGrid::Sources);
    } else if (header == panelfile::kPrimaryOutput) {
        ReadNameSection(in, VdpGrid::Destinations);
    } else if (header == panelfile::kKeypad) {
        ReadKeypadSection(in, VdpGrid::SourceGroups);
    } else if (header == panelfile::kKeypadDestinations) {
        ReadKeypadSection(in, VdpGrid::DestGroups);
    } else if (header == panelfile::kKeypadOrientation) {
        panelfile::ReadKeypadOrientationSection(in, fields.keypadOrientation);
        fields.keypadOrientation = Bounded(std::move(fields.keypadOrientation));
    } else if (header == panelfile::kLogicalToPhysical) {
        vdpfile::ReadLevelMap(in, data_.levelMap);
    }
    // The other known sections are passed over by the header search.
}

// Fills a source or destination grid from a name section, in three passes over the rows collected
// from the file. Only rows the section supplies are written, so the others keep the cells they
// had.
void CVdpFileReader::ReadNameSection(CPanelFileReader& in, VdpGrid grid)
{
    const int side = SideOf(grid);
    const vdpfile::CatalogueNames names(panel_.Catalogue(side));
    CAuxGridTable& table = panel_.Grid(grid);
    const int lastRow = panel_.model.RowCount(grid);
    // The rows first, then their names looked up one after another, then the cells: a look-up
    // is a walk into the catalogue's tables, and the walks of a whole section go faster one
    // after another than each between the reading of two rows.
    struct Row {
        int row;
        // Both views point into the file's text, which must therefore outlive the collected rows.
        std::string_view name8;  // as the file has it (a view of the text)
        std::string_view trimmed;
        const CSrcDestDeviceDef* device;
    };
    std::vector<Row> rows;
    // A negative count would turn into a huge size_t, hence the floor of 0.
    rows.reserve(static_cast<size_t>(std::max(lastRow, 0)));
    // The custom-status rows other families append end what this panel reads.
    vdpfile::ReadNameRows(in, true, lastRow, [&rows](int row, std::string_view name8, std::string_view) {
        rows.push_back({row, name8, vdpfile::Trimmed(name8), nullptr});
    });
    for (Row& row : rows) {
        // The marker for an unassigned row is not looked up; its device stays null, which later
        // empties the cells.
        if (row.trimmed != panelfile::kNothing)
            row.device = names.Find(row.name8, row.trimmed);
    }
    for (const Row& row : rows) {
        // Only a real name without a device is noted; a blank field or the marker is an ordinary
        // empty row. The note holds the trimmed name cut to the field limit.
        if (row.device == nullptr && !row.trimmed.empty() && row.trimmed != panelfile::kNothing)
            leftOut_.names_[static_cast<size_t>(side)].insert(Bounded(std::string(row.trimmed)));
        // The catalogue's names: what the file names, in the filling the drops and the writer use.
        CAuxGridTable::SetCellText(&table, row.row, 1, row.device ? row.device->name8 : std::string());
        // The short name also comes from the catalogue, so a different one in the file is
        // replaced.
        CAuxGridTable::SetCellText(&table, row.row, 2, row.device ? row.device->name4 : std::string());
    }
}

// Fills a keypad grid with group names, accepting only groups in use on that side. Unlike the
// device lists, both names are kept as the file has them, apart from trimming and the limit on the
// short one.
void CVdpFileReader::ReadKeypadSection(CPanelFileReader& in, VdpGrid grid)
{
    const int side = SideOf(grid);
    // Fetched once for the section, as Of compares the whole group table at each call.
    const std::unordered_set<std::string>& groups = groupNames_.Of(panel_.controller, side);
    CAuxGridTable& table = panel_.Grid(grid);
    std::set<std::string, std::less<>>& leftOut = leftOut_.groups_[static_cast<size_t>(side)];
    // The rows go by position; the unit field is not looked at.
    vdpfile::ReadNameRows(in, false, panel_.model.RowCount(grid),
                          [&](int row, std::string_view name8, std::string_view name4) {
                              std::string group8 = TrimBlanks(name8);
                              std::string group4 = Bounded(TrimBlanks(name4));
                              // An unknown group empties both cells, so no short name is left
                              // without its group. The name has to be noted before it is cleared;
                              // a blank one is not noted.
                              if (groups.count(group8) == 0) {
                                  if (!group8.empty())
                                      leftOut.insert(group8);
                                  group8.clear();
                                  group4.clear();
                              }
                              CAuxGridTable::SetCellText(&table, row, 1, group8);
                              CAuxGridTable::SetCellText(&table, row, 2, group4);
                          });
}
