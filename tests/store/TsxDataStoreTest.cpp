#include <atomic>
#include <csignal>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "model/FakeDeviceDiscovery.h"
#include "model/ModelNames.h"
#include "platform/TextFile.h"
#include "store/StoreChoice.h"
#include "store/DSContainerSet.h"
#include "store/DSFile.h"
#include "store/DSMgr.h"
#include "store/TsxDataStoreFixture.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

using test::Prompts;

class TsxDataStoreTest : public test::TsxDataStoreFixture {};

TEST_F(TsxDataStoreTest, DeviceIsCreatedWrittenAndReadBack)
{
    EXPECT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    std::string data = "old";
    bool unreadable = true;
    EXPECT_EQ(store.ReadDeviceData("RLP1", data, &unreadable), 1);
    EXPECT_EQ(data, "");
    EXPECT_FALSE(unreadable) << "a new object is empty, not unreadable";

    EXPECT_EQ(store.WriteDeviceData("RLP1", "[TITLE]\r\nRLP1\n"), 1);
    EXPECT_EQ(Read("rlp1"), "[TITLE]\r\nRLP1\n") << "the store finds names in any case";
    EXPECT_EQ(store.CreateDevice("RLP1", "RLP-32"), 2) << "already listed";
    EXPECT_EQ(store.GetDeviceCount(), 1);

    const auto header = Header("RLP1");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->info.kind, 3);
    EXPECT_EQ(header->info.typeName, "rlp32");
    EXPECT_FALSE(header->owned) << "committed by the write";
}

// A caller that goes on with the bytes it stored (a send run writes them to the device's file)
// holds what a read gives back: the bytes as given through the shipped plug-in, and what a
// plug-in that keeps other bytes made of them. A refused store leaves them as given.
TEST_F(TsxDataStoreTest, StoringHandsBackWhatReadersGet)
{
    test::TestFolder reversing;
    std::filesystem::create_directories(reversing / "plugins");
    std::filesystem::copy_file(PluginFolder() / "rlp32.so", reversing / "plugins" / "rlp32.so");
    std::filesystem::copy_file(VELK_TEST_REVERSE_PLUGIN, reversing / "plugins" / "mkp64.so");
    test::ScopedEnv shareDir("VELK_SHARE_DIR", reversing.Path().string());
    ASSERT_EQ(store.CreateDevice("PLAIN", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDevice("REV", "MKP-64"), 1);

    const struct {
        const char* name;
        const char* given;
        const char* kept;
    } cases[] = {
        {"PLAIN", "[TITLE]\r\nPLAIN\r\n", "[TITLE]\r\nPLAIN\r\n"},
        {"REV", "abc", "cba/0"},
        {"REV", "abcd", "dcba/5"},  // the plug-in read the working copy it replaces
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string bytes = c.given;
        EXPECT_EQ(store.StoreDeviceData(c.name, bytes), 1);
        EXPECT_EQ(bytes, c.kept);
        EXPECT_EQ(Read(c.name), c.kept);
    }
    std::string refused = "x";
    EXPECT_EQ(store.StoreDeviceData("NOPE", refused), 0);
    EXPECT_EQ(refused, "x");
}

TEST_F(TsxDataStoreTest, NoObjectMeansNoWriteAndNoReadAndTheFailureIsLogged)
{
    EXPECT_EQ(store.WriteDeviceData("NOPE", "x"), 0);
    std::string data = "untouched";
    bool unreadable = false;
    EXPECT_EQ(store.ReadDeviceData("NOPE", data, &unreadable), 0);
    EXPECT_EQ(data, "untouched");
    EXPECT_FALSE(Header("NOPE")) << "a write never creates an object";
    EXPECT_NE(ProgramLog().find("Failed to find device NOPE in data store for data update."), std::string::npos);
}

TEST_F(TsxDataStoreTest, CreateOperationsFillTheirHeaderDefaults)
{
    EXPECT_EQ(store.CreateDevice("C1", "MKP-192"), 1);
    EXPECT_EQ(store.CreateDeviceOfType("C2", 2, 4), 2) << "no model, no type name: no object";
    EXPECT_EQ(store.CreateDeviceWithModel("C3", 1, 1, "QX7-REV-02"), 1);
    struct Expected {
        const char* name;
        int type, family, port, nodeId;
        const char* model;
        const char* typeName;
    };
    const Expected cases[] = {{"C1", 0, 0, -1, 255, "MKP-192", "mkp192"},
                              {"C2", 2, 4, -1, 255, "", nullptr},
                              {"C3", 1, 1, -1, 0, "QX7-REV-02", "qx7"}};
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Listed(c.name));
        EXPECT_EQ(store.GetDeviceType(c.name), c.type);
        EXPECT_EQ(store.GetDeviceFamily(c.name), c.family);
        EXPECT_EQ(store.GetDevicePort(c.name), c.port);
        EXPECT_EQ(store.GetDeviceNodeId(c.name), c.nodeId);
        EXPECT_EQ(store.GetDeviceModel(c.name), c.model);
        std::string address;
        EXPECT_EQ(store.GetDeviceAddress(c.name, address), 1);
        EXPECT_EQ(address, "0.0.0.0");
        const auto header = Header(c.name);
        ASSERT_EQ(header.has_value(), c.typeName != nullptr);
        if (header) {
            EXPECT_EQ(header->info.typeName, c.typeName);
            EXPECT_EQ(header->info.kind, 3);
        }
    }
}

