// What the saved-work tests share. What an engineer saved survives whatever cuts a step short: a
// kill or a power loss at any file change of open, save, Save As, close and a send run, a disk
// that fills during a save or a close, and a store or safety copy damaged between two sessions.
// Each ends on one whole save, the last or the new one, which the program opens or offers to
// revert to: never a document file of one save beside a store of another, a device without its
// configuration, or a lost last save.
//
// The cuts are made from outside the program's code: every file change the process makes
// below the test's folder is counted, whichever layer makes it, and the process ends at the
// chosen one (support/FileCuts.h). Each run is a child process; the parent then opens what it
// left as the next session would, answering Yes to a revert it is offered.
//
// The tests are split by job: the cut tables (SavedWorkCutsTest.cpp), backups and restore
// (SavedWorkBackupsTest.cpp), damage between sessions and a second computer
// (SavedWorkDamageTest.cpp), the open's answers and the random folder states
// (SavedWorkAnswersTest.cpp), and what the guard weighs and each step that asks it
// (SavedWorkGuardTest.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TestDocument.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "model/ConfNameFormatter.h"
#include "platform/Prompt.h"
#include "support/FileCuts.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {

namespace fs = std::filesystem;

// A save: each listed device's configuration.
using Save = std::map<std::string, std::string>;

// Two saves that differ in their device lists and in a shared device's configuration, so that a
// document file of one beside a store of the other shows in every way it can.
inline const Save kLast = {{"RLP 1", "the last save " + std::string(3000, 'l')}, {"RLP 2", "only in the last save"}};
inline const Save kNew = {{"RLP 1", "the new save " + std::string(2000, 'n')}, {"RLP 3", "only in the new save"}};
// The save of another document, in the folder a Save As goes to.
inline const Save kOther = {{"RLP 1", "the other document " + std::string(1500, 'o')}, {"RLP 4", "only in the other"}};

// The save as the next session names it: one of the saves above, or the mix it is, device by
// device, against the last save.
std::string Describe(const Save& save, const Save& last);

// The document's devices as the program lists them, with what each one's object holds.
Save Listed(CVelkDoc& doc);

// The open document's devices made those of the save.
void Become(CVelkDoc& doc, const Save& save);

// Loads every type library once, for the test program's life: each run of a cut table is a
// child forked from it that opens its stores anew, and then finds them loaded instead of mapping
// and relocating each again (a tenth of a table's processor time).
void KeepTypeLibrariesLoaded();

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
    void SetUp() override
    {
        CConfNameFormatter::SetHexNames(1);
        KeepTypeLibrariesLoaded();
    }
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
    // The Save As folder holds no store before the step: a store found there under its name at
    // any point holds every device of the new save (never one whose bytes a power cut took).
    bool newTargetStore = false;
};

// The backup folder of a run's folder, made the program's.
fs::path BackupsOf(SavedWorkTest& t, const std::string& folder);

// The backups in a backup folder, by their names; a working name is no backup.
std::vector<fs::path> BackupFoldersIn(const fs::path& folder);

// The newest recovery backup in a backup folder (by its date and counter); empty when none.
fs::path NewestRecovery(const fs::path& backups);

// A backup of the open document made from the menu, OK to what it says.
void MenuBackup(SavedWorkTest&, CVelkDoc& doc, const std::string&);

// The folder's last save opened and made the new save (not saved).
void OpenAndEdit(SavedWorkTest& t, CVelkDoc& doc, const std::string& folder);

// The three files of a store.
inline constexpr const char* kStoreExtensions[] = {".dir", ".ndx", ".dat"};
// The bytes of the store in a store folder (a document folder's store, a safety copy, a
// backup's store), its three files one after another, and its journal when one waits; none when
// a file is missing.
std::optional<std::string> StoreBytes(const fs::path& storeFolder);
// Every file below a folder with its bytes, but for the lock file a computer takes it with.
std::map<std::string, std::string> FilesBelow(const fs::path& folder);
// The store's data file damaged in place, or cut to half its length.
void FlipAByte(const fs::path& storeFolder);
void CutInHalf(const fs::path& storeFolder);
// The three store files of from over those of to.
void PutStoreFiles(const fs::path& from, const fs::path& to);
// The store files of the store folder from, and its journal, renamed over those of to: the same
// files, as a run that died there would leave them.
void MoveStoreFilesWithJournal(const fs::path& from, const fs::path& to);

// The store of the last save whole in the folder's store, its safety copy or a backup, with the
// last save's document beside it (or, for the copy, in the folder).
bool LastSaveKept(const fs::path& folder, const fs::path& backups, const std::string& store, const std::string& document);
// The same, where the store (its journal included) and the document may lie apart: each part
// of the last save is somewhere to be had, in the folder's store or copy or in a backup (any
// document file of a backup).
bool LastSavePartsKept(const fs::path& folder, const fs::path& backups, const std::string& store,
                       const std::string& document);
