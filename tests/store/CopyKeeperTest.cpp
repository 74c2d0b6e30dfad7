// The copy keeper against the store it follows: a copy brought up to date, and a store brought
// back to its copy, by what changed alone and byte for byte; what the keeper refuses to vouch
// for; the seal a close leaves; and a process that dies after any write of each of these steps.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/DSChangeLog.h"
#include "store/DSCopyKeeper.h"
#include "store/DSFile.h"
#include "store/DSFileDigest.h"
#include "store/StoreFixture.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "velkdatastore";
constexpr const char* kExtensions[] = {".dir", ".ndx", ".dat"};

TEST(ChangeLog, WritesJoinAndCutsCountAsChanges)
{
    // A write of length bytes at offset, or (length 0) a cut to offset.
    struct Step {
        uint64_t offset;
        uint64_t length;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        DSChangeLog::Ranges changed;
        uint64_t length;
    } cases[] = {
        {"one write", {{10, 5}}, {{10, 15}}, 100},
        {"touching writes join", {{10, 5}, {15, 5}}, {{10, 20}}, 100},
        {"overlapping writes join", {{10, 10}, {5, 10}}, {{5, 20}}, 100},
        {"writes apart stay apart", {{10, 5}, {30, 5}}, {{10, 15}, {30, 35}}, 100},
        {"a write over several joins them", {{10, 5}, {30, 5}, {60, 5}, {12, 20}}, {{10, 35}, {60, 65}}, 100},
        {"a write past the end grows the file", {{100, 24}}, {{100, 124}}, 124},
        {"a cut changes the bytes cut off", {{60, 0}}, {{60, 100}}, 60},
        {"cut and grown again", {{60, 0}, {60, 50}}, {{60, 110}}, 110},
        {"a cut inside a change", {{50, 40}, {70, 0}}, {{50, 100}}, 70},
        {"a cut to the same length", {{100, 0}}, {}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DSChangeLog log;
        log.Mark("/srv/studio/velkdatastore/", {12, 12, 100});
        const std::string folder = DSChangeLog::FolderKey("/srv/studio/velkdatastore");
        for (const Step& step : c.steps) {
            if (step.length == 0)
                log.Resized(folder, 2, step.offset);
            else
                log.Wrote(folder, 2, step.offset, step.length);
        }
        EXPECT_EQ(log.Changed()[2], c.changed);
        EXPECT_EQ(log.Lengths()[2], c.length);
        EXPECT_TRUE(log.Changed()[0].empty() && log.Changed()[1].empty());
        EXPECT_EQ(log.Unchanged(), c.changed.empty());
    }

    // Another folder's changes pass by; a log that was told to forget follows nothing.
    DSChangeLog log;
    log.Mark("/srv/studio/velkdatastore", {12, 12, 100});
    log.Wrote(DSChangeLog::FolderKey("/srv/other/velkdatastore"), 2, 10, 5);
    EXPECT_TRUE(log.Unchanged());
    EXPECT_TRUE(log.Follows("/srv/studio/./velkdatastore/"));
    log.Forget();
    EXPECT_FALSE(log.Follows("/srv/studio/velkdatastore"));
}

std::string Filling(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    return bytes;
}

// A store in a folder of its own and the copy of its folder beside it, the store's manager
// telling the keeper what it changes.
class CopyKeeperTest : public test::StoreFixture {
public:
    using StoreFixture::StoreFolder;

    DSCopyKeeper keeper;
    std::map<std::string, DSObjectId> objects;
    int serial = 0;

    fs::path CopyFolder() const { return Root() / "velkdatastore_copy"; }
    std::string StoreDir() const { return StoreFolder().string(); }
    std::string CopyDir() const { return CopyFolder().string(); }

    void Follow() { mgr->DSSetChangeLog(&keeper.Log()); }
    void Reopen()
    {
        CloseStore();
        OpenStore();
        Follow();
    }

    // The store's folder copied whole (store closed), and the two marked equal.
    void CopyWhole()
    {
        CloseStore();
        fs::remove_all(CopyFolder());
        fs::copy(StoreFolder(), CopyFolder(), fs::copy_options::recursive);
        ASSERT_TRUE(keeper.MarkEqual(StoreDir(), CopyDir(), kName));
        OpenStore();
        Follow();
    }

    // The store's folder and the copy's each copied whole in their place: every file has
    // another identity, its bytes the same.
    void CopyBothWhole() const
    {
        for (const fs::path& folder : {StoreFolder(), CopyFolder()}) {
            const fs::path copied = folder.string() + ".copied";
            fs::copy(folder, copied, fs::copy_options::recursive);
            fs::remove_all(folder);
            fs::rename(copied, folder);
        }
    }

    static std::array<std::string, 3> Files(const fs::path& folder)
    {
        std::array<std::string, 3> files;
        for (size_t i = 0; i < 3; ++i)
            files[i] = test::ReadFileBytes(folder / (std::string(kName) + kExtensions[i]));
        return files;
    }

    // A store made afresh with the random's changes, a whole copy of it marked equal, and more
    // changes after: what every case starts from. The store is left open.
    void StartAfresh(std::mt19937& random, int changesAfter)
    {
        CloseStore();
        fs::remove_all(Root());
        objects.clear();
        serial = 0;
        keeper.Log().Forget();
        OpenStore();
        Follow();
        Change(random, 6);
        CopyWhole();
        Change(random, changesAfter);
    }

    // Changes of every kind: objects made, written across block boundaries and past the size
    // a commit writes straight into the files, linked and deleted.
    void Change(std::mt19937& random, int count)
    {
        static const size_t sizes[] = {0, 40, 981, 982, 1994, 5000, 20000, 300000};
        for (int i = 0; i < count; ++i) {
            const unsigned what = objects.size() < 3 ? 0 : random() % 4;
            if (what == 0) {
                const std::string name = "O" + std::to_string(serial++);
                objects[name] = Create(name).id;
                mgr->DSReleaseObj(client, objects[name], "Velk", 1);
                continue;
            }
            auto it = std::next(objects.begin(), long(random() % objects.size()));
            if (what == 1) {
                ASSERT_TRUE(mgr->DSDeleteObj(client, true, "Velk", it->second));
                objects.erase(it);
            } else if (what == 2) {
                ASSERT_TRUE(Store(it->second, Filling(sizes[random() % std::size(sizes)], char(random()))));
            } else {
                const auto other = std::next(objects.begin(), long(random() % objects.size()));
                mgr->DSAddLink(client, DSMgr::kCommittedLinks, "Velk", it->second, other->second);
            }
        }
    }

protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Follow();
    }
    void TearDown() override
    {
        DSFile::CrashAfterWrites(-1);
        DSFile::SetSyncing(true);
        mgr.reset();  // before the keeper its stores tell
    }
};

