// The document's safety copy kept by what changed: the copy a close leaves is found whole at the
// next open and not made again; a save brings it up to date in place; a store changed between
// two runs replaces the last save only when the engineer says so; and a run killed after any
// write of its open, save or close leaves the last saved configuration or the new one in the
// store, and in the copy one of them, which the next open puts back when asked to.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestDocument.h"
#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/VelkDoc.h"
#include "model/ConfNameFormatter.h"
#include "store/StoreCheck.h"
#include "store/StoreFaults.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQuestion = "Program terminated abruptly. Do you want to revert to your last saved datastore?";

// The inode of a file: the same file, not rewritten whole into a new one.
uint64_t Inode(const fs::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? uint64_t(status.st_ino) : 0;
}

class SafetyCopyTest : public ::testing::Test {
public:
    std::unique_ptr<CVelkDoc> MakeDocument() { return test::MakeTestDocument(app); }

    fs::path Folder(const std::string& name) { return home.Folder().Path() / name; }
    std::string DocPath(const std::string& folder) { return (Folder(folder) / "studio.vlk").string(); }
    fs::path Copy(const std::string& folder) { return Folder(folder) / "velkdatastore_copy"; }
    fs::path Seal(const std::string& folder) { return Copy(folder) / "velkdatastore.seal"; }

    std::string DeviceText(CVelkDoc& d, const std::string& name)
    {
        std::string data;
        return d.Store.ReadDeviceData(name, data) ? data : "<no object>";
    }

    // A document saved in its own folder with two devices, closed, so that its folder holds
    // the store and its sealed safety copy.
    void MakeSavedDocument(const std::string& folder)
    {
        ASSERT_EQ(doc->OnNewDocument(), 1);
        for (const auto& [name, text] : {std::pair{"RLP 1", "saved"}, std::pair{"RLP 2", "other"}}) {
            ASSERT_EQ(doc->Store.CreateDevice(name, "RLP-32"), 1);
            ASSERT_EQ(doc->Store.WriteDeviceData(name, text), 1);
        }
        fs::create_directories(Folder(folder));
        ASSERT_EQ(doc->OnSaveDocument(DocPath(folder)), 1);
        // As a document is once it was worked on: opened and saved in its folder.
        ASSERT_TRUE(doc->FileOpen(DocPath(folder)));
        ASSERT_EQ(doc->OnSaveDocument(DocPath(folder)), 1);
        doc->OnCloseDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }

    // The configuration of RLP 1 in the copy's folder, read through a store of its own in a
    // scratch folder (the copy's journal, if one was left, finished first).
    std::string CopyText(const std::string& folder)
    {
        if (!fs::is_directory(Copy(folder)))
            return "<no copy>";
        const fs::path scratch = Folder("scratch");
        fs::remove_all(scratch);
        fs::create_directories(scratch / "velkdatastore");
        // Not the journal the keeper holds open: its commits are in the files already.
        for (const auto& entry : fs::directory_iterator(Copy(folder))) {
            if (entry.path().extension() != ".jnl")
                fs::copy_file(entry.path(), scratch / "velkdatastore" / entry.path().filename());
        }
        CTsxDataStore reader;
        EXPECT_GE(reader.OpenStore(scratch.string() + "/", "velkdatastore"), 0);
        std::string data;
        return reader.ReadDeviceData("RLP 1", data) ? data : "<no object>";
    }
    std::string StoreText(const std::string& folder)
    {
        CTsxDataStore reader;
        EXPECT_GE(reader.OpenStore(Folder(folder).string() + "/", "velkdatastore"), 0);
        std::string data;
        return reader.ReadDeviceData("RLP 1", data) ? data : "<no object>";
    }

    test::TestHome home;
    CVelkApp app;
    std::unique_ptr<CVelkDoc> doc;

protected:
    void SetUp() override
    {
        CConfNameFormatter::SetHexNames(1);
        doc = MakeDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }
    void TearDown() override
    {
        test::CrashStoreAfterWrites(-1);
        test::SetStoreSyncing(true);
        CConfNameFormatter::SetHexNames(0);
    }
};

TEST_F(SafetyCopyTest, ACloseLeavesTheCopyWholeAndTheNextOpenMakesNone)
{
    MakeSavedDocument("Studio1");
    EXPECT_TRUE(fs::exists(Seal("Studio1")));
    const uint64_t copied = Inode(Copy("Studio1") / "velkdatastore.dat");

    // Opened again: no question, the copy is the one the close left, and its seal is gone.
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_TRUE(test::Prompts().Texts().empty());
    EXPECT_EQ(Inode(Copy("Studio1") / "velkdatastore.dat"), copied);
    EXPECT_FALSE(fs::exists(Seal("Studio1")));

    // An unsaved change is dropped by the close, and the copy stays for the next open.
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "unsaved"), 1);
    doc->OnCloseDocument();
    EXPECT_TRUE(fs::exists(Seal("Studio1")));
    EXPECT_EQ(Inode(Copy("Studio1") / "velkdatastore.dat"), copied);
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_TRUE(test::Prompts().Texts().empty());
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
}

