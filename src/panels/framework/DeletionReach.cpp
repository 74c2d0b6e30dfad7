/*
 * Turns a batch of deletion messages into a list of blank-free names, then tests stored panel text
 * for them. The constructor does all catalogue look-ups, collecting for each deletion its name,
 * the name of the device found under it and possibly its group. Reaches searches a whole stored
 * text and ReachesLine a single line; both ignore blanks inside the text.
 */
#include "panels/framework/DeletionReach.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "controller/ControllerCatalogue.h"
#include "model/EditMessage.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileReader.h"

namespace {

std::string WithoutBlanks(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return c != ' '; });
    return kept;
}

// Whether the text holds the name (which has no blank) with any blanks between its characters.
bool Names(std::string_view text, std::string_view name)
{
    // After a mismatch the search resumes at the next occurrence of the first character, so
    // overlapping starts are tried: AB is found in "AA B" from the second A. The name must not be
    // empty, since front() is undefined then; both callers see to that.
    for (size_t at = text.find(name.front()); at != std::string_view::npos; at = text.find(name.front(), at + 1)) {
        size_t matched = 1;
        for (size_t i = at + 1; matched < name.size() && i < text.size(); ++i) {
            // Only the space character is skipped; a line break in the text ends the attempt
            // unless the name has one there.
            if (text[i] == ' ')
                continue;
            if (text[i] != name[matched])
                break;
            ++matched;
        }
        if (matched == name.size())
            return true;
    }
    return false;
}

}  // namespace

CDeletionReach::CDeletionReach(const std::vector<edit_message>& deletions, const CControllerCatalogue& controller)
{
    std::unordered_set<std::string> groups[2];
    bool groupsMade[2] = {false, false};
    for (const edit_message& deletion : deletions) {
        const bool source = deletion.kind == CEditMessageQueues::kSourceDeleted;
        // Messages of other kinds contribute no names.
        if (!source && deletion.kind != CEditMessageQueues::kDestinationDeleted)
            continue;
        const CSrcDestDeviceList& catalogue = source ? controller.Sources : controller.Destinations;
        std::vector<std::string> named{WithoutBlanks(deletion.name)};
        // The device that has the index the catalogue still gives the name loses its keys too.
        const int index = catalogue.LookupIndexByName(deletion.name);
        if (const CSrcDestDeviceDef* holder = index == -1 ? nullptr : catalogue.GetDevice(index))
            named.push_back(WithoutBlanks(holder->name8));
        // The deleted device's group, when no device is left in it.
        if (const std::string group = TrimBlanks(deletion.text); !group.empty()) {
            const int side = source ? 0 : 1;
            // The used group names are gathered once per side, on the first deletion that needs
            // them, and reused for the rest of the batch.
            if (!std::exchange(groupsMade[side], true))
                groups[side] = panelfile::UsedGroupNames(catalogue, controller);
            // A group still in use is left out, as other devices keep it alive.
            if (!groups[side].contains(group))
                named.push_back(WithoutBlanks(group));
        }
        for (std::string& name : named) {
            // An empty name cannot be searched for, so it makes Reaches answer true for every
            // text.
            everyPanel_ = everyPanel_ || name.empty();
            // A match cannot cross a line break unless the name contains one, so a single such
            // name rules out searching line by line.
            byLines_ = byLines_ && name.find('\n') == std::string::npos;
            names_.push_back(std::move(name));
        }
    }
}

bool CDeletionReach::Reaches(std::string_view stored) const
{
    // This must come before the search, because names_ may then hold an empty name, which Names
    // cannot take.
    if (everyPanel_)
        return true;
    return std::any_of(names_.begin(), names_.end(), [stored](const std::string& name) { return Names(stored, name); });
}

bool CDeletionReach::ReachesLine(std::string_view line) const
{
    // Empty names are skipped here, so everyPanel_ has no effect on a line's answer.
    return std::any_of(names_.begin(), names_.end(),
                       [line](const std::string& name) { return !name.empty() && Names(line, name); });
}
