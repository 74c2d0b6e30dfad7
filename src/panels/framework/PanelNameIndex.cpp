/*
 * Keeps panel texts as shared runs of shared lines and answers from them whether a deletion
 * reaches a panel. Writers queue copies of their bytes; the worker thread drains that queue
 * through TakeHanded into Keep, then reads the listed panels whose kept mark is out of date.
 * MayChange tries the queue, then the kept panels, and last reads the store and keeps the result.
 * workMutex_ guards the queue and the thread's state, mutex_ guards the kept tables; the two are
 * never held together, and neither is held during a call to the store.
 */
#include "panels/framework/PanelNameIndex.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

#include "model/DeviceList.h"
#include "model/ModelNames.h"
#include "panels/framework/DeletionReach.h"

namespace {

// A run ends after a line whose hash ends in these bits (about one line in 32), or at the most
// lines a run holds.
constexpr uint64_t kRunCut = 31;
// Bounds a run when none of its lines has a hash that cuts.
constexpr size_t kMostLines = 256;

uint64_t LineHash(std::string_view line)
{
    return std::hash<std::string_view>{}(line);
}

uint64_t RunHash(const std::vector<uint32_t>& lines)
{
    uint64_t hash = 14695981039346656037ull;  // FNV-1a over the line numbers
    for (const uint32_t line : lines) {
        hash ^= line;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A free place of a table, or a new one at its end.
template <class Item>
uint32_t Place(std::vector<Item>& items, std::vector<uint32_t>& free)
{
    // Tables never shrink, and freed places are reused, so the numbers held by runs and panels
    // stay valid as long as they are counted.
    if (!free.empty()) {
        const uint32_t place = free.back();
        free.pop_back();
        return place;
    }
    items.emplace_back();
    return static_cast<uint32_t>(items.size() - 1);
}

// The place's entry of a table found by hash taken out.
void Forget(std::unordered_multimap<uint64_t, uint32_t>& ids, uint64_t hash, uint32_t place)
{
    // Several places can share a hash, so the entry is chosen by its place. The return right after
    // the erase keeps the loop from stepping on an erased iterator.
    for (auto [same, end] = ids.equal_range(hash); same != end; ++same) {
        if (same->second == place) {
            ids.erase(same);
            return;
        }
    }
}

}  // namespace

CPanelNameIndex::CPanelNameIndex(CTsxDataStore& store) : store_(store) {}

CPanelNameIndex::~CPanelNameIndex()
{
    Stop();
}

void CPanelNameIndex::PanelStored(const std::string& name, std::string_view bytes, uint64_t mark)
{
    {
        std::lock_guard lock(workMutex_);
        if (stopped_)
            return;
        Handed& handed = handed_[name];
        // A text still waiting for this panel is replaced, so its size comes off first: with 300
        // bytes waiting, 100 of them this panel's, a new text of 120 leaves 320. For a new entry
        // this takes off 0.
        handedBytes_ -= handed.bytes.size();
        if (handedBytes_ + bytes.size() > kMostHanded) {
            // Too much waits: the panel's stored bytes are read again instead.
            handed_.erase(name);
            ++asks_;
        } else {
            handed.mark = mark;
            handed.bytes.assign(bytes.data(), bytes.size());
            handedBytes_ += bytes.size();
        }
        StartWork();
    }
    work_.notify_one();
}

void CPanelNameIndex::ReadAhead()
{
    {
        std::lock_guard lock(workMutex_);
        if (stopped_)
            return;
        ++asks_;
        StartWork();
    }
    work_.notify_one();
}

void CPanelNameIndex::StartWork()
{
    // Called with workMutex_ held and stopped_ found false, so two callers cannot both start the
    // thread and none starts once Stop has set the flag.
    if (!thread_.joinable())
        thread_ = std::thread([this] { Work(); });
}

void CPanelNameIndex::Stop()
{
    {
        std::lock_guard lock(workMutex_);
        stopped_ = true;
        handed_.clear();
        handedBytes_ = 0;
    }
    work_.notify_all();
    idle_.notify_all();
    // Joined without the lock, because the thread must take workMutex_ to see stopped_.
    if (thread_.joinable())
        thread_.join();
}

void CPanelNameIndex::WaitUntilIdle()
{
    std::unique_lock lock(workMutex_);
    // busy_ covers a text that has left handed_ but is not kept yet; an empty queue alone would
    // not mean idle.
    idle_.wait(lock, [this] { return stopped_ || (!busy_ && handed_.empty() && asks_ == done_); });
}

void CPanelNameIndex::Work()
{
    for (;;) {
        uint64_t pass = 0;
        bool readAhead = false;
        {
            std::unique_lock lock(workMutex_);
            work_.wait(lock, [this] { return stopped_ || !handed_.empty() || asks_ != done_; });
            if (stopped_)
                return;
            busy_ = true;
            // Remembers which ask this pass answers. An ask that comes later makes asks_ differ
            // from it, and the pass then ends without being marked done.
            pass = asks_;
            readAhead = asks_ != done_;
        }
        if (!TakeHanded())
            return;
        if (readAhead)
            ReadAheadPass(pass);
        std::lock_guard lock(workMutex_);
        busy_ = false;
        if (handed_.empty() && asks_ == done_)
            idle_.notify_all();
    }
}

bool CPanelNameIndex::TakeHanded()
{
    for (;;) {
        std::string name;
        Handed handed;
        {
            std::lock_guard lock(workMutex_);
            if (stopped_)
                return false;
            if (handed_.empty())
                return true;
            // One text is taken out at a time and the lock is given up before Keep, so writers do
            // not wait while lines are hashed. A replay asking for the panel in between finds it
            // in neither place and reads the store; the Keep that comes second then does nothing,
            // as the mark is already there.
            auto taken = handed_.extract(handed_.begin());
            handedBytes_ -= taken.mapped().bytes.size();
            name = std::move(taken.key());
            handed = std::move(taken.mapped());
        }
        Keep(name, handed.bytes, handed.mark);
    }
}

void CPanelNameIndex::ReadAheadPass(uint64_t pass)
{
    // The walk goes over a copy of the list, from -1 until a negative slot comes back.
    const CDeviceList devices = store_.CopyDeviceList();
    std::vector<std::string> listed;
    std::string name;
    for (int slot = devices.GetNextDevice(-1, name); slot >= 0; slot = devices.GetNextDevice(slot, name)) {
        const CQrtData* header = devices.GetDeviceHeader(name);
        if (header != nullptr && CModelNames::IsPanelModel(header->GetModel()))
            listed.push_back(name);
    }
    {
        const std::unordered_set<std::string> kept(listed.begin(), listed.end());
        std::lock_guard lock(mutex_);
        for (auto panel = panels_.begin(); panel != panels_.end();) {
            if (kept.contains(panel->first)) {
                ++panel;
                continue;
            }
            // The counts must be given back before the erase, which would otherwise leave the
            // panel's runs and lines in the tables for good.
            Release(panel->second.runs);
            panel = panels_.erase(panel);
        }
    }
    std::string bytes;
    for (const std::string& panel : listed) {
        // What writers hand over meanwhile comes first; a new ask starts the read again.
        if (!TakeHanded())
            return;
        {
            std::lock_guard lock(workMutex_);
            if (asks_ != pass)
                return;
        }
        // The mark is fetched before KeptAs takes mutex_, which keeps to the lock order.
        if (KeptAs(panel, store_.StoredMark(panel)))
            continue;
        uint64_t mark = 0;
        if (!store_.PeekDeviceData(panel, bytes, mark))
            continue;
        reads_.fetch_add(1, std::memory_order_relaxed);
        Keep(panel, bytes, mark);
    }
    // If another ask came in, done_ stays behind asks_ and Work starts a new pass at once.
    std::lock_guard lock(workMutex_);
    if (asks_ == pass)
        done_ = pass;
}

bool CPanelNameIndex::MayChange(const std::string& name, const CDeletionReach& reach, Found& found)
{
    // A reach that does not work by lines, or a stored mark of 0, goes straight to the read at the
    // end.
    if (const uint64_t mark = reach.ByLines() ? store_.StoredMark(name) : 0; mark != 0) {
        {
            // Handed over and not taken in yet: the bytes are at hand.
            std::lock_guard lock(workMutex_);
            if (const auto handed = handed_.find(name); handed != handed_.end() && handed->second.mark == mark)
                return !handed->second.bytes.empty() && reach.Reaches(handed->second.bytes);
        }
        std::lock_guard lock(mutex_);
        if (!found.made) {
            found.made = true;
            found.version = version_;
            std::vector<bool> lines(lines_.size(), false);
            for (size_t line = 0; line < lines_.size(); ++line)
                lines[line] = lines_[line].uses > 0 && reach.ReachesLine(lines_[line].text);
            found.runs.assign(runs_.size(), false);
            for (size_t run = 0; run < runs_.size(); ++run)
                found.runs[run] = std::any_of(runs_[run].lines.begin(), runs_[run].lines.end(),
                                              [&lines](uint32_t line) { return lines[line]; });
        }
        const auto kept = panels_.find(name);
        if (kept != panels_.end() && kept->second.mark == mark) {
            const Panel& panel = kept->second;
            if (panel.empty)
                return false;
            if (reach.EveryPanel())
                return true;
            // The runs of a panel kept since were not there to be found: each is looked at.
            const bool foundRuns = panel.version <= found.version;
            // A panel no newer than the table has held its runs ever since, so their places cannot
            // have been freed and reused. A newer panel may sit on reused places, where the
            // table's answer would belong to another run.
            return std::any_of(panel.runs.begin(), panel.runs.end(), [&](uint32_t run) {
                return foundRuns && run < found.runs.size() ? found.runs[run] : RunReached(run, reach);
            });
        }
    }
    // Not kept from the stored bytes: read as the replay reads them.
    std::string bytes;
    bool unreadable = false;
    uint64_t mark = 0;
    if (store_.ReadDeviceData(name, bytes, &unreadable, &mark) != 1)
        return true;
    reads_.fetch_add(1, std::memory_order_relaxed);
    if (!unreadable)
        Keep(name, bytes, mark);
    return !bytes.empty() && reach.Reaches(bytes);
}

bool CPanelNameIndex::Keeps(const std::string& name) const
{
    return KeptAs(name, store_.StoredMark(name));
}

bool CPanelNameIndex::KeptAs(const std::string& name, uint64_t mark) const
{
    std::lock_guard lock(mutex_);
    const auto kept = panels_.find(name);
    return mark != 0 && kept != panels_.end() && kept->second.mark == mark;
}

void CPanelNameIndex::Keep(const std::string& name, std::string_view bytes, uint64_t mark)
{
    // Mark 0 also stands for an entry not filled yet, so bytes with that mark could never be
    // matched to the store again.
    if (mark == 0)
        return;
    std::lock_guard lock(mutex_);
    Panel& panel = panels_[name];
    // Marks only grow: a later one kept is not put back.
    if (panel.mark >= mark)
        return;
    // Taken before the old ones are let go: the runs both share stay.
    std::vector<uint32_t> runs = TakeRuns(bytes);
    Release(panel.runs);
    panel = {mark, ++version_, bytes.empty(), std::move(runs)};
}

std::vector<uint32_t> CPanelNameIndex::TakeRuns(std::string_view bytes)
{
    std::vector<uint32_t> taken;
    std::vector<uint32_t> run;
    for (size_t at = 0; at < bytes.size();) {
        // The last line may lack its LF, and find then gives npos, cut down to the size. "a\r\nb"
        // gives "a\r" and "b"; a final LF adds no empty line after it.
        const size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        const uint64_t hash = LineHash(line);
        run.push_back(LineOf(line, hash));
        // Cuts where the low five bits are all set: a hash ending in 63 does (63 & 31 = 31), one
        // ending in 62 does not (30). As the cut depends on the line itself, an inserted row
        // usually changes only the run around it.
        if ((hash & kRunCut) == kRunCut || run.size() >= kMostLines) {
            taken.push_back(TakeRun(run));
            run.clear();
        }
    }
    if (!run.empty())
        taken.push_back(TakeRun(run));
    return taken;
}

// A line new to the index is counted in by the run it is taken into, which is new as well.
uint32_t CPanelNameIndex::LineOf(std::string_view text, uint64_t hash)
{
    // An equal hash is only a hint; the text decides.
    for (auto [same, end] = lineIds_.equal_range(hash); same != end; ++same)
        if (lines_[same->second].text == text)
            return same->second;
    const uint32_t place = Place(lines_, freeLines_);
    lines_[place] = {std::string(text), hash, 0};
    lineIds_.emplace(hash, place);
    return place;
}

uint32_t CPanelNameIndex::TakeRun(const std::vector<uint32_t>& lines)
{
    const uint64_t hash = RunHash(lines);
    for (auto [same, end] = runIds_.equal_range(hash); same != end; ++same) {
        // An equal list means that all its lines were already counted by this run, so only the
        // run's own count rises.
        if (runs_[same->second].lines == lines) {
            ++runs_[same->second].uses;
            return same->second;
        }
    }
    const uint32_t place = Place(runs_, freeRuns_);
    runs_[place] = {lines, hash, 1};
    // A line that occurs twice in the run is counted twice, and Release takes it off twice.
    for (const uint32_t line : lines)
        ++lines_[line].uses;
    runIds_.emplace(hash, place);
    return place;
}

void CPanelNameIndex::Release(const std::vector<uint32_t>& runs)
{
    for (const uint32_t place : runs) {
        Run& run = runs_[place];
        // Lines are let go only with the last panel that uses the run, since they count runs and
        // not panels.
        if (--run.uses > 0)
            continue;
        for (const uint32_t line : run.lines) {
            if (--lines_[line].uses > 0)
                continue;
            Forget(lineIds_, lines_[line].hash, line);
            // Clearing the entry leaves uses at 0, which makes MayChange pass over the free place.
            lines_[line] = {};
            freeLines_.push_back(line);
        }
        Forget(runIds_, run.hash, place);
        run = {};
        freeRuns_.push_back(place);
    }
}

bool CPanelNameIndex::RunReached(uint32_t run, const CDeletionReach& reach) const
{
    // Tests the texts directly and stops at the first line reached; the caller holds mutex_.
    return std::any_of(runs_[run].lines.begin(), runs_[run].lines.end(),
                       [&](uint32_t line) { return reach.ReachesLine(lines_[line].text); });
}
