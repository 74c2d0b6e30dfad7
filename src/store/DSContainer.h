#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/DSDamage.h"
#include "store/DSDataFile.h"
#include "store/DSDirFile.h"
#include "store/DSIndexFile.h"
#include "store/DSJournal.h"

class DSChangeLog;
class DSContainerSet;

// A container: its three files, held open (exclusively) from its first open to its last close,
// and the records in them. A record is a name of at most 32 characters and a byte string kept
// in a chain of blocks (981 bytes in the first, 1013 in every further one); it is addressed by
// its ".dir" entry index, which stays its identity until it is deleted.
//
// Every chain walk takes at most as many steps as the ".dat" file has blocks, and every block
// number, used length and size read from the files is checked against the files first, so a
// damaged container makes operations fail instead of looping or reading out of bounds.
//
// A record is sound when its chain ends through sound links, every block read from the file
// holds its CRC, the first block holds the record's name and the first-block flag, only the
// last block has the last-block flag, each block's own used length and link match its ".ndx"
// entry, every block but the last is full, and the used lengths add up to the record's size.
// A read of a record that is not sound fails. A write, cut or copy into such a record never
// follows its chain (which may run into another record's blocks): the record gets a new empty
// chain first and its old blocks are left alone, unreachable; deleting it frees only its entry.
//
// Every change goes through the container's journal (DSJournal), but in a container written
// without it (WriteWithoutJournal): the changes of the outermost batch are one commit, atomic
// and durable against a kill and a power cut. An operation that
// fails after changing something ends its outermost batch with nothing written (the files'
// mirrors are read again), and makes every batch around it end so too.
// Since the files are held exclusively, records of one block (object headers, small data)
// are kept in memory once read whole, until the record is written, cut or deleted.
// Containers are made and destroyed by DSContainerSet. No operation takes a lock.
class DSContainer {
public:
    DSContainer(std::string name, std::string key) : name_(std::move(name)), key_(std::move(key)) {}
    DSContainer(const DSContainer&) = delete;
    DSContainer& operator=(const DSContainer&) = delete;

    // How the files close: their journal checkpointed (the files made durable) and removed
    // first, or left as it is, as a killed process leaves it, for the next open to finish.
    // The latter only for a container whose folder is replaced whole next.
    enum class Closing { Durable, KeepingJournal };

    const std::string& Name() const { return name_; }
    // For a new container in a folder that becomes a store only when it is renamed into place
    // after it closed (a copy's staging folder): its changes from now on go straight to its
    // files, without the journal, so a kill or a power cut before the rename leaves a folder no
    // one opens as a store. SyncFiles then makes the files and their folder durable (and fails
    // once a write failed, leaving the files half written); its closing alone does not.
    void WriteWithoutJournal() { journalled_ = false; }
    // For a reader of every record (a whole copy): reads go ahead in large steps
    // (DSDataFile::ReadInFileOrder).
    void ReadInFileOrder() { data_.ReadInFileOrder(true); }
    bool SyncFiles();
    // Where the container's changes are told (DSJournal::SetChangeLog); set before it opens.
    void SetChangeLog(DSChangeLog* log) { journal_.SetChangeLog(log); }
    const std::string& Key() const { return key_; }
    int RefCount() const { return refCount_; }

    // Directory index of the new empty record; -1 when the name is taken (any letter case,
    // first 32 characters) or a write failed, in which case nothing is left behind.
    int32_t CreateRecord(std::string_view name);
    // A free entry is nothing to do.
    bool DeleteRecord(int32_t index);
    bool GetRecordName(int32_t index, std::string& name) const;
    // Fails as well when the size is more than the ".dat" file can hold.
    bool GetRecordSize(int32_t index, int32_t& size) const;
    // Copies up to count bytes from the offset; fails when the offset is at or past the end of
    // the record (so any read of an empty record fails). read < count when the record ends.
    bool ReadRecord(int32_t index, void* buffer, int32_t count, int32_t offset, int32_t& read);
    // Reads the records of one block among these (object headers) into memory at once, as a
    // whole read keeps them: their blocks in file order, near ones in one call. Each is
    // checked as a read checks it; one that fails is left out, and its read then fails as ever.
    void KeepRecords(const std::vector<int32_t>& indexes);
    // The whole bytes of a record kept in memory, as a whole read gives them; valid until the
    // record is next written, cut or deleted. nullptr when it is not kept.
    const std::string* KeptRecord(int32_t index) const;
    // Writes at the offset, appending blocks as needed (a gap reads as zero bytes). The record
    // grows to offset + count when that is larger; it never shrinks by writing.
    bool WriteRecord(int32_t index, const void* bytes, int32_t count, int32_t offset, int32_t& written);
    // Cuts (or extends) the record to the size and frees the blocks behind its new end.
    bool TruncateRecord(int32_t index, int32_t newSize);
    // The record's bytes replaced whole: as WriteRecord at offset 0, then TruncateRecord to
    // count. In a container written without its journal, an empty record whose new blocks go
    // behind the file's last block gets them written straight to the file (AppendDirectly).
    bool WriteWholeRecord(int32_t index, const void* bytes, int32_t count);
    // Writes the whole of record from into record to at offset 0 and, when cut, cuts to to
    // that size: the files end as ReadRecord, WriteRecord and TruncateRecord would leave them
    // (an empty from writes nothing, and must be sound). Copied blocks take over the CRC of
    // their bytes.
    bool CopyRecord(int32_t from, int32_t to, bool cut);
    // Every used directory index in ascending order.
    bool ListRecords(std::vector<int32_t>& indexes) const;
    // A mark of the record as this container holds it, for a reader that keeps what it worked
    // out from the bytes: another after every write, cut or deletion of the record, and for
    // every record after an open, a close or a dropped batch; never one given before in this
    // process, and never 0.
    uint64_t RecordMark(int32_t index) const;

