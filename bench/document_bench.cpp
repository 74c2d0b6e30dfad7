// The document's open, save and close on a large installation: 8000 devices, 200 of them panels
// with configurations of 147 kB and the others of 7 kB, about 85 MB of store. What the engineer
// waits for: the document opened after it was closed normally (File Open after File New, which
// first puts the new document's store back, and the program's start with the document), the
// first open of a document folder (its safety copy made whole), Ctrl+S of the document
// unchanged and after one panel changed, and the close. Every figure
// stands beside its reference: reading the files the open reads once (the document and the
// store's three files, from the page cache, as the open finds them after the close), copying
// the store folder with cp -r and a sync, and writing that panel's configuration into the store.
// Ctrl+S is timed at 2000 devices of the same mix too (50 panels, about 21 MB of store), to
// tell how it grows, with what the process read and wrote during each save as its counters.
// Each operation is timed one run at a time, seven times, and reported by its fastest and
// median run beside its reference's.
//
// Left out beside the program's open: the window (tabs, the diagram's first paint), the roll
// call (no device answers, so refreshing a header from it finds nothing) and the backup on
// open (off by default).
//
// Figures: the ratio to the reference, fastest / median run, the range over five rounds (the
// program before the header records were read together and after, run in turn; taskset -c 0-1,
// load average over one minute 0.4 to 1.0; the reference read 5.1 to 6.8 ms):
//   open after File New      before 5.14-5.88 / 5.17-5.96    after 2.09-3.39 / 2.58-3.83
//   open at the start        before 4.97-5.64 / 5.04-5.56    after 1.84-2.36 / 1.76-3.29
//   first open               before 1.21-1.26 / 1.21-1.31    after 0.79-1.00 / 0.79-0.94
// Then, another day: the new document's store put back without making its files durable first,
// as its folder is replaced whole (the put-back 3.1 -> 1.2 ms), and the device list listed in
// one pass (2.0-2.8 -> 1.1-1.9 ms). Five rounds in turn, load average 1.4 to 1.7, the reference
// 5.1 to 6.1 ms:
//   open after File New      before 2.93-3.37 / 2.94-3.63    after 2.46-2.81 / 2.41-2.73
//   open at the start        before 2.46-3.17 / 2.50-3.19    after 2.22-2.61 / 2.20-2.60
// Then, another day: the document reader's fixed-size reads inline (the device list's check
// 0.28 -> 0.06 ms, its load 0.72 -> 0.45 ms), the objects looked up with their slots in the
// store's index fetched ahead (0.48 -> 0.40 ms), a device name's slot held inline (the listing
// 0.80 -> 0.70 ms), the records listed without their names, the lock's host look-up once. Two
// batches of five rounds in turn, load average 1.0 and 1.3 to 1.6, the reference 4.4 to 6.0 ms:
//   open after File New      before 2.47-3.51 / 2.47-3.61    after 2.07-2.98 / 2.10-3.00
//   open at the start        before 2.29-3.25 / 2.28-2.93    after 1.88-2.72 / 1.84-2.60
// Where the open at the start went before that day (perf): reading the 8000 header records 40%
// (they lie spread over some 60 MB; the reads copy the blocks between near records rather than
// make a call for each, which costs more here), reading the document's device list, listing the
// devices and finding their store objects 34%, the store's opening 9%, the lock 5%. The reads
// (3.9 to 4.2 ms) and the syncs of the lock and the safety copy's seal (1.2 to 1.4 ms) are now
// more than half of it.
// Then, another day: the open of the folder copied whole (cp -a), whose seal vouches for the
// store and its copy by the CRC-32 of their bytes instead of remaking the copy, against the open
// in place, one batch of seven runs, load average 22 to 24: fastest 111.7 / 30.1 ms (3.7),
// median 270 / 65.7 ms (4.1).
// Then, another day: the first save of a new document and a Save As into a new folder against
// cp -a of the folder they write with an fsync of each file, the program before and after run
// one after the other (taskset -c 2-7, seven runs each, four rounds, load average 3.4, 2.4, 6.0
// and 6.7; the reference 211 to 306 ms), fastest / median ratio, round by round:
//   first save  before 3.28/3.50 3.02/3.10 2.04/2.12 2.66/2.76  after 1.47/1.89 1.65/1.84 1.71/1.69 1.61/1.64
//   Save As     before 3.26/3.40 2.92/3.42 2.20/2.25 2.87/2.89  after 1.83/1.88 2.02/1.92 1.90/1.97 1.65/1.74
// Where a Save As went before (timed by step and perf, a busy machine): the copy's walk of the
// 8000 objects 325-342 ms, half of it in writes of a few blocks and entries (about eleven an
// object, each object's changes one batch of its own, every block kept in memory on the way);
// the sync of the new store 120-135 ms; the safety copy 88-98 ms; the old folder's store put
// back to its safety copy 83-87 ms, most of it the check of every record of that copy (one read
// a record). Now the walk takes about 190 ms, half of it the system copying the new store's
// 95 MB into its cache (each record's blocks written behind the file's end in one write, 512
// objects a batch); its bytes go to the disk as they are written, so the sync waits 10-25 ms;
// the whole reads (the copy's source, the check) read 256 blocks at once (reading the source
// 40 -> 12 ms, the check 69 -> 19 ms). The safety copy (90-150 ms, the disk busy with the
// store's bytes as well) and the removal of the old store's files when its copy takes its place
// (40-70 ms) are most of the rest.
// Then, another day: a Save As syncs each file once (counted by strace from the lock of the new
// folder to the old folder's store put back: 37 fsync/fdatasync before, 26 after, and 30
// writeback starts both): the staged store is created without syncs of its own, the new safety
// copy's document is written straight into its staged folder, and the trial document is not
// synced. The program before and after run one after the other, load average 23: before
// 1.70 / 1.76 (fastest / median), after 1.98 / 1.92; the load moves the reference by 20 %, more
// than the change. The processor time (440-500 ms both) is the object walk and the safety copy.
// Then, another day: the new store's version file written with it before its one sync, its rename
// made durable by the sync of the folder that follows the safety copy's rename, and the folders
// above the document folder synced only up to one that was there before the program started: 26
// syncs -> 23 (strace, as above; 19 files and folders written, the trial document among them). The
// 23: the lock and its folder; the two folders above the new folder, which this benchmark makes
// after its start; the store's four files and its folder; the safety copy's six files, its folder
// and the document folder; the document and its folder again; the old folder three times (its copy
// put in the store's place, the old store set aside under its removal name, and gone) and its
// store's folder once. The program from before the catalogue lists that open at a click and now,
// run one after the other, load average 1.8 and 1.6, the reference 190 ms: Save As before 2.07 /
// 2.06, after 1.96 / 1.92. Where the Save As goes now (timed by step): the object walk and the new
// store's sync 240 ms, the safety copy and the document 80 ms, the old folder's store put back 55
// ms (the check of its copy 25 ms, the removal 30 ms).
// Then each record's first block and its header's block went out with the chain appended behind
// them instead of in a write of their own at the group's end (strace: 16,000 writes of the new
// store's .dat -> 8,000). Two rounds, before and after in turn, load average 1.1: the Save As's
// processor time 229-254 ms -> 205-221 ms, its time 352-392 ms -> 346-360 ms (fastest and median),
// the reference moving between 183 and 250 ms from run to run.
// Then, another day: "Restore DataStore from Backup" against cp -a of the document folder with an
// fsync of each file, and the close against reading the store's files once. The save guard's steps
// of a restore compared the save they replace with what keeps it byte for byte, after checking its
// records, both before the swap and before the folder set aside goes (six reads of an 85 MB store);
// now they compare each file's length and CRC-64, a file read once for both steps, and check the
// records only where nothing keeps it. The close's seal read the store for its CRCs; now it takes
// those the open found sealed while nothing was saved since. The program before and after run one
// after the other, load average 5.1 and 5.3, fastest / median ratio:
//   restore     before 3.44 / 3.33 (1820 / 1933 ms)   after 2.05 / 1.99 (1178 / 1258 ms)
//   close       before 1.99 / 2.00 (54 / 60 ms)       after 0.33 / 0.44 (7.8 / 10.5 ms)
// The restore's processor time 1104-1189 ms -> 436-457 ms; what is left is the two copies of the
// store (the recovery backup and the backup brought in) with their syncs, the removal of the folder
// set aside, and the open of the restored document, which makes its safety copy whole.
// Then, another day: Ctrl+S at 2000 devices as well as 8000, with what the process read and
// wrote during each save, from /proc/self/io (bytes_read and reads: rchar and syscr, the bytes
// and calls of every read, from the page cache or the disk alike; bytes_written and writes:
// wchar and syscw; the reading of the figures themselves taken off; strace of one save of each
// kind finds the same bytes and calls), beside the fsync floor (one panel's configuration
// written and synced with its folder) and one read of the store's files. Before, the save
// weighed each commit by checking the whole store; now a commit the safety copy follows by what
// changed reads back only the byte runs it takes. The program before and after run in turn,
// twelve rounds (taskset -c 2-3, load average 5.5 to 7.4): the fastest of the rounds' fastest
// runs / the median of their medians, and each ratio the median over the rounds of the round's:
//                              ms              / fsync floor   / one read      read
//   unchanged  2000  before   4.97 /  8.57     8.26 /  7.57    1.55 / 1.55    27.0 MB in 136 calls
//                    after    0.44 /  0.66     0.57 /  0.55    0.13 / 0.11    0.39 MB in 20 calls
//              8000  before  22.9  / 30.3     29.2  / 23.3     1.85 / 1.82   107.8 MB in 485 calls
//                    after    1.25 /  1.58     1.59 /  1.47    0.09 / 0.08    1.57 MB in 36 calls
//   one panel  2000  before  10.7  / 15.7     15.2  / 14.1     2.67 / 3.08    27.4 MB in 145 calls
//                    after    4.92 /  6.95     6.04 /  5.69    1.20 / 1.29    0.99 MB in 175 calls
//              8000  before  28.3  / 39.5     37.5  / 30.6     2.43 / 2.41   109.2 MB in 507 calls
//                    after    6.25 /  8.62     8.69 /  7.76    0.48 / 0.51    3.06 MB in 204 calls
// From 2000 devices to 8000 (the median of the rounds' ratios, fastest / median): unchanged
// before 3.60 / 3.70, after 2.77 / 2.60; after one panel before 2.63 / 2.55, after 1.29 / 1.32. What the
// saves read now (strace): the unchanged one no record, only the document (studio.vlk twice,
// the safety copy's document twice: 4 x 98 kB at 2000, 4 x 392 kB at 8000), which is what
// still grows with the devices (median 0.66 -> 1.58 ms, about 1.5 fsync floors); after one
// panel, the same, the panel's 150 kB twice (block by block to check that it is as written,
// then in one read to take it) and the safety copy's whole .dir and .ndx (0.30 MB at 2000, 1.19
// MB at 8000) to bind its document, while it writes 0.40 / 0.69 MB: the panel into the copy's
// journal and its .dat, and the copy's document anew whole, the same bytes as before.
// Then, the same day: the store's section of the document written again only when its device
// list changed, the document file read once (the guard weighs the copy's document by its
// binding against it, and the file is written only where the new bytes differ), the copy's
// document rewritten only where its binding does not name the new one, and the edit copies
// looked for only after the store opened or one was made. Five rounds of the program as it is
// now (taskset -c 2-3, load average 1.4 to 3.0), fastest / median:
//                              ms              / fsync floor   / one read      read
//   unchanged  2000           0.22 /  0.23     0.32 /  0.26    0.04 / 0.04    0.10 MB in 13 calls
//              8000           0.31 /  0.35     0.48 /  0.43    0.02 / 0.02    0.39 MB in 17 calls
//   one panel  2000           4.17 /  4.33     6.20 /  4.89    0.86 / 0.69    0.79 MB in 169 calls
//              8000           4.99 /  5.29     7.69 /  6.56    0.26 / 0.24    2.27 MB in 190 calls
// From 2000 devices to 8000: unchanged 1.44 / 1.48, after one panel 1.20 / 1.22. The unchanged
// save reads the document file once (98 kB at 2000, 392 kB at 8000); after one panel it still
// reads the safety copy's whole .dir and .ndx to bind its document (0.30 / 1.19 MB).
// Then, another day: a journal names its files by the digests of their bytes as they stood when
// it began (DSJournalFiles), taken from the journal that wrote them last where one did (the
// copy's journal at the first save after the open, a close's revert) and read where none did (the
// store's journal at the first change after the open, about 95 MB of the page cache in 1 MiB
// reads, only each block's head digested); a Save As into a folder that held no store does not
// read back the store it has just built, nor the copy it makes of it; and the save that finds the
// store damaged builds it anew, timed beside one read of the store's files and beside cp -a. The
// program before and after run one after the other, two batches of three rounds (the Save As in both,
// the others in one; load average 1.7 to 2.9, the cp -a reference 179 to 205 ms), fastest / median,
// the range over the rounds:
//   Save As / cp -a                before 1.97-2.30 / 2.00-2.34    after 1.68-2.02 / 1.70-2.06
//   save rebuilding / one read     before 35.2-36.1 / 36.5-40.1    after 36.9-38.9 / 36.4-39.6
//   save rebuilding / cp -a        before 3.26-3.47 / 3.55-3.66    after 3.40-3.64 / 3.40-3.59
//   first save after the open      before 5.8-6.2 ms / 6.0-6.3     after 6.1-6.2 ms / 6.3-6.3
//   close after one panel          before 41.8-43.5 ms / 43.4-46.0 after 40.8-43.8 ms / 42.1-46.4
//   first change after the open    before 1.9-2.0 ms / 2.0-2.1     after 8.9-9.2 ms / 9.0-9.5
// The first change after the open pays the digest of the store's files once (7 ms at 8000
// devices); the changes after it cost what they did (1.2 to 1.6 ms). The rebuild (630 to 690 ms)
// is the object walk of a Save As with the damaged store kept whole in the recovery backup
// beside it.
//
// The document lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end.
// No worker thread runs, so nothing is sent on the network.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>


