// What an engineer saved survives whatever cuts a step short: a kill or a power loss at any file
// change of open, save, Save As, close and a send run, a disk that fills during a save or a
// close, and a store or safety copy damaged between two sessions. Each ends on one whole save,
// the last or the new one, which the program opens or offers to revert to: never a document file
// of one save beside a store of another, a device without its configuration, or a lost last
// save.
//
// The cuts are made from outside the program's code: every file change the process makes
// below the test's folder is counted, whichever layer makes it, and the process ends at the
// chosen one (support/FileCuts.h). Each run is a child process; the parent then opens what it
// left as the next session would, answering Yes to a revert it is offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PrivateMount.h"
#include "TestDocument.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/SrcDestDeviceDef.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpFamilyTable.h"
#include "platform/TextFile.h"
#include "support/FileCuts.h"
#include "support/LocalTime.h"
#include "support/NetworkNamespace.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"
#include "transfer/ProgramDeviceThread.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A save: each listed device's configuration.
using Save = std::map<std::string, std::string>;

// Two saves that differ in their device lists and in a shared device's configuration, so that a
// document file of one beside a store of the other shows in every way it can.
const Save kLast = {{"RLP 1", "the last save " + std::string(3000, 'l')}, {"RLP 2", "only in the last save"}};
const Save kNew = {{"RLP 1", "the new save " + std::string(2000, 'n')}, {"RLP 3", "only in the new save"}};
// The save of another document, in the folder a Save As goes to.
const Save kOther = {{"RLP 1", "the other document " + std::string(1500, 'o')}, {"RLP 4", "only in the other"}};

// What a device of a mix holds: the bytes of one of the saves, or the first of its own.
std::string Holding(const std::string& name, const std::string& data, const Save& last)
{
    const auto holds = [&name, &data](const Save& save) {
        const auto found = save.find(name);
        return found != save.end() && found->second == data;
    };
    if (holds(last))
        return "as last saved";
    if (holds(kNew))
        return "as newly saved";
    std::string start = data.substr(0, 24);
    std::replace_if(start.begin(), start.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return start;
}

std::string Describe(const Save& save, const Save& last)
{
    if (save == last)
        return "the last save";
    if (save == kNew)
        return "the new save";
    if (save == kOther)
        return "the other document";
    std::string text = "a mix:";
    for (const auto& [name, data] : save)
        text += " [" + name + ": " + Holding(name, data, last) + "]";
    return text;
}

// The document's devices as the program lists them, with what each one's object holds.
Save Listed(CVelkDoc& doc)
{
    Save save;
    std::string name;
    for (int slot = doc.Store.GetNextDevice(-1, name); slot >= 0; slot = doc.Store.GetNextDevice(slot, name)) {
        std::string data;
        save[name] = doc.Store.ReadDeviceData(name, data) ? (data.empty() ? "<empty>" : data) : "<no object>";
    }
    return save;
}

// The open document's devices made those of the save.
void Become(CVelkDoc& doc, const Save& save)
{
    for (const auto& [name, data] : Listed(doc)) {
        if (!save.count(name))
            doc.Store.RemoveDevice(name);
    }
    for (const auto& [name, data] : save) {
        std::string ignored;
        if (!doc.Store.ReadDeviceData(name, ignored))
            doc.Store.CreateDevice(name, "RLP-32");
        doc.Store.WriteDeviceData(name, data);
    }
    doc.SetModifiedFlag();
}

class SavedWorkTest;
// Gives a new document the devices of a last save.
using MakeDevices = std::function<void(SavedWorkTest&, CVelkDoc&)>;

class SavedWorkTest : public ::testing::Test {
public:
    fs::path Folder(const std::string& name) { return home.Folder().Path() / name; }
    std::string DocPath(const std::string& folder) { return DocIn(Folder(folder)); }
    static std::string DocIn(const fs::path& folder) { return (folder / "plant.vlk").string(); }

    std::unique_ptr<CVelkDoc> NewDocument()
    {
        auto doc = test::MakeTestDocument(app);
        doc->OnNewDocument();
        return doc;
    }

    // The folder holds the last save, closed: its store and its sealed safety copy. Its devices
    // are kLast's, or those makeDevices gives a new document.
    void MakeLastSave(const fs::path& folder, const MakeDevices& makeDevices = {})
    {
        auto doc = NewDocument();
        if (makeDevices)
            makeDevices(*this, *doc);
        else
            Become(*doc, kLast);
        fs::create_directories(folder);
        doc->OnSaveDocument(DocIn(folder));
        // As a document is once it was worked on: opened and saved in its folder.
        doc->FileOpen(DocIn(folder));
        doc->OnSaveDocument(DocIn(folder));
        doc->OnCloseDocument();
    }
    void MakeLastSave(const std::string& folder, const MakeDevices& makeDevices = {})
    {
        MakeLastSave(Folder(folder), makeDevices);
    }

    // What the next session finds in the folder: the save it opens, after Yes (or answer) to
    // any revert it is offered; then, closed without saving and opened again, the same save.
    // Empty when the document does not open. messages gets what was shown.
    std::string NextSession(const std::string& folder, std::string& messages)
    {
        return NextSession(Folder(folder), messages);
    }
    std::string NextSession(const fs::path& folder, std::string& messages, int answer = IDYES)
    {
        std::string seen;
        for (int session = 0; session < 2; ++session) {
            test::Prompts().Reset();
            for (int i = 0; i < 4; ++i)
                test::Prompts().AnswerMessage(answer);
            auto doc = NewDocument();
            if (!sessionBackups.empty())
                app.Settings.BackupDirectory = sessionBackups;
            const bool opened = doc->FileOpen(DocIn(folder));
            for (const std::string& text : test::Prompts().Texts())
                messages += text + "\n";
            test::Prompts().Reset();
            const std::string found = opened ? Describe(Listed(*doc), last) : "";
            doc->OnCloseDocument();
            if (session == 1 && found != seen)
                return seen + ", then " + found;
            seen = found;
        }
        return seen;
    }

    test::TestHome home;
    CVelkApp app;
    // The last save the next session is to find, as the program lists it.
    Save last = kLast;
    // Where the next session's backups go; the settings' own folder when empty.
    std::string sessionBackups;

protected:
    void SetUp() override { CConfNameFormatter::SetHexNames(1); }
    void TearDown() override
    {
        test::Prompts().Reset();
        CConfNameFormatter::SetHexNames(0);
    }
};

// One step of a session, cut at each of its file changes.
struct Step {
    using Action = std::function<void(SavedWorkTest&, CVelkDoc&, const std::string& folder)>;
    const char* what;
    // Brings a run from the folder's last save to the step (not cut).
    Action before;
    Action step;
    // What the next session may find in the folder (and in the Save As target, when there is one).
    std::set<std::string> outcomes;
    std::set<std::string> targetOutcomes = {};
    // The last save's devices; kLast's when not set.
    MakeDevices lastSave = {};
    // The step talks to devices: its run has a network namespace of its own.
    bool ownNetwork = false;
    // What follows the step, cut too. Once the step has returned, the folder and the Save As
    // folder hold what it said it saved.
    Action then = {};
    std::set<std::string> settledOutcomes = {};
    std::set<std::string> settledTargetOutcomes = {};
    // The step (and what follows it) closes every document it opened: a cut after its end leaves
    // a next session that is asked nothing.
    bool closesAll = false;
    // The step makes backups, in the folder's backup folder (BackupsOf): each dated backup there
    // holds one of these, whole, and the last save is in the folder or in a backup at every
    // point; once the step has returned, backups hold settledBackups.
    std::set<std::string> backupOutcomes = {};
    std::set<std::string> settledBackups = {};
    // What the newest recovery backup ("_AUTOSAVE") may hold once the next session has found
    // anything but the last save: the save the step's or the next session's answer dropped.
    std::set<std::string> newestRecovery = {};
};

// The backup folder of a run's folder, made the program's.
fs::path BackupsOf(SavedWorkTest& t, const std::string& folder)
{
    t.app.Settings.BackupDirectory = t.Folder(folder + "-backups").string();
    return t.Folder(folder + "-backups");
}

// The backups in a backup folder, by their names; a working name is no backup.
std::vector<fs::path> BackupFoldersIn(const fs::path& folder)
{
    std::vector<fs::path> backups;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->is_directory() && it->path().filename().string().front() != '.')
            backups.push_back(it->path());
    }
    std::sort(backups.begin(), backups.end());
    return backups;
}

