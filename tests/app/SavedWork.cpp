// What the saved-work tests share: the saves they compare, the steps they cut and the cutting
// itself.
#include "SavedWork.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/PanelFamilies.h"
#include "app/document/DocTransfer.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/SrcDestDeviceDef.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpFamilyTable.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "store/DSTypeLibraries.h"
#include "store/StoreFaults.h"
#include "store/TsxDataStore.h"
#include "support/NetworkNamespace.h"
#include "support/SimulatedDevice.h"
#include "transfer/DeviceManager.h"
#include "transfer/ProgramDeviceThread.h"

namespace velk {
namespace {

using namespace std::chrono_literals;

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

}  // namespace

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

void KeepTypeLibrariesLoaded()
{
    // Loaded as a store loads them, and kept until the test program ends.
    static DSTypeLibraries kept;
    static const bool loaded = [] {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(PluginFolder(), error)) {
            if (entry.path().extension() == ".so")
                kept.Get(entry.path().stem().string());
        }
        return true;
    }();
    (void)loaded;
}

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

fs::path BackupsOf(SavedWorkTest& t, const std::string& folder)
{
    t.app.Settings.BackupDirectory = t.Folder(folder + "-backups").string();
    return t.Folder(folder + "-backups");
}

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

namespace {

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
        // A damaged store kept as it was found is no save to look for.
        if (!counter.empty() && !std::isdigit(static_cast<unsigned char>(counter.back())))
            continue;
        found.push_back({{name.substr(0, word), counter.empty() ? 1 : std::stoi(counter.substr(1))}, it->path()});
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<fs::path> newestFirst;
    for (const auto& [key, path] : found)
        newestFirst.push_back(path);
    return newestFirst;
}

}  // namespace

fs::path NewestRecovery(const fs::path& backups)
{
    const std::vector<fs::path> all = RecoveryBackups(backups);
    return all.empty() ? fs::path() : all.front();
}

void MenuBackup(SavedWorkTest& t, CVelkDoc& doc, const std::string&)
{
    // The command is there only while its row is active.
    t.app.Settings.BackupEvents[CSettingsValues::kBackupOnMenu].Active = "1";
    test::Prompts().AnswerMessage(IDOK);
    doc.BackupOnEvent(CSettingsValues::kBackupOnMenu);
}

namespace {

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

}  // namespace

void OpenAndEdit(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder)
{
    doc.FileOpen(t.DocPath(folder));
    Become(doc, kNew);
}