#include "BenchDocument.h"
#include "BenchInstallation.h"
#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/VelkDoc.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace fs = std::filesystem;

namespace {

using bench::Check;

// Runs of each timed open and of its references.
constexpr int kRuns = 7;

// The smaller installation the saves are timed at besides the large one, to tell how they grow.
constexpr int kSmallDevices = 2000;

class Installation {
public:
    explicit Installation(int devices) : devices_(devices)
    {
        NewInstallation();
        fs::create_directories(folder_.Path() / "studio");
        path = (folder_.Path() / "studio" / "studio.vlk").string();
        Check(Doc().OnSaveDocument(path) == 1, "first save");
        // As a document is after it was worked on: opened, and saved in its folder.
        Doc().OnCloseDocument();
        Check(Doc().OnNewDocument() == 1 && Doc().OnOpenDocument(path) == 1, "first open");
        Check(Doc().OnSaveDocument(path) == 1, "save in place");
    }
    ~Installation() { Doc().OnCloseDocument(); }

    // A new document holding the whole installation, not saved yet.
    void NewInstallation()
    {
        Check(Doc().OnNewDocument() == 1, "new document");
        bench::StoreLargeInstallation(Doc().Store, devices_);
    }
    // The document open in its folder again, as the installation left it.
    void Reopen()
    {
        Doc().OnCloseDocument();
        OpenAgain();
    }
    // The document opened from its folder once it was closed.
    void OpenAgain() { Check(Doc().OnNewDocument() == 1 && Doc().OnOpenDocument(path) == 1, "open"); }

