// Damage between sessions and what a next session asks: a store, a safety copy or a document
// damaged or replaced, a copy whose store files are older, No at a missing store; and a second
// computer kept out of the folder while the first is still in it (SavedWork.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "SavedWork.h"
#include "platform/TextFile.h"
#include "support/FileCuts.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

// Every file below a folder with its bytes, by its path there; but for a lock file being taken
// (written aside first), which is how a computer asks for the folder.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot SnapshotOf(const fs::path& folder)
{
    FolderSnapshot snapshot;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (name.starts_with(".velk.lock."))
            continue;
        snapshot[name] = it->is_directory() ? "/" : ReadBinaryFile(it->path()).value_or("?");
    }
    return snapshot;
}

// Two computers share the document folders. Computer A opens the last save, edits it and then
// leaves it: it closes it, starts a new document, opens another one, or saves it into another
// folder (a new one, or one that holds a closed document) and closes it. Computer B opens a
// document there at each of the file changes A makes meanwhile (A waits there while B tries).
// The lock keeps B out until A's last write to the folder: B finds a whole save and is asked
// nothing, or is refused; once A is done, B opens what A left and is asked nothing.
TEST_F(SavedWorkTest, ASecondComputerIsKeptOutUntilTheFirstHasLeftTheFolder)
{
    struct Leave {
        const char* what;
        std::function<void(SavedWorkTest&, CVelkDoc&)> step;
        // The document B opens, and what it may find there.
        const char* folderB = "computers/shared";
        std::set<std::string> bFinds = {"the last save"};
        // What B finds once A is done.
        const char* afterA = "the last save";
        // A Save As into B's folder, without the close.
        std::function<void(SavedWorkTest&, CVelkDoc&)> saveAs = {};
    };
    // A's engineer answers OK to what A shows: Copy All, or the refusal when B holds the folder.
    struct AnswersOk : Prompt {
        int MessageBox(const std::string&, unsigned, const std::string&) override { return IDOK; }
        int Choice(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
        std::optional<std::string> FileName(const FileDialogRequest&) override { return std::nullopt; }
        std::optional<std::string> Folder(const std::string&, const std::string&) override { return std::nullopt; }
        int Dialog(ModalDialog&) override { return IDOK; }
    };
    const auto saveAsThenClose = [](const char* folder, bool close = true) {
        return [folder, close](SavedWorkTest& t, CVelkDoc& a) {
            fs::create_directories(t.Folder(folder));
            AnswersOk engineer;
            Prompt* const before = InstallPrompt(&engineer);
            a.OnSaveDocument(t.DocPath(folder));
            if (close)
                a.OnCloseDocument();
            InstallPrompt(before);
        };
    };
    const Leave leaves[] = {
        {"close", [](SavedWorkTest&, CVelkDoc& a) { a.OnCloseDocument(); }},
        {"New", [](SavedWorkTest&, CVelkDoc& a) { a.OnNewDocument(); }},
        {"open of another document",
         [](SavedWorkTest& t, CVelkDoc& a) { a.OnOpenDocument(t.DocPath("computers/another")); }},
        {"Save As into a new folder, then close", saveAsThenClose("computers/new"), "computers/new", {"the new save"},
         "the new save", saveAsThenClose("computers/new", false)},
        {"Save As over a document, then close", saveAsThenClose("computers/another"), "computers/another",
         {"the last save", "the new save"}, "the new save", saveAsThenClose("computers/another", false)},
    };
    // Only the document folders count: A's new document's store lies elsewhere.
    const fs::path root = Folder("computers");
    // The folders as A finds them.
    const auto lastSaves = [this] {
        fs::remove_all(Folder("computers/new"));
        for (const std::string folder : {"computers/shared", "computers/another"}) {
            fs::remove_all(Folder(folder));
            MakeLastSave(folder);
        }
    };
    // B opens the document; what it found and what it was asked, or nothing when it is refused.
    const auto computerB = [this](const char* folder, std::string& found, std::string& asked) {
        auto b = test::MakeTestDocument(app, "10.0.0.9");
        test::Prompts().Reset();
        for (int i = 0; i < 4; ++i)
            test::Prompts().AnswerMessage(IDYES);
        const bool opened = b->FileOpen(DocPath(folder));
        found = opened ? Describe(Listed(*b), kLast) : "";
        if (opened)
            for (const std::string& text : test::Prompts().Texts())
                asked += text + "\n";
        test::Prompts().Reset();
        return opened;
    };
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.what);
        const auto computerA = [&](bool leaving) {
            auto a = test::MakeTestDocument(app, "10.0.0.5");
            OpenAndEdit(*this, *a, "computers/shared");
            if (leaving)
                leave.step(*this, *a);
        };
        // A's changes while it opens and edits, then while it leaves.
        lastSaves();
        const int64_t opened = test::RunPaused(root, 0, [&] { computerA(false); }, {}).changes;
        lastSaves();
        const int64_t left = test::RunPaused(root, 0, [&] { computerA(true); }, {}).changes;
        ASSERT_GT(opened, 0);
        ASSERT_GT(left, opened);
        // Up to this change A's Save As runs (0: A makes none).
        int64_t savingAs = 0;
        if (leave.saveAs) {
            lastSaves();
            savingAs = test::RunPaused(root, 0, [&] {
                           auto a = test::MakeTestDocument(app, "10.0.0.5");
                           OpenAndEdit(*this, *a, "computers/shared");
                           leave.saveAs(*this, *a);
                           // Counted up to here: the document's own end (its store closed) is
                           // no part of the Save As.
                           (void)a.release();
                       }, {}).changes;
            ASSERT_GT(savingAs, opened);
        }
        int entered = 0;
        for (int64_t at = opened + 1; at <= left; ++at) {
            lastSaves();
            bool bOpened = false;
            std::string found;
            std::string asked;
            // A Save As into B's folder writes nothing there before it holds the folder: where B
            // gets in while it runs, B finds the folder as it was, and A leaves it as B left it.
            const fs::path folderB = Folder(leave.folderB);
            const bool bIsTarget = at <= savingAs;
            const FolderSnapshot untouched = SnapshotOf(folderB);
            FolderSnapshot bFound;
            FolderSnapshot bLeft;
            const test::PauseRun run = test::RunPaused(root, at, [&] { computerA(true); }, [&] {
                bFound = SnapshotOf(folderB);
                bOpened = computerB(leave.folderB, found, asked);
                bLeft = SnapshotOf(folderB);
            });
            ASSERT_TRUE(run.paused && run.Finished()) << "at change " << at << " of " << left;
            entered += bOpened;
            if (bOpened && bIsTarget) {
                EXPECT_TRUE(bFound == untouched) << "A wrote into B's folder before it held it, at change " << at;
                EXPECT_TRUE(SnapshotOf(folderB) == bLeft) << "A wrote into the folder B holds, at change " << at;
            }
            // In only where A is not writing: to a whole save, sealed, with nothing to ask.
            if (bOpened) {
                EXPECT_TRUE(leave.bFinds.count(found)) << "B found " << found << " at change " << at << " of " << left;
                EXPECT_EQ(asked, "") << "B at change " << at << " of " << left;
            }
        }
        std::printf("%s: computer B tried at %lld changes of A's and got in at %d\n", leave.what,
                    static_cast<long long>(left - opened), entered);
        EXPECT_LT(entered, left - opened) << "B was never kept out: the test tries nothing";
        // Once A is done, B opens what A left, sealed as A's close left it.
        lastSaves();
        ASSERT_TRUE(test::RunPaused(root, 0, [&] { computerA(true); }, {}).Finished());
        std::string found;
        std::string asked;
        ASSERT_TRUE(computerB(leave.folderB, found, asked));
        EXPECT_EQ(asked, "");
        EXPECT_EQ(found, leave.afterA);
    }
}