TEST_F(CopyKeeperTest, UpdatesAndRevertsByteForByteByWhatChanged)
{
    std::mt19937 random(7);
    Change(random, 6);
    CopyWhole();
    // A file of the folder besides the container's goes along.
    test::WriteFileBytes(StoreFolder() / "VelkVersion.txt", "03/05/2012\r\n");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Change(random, 8);
        test::WriteFileBytes(StoreFolder() / "VelkVersion.txt", "round " + std::to_string(round));
        EXPECT_FALSE(keeper.IsEqual(StoreDir(), CopyDir(), kName));
        // The store stays open: its committed bytes are what the copy takes.
        ASSERT_TRUE(keeper.UpdateCopy(StoreDir(), CopyDir(), kName));
        EXPECT_TRUE(keeper.IsEqual(StoreDir(), CopyDir(), kName));
        EXPECT_EQ(Files(CopyFolder()), Files(StoreFolder()));
        EXPECT_EQ(test::ReadFileBytes(CopyFolder() / "VelkVersion.txt"), "round " + std::to_string(round));
        const std::array<std::string, 3> saved = Files(StoreFolder());
        const std::map<std::string, DSObjectId> savedObjects = objects;

        Change(random, 8);
        fs::remove(StoreFolder() / "VelkVersion.txt");
        test::WriteFileBytes(StoreFolder() / "unsaved.txt", "unsaved");
        CloseStore();
        ASSERT_TRUE(keeper.RevertContainer(StoreDir(), CopyDir(), kName));
        EXPECT_EQ(Files(StoreFolder()), saved);
        EXPECT_EQ(Files(CopyFolder()), saved);
        // The version file is the store's, and comes back; a file a person put there stays.
        EXPECT_TRUE(fs::exists(StoreFolder() / "VelkVersion.txt"));
        EXPECT_EQ(test::ReadFileBytes(StoreFolder() / "unsaved.txt"), "unsaved");
        fs::remove(StoreFolder() / "unsaved.txt");
        EXPECT_EQ(Problems(), std::vector<std::string>{});
        EXPECT_TRUE(keeper.IsEqual(StoreDir(), CopyDir(), kName));
        objects = savedObjects;
        OpenStore();
        Follow();
        if (HasFailure())
            return;
    }
}

