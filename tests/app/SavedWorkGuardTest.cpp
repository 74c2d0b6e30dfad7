// What the guard weighs as a save, and what an open leaves alone: a store whose journal waits is
// another save than its three files, a safety copy's document goes only where it is kept
// elsewhere too, and folders a person named like the program's working folders are nobody's to
// remove (SavedWork.h). What nothing weighs is destroyed by no step either: a journal is replayed
// only over the files it was written for, a close leaves what a person put in the store folder,
// and a permit of one's own work covers only what this run made.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "SavedWork.h"
#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/document/DocumentStore.h"
#include "app/document/OpenRecovery.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "platform/TextFile.h"
#include "store/StoreFaults.h"
#include "support/FileCuts.h"
#include "support/ProgramFaults.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

uint64_t Inode(const fs::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_ino) : 0;
}

// The files of files (as FilesBelow lists them) that lie below folder, named from there.
std::map<std::string, std::string> Below(const std::map<std::string, std::string>& files, const fs::path& folder)
{
    std::map<std::string, std::string> below;
    const std::string prefix = folder.filename().string() + "/";
    for (const auto& [name, bytes] : files) {
        if (name.starts_with(prefix))
            below[name.substr(prefix.size())] = bytes;
    }
    return below;
}

}  // namespace

// A store folder left by a run killed in the middle of a change (its journal waits) beside the
// sealed safety copy of the last save: Yes to the question puts the last save back whole, and
// the store it replaced, journal and all, is kept as it was in a backup named damaged.
TEST_F(SavedWorkTest, APutBackBesideAStoreWhoseJournalWaitsLeavesTheLastSaveWhole)
{
    const fs::path folder = Folder("journal");
    MakeLastSave(folder);
    const fs::path killed = KilledStore(*this, folder);
    ASSERT_TRUE(fs::exists(killed / "velkdatastore.jnl"));
    fs::remove_all(folder / "velkdatastore");
    // Moved, not copied: a journal waits only beside the files it was written for.
    fs::rename(killed, folder / "velkdatastore");
    const std::optional<std::string> found = StoreBytes(folder / "velkdatastore");
    sessionBackups = folder.string() + "-backups";
    std::string messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    EXPECT_NE(messages.find("velkdatastore.jnl waits to be finished"), std::string::npos) << messages;
    const std::vector<fs::path> backups = BackupFoldersIn(sessionBackups);
    EXPECT_TRUE(backups.size() == 1 && backups.front().filename().string().ends_with("__AUTOSAVE_DAMAGED") &&
                StoreBytes(backups.front() / "velkdatastore") == found)
        << messages;
    sessionBackups.clear();
}

// The store of the last save beside an older document file, and the sealed copy keeping the last
// save's document while its own store fails its checks or is an older save's (one a backup
// already holds): the copy is not made anew over the only last document. The engineer is asked:
// Yes opens the last save, No the document file as it is; both keep the folder as it was first.
TEST_F(SavedWorkTest, TheCopysDocumentIsKeptWhenTheCopysStoreFailsItsChecks)
{
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const struct {
        const char* what;
        std::function<void(const fs::path& copy)> store;
    } rows[] = {
        {"the copy's .ndx lost", [](const fs::path& copy) { fs::remove(copy / "velkdatastore.ndx"); }},
        {"the copy's store files an older save's",
         [&older](const fs::path& copy) { PutStoreFiles(older / "velkdatastore_copy", copy); }},
    };
    int run = 0;
    for (const auto& row : rows) {
        for (const int answer : {IDYES, IDNO}) {
            SCOPED_TRACE(std::string(row.what) + (answer == IDYES ? ", Yes" : ", No"));
            const fs::path folder = Folder("copy-document" + std::to_string(run++));
            MakeLastSave(folder);
            const std::string document = *ReadBinaryFile(folder / "plant.vlk");
            fs::copy_file(older / "plant.vlk", folder / "plant.vlk", fs::copy_options::overwrite_existing);
            row.store(folder / "velkdatastore_copy");
            // A backup of the older save already there.
            sessionBackups = folder.string() + "-backups";
            fs::create_directories(sessionBackups);
            fs::copy(older, fs::path(sessionBackups) / "older_20260101_120000__MENU", fs::copy_options::recursive);
            std::string said;
            for (int session = 0; session < 2; ++session)
                said += OpenAndClose(*this, folder, answer).said;
            EXPECT_TRUE(KeptAnywhere(folder, sessionBackups, document)) << said;
            EXPECT_NE(said.find("The safety copy keeps the document " + (folder / "velkdatastore_copy").string()),
                      std::string::npos)
                << said;
        }
    }
    sessionBackups.clear();
}