TEST_F(TsxDataStoreTest, NamesOfSeventeenCharactersAreRefusedOrCut)
{
    const std::string seventeen = "ABCDEFGHIJKLMNOPQ";
    EXPECT_EQ(store.CreateDeviceWithModel(seventeen, 1, 1, "QX7-REV-02"), 0);
    EXPECT_EQ(store.GetDeviceCount(), 0);
    EXPECT_FALSE(Stored(seventeen.substr(0, 16)));

    EXPECT_EQ(store.CreateDevice(seventeen, "RLP-32"), 1);
    EXPECT_TRUE(Listed(seventeen.substr(0, 16)));
    EXPECT_TRUE(Stored(seventeen.substr(0, 16)));
    EXPECT_EQ(store.CreateDeviceWithModel(seventeen.substr(1), 1, 1, "QX7-REV-02"), 1) << "16 are fine";
}

TEST_F(TsxDataStoreTest, AddDeviceTakesOverAnExistingObjectWithItsData)
{
    CQrtData header;
    header.SetName("P1");
    header.SetModel("RLP-32");
    EXPECT_EQ(store.AddDevice(header, "RLP-32"), 1);
    EXPECT_EQ(Header("P1")->info.kind, 2);
    ASSERT_EQ(store.WriteDeviceData("P1", "kept"), 1);
    choices.Answer(CDSObjectDeleteConfirmDlg::kFromDocumentOnly);
    ASSERT_EQ(store.DeleteDevice("P1"), 1);

    header.SetModel("RLP-2");
    EXPECT_EQ(store.AddDevice(header, "RLP-64/8"), 1);
    EXPECT_EQ(store.GetDeviceModel("P1"), "RLP-64/8");
    EXPECT_EQ(Read("P1"), "kept");
    EXPECT_EQ(Header("P1")->info.typeName, "rlp64") << "listing retypes the object to the model";

    header.SetName("P2");
    EXPECT_EQ(store.AddDevice(header, "NO-SUCH-MODEL"), 0) << "no object made, none found";
    EXPECT_FALSE(Listed("P2"));
}