std::vector<fs::path> BackupFolders(SavedWorkTest& t, const std::string& folder)
{
    return BackupFoldersIn(t.Folder(folder + "-backups"));
}

// The recovery backups in a backup folder, the newest first (by their date and counter).
std::vector<fs::path> RecoveryBackups(const fs::path& backups)
{
    std::vector<std::pair<std::pair<std::string, int>, fs::path>> found;
    std::error_code error;
    for (fs::directory_iterator it(backups, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const size_t word = name.find("__AUTOSAVE");
        if (word == std::string::npos || name.front() == '.')
            continue;
        const std::string counter = name.substr(word + 10);
        found.push_back({{name.substr(0, word), counter.empty() ? 1 : std::stoi(counter.substr(1))}, it->path()});
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<fs::path> newestFirst;
    for (const auto& [key, path] : found)
        newestFirst.push_back(path);
    return newestFirst;
}

fs::path NewestRecovery(const fs::path& backups)
{
    const std::vector<fs::path> all = RecoveryBackups(backups);
    return all.empty() ? fs::path() : all.front();
}

void MenuBackup(SavedWorkTest&, CVelkDoc& doc, const std::string&)
{
    test::Prompts().AnswerMessage(IDOK);
    doc.BackupDataStore(StoreBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);
}

// Beside the folder's last save, a backup of the new save, made from the menu of its own folder;
// then the last save opened.
void OpenBesideABackupOfTheNewSave(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    t.MakeLastSave(folder + "-new", [](SavedWorkTest&, CVelkDoc& other) { Become(other, kNew); });
    auto other = t.NewDocument();
    BackupsOf(t, folder);
    other->FileOpen(t.DocPath(folder + "-new"));
    MenuBackup(t, *other, folder);
    other->OnCloseDocument();
    doc.FileOpen(t.DocPath(folder));
}

void RestoreTheBackup(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    const std::vector<fs::path> backups = BackupFolders(t, folder);
    test::Prompts().AnswerFileName(backups.empty() ? "" : SavedWorkTest::DocIn(backups.front()));
    test::Prompts().AnswerMessage(IDYES);
    test::Prompts().AnswerMessage(IDOK);  // where the save replaced is kept
    doc.RestoreDataStoreFromBackup();
}

void OpenAndEdit(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    doc.FileOpen(t.DocPath(folder));
    Become(doc, kNew);
}

// A system to send, as its last save: the controller with a source and a destination, and two
// panels. The panels were stored on 5 March 2012, so a send run's refresh, which dates each
// panel's file, stores every one of them anew.
const char* const kController = "QX MAIN";
const std::pair<const char*, const char*> kPanels[] = {{"STUDIO A", "RLP-32"}, {"STUDIO B", "RLP-SD16"}};

// A catalogue device on level 1.
CSrcDestDeviceDef OnLevelOne(int index, const std::string& name8, const std::string& name4)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = name8;
    device.name4 = name4;
    device.inUse = 1;
    device.levels.fill(-1);
    device.levels[0] = index;
    return device;
}

void MakeSystem(SavedWorkTest& t, CVelkDoc& doc)
{
    doc.Store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02");
    CQX7Editor controller(doc.GetEditorContext());
    controller.Sources.AddDevice(OnLevelOne(1, "CAM    1", "C  1"));
    controller.Destinations.AddDevice(OnLevelOne(2, "MON    1", "M  1"));
    controller.SaveToDataStore(kController);
    PanelEditorContext context = MakePanelEditorContext(t.app, doc);
    context.localTime = &test::NoonOfTheTests;
    for (const auto& [name, model] : kPanels) {
        const auto editor = RlpFamily().make(*CModelNames::Find(model), context);
        editor->CreateDeviceRecord(name);
        editor->LoadDevice(name, CRlpEditor::kLoadStored);
        editor->StoreToDataStore(name);
    }
    doc.Transfer.MountPointIPAddress = "127.0.0.1";
    doc.Transfer.MountPoint = "127.0.0.1:/c/tsx";
    doc.SetModifiedFlag();
}

// The document opened with the panel families registered, as the program starts.
void OpenForSending(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    CPanelFamilyRegistrar registrar(MakePanelEditorContext(t.app, doc), doc.Store, doc.Transfers().RefreshTable(),
                                    nullptr);
    RegisterPanelFamilies(registrar);
    doc.FileOpen(t.DocPath(folder));
}

// The exit of a run whose send did not get through to the devices, or did not store each panel
// anew: a cut of it would test nothing.
constexpr int kSendFailed = 3;

// Send to All as the scheduler runs it: the transfer manager and the scheduler's thread, the
// devices on loopback taking every transfer into their share (outside the cut folder). Every
// device answers the roll call.
void SendToEveryDevice(SavedWorkTest& t, CVelkDoc& doc, const std::string&)
{
    const Save saved = Listed(doc);
    const fs::path share = t.home.DriveRoot() / "c" / "tsx";
    fs::remove_all(share);
    fs::create_directories(share / "temp");
    test::SimulatedDevice devices;
    devices.SetProgressSteps({100});
    if (!devices.StartTransfer(share))
        _exit(kSendFailed);
    test::FakeDeviceDiscovery rollCall;
    rollCall.Add(test::Discovered(kController, "QX7-REV-02", 1, 1, "127.0.0.1", devices.TransferPort(), 0));
    int node = 1;
    for (const auto& [name, model] : kPanels)
        rollCall.Add(test::Discovered(name, model, 4, 1, "127.0.0.1", devices.TransferPort(), node++));
    DeviceManager& manager = *t.app.GetDeviceManager();
    manager.SetRestoreTieLinesQuery([] { return false; });
    if (!manager.Start())
        _exit(kSendFailed);
    CProgramDeviceThread::Operations operations;
    operations.programAllDevices = [&doc] { doc.ProgramAllDevices(); };
    CProgramDeviceThread scheduler(t.app.Flags.ProgramAllFlag, t.app.Flags.PanelsOnlyFlag, std::move(operations));
    scheduler.SetPassInterval(10ms);
    t.app.Flags.ProgramAllFlag = 1;
    scheduler.Start();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (t.app.Flags.ProgramAllFlag != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The controller's transfer and the panels' one.
    const bool sent = t.app.Flags.ProgramAllFlag == 0 && devices.WaitForTransfers(2, 10s);
    scheduler.Stop(true);
    manager.Stop(true);
    // Each panel's refresh stored it anew: what a cut leaves of the run can show.
    const Save refreshed = Listed(doc);
    const auto storedAnew = [&saved, &refreshed](const std::pair<const char*, const char*>& panel) {
        const auto before = saved.find(panel.first);
        const auto after = refreshed.find(panel.first);
        return before != saved.end() && after != refreshed.end() && after->second != before->second &&
               after->second.front() != '<';
    };
    if (!sent || !std::all_of(std::begin(kPanels), std::end(kPanels), storedAnew))
        _exit(kSendFailed);
}

// The Save As folder holds another document, closed.
void OpenAndEditBesideAnotherDocument(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    t.MakeLastSave(folder + "-as", [](SavedWorkTest&, CVelkDoc& other) { Become(other, kOther); });
    OpenAndEdit(t, doc, folder);
}

// A run that saved the new document file and was killed before its safety copy took the save:
// the store holds the unsaved changes, the copy the last save.
void KillASaveBeforeItsCommit(SavedWorkTest& t, CVelkDoc&, const std::string& folder)
{
    const pid_t run = fork();
    if (run == 0) {
        // A document of its own, which never touches the default store.
        auto doc = test::MakeTestDocument(t.app);
        OpenAndEdit(t, *doc, folder);
        velk::ArchiveWriter archive;
        doc->Serialize(archive);
        _exit(WriteBinaryFile(t.DocPath(folder), archive.Bytes()) ? 0 : 1);
    }
    int status = 0;
    if (run < 0 || ::waitpid(run, &status, 0) != run || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        _exit(kSendFailed);
}

void Close(SavedWorkTest&, CVelkDoc& doc, const std::string&)
{
    doc.OnCloseDocument();
}

// Save As into the folder beside, made just before as the Save As dialog's "New Folder" does.
void SaveAsIntoANewFolder(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    fs::create_directories(t.Folder(folder + "-as"));
    doc.OnSaveDocument(t.DocPath(folder + "-as"));
}

// The safety copy of an older save (its seal and document with it) put in the place of the
// folder's.
void PutBackAnOlderCopy(SavedWorkTest& t, CVelkDoc&, const std::string& folder)
{
    const fs::path older = t.Folder(folder + "-older");
    t.MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    // The new document made there read the settings anew.
    BackupsOf(t, folder);
    fs::remove_all(t.Folder(folder) / "velkdatastore_copy");
    fs::copy(older / "velkdatastore_copy", t.Folder(folder) / "velkdatastore_copy", fs::copy_options::recursive);
}

// The open, its question answered so, and OK to what it says after.
Step::Action OpenAnswering(int answer)
{
    return [answer](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) {
        test::Prompts().AnswerMessage(answer);
        for (int i = 0; i < 3; ++i)
            test::Prompts().AnswerMessage(IDOK);
        doc.FileOpen(t.DocPath(folder));
    };
}

// A menu backup of the document that before opened, then its close: the folder keeps the last
// save, and the backup holds it whole.
Step MenuBackupRow(const char* what, Step::Action before)
{
    return {.what = what,
            .before = std::move(before),
            .step = MenuBackup,
            .outcomes = {"the last save"},
            .then = Close,
            .closesAll = true,
            .backupOutcomes = {"the last save"},
            .settledBackups = {"the last save"}};
}

const Step kSteps[] = {
    {.what = "open",
     .before = [](SavedWorkTest&, CVelkDoc&, const std::string&) {},
     .step = [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) { doc.FileOpen(t.DocPath(folder)); },
     .outcomes = {"the last save"}},
    {.what = "open without a safety copy",
     .before = [](SavedWorkTest& t, CVelkDoc&,
                  const std::string& folder) { fs::remove_all(t.Folder(folder) / "velkdatastore_copy"); },
     .step = [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) { doc.FileOpen(t.DocPath(folder)); },
     .outcomes = {"the last save"}},
    // The close that follows is cut too, once the save has said it saved.
    {.what = "save, then close",
     .before = OpenAndEdit,
     .step = [](SavedWorkTest& t, CVelkDoc& doc,
                const std::string& folder) { doc.OnSaveDocument(t.DocPath(folder)); },
     .outcomes = {"the last save", "the new save"},
     .then = Close,
     .settledOutcomes = {"the new save"},
     .closesAll = true},
    {.what = "Save As",
     .before = OpenAndEdit,
     .step = SaveAsIntoANewFolder,
     .outcomes = {"the last save"},
     .targetOutcomes = {"", "the new save"}},
    {.what = "close", .before = OpenAndEdit, .step = Close, .outcomes = {"the last save"}, .closesAll = true},
    // A send run stores what it refreshes, but it is no save.
    {.what = "send run",
     .before = OpenForSending,
     .step = SendToEveryDevice,
     .outcomes = {"the last save"},
     .lastSave = MakeSystem,
     .ownNetwork = true},
    {.what = "Save As over another document",
     .before = OpenAndEditBesideAnotherDocument,
     .step =
         [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) {
             test::Prompts().AnswerDialog([](ModalDialog&) { return IDOK; });  // Copy All
             doc.OnSaveDocument(t.DocPath(folder + "-as"));
         },
     .outcomes = {"the last save"},
     .targetOutcomes = {"the other document", "the new save"}},
    // The close that follows is cut too, when the Save As has said it saved.
    {.what = "Save As into a folder just made, then close",
     .before = OpenAndEdit,
     .step = SaveAsIntoANewFolder,
     .outcomes = {"the last save"},
     .targetOutcomes = {"", "the new save"},
     .then = Close,
     .settledTargetOutcomes = {"the new save"},
     .closesAll = true},
    // The next open's revert to the last save, after a save cut before its commit.
    {.what = "revert after a cut save",
     .before = KillASaveBeforeItsCommit,
     .step =
         [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) {
             test::Prompts().AnswerMessage(IDYES);
             doc.FileOpen(t.DocPath(folder));
         },
     .outcomes = {"the last save"}},
    MenuBackupRow("Backup DataStore, then close",
                  [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) { doc.FileOpen(t.DocPath(folder)); }),
    // The document has changes that were not saved: the backup holds its last save.
    MenuBackupRow("Backup DataStore of a modified document, then close", OpenAndEdit),
    // After a save cut before its commit, No to the revert: the store keeps the unsaved state and
    // the last save goes into the recovery backup before the safety copy goes.
    {.what = "recovery backup after No, then close",
     .before = KillASaveBeforeItsCommit,
     .step =
         [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) {
             test::Prompts().AnswerMessage(IDNO);
             test::Prompts().AnswerMessage(IDOK);
             doc.FileOpen(t.DocPath(folder));
         },
     .outcomes = {"the last save", "the new save"},
     .then = Close,
     .settledOutcomes = {"the new save"},
     .closesAll = true,
     .backupOutcomes = {"the last save"},
     .settledBackups = {"the last save"}},
    // The safety copy put back from an older save (with its seal) beside the store and document
    // of the last save: the open asks about two saves. Cut while it asks and while its answer is
    // carried out, the next open asks the same (it never takes the copy as a run's that died),
    // and the save an answer dropped is in the newest recovery backup.
    {.what = "the two-saves question answered Yes",
     .before = PutBackAnOlderCopy,
     .step = OpenAnswering(IDYES),
     .outcomes = {"the other document"},
     .newestRecovery = {"the last save"}},
    {.what = "the two-saves question answered No",
     .before = PutBackAnOlderCopy,
     .step = OpenAnswering(IDNO),
     .outcomes = {"the last save", "the other document"},
     .newestRecovery = {"the last save"}},
    // The save replaced is kept as a backup of its own.
    {.what = "Restore DataStore from Backup, then close",
     .before = OpenBesideABackupOfTheNewSave,
     .step = RestoreTheBackup,
     .outcomes = {"the last save", "the new save"},
     .then = Close,
     .settledOutcomes = {"the new save"},
     .closesAll = true,
     .backupOutcomes = {"the last save", "the new save"},
     .settledBackups = {"the last save", "the new save"}},
};

// Which of a step's changes are cut: every one, up to a bound, and beyond it an even spread
// that keeps the first and the last.
constexpr int64_t kMostPoints = 80;
std::vector<int64_t> PointsOf(int64_t changes, int64_t most)
{
    std::vector<int64_t> points;
    for (int64_t i = 0; i < std::min(changes, most); ++i)
        points.push_back(changes <= most ? i + 1 : 1 + i * (changes - 1) / (most - 1));
    return points;
}

// How RunCut's child ended when it was not cut and did not finish.
constexpr int64_t kNoNetwork = -4;
// The cut point after the step and what follows it have returned.
constexpr int64_t kAtTheEnd = std::numeric_limits<int64_t>::max();

// What a counting run of a step found.
struct Counted {
    int64_t changes = 0;      // all of them, or how the child ended (< 0)
    int64_t stepChanges = 0;  // those of the step itself
    // The names a power loss would have undone once the step had returned, and at the end.
    std::string unsynced;
};

// Runs the step in a child cut at change `at` (0: not cut, counting; kAtTheEnd: cut once all
// has returned); returns the changes made (counting) or how the child ended.
Counted RunCut(SavedWorkTest& t, const Step& step, const std::string& folder, test::CutKind kind, int64_t at)
{
    Counted result;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        result.changes = -1;
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (step.ownNetwork && !test::EnterOwnNetworkNamespace())
            _exit(test::kNamespaceRefused);
        t.MakeLastSave(folder, step.lastSave);
        auto doc = t.NewDocument();
        if (!step.backupOutcomes.empty() || !step.newestRecovery.empty())
            BackupsOf(t, folder);
        step.before(t, *doc, folder);
        test::ArmFileCuts(t.Folder(folder).parent_path(), kind, at == kAtTheEnd ? 0 : at);
        step.step(t, *doc, folder);
        int64_t changes[2] = {test::FileChangesSoFar(), 0};
        std::string unsynced;
        const auto tellUnsynced = [&unsynced](const char* when) {
            for (const std::string& name : test::UnsyncedNameChanges())
                unsynced += std::string(when) + ": " + name + "\n";
        };
        tellUnsynced("after the step");
        if (step.then) {
            step.then(t, *doc, folder);
            tellUnsynced("at the end");
        }
        changes[1] = test::FileChangesSoFar();
        if (at == kAtTheEnd)
            test::CutNow();
        test::DisarmFileCuts();
        (void)!::write(pipe[1], changes, sizeof changes);
        (void)!::write(pipe[1], unsynced.data(), unsynced.size());
        _exit(0);
    }
    ::close(pipe[1]);
    int64_t counted[2] = {-1, -1};
    if (::read(pipe[0], counted, sizeof counted) != sizeof counted)
        counted[1] = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        result.unsynced.append(buffer, static_cast<size_t>(got));
    ::close(pipe[0]);
    result.stepChanges = counted[0];
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        result.changes = -2;
    else if (WEXITSTATUS(status) == test::kCutExit)
        result.changes = 0;
    else if (WEXITSTATUS(status) == test::kNamespaceRefused)
        result.changes = kNoNetwork;
    else
        result.changes = WEXITSTATUS(status) == 0 ? counted[1] : -3;
    return result;
}

// What the backups of a run hold, when the next session found `found` in its folder.
std::string JudgeBackups(SavedWorkTest& t, const Step& step, const std::string& folder, const std::string& found,
                         bool settled)
{
    std::string failure;
    std::set<std::string> held;
    for (const fs::path& backup : BackupFolders(t, folder)) {
        std::string messages;
        const std::string holds =
            fs::exists(SavedWorkTest::DocIn(backup)) ? t.NextSession(backup, messages) : std::string();
        if (!step.backupOutcomes.count(holds))
            failure += "the backup " + backup.filename().string() + " holds " + (holds.empty() ? "no document" : holds) +
                       "\n";
        held.insert(holds);
    }
    if (found != "the last save" && !held.count("the last save"))
        failure += "the last save is nowhere\n";
    for (const std::string& save : settled ? step.settledBackups : std::set<std::string>{}) {
        if (!held.count(save))
            failure += "no backup holds " + save + "\n";
    }
    return failure;
}

// Set while the power losses of CutEveryChange are those of a disk that reorders its writes:
// each folder keeps some of its oldest unsynced name changes (none to three, by the cut point and
// the folder) and undoes the later ones, so that a folder's names may be lost while those in a
// folder below it are kept.
bool gReorderingDisk = false;

// CutEveryChange's report when this machine refuses the step its network namespace.
const char* const kNoNetworkReport = "\x02";

// The step's last save as the next session lists it.
Save LastSaveOf(SavedWorkTest& t, const Step& step)
{
    if (!step.lastSave)
        return kLast;
    const fs::path folder = t.Folder("runs/last");
    t.MakeLastSave(folder, step.lastSave);
    auto doc = t.NewDocument();
    doc->FileOpen(SavedWorkTest::DocIn(folder));
    Save save = Listed(*doc);
    doc->OnCloseDocument();
    return save;
}

// Cuts the step at its changes, killed and then as a power loss, and judges each next session.
// What went wrong, or nothing. It runs where it may mount a file system of its own, so it makes
// no test assertions itself.
std::string CutEveryChange(SavedWorkTest& t, const Step& step)
{
    // Counted as a power loss would find it: every name the step leaves not durable is told.
    const Counted counted = RunCut(t, step, "runs/count", test::CutKind::Power, 0);
    const int64_t changes = counted.changes;
    if (changes == kNoNetwork)
        return kNoNetworkReport;
    if (changes <= 0)
        return "the step made no change to cut (" + std::to_string(changes) + ")";
    std::string first = counted.unsynced.empty()
                            ? ""
                            : std::string(step.what) + ": names not yet durable once done:\n" + counted.unsynced;
    t.last = LastSaveOf(t, step);
    std::string tally;
    int run = 0;
    std::vector<int64_t> points = PointsOf(changes, kMostPoints);
    if (step.closesAll)
        points.push_back(kAtTheEnd);
    // A kill leaves the same on a disk that reorders: only its power losses are new.
    std::vector<test::CutKind> kinds = {test::CutKind::Power};
    if (!gReorderingDisk)
        kinds.insert(kinds.begin(), test::CutKind::Kill);
    std::printf("%s: %lld file changes, cut at %zu points, %s\n", step.what, static_cast<long long>(changes),
                points.size(), gReorderingDisk ? "as a power loss" : "killed and as a power loss");
    std::fflush(stdout);
    for (const test::CutKind kind : kinds) {
        const char* kindText = kind == test::CutKind::Kill ? "killed" : "power lost";
        int lost = 0;
        for (const int64_t at : points) {
            const bool atTheEnd = at == kAtTheEnd;
            const std::string folder = "runs/" + std::to_string(run++);
            const std::string where = std::string(step.what) + ", " + kindText +
                                      (atTheEnd ? std::string(" after its end") : " at change " + std::to_string(at)) +
                                      " of " + std::to_string(changes) + ": ";
            test::SetPowerLossKeepsOldest(gReorderingDisk ? at % 4 : -1, gReorderingDisk ? 4 : 0);
            const int64_t ended = RunCut(t, step, folder, kind, at).changes;
            test::SetPowerLossKeepsOldest(-1);
            if (ended < 0)
                return first + where + "the child did not end as cut\n";
            std::string messages;
            std::string failure;
            t.sessionBackups = step.newestRecovery.empty() ? std::string() : BackupsOf(t, folder).string();
            const std::string found = t.NextSession(folder, messages);
            if (!step.newestRecovery.empty() && found != "the last save") {
                // A mix is what an answer found of a cut one and kept as it was: the backup
                // before it is the one that answer made.
                std::string holds;
                for (const fs::path& backup : RecoveryBackups(t.Folder(folder + "-backups"))) {
                    std::string ignored;
                    holds = t.NextSession(backup, ignored);
                    if (!holds.starts_with("a mix"))
                        break;
                }
                if (!step.newestRecovery.count(holds))
                    failure += "the newest recovery backup of a whole save holds " +
                               (holds.empty() ? "nothing" : holds) + "\n";
            }
            t.sessionBackups.clear();
            const bool settled = step.then && at > counted.stepChanges;
            const auto& outcomes = settled && !step.settledOutcomes.empty() ? step.settledOutcomes : step.outcomes;
            if (!outcomes.count(found))
                failure += "the next session found " + (found.empty() ? "no document" : found) + "\n";
            if (!step.backupOutcomes.empty())
                failure += JudgeBackups(t, step, folder, found, settled || atTheEnd);
            if (!step.targetOutcomes.empty()) {
                const std::string target = folder + "-as";
                const std::string foundThere = fs::exists(t.DocPath(target)) ? t.NextSession(target, messages) : "";
                if (!(settled ? step.settledTargetOutcomes : step.targetOutcomes).count(foundThere))
                    failure += "the Save As folder holds " + foundThere + "\n";
            }
            // Every document was closed before the power went: nothing to ask about.
            if (atTheEnd && !messages.empty())
                failure += "the next session was asked:\n";
            if (!failure.empty() && first.empty())
                first = where + failure + messages;
            lost += !failure.empty();
        }
        if (lost > 0)
            tally += std::string(step.what) + ", " + kindText + ": " + std::to_string(lost) + " of " +
                     std::to_string(points.size()) + " points lost a save\n";
    }
    return first + tally;
}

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

// Runs the cuts on file systems in memory of their own where the machine allows it (a disk's
// syncs would make the hundreds of runs slow): the runs' folder, and the drive root, where each
// new document of a run or of its next session makes its store. Else in the test's folder.
void CutEveryChangeOf(SavedWorkTest& t, const Step& step)
{
    const fs::path runs = t.Folder("runs");
    fs::create_directories(runs);
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(runs, 512u << 20) || !test::MountSmallTmpfs(t.home.DriveRoot(), 256u << 20))
            return "\x01";
        return CutEveryChange(t, step);
    });
    const std::string report = run.output && *run.output != "\x01" ? *run.output : CutEveryChange(t, step);
    if (report == kNoNetworkReport)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(report, "");
}