TEST_F(SafetyCopyTest, ASaveBringsTheCopyUpToDateInPlace)
{
    MakeSavedDocument("Studio1");
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    const uint64_t copied = Inode(Copy("Studio1") / "velkdatastore.dat");
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
    ASSERT_EQ(doc->OnSaveDocument(DocPath("Studio1")), 1);
    EXPECT_EQ(CopyText("Studio1"), "edited");
    EXPECT_EQ(Inode(Copy("Studio1") / "velkdatastore.dat"), copied);
    // The version file goes along with the store's folder.
    EXPECT_TRUE(fs::exists(Copy("Studio1") / "VelkVersion.txt"));

    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "unsaved"), 1);
    doc->OnCloseDocument();
    EXPECT_EQ(StoreText("Studio1"), "edited");
}

// A store written between two runs (restored by hand, another program) is not taken over the
// last save unasked: Yes puts the last save back, the store kept in a recovery backup first; No
// takes the store, with the copy made afresh from it and the last save kept in a recovery backup.
TEST_F(SafetyCopyTest, AStoreChangedSinceTheCloseIsAskedAboutBeforeItReplacesTheLastSave)
{
    struct Answer {
        int answer;
        const char* store;  // RLP 1 once opened, and in the copy
        bool backedUp;
    };
    for (const Answer& a : {Answer{IDYES, "saved", true}, Answer{IDNO, "written elsewhere", true}}) {
        SCOPED_TRACE(a.answer == IDYES ? "Yes" : "No");
        const std::string folder = a.answer == IDYES ? "Studio1" : "Studio2";
        MakeSavedDocument(folder);
        app.Settings.BackupDirectory = Folder("backups-" + folder).string();
        {
            CTsxDataStore other;
            ASSERT_GE(other.OpenStore(Folder(folder).string() + "/", "velkdatastore"), 0);
            ASSERT_EQ(other.WriteDeviceData("RLP 1", "written elsewhere"), 1);
        }
        test::Prompts().Reset();
        test::Prompts().AnswerMessage(a.answer);
        test::Prompts().AnswerMessage(IDOK);  // the backup's report
        ASSERT_TRUE(doc->FileOpen(DocPath(folder)));
        ASSERT_FALSE(test::Prompts().Texts().empty());
        EXPECT_NE(test::Prompts().Texts()[0].find("was changed since it was last closed"), std::string::npos);
        EXPECT_EQ(DeviceText(*doc, "RLP 1"), a.store);
        EXPECT_EQ(CopyText(folder), a.store);
        EXPECT_FALSE(fs::exists(Seal(folder)));
        EXPECT_EQ(fs::exists(Folder("backups-" + folder)) && !fs::is_empty(Folder("backups-" + folder)), a.backedUp);
        doc->OnCloseDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }
}

// A run killed after it changed the store leaves the store's journal behind: the revert the
// engineer asks for puts the last save back, not the killed run's changes over it.
TEST_F(SafetyCopyTest, AKilledRunIsAskedAboutAndRevertsToTheLastSave)
{
    MakeSavedDocument("Studio1");
    {
        auto killed = MakeDocument();
        ASSERT_TRUE(killed->FileOpen(DocPath("Studio1")));
        ASSERT_EQ(killed->Store.WriteDeviceData("RLP 1", std::string(5000, 'u')), 1);
        test::CrashStoreAfterWrites(0);  // nothing it does from here reaches the disk
    }
    test::CrashStoreAfterWrites(-1);
    ASSERT_TRUE(fs::exists(Folder("Studio1") / "velkdatastore" / "velkdatastore.jnl"));
    test::Prompts().AnswerMessage(IDYES);
    // The killed run's store, which the revert drops, is kept in a recovery backup first.
    test::Prompts().AnswerMessage(IDOK);
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(test::Prompts().Texts().at(0), kQuestion);
    EXPECT_NE(test::Prompts().Texts().at(1).find("__AUTOSAVE"), std::string::npos);
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
    EXPECT_EQ(DeviceText(*doc, "RLP 2"), "other");
}

// A run killed while its new document's store held a journal (after its first change): the
// next new document starts from an empty, sound store, into which none of that journal is
// replayed.
TEST_F(SafetyCopyTest, ANewDocumentAfterAKilledNewDocumentStartsEmptyAndSound)
{
    doc.reset();
    {
        auto killed = MakeDocument();
        ASSERT_EQ(killed->OnNewDocument(), 1);
        ASSERT_EQ(killed->Store.CreateDevice("RLP 9", "RLP-32"), 1);
        ASSERT_EQ(killed->Store.WriteDeviceData("RLP 9", "dropped"), 1);
        test::CrashStoreAfterWrites(0);  // nothing it does from here reaches the disk
    }
    test::CrashStoreAfterWrites(-1);
    const fs::path store = LocalPath(kDefaultRoot) / kStoreName;
    ASSERT_TRUE(fs::exists(store / "velkdatastore.jnl"));

    doc = MakeDocument();
    ASSERT_EQ(doc->OnNewDocument(), 1);
    EXPECT_TRUE(test::Prompts().Texts().empty());
    EXPECT_EQ(DeviceText(*doc, "RLP 9"), "<no object>");
    ASSERT_EQ(doc->Store.CreateDevice("RLP 1", "RLP-32"), 1);
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "new"), 1);
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "new");
    doc->OnCloseDocument();
    EXPECT_TRUE(test::CheckContainer(store, kStoreName).empty());
}

