#include <cerrno>
#include <map>

#include <gtest/gtest.h>

#include "model/ModelNames.h"
#include "platform/TextFile.h"
#include "store/StoreChoice.h"
#include "store/DSFile.h"
#include "store/DSMgr.h"
#include "store/StoreCheck.h"
#include "store/TsxDataStoreFixture.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

using test::Prompts;

struct StoredObject {
    std::string typeName;
    uint8_t kind = 0;
    std::string data;
    bool operator==(const StoredObject&) const = default;
};

// Every object of the store under a root, read through a manager of its own (a front end
// would delete the edit copies on opening).
std::map<std::string, StoredObject> ObjectsUnder(const std::string& root)
{
    DSMgr manager;
    EXPECT_TRUE(manager.DSSetRoot(MapDrivePath(root).string()));
    const int32_t client = manager.DSOpenClient("CHECK");
    EXPECT_TRUE(manager.DSOpenStore(client, "velkdatastore"));
    std::vector<DSObjectInfo> objects;
    EXPECT_TRUE(manager.DSEnumObjs(client, std::nullopt, objects));
    std::map<std::string, StoredObject> result;
    for (const DSObjectInfo& info : objects) {
        StoredObject& object = result[info.objectName];
        object.typeName = info.typeName;
        object.kind = info.kind;
        EXPECT_TRUE(manager.DSReadObj(client, info.id, object.data));
    }
    return result;
}

// A store under a root with devices of the given data, made and closed again.
void MakeStore(const std::string& root, const std::map<std::string, std::string>& devices)
{
    CTsxDataStore other;
    ASSERT_GE(other.OpenStore(root, "velkdatastore"), 0);
    for (const auto& [name, data] : devices) {
        ASSERT_EQ(other.CreateDevice(name, "RLP-32"), 1);
        ASSERT_EQ(other.WriteDeviceData(name, data), 1);
    }
}

// The source: three panels, the edit copy of the first, a listed device without an object
// and a document object that is not listed. The store is closed for the copy.
class StoreCopyTest : public test::TsxDataStoreFixture {
protected:
    const std::string editCopy = CModelNames::MakeEditCopyName("D1");

    void SetUp() override
    {
        TsxDataStoreFixture::SetUp();
        ASSERT_EQ(store.CreateDeviceOfType("GENERIC", 2, 1), 2);
        for (const char* name : {"D1", "D2", "D3"}) {
            ASSERT_EQ(store.CreateDevice(name, "RLP-32"), 1);
            ASSERT_EQ(store.WriteDeviceData(name, std::string("new ") + name), 1);
        }
        ASSERT_EQ(store.CreateDevice(editCopy, "MKP-64"), 1);
        ASSERT_EQ(store.WriteDeviceData(editCopy, "source edit"), 1);
        ASSERT_EQ(store.CreateNamedObject("DOCOBJ", "devlisteditor"), 1);
        ASSERT_EQ(store.WriteDeviceData("DOCOBJ", "document"), 1);
        store.CloseStore();
        store.CloseClient();
    }

    void TearDown() override
    {
        DSFile::CrashAfterWrites(-1);
        DSFile::SetSyncing(true);
        TsxDataStoreFixture::TearDown();
    }
};

TEST_F(StoreCopyTest, IntoAnEmptyFolderEveryListedObjectIsCopiedWithoutAQuestion)
{
    std::vector<std::string> failed{"stale"};
    EXPECT_EQ(store.CopyStore(kRoot, "c:\\new\\", 1, &failed), 1);
    EXPECT_TRUE(failed.empty());
    const std::map<std::string, StoredObject> expected = {{"D1", {"rlp32", 3, "new D1"}},
                                                          {"D2", {"rlp32", 3, "new D2"}},
                                                          {"D3", {"rlp32", 3, "new D3"}},
                                                          {editCopy, {"mkp64", 3, "source edit"}}};
    EXPECT_EQ(ObjectsUnder("c:\\new\\"), expected) << "no unlisted object, nothing for GENERIC";
    for (const auto& [name, object] : expected)
        EXPECT_FALSE(Header(name, "c:\\new\\")->owned) << name;
}

