// The answers to the open's questions and what they may destroy: a copy whose store is a save
// though its document is another's, a recovery backup that cannot be made, a damaged store kept
// as it is, the question after an abrupt end, a restore finished after a cut; and a seeded sweep
// of random folder states, each opened with Yes and with No (SavedWork.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "PrivateMount.h"
#include "SavedWork.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "store/DSMgr.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"

namespace velk {
namespace {

bool SealedCopyIn(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(folder / "velkdatastore_copy", error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().filename().string().starts_with("velkdatastore.seal"))
            return true;
    }
    return false;
}

}  // namespace

// The store of the last save in the safety copy, whole, the copy's document replaced by another
// save's, and the store missing, cut, damaged or of an older save: Yes puts the copy's store
// back with the document its binding names, and the last save opens; the copy is never made anew
// from a store that does not hold it.
TEST_F(SavedWorkTest, ACopyWhoseStorePassesItsChecksIsPutBackThoughItKeepsAnotherSavesDocument)
{
    MakeLastSave(Folder("other"), [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const struct {
        const char* what;
        std::function<void(const fs::path&)> store;
    } rows[] = {
        {"store removed", [](const fs::path& f) { fs::remove_all(f / "velkdatastore"); }},
        {"store cut", [](const fs::path& f) { CutInHalf(f / "velkdatastore"); }},
        {"a byte of the store changed", [](const fs::path& f) { FlipAByte(f / "velkdatastore"); }},
        {"an older store put back",
         [this](const fs::path& f) { PutStoreFiles(Folder("other") / "velkdatastore", f / "velkdatastore"); }},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path folder = Folder("unvouched" + std::to_string(run++));
        MakeLastSave(folder);
        const std::string store = *StoreBytes(folder / "velkdatastore");
        const std::string document = *ReadBinaryFile(folder / "plant.vlk");
        row.store(folder);
        fs::copy_file(Folder("other") / "plant.vlk", folder / "velkdatastore_copy" / "velkdatastore.vlk",
                      fs::copy_options::overwrite_existing);
        sessionBackups = folder.string() + "-backups";
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
        EXPECT_TRUE(LastSaveKept(folder, sessionBackups, store, document)) << messages;
        EXPECT_EQ(messages.find("neither was put back"), std::string::npos) << messages;
    }
    sessionBackups.clear();
}

// With the backup folder read-only or full, an answer that needs a recovery backup changes
// nothing in the document folder, says why in the engineer's words, opens nothing, and the next
// open asks the same: Yes and No to the two-saves question, and No after an abrupt end.
TEST_F(SavedWorkTest, AnAnswerWhoseRecoveryBackupCannotBeMadeChangesNothing)
{
    MakeLastSave(Folder("older"), [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path disk = Folder("backup-disk");
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        std::string report;
        int row = 0;
        for (const bool full : {false, true}) {
            const fs::path backups = disk / (full ? "full" : "read-only");
            fs::create_directories(backups);
            if (full ? !test::MountSmallTmpfs(backups, 1 << 20) : !test::MountReadOnly(backups))
                return std::string("\x01") + std::strerror(errno);
            if (full)
                test::FillFileSystem(backups);
            for (const int answer : {IDYES, IDNO}) {
                for (const bool abrupt : {false, true}) {
                    if (abrupt && answer == IDYES)
                        continue;
                    const fs::path folder = Folder("unbacked" + std::to_string(row++));
                    MakeLastSave(folder);
                    if (abrupt) {
                        fs::remove(folder / "velkdatastore_copy" / "velkdatastore.seal");
                        PutStoreFiles(Folder("older") / "velkdatastore_copy", folder / "velkdatastore");
                    } else {
                        fs::remove_all(folder / "velkdatastore_copy");
                        fs::copy(Folder("older") / "velkdatastore_copy", folder / "velkdatastore_copy",
                                 fs::copy_options::recursive);
                    }
                    sessionBackups = backups.string();
                    const auto before = FilesBelow(folder);
                    const Session first = OpenAndClose(*this, folder, answer);
                    const Session again = OpenAndClose(*this, folder, answer);
                    const std::string said = Format("No recovery backup could be made in %s: %s. Nothing was changed; "
                                                    "choose another backup folder in Backup DataStore Settings, or "
                                                    "free space, and open the document again.",
                                                    backups.c_str(), full ? "the disk is full" : "the folder is read-only");
                    const std::string where = std::string(full ? "full" : "read-only") + (answer == IDYES ? " Yes" : " No") +
                                              (abrupt ? " after an abrupt end" : "") + ": ";
                    if (first.opened)
                        report += where + "opened\n";
                    if (first.said.find(said) == std::string::npos)
                        report += where + "said " + first.said + "\n";
                    if (FilesBelow(folder) != before)
                        report += where + "the folder changed\n";
                    if (first.said.substr(0, first.said.find('\n')) != again.said.substr(0, again.said.find('\n')))
                        report += where + "the next open asked " + again.said + "\n";
                }
            }
        }
        return report;
    });
    sessionBackups.clear();
    if (!run.output || run.output->starts_with("\x01"))
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused << run.output.value_or("");
    EXPECT_EQ(*run.output, "");
}

// A store that fails its checks beside a sealed copy: Yes puts the copy's save back and keeps
// the store as it was, in a recovery backup whose name says it is damaged; a restore of that
// backup is refused with the reason.
TEST_F(SavedWorkTest, AStoreThatFailsItsChecksIsKeptAsItIsInABackupNamedSo)
{
    const fs::path folder = Folder("damaged");
    MakeLastSave(folder);
    FlipAByte(folder / "velkdatastore");
    const std::optional<std::string> damaged = StoreBytes(folder / "velkdatastore");
    sessionBackups = folder.string() + "-backups";
    std::string messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    std::vector<fs::path> kept;
    for (const fs::path& backup : BackupFoldersIn(sessionBackups)) {
        if (backup.filename().string().ends_with("__AUTOSAVE_DAMAGED"))
            kept.push_back(backup);
    }
    ASSERT_EQ(kept.size(), 1u) << messages;
    EXPECT_TRUE(StoreBytes(kept.front() / "velkdatastore") == damaged);

    auto doc = NewDocument();
    app.Settings.BackupDirectory = sessionBackups;
    test::Prompts().Reset();
    ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
    test::Prompts().AnswerFileName(DocIn(kept.front()));
    for (int i = 0; i < 3; ++i)
        test::Prompts().AnswerMessage(IDYES);
    doc->RestoreDataStoreFromBackup();
    const std::vector<std::string> said = test::Prompts().Texts();
    EXPECT_TRUE(!said.empty() && said.back().find("fails its checks") != std::string::npos &&
                said.back().find("nothing was restored") != std::string::npos)
        << (said.empty() ? "" : said.back());
    EXPECT_EQ(Describe(Listed(*doc), last), "the last save");
    doc->OnCloseDocument();
    test::Prompts().Reset();
    sessionBackups.clear();
}

// After an abrupt end (the copy unsealed) the question looks at the store first: one that fails
// its checks is said after the question, and No names what the backup made holds. Yes, then a
// clean close, leaves a sealed copy: the next open asks nothing.
TEST_F(SavedWorkTest, TheQuestionAfterAnAbruptEndLooksAtTheStoreAndEveryCloseSealsTheCopy)
{
    const fs::path folder = Folder("abrupt");
    MakeLastSave(folder);
    const std::string store = *StoreBytes(folder / "velkdatastore");
    fs::remove(folder / "velkdatastore_copy" / "velkdatastore.seal");
    FlipAByte(folder / "velkdatastore");
    sessionBackups = folder.string() + "-backups";
    const Session no = OpenAndClose(*this, folder, IDNO);
    EXPECT_NE(no.said.find("Program terminated abruptly. Do you want to revert to your last saved datastore?\n"
                           "The datastore in " +
                           folder.string() + "/ fails its checks ("),
              std::string::npos)
        << no.said;
    EXPECT_NE(no.said.find("It holds the last save, whole; Restore brings it back."), std::string::npos) << no.said;
    const fs::path newest = NewestRecovery(sessionBackups);
    EXPECT_TRUE(!newest.empty() && StoreBytes(newest / "velkdatastore") == store) << newest;

    const fs::path sound = Folder("abrupt-sound");
    MakeLastSave(sound);
    fs::remove(sound / "velkdatastore_copy" / "velkdatastore.seal");
    const Session yes = OpenAndClose(*this, sound, IDYES);
    EXPECT_NE(yes.said.find("Program terminated abruptly"), std::string::npos) << yes.said;
    EXPECT_TRUE(SealedCopyIn(sound)) << "the close left no sealed safety copy";
    const Session next = OpenAndClose(*this, sound, IDYES);
    EXPECT_EQ(next.said, "");
    EXPECT_EQ(next.found, "the last save");
    sessionBackups.clear();
}

// The document file missing, and the store beside the sealed copy one of an older save: the
// put-back of the copy's document keeps the store in a recovery backup, and Yes to the question
// that follows puts the copy's save back without keeping the same store a second time. The one
// backup holds the store as it was found.
TEST_F(SavedWorkTest, APutBackDocumentBesideAChangedStoreKeepsTheStoreInOneBackup)
{
    MakeLastSave(Folder("older"), [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path folder = Folder("put-back");
    MakeLastSave(folder);
    fs::remove(folder / "plant.vlk");
    PutStoreFiles(Folder("older") / "velkdatastore_copy", folder / "velkdatastore");
    const std::optional<std::string> found = StoreBytes(folder / "velkdatastore");
    sessionBackups = folder.string() + "-backups";
    std::string messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    const std::vector<fs::path> backups = BackupFoldersIn(sessionBackups);
    ASSERT_EQ(backups.size(), 1u) << messages;
    EXPECT_TRUE(StoreBytes(backups.front() / "velkdatastore") == found);
    sessionBackups.clear();
}

// A store that fails its checks kept at the open (No) beside the safety copy of the last save,
// which no seal vouches for then: the document counts as modified, and a close without saving puts
// the copy back only where that destroys nothing kept nowhere else. Closed as it was opened, the
// store is first kept as it is in a backup named damaged; edited (so that it passes its checks
// and holds edits found nowhere else), the revert is not done, that is said, and the next open
// asks again, in words that say the close left the two so (not those of a run that died), its Yes
// keeping the edited store before the last save comes back.
TEST_F(SavedWorkTest, ACloseRevertsToACopyNoSealVouchesForOnlyOnceTheStoreItReplacesIsKept)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "as opened");
        const fs::path folder = Folder(edited ? "unvouched-edited" : "unvouched");
        MakeLastSave(folder);
        FlipAByte(folder / "velkdatastore");
        const std::optional<std::string> damaged = StoreBytes(folder / "velkdatastore");
        sessionBackups = folder.string() + "-backups";
        test::Prompts().Reset();
        test::Prompts().AnswerMessage(IDNO);  // the store kept as it is
        for (int i = 0; i < 4; ++i)
            test::Prompts().AnswerMessage(IDOK);  // the backup made, the damaged configuration read
        auto doc = NewDocument();
        app.Settings.BackupDirectory = sessionBackups;
        ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
        EXPECT_TRUE(doc->IsModified());
        if (edited)
            Become(*doc, kNew);
        test::Prompts().Reset();
        test::Prompts().AnswerMessage(IDNO);  // "Save changes?"
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_TRUE(doc->CloseDocument());
        std::string said;
        for (const std::string& text : test::Prompts().Texts())
            said += text + "\n";
        test::Prompts().Reset();
        const std::optional<std::string> left = StoreBytes(folder / "velkdatastore");
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
        const std::vector<fs::path> backups = BackupFoldersIn(sessionBackups);
        const auto kept = [&backups](const std::optional<std::string>& store) {
            return std::any_of(backups.begin(), backups.end(),
                               [&store](const fs::path& b) { return StoreBytes(b / "velkdatastore") == store; });
        };
        if (edited) {
            EXPECT_NE(said.find("Putting the datastore back to its safety copy was not done"), std::string::npos)
                << said;
            EXPECT_TRUE(left != damaged && left != StoreBytes(folder / "velkdatastore_copy")) << "edits dropped";
            EXPECT_NE(messages.find("The last close left the datastore in"), std::string::npos) << messages;
            EXPECT_EQ(messages.find("Program terminated abruptly"), std::string::npos) << messages;
            EXPECT_TRUE(kept(left)) << "the edited store is kept nowhere";
        } else {
            EXPECT_TRUE(backups.size() == 2 && backups.back().filename().string().ends_with("__AUTOSAVE_DAMAGED"))
                << said;
            EXPECT_TRUE(kept(damaged)) << said;
            EXPECT_EQ(messages, "");
        }
    }
    sessionBackups.clear();
}

// A restore cut after the folder it set aside was removed, while what it restored was still
// under its working name (a power loss that undid the moves out of it): the next open takes the
// restored files out before the working folder goes, and opens them.
TEST_F(SavedWorkTest, ARestoreFinishedWithoutItsSetAsideFolderKeepsTheRestoredFiles)
{
    const fs::path folder = Folder("restored");
    MakeLastSave(folder);
    const fs::path in = folder / ".velk_restore_in";
    fs::create_directories(in);
    for (const char* name : {"plant.vlk", "velkdatastore"})
        fs::rename(folder / name, in / name);
    fs::remove_all(folder / "velkdatastore_copy");
    std::string messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    EXPECT_FALSE(fs::exists(in));
}

// The store failing its checks (a byte of its data changed, its data cut) or removed, and the
// safety copy failing its checks too (its index lost), beside a document file of another save:
// the copy's document is the only whole part of the last save. The open offers it, Yes putting it
// back and No keeping the document file, and either way what can still be read of the store
// opens, as said; nothing the open says blames the backup folder, which is fine.
TEST_F(SavedWorkTest, AStoreAndCopyThatFailTheirChecksBesideAnotherSavesDocumentStillOpen)
{
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const std::string olderDocument = *ReadBinaryFile(older / "plant.vlk");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> store;
    } rows[] = {
        {"a byte of the store changed", FlipAByte},
        {"store cut", CutInHalf},
        {"store removed", [](const fs::path& store) { fs::remove_all(store); }},
    };
    int run = 0;
    for (const auto& row : rows) {
        for (const int answer : {IDYES, IDNO}) {
            SCOPED_TRACE(std::string(row.what) + (answer == IDYES ? ", Yes" : ", No"));
            const fs::path folder = Folder("both-damaged" + std::to_string(run++));
            MakeLastSave(folder);
            const std::string document = *ReadBinaryFile(folder / "plant.vlk");
            row.store(folder / "velkdatastore");
            fs::remove(folder / "velkdatastore_copy" / "velkdatastore.ndx");
            fs::copy_file(older / "plant.vlk", folder / "plant.vlk", fs::copy_options::overwrite_existing);
            const bool storeThere = fs::exists(folder / "velkdatastore");
            sessionBackups = folder.string() + "-backups";
            const Session session = OpenAndClose(*this, folder, answer);
            EXPECT_TRUE(session.opened) << session.said;
            EXPECT_EQ(session.said.find("what can still be read of the datastore opens") != std::string::npos,
                      storeThere)
                << session.said;
            EXPECT_EQ(session.said.find("backup folder"), std::string::npos) << session.said;
            EXPECT_TRUE(ReadBinaryFile(folder / "plant.vlk") == (answer == IDYES ? document : olderDocument))
                << session.said;
            EXPECT_TRUE(KeptAnywhere(folder, sessionBackups, document)) << session.said;
        }
    }
    sessionBackups.clear();
}

