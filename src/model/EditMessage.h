#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDeviceList;

// One queued edit. Queue 1 carries deletions of the source/destination catalogue (kind 1 a
// source, kind 4 a destination, name = its 8-character name, text = the group a panel's keypad
// names it by, trimmed, when the list knew it); queue 2 carries edits of the
// controller's level table (kind 7 a level deleted, number1 = its number; kind 8 a level
// renumbered, number1 = new, number2 = old; text = the level's name).
struct edit_message {
    int32_t kind = 0;
    int32_t key = 0;
    std::string name;
    int32_t number1 = 0;
    int32_t number2 = 0;
    std::string text;
};

// The two edit-message queues of the data-store front end, and the replay of queue 1 to the
// stored configuration of every listed panel. Used on the user-interface thread only. Not
// locked: the front end holds the queues and calls them only under its own lock, which keeps a
// send run's reads and writes of configurations from overlapping a replay, and which the replay
// steps take again when they call back into the front end on the same thread.
class CEditMessageQueues {
public:
    enum : int32_t { kSourceDeleted = 1, kDestinationDeleted = 4, kLevelDeleted = 7, kLevelRenumbered = 8 };
    // The catalogue's deletions, and the controller page's level edits.
    static constexpr int kDeletionQueue = 1;
    static constexpr int kLevelEditQueue = 2;

    // A panel editor's replay step: loads the named device's stored configuration, blanks
    // every source and destination that queue 1 names and stores it again when it changed.
    using ReplayFunction = std::function<void(const std::string& deviceName)>;
    // Whether the replay step may change the named device's stored configuration: false passes
    // the device over.
    using ReachFunction = std::function<bool(const std::string& deviceName)>;
    // Runs the replay steps it is given as one: the caller makes them one durable step.
    using StepsRun = std::function<void(const std::function<void()>& steps)>;

    // Every operation takes the queue number first; other numbers than 1 and 2 change nothing.

    // Appends a copy. Its key becomes the queue's next sequence number: compaction merges
    // messages of equal kind and key, and two deletions must never merge, since every
    // deleted name has to reach the panels.
    void QueueEditMessage(int queue, const edit_message& message);
    // 1 and a copy of the message at the index; 0 for an index outside the queue.
    int GetEditMessage(int queue, int index, edit_message& message) const;
    // 1 and the message at the index overwritten (key included); 0 as above.
    int ReplaceEditMessage(int queue, int index, const edit_message& message);
    // Number of messages; -1 for another queue number.
    int GetEditMessageCount(int queue) const;
    void ClearEditMessages(int queue);
    void DiscardEditMessages(int queue) { ClearEditMessages(queue); }

    // Groups queue 1 by kind and key (in queue order); a group that ends deleted keeps its
    // last message, every other group goes. Nothing is done to a queue of at most one.
    void CompactDeletions();

    // The replay step of the editor of a panel model, and what it may reach (none: every panel
    // of the model). Only the panel models are accepted (false otherwise); an empty function
    // removes the model's step.
    bool SetPanelReplay(const std::string& model, ReplayFunction replay, ReachFunction reach = {});
    static bool IsPanelModel(const std::string& model);

    // Queue 1 in a person's words: "the Sources list deleted CAM 1 and VTR; the Destinations
    // list deleted MON 1"; empty for an empty queue.
    std::string DescribeDeletions() const;

    // Told after each listed device of a replay: how many of how many are done.
    using ReplayProgress = std::function<void(int done, int count)>;

    // Compacts queue 1; when anything is left, asks each listed device's display model which
    // devices its replay step may reach, then runs the step of each of those, in slot order, the
    // steps as one run (asOne, when given). Queue 1 is left for the caller to clear.
    void ApplyEditMessagesToPanels(const CDeviceList& devices, const ReplayProgress& progress = {},
                                   const StepsRun& asOne = {});
    // The number of the replay running or last run: the same for every step of one
    // ApplyEditMessagesToPanels, another for the next, so that the steps of one replay can share
    // what none of them changes (the controller's configuration).
    uint64_t ReplayRun() const { return replayRun_; }
    // Whether the replay steps load every panel, also one whose stored configuration the
    // deletions cannot reach (which they otherwise pass over): the replay that passing over
    // must equal. Off unless set.
    void SetReplayEveryPanel(bool every) { replayEveryPanel_ = every; }
    bool ReplaysEveryPanel() const { return replayEveryPanel_; }

private:
    std::vector<edit_message>* Queue(int queue);
    const std::vector<edit_message>* Queue(int queue) const;

    std::vector<edit_message> queue1_;
    std::vector<edit_message> queue2_;
    int32_t nextKey_[2] = {0, 0};
    struct PanelReplay {
        ReplayFunction replay;
        ReachFunction reach;
    };
    std::map<std::string, PanelReplay> replays_;
    uint64_t replayRun_ = 0;
    bool replayEveryPanel_ = false;
};
