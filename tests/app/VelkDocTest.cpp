#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include "PrivateMount.h"
#include "TestDocument.h"
#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/VelkDoc.h"
#include "model/ConfNameFormatter.h"
#include "platform/Paths.h"
#include "platform/QtPrompt.h"
#include "platform/TextFile.h"
#include "app/dialogs/StoreChoiceDlg.h"
#include "store/StoreChoice.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// The fields of a ".vlk" file up to the store's section, for a version and the fields it has.
std::string FileHead(int version, const std::string& dataSubdirectory = "run")
{
    std::string bytes = Bytes({version, 0, 0, 0}) + Bytes({9}) + "D:\\elsewh" + Bytes({0});
    if (version >= 6)
        bytes += Bytes({static_cast<int>(dataSubdirectory.size())}) + dataSubdirectory;
    bytes += Bytes({3}) + "src" + Bytes({3}) + "dst" + Bytes({4}) + "type";
    if (version >= 3)
        bytes += Bytes({8}) + "10.9.8.7";
    if (version >= 5)
        bytes += Bytes({0, 0, 0, 0});
    return bytes;
}

class VelkDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetHexNames(1);  // as the main frame sets it
        doc = MakeDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }
    void TearDown() override { CConfNameFormatter::SetHexNames(0); }

    // A document as this computer has it: a fixed address and clock.
    std::unique_ptr<CVelkDoc> MakeDocument(const std::string& address = "10.0.0.5")
    {
        return test::MakeTestDocument(app, address);
    }

    fs::path Folder(const std::string& name) { return home.Folder().Path() / name; }
    std::string DocPath(const std::string& folder) { return (Folder(folder) / "studio.vlk").string(); }

    // Places a device with a configuration text, as the device panes and editors do.
    void AddDevice(CVelkDoc& d, const std::string& name, const std::string& text)
    {
        ASSERT_EQ(d.Store.CreateDevice(name, "RLP-32"), 1);
        ASSERT_EQ(d.Store.WriteDeviceData(name, text), 1);
        d.SetModifiedFlag();
    }
    std::string DeviceText(CVelkDoc& d, const std::string& name)
    {
        std::string data;
        return d.Store.ReadDeviceData(name, data) ? data : "<no object>";
    }

    // A saved document in its own folder, holding the devices given; the document is a new
    // one again afterwards.
    void MakeSavedDocument(const std::string& folder, std::initializer_list<std::pair<const char*, const char*>> devices)
    {
        ASSERT_EQ(doc->OnNewDocument(), 1);
        for (const auto& [name, text] : devices)
            AddDevice(*doc, name, text);
        fs::create_directories(Folder(folder));
        ASSERT_EQ(doc->OnSaveDocument(DocPath(folder)), 1);
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }

    test::TestHome home;
    CVelkApp app;
    std::unique_ptr<CVelkDoc> doc;
};

