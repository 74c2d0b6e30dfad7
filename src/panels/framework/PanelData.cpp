/*
 * Writes and reads panel files section by section. WritePanelFile frames the body with the header,
 * the flash-version section and the end marker; WriteSections fills it by sending each number of
 * the order to WriteCommonSection or to the family's callback. For reading, ReadPanelSections
 * walks the headers and hands the known ones to its callback, and ReadCommonSection tells by its
 * result whether a header was one of the shared ones. CExcludeNames checks the names of exclude
 * rows against the catalogue, and UsedGroupNames gathers the group names in use.
 */
#include "panels/framework/PanelData.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/AuxGridTable.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"

namespace panelfile {

void WriteCommonSection(CPanelFileWriter& out, PanelSection section, const PanelData& panel,
                        const std::string& destinationName)
{
    const PanelFields& fields = panel.fields;
    switch (section) {
    case PanelSection::LogicalToPhysical: WriteLogicalToPhysicalSection(out, panel.levelMap); break;
    case PanelSection::ButtonSource: WriteButtonSourceSection(out, panel.keys, panel.controller.Sources); break;
    case PanelSection::PrimaryOutput:
        WritePrimaryOutputSection(out, destinationName, panel.controller.Destinations);
        break;
    case PanelSection::PanelButtons: WritePanelButtonSection(out, panel.keys, panel.controller.Sources); break;
    case PanelSection::DirectDestination:
        WriteDirectDestinationSection(out, destinationName, panel.controller.Destinations);
        break;
    case PanelSection::Password: WritePasswordSection(out, fields.passCode, fields.passCodeEnabled); break;
    case PanelSection::KeypadOrientation: WriteKeypadOrientationSection(out, fields.keypadOrientation); break;
    case PanelSection::Misc: WriteMiscSection(out, fields.sourceCustomStatus, fields.destCustomStatus); break;
    case PanelSection::SourceExclude:
        // A panel without this list gets no section at all, not even an empty one.
        if (panel.sourceExclude != nullptr)
            WriteExcludeSection(out, kSourceExclude, *panel.sourceExclude);
        break;
    case PanelSection::OutputExclude:
        if (panel.destinationExclude != nullptr)
            WriteExcludeSection(out, kOutputExclude, *panel.destinationExclude);
        break;
    case PanelSection::Template: WriteTemplateSection(out, fields.templateName); break;
    }
}

void WriteSections(CPanelFileWriter& out, const PanelData& panel, PanelSectionOrder order,
                   const FamilySectionWriter& familySection, const std::string& destinationName)
{
    for (const int section : order) {
        // Family numbers must be sorted out before the cast below, as they are not PanelSection
        // values. Without a callback they are skipped and the rest of the order is still written.
        if (section >= kFamilySection) {
            if (familySection)
                familySection(section, out);
        } else {
            WriteCommonSection(out, static_cast<PanelSection>(section), panel, destinationName);
        }
    }
}

void WritePanelFile(CPanelFileWriter& out, const PanelData& panel, const FlashVersionFields& flash,
                    const std::function<void(CPanelFileWriter& out)>& sections)
{
    WriteConfigHeader(out, kBanner);
    WriteFlashVersionSection(out, flash);
    sections(out);
    WriteEndMarker(out, kEndConfig, !panel.file.tightEndMarker);
}

void WritePanelFile(CPanelFileWriter& out, const PanelData& panel, const FlashVersionFields& flash,
                    PanelSectionOrder order, const FamilySectionWriter& familySection,
                    const std::string& destinationName)
{
    // The lambda captures by reference, which holds because the other overload runs it before
    // returning.
    WritePanelFile(out, panel, flash, [&](CPanelFileWriter& body) {
        WriteSections(body, panel, order, familySection, destinationName);
    });
}

void WriteSourceCustomStatusRows(CPanelFileWriter& out, const PanelData& panel)
{
    if (panel.fields.sourceCustomStatus == 1)
        WriteSourceStatusRows(out, panel.controller.SrcCustomStatus);
}

void WriteDestCustomStatusRows(CPanelFileWriter& out, const PanelData& panel)
{
    if (panel.fields.destCustomStatus == 1)
        WriteDestStatusRows(out, panel.controller.DstCustomStatus);
}

// Table groups are only marked while the devices are walked and their names added at the end, so a
// name is trimmed and inserted once per table entry however many devices share it.
std::unordered_set<std::string> UsedGroupNames(const CSrcDestDeviceList& devices, const CControllerCatalogue& controller)
{
    // The group ids the table names, in order, and whether some device uses each; then each used
    // group's name once, as GetGroupPrefix names it.
    const std::vector<GroupName>& table = controller.GetGroups(0);
    // Pairs of group id and table position: after sorting, entries with the same id stand in table
    // order, the first one leading.
    std::vector<std::pair<int, size_t>> ids;
    for (size_t k = 0; k < table.size(); ++k)
        ids.emplace_back(table[k].index, k);
    std::sort(ids.begin(), ids.end());
    // Each device asks for its group: the small ids by a table (the first entry of an id, as
    // the search below finds it), the others by that search.
    constexpr int kTableIds = 1 << 16;
    constexpr size_t kNoEntry = static_cast<size_t>(-1);
    std::vector<size_t> entryOfId;
    // Walking backwards lets the first table entry of a repeated id win: for (5, 0) and (5, 3),
    // position 3 is stored and then overwritten by 0. The largest id below the limit also comes
    // first, so the vector is resized at most once.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        if (id->first < 0 || id->first >= kTableIds)
            continue;
        if (static_cast<size_t>(id->first) >= entryOfId.size())
            entryOfId.resize(static_cast<size_t>(id->first) + 1, kNoEntry);
        entryOfId[static_cast<size_t>(id->first)] = id->second;
    }
    const auto entryOf = [&](int group) {
        if (group >= 0 && static_cast<size_t>(group) < entryOfId.size())
            return entryOfId[static_cast<size_t>(group)];
        // Every id below the limit was entered above, so one past the end of the vector is known
        // to be absent and needs no search.
        if (group >= 0 && group < kTableIds)
            return kNoEntry;
        // Only negative ids and those from 65536 on get here. Position 0 in the key makes the
        // search land on the first entry of the id.
        const auto id = std::lower_bound(ids.begin(), ids.end(), std::pair<int, size_t>(group, 0));
        return id != ids.end() && id->first == group ? id->second : kNoEntry;
    };
    std::vector<bool> used(table.size(), false);
    std::unordered_set<std::string> groups;
    std::string name;
    for (int slot = 0; slot < devices.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = devices.GetDeviceAtSlot(slot);
        // Empty slots and devices with index -1 are not in use and lend no group.
        if (device == nullptr || device->deviceIndex == -1)
            continue;
        if (const size_t entry = entryOf(device->group); entry != kNoEntry) {
            used[entry] = true;
            continue;
        }
        // No group, or one the table does not name: the name as GetGroupPrefix leaves it.
        name = device->name8;
        // The name is rewritten in place, so it has to be a copy of the device's own.
        controller.GetGroupPrefix(device->group, name, 0);
        if (const std::string group = TrimBlanks(name); !group.empty())
            groups.emplace(group);
    }
    for (size_t k = 0; k < table.size(); ++k)
        if (used[k])
            if (const std::string trimmed = TrimBlanks(table[k].name); !trimmed.empty())
                groups.emplace(trimmed);
    return groups;
}

