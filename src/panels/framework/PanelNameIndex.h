#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "store/TsxDataStore.h"

class CDeletionReach;

// What each panel's stored configuration can name, kept in memory while the stored bytes are the
// ones it was made from (their mark, CTsxDataStore::StoredMark), so that a deletion's replay finds
// the panels it may change without reading every panel's bytes.
//
// A deletion reaches a text where one of its lines holds a name it looks for, blanks between the
// name's characters or not (CDeletionReach::ByLines): a panel is kept as the lines of its text. A
// panel file repeats what many others hold (the catalogue's device rows of its keypad's groups):
// each line is kept once for all panels, and so is each run of lines, cut where a line's hash says
// (the same rows are cut alike in every panel); a panel is the list of its runs.
//
// Made from the bytes a writer stores (PanelStored: editors, send runs, pastes, imports, the
// replay itself), which the writer hands over and the index's own thread takes in; from a read of
// the listed panels ahead of need on that thread (ReadAhead: after the store opens and a
// document's devices come); and by the replay for what neither made yet or what another path
// changed since (MayChange reads it and keeps it). Any thread. The store's lock is never waited
// for while the index's locks are held; the store calls PanelStored and StoreOpened under it.
class CPanelNameIndex final : public PanelTextWatcher {
public:
    // The store must outlive the index's use of it: Stop before it goes.
    explicit CPanelNameIndex(CTsxDataStore& store);
    ~CPanelNameIndex() override;
    CPanelNameIndex(const CPanelNameIndex&) = delete;
    CPanelNameIndex& operator=(const CPanelNameIndex&) = delete;

    // The writer's bytes are copied and taken in on the index's thread: the writer pays a copy.
    // Beyond kMostHanded bytes waiting, a panel is left to be read again instead.
    void PanelStored(const std::string& name, std::string_view bytes, uint64_t mark) override;
    // Every mark is new: the listed panels are read ahead again.
    void StoreOpened() override { ReadAhead(); }
    static constexpr size_t kMostHanded = 256u << 20;

    // Asks for the stored configuration of every listed panel not kept from its stored bytes to
    // be read, one at a time under the store's lock, on the index's thread, and the panels no
    // longer listed to be forgotten; a read ahead under way starts again. Returns at once.
    void ReadAhead();
    // Ends the index's thread, waiting for it; nothing is taken in from then on. Not called under
    // the store's lock.
    void Stop();
    // Until what was handed over and asked for is taken in (for the tests and benchmarks). Not
    // called under the store's lock.
    void WaitUntilIdle();

    // What one replay's deletions find among the kept runs, worked out at its first panel; a
    // replay holds one for all its panels.
    struct Found {
        bool made = false;
        uint64_t version = 0;    // the panels kept up to it are answered by runs
        std::vector<bool> runs;  // by run, whether one of its lines is reached
    };
    // CDeletionReach::Reaches of the device's stored configuration, as the replay asks it: true
    // where there is no object, false where its bytes are empty or cannot be read. Answered from
    // what is kept, or handed over, where the mark says it still holds; otherwise the bytes are
    // read (as the replay reads them) and kept. Called on the replay's thread, under the store's
    // lock.
    bool MayChange(const std::string& name, const CDeletionReach& reach, Found& found);

    // For the tests: the stored configurations the index read itself so far (ahead or for a
    // replay), and whether it keeps the named panel from the stored bytes.
    uint64_t Reads() const { return reads_.load(std::memory_order_relaxed); }
    bool Keeps(const std::string& name) const;

private:
    struct Line {
        std::string text;
        uint64_t hash = 0;
        uint32_t uses = 0;  // in the runs kept
    };
    struct Run {
        std::vector<uint32_t> lines;
        uint64_t hash = 0;
        uint32_t uses = 0;  // in the panels kept
    };
    struct Panel {
        uint64_t mark = 0;
        uint64_t version = 0;  // when it was kept
        bool empty = false;
        std::vector<uint32_t> runs;
    };
    struct Handed {
        uint64_t mark = 0;
        std::string bytes;
    };

    // Keeps the panel as the bytes with that mark give it, unless a later mark is kept already.
    void Keep(const std::string& name, std::string_view bytes, uint64_t mark);
    bool KeptAs(const std::string& name, uint64_t mark) const;
    // The runs of a text, each taken (its use counted).
    std::vector<uint32_t> TakeRuns(std::string_view bytes);
    uint32_t TakeRun(const std::vector<uint32_t>& lines);
    uint32_t LineOf(std::string_view text, uint64_t hash);
    void Release(const std::vector<uint32_t>& runs);
    bool RunReached(uint32_t run, const CDeletionReach& reach) const;

    // The index's thread: what is handed over, then a read ahead when asked, until stopped.
    void Work();
    void StartWork();
    // Takes in what is handed over; false once stopped.
    bool TakeHanded();
    // One read ahead, until it is done or asked again.
    void ReadAheadPass(uint64_t pass);

    CTsxDataStore& store_;
    // What is kept.
    mutable std::mutex mutex_;
    std::unordered_multimap<uint64_t, uint32_t> lineIds_;  // by the hash of their text
    std::vector<Line> lines_;
    std::vector<uint32_t> freeLines_;
    std::unordered_multimap<uint64_t, uint32_t> runIds_;  // by the hash of their lines
    std::vector<Run> runs_;
    std::vector<uint32_t> freeRuns_;
    std::unordered_map<std::string, Panel> panels_;
    uint64_t version_ = 0;
    std::atomic<uint64_t> reads_{0};
    // The thread's work: what writers handed over, the read aheads asked for and done, whether
    // the thread is busy or stopped.
    std::mutex workMutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::unordered_map<std::string, Handed> handed_;
    size_t handedBytes_ = 0;
    uint64_t asks_ = 0;
    uint64_t done_ = 0;
    bool busy_ = false;
    bool stopped_ = false;
    std::thread thread_;
};