TEST_F(VelkDocTest, DefaultDocumentFileBytes)
{
    ArchiveWriter archive;
    doc->Serialize(archive);
    const std::string expected = Bytes({0x06, 0x00, 0x00, 0x00}) + Bytes({0x06}) + "C:\\tsx" + Bytes({0x00}) +
                                 Bytes({0x04}) + "temp" + Bytes({0x14}) + "logicalSourceDevices" + Bytes({0x12}) +
                                 "logicalDestDevices" + Bytes({0x0D}) + "devlisteditor" + Bytes({0x0F}) +
                                 "255.255.255.255" + Bytes({0x01, 0x00, 0x00, 0x00}) +
                                 // the store's section: name, root, an empty device list
                                 Bytes({0x0D}) + "velkdatastore" + Bytes({0x11}) + "c:\\velkdatastore\\" +
                                 Bytes({0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(archive.Bytes(), expected);
}

TEST_F(VelkDocTest, OlderVersionsReadByTheirRules)
{
    doc->Transfer.MountPointIPAddress = "10.1.2.3";
    const struct {
        int version;
        std::string storeSection;
        const char* dataSubdirectory;
        const char* broadcast;
        int hexNames;
    } cases[] = {
        {6, Bytes({1}) + "s" + Bytes({1}) + "r" + Bytes({0, 0, 0, 0}), "run", "10.9.8.7", 1},
        {5, Bytes({1}) + "s" + Bytes({1}) + "r" + Bytes({0, 0, 0, 0}), "kept", "10.9.8.7", 1},
        {4, Bytes({1}) + "s" + Bytes({1}) + "r" + Bytes({0, 0, 0, 0}), "kept", "10.9.8.7", 0},
        {2, Bytes({1}) + "s" + Bytes({0, 0, 0, 0}), "kept", "255.255.255.255", 0},
    };
    for (const auto& c : cases) {
        doc->Transfer.DataSubdirectory = "kept";
        doc->BroadcastAddress = "255.255.255.255";
        CConfNameFormatter::SetHexNames(1 - c.hexNames);
        const std::string bytes = FileHead(c.version) + c.storeSection;
        ArchiveReader archive(bytes);
        ASSERT_TRUE(doc->Serialize(archive)) << "version " << c.version;
        EXPECT_EQ(archive.Remaining(), 0u) << "version " << c.version;
        EXPECT_EQ(doc->FileVersion, c.version);
        EXPECT_EQ(doc->Transfer.MountDirectory, "C:\\tsx");  // the stored one is not taken
        EXPECT_EQ(doc->Transfer.MountPoint, "10.1.2.3:/c/tsx");
        EXPECT_EQ(doc->Transfer.DataSubdirectory, c.dataSubdirectory) << "version " << c.version;
        EXPECT_EQ(doc->LogicalSourceObject, "src");
        EXPECT_EQ(doc->LogicalDestObject, "dst");
        EXPECT_EQ(doc->DeviceListObject, "type");
        EXPECT_EQ(doc->BroadcastAddress, c.broadcast) << "version " << c.version;
        EXPECT_EQ(CConfNameFormatter::UseHexNames(), c.hexNames) << "version " << c.version;
    }
}

TEST_F(VelkDocTest, DataSubdirectoryOfTheFileStaysInsideTheSharedDirectory)
{
    // Transfers write their files under the mount directory and this folder: a document may
    // name folders there, never a way out of it.
    const struct {
        std::string stored;
        const char* expected;
    } cases[] = {
        {"run", "run"},       {"sub\\dir", "sub\\dir"},    {"..\\..\\home\\x", "temp"},
        {"../../etc", "temp"}, {"..", "temp"},             {"sub\\..\\..\\x", "temp"},
    };
    for (const auto& c : cases) {
        doc->Transfer.DataSubdirectory = "temp";
        const std::string bytes = FileHead(6, c.stored) + Bytes({1}) + "s" + Bytes({1}) + "r" + Bytes({0, 0, 0, 0});
        ArchiveReader archive(bytes);
        ASSERT_TRUE(doc->Serialize(archive)) << c.stored;
        EXPECT_EQ(doc->Transfer.DataSubdirectory, c.expected) << c.stored;
        EXPECT_EQ(doc->LogicalSourceObject, "src") << c.stored;  // the rest of the file is read
    }
}

TEST_F(VelkDocTest, NewAddSaveAsCloseAndReopen)
{
    AddDevice(*doc, "RLP 1", "[PANEL]\nrlp one\n");
    fs::create_directories(Folder("Studio1"));
    test::Prompts().AnswerFileName(DocPath("Studio1"));
    ASSERT_TRUE(doc->FileSave());  // a new document asks for its path
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));
    EXPECT_FALSE(doc->IsModified());

    // The new folder holds the document, its store, a safety copy and the version file.
    EXPECT_TRUE(fs::exists(Folder("Studio1") / "studio.vlk"));
    EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore"));
    EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
    EXPECT_EQ(ReadTextFile(Folder("Studio1") / "velkdatastore" / "VelkVersion.txt").value_or(""),
              "03/05/2012\n\nVELK  Version 3.5.31\n");
    EXPECT_EQ(doc->Store.GetRootDirectory(), Folder("Studio1").string() + "/");

    doc->OnCloseDocument();
    auto reopened = MakeDocument();
    ASSERT_EQ(reopened->OnNewDocument(), 1);
    ASSERT_TRUE(reopened->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(reopened->Store.GetDeviceCount(), 1);
    EXPECT_EQ(reopened->Store.GetDeviceModel("RLP 1"), "RLP-32");
    EXPECT_EQ(DeviceText(*reopened, "RLP 1"), "[PANEL]\nrlp one\n");
    EXPECT_TRUE(fs::exists(Folder("Studio1") / "velk.lock"));
    reopened->OnCloseDocument();
    EXPECT_FALSE(fs::exists(Folder("Studio1") / "velk.lock"));
}

TEST_F(VelkDocTest, SaveAsAddsTheExtensionTheNameLacks)
{
    // Through the program's own file dialog: the name as the engineer types it.
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    QtPrompt dialogs;
    Prompt* scripted = InstallPrompt(&dialogs);
    for (const auto& [name, saved] : {std::pair{"plant", "plant.vlk"}, std::pair{"site.vlk", "site.vlk"}}) {
        QTimer typing;
        bool typed = false;
        QObject::connect(&typing, &QTimer::timeout, [&typed, name = QString(name)] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    ADD_FAILURE() << box->text().toStdString();
                    box->reject();
                } else if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible() && !typed) {
                    // Once the folder is listed (the proposed name is selected in it then).
                    auto* list = dialog->findChild<QListView*>("listView");
                    if (!list || list->model()->rowCount(list->rootIndex()) == 0)
                        continue;
                    typed = true;
                    // Typed over the proposed name, as the engineer does: the name field has
                    // the focus then, so the proposed file is no longer selected.
                    QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                    list->clearSelection();
                    edit->selectAll();
                    edit->insert(name);
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);  // as the Save button
                }
        });
        typing.start(10);
        EXPECT_TRUE(doc->FileSaveAs()) << name;
        EXPECT_EQ(doc->GetPathName(), (Folder("Studio1") / saved).string());
        EXPECT_TRUE(fs::is_regular_file(Folder("Studio1") / saved)) << name;
    }
    InstallPrompt(scripted);
    EXPECT_FALSE(fs::exists(Folder("Studio1") / "plant"));
    EXPECT_FALSE(fs::exists(Folder("Studio1") / "site.vlk.vlk"));
}