// Folders an engineer made by hand with the names the program once set folders aside under
// (cp -a velkdatastore velkdatastore.old): an open leaves them as they are, asks nothing, and a
// backup holds them. Where the store itself is missing, the engineer is asked before one takes
// its name: No leaves it alone, Yes opens the save it holds.
TEST_F(SavedWorkTest, FoldersAPersonNamedLikeWorkingFoldersAreLeftAlone)
{
    const fs::path folder = Folder("by-hand");
    MakeLastSave(folder);
    for (const char* name : {"velkdatastore.old", "velkdatastore.gone"})
        fs::copy(folder / "velkdatastore", folder / name, fs::copy_options::recursive);
    fs::copy(folder / "velkdatastore_copy", folder / "velkdatastore_copy.old", fs::copy_options::recursive);
    const std::map<std::string, std::string> before = FilesBelow(folder);
    std::string messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    EXPECT_EQ(messages, "");
    const std::map<std::string, std::string> after = FilesBelow(folder);
    for (const auto& [name, bytes] : before) {
        if (name.starts_with("velkdatastore.") || name.starts_with("velkdatastore_copy.")) {
            EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name;
        }
    }

    sessionBackups = folder.string() + "-backups";
    {
        auto doc = NewDocument();
        app.Settings.BackupDirectory = sessionBackups;
        test::Prompts().Reset();
        ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
        MenuBackup(*this, *doc, "");
        doc->OnCloseDocument();
        test::Prompts().Reset();
    }
    const std::vector<fs::path> backups = BackupFoldersIn(sessionBackups);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(FilesBelow(backups.front() / "velkdatastore.old"), FilesBelow(folder / "velkdatastore.old"));
    sessionBackups.clear();

    for (const int answer : {IDNO, IDYES}) {
        const fs::path missing = Folder(answer == IDNO ? "missing-no" : "missing-yes");
        MakeLastSave(missing);
        fs::rename(missing / "velkdatastore", missing / "velkdatastore.old");
        const std::map<std::string, std::string> old = FilesBelow(missing / "velkdatastore.old");
        const Session session = OpenAndClose(*this, missing, answer);
        EXPECT_NE(session.said.find("/velkdatastore is missing, and "), std::string::npos) << session.said;
        if (answer == IDNO) {
            EXPECT_EQ(FilesBelow(missing / "velkdatastore.old"), old);
        } else {
            EXPECT_EQ(session.found, "the last save") << session.said;
        }
    }
}

// A store that fails its checks, kept at the open (No) beside the copy of the last save, then
// replaced by a Restore of that save: the Restore keeps the store as it is first, in a backup
// named damaged, as a close does.
TEST_F(SavedWorkTest, ARestoreOverAKeptDamagedStoreKeepsItAsItIs)
{
    const fs::path folder = Folder("restore-over-damaged");
    MakeLastSave(folder);
    FlipAByte(folder / "velkdatastore");
    const std::optional<std::string> damaged = StoreBytes(folder / "velkdatastore");
    sessionBackups = folder.string() + "-backups";
    auto doc = NewDocument();
    app.Settings.BackupDirectory = sessionBackups;
    test::Prompts().Reset();
    test::Prompts().AnswerMessage(IDNO);  // the store kept as it is
    for (int i = 0; i < 4; ++i)
        test::Prompts().AnswerMessage(IDOK);
    ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
    std::string opened;
    for (const std::string& text : test::Prompts().Texts())
        opened += text + "\n";
    EXPECT_NE(opened.find("It holds the safety copy's save, whole; Restore brings it back."), std::string::npos)
        << opened;
    // The No kept the copy's save, the last one, in a recovery backup: that is restored.
    const fs::path lastSave = NewestRecovery(sessionBackups);
    ASSERT_FALSE(lastSave.empty());
    test::Prompts().Reset();
    test::Prompts().AnswerFileName(DocIn(lastSave));
    for (int i = 0; i < 6; ++i)
        test::Prompts().AnswerMessage(IDYES);
    doc->RestoreDataStoreFromBackup();
    std::string said;
    for (const std::string& text : test::Prompts().Texts())
        said += text + "\n";
    EXPECT_EQ(Describe(Listed(*doc), last), "the last save") << said;
    doc->OnCloseDocument();
    test::Prompts().Reset();
    bool kept = false;
    for (const fs::path& backup : BackupFoldersIn(sessionBackups)) {
        kept = kept || (backup.filename().string().ends_with("__AUTOSAVE_DAMAGED") &&
                        StoreBytes(backup / "velkdatastore") == damaged);
    }
    EXPECT_TRUE(kept) << said;
    sessionBackups.clear();
}

// A backup that cannot be made says so after the system's error, in the engineer's words: that
// nothing was made, in which folder, and what to do.
TEST_F(SavedWorkTest, ABackupThatCannotBeMadeSaysWhyInAPersonsWords)
{
    const fs::path folder = Folder("unbacked");
    MakeLastSave(folder);
    const fs::path notAFolder = Folder("backups-file");
    ASSERT_TRUE(WriteBinaryFile(notAFolder, "a file where the backup folder should be"));
    auto doc = NewDocument();
    app.Settings.BackupDirectory = notAFolder.string();
    test::Prompts().Reset();
    ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
    MenuBackup(*this, *doc, "");
    const std::vector<std::string> said = test::Prompts().Texts();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().rfind("SHCOPY gave error ", 0), 0u) << said.back();
    EXPECT_NE(said.back().find("No backup was made in " + notAFolder.string() +
                               ": it is not a folder. Choose another backup folder in Backup DataStore Settings, or "
                               "free space, and try again."),
              std::string::npos)
        << said.back();
    doc->OnCloseDocument();
    test::Prompts().Reset();
}