TEST_F(TsxDataStoreTest, DeleteFollowsTheAnswerOfTheConfirmation)
{
    struct Case {
        int answer;
        int result;
        bool listed;
        bool stored;
    };
    const Case cases[] = {{IDCANCEL, 0, true, true},
                          {CDSObjectDeleteConfirmDlg::kFromDocumentOnly, 1, false, true},
                          {IDOK, 1, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "DEV" + std::to_string(n++);
        SCOPED_TRACE(name);
        ASSERT_EQ(store.CreateDevice(name, "RLP-32"), 1);
        ASSERT_EQ(store.WriteDeviceData(name, "data"), 1);
        choices.Answer([&](const StoreChoice& choice) {
            EXPECT_EQ(choice.dialogId, 327);
            return c.answer;
        });
        EXPECT_EQ(store.DeleteDevice(name), c.result);
        EXPECT_EQ(Listed(name), c.listed);
        EXPECT_EQ(Stored(name), c.stored);
    }

    for (const int answer : {int(IDOK), CDSObjectDeleteConfirmDlg::kFromDocumentOnly}) {
        choices.Answer(answer);
        EXPECT_EQ(store.DeleteDevice("GHOST"), 2) << "neither listed nor stored";
    }

    const std::string editCopy = CModelNames::MakeEditCopyName("DEV0");
    ASSERT_EQ(store.CreateDevice(editCopy, "RLP-32"), 1);
    EXPECT_EQ(store.DeleteDevice(editCopy), 1) << "edit copies go without a question";
    EXPECT_FALSE(Listed(editCopy));
    EXPECT_FALSE(Stored(editCopy));
}

TEST_F(TsxDataStoreTest, OpeningAStoreDeletesItsEditCopiesOnly)
{
    const std::string editCopy = CModelNames::MakeEditCopyName("RLP1");
    ASSERT_EQ(editCopy, "RLP1___________$");
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP1", "saved"), 1);
    ASSERT_EQ(store.CreateDevice(editCopy, "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData(editCopy, "unsaved"), 1);
    store.CloseStore();
    store.CloseClient();
    EXPECT_FALSE(store.IsStoreOpen());

    CTsxDataStore reopened;
    reopened.OnNewDocument();
    EXPECT_GE(reopened.OpenStore(kRoot, "velkdatastore"), 0);
    ASSERT_TRUE(reopened.IsStoreOpen());
    std::string data;
    EXPECT_EQ(reopened.ReadDeviceData(editCopy, data), 0);
    EXPECT_EQ(reopened.ReadDeviceData("RLP1", data), 1);
    EXPECT_EQ(data, "saved");
}

// A store closed to have its folder replaced keeps its journal, its files not made durable
// first. Were the folder not replaced after all and the files' bytes since their last sync lost
// (a power cut), the next open finishes the last commit from the journal.
TEST_F(TsxDataStoreTest, AStoreClosedToBeReplacedFinishesItsLastCommitWhenOpenedAgain)
{
    ASSERT_EQ(store.CreateDevice("RLP 1", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP 1", "before"), 1);
    // Closed as ever (its files made durable) and opened again: the disk holds these bytes.
    store.CloseStore();
    ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
    const std::filesystem::path folder = StoreFolder();
    std::vector<std::pair<std::filesystem::path, std::string>> synced;
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        const std::filesystem::path file = folder / (std::string("velkdatastore") + extension);
        synced.emplace_back(file, test::ReadFileBytes(file));
    }
    const std::string after = "the last commit";
    ASSERT_EQ(store.WriteDeviceData("RLP 1", after), 1);

    store.CloseStoreToReplace();
    EXPECT_TRUE(std::filesystem::exists(folder / "velkdatastore.jnl"));
    // In place, as a power cut leaves the files: the journal is theirs.
    for (const auto& [file, bytes] : synced)
        test::WriteFileBytes(file, bytes);
    ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
    EXPECT_EQ(Read("RLP 1"), after);
    EXPECT_FALSE(std::filesystem::exists(folder / "velkdatastore.jnl"));
    store.CloseStore();
    EXPECT_EQ(test::CheckContainer(folder, "velkdatastore"), std::vector<std::string>{});
}

TEST_F(TsxDataStoreTest, AStoreThatCannotBeOpenedIsReported)
{
    CTsxDataStore second;  // the files are held by the fixture's front end
    EXPECT_GE(second.OpenStore(kRoot, "velkdatastore"), 0) << "the client opens";
    EXPECT_FALSE(second.IsStoreOpen());
    EXPECT_NE(ProgramLog().find("velkdatastore under c:\\cfg\\ could not be opened"), std::string::npos);
    EXPECT_EQ(second.CreateNamedObject("X", "rlp32"), 0);

    CTsxDataStore fresh;  // a root with no store yet gets one
    EXPECT_GE(fresh.OpenStore("c:\\elsewhere\\", "velkdatastore"), 0);
    EXPECT_TRUE(fresh.IsStoreOpen());
    EXPECT_TRUE(std::filesystem::exists(StoreFolder("c:\\elsewhere\\") / "velkdatastore.ndx"));
}

// The open store's folder deleted (or unmounted) under the document: no way of adding a
// device takes it into files that reach no disk; each says why, once the lock is let go, and
// lists nothing. A store that can be read again takes devices again.
TEST_F(TsxDataStoreTest, NoDeviceIsAddedToAStoreWhoseFolderIsGone)
{
    ASSERT_EQ(store.CreateDevice("KEPT", "RLP-32"), 1);
    const std::filesystem::path folder = StoreFolder();
    const std::filesystem::path aside = folder.parent_path() / "aside";
    std::filesystem::rename(folder, aside);
    CQrtData header;
    header.SetName("P1");
    header.SetModel("RLP-32");
    const std::function<int()> adds[] = {
        [&] { return store.AddDevice(header, "RLP-32"); },
        [&] { return store.RegisterDevice(header); },
        [&] { return store.CreateDevice("P1", "RLP-32"); },
        [&] { return store.CreateDeviceOfType("P1", 2, 1); },
        [&] { return store.CreateDeviceWithModel("P1", 4, 1, "RLP-32"); },
    };
    for (const auto& add : adds) {
        Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(add(), 0);
    }
    EXPECT_EQ(store.GetDeviceCount(), 1);
    EXPECT_EQ(store.FindDeviceIndex("P1"), -1);
    const std::vector<std::string> shown = Prompts().Texts();
    ASSERT_EQ(shown.size(), 5u);
    // The folder in the one form the document gives it.
    const std::string missing = "c:\\cfg\\velkdatastore: No such file or directory";
    const std::string refusal = "The datastore in c:\\cfg\\ is missing or cannot be read: no device was added.";
    for (const std::string& text : shown)
        EXPECT_EQ(text, refusal + "\n" + missing);
    EXPECT_NE(ProgramLog().find(refusal + " " + missing), std::string::npos);
    EXPECT_EQ(store.RefusalOfUnreadableStore("x"),
              "The datastore in c:\\cfg\\ is missing or cannot be read: x.\n" + missing);

    std::filesystem::rename(aside, folder);
    EXPECT_EQ(store.RefusalOfUnreadableStore("x"), "");
    EXPECT_EQ(store.CreateDevice("P1", "RLP-32"), 1);
}

// A directory entry whose size reads 0 does not make a configuration empty: the device reads
// as damaged. Patched plainly, the directory no longer matches its checksum, and the store is
// reported damaged when it opens; patched with the checksum kept right, only the device is.
TEST_F(TsxDataStoreTest, ADirectorySizeOfZeroReadsAsDamagedNotEmpty)
{
    const std::string damagedStore =
        "The data store velkdatastore under c:\\cfg\\ is damaged: its directory does not match its checksum.";
    const std::string damagedDevice = "The stored configuration of P1 is damaged.";
    const struct {
        const char* how;
        void (*patch)(const std::filesystem::path&, size_t, const std::string&);
        std::vector<std::string> shown;
        const char* problem;  // what the store's check finds, naming the device
    } cases[] = {
        {"plainly", test::PatchFile, {damagedStore, damagedDevice}, "its directory does not match its checksum"},
        {"with the checksum kept right", test::PatchKeepingChecksum, {damagedDevice},
         "the stored configuration of P1 is damaged"},
    };
    ASSERT_EQ(store.CreateDevice("P1", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDevice("P2", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("P1", "panel bytes"), 1);
    ASSERT_EQ(store.WriteDeviceData("P2", "other bytes"), 1);
    const size_t sizeField = 12 + 40 * size_t(Header("P1")->info.id.dataIndex) + 32;
    const std::filesystem::path dir = StoreFolder() / "velkdatastore.dir";
    store.CloseClient();
    const std::string sound = test::ReadFileBytes(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Prompts().Reset();
        std::filesystem::remove(home.ProgramFolder() / "velk.log");
        test::WriteFileBytes(dir, sound);
        c.patch(dir, sizeField, test::BE32(0));
        std::string problem;
        EXPECT_FALSE(CTsxDataStore::CheckStoreFolder(StoreFolder(), problem));
        EXPECT_EQ(problem, c.problem);
        for (size_t i = 0; i < c.shown.size(); ++i)
            Prompts().AnswerMessage(IDOK);
        ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
        ASSERT_TRUE(store.IsStoreOpen());

        std::string data = "x";
        bool unreadable = false;
        EXPECT_EQ(store.ReadDeviceData("P1", data, &unreadable), 1);
        EXPECT_TRUE(unreadable) << "damaged, not empty";
        EXPECT_EQ(data, "");
        EXPECT_EQ(Read("P2"), "other bytes");
        EXPECT_EQ(Prompts().Texts(), c.shown);
        for (const std::string& text : c.shown)
            EXPECT_NE(ProgramLog().find(text), std::string::npos) << text;
        store.CloseClient();
    }
}

// A damaged record is named by the device it belongs to: a person knows MAIN, not "MAINr".
TEST(StoreRecordText, NamesTheDevice)
{
    const std::pair<const char*, const char*> cases[] = {
        {"MAINr", "the stored configuration of MAIN"},
        {"MAINm", "the stored configuration of MAIN"},
        {"MAINo", "the stored configuration of MAIN"},
        {"STUDIO Br", "the stored configuration of STUDIO B"},
        {"MAIN___________$r", "the unsaved edits of MAIN"},
        {"STUDIO_CONSOLE_$o", "the unsaved edits of STUDIO_CONSOLE"},
        {"MAINx", "the record \"MAINx\""},
        {"r", "the record \"r\""},
    };
    for (const auto& [record, text] : cases)
        EXPECT_EQ(DSMgr::RecordText(record), text) << record;
}

// A panel linked to two document objects and linked to by one of them.
// A check-out left by a program that died (the working copy gone, or damaged) is taken up
// again by the next write instead of refusing every write from then on.
TEST_F(TsxDataStoreTest, AStuckCheckOutIsRecoveredByTheNextWrite)
{
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "working copy lost" : "working copy damaged");
        const std::string name = lost ? "LOST" : "DAMAGED";
        ASSERT_EQ(store.CreateDevice(name, "RLP-32"), 1);
        ASSERT_EQ(store.WriteDeviceData(name, "v1"), 1);
        store.CloseClient();
        {
            DSMgr mgr;
            ASSERT_TRUE(mgr.DSSetRoot(MapDrivePath(kRoot).string()));
            const int32_t client = mgr.DSOpenClient("Velk");
            ASSERT_TRUE(mgr.DSOpenStore(client, "velkdatastore"));
            DSObjectInfo info;
            ASSERT_TRUE(mgr.DSFindObj(client, name, info));
            ASSERT_EQ(mgr.DSAcquireObj(client, info.id, "Velk"), DSMgr::kAcquired);
        }
        const std::vector<int32_t> copy = test::RecordChain(StoreFolder(), "velkdatastore", name + "o");
        ASSERT_EQ(copy.size(), 1u);
        if (lost) {
            DSContainerSet set;
            set.SetBaseDirectory(MapDrivePath(kRoot).string());
            DSContainer* container = set.OpenContainer("velkdatastore");
            ASSERT_NE(container, nullptr);
            ASSERT_TRUE(container->DeleteRecord(container->DirFile().FindEntry(name + "o")));
            set.CloseAllContainers();
        } else {
            test::PatchFile(StoreFolder() / "velkdatastore.dat", 8 + 1024 * size_t(copy[0]) + 600, "?");
        }
        ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
        EXPECT_EQ(store.WriteDeviceData(name, "v2"), 1);
        EXPECT_EQ(Read(name), "v2");
        EXPECT_EQ(store.WriteDeviceData(name, "v3"), 1);
        EXPECT_EQ(Read(name), "v3");
        if (lost) {
            EXPECT_FALSE(Header(name)->owned) << "and the store is sound";
        }
    }
}

// While it lives, no file of this process may grow past the limit (SIGXFSZ ignored: the
// write fails with EFBIG instead), as on a disk that is full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uintmax_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

// The disk refuses the files' growth: the write is reported failed, the old configuration
// stays and the next write, with room again, goes through. The calls of a write only change
// memory; the refusal comes when its durable step goes to disk, and must not be lost there
// (a caller that takes back a device it has just made relies on it).
TEST_F(TsxDataStoreTest, AWriteTheDiskRefusesIsReportedAndTheOldConfigurationStays)
{
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP1", "v1"), 1);
    // Growth logged in the journal, and growth large enough to be written straight.
    for (const size_t size : {size_t(5000), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        const std::string bytes(size, 'x');
        int written = -1;
        {
            FileSizeLimit full(std::filesystem::file_size(StoreFolder() / "velkdatastore.dat"));
            written = store.WriteDeviceData("RLP1", bytes);
        }
        EXPECT_EQ(written, 0);
        EXPECT_EQ(Read("RLP1"), "v1");
        EXPECT_NE(ProgramLog().find("Write to data store failed for device RLP1"), std::string::npos);
        const auto header = Header("RLP1");
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->owned);

        EXPECT_EQ(store.WriteDeviceData("RLP1", bytes), 1);
        EXPECT_EQ(Read("RLP1"), bytes);
        ASSERT_EQ(store.WriteDeviceData("RLP1", "v1"), 1);
    }
    EXPECT_EQ(store.RemoveDevice("RLP1"), 1);
    EXPECT_FALSE(Stored("RLP1"));
}

// What a reader keeps of a device's stored configuration holds while the configuration's mark
// does: the mark moves with whatever may have changed the bytes (a write, a write the disk
// refused after others could read it, the object made anew, the store opened again), never back
// to one given before, and not for a read or another device's write. The panels' watcher hears
// each panel's write whose bytes were kept as given, with that mark, and each opening.
TEST_F(TsxDataStoreTest, AStoredMarkMovesWhereverTheBytesMayHaveChanged)
{
    struct Heard : PanelTextWatcher {
        std::vector<std::string> stored;
        int opened = 0;
        std::function<uint64_t(const std::string&)> markNow;
        void PanelStored(const std::string& name, std::string_view bytes, uint64_t mark) override
        {
            EXPECT_EQ(mark, markNow(name)) << name;
            stored.push_back(name + "=" + std::string(bytes));
        }
        void StoreOpened() override { ++opened; }
    };
    auto heard = std::make_shared<Heard>();
    heard->markNow = [this](const std::string& name) { return store.StoredMark(name); };
    store.SetPanelTextWatcher(heard);
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDevice("RLP2", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP1", "v1"), 1);

    std::set<uint64_t> given{store.StoredMark("RLP1")};
    const struct {
        const char* what;
        std::function<void()> step;
        bool moves;
    } steps[] = {
        {"a read", [&] { Read("RLP1"); }, false},
        {"another panel written", [&] { EXPECT_EQ(store.WriteDeviceData("RLP2", "x"), 1); }, false},
        {"the controller written", [&] { EXPECT_EQ(store.WriteDeviceData("QX7", "c"), 1); }, false},
        {"a write", [&] { EXPECT_EQ(store.WriteDeviceData("RLP1", "v2"), 1); }, true},
        {"a step the disk refuses, read while it was under way",
         [&] {
             CTsxDataStore::DurableStep step(store);
             EXPECT_EQ(store.WriteDeviceData("RLP1", std::string(5000, 'x')), 1);
             given.insert(store.StoredMark("RLP1"));
             FileSizeLimit full(std::filesystem::file_size(StoreFolder() / "velkdatastore.dat"));
             EXPECT_FALSE(step.End());
         },
         true},
        {"the store opened again",
         [&] {
             store.CloseStore();
             ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
         },
         true},
        {"the device removed and made again",
         [&] {
             EXPECT_EQ(store.RemoveDevice("RLP1"), 1);
             EXPECT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
         },
         true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const uint64_t before = store.StoredMark("RLP1");
        step.step();
        const uint64_t after = store.StoredMark("RLP1");
        EXPECT_NE(after, 0u);
        EXPECT_EQ(after != before, step.moves);
        if (step.moves) {
            EXPECT_TRUE(given.insert(after).second) << "a mark given before";
        }
    }
    std::string bytes;
    uint64_t peeked = 0;
    ASSERT_TRUE(store.PeekDeviceData("RLP1", bytes, peeked));
    EXPECT_EQ(peeked, store.StoredMark("RLP1"));
    EXPECT_EQ(store.StoredMark("NOPE"), 0u);
    EXPECT_FALSE(store.PeekDeviceData("NOPE", bytes, peeked));
    // The write inside the step the disk refused was heard with its mark of then.
    EXPECT_EQ(heard->stored,
              (std::vector<std::string>{"RLP1=v1", "RLP2=x", "RLP1=v2", "RLP1=" + std::string(5000, 'x')}));
    EXPECT_EQ(heard->opened, 1);
    store.SetPanelTextWatcher(nullptr);
}

// A worker's durable step (a send run's) holds nobody up: between its calls another thread
// reads what the step wrote so far, and its own changes are refused until the step ends,
// never waited for (the worker may itself wait on that thread, for the answer to a box).
TEST_F(TsxDataStoreTest, AStepOnAnotherThreadHoldsNobodyUp)
{
    ASSERT_EQ(store.CreateDevice("A", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDevice("B", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("B", "b1"), 1);
    std::promise<void> written;
    std::promise<void> looked;
    std::future<bool> worker = std::async(std::launch::async, [&] {
        CTsxDataStore::DurableStep step(store);
        const bool ok = store.WriteDeviceData("A", "a2") == 1;
        written.set_value();
        looked.get_future().wait();
        return store.WriteDeviceData("A", "a3") == 1 && step.End() && ok;
    });
    written.get_future().wait();
    EXPECT_EQ(Read("A"), "a2");
    EXPECT_EQ(store.GetDeviceModel("A"), "RLP-32");
    EXPECT_EQ(store.WriteDeviceData("B", "b2"), 0);
    EXPECT_EQ(store.CreateNamedObject("C", "rlp32"), 0);
    EXPECT_EQ(Read("B"), "b1");
    looked.set_value();
    EXPECT_TRUE(worker.get());

    EXPECT_EQ(store.WriteDeviceData("B", "b2"), 1);
    store.CloseClient();
    ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
    EXPECT_EQ(Read("A"), "a3");
    EXPECT_EQ(Read("B"), "b2");
    EXPECT_FALSE(Stored("C"));
}

// A worker begins its step while another thread holds one. Without waiting its step is no
// step: each change reaches the disk alone, and a kill before its end keeps them. Waiting for
// the other to end, it is one step: a kill before its end keeps none of it.
TEST_F(TsxDataStoreTest, AStepThatWaitsForAnotherThreadsStepIsOneStep)
{
    using namespace std::chrono_literals;
    struct CrashGuard {
        ~CrashGuard() { DSFile::CrashAfterWrites(-1); }
    } guard;
    ASSERT_EQ(store.CreateDevice("A", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDevice("B", "RLP-32"), 1);
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        ASSERT_EQ(store.WriteDeviceData("A", "a1"), 1);
        ASSERT_EQ(store.WriteDeviceData("B", "b1"), 1);
        std::promise<void> held;
        std::promise<void> begun;
        std::thread other([&] {
            CTsxDataStore::DurableStep step(store);
            held.set_value();
            // Held until the worker has begun, or for a while when the worker waits for it.
            if (wait)
                std::this_thread::sleep_for(100ms);
            else
                begun.get_future().wait();
        });
        held.get_future().wait();
        std::thread worker([&] {
            CTsxDataStore::DurableStep step(store, wait);
            if (!wait) {
                begun.set_value();
                other.join();
            }
            EXPECT_EQ(store.WriteDeviceData("A", "a2"), 1);
            EXPECT_EQ(store.WriteDeviceData("B", "b2"), 1);
            DSFile::CrashAfterWrites(0);  // killed before the step's end reaches the disk
            step.End();
        });
        worker.join();
        if (other.joinable())
            other.join();
        store.CloseClient();
        DSFile::CrashAfterWrites(-1);
        ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
        EXPECT_EQ(Read("A") + Read("B"), wait ? "a1b1" : "a2b2");
    }
}

class RetypeTest : public TsxDataStoreTest {
protected:
    void SetUp() override
    {
        TsxDataStoreTest::SetUp();
        ASSERT_EQ(store.CreateNamedObject("DOCLIST", "devlisteditor"), 1);
        ASSERT_EQ(store.WriteDeviceData("DOCLIST", "list"), 1);
        ASSERT_EQ(store.CreateNamedObject("ROUTERS", "devlisteditor"), 1);
        ASSERT_EQ(store.WriteDeviceData("ROUTERS", "routers"), 1);
        ASSERT_EQ(store.CreateDevice("P1", "RLP-32"), 1);
        ASSERT_EQ(store.WriteDeviceData("P1", "panel bytes"), 1);
        ASSERT_EQ(store.LinkObjects("P1", "DOCLIST"), 1);
        ASSERT_EQ(store.LinkObjects("P1", "ROUTERS"), 1);
        ASSERT_EQ(store.LinkObjects("ROUTERS", "P1"), 1);
    }

    // P1 has its data, kind and links in both directions, under the type name.
    void ExpectPanelWhole(const std::string& typeName)
    {
        EXPECT_EQ(Read("P1"), "panel bytes");
        const auto panel = Header("P1");
        const auto docList = Header("DOCLIST");
        const auto routers = Header("ROUTERS");
        ASSERT_TRUE(panel && docList && routers);
        EXPECT_EQ(panel->info.typeName, typeName);
        EXPECT_EQ(panel->info.kind, 3);
        EXPECT_FALSE(panel->owned);
        const DSObjectId p = panel->info.id;
        EXPECT_EQ(panel->links, (std::vector<DSObjectId>{docList->info.id, routers->info.id}));
        EXPECT_EQ(panel->backLinks, std::vector<DSObjectId>{routers->info.id});
        EXPECT_EQ(docList->backLinks, std::vector<DSObjectId>{p});
        EXPECT_EQ(routers->links, std::vector<DSObjectId>{p});
        EXPECT_EQ(routers->backLinks, std::vector<DSObjectId>{p});
    }
};

TEST_F(RetypeTest, KeepsTheDataAndTheLinks)
{
    ExpectPanelWhole("rlp32");
    const DSObjectId before = Header("P1")->info.id;
    store.RetypeDevice("P1", "RLP-32");
    EXPECT_EQ(Header("P1")->info.id, before) << "same type name: nothing done";

    store.RetypeDevice("P1", "MKP-64");
    ExpectPanelWhole("mkp64");
    EXPECT_EQ(store.LinkObjects("P1", "DOCLIST"), 1) << "the object is usable as before";
}

TEST_F(RetypeTest, AFailedRecreationPutsTheObjectBackAsItWas)
{
    // A plug-in folder without "mkp64.so".
    test::TestFolder share;
    std::filesystem::create_directories(share / "plugins");
    for (const char* type : {"rlp32", "devlisteditor"})
        std::filesystem::copy_file(PluginFolder() / (std::string(type) + ".so"),
                                   share.Path() / "plugins" / (std::string(type) + ".so"));
    test::ScopedEnv shareDir("VELK_SHARE_DIR", share.Path().string());

    Prompts().AnswerMessage(IDOK);
    store.RetypeDevice("P1", "MKP-64");
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"DSMgr::DSUpdateObj: DLL file not found: mkp64"});
    ExpectPanelWhole("rlp32");
    EXPECT_NE(ProgramLog().find("could not be given the type mkp64; it keeps the type rlp32"), std::string::npos);
}

TEST_F(RetypeTest, AnUnreadableObjectIsNotRetyped)
{
    const int32_t dataRecord = Header("P1")->info.id.dataIndex;
    store.CloseClient();
    // The data record now claims more bytes than the file holds (the directory's checksum
    // does not show it).
    test::PatchKeepingChecksum(StoreFolder() / "velkdatastore.dir", 12 + 40 * size_t(dataRecord) + 32,
                               test::BE32(0x7FFFFFFF));
    ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);

    std::string data = "x";
    bool unreadable = false;
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(store.ReadDeviceData("P1", data, &unreadable), 1) << "it exists";
    EXPECT_TRUE(unreadable);
    EXPECT_EQ(data, "");
    EXPECT_NE(ProgramLog().find("Read Operation from data store for device data failed for device P1."),
              std::string::npos);
    EXPECT_NE(ProgramLog().find("The stored configuration of P1 is damaged."), std::string::npos);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"The stored configuration of P1 is damaged."});

    Prompts().AnswerMessage(IDOK);
    store.RetypeDevice("P1", "MKP-64");
    std::string name, typeName;
    bool seen = false;
    for (int step = store.EnumerateObjects(-1, name, typeName); step != -1;
         step = store.EnumerateObjects(step, name, typeName)) {
        if (step == 1 && name == "P1") {
            seen = true;
            EXPECT_EQ(typeName, "rlp32");
        }
    }
    EXPECT_TRUE(seen) << "the object is still there, under its old type";
}

// The data store's section of the .vlk file for one device made by CreateDevice("RLP1",
// "RLP-32"), written by hand: store name, root, then the device list's section.
const std::string kOneDeviceSection = std::string(
    "\x0D" "velkdatastore"
    "\x07" "c:\\cfg\\"
    "\x01\x00\x00\x00"      // count
    "\x01\x00\x00\x00"      // in use
    "\x00\x00\x00\x00"      // device type
    "\x00\x00\x00\x00"      // device family
    "\x07" "0.0.0.0"
    "\x06" "RLP-32"
    "\x04" "RLP1"
    "\xFF\xFF\xFF\xFF"      // port
    "\xFF\xFF\xFF\xFF"      // reserved
    "\xFF\x00\x00\x00",     // node id
    22 + 4 * 4 + 8 + 7 + 5 + 3 * 4);

std::string DeviceRecord(const std::string& name, const std::string& model)
{
    std::string record("\x01\x00\x00\x00" "\x04\x00\x00\x00" "\x01\x00\x00\x00", 12);
    record += "\x07" "0.0.0.0";
    record += char(model.size()) + model;
    record += char(name.size()) + name;
    record += std::string("\x89\x13\x00\x00" "\xFF\xFF\xFF\xFF" "\x07\x00\x00\x00", 12);
    return record;
}

TEST_F(TsxDataStoreTest, SectionIsWrittenByteForByte)
{
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    ArchiveWriter archive;
    store.Store(archive);
    EXPECT_EQ(archive.Bytes(), kOneDeviceSection);
}

TEST_F(TsxDataStoreTest, LoadingReadsOneOrTwoTextsByVersionAndDropsRepeats)
{
    const std::string list = std::string("\x02\x00\x00\x00", 4) + DeviceRecord("RLP1", "RLP-32") +
                             DeviceRecord("RLP1", "RLP-2");
    struct Case {
        int version;
        std::string bytes;
    };
    const Case cases[] = {{3, "\x05" "other" + list}, {4, "\x05" "other" "\x09" "d:\\where\\" + list}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        store.ResetDeviceList();
        ArchiveReader archive(c.bytes);
        ASSERT_TRUE(store.Load(archive, c.version));
        EXPECT_EQ(archive.Remaining(), 0u);
        EXPECT_EQ(store.GetDeviceCount(), 1);
        EXPECT_EQ(store.GetDeviceModel("RLP1"), "RLP-32") << "the first of a repeated name stays";
        EXPECT_EQ(store.GetDevicePort("RLP1"), 5001);
        EXPECT_EQ(store.GetDeviceNodeId("RLP1"), 7);
        EXPECT_EQ(store.GetRootDirectory(), kRoot) << "the texts are dropped";
        EXPECT_TRUE(Stored("RLP1")) << "the missing object is created";
        EXPECT_EQ(Header("RLP1")->info.typeName, "rlp32");
    }
}

// A load that finds only some devices' objects with their models' types makes the others
// whole: the missing one is created, the one of another type retyped.
TEST_F(TsxDataStoreTest, LoadingMakesEveryListedDevicesObjectWhole)
{
    ASSERT_EQ(store.CreateDevice("TYPED", "RLP-32"), 1);
    ASSERT_EQ(store.CreateDevice("OTHER", "RLP-2"), 1);
    store.ResetDeviceList();
    const std::string section = "\x05" "other" "\x09" "d:\\where\\" + std::string("\x03\x00\x00\x00", 4) +
                                DeviceRecord("TYPED", "RLP-32") + DeviceRecord("MISSING", "RLP-32") +
                                DeviceRecord("OTHER", "RLP-32");
    ArchiveReader archive(section);
    ASSERT_TRUE(store.Load(archive, 4));
    for (const char* name : {"TYPED", "MISSING", "OTHER"}) {
        const auto header = Header(name);
        ASSERT_TRUE(header) << name;
        EXPECT_EQ(header->info.typeName, "rlp32") << name;
    }
}

// Two listed names that differ only in letter case share one object: each device's retype
// looks at the object as the ones before it left it, so the last device's model gives the
// type, as when the devices are retyped one by one.
TEST_F(TsxDataStoreTest, LoadingRetypesASharedObjectForEachDeviceInTurn)
{
    ASSERT_EQ(store.CreateDevice("SHARED", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("SHARED", "kept"), 1);
    store.ResetDeviceList();
    const std::string section = "\x05" "other" "\x09" "d:\\where\\" + std::string("\x02\x00\x00\x00", 4) +
                                DeviceRecord("SHARED", "RLP-2") + DeviceRecord("shared", "RLP-32");
    ArchiveReader archive(section);
    ASSERT_TRUE(store.Load(archive, 4));
    EXPECT_EQ(store.GetDeviceCount(), 2);
    ASSERT_TRUE(Header("SHARED"));
    EXPECT_EQ(Header("SHARED")->info.typeName, "rlp32");
    EXPECT_EQ(Read("shared"), "kept");
}

TEST_F(TsxDataStoreTest, LoadingKeepsExistingObjectsAndRefusesADamagedSection)
{
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP1", "kept"), 1);
    ArchiveReader archive(kOneDeviceSection);
    ASSERT_TRUE(store.Load(archive, 6));
    EXPECT_EQ(Read("RLP1"), "kept");

    ASSERT_EQ(store.CreateDevice("OTHER", "RLP-2"), 1);
    const std::string cut = kOneDeviceSection.substr(0, kOneDeviceSection.size() - 3);
    ArchiveReader damaged(cut);
    EXPECT_FALSE(store.Load(damaged, 6));
    EXPECT_EQ(store.GetDeviceCount(), 2) << "the list is left as it was";
}

TEST_F(TsxDataStoreTest, ReplayOfADeletedSourceReachesEveryListedPanel)
{
    const std::pair<const char*, const char*> devices[] = {
        {"QX1", "QX7-REV-02"}, {"RLP1", "RLP-32"}, {"M1", "MKP-192"}, {"V1", "VDPD"}, {"V2", "JD-4"}};
    for (const auto& [name, model] : devices)
        ASSERT_EQ(store.CreateDevice(name, model), 1);

    std::vector<std::string> replayed;
    auto fake = [&](const std::string& device) {
        replayed.push_back(device);
        edit_message message;
        EXPECT_EQ(store.GetEditMessageCount(1), 1);
        EXPECT_EQ(store.GetEditMessage(1, 0, message), 1);
        EXPECT_EQ(store.WriteDeviceData(device, "without " + message.name), 1);
    };
    for (const char* model : {"RLP-32", "MKP-192", "VDPD", "JD-4", "MKP-1"})
        EXPECT_TRUE(store.SetPanelReplay(model, fake));
    EXPECT_FALSE(store.SetPanelReplay("QX7-REV-02", fake)) << "a controller has no replay step";

    store.ApplyEditMessagesToPanels();
    EXPECT_TRUE(replayed.empty()) << "an empty queue touches nothing";

    edit_message deleted;
    deleted.kind = 1;
    deleted.name = "SRC 1";
    store.QueueEditMessage(1, deleted);
    store.ApplyEditMessagesToPanels();
    EXPECT_EQ(replayed, (std::vector<std::string>{"RLP1", "M1", "V1", "V2"}));
    EXPECT_EQ(Read("M1"), "without SRC 1");
    EXPECT_EQ(Read("QX1"), "");
    EXPECT_EQ(store.GetEditMessageCount(1), 1) << "left for the caller to clear";
    store.ClearEditMessages(1);
    EXPECT_EQ(store.GetEditMessageCount(1), 0);
    EXPECT_EQ(store.GetEditMessageCount(3), -1);
}

TEST_F(TsxDataStoreTest, IsDeviceActiveAsksTheRollCall)
{
    ASSERT_EQ(store.CreateDeviceWithModel("RLP1", 4, 1, "RLP-32"), 1);
    ASSERT_EQ(store.CreateDeviceWithModel("RLP2", 4, 1, "RLP-32"), 1);
    test::FakeDeviceDiscovery discovery;
    discovery.Add(test::Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.9", 5001, 12));
    discovery.Add(test::Discovered("RLP2", "RLP-2", 4, 1, "10.0.0.10", 5001, 13));
    EXPECT_EQ(store.IsDeviceActive("RLP1"), 1);
    std::string address;
    store.GetDeviceAddress("RLP1", address);
    EXPECT_EQ(address, "10.0.0.9");
    EXPECT_EQ(store.GetDeviceNodeId("RLP1"), 12);
    EXPECT_EQ(store.IsDeviceActive("RLP2"), 0) << "another model answers under that name";
    store.GetDeviceAddress("RLP2", address);
    EXPECT_EQ(address, "0.0.0.0");
    EXPECT_EQ(store.IsDeviceActive("NOT LISTED"), 0);
}

TEST_F(TsxDataStoreTest, TwoThreadsUseTheFrontEndAtOnce)
{
    ASSERT_EQ(store.CreateDevice("A", "RLP-32"), 1);
    std::atomic<int> failures{0};
    constexpr int kRounds = 200;
    std::thread sender([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::string text = "config " + std::to_string(i);
            std::string data;
            if (store.WriteDeviceData("A", text) != 1 || store.ReadDeviceData("A", data) != 1 || data != text ||
                store.GetDeviceModel("A") != "RLP-32")
                ++failures;
        }
    });
    std::thread editor([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::string name = CModelNames::MakeEditCopyName("B" + std::to_string(i % 4));
            std::string walked;
            int listed = 0;
            if (store.CreateDevice(name, "MKP-64") != 1 || store.WriteDeviceData(name, "edit") != 1)
                ++failures;
            for (int slot = store.GetNextDevice(-1, walked); slot != -1; slot = store.GetNextDevice(slot, walked))
                ++listed;
            if (listed != 2 || store.DeleteDevice(name) != 1)
                ++failures;
        }
    });
    sender.join();
    editor.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(store.GetDeviceCount(), 1);
    EXPECT_EQ(Read("A"), "config " + std::to_string(kRounds - 1));
}

// A plug-in that is there but cannot be used: the manager's box must wait until the front end
// has let go, or a send run waiting on the box would hold up the user-interface thread.
TEST_F(TsxDataStoreTest, APluginBoxIsShownWithoutHoldingTheFrontEnd)
{
    test::TestFolder share;
    std::filesystem::create_directories(share / "plugins");
    std::filesystem::copy_file(PluginFolder() / "rlp32.so", share.Path() / "plugins" / "rlp32.so");
    std::filesystem::copy_file(VELK_TEST_NOEXPORT_PLUGIN, share.Path() / "plugins" / "mkp64.so");
    test::ScopedEnv shareDir("VELK_SHARE_DIR", share.Path().string());
    ASSERT_EQ(store.CreateDevice("M1", "MKP-64"), 1);

    class ProbingPrompt : public test::ScriptedPrompt {
    public:
        explicit ProbingPrompt(CTsxDataStore& store) : store_(store) {}
        int MessageBox(const std::string& text, unsigned style, const std::string& caption) override
        {
            auto done = std::make_shared<std::promise<int>>();
            std::future<int> count = done->get_future();
            other = std::thread([this, done] { done->set_value(store_.GetDeviceCount()); });
            reachable = count.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            return test::ScriptedPrompt::MessageBox(text, style, caption);
        }
        bool reachable = false;
        std::thread other;  // joined once the front end is let go

    private:
        CTsxDataStore& store_;
    } prompt(store);
    prompt.AnswerMessage(IDOK);
    Prompt* previous = InstallPrompt(&prompt);
    const int written = store.WriteDeviceData("M1", "abc");
    InstallPrompt(previous);
    if (prompt.other.joinable())
        prompt.other.join();

    EXPECT_EQ(written, 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"DSMgr::DSUpdateObj: DLL file not found: mkp64"});
    EXPECT_TRUE(prompt.reachable) << "the front end was still held while the box was up";
}

TEST_F(TsxDataStoreTest, TheDeleteQuestionIsAskedWithoutHoldingTheFrontEnd)
{
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    std::thread other;
    choices.Answer([&](const StoreChoice&) {
        // Another thread must get through while the question is up.
        auto done = std::make_shared<std::promise<int>>();
        std::future<int> count = done->get_future();
        other = std::thread([this, done] { done->set_value(store.GetDeviceCount()); });
        EXPECT_EQ(count.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        return int(IDCANCEL);
    });
    EXPECT_EQ(store.DeleteDevice("RLP1"), 0);
    other.join();
}

TEST(GetFileLength, SizeOrZero)
{
    test::TestFolder folder;
    test::WriteFileBytes(folder / "f", std::string(1234, 'x'));
    EXPECT_EQ(GetFileLength(folder / "f"), 1234u);
    EXPECT_EQ(GetFileLength(folder / "missing"), 0u);
}

}  // namespace
}  // namespace velk