TEST_F(VelkDocTest, SavingIntoTheDefaultRootSaysWhy)
{
    const std::string path = (home.DriveRoot() / "c" / "velkdatastore" / "studio.vlk").string();
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(path), 0);
    EXPECT_NE(test::Prompts().Texts().at(0).find("cannot be saved into c:\\velkdatastore\\"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(VelkDocTest, UnsavedChangesAreDroppedOnCloseAndOnNewAfterNo)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
    AddDevice(*doc, "RLP 2", "new");

    test::Prompts().AnswerMessage(IDNO);
    ASSERT_TRUE(doc->FileNew());
    EXPECT_EQ(test::Prompts().Texts().at(0), "Save changes to " + DocPath("Studio1") + "?");
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
    EXPECT_EQ(DeviceText(*doc, "RLP 2"), "<no object>");

    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited again"), 1);
    doc->OnCloseDocument();
    auto reopened = MakeDocument();
    ASSERT_TRUE(reopened->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*reopened, "RLP 1"), "saved");
}

TEST_F(VelkDocTest, YesToSavingKeepsTheChanges)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
    doc->SetModifiedFlag();
    test::Prompts().AnswerMessage(IDYES);
    ASSERT_TRUE(doc->FileNew());
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "edited");

    // Cancel stops the command.
    doc->SetModifiedFlag();
    test::Prompts().AnswerMessage(IDCANCEL);
    EXPECT_FALSE(doc->FileNew());
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));
}

TEST_F(VelkDocTest, SaveThatCannotWriteTheDocumentKeepsTheLastSave)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);

    // A document name the file cannot take (a folder of that name is in the way).
    const fs::path blocked = Folder("Studio1") / "other.vlk";
    fs::create_directories(blocked / "in the way");
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(blocked.string()), 0);
    EXPECT_EQ(test::Prompts().Texts().at(0), "Failed to save document.\n" + blocked.string() + ": Is a directory");
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));

    // The failed save is no save: closing drops the change, as it does for any unsaved one.
    doc->OnCloseDocument();
    auto reopened = MakeDocument();
    ASSERT_TRUE(reopened->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*reopened, "RLP 1"), "saved");
}

TEST_F(VelkDocTest, SaveAsThatCannotCopyTheStoreKeepsTheConfigurationWhereItWas)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}, {"RLP 2", "two"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);

    // A folder whose store cannot be made (a file is where its folder would go).
    fs::create_directories(Folder("Target"));
    ASSERT_TRUE(WriteBinaryFile(Folder("Target") / "velkdatastore", "not a store"));
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(DocPath("Target")), 0);
    EXPECT_EQ(test::Prompts().Texts().at(0),
              "These devices could not be copied into the datastore in " + Folder("Target").string() +
                  "/: RLP 1, RLP 2. The configuration was not saved there.\n" +
                  (Folder("Target") / "velkdatastore").string() + ": Not a directory");
    // Nothing of the save is left there.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder("Target")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"velkdatastore"});

    // Still the document of its own folder, its unsaved change and its safety copy kept.
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));
    EXPECT_EQ(doc->Store.GetRootDirectory(), Folder("Studio1").string() + "/");
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "edited");
    EXPECT_EQ(DeviceText(*doc, "RLP 2"), "two");
    EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
    EXPECT_EQ(doc->OnSaveDocument(DocPath("Studio1")), 1);
    doc->OnCloseDocument();
    auto reopened = MakeDocument();
    ASSERT_TRUE(reopened->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*reopened, "RLP 1"), "edited");
}

TEST_F(VelkDocTest, StoreThatVanishedIsNeitherSavedNorPutInPlaceOfItsSafetyCopy)
{
    // How a store folder goes while the program runs: deleted, or a share unmounted under it
    // (its mount point stays as an empty folder).
    const struct {
        const char* how;
        void (*make)(const fs::path& store);
        const char* failed;  // below the store folder
    } cases[] = {
        {"deleted", [](const fs::path& store) { fs::remove_all(store); }, ""},
        {"unmounted",
         [](const fs::path& store) {
             fs::remove_all(store);
             fs::create_directory(store);
         },
         "/velkdatastore.dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        test::Prompts().Reset();
        MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
        ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
        ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
        doc->SetModifiedFlag();
        const fs::path store = Folder("Studio1") / "velkdatastore";
        c.make(store);

        // Save twice: each says why it failed, and nothing is written.
        const std::string why = "The datastore in " + Folder("Studio1").string() +
                                "/ is missing or cannot be read: nothing was saved. The last saved configuration "
                                "stays in " +
                                Folder("Studio1").string() + "/velkdatastore_copy.\n" + store.string() + c.failed +
                                ": No such file or directory";
        test::Prompts().AnswerMessage(IDOK);
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_FALSE(doc->FileSave());
        EXPECT_FALSE(doc->FileSave());
        ASSERT_EQ(test::Prompts().Texts().size(), 2u);
        EXPECT_EQ(test::Prompts().Texts()[0], why);
        EXPECT_EQ(test::Prompts().Texts()[1], why);
        EXPECT_TRUE(doc->IsModified());

        // Exit: the safety copy is not put in the store's place, and no empty store is made.
        test::Prompts().AnswerMessage(IDNO);   // save changes?
        test::Prompts().AnswerMessage(IDOK);   // the store was not put back
        ASSERT_TRUE(doc->CloseDocument());
        EXPECT_NE(test::Prompts().Texts()[3].find("is missing or cannot be read: it was not put back to its last save."),
                  std::string::npos);
        EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
        EXPECT_FALSE(fs::exists(store / "velkdatastore.dat"));

        // The safety copy still holds the last saved configuration: the next open offers it.
        doc = MakeDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
        test::Prompts().AnswerMessage(IDYES);
        ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
        EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
        doc->OnCloseDocument();
        fs::remove_all(Folder("Studio1"));
        doc = MakeDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }
}

TEST_F(VelkDocTest, DocumentFolderThatVanishedIsNotMadeAgain)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    fs::remove_all(Folder("Studio1"));
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(doc->FileSave());
    EXPECT_EQ(test::Prompts().Texts().at(0), "The datastore in " + Folder("Studio1").string() +
                                                 "/ is missing or cannot be read: nothing was saved.\n" +
                                                 (Folder("Studio1") / "velkdatastore").string() +
                                                 ": No such file or directory");
    test::Prompts().AnswerMessage(IDOK);
    doc->OnCloseDocument();
    EXPECT_FALSE(fs::exists(Folder("Studio1")));
}