// After a Save As into another folder the old folder stays locked until the document is closed,
// as the open left it: another computer is kept out of it meanwhile.
TEST_F(SavedWorkTest, ASaveAsKeepsTheOldFolderLockedUntilTheClose)
{
    MakeLastSave(std::string("locked"));
    auto a = test::MakeTestDocument(app, "10.0.0.5");
    OpenAndEdit(*this, *a, "locked");
    fs::create_directories(Folder("locked-as"));
    ASSERT_EQ(a->OnSaveDocument(DocPath("locked-as")), 1);
    auto b = test::MakeTestDocument(app, "10.0.0.9");
    for (int i = 0; i < 4; ++i)
        test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(b->FileOpen(DocPath("locked"))) << "the old folder was let go before the close";
    a->OnCloseDocument();
    test::Prompts().Reset();
    for (int i = 0; i < 4; ++i)
        test::Prompts().AnswerMessage(IDYES);
    EXPECT_TRUE(b->FileOpen(DocPath("locked")));
    test::Prompts().Reset();
    b->OnCloseDocument();
}

// A store, a safety copy or a document file damaged or replaced between two sessions (a file
// removed, cut or changed; another save's files put in place by hand). The next open neither
// takes a damaged or foreign store as the last save nor puts a damaged copy or another save's
// document back: it opens the last save, or offers to put it back and does.
TEST_F(SavedWorkTest, AStoreCopyOrDocumentDamagedBetweenSessionsKeepsTheLastSave)
{
    struct Damage {
        const char* what;
        std::function<void(SavedWorkTest&, const fs::path& folder)> apply;
        const char* asked;  // what the next session's first message says; "" none
        int answer = IDYES;
        const char* finds = "the last save";  // nullptr: whatever it finds
        // The newest recovery backup holds the store of the last save: the answer dropped it.
        bool keepsLastStore = false;
    };
    const auto store = [](const fs::path& folder) { return folder / "velkdatastore" / "velkdatastore"; };
    const auto copy = [](const fs::path& folder) { return folder / "velkdatastore_copy" / "velkdatastore"; };
    const auto removeDir = [](const fs::path& files) { fs::remove(files.string() + ".dir"); };
    const auto cutDat = [](const fs::path& files) {
        fs::resize_file(files.string() + ".dat", fs::file_size(files.string() + ".dat") / 2);
    };
    const auto changeByte = [](const fs::path& files) {
        // In place, inside the second block's bytes.
        std::fstream dat(files.string() + ".dat", std::ios::in | std::ios::out | std::ios::binary);
        dat.seekg(8 + 1024 + 200);
        const char byte = static_cast<char>(dat.get() ^ 0x20);
        dat.seekp(8 + 1024 + 200);
        dat.put(byte);
    };
    // Another closed document's files, with the devices of the new save.
    const auto otherSave = [](SavedWorkTest& t) {
        const fs::path other = t.Folder("other-save");
        if (!fs::exists(other))
            t.MakeLastSave(other, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kNew); });
        return other;
    };
    const auto olderCopy = [](SavedWorkTest& t, const fs::path& f) {
        const fs::path older = t.Folder("older-save");
        if (!fs::exists(older))
            t.MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
        fs::remove_all(f / "velkdatastore_copy");
        fs::copy(older / "velkdatastore_copy", f / "velkdatastore_copy", fs::copy_options::recursive);
        return older;
    };
    const auto removeSeal = [](const fs::path& f) { fs::remove(f / "velkdatastore_copy" / "velkdatastore.seal"); };
    const Damage damages[] = {
        // The copy of an older save put back, and the document file missing or of that older
        // save: the copy's document is offered with its date, never as the last save's, and the
        // store its Yes drops is kept.
        {"document removed and the safety copy put back from an older save",
         [&](SavedWorkTest& t, const fs::path& f) {
             olderCopy(t, f);
             fs::remove(f / "plant.vlk");
         },
         "was not found. The safety copy", IDYES, "the other document", true},
        {"document and safety copy put back from an older save",
         [&](SavedWorkTest& t, const fs::path& f) {
             fs::copy_file(olderCopy(t, f) / "plant.vlk", f / "plant.vlk", fs::copy_options::overwrite_existing);
         },
         "was changed since it was last closed", IDYES, "the other document", true},
        // No seal: a copy left by a run that died, beside a store damaged or replaced since.
        {"no seal, store's data cut",
         [&](SavedWorkTest&, const fs::path& f) {
             removeSeal(f);
             cutDat(store(f));
         },
         "Program terminated abruptly"},
        {"no seal, another save's store put in the store's place",
         [&](SavedWorkTest& t, const fs::path& f) {
             removeSeal(f);
             for (const char* extension : {".dir", ".ndx", ".dat"})
                 fs::copy_file(store(otherSave(t)).string() + extension, store(f).string() + extension,
                               fs::copy_options::overwrite_existing);
         },
         "Program terminated abruptly"},
        {"store's directory removed", [&](SavedWorkTest&, const fs::path& f) { removeDir(store(f)); }, "fails its checks"},
        {"store's data cut", [&](SavedWorkTest&, const fs::path& f) { cutDat(store(f)); }, "fails its checks"},
        {"a byte of the store's data changed", [&](SavedWorkTest&, const fs::path& f) { changeByte(store(f)); },
         "fails its checks"},
        {"copy's directory removed", [&](SavedWorkTest&, const fs::path& f) { removeDir(copy(f)); }, ""},
        {"copy's data cut", [&](SavedWorkTest&, const fs::path& f) { cutDat(copy(f)); }, ""},
        {"a byte of the copy's data changed", [&](SavedWorkTest&, const fs::path& f) { changeByte(copy(f)); }, ""},
        {"another save's sound store put in the store's place",
         [&](SavedWorkTest& t, const fs::path& f) {
             for (const char* extension : {".dir", ".ndx", ".dat"})
                 fs::copy_file(store(otherSave(t)).string() + extension, store(f).string() + extension,
                               fs::copy_options::overwrite_existing);
         },
         "was changed since it was last closed"},
        {"another save's document put in the copy's place",
         [&](SavedWorkTest& t, const fs::path& f) {
             fs::copy_file(otherSave(t) / "plant.vlk", f / "velkdatastore_copy" / "velkdatastore.vlk",
                           fs::copy_options::overwrite_existing);
         },
         ""},
        {"document cut in half",
         [&](SavedWorkTest&, const fs::path& f) { fs::resize_file(f / "plant.vlk", fs::file_size(f / "plant.vlk") / 2); },
         "Unexpected file format. The safety copy"},
        {"document removed", [&](SavedWorkTest&, const fs::path& f) { fs::remove(f / "plant.vlk"); },
         "was not found. The safety copy"},
        // Both put back by hand from an older save (the other document's, here), the document
        // left at the last save: Yes opens that older save whole.
        {"store and safety copy put back from an older save",
         [&](SavedWorkTest& t, const fs::path& f) {
             const fs::path older = t.Folder("older-save");
             if (!fs::exists(older))
                 t.MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
             for (const char* name : {"velkdatastore", "velkdatastore_copy"}) {
                 fs::remove_all(f / name);
                 fs::copy(older / name, f / name, fs::copy_options::recursive);
             }
         },
         "of two different saves", IDYES, "the other document"},
        // The copy's binding removed and another save's document put in the copy's place: No
        // keeps the files as they are, and the copy is made anew from them.
        {"another save's document put in the copy's place without its binding",
         [&](SavedWorkTest& t, const fs::path& f) {
             fs::remove(f / "velkdatastore_copy" / "velkdatastore.vlk.of");
             fs::copy_file(otherSave(t) / "plant.vlk", f / "velkdatastore_copy" / "velkdatastore.vlk",
                           fs::copy_options::overwrite_existing);
         },
         "of two different saves", IDNO},
        {"nothing changed", [](SavedWorkTest&, const fs::path&) {}, ""},
        {"store removed", [](SavedWorkTest&, const fs::path& f) { fs::remove_all(f / "velkdatastore"); },
         "velkdatastore.dir: No such file or directory"},
        {"store's files emptied",
         [&](SavedWorkTest&, const fs::path& f) {
             for (const char* extension : {".dir", ".ndx", ".dat"})
                 fs::resize_file(store(f).string() + extension, 0);
         },
         "fails its checks"},
        // Both document files put back from an older save, the copy's binding left: neither is
        // the store's. No opens nothing and leaves the folder as it is.
        {"both document files put back from an older save",
         [&](SavedWorkTest& t, const fs::path& f) {
             for (const fs::path& document : {f / "plant.vlk", f / "velkdatastore_copy" / "velkdatastore.vlk"})
                 fs::copy_file(otherSave(t) / "plant.vlk", document, fs::copy_options::overwrite_existing);
         },
         "Neither the document", IDNO, ""},
        // The copy (with its seal and its binding) put back from an older save: it is not offered
        // as the last save, and Yes keeps the save it drops in a recovery backup.
        {"safety copy put back from an older save",
         [&](SavedWorkTest& t, const fs::path& f) {
             const fs::path older = t.Folder("older-save");
             if (!fs::exists(older))
                 t.MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
             fs::remove_all(f / "velkdatastore_copy");
             fs::copy(older / "velkdatastore_copy", f / "velkdatastore_copy", fs::copy_options::recursive);
         },
         "of two different saves", IDYES, "the other document"},
        // What removals cut short left (a store-sized leftover each) goes at the next open.
        {"leftovers of removals cut short",
         [](SavedWorkTest&, const fs::path& f) {
             for (const char* leftover : {".velk_gone_velkdatastore", ".velk_gone_velkdatastore_copy",
                                          ".velk_gone_.velk_aside_velkdatastore",
                                          ".velk_gone_.velk_aside_velkdatastore_copy"})
                 fs::copy(f / "velkdatastore_copy", f / leftover, fs::copy_options::recursive);
         },
         ""},
        // The copy set aside by a replacement cut short, and the document missing: the copy's
        // document is offered back all the same.
        {"document removed beside a copy set aside",
         [](SavedWorkTest&, const fs::path& f) {
             fs::remove(f / "plant.vlk");
             fs::rename(f / "velkdatastore_copy", f / ".velk_aside_velkdatastore_copy");
         },
         "was not found. The safety copy"},
        // The same, set aside by an earlier version under the name a person may give a copy: it
        // takes the copy's name again only once the engineer says so.
        {"document removed beside a copy set aside by an earlier version",
         [](SavedWorkTest&, const fs::path& f) {
             fs::remove(f / "plant.vlk");
             fs::rename(f / "velkdatastore_copy", f / "velkdatastore_copy.old");
         },
         "/velkdatastore_copy is missing, and "},
        // A document sent alone: it opens, and says that its devices are empty.
        {"document alone",
         [](SavedWorkTest&, const fs::path& f) {
             fs::remove_all(f / "velkdatastore");
             fs::remove_all(f / "velkdatastore_copy");
         },
         "was not found: it was made anew, and the 2 devices", IDYES, "a mix: [RLP 1: <empty>] [RLP 2: <empty>]"},
    };
    // Where the next session finds the folder: as saved, copied whole (cp -a, rsync, a backup
    // tool's restore: every file has a new inode and change time) or with its files' permissions
    // changed (a new change time).
    const struct {
        const char* where;
        std::function<fs::path(const fs::path& saved)> place;
    } places[] = {
        {"as saved", [](const fs::path& saved) { return saved; }},
        {"copied",
         [](const fs::path& saved) {
             const fs::path copied = saved.string() + "-copied";
             fs::copy(saved, copied, fs::copy_options::recursive);
             fs::remove_all(saved);
             return copied;
         }},
        {"chmod",
         [](const fs::path& saved) {
             for (const auto& entry : fs::recursive_directory_iterator(saved))
                 fs::permissions(entry.path(), fs::perms::group_write, fs::perm_options::add);
             return saved;
         }},
    };
    int run = 0;
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        for (const Damage& damage : damages) {
            SCOPED_TRACE(damage.what);
            const std::string saved = "damaged" + std::to_string(run++);
            MakeLastSave(saved);
            const fs::path folder = place.place(Folder(saved));
            const std::optional<std::string> lastStore = ReadBinaryFile(store(folder).string() + ".dat");
            sessionBackups = folder.string() + "-backups";
            damage.apply(*this, folder);
            const auto copyFile = folder / "velkdatastore_copy" / "velkdatastore.dat";
            struct stat before {};
            const bool hadCopy = ::stat(copyFile.c_str(), &before) == 0;
            std::string messages;
            const std::string found = NextSession(folder, messages, damage.answer);
            if (damage.finds) {
                EXPECT_EQ(found, damage.finds) << messages;
            }
            if (damage.keepsLastStore) {
                const fs::path newest = NewestRecovery(sessionBackups);
                EXPECT_TRUE(!newest.empty() && ReadBinaryFile(store(newest).string() + ".dat") == lastStore)
                    << "the newest recovery backup does not hold the last save's store: " << newest;
            }
            sessionBackups.clear();
            if (*damage.asked)
                EXPECT_NE(messages.find(damage.asked), std::string::npos) << messages;
            else
                EXPECT_EQ(messages.find("?"), std::string::npos) << "a sound store and copy need no question: " << messages;
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".velk_gone_")) << entry.path();
            // A copy its seal vouches for is kept as it is, not made anew.
            struct stat after {};
            if (hadCopy && !*damage.asked && damage.what == std::string("nothing changed")) {
                EXPECT_TRUE(::stat(copyFile.c_str(), &after) == 0 && after.st_ino == before.st_ino)
                    << "the safety copy was made anew";
            }
        }
    }
}