    // Groups the file writes of several operations into one commit: changes are kept in
    // memory and reach the files through the journal when the outermost batch ends. The files
    // then hold what the operations would have left one by one. Every record operation runs
    // in a batch of its own; callers may wrap several. A batch finished with ok false after
    // something changed inside it makes the outermost batch write nothing.
    class Batch {
    public:
        explicit Batch(DSContainer& container) : container_(container), changesAtBegin_(container.ChangeCount())
        {
            container_.BeginBatch();
        }
        ~Batch()
        {
            if (!finished_)
                container_.EndBatch(true, changesAtBegin_);
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch; ok, and false as well when the changes could not be written.
        bool Finish(bool ok)
        {
            finished_ = true;
            return container_.EndBatch(ok, changesAtBegin_) && ok;
        }

    private:
        DSContainer& container_;
        uint64_t changesAtBegin_;
        bool finished_ = false;
    };

    // What a check of the container NAME in folder finds: its three files there with their
    // headers (a journal waiting there counts as a fault: finish it first), both checksums held,
    // and every record sound. It reads the files without changing them; the records are read
    // whatever the checksums say, where the files open. besideOpenStore: this process has the
    // container open there (its journal holds only what its files hold already, each commit
    // being taken into them): its files are read beside it, as they are on the disk.
    static DSDamage SurveyFolder(const std::string& folder, const std::string& name, bool besideOpenStore = false);
    // Whether the container NAME in folder is whole (SurveyFolder finds nothing). problem says
    // what was found, in the engineer's words (DSDamage::Text), each damaged record named by
    // recordText when given (what the record is to a person), else by its name in quotes.
    static bool CheckFolder(const std::string& folder, const std::string& name, std::string& problem,
                            const std::function<std::string(const std::string&)>& recordText = {},
                            bool besideOpenStore = false);
    // The container NAME in folder opened without write access for read (its records read as
    // ever, nothing written, no journal replayed), then closed. false, with problem, when its
    // files cannot be opened.
    static bool ReadFolder(const std::string& folder, const std::string& name,
                           const std::function<void(DSContainer&)>& read, std::string& problem);
    // The names among records that the container NAME in folder has no record of (all of them
    // when its files cannot be opened). Reads only.
    static std::vector<std::string> MissingRecords(const std::string& folder, const std::string& name,
                                                   const std::vector<std::string>& records);

    // Whether the three files open here are still the ones at their names: a container whose files
    // another program replaced or removed writes where nothing reads any more.
    bool FilesInPlace() { return dir_.File().StillAtItsPath() && index_.File().StillAtItsPath() && data_.File().StillAtItsPath(); }
    // Whether the record's entry is used and its chain sound (see above).
    bool IsRecordSound(int32_t index);
    // Whether the bytes of the three files in these ranges (".dir", ".ndx", ".dat", as a change
    // log holds them) are as this container wrote them: read from the files, never from memory,
    // the directory's and index's compared with what the container holds of them, and every data
    // block they reach checked against its CRC. Reads those ranges alone: what a commit of a copy
    // by what changed takes.
    bool TakenAsWritten(const std::array<std::map<uint64_t, uint64_t>, 3>& ranges);
    // The names of the records whose bytes these ranges (".dir", ".ndx", ".dat", as a change log
    // holds them) reach: the record's directory entry, the index entries of its chain, or its
    // blocks. A record whose chain cannot be followed is counted among them.
    std::vector<std::string> RecordsReaching(const std::array<std::map<uint64_t, uint64_t>, 3>& ranges) const;
    // Whether the ".dir" file failed its checksum when read: some entry is not as written.
    // Nothing is refused for it; every record is checked as it is read, as ever.
    bool DirectoryDamaged() const { return !dir_.ChecksumHeld(); }
    // What the open found of a journal written for other files, which it kept aside instead of
    // replaying (DSJournal::TakeKeptAside); empty when nothing, and after it was taken once.
    std::string TakeJournalKeptAside() { return journal_.TakeKeptAside(); }
    uint64_t ChangeCount() const { return dir_.ChangeCount() + index_.ChangeCount() + data_.ChangeCount(); }
    // The outermost batches that changed something and reached the files since the container
    // was made: its commits.
    uint64_t Commits() const { return commits_; }