TEST_F(VelkDocTest, SaveAndOpenFailuresNameTheirCause)
{
    AddDevice(*doc, "RLP 1", "one");
    // A folder that is not there.
    const fs::path missing = Folder("Nowhere") / "plant.vlk";
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(missing.string()), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "Failed to save document.\n" + missing.string() + ": No such file or directory");

    // A folder this user may not write into (root may write anywhere: the read-only mount of
    // the next test stands in for it).
    if (::geteuid() != 0) {
        fs::create_directories(Folder("Locked"));
        ::chmod(Folder("Locked").c_str(), 0555);
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(doc->OnSaveDocument(DocPath("Locked")), 0);
        EXPECT_EQ(test::Prompts().Texts().back(), "Failed to save document.\n" + DocPath("Locked") + ": Permission denied");
        ::chmod(Folder("Locked").c_str(), 0755);
    }

    // A document that cannot be read.
    fs::create_directories(Folder("Odd") / "plant.vlk");
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnOpenDocument((Folder("Odd") / "plant.vlk").string()), 0);
    EXPECT_EQ(test::Prompts().Texts().back(),
              "Failed to open document.\n" + (Folder("Odd") / "plant.vlk").string() + ": Is a directory");
    EXPECT_EQ(test::Prompts().Records().back().style & 0xF0u, unsigned(MB_ICONWARNING));
}

TEST_F(VelkDocTest, SaveOnAFullDiskOrAReadOnlyMountNamesItsCause)
{
    doc->OnCloseDocument();  // the child makes its own document
    const fs::path full = Folder("Full");
    const fs::path readOnly = Folder("ReadOnly");
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(full, 64 * 1024))
            return std::string("tmpfs refused: ") + std::strerror(errno);
        fs::create_directories(readOnly);
        if (!test::MountReadOnly(readOnly))
            return std::string("read-only mount refused: ") + std::strerror(errno);
        test::FillFileSystem(full);
        auto document = MakeDocument();
        document->OnNewDocument();
        AddDevice(*document, "RLP 1", "one");
        std::string messages;
        for (const fs::path& folder : {full, readOnly}) {
            test::Prompts().AnswerMessage(IDOK);
            const int saved = document->OnSaveDocument((folder / "plant.vlk").string());
            messages += std::to_string(saved) + "|" + test::Prompts().Texts().back() + "\n";
        }
        return messages;
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    EXPECT_EQ(*run.output, "0|Failed to save document.\n" + (full / "plant.vlk").string() +
                               ": No space left on device\n"
                               "0|Failed to save document.\n" +
                               (readOnly / "plant.vlk").string() + ": Read-only file system\n");
    doc = MakeDocument();
    ASSERT_EQ(doc->OnNewDocument(), 1);
}