// Each step that asks the guard, driven on a folder where the save it would destroy is whole
// nowhere else: "<step> was not done" is said, and what it would have destroyed is as it was.
// The open's steps are called on their own, without the question before them that keeps the
// save first; a restore's, through the restore (with the folder or its backups changed under it
// at the point that leaves the save whole nowhere else) or the open that finishes one cut short.
TEST_F(SavedWorkTest, EachGuardedStepRefusesToDestroyTheOnlyWholeSave)
{
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path newer = Folder("newer");
    MakeLastSave(newer, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kNew); });
    using Action = std::function<void(SavedWorkTest&, const fs::path& folder)>;
    const auto rootOf = [](const fs::path& folder) { return folder.string() + "/"; };
    // A new document whose jobs work on the folder, with the folder's backup folder.
    std::unique_ptr<CVelkDoc> doc;
    const auto jobs = [&doc](SavedWorkTest& t) -> SafetyCopyFolder& {
        doc = t.NewDocument();
        t.app.Settings.BackupDirectory = t.sessionBackups;
        return doc->SafetyCopy();
    };
    const auto olderStore = [older](SavedWorkTest&, const fs::path& f) {
        PutStoreFiles(older / "velkdatastore", f / "velkdatastore");
    };
    // The document open, and meanwhile its copy made one that fails its checks, keeping the
    // newer save's document bound to it: the replaced save's backup cannot hold that document.
    const auto openBesideDamagedCopy = [&doc, newer](SavedWorkTest& t, const fs::path& f) {
        doc = t.NewDocument();
        t.app.Settings.BackupDirectory = t.sessionBackups;
        ASSERT_TRUE(doc->FileOpen(SavedWorkTest::DocIn(f)));
        for (const char* name : {"velkdatastore.vlk", "velkdatastore.vlk.of"})
            fs::copy_file(newer / "velkdatastore_copy" / name, f / "velkdatastore_copy" / name,
                          fs::copy_options::overwrite_existing);
        fs::remove(f / "velkdatastore_copy" / "velkdatastore.ndx");
    };
    const auto restore = [&doc](SavedWorkTest&, const fs::path&) {
        doc->RestoreDataStoreFromBackup();
        doc->OnCloseDocument();
    };
    const auto open = [](SavedWorkTest& t, const fs::path& f) {
        auto doc = t.NewDocument();
        t.app.Settings.BackupDirectory = t.sessionBackups;
        doc->FileOpen(SavedWorkTest::DocIn(f));
        doc->OnCloseDocument();
    };
    // An older save's store under a restore's working name, the folder's own store beside it.
    const auto workingFolder = [older](const char* name, bool withIn) {
        return [older, name, withIn](SavedWorkTest&, const fs::path& f) {
            fs::create_directories(f / name / "velkdatastore");
            fs::copy(older / "velkdatastore", f / name / "velkdatastore", fs::copy_options::recursive);
            if (withIn)
                fs::create_directories(f / ".velk_restore_in");
        };
    };
    // A restore of the older save run in a child, which waits at the first of its changes where
    // due finds the folder so (found by halving over fresh copies of the folder), while meanwhile
    // changes it there, as another computer or a person may; what the child was told comes back.
    using FolderCheck = std::function<bool(const fs::path& folder)>;
    const std::optional<std::string> olderDocument = ReadBinaryFile(DocIn(older));
    const auto restored = [olderDocument](const fs::path& f) {
        return ReadBinaryFile(f / "plant.vlk") == olderDocument;
    };
    std::string childSaid;
    using Meanwhile = std::function<void(SavedWorkTest&, const fs::path& folder)>;
    const auto restoreWhile = [&childSaid](FolderCheck due, Meanwhile meanwhile) {
        return [&childSaid, due, meanwhile](SavedWorkTest& t, const fs::path& f) {
            const fs::path backups = t.sessionBackups;
            const fs::path told = f.string() + "-told";
            const auto keep = [](const fs::path& from, const fs::path& to) {
                fs::remove_all(to);
                if (fs::exists(from))
                    fs::copy(from, to, fs::copy_options::recursive);
            };
            keep(f, f.string() + "-prepared");
            keep(backups, backups.string() + "-prepared");
            const auto fresh = [&] {
                keep(f.string() + "-prepared", f);
                keep(backups.string() + "-prepared", backups);
            };
            const auto body = [&] {
                auto doc = t.NewDocument();
                t.app.Settings.BackupDirectory = backups.string();
                doc->FileOpen(SavedWorkTest::DocIn(f));
                doc->RestoreDataStoreFromBackup();
                doc->OnCloseDocument();
                std::string said;
                for (const std::string& text : test::Prompts().Texts())
                    said += text + "\n";
                WriteBinaryFile(told, said);
            };
            const fs::path root = f.parent_path();
            int64_t first = 1;
            int64_t end = test::RunPaused(root, 0, body, {}).changes + 1;
            while (first < end) {
                const int64_t at = first + (end - first) / 2;
                fresh();
                bool found = false;
                test::RunPaused(root, at, body, [&] { found = due(f); });
                if (found)
                    end = at;
                else
                    first = at + 1;
            }
            fresh();
            bool met = false;
            const test::PauseRun run = test::RunPaused(root, first, body, [&] {
                met = due(f);
                if (met)
                    meanwhile(t, f);
            });
            EXPECT_TRUE(run.paused && run.Finished() && met) << "at change " << first;
            childSaid = ReadBinaryFile(told).value_or("");
        };
    };
    const fs::path aside = ".velk_restore_old";
    const fs::path in = ".velk_restore_in";
    // From the moment the restore begins to set names aside, and from the moment the store went.
    const FolderCheck settingAside = [restored, aside](const fs::path& f) {
        return fs::exists(f / aside) || restored(f);
    };
    const FolderCheck storeAside = [restored, aside](const fs::path& f) {
        return fs::exists(f / aside / "velkdatastore") || restored(f);
    };
    const struct {
        const char* row;
        const char* what;     // the step, as its refusal names it
        fs::path doomed;      // what it would destroy, below the folder (after the step)
        Action prepare;
        Action step;
        bool restores = false;
        // Where what it would destroy lay before the step, when it moved (below the folder, or not).
        fs::path from = {};
        // The step opens the document first, which takes the seal off its safety copy.
        bool unseals = false;
    } rows[] = {
        {"the open's remake of the copy", "Making the safety copy anew", "velkdatastore_copy",
         [older](SavedWorkTest&, const fs::path& f) {
             PutStoreFiles(older / "velkdatastore_copy", f / "velkdatastore_copy");
         },
         [&](SavedWorkTest& t, const fs::path& f) {
             const std::string document = *ReadBinaryFile(SavedWorkTest::DocIn(f));
             jobs(t).MakeCopyAnew(rootOf(f), {SavedWorkTest::DocIn(f), document});
         }},
        {"the open's put-back", "Putting the safety copy's save back", "velkdatastore", olderStore,
         [&](SavedWorkTest& t, const fs::path& f) { jobs(t).RevertToLeftCopy(rootOf(f), SavedWorkTest::DocIn(f)); }},
        {"the close's revert beside a copy no seal vouches for", "Putting the datastore back to its safety copy",
         "velkdatastore", olderStore,
         [&](SavedWorkTest& t, const fs::path& f) {
             jobs(t).RevertStoreFolder(rootOf(f), SavedWorkTest::DocIn(f));
         }},
        // The close after it seals the copy as it found it, lacking a file: the seal says a close
        // left it so.
        {"the restore's swap", "Restoring the backup", "velkdatastore_copy", openBesideDamagedCopy, restore,
         true, {}, true},
        {"the removal of what a restore cut short set aside, while it went aside",
         "Removing the configuration set aside by a restore cut short", ".velk_restore_old",
         workingFolder(".velk_restore_old", false), open},
        {"the removal of what a restore cut short set aside, once it was all aside",
         "Removing the configuration set aside by a restore cut short", ".velk_restore_old",
         workingFolder(".velk_restore_old", true), open},
        {"the removal of a restore's working folder", "Removing the folder a restore was put together in",
         ".velk_restore_in", workingFolder(".velk_restore_in", false), open},
        // The backup of the save replaced removed (the backup folder cleared by hand, say) while
        // the restore sets that save aside.
        {"the restore's removal of what it set aside", "Removing the configuration set aside by the restore",
         aside / "velkdatastore_copy", {},
         restoreWhile(settingAside,
                      [](SavedWorkTest& t, const fs::path&) {
                          for (const fs::path& backup : BackupFoldersIn(t.sessionBackups))
                              fs::remove_all(backup);
                      }),
         true, "velkdatastore_copy", true},
        // A store folder made under the store's name (an open elsewhere finding none) once the
        // store went aside: the restored store stays in the working folder.
        {"the restore's removal of its working folder", "Removing the restore's working folder",
         in / "velkdatastore", {},
         restoreWhile(storeAside, [](SavedWorkTest&, const fs::path& f) { fs::create_directory(f / "velkdatastore"); }),
         true, older / "velkdatastore"},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const fs::path folder = Folder("guarded" + std::to_string(run++));
        MakeLastSave(folder);
        sessionBackups = folder.string() + "-backups";
        if (row.prepare)
            row.prepare(*this, folder);
        const fs::path from = row.from.empty() ? row.doomed : row.from;
        std::map<std::string, std::string> before = FilesBelow(from.is_absolute() ? from : folder / from);
        if (row.unseals)
            before.erase("velkdatastore.seal");
        ASSERT_FALSE(before.empty());
        test::Prompts().Reset();
        // A restore's backup is the older save's folder, outside the backup folder.
        if (row.restores)
            test::Prompts().AnswerFileName(DocIn(older));
        for (int i = 0; i < 8; ++i)
            test::Prompts().AnswerMessage(IDYES);
        row.step(*this, folder);
        std::string said = std::exchange(childSaid, "");
        for (const std::string& text : test::Prompts().Texts())
            said += text + "\n";
        test::Prompts().Reset();
        EXPECT_NE(said.find(std::string(row.what) + " was not done"), std::string::npos) << said;
        std::map<std::string, std::string> after = FilesBelow(folder / row.doomed);
        if (row.unseals)
            after.erase("velkdatastore.seal");
        EXPECT_TRUE(after == before) << said;
        doc.reset();
    }
    sessionBackups.clear();
}