TEST_F(SavedWorkTest, ACutOpenLeavesTheLastSave)
{
    CutEveryChangeOf(*this, kSteps[0]);
}

TEST_F(SavedWorkTest, ACutOpenOfADocumentWithoutSafetyCopyLeavesTheLastSave)
{
    CutEveryChangeOf(*this, kSteps[1]);
}

TEST_F(SavedWorkTest, ACutSaveLeavesTheLastSaveOrTheNewWholeAndTheNewOnceItSaidSo)
{
    CutEveryChangeOf(*this, kSteps[2]);
}

TEST_F(SavedWorkTest, ACutSaveAsLeavesBothFoldersWhole)
{
    CutEveryChangeOf(*this, kSteps[3]);
}

TEST_F(SavedWorkTest, ACutCloseLeavesTheLastSave)
{
    CutEveryChangeOf(*this, kSteps[4]);
}

TEST_F(SavedWorkTest, ACutSendRunLeavesTheLastSave)
{
    CutEveryChangeOf(*this, kSteps[5]);
}

TEST_F(SavedWorkTest, ACutSaveAsOverAnotherDocumentLeavesItsOldSaveOrTheNewWhole)
{
    CutEveryChangeOf(*this, kSteps[6]);
}

TEST_F(SavedWorkTest, ASaveAsIntoAFolderJustMadeOutlastsAPowerCutOnceItSaidSo)
{
    CutEveryChangeOf(*this, kSteps[7]);
}