CExcludeNames::CExcludeNames(const CControllerCatalogue& controller, int kind)
    : controller_(controller), devices_(kind == 0 ? controller.Sources : controller.Destinations)
{
}

bool CExcludeNames::Knows(const std::string& name) const
{
    if (name.empty() || name == kNothing)
        return false;
    // A device's own name as the row gives it: the catalogue's look-up, where the walk below
    // would meet that device (the first slot of its index).
    if (const CSrcDestDeviceDef* device = devices_.GetDeviceByName(name);
        device != nullptr && devices_.GetDevice(device->deviceIndex) == device && TrimBlanks(device->name8) == name)
        return true;
    // Built at the first name the shortcut does not settle, then kept for later calls. This const
    // method thus writes a member, so threads sharing one object would need a lock.
    if (!names_) {
        names_.emplace();
        names_->reserve(2 * static_cast<size_t>(devices_.GetSize()));
        // -1 both starts the walk and ends it.
        for (int index = devices_.GetNextDeviceIndex(-1); index != -1; index = devices_.GetNextDeviceIndex(index)) {
            const CSrcDestDeviceDef* device = devices_.GetDevice(index);
            // The lists hold the names as dropped from the panes (8-character names); older files
            // may hold the group form.
            std::string name8 = TrimBlanks(device->name8);
            // A copy goes in first, because GetGroupPrefix then overwrites the same string with
            // the group form.
            names_->insert(name8);
            controller_.GetGroupPrefix(device->group, name8, 0);
            names_->insert(std::move(name8));
        }
    }
    return names_->contains(name);
}

bool IsKnownExcludeName(const CControllerCatalogue& controller, int kind, const std::string& name)
{
    // The name table lives only for this call; for many names keep one CExcludeNames, as
    // ReadCommonSection does for a section's rows.
    return CExcludeNames(controller, kind).Knows(name);
}

bool ReadCommonSection(std::string_view header, CPanelFileReader& in, PanelData& panel)
{
    PanelFields& fields = panel.fields;
    if (header == kFlashVersion) {
        ReadFlashVersionSection(in, fields.header);
    } else if (header == kMisc) {
        ReadMiscSection(in, fields.sourceCustomStatus, fields.destCustomStatus);
    } else if (header == kLogicalToPhysical) {
        ReadLogicalToPhysicalSection(in, panel.levelMap);
    } else if (header == kSourceExclude || header == kOutputExclude) {
        const int kind = header == kSourceExclude ? 0 : 1;
        // With a null list the rows are left unread, yet the header still counts as handled and
        // the result is true.
        if (CAuxGridTable* list = kind == 0 ? panel.sourceExclude : panel.destinationExclude) {
            // One object serves all rows of the section, so its table is built at most once here.
            const CExcludeNames names(panel.controller, kind);
            ReadExcludeSection(in, *list, [&names](const std::string& name) { return names.Knows(name); });
        }
    } else {
        return false;
    }
    return true;
}

// The order of the tests matters: the end and start marks are handled before isKnown is asked, so
// a caller need not list them. An unknown header is passed over even before the start mark, while
// a known one there stops the reading. For example, unknown, start, known, end calls read once;
// known, start, known calls it not at all.
void ReadPanelSections(std::string_view text, const std::function<bool(std::string_view header)>& isKnown,
                       const std::function<void(std::string_view header, CPanelFileReader& in)>& read)
{
    CPanelFileReader in(text);
    bool started = false;
    std::string header;
    // Any result other than 1 ends the loop, so a text without an end mark is read as far as its
    // sections go.
    while (in.ReadSection(header) == 1) {
        if (header == kEndConfig)
            break;
        if (header == kConfigStart) {
            started = true;
            continue;
        }
        if (!isKnown(header))
            continue;
        if (!started)
            break;  // definitions before the start mark: the file gives none
        read(header, in);
    }
}

}  // namespace panelfile