    CVelkDoc& Doc() { return *doc_; }
    int Devices() const { return devices_; }
    // The program started afresh: the document closed and a new document object made, which
    // has opened nothing yet.
    void Restart()
    {
        doc_->OnCloseDocument();
        doc_ = std::make_unique<CVelkDoc>(app.DocumentParts());
    }

    fs::path StoreFolder() const { return folder_.Path() / "studio" / CTsxDataStore::kStoreName; }
    fs::path SafetyCopyFolder() const { return folder_.Path() / "studio" / velk::kSafetyCopyName; }
    const fs::path& Root() const { return folder_.Path(); }

    // A panel's configuration changed and stored, as its editor stores it.
    void ChangePanel()
    {
        ++version_;
        const int panel = version_ % bench::LargePanels(devices_);
        Check(Doc().Store.WriteDeviceData(bench::LargeDeviceName(panel),
                                          bench::Configuration(panel, bench::kLargePanelBytes, version_)) == 1,
              "panel");
    }

    // A byte of the panel ChangePanel stored last changed in place in the store's data file, as
    // another program would (a block the next save takes, not as the store wrote it).
    void DamageLastPanel()
    {
        const int panel = version_ % bench::LargePanels(devices_);
        const std::string bytes = bench::Configuration(panel, bench::kLargePanelBytes, version_);
        const fs::path data = StoreFolder() / (std::string(CTsxDataStore::kStoreName) + ".dat");
        std::ifstream in(data, std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = all.find(bytes.substr(0, 64));
        Check(at != std::string::npos, "the panel in the data file");
        const int fd = ::open(data.c_str(), O_WRONLY | O_CLOEXEC);
        const char flipped = static_cast<char>(all[at + 500] ^ 0x20);
        Check(fd >= 0 && ::pwrite(fd, &flipped, 1, static_cast<off_t>(at + 500)) == 1 && ::close(fd) == 0,
              "damage the panel");
    }

private:
    int devices_;
    // Before the application, so that the program's folders lie inside it before the
    // application reads them.
    bench::TempStoreFolder folder_{"document"};

public:
    CVelkApp app;
    std::string path;

private:
    std::unique_ptr<CVelkDoc> doc_ = std::make_unique<CVelkDoc>(app.DocumentParts());
    int version_ = 0;
};

// Made at its first use, under the application, and gone before the application is; one
// installation at a time, made anew when a benchmark asks for another size.
std::unique_ptr<Installation> installation;

Installation& At(int devices = bench::kLargeDevices)
{
    if (installation && installation->Devices() != devices)
        installation.reset();
    if (!installation)
        installation = std::make_unique<Installation>(devices);
    return *installation;
}

// The installation of a benchmark that takes the device count as its argument.
Installation& AtSize(const benchmark::State& state)
{
    return At(static_cast<int>(state.range(0)));
}

// What the process has read and written through system calls, from /proc/self/io: rchar and
// syscr, wchar and syscw. They count the bytes every read and write call passes and the calls,
// from the page cache or the disk alike, in every thread (the program's store maps no file).
struct ProcessIo {
    double bytesRead = 0;
    double reads = 0;
    double bytesWritten = 0;
    double writes = 0;
    // The bytes of the reading of the figures themselves, which the next reading counts.
    double ownBytes = 0;
};

ProcessIo ReadProcessIo()
{
    // One read of the whole text, so that the reading adds one call and its bytes.
    char text[1024];
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    const ssize_t length = fd >= 0 ? ::read(fd, text, sizeof text) : -1;
    Check(fd >= 0 && ::close(fd) == 0 && length > 0 && length < ssize_t(sizeof text), "reading /proc/self/io");
    ProcessIo io;
    io.ownBytes = static_cast<double>(length);
    std::istringstream lines(std::string(text, static_cast<size_t>(length)));
    std::string name;
    double value = 0;
    while (lines >> name >> value) {
        if (name == "rchar:")
            io.bytesRead = value;
        else if (name == "syscr:")
            io.reads = value;
        else if (name == "wchar:")
            io.bytesWritten = value;
        else if (name == "syscw:")
            io.writes = value;
    }
    return io;
}

// What a timed step read and wrote, summed over its runs and reported as its counters.
class StepIo {
public:
    // The step timed, and what the process read and wrote meanwhile counted, less the reading
    // of the figures before it.
    template <typename Step>
    void Time(benchmark::State& state, Step&& step)
    {
        state.PauseTiming();
        const ProcessIo before = ReadProcessIo();
        state.ResumeTiming();
        step();
        state.PauseTiming();
        const ProcessIo after = ReadProcessIo();
        state.ResumeTiming();
        sum_.bytesRead += after.bytesRead - before.bytesRead - before.ownBytes;
        sum_.reads += after.reads - before.reads - 1;
        sum_.bytesWritten += after.bytesWritten - before.bytesWritten;
        sum_.writes += after.writes - before.writes;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["bytes_read"] = sum_.bytesRead;
        state.counters["reads"] = sum_.reads;
        state.counters["bytes_written"] = sum_.bytesWritten;
        state.counters["writes"] = sum_.writes;
    }

private:
    ProcessIo sum_;
};

void Document_open(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Doc().OnCloseDocument();
        Check(at.Doc().OnNewDocument() == 1, "new document");
        state.ResumeTiming();
        Check(at.Doc().OnOpenDocument(at.path) == 1, "open");
    }
}

// The open of the document folder copied whole after its close (cp -a, a backup tool's
// restore): every file has another inode and change time, so the seal vouches for the store and
// its copy by their bytes.
void Document_openCopied(benchmark::State& state)
{
    Installation& at = At();
    const fs::path copied = at.Root() / "studio-copied";
    for (auto _ : state) {
        state.PauseTiming();
        at.Doc().OnCloseDocument();
        Check(at.Doc().OnNewDocument() == 1, "new document");
        fs::remove_all(copied);
        Check(std::system(("cp -a '" + (at.Root() / "studio").string() + "' '" + copied.string() + "' && sync").c_str()) ==
                  0,
              "cp -a");
        state.ResumeTiming();
        Check(at.Doc().OnOpenDocument((copied / "studio.vlk").string()) == 1, "open of the copy");
    }
    at.Doc().OnCloseDocument();
    fs::remove_all(copied);
    at.OpenAgain();
}

// The open at the program's start with the document: the document object has opened nothing
// before, so no other store is put back to its last save first.
void Document_openAtStart(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Restart();
        state.ResumeTiming();
        Check(at.Doc().OnOpenDocument(at.path) == 1, "open");
    }
}