TEST_F(SavedWorkTest, ACutRevertAfterACutSaveLeavesTheLastSave)
{
    CutEveryChangeOf(*this, kSteps[8]);
}

TEST_F(SavedWorkTest, ACutBackupIsWholeUnderItsNameOrNotThereAndOutlastsAPowerCutOnceItSaidSo)
{
    for (const size_t row : {9u, 10u}) {
        SCOPED_TRACE(kSteps[row].what);
        CutEveryChangeOf(*this, kSteps[row]);
        fs::remove_all(Folder("runs"));
    }
}

TEST_F(SavedWorkTest, ACutRecoveryBackupKeepsTheLastSaveBeforeTheSafetyCopyGoes)
{
    CutEveryChangeOf(*this, kSteps[11]);
}

TEST_F(SavedWorkTest, ACutRestoreLeavesTheLastSaveOrTheRestoredWholeAndKeepsTheReplacedOne)
{
    CutEveryChangeOf(*this, kSteps[14]);
}

TEST_F(SavedWorkTest, ACutTwoSavesQuestionIsAskedAgainAndItsAnswerKeepsTheDroppedSave)
{
    for (const size_t row : {12u, 13u}) {
        SCOPED_TRACE(kSteps[row].what);
        CutEveryChangeOf(*this, kSteps[row]);
        fs::remove_all(Folder("runs"));
    }
}