// Open, save and close, each in a run killed after any one of its store writes (torn: the last
// of them half done; the run is a child process that ends there). The store then holds the last
// saved configuration or the new one, the copy one of those the step may leave it, and the next
// open, asked to revert, puts the copy's back.
TEST_F(SafetyCopyTest, AKillAtAnyWriteOfOpenSaveOrCloseLeavesTheLastSaveOrTheNew)
{
    test::SetStoreSyncing(false);
    struct Operation {
        const char* what;
        // Brings a saved document's run to the step.
        std::function<void(SafetyCopyTest&, const std::string&)> before;
        std::function<void(SafetyCopyTest&, const std::string&)> step;
        std::set<std::string> store;  // what the store may hold afterwards
        std::set<std::string> copy;   // and the copy
    };
    const Operation operations[] = {
        {"open",
         [](SafetyCopyTest&, const std::string&) {},
         [](SafetyCopyTest& t, const std::string& f) { t.doc->FileOpen(t.DocPath(f)); },
         {"saved"},
         {"saved"}},
        {"save",
         [](SafetyCopyTest& t, const std::string& f) {
             ASSERT_TRUE(t.doc->FileOpen(t.DocPath(f)));
             ASSERT_EQ(t.doc->Store.WriteDeviceData("RLP 1", "new"), 1);
         },
         [](SafetyCopyTest& t, const std::string& f) { t.doc->OnSaveDocument(t.DocPath(f)); },
         {"new"},
         {"saved", "new"}},
        {"close",
         [](SafetyCopyTest& t, const std::string& f) {
             ASSERT_TRUE(t.doc->FileOpen(t.DocPath(f)));
             ASSERT_EQ(t.doc->Store.WriteDeviceData("RLP 1", "unsaved"), 1);
         },
         [](SafetyCopyTest& t, const std::string&) { t.doc->OnCloseDocument(); },
         {"unsaved", "saved"},
         {"saved"}},
    };
    int run = 0;
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.what);
        // The writes of the step when nothing stops it.
        const std::string reference = "Reference" + std::to_string(run++);
        MakeSavedDocument(reference);
        operation.before(*this, reference);
        test::CrashStoreAfterWrites(-1);
        operation.step(*this, reference);
        const int64_t writes = test::StoreWritesSoFar();
        ASSERT_GT(writes, 0);

        for (const bool torn : {false, true}) {
            for (int64_t k = 1; k <= writes; ++k) {
                SCOPED_TRACE(std::string(operation.what) + " killed after write " + std::to_string(k) +
                             (torn ? ", torn" : ""));
                const std::string folder = "Run" + std::to_string(run++);
                // Nothing of this run's store is held open across the fork.
                doc.reset();
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    doc = MakeDocument();
                    doc->OnNewDocument();
                    MakeSavedDocument(folder);
                    operation.before(*this, folder);
                    if (HasFailure())
                        _exit(3);
                    test::ExitStoreAfterWrites(k, torn);
                    operation.step(*this, folder);
                    _exit(0);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status));
                // Killed, unless it had nothing left to write.
                EXPECT_TRUE(WEXITSTATUS(status) == test::kStoreExitedByTest || (k == writes && WEXITSTATUS(status) == 0))
                    << WEXITSTATUS(status);

                // What the next run finds, each folder's journal finished first.
                {
                    CTsxDataStore finisher;
                    EXPECT_TRUE(finisher.FinishLeftJournals(Folder(folder).string() + "/", Copy(folder)));
                }
                const std::string store = StoreText(folder);
                const std::string copy = CopyText(folder);
                EXPECT_EQ(operation.store.count(store), 1u) << store;
                EXPECT_EQ(operation.copy.count(copy), 1u) << copy;

                // The next open asks when the run did not end normally; a revert gives the copy's.
                doc = MakeDocument();
                ASSERT_EQ(doc->OnNewDocument(), 1);
                test::Prompts().AnswerMessage(IDYES);
                // A store the revert drops is kept in a recovery backup first, which says so.
                test::Prompts().AnswerMessage(IDOK);
                ASSERT_TRUE(doc->FileOpen(DocPath(folder)));
                const std::vector<std::string> said = test::Prompts().Texts();
                const bool asked = !said.empty() && said.front().starts_with(kQuestion);
                test::Prompts().Reset();
                EXPECT_EQ(DeviceText(*doc, "RLP 1"), asked ? copy : store);
                if (!asked) {
                    EXPECT_EQ(store, copy) << "only a copy equal to the store goes unasked about";
                }
                doc->OnCloseDocument();
                ASSERT_EQ(doc->OnNewDocument(), 1);
                if (HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
}  // namespace velk