// The first open of the folder: no safety copy beside the store, so the open makes it whole.
void Document_firstOpen(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Doc().OnCloseDocument();
        Check(at.Doc().OnNewDocument() == 1, "new document");
        fs::remove_all(at.SafetyCopyFolder());
        Check(std::system("sync") == 0, "sync");
        state.ResumeTiming();
        Check(at.Doc().OnOpenDocument(at.path) == 1, "first open");
    }
}

// The close timed after each open, with one panel changed first or nothing.
void TimeClose(benchmark::State& state, bool onePanelChanged)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.OpenAgain();
        if (onePanelChanged)
            at.ChangePanel();
        state.ResumeTiming();
        at.Doc().OnCloseDocument();
    }
    at.OpenAgain();
}

void Document_close(benchmark::State& state)
{
    TimeClose(state, false);
}

// The close after one panel changed: the revert takes that panel back from the safety copy, and
// the seal reads the store's files the revert wrote before it vouches for them.
void Document_closeAfterOnePanel(benchmark::State& state)
{
    TimeClose(state, true);
}

// Ctrl+S with nothing changed since the last save, with what it read and wrote.
void Document_saveUnchanged(benchmark::State& state)
{
    Installation& at = AtSize(state);
    Check(at.Doc().OnSaveDocument(at.path) == 1, "save");
    StepIo io;
    for (auto _ : state)
        io.Time(state, [&] { Check(at.Doc().OnSaveDocument(at.path) == 1, "save"); });
    io.Report(state);
}