TEST_F(CopyKeeperTest, AnUnchangedStoreCostsTheCopyNoWrite)
{
    std::mt19937 random(3);
    Change(random, 6);
    CopyWhole();
    DSFile::CrashAfterWrites(-1);  // counts from here
    ASSERT_TRUE(keeper.UpdateCopy(StoreDir(), CopyDir(), kName));
    CloseStore();
    ASSERT_TRUE(keeper.RevertContainer(StoreDir(), CopyDir(), kName));
    EXPECT_EQ(DSFile::WritesSoFar(), 0);
}

// Whatever the keeper did not see happen makes it refuse, and the caller copy whole.
TEST_F(CopyKeeperTest, RefusesWhatItCannotVouchFor)
{
    const auto replace = [](const fs::path& file) {
        fs::copy_file(file, file.string() + ".new");
        fs::rename(file.string() + ".new", file);
    };
    const struct {
        const char* what;
        std::function<void(CopyKeeperTest&)> tamper;
    } cases[] = {
        {"nothing happened", [](CopyKeeperTest&) {}},
        {"the store's file replaced by one alike", [&](CopyKeeperTest& t) { replace(t.StoreFolder() / "velkdatastore.ndx"); }},
        {"the copy's file replaced by one alike", [&](CopyKeeperTest& t) { replace(t.CopyFolder() / "velkdatastore.dat"); }},
        {"the copy grown behind its back",
         [](CopyKeeperTest& t) { fs::resize_file(t.CopyFolder() / "velkdatastore.dat", fs::file_size(t.CopyFolder() / "velkdatastore.dat") + 1024); }},
        {"the store cut behind its back",
         [](CopyKeeperTest& t) { fs::resize_file(t.StoreFolder() / "velkdatastore.dir", 12); }},
        {"the copy's folder gone", [](CopyKeeperTest& t) { fs::remove_all(t.CopyFolder()); }},
        {"the keeper told to forget", [](CopyKeeperTest& t) { t.keeper.Log().Forget(); }},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(11);
        StartAfresh(random, 4);
        CloseStore();
        c.tamper(*this);
        const bool untouched = first;
        first = false;
        EXPECT_EQ(keeper.UpdateCopy(StoreDir(), CopyDir(), kName), untouched);
        EXPECT_EQ(keeper.IsEqual(StoreDir(), CopyDir(), kName), untouched);
        // What it did not bring up to date is sealed as apart, never as equal.
        EXPECT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName) == DSCopyKeeper::Sealed::Equal, untouched);
        // Asked for another folder, it knows nothing of it.
        EXPECT_FALSE(keeper.UpdateCopy((Root() / "elsewhere").string(), CopyDir(), kName));
        OpenStore();
        Follow();
    }
}