// Each primitive that destroys what may hold a save, driven without the guard's permit, with a
// permit the guard gave for another folder, and with one it refused: the first two are faults of
// the program (reported, and failing any test that does not expect them), the third was said by
// the guard; none of the three changes anything.
TEST_F(SavedWorkTest, EachPrimitiveThatDestroysTakesTheGuardsPermit)
{
    const fs::path folder = Folder("primitives");
    MakeLastSave(folder);
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path staged = Folder("staged");
    fs::copy(older / "velkdatastore_copy", staged, fs::copy_options::recursive);
    const std::string root = folder.string() + "/";
    auto doc = NewDocument();
    DocumentStore store(doc->Store);
    const SaveGuard guard(store, [] { return std::string(); });
    using Kind = SaveGuard::Step::Kind;
    const struct {
        const char* what;
        std::function<void(const SavePermit&)> destroy;
    } primitives[] = {
        {"a folder replaced", [&](const SavePermit& p) { docfiles::ReplaceFolder(staged, folder / "velkdatastore_copy", p); }},
        {"a folder removed", [&](const SavePermit& p) { docfiles::RemoveWhole(folder / "velkdatastore_copy", p); }},
        {"a document given other bytes",
         [&](const SavePermit& p) {
             docfiles::RestoreDocumentFile(older / "plant.vlk", *ReadBinaryFile(older / "plant.vlk"), DocIn(folder), p);
         }},
        {"a store's files put back",
         [&](const SavePermit& p) {
             std::error_code error;
             docfiles::PutStoreFilesBack(older / "velkdatastore_copy", folder / "velkdatastore", p, error);
         }},
        {"the commit over the copy", [&](const SavePermit& p) { store.UpdateCopy(root, nullptr, p); }},
        {"the revert to the copy", [&](const SavePermit& p) { store.RevertToCopy(root, p); }},
        {"the copy removed", [&](const SavePermit& p) { store.DiscardCopy(root, p); }},
    };
    const std::map<std::string, std::string> before = FilesBelow(folder);
    guard.MadeByThisRun(older);
    const SavePermit other = guard.MayGoOn({.kind = Kind::OwnWork, .what = "Another step", .doomed = older});
    // Weighed without the folder's copy, the store is kept nowhere else.
    const SavePermit refused =
        guard.MayGoOn({.what = "A step the guard refuses", .doomed = folder / "velkdatastore", .quiet = true});
    ASSERT_TRUE(other && !refused);
    for (const auto& primitive : primitives) {
        SCOPED_TRACE(primitive.what);
        for (const SavePermit* permit : {static_cast<const SavePermit*>(nullptr), &other, &refused}) {
            test::ExpectedProgramFaults faults;
            primitive.destroy(permit ? *permit : SavePermit());
            EXPECT_EQ(faults.Reported().empty(), permit == &refused) << faults.Text();
            EXPECT_TRUE(FilesBelow(folder) == before);
        }
    }
}