// Save As onto a disk that is full: room for the folder's lock and the document file only, for
// half the store, or for a little more than the store, which the copy fills and the safety copy
// then runs out of. The save is no save and leaves nothing in that folder (no document naming
// the old folder's store, no empty store, no staging folder); the document stays where it was
// with its unsaved change and its safety copy; the message names the cause.
TEST_F(VelkDocTest, SaveAsOntoAFullDiskLeavesNothingBehind)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}, {"RLP 2", std::string(96 * 1024, 'x').c_str()}});
    doc->OnCloseDocument();  // the child makes its own document
    const fs::path disk = Folder("Disk");
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(disk, 1024 * 1024))
            return std::string("tmpfs refused: ") + std::strerror(errno);
        size_t storeBytes = 0;
        for (const auto& entry : fs::directory_iterator(Folder("Studio1") / "velkdatastore"))
            storeBytes += fs::file_size(entry.path());
        std::string report;
        for (const size_t room : {size_t{2 * 4096}, storeBytes / 2, storeBytes + storeBytes / 2}) {
            const fs::path target = disk / std::to_string(room);
            fs::create_directories(target);
            test::FillFileSystem(disk);
            const auto filler = fs::file_size(disk / "filler");
            fs::resize_file(disk / "filler", filler - std::min<uintmax_t>(filler, (room + 4095) / 4096 * 4096));
            auto document = MakeDocument();
            document->OnNewDocument();
            if (!document->FileOpen(DocPath("Studio1")))
                return "the document did not open";
            document->Store.WriteDeviceData("RLP 1", "edited");
            document->SetModifiedFlag();
            test::Prompts().Reset();
            test::Prompts().AnswerMessage(IDOK);
            const int saved = document->OnSaveDocument((target / "plant.vlk").string());
            std::string left;
            for (const auto& entry : fs::directory_iterator(target))
                left += entry.path().filename().string() + " ";
            std::string text;
            document->Store.ReadDeviceData("RLP 1", text);
            const std::vector<std::string> messages = test::Prompts().Texts();
            report += std::to_string(saved) + "|" + std::to_string(document->GetPathName() == DocPath("Studio1")) +
                      std::to_string(document->Store.GetRootDirectory() == Folder("Studio1").string() + "/") +
                      std::to_string(document->IsModified()) + "|" + text + "|" + left + "|" +
                      std::to_string(fs::is_directory(Folder("Studio1") / "velkdatastore_copy")) + "|" +
                      std::to_string(messages.size()) + "|" + (messages.empty() ? "" : messages.back()) + "\x1e";
            document->OnCloseDocument();
            fs::remove(disk / "filler");
        }
        return report;
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = run.output->find('\x1e', start)) != std::string::npos; start = end + 1)
        lines.push_back(run.output->substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << *run.output;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        // Not saved; still the document of Studio1, modified; the change kept; nothing left in
        // the target folder; Studio1's safety copy there; one message, naming what filled up.
        const bool copied = i == 2;
        EXPECT_EQ(line.rfind(copied ? std::string("0|111|edited||1|1|Failed to save document.\n")
                                    : "0|111|edited||1|1|These devices could not be copied into the datastore in " +
                                          disk.string() + "/",
                             0),
                  0u);
        EXPECT_NE(line.find(copied ? "/velkdatastore_copy.new/velkdatastore.dat: No space left on device"
                                   : "/velkdatastore: No space left on device"),
                  std::string::npos);
    }
    doc = MakeDocument();
    ASSERT_EQ(doc->OnNewDocument(), 1);
    // The change that was not saved is still only in Studio1's store.
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved") << "closed without saving: back to the last save";
}

// Save As whose last step fails (the document file cannot take the place of a folder of that
// name): the store and the safety copy it made there are removed again.
TEST_F(VelkDocTest, SaveAsWhoseDocumentCannotBeWrittenLeavesNothingBehind)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
    const fs::path blocked = Folder("Target") / "plant.vlk";
    fs::create_directories(blocked);
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(blocked.string()), 0);
    ASSERT_EQ(test::Prompts().Texts().size(), 1u);
    EXPECT_EQ(test::Prompts().Texts()[0], "Failed to save document.\n" + blocked.string() + ": Is a directory");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder("Target")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"plant.vlk"});
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));
    EXPECT_EQ(doc->Store.GetRootDirectory(), Folder("Studio1").string() + "/");
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "edited");
    EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
}

TEST_F(VelkDocTest, SaveWhoseSafetyCopyCannotBeRefreshedIsNoSave)
{
    // A disk with room for the document file and the version file but not for the change the
    // safety copy has to take (nor for a whole new copy): the old safety copy stays, and the
    // save says it failed and why.
    doc->OnCloseDocument();  // the child makes its own document
    const fs::path disk = Folder("Disk");
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(disk, 512 * 1024))
            return std::string("tmpfs refused: ") + std::strerror(errno);
        auto document = MakeDocument();
        document->OnNewDocument();
        AddDevice(*document, "RLP 1", "saved configuration");
        if (document->OnSaveDocument((disk / "plant.vlk").string()) != 1)
            return "first save failed";
        document->Store.WriteDeviceData("RLP 1", "edited configuration" + std::string(64 * 1024, '.'));
        document->SetModifiedFlag();
        test::FillFileSystem(disk);
        const auto filler = fs::file_size(disk / "filler");
        fs::resize_file(disk / "filler", filler - 4096);  // one page free
        test::Prompts().AnswerMessage(IDOK);
        const int saved = document->OnSaveDocument((disk / "plant.vlk").string());
        const std::string copy = ReadBinaryFile(disk / "velkdatastore_copy" / "velkdatastore.dat").value_or("");
        return std::to_string(saved) + "|" + std::to_string(document->IsModified()) + "|" +
               std::to_string(copy.find("saved configuration") != std::string::npos) +
               std::to_string(copy.find("edited configuration") != std::string::npos) + "|" +
               test::Prompts().Texts().back();
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    const std::string expected = "0|1|10|Failed to save document.\n" + (disk / "velkdatastore_copy.new").string() + "/";
    EXPECT_EQ(run.output->substr(0, expected.size()), expected) << *run.output;
    EXPECT_NE(run.output->find(": No space left on device"), std::string::npos) << *run.output;
    doc = MakeDocument();
    ASSERT_EQ(doc->OnNewDocument(), 1);
}

TEST_F(VelkDocTest, BackupsOnOpenAndOnCloseCarryNeitherLockNorSafetyCopy)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    app.Settings.BackupDirectory = Folder("backups").string();
    app.Settings.BackupEvents[CSettingsValues::kBackupOnOpen].Active = "1";
    app.Settings.BackupEvents[CSettingsValues::kBackupOnClose].Active = "1";
    test::Prompts().AnswerMessage(IDOK);  // backup completed (open)
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    ASSERT_TRUE(fs::exists(Folder("Studio1") / "velk.lock"));
    ASSERT_TRUE(fs::exists(Folder("Studio1") / "velkdatastore_copy"));
    test::Prompts().AnswerMessage(IDOK);  // backup completed (close)
    doc->OnCloseDocument();
    for (const char* name : {"Studio1_20120305_120000__OPEN", "Studio1_20120305_120000__CLOSE"}) {
        const fs::path backup = Folder("backups") / name;
        EXPECT_TRUE(fs::exists(backup / "studio.vlk")) << name;
        EXPECT_TRUE(fs::exists(backup / "velkdatastore" / "velkdatastore.dat")) << name;
        EXPECT_FALSE(fs::exists(backup / "velk.lock")) << name;
        EXPECT_FALSE(fs::exists(backup / "velkdatastore_copy")) << name;
    }
    doc = MakeDocument();
    ASSERT_EQ(doc->OnNewDocument(), 1);
}