namespace {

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

}  // namespace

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
     .targetOutcomes = {"", "the new save"},
     .newTargetStore = true},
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
     .closesAll = true,
     .newTargetStore = true},
    // The next open's revert to the last save, after a save cut before its commit.
    {.what = "revert after a cut save",
     .before = KillASaveBeforeItsCommit,
     .step =
         [](SavedWorkTest& t, CVelkDoc& doc, const std::string& folder) {
             test::Prompts().AnswerMessage(IDYES);
             // The report of the recovery backup that keeps the store the revert drops.
             test::Prompts().AnswerMessage(IDOK);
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

const Step& StepNamed(std::string_view what)
{
    const auto found =
        std::find_if(std::begin(kSteps), std::end(kSteps), [what](const Step& step) { return step.what == what; });
    if (found == std::end(kSteps)) {
        ADD_FAILURE() << "no saved-work step is named " << what;
        std::abort();
    }
    return *found;
}

namespace {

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

}  // namespace

namespace {

std::string ReadAll(int fd)
{
    std::string all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<size_t>(got));
    return all;
}

}  // namespace

Counted RunCut(SavedWorkTest& t, const Step& step, const std::string& folder, test::CutKind kind, int64_t at)
{
    Counted result;
    int pipe[2];
    int checks[2];
    if (::pipe(pipe) != 0) {
        result.changes = -1;
        return result;
    }
    if (::pipe(checks) != 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        result.changes = -1;
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::close(checks[0]);
        test::ForwardFailedChecks(checks[1]);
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
    ::close(checks[1]);
    int64_t counted[2] = {-1, -1};
    if (::read(pipe[0], counted, sizeof counted) != sizeof counted)
        counted[1] = 0;
    result.unsynced = ReadAll(pipe[0]);
    ::close(pipe[0]);
    result.failedChecks = ReadAll(checks[0]);
    ::close(checks[0]);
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

namespace {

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

}  // namespace

bool gReorderingDisk = false;

namespace {

// A store the Save As put in its place in a folder that held none is the copy whole: a power
// cut must not leave one there that only looks saved (its files' bytes lost, an empty store
// that passes its checks), which the next Save As there would take for another document's.
std::string JudgeNewTargetStore(const fs::path& store)
{
    std::error_code ignored;
    if (!fs::exists(store, ignored))
        return "";
    std::vector<std::string> devices;
    for (const auto& [device, configuration] : kNew)
        devices.push_back(device);
    std::string missing;
    for (const std::string& device : CTsxDataStore::MissingObjects(store, devices))
        missing += (missing.empty() ? "" : ", ") + device;
    return missing.empty() ? "" : "the Save As folder holds a store without " + missing + "\n";
}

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

}  // namespace

std::string CutEveryChange(SavedWorkTest& t, const Step& step)
{
    // Counted as a power loss would find it: every name the step leaves not durable is told.
    const Counted counted = RunCut(t, step, "runs/count", test::CutKind::Power, 0);
    const int64_t changes = counted.changes;
    if (changes == kNoNetwork)
        return kNoNetworkReport;
    if (!counted.failedChecks.empty())
        return std::string(step.what) + ": checks failed in the run:\n" + counted.failedChecks;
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
            const Counted cut = RunCut(t, step, folder, kind, at);
            const int64_t ended = cut.changes;
            test::SetPowerLossKeepsOldest(-1);
            if (ended < 0)
                return first + where + "the child did not end as cut\n";
            std::string messages;
            std::string failure = cut.failedChecks.empty() ? "" : "checks failed in the run:\n" + cut.failedChecks;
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
            if (step.newTargetStore)
                failure += JudgeNewTargetStore(t.Folder(folder + "-as") / CTsxDataStore::kStoreName);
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

namespace {

fs::path StoreFilesOf(const fs::path& folder)
{
    return folder / "velkdatastore";
}

}  // namespace

std::optional<std::string> StoreBytes(const fs::path& storeFolder)
{
    std::string all;
    for (const char* extension : kStoreExtensions) {
        const std::optional<std::string> bytes = ReadBinaryFile(StoreFilesOf(storeFolder).string() + extension);
        if (!bytes)
            return std::nullopt;
        all += *bytes + '\x1f';
    }
    // A journal that waits makes it another save: its next open replays it.
    if (const std::optional<std::string> journal = ReadBinaryFile(StoreFilesOf(storeFolder).string() + ".jnl"))
        all += "journal\x1f" + *journal;
    return all;
}

std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (name.find("velk.lock") == std::string::npos)
            files[name] = it->is_directory() ? "/" : ReadBinaryFile(it->path()).value_or("?");
    }
    return files;
}

bool LastSaveKept(const fs::path& folder, const fs::path& backups, const std::string& store, const std::string& document)
{
    const auto hasDocument = [&document](const fs::path& file) { return ReadBinaryFile(file) == document; };
    if (StoreBytes(folder / "velkdatastore") == store && hasDocument(folder / "plant.vlk"))
        return true;
    // The copy's store files lie in the copy's folder itself.
    const std::optional<std::string> copy = StoreBytes(folder / "velkdatastore_copy");
    if (copy == store && (hasDocument(folder / "velkdatastore_copy" / "velkdatastore.vlk") ||
                          hasDocument(folder / "plant.vlk")))
        return true;
    for (const fs::path& backup : BackupFoldersIn(backups)) {
        if (StoreBytes(backup / "velkdatastore") == store && hasDocument(backup / "plant.vlk"))
            return true;
    }
    return false;
}

bool LastSavePartsKept(const fs::path& folder, const fs::path& backups, const std::string& store,
                       const std::string& document)
{
    std::vector<fs::path> stores = {folder / "velkdatastore", folder / "velkdatastore_copy"};
    std::vector<fs::path> documents = {folder / "plant.vlk", folder / "velkdatastore_copy" / "velkdatastore.vlk"};
    for (const fs::path& backup : BackupFoldersIn(backups)) {
        stores.push_back(backup / "velkdatastore");
        std::error_code error;
        for (fs::directory_iterator it(backup, error); !error && it != fs::directory_iterator(); it.increment(error)) {
            if (it->path().extension() == ".vlk")
                documents.push_back(it->path());
        }
    }
    const auto storeKept =
        std::any_of(stores.begin(), stores.end(), [&](const fs::path& f) { return StoreBytes(f) == store; });
    return storeKept && std::any_of(documents.begin(), documents.end(),
                                    [&](const fs::path& f) { return ReadBinaryFile(f) == document; });
}

bool KeptAnywhere(const fs::path& folder, const fs::path& backups, const std::string& document)
{
    for (const fs::path& file : {folder / "plant.vlk", folder / "velkdatastore_copy" / "velkdatastore.vlk"}) {
        if (ReadBinaryFile(file) == document)
            return true;
    }
    for (const fs::path& backup : BackupFoldersIn(backups)) {
        for (const char* name : {"plant.vlk", "velkdatastore.vlk"}) {
            if (ReadBinaryFile(backup / name) == document)
                return true;
        }
    }
    return false;
}

namespace {

// Runs change in a process of its own, as another program on the same computer would, and waits
// for it: false when it did not end well.
bool InAnotherProcess(const std::function<bool()>& change)
{
    std::fflush(nullptr);
    const pid_t other = ::fork();
    if (other == 0)
        ::_exit(change() ? 0 : 1);
    int status = 0;
    return other > 0 && ::waitpid(other, &status, 0) == other && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool FlipByteIn(int fd, uint64_t offset)
{
    unsigned char byte = 0;
    if (::pread(fd, &byte, 1, static_cast<off_t>(offset)) != 1)
        return false;
    byte ^= 0x20;
    return ::pwrite(fd, &byte, 1, static_cast<off_t>(offset)) == 1;
}

}  // namespace

bool ChangeByteElsewhere(const fs::path& file, OtherWrite how, uint64_t offset)
{
    return InAnotherProcess([&] {
        struct stat before {};
        if (::stat(file.c_str(), &before) != 0 || offset >= static_cast<uint64_t>(before.st_size))
            return false;
        const timespec times[2] = {before.st_atim, before.st_mtim};
        switch (how) {
        case OtherWrite::InPlace: {
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            const bool flipped = fd >= 0 && FlipByteIn(fd, offset);
            if (fd >= 0)
                ::close(fd);
            return flipped && ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
        }
        case OtherWrite::RenamedIn: {
            const fs::path made = file.string() + ".other";
            std::error_code error;
            fs::copy_file(file, made, fs::copy_options::overwrite_existing, error);
            const int fd = error ? -1 : ::open(made.c_str(), O_RDWR | O_CLOEXEC);
            const bool flipped = fd >= 0 && FlipByteIn(fd, offset);
            if (fd >= 0)
                ::close(fd);
            return flipped && ::utimensat(AT_FDCWD, made.c_str(), times, 0) == 0 &&
                   ::rename(made.c_str(), file.c_str()) == 0;
        }
        case OtherWrite::Mapped: {
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                return false;
            void* mapped = ::mmap(nullptr, static_cast<size_t>(before.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ::close(fd);
            if (mapped == MAP_FAILED)
                return false;
            static_cast<unsigned char*>(mapped)[offset] ^= 0x20;
            return ::munmap(mapped, static_cast<size_t>(before.st_size)) == 0;
        }
        }
        return false;
    });
}

bool SwapFolderElsewhere(const fs::path& from, const fs::path& target)
{
    return InAnotherProcess([&] {
        const fs::path made = target.string() + ".other";
        std::error_code error;
        fs::remove_all(made, error);
        fs::copy(from, made, fs::copy_options::recursive, error);
        if (error)
            return false;
        fs::remove_all(target, error);
        return !error && ::rename(made.c_str(), target.c_str()) == 0;
    });
}

bool RewriteStoreFilesElsewhere(const fs::path& from, const fs::path& to)
{
    return InAnotherProcess([&] {
        for (const char* extension : kStoreExtensions) {
            const std::optional<std::string> bytes = ReadBinaryFile(StoreFilesOf(from).string() + extension);
            std::ofstream out(StoreFilesOf(to).string() + extension, std::ios::binary | std::ios::trunc);
            if (!bytes || !out.write(bytes->data(), static_cast<std::streamsize>(bytes->size())))
                return false;
        }
        return true;
    });
}

void FlipAByte(const fs::path& storeFolder)
{
    // In place, inside the second block's bytes.
    std::fstream dat(StoreFilesOf(storeFolder).string() + ".dat", std::ios::in | std::ios::out | std::ios::binary);
    dat.seekg(8 + 1024 + 200);
    const char byte = static_cast<char>(dat.get() ^ 0x20);
    dat.seekp(8 + 1024 + 200);
    dat.put(byte);
}

void CutInHalf(const fs::path& storeFolder)
{
    const fs::path dat = StoreFilesOf(storeFolder).string() + ".dat";
    fs::resize_file(dat, fs::file_size(dat) / 2);
}

void PutStoreFiles(const fs::path& from, const fs::path& to)
{
    for (const char* extension : kStoreExtensions)
        fs::copy_file(StoreFilesOf(from).string() + extension, StoreFilesOf(to).string() + extension,
                      fs::copy_options::overwrite_existing);
}

void MoveStoreFilesWithJournal(const fs::path& from, const fs::path& to)
{
    for (const char* extension : {".dir", ".ndx", ".dat", ".jnl"})
        fs::rename(StoreFilesOf(from).string() + extension, StoreFilesOf(to).string() + extension);
}

Session OpenAndClose(SavedWorkTest& t, const fs::path& folder, int answer)
{
    Session session;
    test::Prompts().Reset();
    for (int i = 0; i < 8; ++i)
        test::Prompts().AnswerMessage(answer);
    auto doc = t.NewDocument();
    if (!t.sessionBackups.empty())
        t.app.Settings.BackupDirectory = t.sessionBackups;
    session.opened = doc->FileOpen(SavedWorkTest::DocIn(folder));
    if (session.opened)
        session.listed = Listed(*doc);
    session.found = session.opened ? Describe(session.listed, t.last) : "";
    doc->OnCloseDocument();
    for (const std::string& text : test::Prompts().Texts())
        session.said += text + "\n";
    test::Prompts().Reset();
    return session;
}

fs::path KilledStore(SavedWorkTest& t, const fs::path& folder)
{
    const fs::path killed = folder.string() + "-killed";
    fs::remove_all(killed);
    fs::copy(folder, killed, fs::copy_options::recursive);
    {
        auto doc = t.NewDocument();
        test::Prompts().Reset();
        if (doc->FileOpen(SavedWorkTest::DocIn(killed)))
            doc->Store.WriteDeviceData("RLP 1", std::string(5000, 'k'));
        // Nothing the run does from here reaches the disk.
        test::CrashStoreAfterWrites(0);
    }
    test::CrashStoreAfterWrites(-1);
    test::Prompts().Reset();
    return killed / "velkdatastore";
}

std::optional<fs::path> CutSaveInCopyCommit(SavedWorkTest& t, const fs::path& lastSave, int64_t& cutAt)
{
    const fs::path folder = lastSave.string() + "-cut";
    const fs::path probe = lastSave.string() + "-probe";
    const fs::path copy = folder / "velkdatastore_copy";
    for (int64_t at = cutAt > 0 ? cutAt : 1; at < (cutAt > 0 ? cutAt + 1 : 400); ++at) {
        fs::remove_all(folder);
        fs::copy(lastSave, folder, fs::copy_options::recursive);
        {
            auto doc = t.NewDocument();
            test::Prompts().Reset();
            for (int i = 0; i < 8; ++i)
                test::Prompts().AnswerMessage(IDOK);
            if (!doc->FileOpen(SavedWorkTest::DocIn(folder)))
                return std::nullopt;
            const fs::path data = folder / "velkdatastore" / "velkdatastore.dat";
            const size_t untouched = ReadBinaryFile(data).value_or("").find(kUntouchedData.substr(0, 20));
            if (untouched == std::string::npos || !ChangeByteElsewhere(data, OtherWrite::InPlace, untouched + 100))
                return std::nullopt;
            doc->Store.WriteDeviceData("RLP 1", "the cut save " + std::string(4000, 'c'));
            doc->SetModifiedFlag();
            // Nothing the save does from the cut on reaches the disk, as for a run killed there.
            test::CrashStoreAfterWrites(at);
            doc->OnSaveDocument(SavedWorkTest::DocIn(folder));
        }
        test::CrashStoreAfterWrites(-1);
        test::Prompts().Reset();
        std::error_code error;
        const uint64_t journal = fs::file_size(copy / "velkdatastore.jnl", error);
        // A journal that holds the commit's record (a block of RLP 1 and more), not a header alone.
        if (error || journal < 2048 || !fs::exists(folder / "velkdatastore" / "velkdatastore.jnl"))
            continue;
        // The copy's files alone, without their journal, hold part of the commit: they fail their checks.
        fs::remove_all(probe);
        fs::create_directories(probe);
        for (const char* extension : kStoreExtensions)
            fs::copy_file(copy / (std::string("velkdatastore") + extension), probe / (std::string("velkdatastore") + extension));
        std::string problem;
        const bool torn = !CTsxDataStore::CheckStoreFolder(probe, problem);
        fs::remove_all(probe);
        if (torn) {
            cutAt = at;
            return folder;
        }
    }
    fs::remove_all(folder);
    return std::nullopt;
}

namespace {

// The sentences of what was said.
std::vector<std::string> Sentences(const std::string& said)
{
    std::vector<std::string> sentences;
    std::string sentence;
    for (size_t i = 0; i < said.size(); ++i) {
        sentence += said[i];
        if (said[i] == '\n' || (said[i] == '.' && i + 1 < said.size() && said[i + 1] == ' ')) {
            sentences.push_back(sentence);
            sentence.clear();
        }
    }
    sentences.push_back(sentence);
    return sentences;
}

// Whether the text names the device (not one whose name begins with its name).
bool Names(const std::string& text, const std::string& device)
{
    for (size_t at = text.find(device); at != std::string::npos; at = text.find(device, at + 1)) {
        const size_t end = at + device.size();
        if (end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end])))
            return true;
    }
    return false;
}

}  // namespace

std::string UnnamedDifferences(const Save& found, const Save& expected, const std::string& said)
{
    std::string unnamed;
    for (const auto& [name, data] : expected) {
        const auto at = found.find(name);
        if (at != found.end() && at->second == data)
            continue;
        bool named = false;
        for (const std::string& sentence : Sentences(said)) {
            const bool unsaved = sentence.find("not saved") != std::string::npos ||
                                 sentence.find("empty") != std::string::npos ||
                                 sentence.find("no configuration") != std::string::npos;
            named = named || (unsaved && Names(sentence, name));
        }
        if (!named)
            unnamed += " " + name + (at == found.end() ? " (missing)" : " (" + at->second.substr(0, 20) + ")");
    }
    return unnamed.empty() ? "" : "not the last save and not said:" + unnamed + "\n";
}

}  // namespace velk