// A seal is believed only while nothing was written to the six files since it was made.
TEST_F(CopyKeeperTest, ASealHoldsOnlyWhileNothingWasWritten)
{
    using Found = DSCopyKeeper::SealFound;
    const auto seal = [](CopyKeeperTest& t) { return t.CopyFolder() / DSCopyKeeper::SealName(kName); };
    const struct {
        const char* what;
        std::function<void(CopyKeeperTest&)> after;
        Found found;
    } cases[] = {
        {"as the close left it", [](CopyKeeperTest&) {}, Found::Matches},
        // Identities that changed without the bytes (written again alike, replaced by a copy,
        // both folders copied whole) are vouched for by the bytes sealed.
        {"a store block written again with its own bytes",
         [](CopyKeeperTest& t) {
             const fs::path file = t.StoreFolder() / "velkdatastore.dat";
             test::PatchFile(file, 8, test::ReadFileBytes(file).substr(8, 1024));
         },
         Found::Matches},
        {"both folders copied whole", [](CopyKeeperTest& t) { t.CopyBothWhole(); }, Found::Matches},
        {"a store byte changed, its length kept",
         [](CopyKeeperTest& t) { test::PatchFile(t.StoreFolder() / "velkdatastore.dat", 8 + 100, "\x01\x02"); },
         Found::StoreChanged},
        {"a copy byte changed, its length kept",
         [](CopyKeeperTest& t) { test::PatchFile(t.CopyFolder() / "velkdatastore.dat", 8 + 100, "\x01\x02"); },
         Found::Stale},
        {"the copy grown", [](CopyKeeperTest& t) { fs::resize_file(t.CopyFolder() / "velkdatastore.ndx", 18); },
         Found::Stale},
        {"the store's file replaced by one alike",
         [](CopyKeeperTest& t) {
             const fs::path file = t.StoreFolder() / "velkdatastore.dir";
             fs::copy_file(file, file.string() + ".new");
             fs::rename(file.string() + ".new", file);
         },
         Found::Matches},
        {"a journal waiting in the store's folder",
         [](CopyKeeperTest& t) { test::WriteFileBytes(t.StoreFolder() / "velkdatastore.jnl", ""); },
         Found::StoreChanged},
        {"a journal waiting in the copy's folder",
         [](CopyKeeperTest& t) { test::WriteFileBytes(t.CopyFolder() / "velkdatastore.jnl", ""); }, Found::Stale},
        {"the store's directory removed", [](CopyKeeperTest& t) { fs::remove(t.StoreFolder() / "velkdatastore.dir"); },
         Found::StoreChanged},
        {"the seal damaged", [&](CopyKeeperTest& t) { test::PatchFile(seal(t), 20, "x"); }, Found::None},
        {"the seal cut short", [&](CopyKeeperTest& t) { fs::resize_file(seal(t), 100); }, Found::None},
        {"no seal", [&](CopyKeeperTest& t) { fs::remove(seal(t)); }, Found::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(5);
        StartAfresh(random, 4);
        ASSERT_TRUE(keeper.UpdateCopy(StoreDir(), CopyDir(), kName));
        CloseStore();
        ASSERT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName), DSCopyKeeper::Sealed::Equal);
        c.after(*this);
        // The next run's keeper knows nothing but what it finds.
        DSCopyKeeper next;
        EXPECT_EQ(next.TakeSeal(StoreDir(), CopyDir(), kName), c.found);
        EXPECT_EQ(next.IsEqual(StoreDir(), CopyDir(), kName), c.found == Found::Matches);
        // Found, it is gone: it could not vouch for the changes that follow the open.
        EXPECT_FALSE(fs::exists(seal(*this)));
        OpenStore();
        Follow();
    }
}

