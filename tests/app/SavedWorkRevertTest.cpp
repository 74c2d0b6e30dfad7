// What a close without saving puts back when the safety copy cannot give all of the last save,
// what an open makes of a store and a copy that both fail their checks, a folder copied after a
// save cut in the copy's commit, what a person put in the copy's folder, the words said on the
// way, and the steps a save takes around damage it finds (SavedWork.h). One table of cases, each
// a session or two that says what went wrong, or nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SavedWork.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "store/DSChecksum.h"
#include "store/DSMgr.h"
#include "support/ScriptedPrompt.h"

namespace velk {
// Its own names: the saved-work tests compile as one unit.
namespace revert_cases {
namespace {

std::string Said()
{
    std::string said;
    for (const std::string& text : test::Prompts().Texts())
        said += text + "\n";
    test::Prompts().Reset();
    return said;
}

// Every prompt answered so while act runs; what was said.
std::string Answered(int answer, const std::function<void()>& act)
{
    test::Prompts().Reset();
    for (int i = 0; i < 16; ++i)
        test::Prompts().AnswerMessage(answer);
    act();
    return Said();
}

// The last save with a device no edit touches.
Save LastWithUntouched()
{
    Save save = kLast;
    save[kUntouchedDevice] = kUntouchedData;
    return save;
}

// The new save of the edits, the untouched device left as it is.
Save NewWithUntouched()
{
    Save save = kNew;
    save[kUntouchedDevice] = kUntouchedData;
    return save;
}

// Where the bytes first lie in a file, plus a little: inside a device's configuration.
std::optional<uint64_t> Inside(const fs::path& file, const std::string& bytes)
{
    const size_t at = ReadBinaryFile(file).value_or("").find(bytes.substr(0, 16));
    if (at == std::string::npos)
        return std::nullopt;
    return at + 40;
}

// A byte of file changed in place by another program, shift bytes from inside the bytes where
// they first lie; false when they are not there or it could not be changed.
bool DamageIn(const fs::path& file, const std::string& bytes, int64_t shift = 0)
{
    const std::optional<uint64_t> at = Inside(file, bytes);
    return at && ChangeByteElsewhere(file, OtherWrite::InPlace, static_cast<uint64_t>(static_cast<int64_t>(*at) + shift));
}

// A folder of the test holding the last save (kLast's, or makeDevices'), the session's backups
// going beside it.
fs::path LastSaveIn(SavedWorkTest& t, const std::string& name, const MakeDevices& makeDevices = {})
{
    const fs::path folder = t.Folder(name);
    t.MakeLastSave(folder, makeDevices);
    t.sessionBackups = folder.string() + "-backups";
    return folder;
}

// The copy's data file's permissions set again (to what they are): its change time moves, so the
// store follows the copy no more, and a save weighs the whole store against it.
void TouchCopy(const fs::path& folder)
{
    const fs::path data = folder / "velkdatastore_copy" / "velkdatastore.dat";
    fs::permissions(data, fs::status(data).permissions());
}

// A folder whose last save a normal close left, its store then replaced by another program with an
// older save's (kOther's) that passes its checks.
fs::path StoreChangedSinceTheClose(SavedWorkTest& t, const std::string& name)
{
    const fs::path older = t.Folder(name + "-older");
    t.MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path folder = LastSaveIn(t, name);
    PutStoreFiles(older / "velkdatastore", folder / "velkdatastore");
    return folder;
}

// The document in folder opened, its backups in the session's backup folder; none when it did not open.
std::unique_ptr<CVelkDoc> Opened(SavedWorkTest& t, const fs::path& folder, std::string& said, int answer = IDOK)
{
    auto doc = t.NewDocument();
    if (!t.sessionBackups.empty())
        t.app.Settings.BackupDirectory = t.sessionBackups;
    bool opened = false;
    said += Answered(answer, [&] { opened = doc->FileOpen(SavedWorkTest::DocIn(folder)); });
    return opened ? std::move(doc) : nullptr;
}

// The ways of leaving a document with edits it does not save.
enum class Leave { CloseNo, NewNo, OpenAnotherNo };
constexpr const char* kLeaves[] = {"Close (or Exit) > No", "File New > No", "Open another > No"};

void LeaveUnsaved(Leave leave, CVelkDoc& doc, const fs::path& another)
{
    switch (leave) {
    case Leave::CloseNo: doc.CloseDocument(); return;
    case Leave::NewNo: doc.FileNew(); return;
    case Leave::OpenAnotherNo: doc.FileOpen(SavedWorkTest::DocIn(another)); return;
    }
}

// How another program changed the safety copy while the document was open.
enum class CopyChange { RecordByte, IndexRemoved, FolderRemoved };
constexpr const char* kCopyChanges[] = {"a byte of a record of the copy", "the copy's index removed",
                                        "the copy folder removed"};

bool ChangeCopy(CopyChange change, const fs::path& copy)
{
    switch (change) {
    case CopyChange::RecordByte: return DamageIn(copy / "velkdatastore.dat", kLast.at("RLP 1"));
    case CopyChange::IndexRemoved: return fs::remove(copy / "velkdatastore.ndx");
    case CopyChange::FolderRemoved: return fs::remove_all(copy) > 0;
    }
    return false;
}

// A close without saving beside a copy another program changed, each way of closing: the next open
// is the last save, or says which devices it could not give back (holding changes not saved, or
// empty). Never the discarded edits shown as the document without a word.
std::string CloseWithoutSavingBesideAChangedCopy(SavedWorkTest& t)
{
    std::string report;
    const fs::path another = t.Folder("another");
    t.MakeLastSave(another, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    t.last = LastWithUntouched();
    int run = 0;
    for (const Leave leave : {Leave::CloseNo, Leave::NewNo, Leave::OpenAnotherNo}) {
        for (const CopyChange change : {CopyChange::RecordByte, CopyChange::IndexRemoved, CopyChange::FolderRemoved}) {
            const std::string what =
                Format("%s, then %s: ", kCopyChanges[static_cast<int>(change)], kLeaves[static_cast<int>(leave)]);
            const fs::path folder = t.Folder(Format("unsaved%d", run++));
            t.MakeLastSave(folder, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, LastWithUntouched()); });
            t.sessionBackups = folder.string() + "-backups";
            std::string said;
            auto doc = Opened(t, folder, said);
            if (!doc) {
                report += what + "the last save did not open\n" + said;
                continue;
            }
            Become(*doc, NewWithUntouched());
            if (!ChangeCopy(change, folder / "velkdatastore_copy")) {
                report += what + "the copy could not be changed\n";
                continue;
            }
            said += Answered(IDNO, [&] { LeaveUnsaved(leave, *doc, another); });
            doc.reset();
            const Session next = OpenAndClose(t, folder, IDYES);
            said += "-- the next open:\n" + next.said;
            const std::string unnamed = next.opened ? UnnamedDifferences(next.listed, t.last, said) : "did not open\n";
            if (!unnamed.empty())
                report += what + unnamed + said;
            // Saved once, what the close could not put back is no more: nothing is said of it.
            if (leave == Leave::CloseNo) {
                std::string saving;
                auto again = Opened(t, folder, saving);
                if (again) {
                    saving += Answered(IDOK, [&] { again->FileSave(); });
                    saving += Answered(IDOK, [&] { again->OnCloseDocument(); });
                }
                const Session after = OpenAndClose(t, folder, IDYES);
                if (!again || after.said.find("last closed") != std::string::npos)
                    report += what + "after a save, the next open still speaks of the close before it\n" + saving +
                              "--\n" + after.said;
            }
        }
    }
    t.last = kLast;
    return report;
}

// Twelve devices of a few blocks each.
Save TwelveDevices()
{
    Save save;
    for (int i = 1; i <= 12; ++i)
        save[Format("RLP %d", i)] = Format("device %d ", i) + std::string(2500 + 100 * i, static_cast<char>('a' + i));
    return save;
}

// The devices whose configuration the store in folder gives whole.
std::vector<std::string> WholeIn(const fs::path& folder, const Save& save)
{
    std::vector<std::string> names;
    for (const auto& [name, data] : save)
        names.push_back(name);
    const auto objects = DSMgr::ReadObjectsIn(folder.string(), "velkdatastore", names);
    std::vector<std::string> whole;
    for (size_t i = 0; i < names.size(); ++i) {
        if (objects[i] && objects[i]->data == save.at(names[i]))
            whole.push_back(names[i]);
    }
    return whole;
}

// The store's index cut to half and a byte of the copy's directory changed (or of a copy record),
// the document closed: the open takes each device's configuration from whichever holds it whole,
// and names those neither does; the next open is the same, and says no damage that is not there.
std::string BothFilesDamagedAtTheOpen(SavedWorkTest& t)
{
    std::string report;
    const Save twelve = TwelveDevices();
    const Save lastBefore = t.last;
    t.last = twelve;
    int run = 0;
    for (const bool copyRecord : {false, true}) {
        const std::string what = copyRecord ? "the store's index cut, a copy record changed: "
                                            : "the store's index cut, the copy's directory changed: ";
        const fs::path folder = t.Folder(Format("both%d", run++));
        t.MakeLastSave(folder, [&twelve](SavedWorkTest&, CVelkDoc& doc) { Become(doc, twelve); });
        t.sessionBackups = folder.string() + "-backups";
        const fs::path index = folder / "velkdatastore" / "velkdatastore.ndx";
        fs::resize_file(index, fs::file_size(index) / 2);
        const fs::path copy = folder / "velkdatastore_copy";
        if (copyRecord) {
            if (!DamageIn(copy / "velkdatastore.dat", twelve.at("RLP 12")))
                return what + "the copy could not be changed\n";
        } else if (!ChangeByteElsewhere(copy / "velkdatastore.dir", OtherWrite::InPlace, 12 + 40 * 3 + 2)) {
            return what + "the copy could not be changed\n";
        }
        std::vector<std::string> whole = WholeIn(folder / "velkdatastore", twelve);
        for (const std::string& name : WholeIn(copy, twelve)) {
            if (std::find(whole.begin(), whole.end(), name) == whole.end())
                whole.push_back(name);
        }
        const Session first = OpenAndClose(t, folder, IDYES);
        const Session second = OpenAndClose(t, folder, IDYES);
        for (const Session* session : {&first, &second}) {
            if (!session->opened) {
                report += what + "did not open\n" + session->said;
                continue;
            }
            for (const std::string& name : whole) {
                if (session->listed.at(name) != twelve.at(name))
                    report += what + name + " is whole in the store or the copy, and opened " +
                              session->listed.at(name).substr(0, 20) + "\n" + first.said + "--\n" + second.said;
            }
            const std::string unnamed = UnnamedDifferences(session->listed, twelve, first.said + second.said);
            if (!unnamed.empty())
                report += what + unnamed + first.said;
        }
        if (second.said.find("which holds the same") != std::string::npos)
            report += what + "the next open says the copy holds the same damage\n" + second.said;
    }
    t.last = lastBefore;
    return report;
}

// A store record damaged while open, Ctrl+S cut in the copy's commit, then the folder copied
// (cp -a), synced (rsync -a, where there is one) or left in place: the next open finishes both
// journals as in place, puts the copy's save back (Yes), and the damaged device is whole again.
std::string ACopiedFolderAfterACutSaveFinishesItsJournals(SavedWorkTest& t)
{
    const fs::path lastSave = t.Folder("cut-last");
    t.MakeLastSave(lastSave, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, LastWithUntouched()); });
    std::string report;
    const bool rsync = std::system("rsync --version > /dev/null 2>&1") == 0;
    int64_t at = 0;
    for (const std::string way : {"in place", "cp -a", "rsync -a"}) {
        if (way == "rsync -a" && !rsync)
            continue;
        const std::optional<fs::path> cut = CutSaveInCopyCommit(t, lastSave, at);
        if (!cut)
            return "no cut point of the save leaves the copy's commit half in its files\n";
        const fs::path folder = t.Folder("cut-" + std::to_string(way.size()));
        fs::remove_all(folder);
        if (way == "in place")
            fs::rename(*cut, folder);
        else if (std::system(Format("%s '%s/' '%s/'", way.c_str(), cut->c_str(), folder.c_str()).c_str()) != 0)
            return way + ": could not copy the folder\n";
        fs::remove_all(*cut);
        t.sessionBackups = folder.string() + "-backups";
        const Session opened = OpenAndClose(t, folder, IDYES);
        const std::string found = opened.listed.count(kUntouchedDevice) ? opened.listed.at(kUntouchedDevice) : "";
        if (!opened.opened || found != kUntouchedData)
            report += way + ": the untouched device opened as " + found.substr(0, 20) + "\n" + opened.said;
        if (opened.said.find("was not replayed") != std::string::npos)
            report += way + ": a journal was kept aside\n" + opened.said;
    }
    return report;
}