    // The files, for the layer's own tests.
    DSDirFile& DirFile() { return dir_; }
    DSIndexFile& IndexFile() { return index_; }
    DSDataFile& DataFile() { return data_; }

private:
    friend class DSContainerSet;

    // Opens folder/NAME.dir, .ndx and .dat in this order; closes all on a failure.
    bool OpenFiles(const std::string& folder);
    // The same without write access, for a check that leaves the files as they are (a backup on
    // read-only media): no journal is replayed. When false, problem says why.
    bool OpenFilesToRead(const std::string& folder, DSDamage& problem, bool besideOpenStore = false);
    void CloseFiles(Closing closing = Closing::Durable);

    void BeginBatch();
    bool EndBatch(bool ok, uint64_t changesAtBegin);
    bool WriteDirectly();
    void DropBatch();
    bool CheckChain(const DSDirEntry& entry, const std::vector<int32_t>& chain, const std::vector<DSIndexEntry>& links,
                    bool keepInBatch = true);
    static bool CheckImages(const DSDirEntry& entry, const DSIndexEntry* links, const uint8_t* const* images,
                            size_t count);
    bool SoundChain(const DSDirEntry& entry);
    bool PrepareWrite(int32_t index, DSDirEntry& entry);
    int32_t NewFirstBlock(std::string_view name);

    bool ReadUsedEntry(int32_t index, DSDirEntry& entry) const;
    bool IsBlock(int32_t number) const;
    bool ReadLink(int32_t block, int32_t capacity, DSIndexEntry& link) const;
    bool ReadChain(int32_t first, std::vector<int32_t>* blocks, std::vector<DSIndexEntry>* links = nullptr) const;
    bool NextBlock(int32_t& block, int32_t capacity, int32_t& steps);
    bool SeekByCapacity(int32_t first, int32_t target, bool inclusive, int32_t& block, int32_t& start,
                        int32_t& capacity, int32_t& steps);
    int32_t AppendBlock(int32_t full, int32_t capacity);
    bool FreeChain(int32_t block, int32_t steps);

    // sameBodies: when writing from offset 0, block k of the record probably gets the bytes
    // that block k of this chain holds (a copy's source).
    bool WriteRecord(int32_t index, const void* bytes, int32_t count, int32_t offset, int32_t& written,
                     const std::vector<int32_t>* sameBodies);
    bool WriteNewChain(int32_t index, const uint8_t* bytes, int32_t count);
    bool ReadKept(int32_t index, void* buffer, int32_t count, int32_t offset, int32_t& read) const;
    // Every change of a record passes here first: what was kept of it goes, and it takes a new mark.
    void Forget(int32_t index);
    void ForgetMarks();

    std::string name_;
    std::string key_;
    int refCount_ = 0;
    std::unordered_map<int32_t, std::string> kept_;  // whole one-block records by index
    std::unordered_map<int32_t, uint64_t> marks_;    // of the records changed since marksFrom_
    uint64_t marksFrom_ = 0;                         // the mark of every other record
    std::string folder_;
    int batchDepth_ = 0;
    uint64_t commits_ = 0;
    bool batchFailed_ = false;
    bool journalled_ = true;
    bool writeFailed_ = false;  // a write without the journal failed
    // Blocks went straight to the ".dat" file in the open batch (AppendDirectly): dropping the
    // batch leaves the files half written.
    bool wroteAhead_ = false;
    DSJournal journal_;
    std::array<DSFileChanges, 3> changes_;
    // Room reused by reads and copies, so that they do not allocate each time.
    std::vector<int32_t> readChain_;
    std::vector<DSIndexEntry> readLinks_;
    std::vector<const uint8_t*> readImages_;
    std::vector<int32_t> checkChain_;
    std::vector<DSIndexEntry> checkLinks_;
    std::vector<int32_t> copyChain_;
    std::vector<uint8_t> copyBuffer_;
    DSDirFile dir_;
    DSIndexFile index_;
    DSDataFile data_;
};