// A close's seal reads a file only where its identity is not the one it had when its bytes were
// last read (by this run, or by the close that sealed what the open found): none after an open
// that found the seal where nothing changed since, the store's files after changes the close
// reverts (what the revert left is read, never taken on trust), and what a save or a whole copy
// wrote. What it seals is what both folders hold: copied whole they open as sealed, and a copy
// that differs by a byte is still caught.
TEST_F(CopyKeeperTest, ASealReadsWhatChangedSinceItWasReadAndStillCatchesACopyThatDiffers)
{
    using Found = DSCopyKeeper::SealFound;
    const struct {
        const char* what;
        // Between the open that found the seal and the close.
        std::function<void(CopyKeeperTest&, std::mt19937&)> since;
        int storeReads;
        int copyReads;
    } cases[] = {
        {"nothing changed", [](CopyKeeperTest&, std::mt19937&) {}, 0, 0},
        {"changes the close reverts", [](CopyKeeperTest& t, std::mt19937& random) { t.Change(random, 4); }, 1, 0},
        {"a save taken into the copy",
         [](CopyKeeperTest& t, std::mt19937& random) {
             t.Change(random, 4);
             ASSERT_TRUE(t.keeper.UpdateCopy(t.StoreDir(), t.CopyDir(), kName));
         },
         1, 1},
        {"the copy made whole", [](CopyKeeperTest& t, std::mt19937&) { t.CopyWhole(); }, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(13);
        StartAfresh(random, 4);
        ASSERT_TRUE(keeper.UpdateCopy(StoreDir(), CopyDir(), kName));
        CloseStore();
        ASSERT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName), DSCopyKeeper::Sealed::Equal);
        // The next run: its open finds the seal, its close reverts and seals.
        DSCopyKeeper& next = keeper;
        ASSERT_EQ(next.TakeSeal(StoreDir(), CopyDir(), kName), Found::Matches);
        OpenStore();
        Follow();
        c.since(*this, random);
        CloseStore();
        ASSERT_TRUE(keeper.RevertContainer(StoreDir(), CopyDir(), kName));
        DSFileDigests::ResetReadCounts();
        ASSERT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName), DSCopyKeeper::Sealed::Equal);
        for (const char* extension : kExtensions) {
            const std::string file = std::string(kName) + extension;
            EXPECT_EQ(DSFileDigests::ReadsOf(StoreFolder() / file), c.storeReads) << file;
            EXPECT_EQ(DSFileDigests::ReadsOf(CopyFolder() / file), c.copyReads) << file;
        }
        CopyBothWhole();
        EXPECT_EQ(DSCopyKeeper().TakeSeal(StoreDir(), CopyDir(), kName, true), Found::Matches);
        const fs::path data = CopyFolder() / "velkdatastore.dat";
        const std::string bytes = test::ReadFileBytes(data);
        test::PatchFile(data, bytes.size() / 2, std::string(1, char(bytes[bytes.size() / 2] ^ 0x20)));
        CopyBothWhole();
        EXPECT_EQ(DSCopyKeeper().TakeSeal(StoreDir(), CopyDir(), kName), Found::Stale);
        OpenStore();
        Follow();
    }
}

// A byte of the store or the copy written by another process between the open that found the
// seal and the close (its modification time set back): the close reads the file again and seals
// the two as apart, and the next open finds them so; never a seal that pairs the file's identity
// at the close with the bytes of the seal before.
TEST_F(CopyKeeperTest, AFileWrittenBetweenTheOpenAndTheCloseIsSealedAsItWasRead)
{
    using Found = DSCopyKeeper::SealFound;
    for (const bool inCopy : {false, true}) {
        SCOPED_TRACE(inCopy ? "the copy's" : "the store's");
        std::mt19937 random(17);
        StartAfresh(random, 4);
        ASSERT_TRUE(keeper.UpdateCopy(StoreDir(), CopyDir(), kName));
        CloseStore();
        ASSERT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName), DSCopyKeeper::Sealed::Equal);
        ASSERT_EQ(keeper.TakeSeal(StoreDir(), CopyDir(), kName), Found::Matches);
        const fs::path data = (inCopy ? CopyFolder() : StoreFolder()) / "velkdatastore.dat";
        const auto times = fs::last_write_time(data);
        const std::string bytes = test::ReadFileBytes(data);
        test::PatchFile(data, bytes.size() / 2, std::string(1, char(bytes[bytes.size() / 2] ^ 0x20)));
        fs::last_write_time(data, times);
        // A copy written behind the keeper's back is no longer the copy it vouches for.
        EXPECT_EQ(keeper.RevertContainer(StoreDir(), CopyDir(), kName), !inCopy);
        EXPECT_FALSE(keeper.ReadEqual(StoreDir(), CopyDir(), kName));
        EXPECT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName), DSCopyKeeper::Sealed::Apart);
        EXPECT_EQ(DSCopyKeeper().TakeSeal(StoreDir(), CopyDir(), kName), Found::Apart);
        OpenStore();
        Follow();
    }
}