// A backup that is not whole is refused with the reason before the question, and the folder
// keeps its last save.
TEST_F(SavedWorkTest, ARestoreRefusesAHalfOrDamagedBackup)
{
    const auto store = [](const fs::path& backup) { return backup / "velkdatastore" / "velkdatastore"; };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* said;
    } halves[] = {
        {"store's data cut",
         [&](const fs::path& b) { fs::resize_file(store(b).string() + ".dat", fs::file_size(store(b).string() + ".dat") / 2); },
         "fails its checks"},
        {"store's directory missing", [&](const fs::path& b) { fs::remove(store(b).string() + ".dir"); },
         "fails its checks"},
        {"no store", [](const fs::path& b) { fs::remove_all(b / "velkdatastore"); }, "holds no datastore"},
        {"document cut", [](const fs::path& b) { fs::resize_file(b / "plant.vlk", fs::file_size(b / "plant.vlk") / 2); },
         "cannot be read"},
        // A sound store and a sound document of two saves: the new save's store, the other's list.
        {"another save's document",
         [this](const fs::path& b) {
             MakeLastSave(Folder("other-save"), [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
             fs::copy_file(Folder("other-save") / "plant.vlk", b / "plant.vlk", fs::copy_options::overwrite_existing);
         },
         "does not hold the devices RLP 4 that plant.vlk lists"},
    };
    int run = 0;
    for (const auto& half : halves) {
        SCOPED_TRACE(half.what);
        const std::string folder = "restore-into" + std::to_string(run);
        const fs::path backup = Folder("half-backup" + std::to_string(run++));
        MakeLastSave(backup, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kNew); });
        half.damage(backup);
        MakeLastSave(folder);
        auto doc = NewDocument();
        doc->FileOpen(DocPath(folder));
        test::Prompts().Reset();
        test::Prompts().AnswerFileName(DocIn(backup));
        test::Prompts().AnswerMessage(IDOK);
        doc->RestoreDataStoreFromBackup();
        // The file dialog, then the refusal alone: no question.
        const std::vector<std::string> texts = test::Prompts().Texts();
        ASSERT_EQ(texts.size(), 2u) << texts.back();
        EXPECT_NE(texts[1].find(half.said), std::string::npos) << texts[1];
        doc->OnCloseDocument();
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    }
}