class CrashRecoveryTest : public VelkDocTest {
protected:
    // A run that opened the document, changed a device and ended without closing it.
    void SetUp() override
    {
        VelkDocTest::SetUp();
        MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
        auto crashed = MakeDocument();
        ASSERT_TRUE(crashed->FileOpen(DocPath("Studio1")));
        ASSERT_EQ(crashed->Store.WriteDeviceData("RLP 1", "unsaved"), 1);
        crashed.reset();
        ASSERT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
        app.Settings.BackupDirectory = Folder("backups").string();
    }
};

TEST_F(CrashRecoveryTest, YesRevertsToTheLastSave)
{
    test::Prompts().AnswerMessage(IDYES);
    test::Prompts().AnswerMessage(IDOK);  // backup completed
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(test::Prompts().Texts().at(0),
              "Program terminated abruptly. Do you want to revert to your last saved datastore?");
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
    EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
    // The store the revert dropped holds what no save holds: it is kept in a recovery backup.
    auto fromBackup = MakeDocument("10.0.0.5");
    ASSERT_TRUE(fromBackup->FileOpen((Folder("backups") / "Studio1_20120305_120000__AUTOSAVE" / "studio.vlk").string()));
    EXPECT_EQ(DeviceText(*fromBackup, "RLP 1"), "unsaved");
}

TEST_F(CrashRecoveryTest, NoKeepsTheChangesAndBacksUpTheLastSave)
{
    test::Prompts().AnswerMessage(IDNO);
    test::Prompts().AnswerMessage(IDOK);  // backup completed
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "unsaved");
    EXPECT_NE(test::Prompts().Texts().at(1).find("It holds the last save, whole; Restore brings it back."),
              std::string::npos);

    // The recovery backup holds the last saved store.
    const fs::path backup = Folder("backups") / "Studio1_20120305_120000__AUTOSAVE";
    EXPECT_TRUE(fs::exists(backup / "studio.vlk"));
    EXPECT_FALSE(fs::exists(backup / "velkdatastore_copy"));
    auto fromBackup = MakeDocument("10.0.0.5");
    ASSERT_TRUE(fromBackup->FileOpen((backup / "studio.vlk").string()));
    EXPECT_EQ(DeviceText(*fromBackup, "RLP 1"), "saved");

    // The copy is made anew from the store kept: a close keeps the changes.
    doc->OnCloseDocument();
    auto reopened = MakeDocument();
    ASSERT_TRUE(reopened->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*reopened, "RLP 1"), "unsaved");
}

TEST_F(CrashRecoveryTest, NoWithAFailedBackupChangesNothingAndIsAskedAgain)
{
    // A backup folder that cannot take the recovery backup.
    ASSERT_TRUE(WriteBinaryFile(Folder("backups"), "a file, not a folder"));
    const std::optional<std::string> store = ReadBinaryFile(Folder("Studio1") / "velkdatastore" / "velkdatastore.dat");
    test::Prompts().AnswerMessage(IDNO);
    test::Prompts().AnswerMessage(IDOK);  // no recovery backup
    EXPECT_FALSE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(test::Prompts().Texts().at(1),
              "No recovery backup could be made in " + Folder("backups").string() +
                  ": it is not a folder. Nothing was changed; choose another backup folder in Backup DataStore "
                  "Settings, or free space, and open the document again.");
    EXPECT_TRUE(fs::is_directory(Folder("Studio1") / "velkdatastore_copy"));
    EXPECT_EQ(ReadBinaryFile(Folder("Studio1") / "velkdatastore" / "velkdatastore.dat"), store);

    // With a backup folder that takes it, the next open asks the same, and No keeps the changes.
    fs::remove(Folder("backups"));
    test::Prompts().Reset();
    test::Prompts().AnswerMessage(IDNO);
    test::Prompts().AnswerMessage(IDOK);  // backup completed
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(test::Prompts().Texts().at(0),
              "Program terminated abruptly. Do you want to revert to your last saved datastore?");
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "unsaved");
}

class OverwriteTest : public VelkDocTest {
protected:
    void SetUp() override
    {
        VelkDocTest::SetUp();
        MakeSavedDocument("Target", {{"RLP 1", "target one"}, {"RLP 2", "target two"}});
        MakeSavedDocument("Source", {{"RLP 1", "source one"}, {"RLP 2", "source two"}, {"RLP 3", "source three"}});
        ASSERT_TRUE(doc->FileOpen(DocPath("Source")));
        targetFile = ReadBinaryFile(DocPath("Target")).value_or("");
    }
    std::string TargetText(const std::string& name)
    {
        auto reader = MakeDocument();
        EXPECT_TRUE(reader->FileOpen(DocPath("Target")));
        const std::string text = DeviceText(*reader, name);
        reader->OnCloseDocument();
        return text;
    }
    void AnswerWarning(int result)
    {
        test::Prompts().AnswerDialog([result](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CDSOverwriteWarnDlg::kDialogId);
            return result;
        });
    }
    std::string targetFile;
};