// What an earlier run left under the working name a primitive is about to use (a folder set aside
// by a replacement cut short, one a removal cut short had renamed) may hold a save kept nowhere
// else: the primitive, permitted for its own folder only, moves it to a name of the removals' own
// and never removes it, so that only the open's tidying, asking the guard, can.
TEST_F(SavedWorkTest, APrimitiveKeepsAnEarlierRunsLeftoverUnderItsWorkingName)
{
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    using Kind = SaveGuard::Step::Kind;
    const struct {
        const char* what;
        const char* leftover;
        std::function<void(const fs::path& folder, DocumentStore&, const SavePermit&)> use;
    } rows[] = {
        {"a folder replaced beside a folder a replacement set aside", ".velk_aside_velkdatastore_copy",
         [&](const fs::path& folder, DocumentStore&, const SavePermit& p) {
             const fs::path staged = folder.parent_path() / (folder.filename().string() + "-staged");
             fs::copy(older / "velkdatastore_copy", staged, fs::copy_options::recursive);
             EXPECT_TRUE(docfiles::ReplaceFolder(staged, folder / "velkdatastore_copy", p));
         }},
        {"a folder removed beside what a removal left", ".velk_gone_velkdatastore_copy",
         [](const fs::path& folder, DocumentStore&, const SavePermit& p) {
             docfiles::RemoveWhole(folder / "velkdatastore_copy", p);
         }},
        {"the copy removed beside what a removal left", ".velk_gone_velkdatastore_copy",
         [](const fs::path& folder, DocumentStore& store, const SavePermit& p) {
             EXPECT_TRUE(store.DiscardCopy(folder.string() + "/", p));
         }},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path folder = Folder("leftover" + std::to_string(run++));
        MakeLastSave(folder);
        fs::copy(older / "velkdatastore_copy", folder / row.leftover, fs::copy_options::recursive);
        const std::map<std::string, std::string> leftover = Below(FilesBelow(folder), folder / row.leftover);
        ASSERT_FALSE(leftover.empty());
        auto doc = NewDocument();
        DocumentStore store(doc->Store);
        const SaveGuard guard(store, [] { return std::string(); });
        guard.MadeByThisRun(folder / "velkdatastore_copy");
        row.use(folder, store,
                guard.MayGoOn({.kind = Kind::OwnWork, .what = row.what, .doomed = folder / "velkdatastore_copy"}));
        const std::map<std::string, std::string> after = FilesBelow(folder);
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(folder))
            kept = kept || (entry.path().filename().string().starts_with(".velk_gone_") &&
                            Below(after, entry.path()) == leftover);
        EXPECT_TRUE(kept) << ::testing::PrintToString(after.size());
    }
}