// A file a person put in the safety copy's folder stays there through a save (by what changed), a
// Save As into a new folder (the old folder's copy) and into another document's folder (its copy),
// and a close that puts the whole copy back.
std::string APersonsFileInTheCopysFolder(SavedWorkTest& t)
{
    std::string report;
    const std::string notes = "the engineer's notes";
    const auto kept = [&](const fs::path& copy, const std::string& what, const std::string& said) {
        if (ReadBinaryFile(copy / "notes.txt") != notes)
            report += what + ": the file in the copy's folder is gone\n" + said;
    };
    {
        const fs::path folder = t.Folder("person-save");
        t.MakeLastSave(folder);
        std::string said;
        auto doc = Opened(t, folder, said);
        WriteBinaryFile(folder / "velkdatastore_copy" / "notes.txt", notes);
        Become(*doc, kNew);
        said += Answered(IDOK, [&] { doc->FileSave(); });
        kept(folder / "velkdatastore_copy", "Ctrl+S", said);
        said += Answered(IDOK, [&] { doc->OnCloseDocument(); });
        kept(folder / "velkdatastore_copy", "Ctrl+S, then the close", said);
    }
    for (const bool overAnother : {false, true}) {
        const fs::path folder = t.Folder(overAnother ? "person-as-over" : "person-as");
        const fs::path target = t.Folder(overAnother ? "person-target-over" : "person-target");
        t.MakeLastSave(folder);
        if (overAnother)
            t.MakeLastSave(target, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
        else
            fs::create_directories(target);
        const fs::path copy = (overAnother ? target : folder) / "velkdatastore_copy";
        std::string said;
        auto doc = Opened(t, folder, said);
        WriteBinaryFile(copy / "notes.txt", notes);
        test::Prompts().Reset();
        test::Prompts().AnswerDialog([](ModalDialog&) { return IDOK; });
        for (int i = 0; i < 8; ++i)
            test::Prompts().AnswerMessage(IDOK);
        doc->OnSaveDocument(SavedWorkTest::DocIn(target));
        said += Said();
        said += Answered(IDOK, [&] { doc->OnCloseDocument(); });
        kept(copy, overAnother ? "Save As over another document" : "Save As into a new folder", said);
    }
    {
        // The copy replaced by one alike: the close does not vouch for it, and puts it back whole.
        const fs::path folder = t.Folder("person-close");
        t.MakeLastSave(folder);
        std::string said;
        auto doc = Opened(t, folder, said);
        const fs::path copy = folder / "velkdatastore_copy";
        WriteBinaryFile(copy / "notes.txt", notes);
        const fs::path data = copy / "velkdatastore.dat";
        fs::copy_file(data, data.string() + ".alike");
        fs::rename(data.string() + ".alike", data);
        said += Answered(IDOK, [&] { doc->OnCloseDocument(); });
        kept(copy, "a close that puts the whole copy back", said);
        if (fs::exists(folder / "velkdatastore" / "notes.txt"))
            report += "a close that puts the whole copy back: the copy's file went into the store folder\n";
    }
    return report;
}

// After a close that could not put the copy back (its index lost while open, with or without room
// for the copy's recovery backup), the next open does not ask about a run that ended abruptly.
std::string NoCrashQuestionAfterANormalClose(SavedWorkTest& t)
{
    std::string report;
    for (const bool room : {true, false}) {
        const fs::path folder = t.Folder(room ? "closed" : "closed-no-room");
        t.MakeLastSave(folder);
        t.sessionBackups = room ? folder.string() + "-backups" : t.Folder("a-file").string();
        if (!room)
            WriteBinaryFile(t.sessionBackups, "a file where the backup folder should be");
        std::string said;
        auto doc = Opened(t, folder, said);
        Become(*doc, kNew);
        fs::remove(folder / "velkdatastore_copy" / "velkdatastore.ndx");
        said += Answered(IDNO, [&] { doc->CloseDocument(); });
        doc.reset();
        const Session next = OpenAndClose(t, folder, IDYES);
        if (next.said.find("terminated abruptly") != std::string::npos)
            report += std::string(room ? "" : "no room for backups: ") + "the next open asks about a run that ended "
                      "abruptly\n" + said + "--\n" + next.said;
    }
    t.sessionBackups.clear();
    return report;
}

// The store changed by another program after a normal close: the question names the copy, which
// the close left as the last save, as the last save.
std::string TheCopyOfTheLastSaveIsCalledSo(SavedWorkTest& t)
{
    const fs::path folder = StoreChangedSinceTheClose(t, "changed-after-close");
    const Session next = OpenAndClose(t, folder, IDYES);
    if (next.said.find("Do you want") == std::string::npos)
        return "nothing was asked\n" + next.said;
    if (next.said.find("holds the configuration of another save") != std::string::npos ||
        next.said.find("holds the last save") == std::string::npos)
        return "the question does not call the copy the last save\n" + next.said;
    return {};
}

// A store the open found damaged and kept (No to putting the copy's save back), saved: the rebuild
// says the damage was found at the open, not that it came while the document was open.
std::string ARebuildSaysWhenTheDamageWasFound(SavedWorkTest& t)
{
    const fs::path folder = LastSaveIn(t, "damaged-at-open");
    if (!DamageIn(folder / "velkdatastore" / "velkdatastore.dat", kLast.at("RLP 2")))
        return "the store could not be damaged\n";
    std::string said;
    auto doc = Opened(t, folder, said, IDNO);
    if (!doc)
        return "did not open\n" + said;
    doc->Store.WriteDeviceData("RLP 1", kNew.at("RLP 1"));
    doc->SetModifiedFlag();
    const std::string saving = Answered(IDOK, [&] { doc->FileSave(); });
    said += saving;
    said += Answered(IDOK, [&] { doc->OnCloseDocument(); });
    if (saving.find("saved anew") == std::string::npos)
        return "the save did not build the store anew\n" + said;
    if (saving.find("while the document was open") != std::string::npos ||
        saving.find("when the document was opened") == std::string::npos)
        return "the save misplaces when the store was damaged\n" + said;
    return {};
}

// A store record damaged while open, the document closed: the close names the device, keeps the
// damaged store, and says the last save was put back, in one message.
std::string DamageFoundAtTheCloseIsNamed(SavedWorkTest& t)
{
    const fs::path folder = LastSaveIn(t, "damaged-while-open");
    std::string said;
    auto doc = Opened(t, folder, said);
    if (!DamageIn(folder / "velkdatastore" / "velkdatastore.dat", kLast.at("RLP 2")))
        return "the store could not be damaged\n";
    const std::string closing = Answered(IDOK, [&] { doc->CloseDocument(); });
    said += closing;
    doc.reset();
    std::string report;
    if (closing.find("Backup completed succesfully") != std::string::npos ||
        closing.find("cannot be restored as it is") != std::string::npos)
        report += "the close reports a backup alone\n";
    if (closing.find("RLP 2") == std::string::npos || closing.find("last save was put back") == std::string::npos ||
        closing.find("_AUTOSAVE_DAMAGED") == std::string::npos)
        report += "the close does not name the device, the backup and the last save put back\n";
    std::string messages;
    if (t.NextSession(folder, messages) != "the last save")
        report += "the next open is not the last save\n" + messages;
    return report.empty() ? report : report + said;
}

// A panel's edit written, then a byte of one of the data blocks it wrote changed in place by
// another program: Ctrl+S reads back what it takes, puts no damaged block into the copy, and says
// which configuration it took from the last save.
std::string ACommitReadsBackTheBlocksItTakes(SavedWorkTest& t)
{
    const fs::path folder = LastSaveIn(t, "taken");
    std::string said;
    auto doc = Opened(t, folder, said);
    const std::string edit = "written then damaged " + std::string(3000, 'w');
    doc->Store.WriteDeviceData("RLP 1", edit);
    doc->SetModifiedFlag();
    if (!DamageIn(folder / "velkdatastore" / "velkdatastore.dat", edit, 1500))
        return "the store could not be damaged\n";
    said += Answered(IDOK, [&] { doc->FileSave(); });
    said += Answered(IDOK, [&] { doc->OnCloseDocument(); });
    std::string problem;
    if (!CTsxDataStore::CheckStoreFolder(folder / "velkdatastore_copy", problem))
        return "the copy fails its checks after the save (" + problem + ")\n" + said;
    if (said.find("RLP 1") == std::string::npos)
        return "the save did not name the configuration it could not take\n" + said;
    return {};
}

// A copy's save put back at the open (Yes to a store changed since the close) that the guard
// refuses, its recovery backup gone meanwhile: the store is kept beside the copy, which stays the
// last save; the document opens as modified, nothing else is refused, and the next open asks again.
std::string APutBackRefusedKeepsTheStoreBesideTheCopy(SavedWorkTest& t)
{
    const fs::path folder = StoreChangedSinceTheClose(t, "put-back-refused");
    const std::optional<std::string> copy = StoreBytes(folder / "velkdatastore_copy");
    // The backup the put-back makes first goes as soon as it is said to be made.
    class Removing : public test::ScriptedPrompt {
    public:
        explicit Removing(fs::path backups) : backups_(std::move(backups)) {}
        int MessageBox(const std::string& text, unsigned style, const std::string& caption) override
        {
            if (text.find("Backup completed") != std::string::npos)
                fs::remove_all(backups_);
            return ScriptedPrompt::MessageBox(text, style, caption);
        }

    private:
        fs::path backups_;
    };
    auto doc = t.NewDocument();
    t.app.Settings.BackupDirectory = t.sessionBackups;
    Removing removing(t.sessionBackups);
    for (int i = 0; i < 8; ++i)
        removing.AnswerMessage(IDYES);
    Prompt* before = InstallPrompt(&removing);
    const bool opened = doc->FileOpen(SavedWorkTest::DocIn(folder));
    InstallPrompt(before);
    std::string said;
    for (const std::string& text : removing.Texts())
        said += text + "\n";
    removing.Reset();
    std::string report;
    if (!opened)
        report += "the document did not open\n";
    else if (!doc->IsModified())
        report += "the store kept beside the copy does not count as unsaved\n";
    if (said.find("Making the safety copy anew") != std::string::npos)
        report += "the copy was to be made anew\n";
    // The store as it was kept: the older save's configuration (and the empty one the document's
    // open made for a device it lacks).
    if (opened && Listed(*doc).at("RLP 1") != kOther.at("RLP 1"))
        report += "the store was not kept\n";
    if (StoreBytes(folder / "velkdatastore_copy") != copy)
        report += "the copy changed\n";
    said += Answered(IDNO, [&] { doc->CloseDocument(); });
    doc.reset();
    const Session next = OpenAndClose(t, folder, IDNO);
    if (next.said.find("Do you want") == std::string::npos)
        report += "the next open asks nothing\n" + next.said;
    return report.empty() ? report : report + said;
}

// A store record damaged while open, whole in the copy, with a file a person put in the store
// folder: Ctrl+S builds the store anew, keeps the damaged one as it was found in a recovery backup
// named so, and the person's file stays.
std::string ARebuildKeepsTheDamagedStoreAndAPersonsFile(SavedWorkTest& t)
{
    const fs::path folder = LastSaveIn(t, "rebuilt");
    std::string said;
    auto doc = Opened(t, folder, said);
    const fs::path store = folder / "velkdatastore";
    WriteBinaryFile(store / "notes.txt", "the engineer's notes");
    if (!DamageIn(store / "velkdatastore.dat", kLast.at("RLP 2")))
        return "the store could not be damaged\n";
    // Not followed by what changed: the copy's files touched, the save weighs the whole store.
    TouchCopy(folder);
    doc->Store.WriteDeviceData("RLP 1", kNew.at("RLP 1"));
    doc->SetModifiedFlag();
    said += Answered(IDOK, [&] { doc->FileSave(); });
    said += Answered(IDOK, [&] { doc->OnCloseDocument(); });
    std::string report;
    if (said.find("saved anew") == std::string::npos)
        report += "the save did not build the store anew\n";
    if (ReadBinaryFile(store / "notes.txt") != "the engineer's notes")
        report += "the person's file in the store folder is gone\n";
    // The store as it was found: RLP 2 damaged, the edit in.
    bool keptDamaged = false;
    for (const fs::path& backup : BackupFoldersIn(t.sessionBackups)) {
        std::string problem;
        const bool named = backup.filename().string().ends_with("_AUTOSAVE_DAMAGED");
        const bool damaged = named && !CTsxDataStore::CheckStoreFolder(backup / "velkdatastore", problem) &&
                             problem.find("RLP 2") != std::string::npos;
        const auto edit = DSMgr::ReadObjectsIn((backup / "velkdatastore").string(), "velkdatastore", {"RLP 1"});
        keptDamaged = keptDamaged || (damaged && edit[0] && edit[0]->data == kNew.at("RLP 1"));
    }
    if (!keptDamaged)
        report += "the damaged store is not kept as it was found in a backup named so\n";
    return report.empty() ? report : report + said;
}

// The last save in a folder of the test, RLP 2's stored configuration damaged and no copy beside
// it, opened: the open makes the copy of the store as it finds it, so that the last save holds the
// damage alike. None (why in said) where it could not be made so.
std::unique_ptr<CVelkDoc> OpenedWithDamageAlike(SavedWorkTest& t, const std::string& name, std::string& said)
{
    const fs::path folder = LastSaveIn(t, name);
    if (!DamageIn(folder / "velkdatastore" / "velkdatastore.dat", kLast.at("RLP 2"), -30)) {
        said += "the store could not be damaged\n";
        return nullptr;
    }
    fs::remove_all(folder / "velkdatastore_copy");
    std::unique_ptr<CVelkDoc> doc = Opened(t, folder, said);
    if (!doc)
        said += "did not open\n";
    return doc;
}

// A store that fails its checks with no copy beside it: the open makes the copy of it, damage and
// all. An edit of another device, saved with the whole store weighed: the save goes through and
// says the damage went in as the last save holds it.
std::string DamageHeldAlikeGoesIntoTheSave(SavedWorkTest& t)
{
    std::string said;
    auto doc = OpenedWithDamageAlike(t, "alike", said);
    if (!doc)
        return said;
    TouchCopy(t.Folder("alike"));
    doc->Store.WriteDeviceData("RLP 1", kNew.at("RLP 1"));
    doc->SetModifiedFlag();
    bool saved = false;
    const std::string saving = Answered(IDOK, [&] { saved = doc->FileSave(); });
    said += saving + Answered(IDOK, [&] { doc->OnCloseDocument(); });
    if (!saved)
        return "the save was refused\n" + said;
    if (saving.find("as in the last save") == std::string::npos)
        return "the save did not say the damage went in as the last save holds it\n" + said;
    return {};
}

// A last save that holds RLP 2's configuration damaged (the open found the store so, with no copy,
// and made the copy of it), and while open, an edit, then another record of RLP 2 damaged in the
// copy by another program: the same words, "the stored configuration of RLP 2 is damaged", but
// other damage than the last save's. The close knows it by what it is: it does not take the copy
// for the last save as it is, says only what is true, and the edit does not open unsaid.
std::string OtherDamageInWordsAlike(SavedWorkTest& t)
{
    const fs::path folder = t.Folder("words-alike");
    std::string said;
    auto doc = OpenedWithDamageAlike(t, "words-alike", said);
    if (!doc)
        return said;
    Save lastSave;
    said += Answered(IDOK, [&] { lastSave = Listed(*doc); });
    doc->Store.WriteDeviceData("RLP 1", kNew.at("RLP 1"));
    doc->SetModifiedFlag();
    // RLP 2's header record in the copy: its first block names it.
    const fs::path copyData = folder / "velkdatastore_copy" / "velkdatastore.dat";
    const size_t header = ReadBinaryFile(copyData).value_or("").find(std::string("RLP 2m") + '\0');
    if (header == std::string::npos || !ChangeByteElsewhere(copyData, OtherWrite::InPlace, header + 40))
        return "the copy could not be damaged\n";
    said += Answered(IDNO, [&] { doc->CloseDocument(); });
    doc.reset();
    const Session next = OpenAndClose(t, folder, IDYES);
    said += "-- the next open:\n" + next.said;
    std::string report;
    if (said.find("passes its checks") != std::string::npos)
        report += "a datastore that fails its checks was said to pass them\n";
    if (next.opened)
        report += UnnamedDifferences(next.listed, lastSave, said);
    return report.empty() ? report : report + said;
}

// The seal of the close turned into one the program of the earlier make wrote: the six readings,
// then (where the two failed their checks alike) what they failed in the engineer's words.
void SealAsTheEarlierMake(const fs::path& copy, const std::string& damageWords)
{
    const std::string seal = ReadBinaryFile(copy / "velkdatastore.seal").value_or("");
    constexpr size_t kReadings = 8 + 6 * 44;
    std::string earlier = seal.substr(0, kReadings);
    if (!damageWords.empty()) {
        for (int shift = 24; shift >= 0; shift -= 8)
            earlier.push_back(static_cast<char>((damageWords.size() >> shift) & 0xFF));
        earlier += damageWords;
    }
    const uint32_t crc = Crc32(earlier.data(), earlier.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        earlier.push_back(static_cast<char>((crc >> shift) & 0xFF));
    WriteBinaryFile(copy / "velkdatastore.seal", earlier);
}

// Folders a close of the earlier make sealed, whole and with damage both hold alike, open as they
// did: nothing asked, nothing made anew, and the damage said as it was.
std::string SealsOfTheEarlierMakeOpenAsBefore(SavedWorkTest& t)
{
    std::string report;
    for (const bool damaged : {false, true}) {
        const fs::path folder = LastSaveIn(t, damaged ? "earlier-seal-damaged" : "earlier-seal");
        if (damaged) {
            // The copy made of a store that fails its checks, then closed.
            if (!DamageIn(folder / "velkdatastore" / "velkdatastore.dat", kLast.at("RLP 2"), -30))
                return "the store could not be damaged\n";
            fs::remove_all(folder / "velkdatastore_copy");
            OpenAndClose(t, folder, IDOK);
        }
        SealAsTheEarlierMake(folder / "velkdatastore_copy",
                             damaged ? "the stored configuration of RLP 2 is damaged" : std::string());
        const std::optional<std::string> copy = StoreBytes(folder / "velkdatastore_copy");
        const Session next = OpenAndClose(t, folder, IDNO);
        const std::string what = damaged ? "damaged alike: " : "whole: ";
        if (!next.opened || next.said.find("Do you want") != std::string::npos ||
            next.said.find("terminated abruptly") != std::string::npos)
            report += what + "the folder did not open as sealed\n" + next.said;
        if (StoreBytes(folder / "velkdatastore_copy") != copy)
            report += what + "the copy was made anew\n" + next.said;
        if (damaged != (next.said.find("fails its checks (the stored configuration of RLP 2 is damaged), and so does its "
                                       "safety copy") != std::string::npos))
            report += what + "the damage sealed was not said as it was\n" + next.said;
    }
    return report;
}

}  // namespace

TEST_F(SavedWorkTest, WhatACloseOrAnOpenCannotGiveBackIsSaid)
{
    const struct {
        const char* what;
        std::function<std::string(SavedWorkTest&)> run;
    } rows[] = {
        {"a close without saving beside a copy changed while open", CloseWithoutSavingBesideAChangedCopy},
        {"a store and a copy damaged in different files at the open", BothFilesDamagedAtTheOpen},
        {"a folder copied after a save cut in the copy's commit", ACopiedFolderAfterACutSaveFinishesItsJournals},
        {"a person's file in the copy's folder", APersonsFileInTheCopysFolder},
        {"the question after an abrupt end only after a run that did not close", NoCrashQuestionAfterANormalClose},
        {"the copy of the last save called so", TheCopyOfTheLastSaveIsCalledSo},
        {"a rebuild says when the damage was found", ARebuildSaysWhenTheDamageWasFound},
        {"damage found at the close named", DamageFoundAtTheCloseIsNamed},
        {"a byte-range commit reads back the blocks it takes", ACommitReadsBackTheBlocksItTakes},
        {"a put-back the guard refuses keeps the store beside the copy", APutBackRefusedKeepsTheStoreBesideTheCopy},
        {"a rebuild keeps the damaged store and a person's file", ARebuildKeepsTheDamagedStoreAndAPersonsFile},
        {"damage held alike goes into the save", DamageHeldAlikeGoesIntoTheSave},
        {"other damage in the same words is known for what it is", OtherDamageInWordsAlike},
        {"seals of the earlier make open as before", SealsOfTheEarlierMakeOpenAsBefore},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        sessionBackups.clear();
        EXPECT_EQ(row.run(*this), "") << row.what;
        test::Prompts().Reset();
    }
}

}  // namespace revert_cases
}  // namespace velk