// A copy into a folder without a store stopped after any one of its writes (and with that
// write torn): the folder holds no store or the whole copy, and the next copy goes through.
TEST_F(StoreCopyTest, ACopyCutShortLeavesNoStoreOrTheWholeCopy)
{
    // The new store takes a file of its own along, written with it.
    const NewStoreParts parts{{{"VelkVersion.txt", "12/17/2026\r\n"}}, false};
    const auto copy = [&](const std::string& root, std::vector<std::string>* failed = nullptr) {
        return store.CopyStore(kRoot, root, 0, failed, nullptr, parts);
    };
    DSFile::SetSyncing(false);
    ASSERT_EQ(copy("c:\\reference\\"), 1);
    const auto expected = ObjectsUnder("c:\\reference\\");
    DSFile::CrashAfterWrites(-1);
    ASSERT_EQ(copy("c:\\counted\\"), 1);
    const int64_t writes = DSFile::WritesSoFar();
    ASSERT_GT(writes, 0);
    int runs = 0;
    for (const bool torn : {false, true}) {
        for (int64_t k = 1; k <= writes; ++k) {
            SCOPED_TRACE("cut after write " + std::to_string(k) + (torn ? ", torn" : ""));
            const std::string root = "c:\\cut" + std::to_string(runs++) + "\\";
            DSFile::CrashAfterWrites(k, torn);
            copy(root);
            DSFile::CrashAfterWrites(-1);
            if (std::filesystem::exists(StoreFolder(root))) {
                EXPECT_EQ(test::CheckContainer(StoreFolder(root), "velkdatastore"), std::vector<std::string>{});
                EXPECT_EQ(ObjectsUnder(root), expected) << "a store that is there is the whole copy";
                EXPECT_EQ(ReadBinaryFile(StoreFolder(root) / "VelkVersion.txt"), parts.files[0].second);
            }
            std::vector<std::string> failed;
            EXPECT_EQ(copy(root, &failed), 1);
            EXPECT_EQ(ObjectsUnder(root), expected);
            EXPECT_EQ(ReadBinaryFile(StoreFolder(root) / "VelkVersion.txt"), parts.files[0].second);
            EXPECT_FALSE(std::filesystem::exists(MapDrivePath(root) / ".velkdatastore.copy"));
            if (HasFailure())
                return;
        }
    }
}

// A copy into a folder without a store whose k-th change the disk refuses (as a full one
// does): it says why, and leaves no store and no staging folder, only what was there.
TEST_F(StoreCopyTest, ACopyTheDiskRefusesSaysWhyAndLeavesNothing)
{
    struct Guard {
        ~Guard() { DSFile::FailAfterWrites(-1, 0); }
    } guard;
    DSFile::SetSyncing(false);
    ASSERT_EQ(store.CopyStoreAll(kRoot, "c:\\counted\\"), 1);
    const int64_t writes = DSFile::WritesSoFar();
    ASSERT_GT(writes, 0);
    for (int64_t k = 0; k < writes; ++k) {
        SCOPED_TRACE("refused at change " + std::to_string(k));
        const std::string root = "c:\\full" + std::to_string(k) + "\\";
        std::filesystem::create_directories(MapDrivePath(root));
        DSFile::FailAfterWrites(k, ENOSPC);
        std::vector<std::string> failed;
        std::error_code cause;
        const int copied = store.CopyStore(kRoot, root, 0, &failed, &cause);
        DSFile::FailAfterWrites(-1, 0);
        if (copied == 1)
            continue;  // a change whose failure the copy does without (a folder sync)
        EXPECT_EQ(cause, std::make_error_code(std::errc::no_space_on_device));
        EXPECT_FALSE(failed.empty());
        EXPECT_TRUE(std::filesystem::is_empty(MapDrivePath(root)));
        if (HasFailure())
            return;
    }
}