// The commit over the copy and the revert to it, with the document open in its folder, an edit
// made and the store's changes marked for the copy: without the guard's permit, with one for
// another folder or one it refused, nothing changes; with the permit the guard gives for the
// step, the copy (or the store) takes the other's save.
TEST_F(SavedWorkTest, TheCopysCommitAndRevertTakeTheGuardsPermit)
{
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    using Kind = SaveGuard::Step::Kind;
    const struct {
        const char* what;
        Kind kind;
        std::function<bool(DocumentStore&, const std::string& root, const SavePermit&)> act;
    } steps[] = {
        {"the commit over the copy", Kind::Commit,
         [](DocumentStore& s, const std::string& root, const SavePermit& p) { return s.UpdateCopy(root, nullptr, p); }},
        {"the revert to the copy", Kind::Revert,
         [](DocumentStore& s, const std::string& root, const SavePermit& p) { return s.RevertToCopy(root, p); }},
    };
    int run = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const fs::path folder = Folder("marked" + std::to_string(run++));
        MakeLastSave(folder);
        const std::string root = folder.string() + "/";
        auto doc = NewDocument();
        test::Prompts().Reset();
        ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
        Become(*doc, kNew);
        doc->Store.CloseStore();
        DocumentStore store(doc->Store);
        const SaveGuard guard(store, [] { return std::string(); });
        const std::map<std::string, std::string> before = FilesBelow(folder);
        guard.MadeByThisRun(older);
        const SavePermit other = guard.MayGoOn({.kind = Kind::OwnWork, .what = "Another step", .doomed = older});
        const SavePermit refused =
            guard.MayGoOn({.what = "A step the guard refuses", .doomed = folder / "velkdatastore", .quiet = true});
        ASSERT_TRUE(other && !refused);
        for (const SavePermit* permit : {static_cast<const SavePermit*>(nullptr), &other, &refused}) {
            test::ExpectedProgramFaults faults;
            EXPECT_FALSE(step.act(store, root, permit ? *permit : SavePermit()));
            EXPECT_EQ(faults.Reported().empty(), permit == &refused) << faults.Text();
            EXPECT_TRUE(FilesBelow(folder) == before);
        }
        const bool commit = step.kind == Kind::Commit;
        const SavePermit granted = guard.MayGoOn({.kind = step.kind,
                                                  .what = "The step itself",
                                                  .doomed = folder / (commit ? "velkdatastore_copy" : "velkdatastore"),
                                                  .replacement = folder / (commit ? "velkdatastore" : "velkdatastore_copy"),
                                                  .root = folder,
                                                  .document = commit ? fs::path() : fs::path(DocIn(folder)),
                                                  .quiet = true});
        ASSERT_TRUE(granted);
        EXPECT_TRUE(step.act(store, root, granted));
        // Only the side the step writes changed.
        const fs::path written = folder / (commit ? "velkdatastore_copy" : "velkdatastore");
        EXPECT_FALSE(FilesBelow(written) == Below(before, written));
        const fs::path kept = folder / (commit ? "velkdatastore" : "velkdatastore_copy");
        EXPECT_TRUE(FilesBelow(kept) == Below(before, kept));
        test::Prompts().Reset();
        for (int i = 0; i < 4; ++i)
            test::Prompts().AnswerMessage(IDOK);
        doc->OnCloseDocument();
        test::Prompts().Reset();
    }
}

// What the guard weighs as a save and where it looks for one kept: a copy whose journal waits
// beside the same three files holds another save than the store's, and a backup the program has
// not finished (under its working name) keeps nothing; a named backup does.
TEST_F(SavedWorkTest, TheGuardWeighsAWaitingJournalAndNoUnfinishedBackup)
{
    auto doc = NewDocument();
    DocumentStore store(doc->Store);
    fs::path backups;
    const SaveGuard guard(store, [&backups] { return backups.string(); });
    const auto mayRemoveStore = [&guard](const fs::path& folder) {
        return static_cast<bool>(guard.MayGoOn(
            {.what = "Removing the datastore", .doomed = folder / "velkdatastore", .root = folder, .quiet = true}));
    };
    {
        SCOPED_TRACE("the copy's journal waits");
        const fs::path folder = Folder("journal-in-copy");
        MakeLastSave(folder);
        ASSERT_TRUE(mayRemoveStore(folder)) << "the copy holds the same save";
        const fs::path killed = KilledStore(*this, folder);
        fs::copy_file(killed / "velkdatastore.jnl", folder / "velkdatastore_copy" / "velkdatastore.jnl");
        EXPECT_FALSE(mayRemoveStore(folder));
    }
    {
        SCOPED_TRACE("kept only in a backup not yet finished");
        const fs::path folder = Folder("unfinished-backup");
        MakeLastSave(folder);
        backups = Folder("unfinished-backup-backups");
        fs::create_directories(backups);
        fs::copy(folder, backups / ".velk_backup_Ab12Cd", fs::copy_options::recursive);
        fs::remove_all(backups / ".velk_backup_Ab12Cd" / "velkdatastore_copy");
        fs::remove_all(folder / "velkdatastore_copy");
        EXPECT_FALSE(mayRemoveStore(folder));
        fs::rename(backups / ".velk_backup_Ab12Cd", backups / "unfinished-backup_20120305_120000__MENU");
        EXPECT_TRUE(mayRemoveStore(folder)) << "a named backup keeps it";
    }
}