// Two backups in one clock second keep both: the second takes a counter. The first, of a
// document with unsaved changes, holds its last save and says so; each restores whole.
TEST_F(SavedWorkTest, TwoBackupsInOneSecondAreBothRestorableAndOneOfAModifiedDocumentHoldsItsLastSave)
{
    MakeLastSave(std::string("studio"));
    auto doc = NewDocument();
    const fs::path backups = BackupsOf(*this, "studio");
    doc->Backups().SetClock([] { return test::LocalTime(2011, 11, 7, 14, 5, 9); });
    doc->FileOpen(DocPath("studio"));
    Become(*doc, kNew);
    MenuBackup(*this, *doc, "studio");
    ASSERT_EQ(test::Prompts().Texts().size(), 1u);
    EXPECT_NE(test::Prompts().Texts()[0].find("the backup holds its last save"), std::string::npos)
        << test::Prompts().Texts()[0];
    doc->OnSaveDocument(DocPath("studio"));
    MenuBackup(*this, *doc, "studio");
    const std::string name = "studio_20111107_140509__MENU";
    const std::pair<std::string, const char*> restores[] = {{name, "the last save"}, {name + "_2", "the new save"}};
    for (const auto& [backup, holds] : restores) {
        SCOPED_TRACE(backup);
        test::Prompts().AnswerFileName(DocIn(backups / backup));
        test::Prompts().AnswerMessage(IDYES);
        test::Prompts().AnswerMessage(IDOK);
        doc->RestoreDataStoreFromBackup();
        EXPECT_EQ(Describe(Listed(*doc), kLast), holds);
    }
    doc->OnCloseDocument();
}