// Each step stopped after any one of its writes (a killed process; torn: its last write half
// done). What each folder holds then, once the journals left are finished, is either what it
// held before the step or what the step makes of it, and a seal is only ever found whole with
// the two folders equal.
TEST_F(CopyKeeperTest, AStepStoppedAfterAnyWriteLeavesEachFolderBeforeOrAfter)
{
    DSFile::SetSyncing(false);
    enum class Step { Update, Revert, Seal, TakeSeal };
    struct State {
        std::array<std::string, 3> store;
        std::array<std::string, 3> copy;
    };
    // Builds the folders of a run up to the step, then runs the step; what each held before.
    const auto prepare = [this](Step step) {
        std::mt19937 random(9);
        StartAfresh(random, 8);
        if (step == Step::Seal || step == Step::TakeSeal) {
            EXPECT_TRUE(keeper.UpdateCopy(StoreDir(), CopyDir(), kName));
            CloseStore();
            if (step == Step::TakeSeal) {
                EXPECT_EQ(keeper.Seal(StoreDir(), CopyDir(), kName), DSCopyKeeper::Sealed::Equal);
            }
        } else if (step == Step::Revert) {
            CloseStore();
        }
        return State{Files(StoreFolder()), Files(CopyFolder())};
    };
    const auto run = [this](Step step) {
        switch (step) {
        case Step::Update: return keeper.UpdateCopy(StoreDir(), CopyDir(), kName);
        case Step::Revert: return keeper.RevertContainer(StoreDir(), CopyDir(), kName);
        case Step::Seal: return keeper.Seal(StoreDir(), CopyDir(), kName) == DSCopyKeeper::Sealed::Equal;
        case Step::TakeSeal: {
            DSCopyKeeper next;
            return next.TakeSeal(StoreDir(), CopyDir(), kName) == DSCopyKeeper::SealFound::Matches;
        }
        }
        return false;
    };

    for (const Step step : {Step::Update, Step::Revert, Step::Seal, Step::TakeSeal}) {
        SCOPED_TRACE("step " + std::to_string(int(step)));
        const State before = prepare(step);
        DSFile::CrashAfterWrites(-1);
        ASSERT_TRUE(run(step));
        keeper.Release();
        const int64_t writes = DSFile::WritesSoFar();
        const State after{Files(StoreFolder()), Files(CopyFolder())};
        ASSERT_GT(writes, 0);

        for (const bool torn : {false, true}) {
            for (int64_t k = 1; k <= writes; ++k) {
                SCOPED_TRACE("stopped after write " + std::to_string(k) + (torn ? ", torn" : ""));
                prepare(step);
                DSFile::CrashAfterWrites(k, torn);
                run(step);
                // The process is gone: what it holds in memory with it.
                keeper.Release();
                CloseStore();
                DSFile::CrashAfterWrites(-1);
                ASSERT_TRUE(DSCopyKeeper::FinishJournal(StoreDir(), kName));
                ASSERT_TRUE(DSCopyKeeper::FinishJournal(CopyDir(), kName));
                const std::array<std::string, 3> store = Files(StoreFolder());
                const std::array<std::string, 3> copy = Files(CopyFolder());
                EXPECT_TRUE(store == before.store || store == after.store);
                EXPECT_TRUE(copy == before.copy || copy == after.copy);
                EXPECT_EQ(test::CheckContainer(CopyFolder(), kName), std::vector<std::string>{});
                EXPECT_EQ(Problems(), std::vector<std::string>{});
                DSCopyKeeper next;
                if (next.TakeSeal(StoreDir(), CopyDir(), kName) == DSCopyKeeper::SealFound::Matches) {
                    EXPECT_EQ(store, copy);
                }
                OpenStore();
                Follow();
                if (HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
}  // namespace velk