TEST_F(OverwriteTest, CancelWritesNothing)
{
    AnswerWarning(IDCANCEL);
    EXPECT_EQ(doc->OnSaveDocument(DocPath("Target")), 0);
    EXPECT_EQ(ReadBinaryFile(DocPath("Target")).value_or(""), targetFile);
    EXPECT_EQ(doc->Store.GetRootDirectory(), Folder("Source").string() + "/");
    EXPECT_EQ(doc->GetPathName(), DocPath("Source"));
    EXPECT_EQ(DeviceText(*doc, "RLP 3"), "source three");  // the store is open again
    doc->OnCloseDocument();
    EXPECT_EQ(TargetText("RLP 1"), "target one");
}

TEST_F(OverwriteTest, CopyAllOverwritesEveryObject)
{
    AnswerWarning(IDOK);
    ASSERT_EQ(doc->OnSaveDocument(DocPath("Target")), 1);
    EXPECT_EQ(doc->GetPathName(), DocPath("Target"));
    // The old folder keeps its last saved state and loses its safety copy.
    EXPECT_FALSE(fs::exists(Folder("Source") / "velkdatastore_copy"));
    doc->OnCloseDocument();
    EXPECT_EQ(TargetText("RLP 1"), "source one");
    EXPECT_EQ(TargetText("RLP 2"), "source two");
    EXPECT_EQ(TargetText("RLP 3"), "source three");
}

TEST_F(OverwriteTest, PromptAsksForEachExistingObject)
{
    AnswerWarning(CDSOverwriteWarnDlg::kPrompt);
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        EXPECT_EQ(dynamic_cast<CStoreChoiceDlg&>(dialog).Choice().objectName, "RLP 1");
        return IDCANCEL;  // No
    });
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        EXPECT_EQ(dynamic_cast<CStoreChoiceDlg&>(dialog).Choice().objectName, "RLP 2");
        return IDOK;  // Yes
    });
    ASSERT_EQ(doc->OnSaveDocument(DocPath("Target")), 1);
    doc->OnCloseDocument();
    EXPECT_EQ(TargetText("RLP 1"), "target one");
    EXPECT_EQ(TargetText("RLP 2"), "source two");
    EXPECT_EQ(TargetText("RLP 3"), "source three");
}

TEST_F(OverwriteTest, OldFolderGetsItsLastSaveBackWhenItsStoreCannotBeWrittenOver)
{
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
    const fs::path oldStore = Folder("Source") / "velkdatastore";
    AnswerWarning(CDSOverwriteWarnDlg::kPrompt);
    test::Prompts().AnswerDialog([&](ModalDialog&) {
        // While the objects are copied the old store becomes something nothing can be copied
        // into (the copy reads through the files it already holds open).
        fs::rename(oldStore, Folder("Source") / "moved aside");
        EXPECT_TRUE(WriteBinaryFile(oldStore, "cannot be written over"));
        return IDOK;
    });
    test::Prompts().AnswerDialog([](ModalDialog&) { return IDOK; });
    ASSERT_EQ(doc->OnSaveDocument(DocPath("Target")), 1);
    doc->OnCloseDocument();
    EXPECT_EQ(TargetText("RLP 1"), "edited");

    // The old folder's store is its last save again, and its safety copy is used up by that.
    EXPECT_FALSE(fs::exists(Folder("Source") / "velkdatastore_copy"));
    auto source = MakeDocument();
    ASSERT_TRUE(source->FileOpen(DocPath("Source")));
    EXPECT_EQ(DeviceText(*source, "RLP 1"), "source one");
    EXPECT_EQ(DeviceText(*source, "RLP 3"), "source three");
}

TEST_F(OverwriteTest, FolderThatAnotherComputerHoldsIsNotSavedInto)
{
    ASSERT_EQ(doc->Store.WriteDeviceData("RLP 1", "edited"), 1);
    auto other = MakeDocument("10.0.0.9");
    ASSERT_TRUE(other->FileOpen(DocPath("Target")));

    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(doc->OnSaveDocument(DocPath("Target")), 0);
    EXPECT_EQ(test::Prompts().Texts().at(0).rfind("The DataStore File is locked by     \nDNS Name: studio ", 0), 0u);
    EXPECT_EQ(ReadBinaryFile(DocPath("Target")).value_or(""), targetFile);
    EXPECT_EQ(DeviceText(*other, "RLP 1"), "target one");

    // This document stays in its folder, with its lock and its unsaved change.
    EXPECT_EQ(doc->GetPathName(), DocPath("Source"));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "edited");
    EXPECT_TRUE(fs::exists(Folder("Source") / "velk.lock"));
    other->OnCloseDocument();
}