// The same cuts on a share that lacks what a local disk has: a rename that exchanges two
// folders, and a folder's sync (refused as unsupported; its server keeps each name as it is
// made). A save and the Save As rows leave one whole save all the same.
TEST_F(SavedWorkTest, CutSavesOnAShareWithoutExchangeOrFolderSyncLeaveOneWholeSave)
{
    const struct {
        const char* share;
        test::FileSystemLacks lacks;
    } shares[] = {{"no exchange", {.exchange = true}}, {"no folder sync", {.folderSync = true}}};
    for (const auto& share : shares) {
        SCOPED_TRACE(share.share);
        const test::LackingFileSystem lacking(share.lacks);
        for (const size_t row : {2u, 3u, 6u, 7u}) {
            SCOPED_TRACE(kSteps[row].what);
            CutEveryChangeOf(*this, kSteps[row]);
            fs::remove_all(Folder("runs"));
        }
    }
}

// A disk that may write a folder's name changes out of order: a power loss keeps some of the
// oldest and loses the later ones. What a save or a Save As puts in place or removes (the safety
// copy it replaces, the folder it set aside) waits for the names before it to be durable, so this
// leaves one whole save too.
TEST_F(SavedWorkTest, CutSavesOnADiskThatReordersNameChangesLeaveOneWholeSave)
{
    gReorderingDisk = true;
    for (const bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "with exchange" : "without exchange");
        const test::LackingFileSystem disk({.exchange = !exchange});
        for (const size_t row : {2u, 3u, 6u}) {
            SCOPED_TRACE(kSteps[row].what);
            CutEveryChangeOf(*this, kSteps[row]);
            fs::remove_all(Folder("runs"));
        }
    }
    gReorderingDisk = false;
}

// A disk that fails to sync a folder (EIO) did not make its names durable: unlike a share that
// refuses the sync as unsupported, that is no save, and the folder keeps the last one.
TEST_F(SavedWorkTest, ASaveWhoseFolderSyncFailsSaysItWasNotSaved)
{
    const struct {
        const char* what;
        const char* into;  // the folder saved into, beside the document's
    } saves[] = {{"save", ""}, {"Save As into a new folder", "-as"}};
    int run = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        const std::string folder = "eio" + std::to_string(run++);
        MakeLastSave(folder);
        auto doc = NewDocument();
        OpenAndEdit(*this, *doc, folder);
        fs::create_directories(Folder(folder + save.into));
        for (int i = 0; i < 8; ++i)
            test::Prompts().AnswerMessage(IDOK);
        int saved = 0;
        {
            const test::LackingFileSystem failing({.folderSyncFails = true});
            saved = doc->OnSaveDocument(DocPath(folder + save.into));
        }
        EXPECT_EQ(saved, 0);
        doc->OnCloseDocument();
        test::Prompts().Reset();
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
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

// A disk that fills during a save and stays full through the close: whatever room is left, the
// next session (with room again) opens one whole save and offers no damaged store.
TEST_F(SavedWorkTest, AFullDiskDuringSaveAndCloseLosesNoSave)
{
    const fs::path disk = Folder("disk");
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(disk, 3 * 1024 * 1024))
            return std::string("tmpfs refused: ") + std::strerror(errno);
        std::string report;
        for (size_t room = 0; room <= 48 * 1024; room += 4096) {
            const fs::path folder = disk / std::to_string(room);
            MakeLastSave(folder);
            auto doc = NewDocument();
            doc->FileOpen(DocIn(folder));
            Become(*doc, kNew);
            test::FillFileSystem(disk);
            const auto filler = fs::file_size(disk / "filler");
            fs::resize_file(disk / "filler", filler - std::min<uintmax_t>(filler, room));
            for (int i = 0; i < 8; ++i)
                test::Prompts().AnswerMessage(IDOK);
            const int saved = doc->OnSaveDocument(DocIn(folder));
            doc->OnCloseDocument();
            test::Prompts().Reset();
            fs::remove(disk / "filler");
            std::string messages;
            const std::string found = NextSession(folder, messages);
            report += std::to_string(room) + (saved ? " saved: " : " refused: ") + found +
                      (messages.find("damaged") != std::string::npos ? " (damaged)" : "") + "\n";
        }
        return report;
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    std::printf("%s", run.output->c_str());
    size_t saved = 0;
    for (size_t start = 0, end; (end = run.output->find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.output->substr(start, end - start);
        SCOPED_TRACE(line);
        const bool wasSaved = line.find(" saved: ") != std::string::npos;
        saved += wasSaved;
        const std::string found = line.substr(line.find(": ") + 2);
        // A save that went through leaves the new one; a refused one, one whole save (the last,
        // or the new one when only the copy's last files could not follow).
        EXPECT_TRUE(found == "the new save" || (!wasSaved && found == "the last save"));
    }
    EXPECT_GT(saved, 0u) << "no room was enough for a save: the sizes test nothing";
    EXPECT_LT(saved, 13u) << "every save went through: the sizes test nothing";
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
             for (const char* leftover : {"velkdatastore.gone", "velkdatastore_copy.gone", "velkdatastore.old.gone",
                                          "velkdatastore_copy.old.gone"})
                 fs::copy(f / "velkdatastore_copy", f / leftover, fs::copy_options::recursive);
         },
         ""},
        // The copy set aside by a replacement cut short, and the document missing: the copy's
        // document is offered back all the same.
        {"document removed beside a copy set aside",
         [](SavedWorkTest&, const fs::path& f) {
             fs::remove(f / "plant.vlk");
             fs::rename(f / "velkdatastore_copy", f / "velkdatastore_copy.old");
         },
         "was not found. The safety copy"},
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
                EXPECT_NE(entry.path().extension(), ".gone") << entry.path();
            // A copy its seal vouches for is kept as it is, not made anew.
            struct stat after {};
            if (hadCopy && !*damage.asked && damage.what == std::string("nothing changed")) {
                EXPECT_TRUE(::stat(copyFile.c_str(), &after) == 0 && after.st_ino == before.st_ino)
                    << "the safety copy was made anew";
            }
        }
    }
}