// A document's bytes in the folder's document file or the copy's document, or in a backup's
// document file or its copy of the copy's document (where the copy kept the only one).
bool KeptAnywhere(const fs::path& folder, const fs::path& backups, const std::string& document);

// How another process writes a file of a document folder while the document is open there.
enum class OtherWrite {
    InPlace,    // one byte written in place, the file's modification time then set back
    RenamedIn,  // a copy of the file with one byte changed (its times kept) renamed over it
    Mapped,     // one byte changed through a writable shared mapping of the file
};
inline constexpr const char* kOtherWrites[] = {"in place, its time set back", "renamed in", "through a writable mapping"};
// One byte of the file, at offset (inside its length), changed by another process as how says;
// false when that process could not.
[[nodiscard]] bool ChangeByteElsewhere(const fs::path& file, OtherWrite how, uint64_t offset);
// The folder target replaced whole by a copy of from (cp -a), renamed in by another process.
[[nodiscard]] bool SwapFolderElsewhere(const fs::path& from, const fs::path& target);
// The store files of the store folder from written over those of to in place (as cp does: the
// same files, other bytes), by another process.
[[nodiscard]] bool RewriteStoreFilesElsewhere(const fs::path& from, const fs::path& to);

// The folder's store as a run killed in the middle of a change leaves it, its journal waiting
// (made in a copy of the folder, whose store folder this is).
fs::path KilledStore(SavedWorkTest& t, const fs::path& folder);

// A device beside kLast's that no edit touches, for the steps that damage a configuration the
// engineer did not change.
inline const std::string kUntouchedDevice = "RLP 9";
inline const std::string kUntouchedData = "in every save " + std::string(1500, 'u');

// What a save cut inside its safety copy's commit leaves in a copy of the folder lastSave (whose
// last save holds kUntouchedDevice): the document opened, the untouched device's stored
// configuration damaged in place by another process, RLP 1 edited, then Ctrl+S cut once the
// copy's journal holds the commit and only part of it reached the copy's files. Both journals
// wait, and the untouched device is whole only in the copy's. None when no cut point of the
// save leaves that. at: the file change the save is cut at; 0 to find one (set to it), which the
// next call takes again, making the same folder anew (its files made where they lie, as in place).
std::optional<fs::path> CutSaveInCopyCommit(SavedWorkTest& t, const fs::path& lastSave, int64_t& at);

// Each device of expected that found does not hold as expected holds it, unless said names it (in
// one sentence) as holding changes that were not saved, or nothing; what is neither, or nothing.
std::string UnnamedDifferences(const Save& found, const Save& expected, const std::string& said);

// One session: the document in folder opened with every question answered so, then closed.
struct Session {
    bool opened = false;
    std::string found;
    std::string said;
    // The devices it found, as Listed gives them.
    Save listed;
};
Session OpenAndClose(SavedWorkTest& t, const fs::path& folder, int answer);

// The steps cut, one row each: open, save, Save As, close, a send run, a revert, backups, the
// two-saves question and a restore.
extern const Step kSteps[15];
// The row of kSteps whose what is this; a test fails at once on a name that no row has.
const Step& StepNamed(std::string_view what);

// How RunCut's child ended when it was not cut and did not finish.
inline constexpr int64_t kNoNetwork = -4;
// The cut point after the step and what follows it have returned.
inline constexpr int64_t kAtTheEnd = std::numeric_limits<int64_t>::max();

// What a counting run of a step found.
struct Counted {
    int64_t changes = 0;      // all of them, or how the child ended (< 0)
    int64_t stepChanges = 0;  // those of the step itself
    // The names a power loss would have undone once the step had returned, and at the end.
    std::string unsynced;
    // The checks that failed in the child, each where and what, up to where it ended.
    std::string failedChecks;
};

// Runs the step in a child cut at change `at` (0: not cut, counting; kAtTheEnd: cut once all
// has returned); returns the changes made (counting) or how the child ended.
Counted RunCut(SavedWorkTest& t, const Step& step, const std::string& folder, test::CutKind kind, int64_t at);

// Set while the power losses of CutEveryChange are those of a disk that reorders its writes:
// each folder keeps some of its oldest unsynced name changes (none to three, by the cut point and
// the folder) and undoes the later ones, so that a folder's names may be lost while those in a
// folder below it are kept.
extern bool gReorderingDisk;

// CutEveryChange's report when this machine refuses the step its network namespace.
inline const char* const kNoNetworkReport = "\x02";

// Cuts the step at its changes, killed and then as a power loss, and judges each next session.
// What went wrong, or nothing. It runs where it may mount a file system of its own, so it makes
// no test assertions itself.
std::string CutEveryChange(SavedWorkTest& t, const Step& step);

}  // namespace velk