// Ctrl+S after one panel's configuration changed, with what it read and wrote.
void Document_saveAfterOnePanel(benchmark::State& state)
{
    Installation& at = AtSize(state);
    StepIo io;
    for (auto _ : state) {
        state.PauseTiming();
        at.ChangePanel();
        state.ResumeTiming();
        io.Time(state, [&] { Check(at.Doc().OnSaveDocument(at.path) == 1, "save"); });
    }
    io.Report(state);
}

// Ctrl+S after one panel changed, the first since the document was opened: the safety copy's
// journal begins, naming the copy's files by their bytes (DSJournalFiles).
void Document_firstSaveAfterOpen(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Reopen();
        at.ChangePanel();
        state.ResumeTiming();
        Check(at.Doc().OnSaveDocument(at.path) == 1, "save");
    }
}

// One panel's configuration changed, the first change since the document was opened: the store's
// journal begins, naming the store's files by their bytes (DSJournalFiles), which it reads once.
void Document_firstEditAfterOpen(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Reopen();
        state.ResumeTiming();
        at.ChangePanel();
    }
    at.Reopen();
}

// Ctrl+S after one panel changed, a byte of what it wrote changed since by another program: the
// commit by what changed finds a block not as written and takes none; the store is weighed whole
// against the safety copy, kept as found in a recovery backup, and built anew device by device
// with that panel's last saved configuration; then the safety copy is made whole from it.
void Document_saveRebuilding(benchmark::State& state)
{
    Installation& at = At();
    const fs::path backups = at.Root() / "rebuild-backups";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(backups);
        at.Reopen();
        // After the open, which reads the settings file again.
        at.app.Settings.BackupDirectory = backups.string();
        at.ChangePanel();
        at.DamageLastPanel();
        Check(std::system("sync") == 0, "sync");
        state.ResumeTiming();
        Check(at.Doc().OnSaveDocument(at.path) == 1, "save");
    }
    at.app.Settings.BackupDirectory.clear();
    fs::remove_all(backups);
    at.Reopen();
}