// A safety copy whose store files alone are of an older save (its document and binding of the
// last): the first open asks once, and the copy is made anew and sealed, so that the opens after
// ask nothing.
TEST_F(SavedWorkTest, ACopyWhoseStoreFilesAreOlderIsAskedAboutOnceThenNot)
{
    MakeLastSave(std::string("studio"));
    MakeLastSave(Folder("older"), [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    for (const char* extension : {".dir", ".ndx", ".dat"})
        fs::copy_file(Folder("older") / "velkdatastore_copy" / (std::string("velkdatastore") + extension),
                      Folder("studio") / "velkdatastore_copy" / (std::string("velkdatastore") + extension),
                      fs::copy_options::overwrite_existing);
    sessionBackups = Folder("studio-backups").string();
    std::vector<int> questions;
    std::string all;
    for (int open = 0; open < 3; ++open) {
        std::string messages;
        NextSession(Folder("studio"), messages);
        questions.push_back(static_cast<int>(std::count(messages.begin(), messages.end(), '?')));
        all += messages;
    }
    EXPECT_EQ(questions, (std::vector<int>{1, 0, 0})) << all;
}

// No to the question about a store that is missing: the last save goes into a recovery backup
// first, so the save that follows (of the store made anew) loses nothing.
TEST_F(SavedWorkTest, NoAtAMissingStoreThenSaveKeepsTheLastSaveInARecoveryBackup)
{
    MakeLastSave(std::string("studio"));
    fs::remove_all(Folder("studio") / "velkdatastore");
    auto doc = NewDocument();
    const fs::path backups = BackupsOf(*this, "studio");
    test::Prompts().AnswerMessage(IDNO);
    for (int i = 0; i < 4; ++i)
        test::Prompts().AnswerMessage(IDOK);
    ASSERT_TRUE(doc->FileOpen(DocPath("studio")));
    doc->OnSaveDocument(DocPath("studio"));
    doc->OnCloseDocument();
    test::Prompts().Reset();
    const fs::path newest = NewestRecovery(backups);
    ASSERT_FALSE(newest.empty()) << "no recovery backup";
    std::string messages;
    EXPECT_EQ(NextSession(newest, messages), "the last save") << messages;
}

}  // namespace
}  // namespace velk