TEST_F(VelkDocTest, OpenThatFailsLeavesTheOpenDocumentAlone)
{
    MakeSavedDocument("Held", {});
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    const fs::path lock = Folder("Studio1") / "velk.lock";
    ASSERT_TRUE(fs::exists(lock));

    // A damaged document: refused before anything changes, no lock taken there.
    fs::create_directories(Folder("Damaged"));
    ASSERT_TRUE(WriteBinaryFile(DocPath("Damaged"), Bytes({6, 0, 0, 0, 40}) + "short"));
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(doc->FileOpen(DocPath("Damaged")));
    EXPECT_EQ(test::Prompts().Texts().back(), "Unexpected file format.");
    EXPECT_FALSE(fs::exists(Folder("Damaged") / "velk.lock"));
    EXPECT_FALSE(fs::exists(Folder("Damaged") / "velkdatastore"));

    // A document that another computer holds: refused, and this one keeps its lock.
    auto other = MakeDocument("10.0.0.9");
    ASSERT_TRUE(other->FileOpen(DocPath("Held")));
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(doc->FileOpen(DocPath("Held")));
    EXPECT_EQ(test::Prompts().Texts().back().rfind("The DataStore File is locked by     \nDNS Name: studio ", 0), 0u);

    // A path that does not exist.
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(doc->FileOpen(DocPath("Missing")));
    EXPECT_EQ(test::Prompts().Texts().back(), DocPath("Missing") + " was not found");

    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
    // The holder itself opens its document again.
    EXPECT_TRUE(doc->FileOpen(DocPath("Studio1")));
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
}

// What a message says of a document kept in a drive folder: the folder in the one form the
// person gave it, and a count in its number.
TEST_F(VelkDocTest, MessagesNameTheFolderAsItWasGivenAndCountInTheRightNumber)
{
    const auto saved = [this](const std::string& path) {
        ASSERT_EQ(doc->OnNewDocument(), 1);
        AddDevice(*doc, "MAIN", "saved");
        fs::create_directories(MapDrivePath(FolderOfPath(path)));
        ASSERT_EQ(doc->OnSaveDocument(path), 1);
        ASSERT_EQ(doc->OnNewDocument(), 1);
    };
    const struct {
        const char* what;
        std::function<void()> make;
        std::string said;
    } cases[] = {
        {"save with the store gone",
         [&] {
             saved("C:\\studio\\plant.vlk");
             ASSERT_TRUE(doc->FileOpen("C:\\studio\\plant.vlk"));
             doc->SetModifiedFlag();
             fs::remove_all(MapDrivePath("C:\\studio\\velkdatastore"));
             test::Prompts().AnswerMessage(IDOK);
             EXPECT_FALSE(doc->FileSave());
             test::Prompts().AnswerMessage(IDNO);  // save changes?
             test::Prompts().AnswerMessage(IDOK);  // not put back
             doc->CloseDocument();
         },
         "The datastore in C:\\studio\\ is missing or cannot be read: nothing was saved. The last saved "
         "configuration stays in C:\\studio\\velkdatastore_copy.\nC:\\studio\\velkdatastore: No such file or "
         "directory"},
        {"save into a folder that is not there",
         [&] {
             test::Prompts().AnswerMessage(IDOK);
             EXPECT_EQ(doc->OnSaveDocument("c:\\nowhere\\plant.vlk"), 0);
         },
         "Failed to save document.\nc:\\nowhere\\plant.vlk: No such file or directory"},
        {"a document sent alone",
         [&] {
             saved("C:\\alone\\plant.vlk");
             fs::remove_all(MapDrivePath("C:\\alone\\velkdatastore"));
             fs::remove_all(MapDrivePath("C:\\alone\\velkdatastore_copy"));
             test::Prompts().AnswerMessage(IDOK);
             EXPECT_TRUE(doc->FileOpen("C:\\alone\\plant.vlk"));
             doc->OnCloseDocument();
         },
         "The datastore folder C:\\alone\\velkdatastore was not found: it was made anew, and the 1 device of the "
         "document has no configuration."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::Prompts().Reset();
        c.make();
        const std::vector<std::string> texts = test::Prompts().Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.said), texts.end()) << ::testing::PrintToString(texts);
        doc = MakeDocument();
        ASSERT_EQ(doc->OnNewDocument(), 1);
    }
}

TEST_F(VelkDocTest, DocumentWhoseStoreCannotBeOpenedIsRefusedWithItsCause)
{
    MakeSavedDocument("Studio1", {{"RLP 1", "saved"}});
    MakeSavedDocument("Broken", {{"RLP 2", "kept"}});
    ASSERT_TRUE(doc->FileOpen(DocPath("Studio1")));
    const fs::path lock = Folder("Studio1") / "velk.lock";
    ASSERT_TRUE(fs::exists(lock));

    // A file where the document's store folder should be (refused as root too).
    const fs::path store = Folder("Broken") / "velkdatastore";
    fs::remove_all(store);
    ASSERT_TRUE(WriteBinaryFile(store.string(), "not a folder"));
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(doc->FileOpen(DocPath("Broken")));
    EXPECT_EQ(test::Prompts().Texts().back(),
              "Failed to open document: its datastore cannot be opened.\n" + store.string() + ": Not a directory");
    EXPECT_EQ(test::Prompts().Records().back().style & 0xF0u, unsigned(MB_ICONWARNING));
    EXPECT_FALSE(fs::exists(Folder("Broken") / "velk.lock"));
    EXPECT_TRUE(fs::is_regular_file(store));

    // The open document stays open with its lock and its store.
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(doc->GetPathName(), DocPath("Studio1"));
    EXPECT_TRUE(doc->Store.IsStoreOpen());
    EXPECT_EQ(DeviceText(*doc, "RLP 1"), "saved");
}

}  // namespace
}  // namespace velk