// The reference of the save after one panel changed: writing that panel's configuration.
void Floor_writeOnePanel(benchmark::State& state)
{
    Installation& at = AtSize(state);
    for (auto _ : state)
        at.ChangePanel();
    Check(at.Doc().OnSaveDocument(at.path) == 1, "save");
}

// Each file read through once per iteration; the bytes read counted in MB.
void ReadEachOnce(benchmark::State& state, const std::vector<fs::path>& paths)
{
    std::vector<char> buffer(1 << 20);
    uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
                bytes += static_cast<uint64_t>(in.gcount());
        }
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The reference of the open: the files it reads, read once (the document, then the store's
// three files), after the document was closed as the timed open finds them.
void Floor_readStoreFiles(benchmark::State& state)
{
    Installation& at = AtSize(state);
    at.Doc().OnCloseDocument();
    const fs::path files = at.StoreFolder() / CTsxDataStore::kStoreName;
    const std::vector<fs::path> paths = {at.path, fs::path(files.string() + ".dir"), fs::path(files.string() + ".ndx"),
                                         fs::path(files.string() + ".dat")};
    ReadEachOnce(state, paths);
    at.OpenAgain();
}

// The reference of the close: the store's and the safety copy's files, each read once.
void Floor_readStoreAndCopy(benchmark::State& state)
{
    Installation& at = At();
    at.Doc().OnCloseDocument();
    std::vector<fs::path> paths;
    for (const fs::path& folder : {at.StoreFolder(), at.SafetyCopyFolder()}) {
        for (const char* extension : {".dir", ".ndx", ".dat"})
            paths.push_back(folder / (std::string(CTsxDataStore::kStoreName) + extension));
    }
    ReadEachOnce(state, paths);
    at.OpenAgain();
}

// The floor of any save: one panel's configuration written to a file beside the document, the
// file and its folder synced.
void Floor_syncOnePanel(benchmark::State& state)
{
    Installation& at = AtSize(state);
    const fs::path file = at.Root() / "studio" / "synced-panel";
    const std::string bytes = bench::Configuration(1, bench::kLargePanelBytes, 1);
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fdatasync(fd) == 0 && ::close(fd) == 0,
              "write and sync");
        const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(folder >= 0 && ::fsync(folder) == 0 && ::close(folder) == 0, "folder sync");
    }
    fs::remove(file);
}

// The reference the open was measured against before: the store folder copied and synced.
void Floor_cpAndSync(benchmark::State& state)
{
    Installation& at = At();
    const fs::path target = at.Root() / "cp";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        Check(std::system("sync") == 0, "sync");
        state.ResumeTiming();
        Check(std::system(("cp -r '" + at.StoreFolder().string() + "' '" + target.string() + "' && sync").c_str()) == 0,
              "cp -r");
    }
    fs::remove_all(target);
}

// A folder the file dialog has just made, empty, for a save into it; what an earlier run saved
// there is gone and on the disk.
std::string NewSaveFolder(Installation& at, const char* tag)
{
    const fs::path folder = at.Root() / tag;
    fs::remove_all(folder);
    fs::create_directories(folder);
    Check(std::system("sync") == 0, "sync");
    return (folder / "studio.vlk").string();
}

// File Save of a new document: its store copied into the new folder, the safety copy made
// there and the document written.
void Document_firstSave(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Doc().OnCloseDocument();
        at.NewInstallation();
        const std::string path = NewSaveFolder(at, "first-save");
        state.ResumeTiming();
        Check(at.Doc().OnSaveDocument(path) == 1, "first save");
    }
    at.Reopen();
    fs::remove_all(at.Root() / "first-save");
}

// File Save As of the open document into a new folder.
void Document_saveAs(benchmark::State& state)
{
    Installation& at = At();
    for (auto _ : state) {
        state.PauseTiming();
        at.Reopen();
        const std::string path = NewSaveFolder(at, "save-as");
        state.ResumeTiming();
        Check(at.Doc().OnSaveDocument(path) == 1, "save as");
    }
    at.Reopen();
    fs::remove_all(at.Root() / "save-as");
}

// The reference of a save into a new folder: the folder such a save writes (the store, its
// safety copy, the document and the files beside it) copied with cp -a, and every file and
// folder of the copy made durable.
void Floor_cpAndFsyncFolder(benchmark::State& state)
{
    Installation& at = At();
    const fs::path target = at.Root() / "cp-a";
    const std::string copy = "cp -a '" + (at.Root() / "studio").string() + "' '" + target.string() + "' && find '" +
                             target.string() + "' -exec sync {} + && sync '" + at.Root().string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        Check(std::system("sync") == 0, "sync");
        state.ResumeTiming();
        Check(std::system(copy.c_str()) == 0, "cp -a");
    }
    fs::remove_all(target);
}