// The open's recovery moves only as its table allows, and a step asks for the state that calls
// for it: any other move or step is a fault of the program, said in velk.log and reported (so a
// test that does not expect it fails), and the state stays as it was.
TEST_F(SavedWorkTest, TheRecoveryMovesOnlyAsItsTableAllows)
{
    const Recovery states[] = {Recovery::CopyKept, Recovery::CopyToMake, Recovery::KeptBesideCopy, Recovery::Declined};
    // Row: from; column: to, in the order above. A declined open is the end: nothing moves it on;
    // the store kept beside the copy is never made into a copy without a save or a revert first.
    const bool allowed[4][4] = {
        {true, true, true, true},
        {true, true, true, true},
        {true, false, true, true},
        {false, false, false, true},
    };
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            SCOPED_TRACE(std::string(NameOf(states[from])) + " to " + NameOf(states[to]));
            OpenRecovery recovery(states[from]);
            test::ExpectedProgramFaults faults;
            EXPECT_EQ(recovery.MoveTo(states[to], "A step"), allowed[from][to]);
            EXPECT_EQ(recovery.Now(), allowed[from][to] ? states[to] : states[from]);
            EXPECT_EQ(faults.Reported().size(), allowed[from][to] ? 0u : 1u);
        }
    }
    OpenRecovery recovery(Recovery::KeptBesideCopy);
    test::ExpectedProgramFaults faults;
    EXPECT_FALSE(recovery.CallsFor({Recovery::CopyToMake}, "Making the safety copy anew"));
    ASSERT_EQ(faults.Reported().size(), 1u);
    const std::string log = ReadBinaryFile(home.ProgramFolder() / "velk.log").value_or("");
    EXPECT_NE(log.find("Error: Making the safety copy anew was not done: the open's recovery was in the state \"the "
                       "store kept beside the copy\""),
              std::string::npos)
        << log;
}

// The journal of another store (left by a run of it that died) put beside the store's files, or
// the safety copy's, while the document is closed: the open replays it over neither, keeps it
// beside the folder as it is, says so, and opens the last save without a question.
TEST_F(SavedWorkTest, AJournalOfAnotherStoreIsKeptAsideNotReplayed)
{
    const fs::path other = Folder("other");
    MakeLastSave(other, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path journal = KilledStore(*this, other) / "velkdatastore.jnl";
    const std::optional<std::string> bytes = ReadBinaryFile(journal);
    ASSERT_TRUE(bytes);
    for (const std::string place : {"velkdatastore", "velkdatastore_copy"}) {
        SCOPED_TRACE(place);
        const fs::path folder = Folder("beside-" + place);
        MakeLastSave(folder);
        fs::copy_file(journal, folder / place / "velkdatastore.jnl");
        std::string messages;
        // No to any question keeps the store as the open finds it.
        EXPECT_EQ(NextSession(folder, messages, IDNO), "the last save") << messages;
        const fs::path kept = folder / (".velk_unreplayed_" + place + ".jnl.1");
        EXPECT_EQ(ReadBinaryFile(kept), bytes);
        EXPECT_FALSE(fs::exists(folder / place / "velkdatastore.jnl"));
        EXPECT_NE(messages.find("was not replayed over the datastore files beside it"), std::string::npos) << messages;
        EXPECT_NE(messages.find(kept.string()), std::string::npos) << messages;
        EXPECT_EQ(messages.find("Do you want"), std::string::npos) << messages;
    }
}

// The same journal put into the store of the open document by another program: a Save As opens
// that store again to copy it and replays nothing over it. Every device goes along whole, and the
// journal is kept beside the old folder and said.
TEST_F(SavedWorkTest, AJournalPutIntoTheOpenStoreIsNotReplayedByASaveAs)
{
    const fs::path other = Folder("other");
    MakeLastSave(other, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path journal = KilledStore(*this, other) / "velkdatastore.jnl";
    const fs::path folder = Folder("open");
    MakeLastSave(folder);
    auto doc = NewDocument();
    test::Prompts().Reset();
    ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
    // Written whole under another name and renamed into place, as programs write files.
    const fs::path put = folder / "velkdatastore" / "velkdatastore.jnl";
    fs::copy_file(journal, put.string() + ".part");
    fs::rename(put.string() + ".part", put);
    for (int i = 0; i < 8; ++i)
        test::Prompts().AnswerMessage(IDOK);
    const fs::path target = Folder("saved-as");
    fs::create_directories(target);
    EXPECT_EQ(doc->OnSaveDocument(DocIn(target)), 1);
    std::string said;
    for (const std::string& text : test::Prompts().Texts())
        said += text + "\n";
    test::Prompts().Reset();
    EXPECT_EQ(Describe(Listed(*doc), kLast), "the last save") << said;
    doc->OnCloseDocument();
    const fs::path kept = folder / ".velk_unreplayed_velkdatastore.jnl.1";
    EXPECT_EQ(ReadBinaryFile(kept), ReadBinaryFile(journal));
    EXPECT_NE(said.find(kept.string()), std::string::npos) << said;
    std::string messages;
    EXPECT_EQ(NextSession(target, messages), "the last save") << messages;
    EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
}

// A file and a folder a person put in the store folder are no part of the store: a close leaves
// them as they are, whether it puts the store back by what changed (nothing edited, or an edit
// dropped) or by the copy taking the store's place (a copy replaced by one alike, which this run
// does not vouch for).
TEST_F(SavedWorkTest, WhatAPersonPutInTheStoreFolderOutlivesTheClose)
{
    const struct {
        const char* what;
        bool edit;
        bool copyReplaced;
    } rows[] = {
        {"nothing edited", false, false},
        {"an edit dropped", true, false},
        {"the copy replaced by one alike", false, true},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path folder = Folder("person" + std::to_string(run++));
        MakeLastSave(folder);
        auto doc = NewDocument();
        test::Prompts().Reset();
        ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
        const fs::path store = folder / "velkdatastore";
        ASSERT_TRUE(WriteBinaryFile(store / "notes.txt", "the engineer's notes"));
        fs::create_directory(store / "drawings");
        ASSERT_TRUE(WriteBinaryFile(store / "drawings" / "rack.txt", "rack 1"));
        const std::map<std::string, std::string> own = {{"notes.txt", "the engineer's notes"},
                                                        {"drawings/rack.txt", "rack 1"}};
        if (row.edit)
            Become(*doc, kNew);
        const fs::path copyData = folder / "velkdatastore_copy" / "velkdatastore.dat";
        if (row.copyReplaced) {
            fs::copy_file(copyData, copyData.string() + ".alike");
            fs::rename(copyData.string() + ".alike", copyData);
        }
        const uint64_t copied = Inode(copyData);
        const uint64_t stored = Inode(store / "velkdatastore.dat");
        for (int i = 0; i < 8; ++i)
            test::Prompts().AnswerMessage(IDOK);
        doc->OnCloseDocument();
        std::string said;
        for (const std::string& text : test::Prompts().Texts())
            said += text + "\n";
        test::Prompts().Reset();
        // Which way the store went back: the copy's files in its place, or its own files; the copy
        // stays either way.
        EXPECT_EQ(Inode(store / "velkdatastore.dat") != stored, row.copyReplaced);
        EXPECT_EQ(Inode(copyData), copied);
        std::map<std::string, std::string> found;
        for (const auto& [name, bytes] : FilesBelow(store)) {
            if (name == "notes.txt" || name.starts_with("drawings/"))
                found[name] = bytes;
        }
        EXPECT_TRUE(found == own) << said;
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
        EXPECT_EQ(ReadBinaryFile(store / "notes.txt"), "the engineer's notes");
    }
}

// A save's whole copy is staged under the working name an earlier run's save cut short may have
// left taken: that folder goes to a numbered removal name, whole, never removed on the save's word.
TEST_F(SavedWorkTest, ASaveKeepsAnEarlierRunsStagedCopyAside)
{
    const fs::path folder = Folder("saved");
    MakeLastSave(folder);
    const fs::path target = Folder("target");
    fs::create_directories(target);
    fs::copy(folder / "velkdatastore_copy", target / "velkdatastore_copy.new", fs::copy_options::recursive);
    const std::map<std::string, std::string> leftover = FilesBelow(target / "velkdatastore_copy.new");
    auto doc = NewDocument();
    test::Prompts().Reset();
    ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
    for (int i = 0; i < 8; ++i)
        test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(DocIn(target)), 1);
    doc->OnCloseDocument();
    test::Prompts().Reset();
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(target))
        kept = kept || (entry.path().filename().string().starts_with(".velk_gone_velkdatastore_copy.new.") &&
                        FilesBelow(entry.path()) == leftover);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(fs::exists(target / "velkdatastore_copy.new"));
}