// The document file damaged while the safety copy fails its checks (its index lost) and the store
// holds the last save whole: the copy's document, the one saved with that store, is offered back,
// and Yes opens the last save.
TEST_F(SavedWorkTest, ADamagedDocumentBesideTheWholeStoreIsGivenBackFromACopyThatFailsItsChecks)
{
    const fs::path folder = Folder("damaged-document");
    MakeLastSave(folder);
    const std::string document = *ReadBinaryFile(folder / "plant.vlk");
    fs::resize_file(folder / "plant.vlk", document.size() / 2);
    fs::remove(folder / "velkdatastore_copy" / "velkdatastore.ndx");
    sessionBackups = folder.string() + "-backups";
    std::string messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    EXPECT_NE(messages.find("cannot be read: Unexpected file format. The safety copy"), std::string::npos) << messages;
    EXPECT_TRUE(ReadBinaryFile(folder / "plant.vlk") == document) << messages;
    sessionBackups.clear();
}

namespace {

// Random folder states, each opened with Yes and with No to every question, closed and opened
// again: afterwards the last save's store is whole in the store, the copy or a backup, beside
// the last save's document (and where the two lay apart, each is still somewhere), a folder the
// engineer made is as it was unless a question named it, and what opens is the last save or is
// said. What the open says is true: what it says opens does open, and the backup folder (which
// is fine) is never blamed; and Yes opens the last save where it lies whole in the folder. What
// went wrong, or nothing; it makes no test assertions, as it may run where it mounts
// file systems of its own.
std::string SweepRandomFolderStates(SavedWorkTest& t, const fs::path& root, unsigned seed, int states)
{
    const fs::path lastSave = root / "template-last";
    const fs::path older = root / "template-older";
    t.MakeLastSave(lastSave);
    t.MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path killed = KilledStore(t, lastSave);
    const std::string lastStore = StoreBytes(lastSave / "velkdatastore").value_or("");
    const std::string lastDocument = ReadBinaryFile(lastSave / "plant.vlk").value_or("");
    if (lastStore.empty() || lastDocument.empty() || !fs::exists(killed / "velkdatastore.jnl"))
        return "the last save was not made";
    // A folder a save cut in its copy's commit left, the untouched device's configuration whole only
    // in the copy's: the whole folder is the state, in place or copied.
    const fs::path cutLast = root / "template-cut";
    t.MakeLastSave(cutLast, [](SavedWorkTest&, CVelkDoc& doc) {
        Save save = kLast;
        save[kUntouchedDevice] = kUntouchedData;
        Become(doc, save);
    });
    int64_t cutAt = 0;
    if (!CutSaveInCopyCommit(t, cutLast, cutAt))
        return "no cut point of a save leaves the copy's commit half in its files";

    const char* const stores[] = {"last", "older", "missing", "cut", "flipped", "journal waits",
                                  "a save cut in the copy's commit, a record whole only in the copy"};
    const char* const documents[] = {"last", "older", "missing", "damaged"};
    const char* const copies[] = {"sealed", "unsealed", "older", "missing", "older document", "older store files",
                                  "missing its .ndx"};
    const char* const places[] = {"in place", "cp -a", "cp -r", "touch"};
    const char* const backups[] = {"no backup", "a backup of the older save", "a backup of the last save"};
    // Folders an engineer made, named like the program's working folders once were.
    const char* const byHand[] = {"", ", velkdatastore.old by hand", ", velkdatastore_copy.old by hand"};
    std::mt19937 random(seed);
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };

    int tried = 0;
    int lost = 0;
    int unsaid = 0;
    int touched = 0;
    int untrue = 0;
    int refused = 0;
    int lostRecords = 0;
    std::string report;
    for (int state = 0; state < states; ++state) {
        const int s = pick(7), d = pick(4), c = pick(7), p = pick(4), b = pick(3), h = pick(3);
        // The cut save's folder is a state of its own: its document and copy are as the cut left them.
        const bool cutSave = s == 6;
        const std::string what = cutSave ? Format("%s, %s, %s%s", stores[s], places[p], backups[b], byHand[h])
                                         : Format("store %s, document %s, copy %s, %s, %s%s", stores[s], documents[d],
                                                  copies[c], places[p], backups[b], byHand[h]);
        for (const int answer : {IDYES, IDNO}) {
            ++tried;
            const fs::path built = root / Format("state%d-%d", state, answer);
            // A cut save is made anew for each state, its files where they lie (in place).
            const std::optional<fs::path> cut = cutSave ? CutSaveInCopyCommit(t, cutLast, cutAt) : std::nullopt;
            if (cutSave && !cut) {
                report += what + ": the cut save could not be made again\n";
                continue;
            }
            if (cutSave)
                fs::rename(*cut, built);
            else
                fs::copy(lastSave, built, fs::copy_options::recursive);
            const fs::path store = built / "velkdatastore";
            const fs::path copy = built / "velkdatastore_copy";
            switch (cutSave ? 0 : s) {
            case 1: PutStoreFiles(older / "velkdatastore", store); break;
            case 2: fs::remove_all(store); break;
            case 3: CutInHalf(store); break;
            case 4: FlipAByte(store); break;
            case 5:
                // Left by a run killed there: its journal waits beside the files it was written
                // for, and a copy of the folder, below, carries both.
                fs::remove_all(store);
                fs::rename(KilledStore(t, lastSave), store);
                break;
            default: break;
            }
            if (!cutSave && d == 1)
                fs::copy_file(older / "plant.vlk", built / "plant.vlk", fs::copy_options::overwrite_existing);
            if (!cutSave && d == 2)
                fs::remove(built / "plant.vlk");
            if (!cutSave && d == 3)
                fs::resize_file(built / "plant.vlk", lastDocument.size() / 2);
            switch (cutSave ? 0 : c) {
            case 1: fs::remove(copy / "velkdatastore.seal"); break;
            case 2:
                fs::remove_all(copy);
                fs::copy(older / "velkdatastore_copy", copy, fs::copy_options::recursive);
                break;
            case 3: fs::remove_all(copy); break;
            case 4:
                for (const char* name : {"velkdatastore.vlk", "velkdatastore.vlk.of"})
                    fs::copy_file(older / "velkdatastore_copy" / name, copy / name, fs::copy_options::overwrite_existing);
                break;
            case 5: PutStoreFiles(older / "velkdatastore_copy", copy); break;
            case 6: fs::remove(copy / "velkdatastore.ndx"); break;
            default: break;
            }
            const fs::path handMade = h == 0 ? fs::path() : built / (h == 1 ? "velkdatastore.old" : "velkdatastore_copy.old");
            if (h != 0)
                fs::copy(lastSave / (h == 1 ? "velkdatastore" : "velkdatastore_copy"), handMade, fs::copy_options::recursive);
            fs::path folder = built;
            if (p == 1 || p == 2) {
                folder = built.string() + "-copied";
                fs::copy(built, folder, fs::copy_options::recursive);
                if (p == 1) {
                    for (const auto& entry : fs::recursive_directory_iterator(built))
                        fs::last_write_time(folder / entry.path().lexically_relative(built), entry.last_write_time());
                }
                fs::remove_all(built);
            } else if (p == 3) {
                for (const auto& entry : fs::recursive_directory_iterator(built))
                    fs::last_write_time(entry.path(), fs::file_time_type::clock::now());
            }
            t.sessionBackups = folder.string() + "-backups";
            if (b != 0) {
                fs::create_directories(t.sessionBackups);
                fs::copy(b == 1 ? older : lastSave, fs::path(t.sessionBackups) / "plant_20260101_120000__MENU",
                         fs::copy_options::recursive);
                fs::remove(fs::path(t.sessionBackups) / "plant_20260101_120000__MENU" / "velk.lock");
            }
            // Where the last save was whole before the open, it must be whole somewhere after.
            const bool hadLastSave = LastSaveKept(folder, t.sessionBackups, lastStore, lastDocument);
            const bool hadParts = LastSavePartsKept(folder, t.sessionBackups, lastStore, lastDocument);
            // The last save in the folder itself: another opens only with a word.
            const bool inFolder = LastSavePartsKept(folder, {}, lastStore, lastDocument);
            const fs::path ownFolder = handMade.empty() ? fs::path() : folder / handMade.filename();
            const std::map<std::string, std::string> own = handMade.empty() ? std::map<std::string, std::string>()
                                                                           : FilesBelow(ownFolder);
            // The last save whole in the folder: its store, and its document there or in the copy.
            const bool wholeInFolder =
                StoreBytes(folder / "velkdatastore") == lastStore &&
                (ReadBinaryFile(folder / "plant.vlk") == lastDocument ||
                 ReadBinaryFile(folder / "velkdatastore_copy" / "velkdatastore.vlk") == lastDocument);
            const std::string where = what + (answer == IDYES ? ", Yes" : ", No");
            std::string said;
            for (int session = 0; session < 2; ++session) {
                const Session opened = OpenAndClose(t, folder, answer);
                said += opened.said;
                const bool saidItOpens = opened.said.find("what can still be read of") != std::string::npos;
                const bool blamedBackups = opened.said.find("choose another backup folder") != std::string::npos;
                const bool refusedWhole = session == 0 && answer == IDYES && wholeInFolder && !opened.opened;
                std::string faults;
                if (saidItOpens && !opened.opened)
                    faults += ": said what can be read opens, then opened nothing";
                if (blamedBackups)
                    faults += ": blamed the backup folder, which is fine";
                untrue += faults.empty() ? 0 : 1;
                if (refusedWhole) {
                    ++refused;
                    faults += ": opened nothing, though the last save was whole in the folder";
                }
                if (!faults.empty())
                    report += where + faults + "\n" + opened.said;
                // Said once is enough: the next session opens what the first one said it made.
                if (((inFolder && !opened.found.empty() && opened.found != "the last save") ||
                     opened.found.starts_with("a mix")) &&
                    said.empty()) {
                    ++unsaid;
                    report += where + ": opened " + opened.found + " unsaid\n";
                }
            }
            // The configuration a cut save left whole only in the copy's journal and files is whole
            // somewhere after the opens: in the store, the copy or a backup.
            if (cutSave) {
                bool whole = false;
                std::vector<fs::path> stores = {folder / "velkdatastore", folder / "velkdatastore_copy"};
                for (const fs::path& backup : BackupFoldersIn(t.sessionBackups))
                    stores.push_back(backup / "velkdatastore");
                for (const fs::path& kept : stores) {
                    const auto found = DSMgr::ReadObjectsIn(kept.string(), "velkdatastore", {kUntouchedDevice});
                    whole = whole || (found[0] && found[0]->data == kUntouchedData);
                }
                if (!whole) {
                    ++lostRecords;
                    report += where + ": the configuration whole only in the copy's commit was lost\n" + said;
                }
            }
            if ((hadLastSave && !LastSaveKept(folder, t.sessionBackups, lastStore, lastDocument)) ||
                (hadParts && !LastSavePartsKept(folder, t.sessionBackups, lastStore, lastDocument))) {
                ++lost;
                report += where + ": the last save was lost\n" + said;
            }
            if (!handMade.empty() && FilesBelow(ownFolder) != own &&
                said.find(ownFolder.filename().string()) == std::string::npos) {
                ++touched;
                report += where + ": the engineer's " +
                          ownFolder.filename().string() + " changed unasked\n" + said;
            }
            fs::remove_all(folder);
            fs::remove_all(t.sessionBackups);
        }
    }
    t.sessionBackups.clear();
    std::printf("seed %u: %d states, %d answers tried, %d saves lost, %d other saves opened unsaid, %d of the "
                "engineer's folders changed unasked, %d untrue words, %d whole last saves refused, %d configurations "
                "a cut save left whole lost\n",
                seed, states, tried, lost, unsaid, touched, untrue, refused, lostRecords);
    std::fflush(stdout);
    return report;
}

}  // namespace

// The sweep runs on file systems in memory of their own where the machine allows it (a disk's
// syncs would make its hundreds of opens slow): its folder, and the drive root of each new
// document's store. Else in the test's folder.
TEST_F(SavedWorkTest, RandomFolderStatesNeverLoseTheLastSave)
{
    constexpr unsigned kSeed = 20261237;
    constexpr int kStates = 300;
    const fs::path root = Folder("random");
    fs::create_directories(root);
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(root, 256u << 20) || !test::MountSmallTmpfs(home.DriveRoot(), 64u << 20))
            return "\x01";
        return SweepRandomFolderStates(*this, root, kSeed, kStates);
    });
    const std::string report = run.output && *run.output != "\x01" ? *run.output
                                                                  : SweepRandomFolderStates(*this, root, kSeed, kStates);
    EXPECT_EQ(report, "");
}

}  // namespace velk