// The answers of the engineer who restores a backup: the backup's document in the file dialog,
// Yes to the question, OK to every message; nothing else is asked.
class RestoreAnswers : public velk::Prompt {
public:
    explicit RestoreAnswers(std::string document) : document_(std::move(document)) { previous_ = velk::InstallPrompt(this); }
    ~RestoreAnswers() override { velk::InstallPrompt(previous_); }
    RestoreAnswers(const RestoreAnswers&) = delete;
    RestoreAnswers& operator=(const RestoreAnswers&) = delete;

    int MessageBox(const std::string&, unsigned style, const std::string&) override
    {
        return (style & velk::kButtonMask) == velk::MB_YESNO ? velk::IDYES : velk::IDOK;
    }
    int Choice(const std::string&, const std::string&, const std::vector<std::string>&) override { return -1; }
    std::optional<std::string> FileName(const velk::FileDialogRequest&) override { return document_; }
    std::optional<std::string> Folder(const std::string&, const std::string&) override { return std::nullopt; }
    int Dialog(velk::ModalDialog&) override { return velk::IDCANCEL; }

private:
    std::string document_;
    velk::Prompt* previous_ = nullptr;
};

// "Restore DataStore from Backup" of a menu backup of the open document's folder: the backup
// checked, the save it replaces kept in a recovery backup, the backup copied in and checked, the
// folders swapped under the save guard, and the restored document opened. The backup folder
// holds that menu backup alone when each run starts (the recovery backup of the run before
// goes), as the guard compares the save it replaces with every backup of its size.
void Document_restore(benchmark::State& state)
{
    Installation& at = At();
    const fs::path backups = at.Root() / "backups";
    fs::remove_all(backups);
    fs::create_directories(backups);
    at.app.Settings.BackupDirectory = backups.string();
    at.app.Settings.BackupEvents[velk::CSettingsValues::kBackupOnMenu].Active = "1";
    {
        const RestoreAnswers answers("");
        at.Doc().BackupOnEvent(velk::CSettingsValues::kBackupOnMenu);
    }
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(backups))
        made.push_back(entry.path());
    Check(made.size() == 1, "menu backup");
    const fs::path menuBackup = made.front();
    const RestoreAnswers answers((menuBackup / "studio.vlk").string());
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& entry : fs::directory_iterator(backups)) {
            if (entry.path() != menuBackup)
                fs::remove_all(entry.path());
        }
        Check(std::system("sync") == 0, "sync");
        state.ResumeTiming();
        at.Doc().RestoreDataStoreFromBackup();
        Check(velk::SameFolder(at.Doc().Store.GetRootDirectory(), (at.Root() / "studio").string()), "restore");
    }
    at.app.Settings.BackupDirectory.clear();
    fs::remove_all(backups);
    at.Reopen();
}

double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

// One timed run a repetition, so that the fastest and the median run can be told.
void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRuns)->ReportAggregatesOnly(true);
    bench->ComputeStatistics("min", Fastest);
}

// The same at the smaller installation's size and at the large one's, named by it
// ("Document_saveUnchanged/devices:2000").
void RunsAtSmall(benchmark::internal::Benchmark* bench)
{
    Runs(bench);
    bench->ArgName("devices")->Arg(kSmallDevices);
}

void RunsAtLarge(benchmark::internal::Benchmark* bench)
{
    Runs(bench);
    bench->ArgName("devices")->Arg(bench::kLargeDevices);
}

// A sized benchmark's name at a device count.
std::string AtDevices(const char* name, int devices)
{
    return std::string(name) + "/devices:" + std::to_string(devices);
}

}  // namespace