// A permit of one's own work covers only what this run made, while it is still the one made (also
// under the name it was renamed to): asked for an earlier run's folder it is refused as a fault of
// the program, and for a folder put where this run's was, refused. The store of new documents'
// permit covers that store and its copy and nothing else in their root.
TEST_F(SavedWorkTest, PermitsOnAStepsWordCoverOnlyWhatTheyName)
{
    auto doc = NewDocument();
    DocumentStore store(doc->Store);
    const SaveGuard guard(store, [] { return std::string(); });
    using Kind = SaveGuard::Step::Kind;
    const fs::path made = Folder("made");
    const fs::path renamed = Folder("made-renamed");
    const fs::path replaced = Folder("replaced");
    const fs::path earlier = Folder("earlier");
    for (const fs::path& path : {made, replaced, earlier})
        fs::create_directories(path);
    guard.MadeByThisRun(made);
    guard.MadeByThisRun(replaced);
    fs::rename(made, renamed);
    fs::rename(replaced, Folder("replaced-elsewhere"));
    fs::create_directories(replaced);
    const fs::path defaultRoot = LocalPath(kDefaultRoot);
    const struct {
        const char* what;
        Kind kind;
        fs::path doomed;
        bool granted;
        bool fault;
    } rows[] = {
        {"this run's folder, renamed", Kind::OwnWork, renamed, true, false},
        {"a folder put where this run's was", Kind::OwnWork, replaced, false, false},
        {"an earlier run's folder", Kind::OwnWork, earlier, false, true},
        {"the store of new documents", Kind::NewDocuments, defaultRoot / "velkdatastore", true, false},
        {"a folder beside it", Kind::NewDocuments, defaultRoot / "documents", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::ExpectedProgramFaults faults;
        const SavePermit permit = guard.MayGoOn({.kind = row.kind, .what = row.what, .doomed = row.doomed});
        EXPECT_EQ(static_cast<bool>(permit), row.granted);
        EXPECT_EQ(faults.Reported().size(), row.fault ? 1u : 0u) << faults.Text();
    }
    const SavePermit root = guard.MayGoOn({.kind = Kind::NewDocuments, .what = "A new document", .doomed = defaultRoot});
    EXPECT_TRUE(root.Covers(defaultRoot / "velkdatastore") && root.Covers(defaultRoot / "velkdatastore_copy"));
    EXPECT_FALSE(root.Covers(defaultRoot / "documents"));
}

}  // namespace velk
