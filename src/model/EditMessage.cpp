/*
 * Keeps two numbered queues of edit messages and, when queue 1 still holds something after
 * compaction, runs replays on panel devices. Messages enter through QueueEditMessage, which gives
 * them their keys, and can be read or replaced by index. ApplyEditMessagesToPanels compacts queue
 * 1, picks the listed devices whose model has a replay registered through SetPanelReplay, and only
 * then runs those replays.
 */
#include "model/EditMessage.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "model/DeviceList.h"
#include "model/ModelNames.h"
#include "platform/Format.h"

namespace {

bool IsDeletion(int32_t kind)
{
    return kind == CEditMessageQueues::kSourceDeleted || kind == CEditMessageQueues::kDestinationDeleted;
}

// Kinds that undo a deletion of the same key.
bool IsRestore(int32_t kind)
{
    return kind == 3 || kind == 6;
}

}  // namespace

std::vector<edit_message>* CEditMessageQueues::Queue(int queue)
{
    // Any number but 1 or 2 gives nullptr, which the callers turn into 0, -1 or no action.
    return queue == 1 ? &queue1_ : queue == 2 ? &queue2_ : nullptr;
}

const std::vector<edit_message>* CEditMessageQueues::Queue(int queue) const
{
    return queue == 1 ? &queue1_ : queue == 2 ? &queue2_ : nullptr;
}

void CEditMessageQueues::QueueEditMessage(int queue, const edit_message& message)
{
    std::vector<edit_message>* messages = Queue(queue);
    if (messages == nullptr) {
        return;
    }
    messages->push_back(message);
    // The caller's key is overwritten in the stored copy. Each queue counts its own keys, and the
    // null check above keeps queue - 1 at 0 or 1.
    messages->back().key = nextKey_[queue - 1]++;
}

int CEditMessageQueues::GetEditMessage(int queue, int index, edit_message& message) const
{
    const std::vector<edit_message>* messages = Queue(queue);
    if (messages == nullptr || index < 0 || index >= static_cast<int>(messages->size())) {
        return 0;
    }
    message = (*messages)[index];
    return 1;
}

// Stores the message whole, key included, so a caller that wants the entry to keep its key passes
// the one it read.
int CEditMessageQueues::ReplaceEditMessage(int queue, int index, const edit_message& message)
{
    std::vector<edit_message>* messages = Queue(queue);
    if (messages == nullptr || index < 0 || index >= static_cast<int>(messages->size())) {
        return 0;
    }
    (*messages)[index] = message;
    return 1;
}

int CEditMessageQueues::GetEditMessageCount(int queue) const
{
    const std::vector<edit_message>* messages = Queue(queue);
    return messages == nullptr ? -1 : static_cast<int>(messages->size());
}

void CEditMessageQueues::ClearEditMessages(int queue)
{
    if (std::vector<edit_message>* messages = Queue(queue)) {
        messages->clear();
    }
}

void CEditMessageQueues::CompactDeletions()
{
    // A queue of one message stays as it is, whatever its kind.
    if (queue1_.size() <= 1) {
        return;
    }
    std::vector<edit_message> rest = queue1_;
    std::vector<edit_message> result;
    while (!rest.empty()) {
        // Taken by value, since the front message is itself erased at the end of the pass, which
        // is also what makes the loop end.
        const int32_t kind = rest.front().kind;
        const int32_t key = rest.front().key;
        bool deleted = false;
        const edit_message* last = nullptr;
        for (const edit_message& message : rest) {
            if (message.kind != kind || message.key != key) {
                continue;
            }
            if (IsDeletion(message.kind)) {
                deleted = true;
            } else if (IsRestore(message.kind)) {
                deleted = false;
            }
            last = &message;
        }
        // Must come before the erase below, because last points into rest. A group leaves at most
        // its latest message, and groups keep the order in which they first appear.
        if (deleted) {
            result.push_back(*last);
        }
        std::erase_if(rest, [kind, key](const edit_message& m) { return m.kind == kind && m.key == key; });
    }
    queue1_ = std::move(result);
}

namespace {

std::string TrimmedName(std::string name)
{
    // With nothing but spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // name goes; min then keeps the second erase in range.
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
    return name;
}

}  // namespace

std::string CEditMessageQueues::DescribeDeletions() const
{
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const edit_message& message : queue1_) {
        std::vector<std::string>* names = message.kind == kSourceDeleted        ? &sources
                                          : message.kind == kDestinationDeleted ? &destinations
                                                                                : nullptr;
        // Compared after trimming, so "CAM 1" and "CAM 1 " are named once, at the first one's
        // place.
        if (names && std::find(names->begin(), names->end(), TrimmedName(message.name)) == names->end())
            names->push_back(TrimmedName(message.name));
    }
    std::string text;
    if (!sources.empty())
        text = "the Sources list deleted " + velk::ListInWords(sources);
    if (!destinations.empty())
        text += (text.empty() ? "" : "; ") + std::string("the Destinations list deleted ") + velk::ListInWords(destinations);
    return text;
}

bool CEditMessageQueues::IsPanelModel(const std::string& model)
{
    // Every panel's stored configuration names sources and destinations.
    return CModelNames::IsPanelModel(model);
}

bool CEditMessageQueues::SetPanelReplay(const std::string& model, ReplayFunction replay, ReachFunction reach)
{
    if (!IsPanelModel(model)) {
        return false;
    }
    // An empty replay unregisters the model; an empty reach lets the replay run on every listed
    // device of that model.
    if (replay) {
        replays_[model] = {std::move(replay), std::move(reach)};
    } else {
        replays_.erase(model);
    }
    return true;
}

void CEditMessageQueues::ApplyEditMessagesToPanels(const CDeviceList& devices, const ReplayProgress& progress,
                                                   const StepsRun& asOne)
{
    CompactDeletions();
    if (queue1_.empty()) {
        return;
    }
    ++replayRun_;
    // First the devices whose steps may change them; the walk of every device reads only.
    const int count = devices.GetCount();
    int done = 0;
    std::vector<std::pair<std::string, const PanelReplay*>> reached;
    std::string name;
    for (int slot = devices.GetNextDevice(-1, name); slot >= 0; slot = devices.GetNextDevice(slot, name)) {
        if (progress)
            progress(done++, 2 * count);
        const CQrtData* header = devices.GetDeviceHeader(name);
        if (header == nullptr) {
            continue;
        }
        const auto replay = replays_.find(header->GetModel());
        // A copy of the name: the steps may use the list.
        if (replay != replays_.end() && (!replay->second.reach || replay->second.reach(name)))
            reached.emplace_back(name, &replay->second);
    }
    const auto steps = [&] {
        for (size_t i = 0; i < reached.size(); ++i) {
            // Gathering fills the first half of the scale and replaying the second: with 10
            // devices and 4 reached, the steps report 10, 12, 15 and 17 of 20.
            if (progress)
                progress(count + static_cast<int>(i * static_cast<size_t>(count) / reached.size()), 2 * count);
            reached[i].second->replay(reached[i].first);
        }
    };
    // The steps refer to locals of this call, so asOne has to run them before it returns; it is
    // called even when no device was reached.
    if (asOne)
        asOne(steps);
    else
        steps();
}