// The saves and the references beside them at 2000 devices first, then everything at 8000, so
// that each installation is made once.
BENCHMARK(Floor_readStoreFiles)->Apply(RunsAtSmall);
BENCHMARK(Floor_syncOnePanel)->Apply(RunsAtSmall);
BENCHMARK(Document_saveUnchanged)->Apply(RunsAtSmall);
BENCHMARK(Document_saveAfterOnePanel)->Apply(RunsAtSmall);
BENCHMARK(Floor_writeOnePanel)->Apply(RunsAtSmall);
BENCHMARK(Document_open)->Apply(Runs);
BENCHMARK(Document_openAtStart)->Apply(Runs);
BENCHMARK(Document_openCopied)->Apply(Runs);
BENCHMARK(Floor_readStoreFiles)->Apply(RunsAtLarge);
BENCHMARK(Document_firstOpen)->Apply(Runs);
BENCHMARK(Floor_cpAndSync)->Apply(Runs);
BENCHMARK(Document_close)->Apply(Runs);
BENCHMARK(Document_closeAfterOnePanel)->Apply(Runs);
BENCHMARK(Floor_readStoreAndCopy)->Apply(Runs);
BENCHMARK(Floor_syncOnePanel)->Apply(RunsAtLarge);
BENCHMARK(Document_saveUnchanged)->Apply(RunsAtLarge);
BENCHMARK(Document_saveAfterOnePanel)->Apply(RunsAtLarge);
BENCHMARK(Floor_writeOnePanel)->Apply(RunsAtLarge);
BENCHMARK(Document_firstSave)->Apply(Runs);
BENCHMARK(Document_saveAs)->Apply(Runs);
BENCHMARK(Document_saveRebuilding)->Apply(Runs);
BENCHMARK(Document_firstSaveAfterOpen)->Apply(Runs);
BENCHMARK(Document_firstEditAfterOpen)->Apply(Runs);
BENCHMARK(Floor_cpAndFsyncFolder)->Apply(Runs);
BENCHMARK(Document_restore)->Apply(Runs);

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_document_bench");
    return bench::RunWithApplication(argc, argv, [](const bench::RatioReporter& reporter) {
        installation.reset();
        // What is timed, against what reference.
        struct Comparison {
            std::string what;
            std::string timed;
            std::string reference;
            std::string referenceWhat;
        };
        const std::string readOnce = AtDevices("Floor_readStoreFiles", bench::kLargeDevices);
        std::vector<Comparison> comparisons = {
            {"open", "Document_open", readOnce, "reading the files it reads once"},
            {"open at the program's start", "Document_openAtStart", readOnce, "reading the files it reads once"},
            {"open of the folder copied whole", "Document_openCopied", "Document_open", "the open in place"},
            {"first open", "Document_firstOpen", "Floor_cpAndSync", "cp -r of the store folder and a sync"},
            {"close", "Document_close", readOnce, "reading the store's files once"},
            {"close", "Document_close", "Floor_readStoreAndCopy",
             "reading the store's and the safety copy's files once"},
            {"close after one panel changed", "Document_closeAfterOnePanel", "Floor_readStoreAndCopy",
             "reading the store's and the safety copy's files once"},
        };
        for (const int devices : {kSmallDevices, bench::kLargeDevices}) {
            const std::string at = " at " + std::to_string(devices) + " devices";
            const std::string unchanged = AtDevices("Document_saveUnchanged", devices);
            const std::string onePanel = AtDevices("Document_saveAfterOnePanel", devices);
            const std::string write = AtDevices("Floor_writeOnePanel", devices);
            const std::string read = AtDevices("Floor_readStoreFiles", devices);
            const std::string sync = AtDevices("Floor_syncOnePanel", devices);
            const std::string synced = "one panel's configuration written and synced with its folder";
            comparisons.insert(comparisons.end(),
                               {
                                   {"save of the unchanged document" + at, unchanged, write,
                                    "writing one panel's configuration"},
                                   {"save of the unchanged document" + at, unchanged, sync, synced},
                                   {"save of the unchanged document" + at, unchanged, read,
                                    "reading the store's files once"},
                                   {"save after one panel changed" + at, onePanel, write,
                                    "writing that panel's configuration"},
                                   {"save after one panel changed" + at, onePanel, sync, synced},
                                   {"save after one panel changed" + at, onePanel, read,
                                    "reading the store's files once"},
                               });
        }
        // How the saves grow with the installation.
        const std::string large = " at " + std::to_string(bench::kLargeDevices) + " devices";
        const std::string small = "the same at " + std::to_string(kSmallDevices) + " devices";
        for (const auto& [what, save] : {std::pair{"save of the unchanged document", "Document_saveUnchanged"},
                                         std::pair{"save after one panel changed", "Document_saveAfterOnePanel"}}) {
            comparisons.push_back({what + large, AtDevices(save, bench::kLargeDevices), AtDevices(save, kSmallDevices),
                                   small});
        }
        comparisons.insert(comparisons.end(),
                           {
                               {"first save of a new document", "Document_firstSave", "Floor_cpAndFsyncFolder",
                                "cp -a of the folder it writes and an fsync of each file"},
                               {"save as into a new folder", "Document_saveAs", "Floor_cpAndFsyncFolder",
                                "cp -a of the folder it writes and an fsync of each file"},
                               {"first save after the open, one panel changed", "Document_firstSaveAfterOpen",
                                AtDevices("Document_saveAfterOnePanel", bench::kLargeDevices),
                                "the saves after it (one panel changed)"},
                               {"first change after the open, one panel", "Document_firstEditAfterOpen",
                                AtDevices("Floor_writeOnePanel", bench::kLargeDevices),
                                "the changes after it (one panel each)"},
                               {"save that builds a damaged store anew", "Document_saveRebuilding", readOnce,
                                "reading the store's files once"},
                               {"save that builds a damaged store anew", "Document_saveRebuilding",
                                "Floor_cpAndFsyncFolder", "cp -a of the document folder and an fsync of each file"},
                               {"restore of a backup", "Document_restore", "Floor_cpAndFsyncFolder",
                                "cp -a of the document folder and an fsync of each file"},
                           });
        for (const Comparison& row : comparisons)
            reporter.PrintRuns(row.what.c_str(), row.timed, row.reference, row.referenceWhat.c_str());
    });
}