TEST_F(StoreCopyTest, OntoAnExistingStoreTheAnswersDecide)
{
    struct Case {
        const char* root;
        int prompt;
        std::vector<int> answers;
        std::vector<std::string> asked;
        std::map<std::string, std::string> data;  // of D1, D2, D3 afterwards ("" = none)
    };
    const Case cases[] = {
        {"c:\\all\\", 0, {}, {}, {{"D1", "new D1"}, {"D2", "new D2"}, {"D3", "new D3"}}},
        {"c:\\yesall\\", 1, {CCopyObjPromptDlg::kYesToAll}, {"D1"}, {{"D1", "new D1"}, {"D2", "new D2"}, {"D3", "new D3"}}},
        {"c:\\noall\\", 1, {CCopyObjPromptDlg::kNoToAll}, {"D1"}, {{"D1", "old D1"}, {"D2", "old D2"}, {"D3", ""}}},
        {"c:\\each\\", 1, {IDOK, IDCANCEL}, {"D1", "D2"}, {{"D1", "new D1"}, {"D2", "old D2"}, {"D3", "new D3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // The destination has D1 and D2 and the edit copy of D1, not D3.
        MakeStore(c.root, {{"D1", "old D1"}, {"D2", "old D2"}, {editCopy, "destination edit"}});
        std::vector<std::string> asked;
        for (const int answer : c.answers) {
            choices.Answer([&asked, answer](const StoreChoice& choice) {
                EXPECT_EQ(choice.dialogId, 331);
                asked.push_back(choice.objectName);
                return answer;
            });
        }
        std::vector<std::string> failed;
        EXPECT_EQ(store.CopyStore(kRoot, c.root, c.prompt, &failed), 1);
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(asked, c.asked);
        const auto objects = ObjectsUnder(c.root);
        for (const auto& [name, data] : c.data) {
            const auto found = objects.find(name);
            EXPECT_EQ(found == objects.end() ? "" : found->second.data, data) << name;
        }
        EXPECT_EQ(objects.at(editCopy).data, "destination edit") << "a \"$\" object is never overwritten";
        EXPECT_EQ(objects.count("DOCOBJ"), 0u);
    }
}

TEST_F(StoreCopyTest, DevicesThatCannotBeCopiedAreReportedAndNothingStaysCheckedOut)
{
    const std::string root = "c:\\held\\";
    MakeStore(root, {{"D3", "old D3"}});
    {
        // D1 checked out by the other store's own client; D2 of a type whose plug-in is gone.
        CTsxDataStore other;
        ASSERT_GE(other.OpenStore(root, "velkdatastore"), 0);
        ASSERT_EQ(other.CreateDevice("D1", "RLP-32"), 1);
        ASSERT_EQ(other.WriteDeviceData("D1", "old D1"), 1);
        ASSERT_EQ(other.AcquireDevice("D1"), 1);
        test::TestFolder share;
        std::filesystem::create_directories(share / "plugins");
        std::filesystem::copy_file(PluginFolder() / "rlp32.so", share.Path() / "plugins" / "gone.so");
        test::ScopedEnv shareDir("VELK_SHARE_DIR", share.Path().string());
        ASSERT_EQ(other.CreateNamedObject("D2", "gone"), 1);
        ASSERT_EQ(other.WriteDeviceData("D2", "old D2"), 1);
    }
    Prompts().AnswerMessage(IDOK);  // the destination's manager misses the plug-in of D2
    std::vector<std::string> failed;
    EXPECT_EQ(store.CopyStoreAll(kRoot, root, &failed), 0);
    EXPECT_EQ(failed, (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"DSMgr::DSUpdateObj: DLL file not found: gone"});

    const auto objects = ObjectsUnder(root);
    EXPECT_EQ(objects.at("D1").data, "old D1");
    EXPECT_EQ(objects.at("D2").data, "old D2");
    EXPECT_EQ(objects.at("D3").data, "new D3");
    EXPECT_EQ(Header("D1", root)->ownerName, "Velk") << "still held by its owner";
    EXPECT_FALSE(Header("D2", root)->owned) << "released again after the failed update";
    EXPECT_FALSE(Header("D3", root)->owned);
    EXPECT_NE(ProgramLog().find("The object of device D2 could not be copied"), std::string::npos);
}

// A root with a separator at its end names the same folder as one without: its parent is the
// folder that holds it, whose entry for a folder the copy makes has to be made durable.
TEST_F(StoreCopyTest, IntoAFolderNotYetMadeTheRootNamesTheFolderItLiesIn)
{
    const struct {
        std::string root;
        std::filesystem::path folder;
    } cases[] = {
        {"/srv/velk/new/", "/srv/velk/new"},
        {"/srv/velk/new", "/srv/velk/new"},
        {"/srv//velk/./new//", "/srv/velk/new"},
        {"c:\\velk\\new\\", MapDrivePath("c:\\velk\\new")},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(LocalStoreRoot(c.root), c.folder);
        EXPECT_EQ(LocalStoreRoot(c.root).parent_path(), c.folder.parent_path());
    }
    EXPECT_EQ(LocalStoreRoot("/srv/velk/new/").parent_path(), "/srv/velk");

    // Two folders made on the way, named with a separator at the end as Save As does.
    const std::string root = (MapDrivePath("c:\\") / "made" / "new").string() + "/";
    std::vector<std::string> failed;
    EXPECT_EQ(store.CopyStoreAll(kRoot, root, &failed), 1);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(ObjectsUnder(root).size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(MapDrivePath(root) / ".velkdatastore.copy"));
}

TEST_F(StoreCopyTest, ASourceHeldOpenCopiesNothingAndSaysSo)
{
    // Holds the source's files (and drops the edit copy, as every opening does).
    ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
    std::vector<std::string> failed;
    EXPECT_EQ(store.CopyStoreAll(kRoot, "c:\\new\\", &failed), 0);
    EXPECT_EQ(failed, (std::vector<std::string>{"GENERIC", "D1", "D2", "D3"}));
}

}  // namespace
}  // namespace velk