// Wherever the backup folder lies (the document folder, the folder above it, a folder inside it),
// a menu backup holds the last save whole and restores it, and the save the restore replaces is
// whole in the backup it names; so too for a document folder whose name is 230 characters long.
TEST_F(SavedWorkTest, ABackupFolderAtAboveOrInsideTheDocumentFolderGivesWholeBackupsThatRestore)
{
    const struct {
        const char* where;
        std::function<fs::path(const fs::path& folder)> backups;
        std::string name = "studio";
    } places[] = {
        {"at the document folder", [](const fs::path& f) { return f; }},
        {"above it", [](const fs::path& f) { return f.parent_path(); }},
        {"inside it", [](const fs::path& f) { return f / "Backup"; }},
        {"a folder of 230 characters", [](const fs::path& f) { return f.parent_path() / "backups"; },
         std::string(230, 'S')},
    };
    int run = 0;
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const fs::path folder = Folder("placed" + std::to_string(run++)) / place.name;
        MakeLastSave(folder);
        auto doc = NewDocument();
        app.Settings.BackupDirectory = place.backups(folder).string();
        doc->FileOpen(DocIn(folder));
        test::Prompts().Reset();
        MenuBackup(*this, *doc, {});
        const std::string said = test::Prompts().Texts().at(0);
        const std::string prefix = "Backup completed succesfully in: ";
        ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
        const fs::path backup = said.substr(prefix.size());
        // The new save replaces the last one, then the backup brings the last one back.
        Become(*doc, kNew);
        ASSERT_EQ(doc->OnSaveDocument(DocIn(folder)), 1);
        test::Prompts().Reset();
        test::Prompts().AnswerFileName(DocIn(backup));
        test::Prompts().AnswerMessage(IDYES);
        test::Prompts().AnswerMessage(IDOK);
        doc->RestoreDataStoreFromBackup();
        EXPECT_EQ(Describe(Listed(*doc), kLast), "the last save") << test::Prompts().Texts().back();
        const std::string keptPrefix = "The configuration that was replaced is kept in the backup ";
        std::string kept;
        for (const std::string& text : test::Prompts().Texts())
            if (text.rfind(keptPrefix, 0) == 0)
                kept = text.substr(keptPrefix.size(), text.size() - keptPrefix.size() - 1);
        doc->OnCloseDocument();
        test::Prompts().Reset();
        std::string messages;
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(NextSession(fs::path(kept), messages), "the new save") << messages;
        EXPECT_EQ(NextSession(backup, messages), "the last save") << messages;
    }
}

// The "On Program" backup of a document with unsaved changes holds what is programmed: the
// document as it stands with its store, whole.
TEST_F(SavedWorkTest, TheOnProgramBackupHoldsTheStateProgrammed)
{
    MakeLastSave(std::string("studio"));
    auto doc = NewDocument();
    const fs::path backups = BackupsOf(*this, "studio");
    app.Settings.BackupEvents[CSettingsValues::kBackupOnProgram].Active = "1";
    OpenAndEdit(*this, *doc, "studio");
    test::Prompts().AnswerMessage(IDOK);
    doc->BackupOnEvent(CSettingsValues::kBackupOnProgram);
    doc->OnCloseDocument();
    test::Prompts().Reset();
    const std::vector<fs::path> made = BackupFoldersIn(backups);
    ASSERT_EQ(made.size(), 1u);
    std::string messages;
    EXPECT_EQ(NextSession(made[0], messages), "the new save") << messages;
}

// A new document's store cannot hold a saved configuration: its restore first asks for the
// folder to restore into, and the document opens there.
TEST_F(SavedWorkTest, ARestoreIntoANewDocumentAsksForItsFolderFirst)
{
    MakeLastSave(std::string("studio"));
    const fs::path backups = home.DriveRoot() / "c" / "velkdatastore" / "Backup";
    auto doc = NewDocument();
    app.Settings.BackupDirectory = "c:\\velkdatastore\\Backup";
    doc->FileOpen(DocPath("studio"));
    MenuBackup(*this, *doc, {});
    const fs::path backup = BackupFoldersIn(backups).at(0);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    test::Prompts().Reset();
    test::Prompts().AnswerFileName(DocIn(backup));
    test::Prompts().AnswerFolder(Folder("restored").string());
    test::Prompts().AnswerMessage(IDYES);
    fs::create_directories(Folder("restored"));
    doc->RestoreDataStoreFromBackup();
    EXPECT_EQ(Describe(Listed(*doc), kLast), "the last save");
    EXPECT_EQ(doc->Store.GetRootDirectory(), Folder("restored").string() + "/");
    doc->OnCloseDocument();
    std::string messages;
    EXPECT_EQ(NextSession(Folder("restored"), messages), "the last save") << messages;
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
