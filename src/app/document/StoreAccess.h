#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/document/SavePermit.h"
#include "store/TsxDataStore.h"

namespace velk {

// What the safety copy and the backups need of the document's data store.
class StoreAccess {
public:
    virtual ~StoreAccess() = default;
    // The folder that holds the store, with its trailing separator.
    virtual std::string GetRootDirectory() = 0;
    // Closes the store and the store client.
    virtual void CloseStore() = 0;
    // The same, for a store whose folder is replaced whole next by its safety copy.
    virtual void CloseStoreToReplace() = 0;
    // Opens the store "velkdatastore" under the root (created when missing).
    virtual void OpenStore(const std::string& root) = 0;
    // Whether the open store's files are still the ones at their names (none replaced or
    // removed by another program since it opened); true with none open.
    virtual bool StoreFilesInPlace() = 0;

    // The safety copy kept by what changed (CTsxDataStore's safety copy, for the copy folder
    // beside the store under root). A store that does not follow its changes answers false
    // and finds no seal: the safety copy is then made whole every time. Every method is
    // required, so that a store (or a test's) says what it does for each.
    virtual bool MarkCopyEqual(const std::string& root) = 0;
    virtual bool IsCopyEqual(const std::string& root) = 0;
    // Whether the store holds the copy's bytes but for the changes made since they were marked
    // equal: what RevertToCopy takes back.
    virtual bool CopyVouched(const std::string& root) = 0;
    // Whether the store holds the bytes it held when it was last marked equal with its copy but
    // for the changes made since, whatever became of the copy.
    virtual bool StoreFollowed(const std::string& root) = 0;
    // Whether the store (closed) and the copy hold the same bytes, as read.
    virtual bool CopyReadEqual(const std::string& root) = 0;
    // The commit over the copy: the permit must cover the copy. With a document, it becomes the
    // copy's in the same step.
    virtual bool UpdateCopy(const std::string& root, const std::string* document, const SavePermit& permit) = 0;
    // The permit must cover the store.
    virtual bool RevertToCopy(const std::string& root, const SavePermit& permit) = 0;
    virtual CTsxDataStore::CopySealed SealCopy(const std::string& root) = 0;
    // With leaveOnDisk the seal stays for SafetyCopyFolder::DropSeal.
    virtual CTsxDataStore::CopySeal TakeCopySeal(const std::string& root, bool leaveOnDisk = false) = 0;
    // The journals a run that died left in the store and the copy finished (one written for
    // other files kept aside instead, and said): the folders whose journal was replayed.
    virtual std::vector<std::filesystem::path> FinishLeftJournals(const std::string& root) = 0;
    // The document kept with the copy in copyFolder (CTsxDataStore::CopyDocument); none where
    // the store keeps none.
    virtual std::optional<std::string> CopyDocument(const std::filesystem::path& copyFolder) = 0;
    // What a check of the store in folder (the store's own folder or a copy's) finds, by what
    // it is (CTsxDataStore::SurveyStoreFolderHere); every decision compares these values.
    virtual DSDamage SurveyStoreFolder(const std::filesystem::path& folder) = 0;
    // Whether the store in folder is whole; problem says what was found, in the engineer's words
    // (for what is shown).
    bool CheckStoreFolder(const std::filesystem::path& folder, std::string& problem)
    {
        const DSDamage found = SurveyStoreFolder(folder);
        problem = CTsxDataStore::DamageText(found);
        return found.Sound();
    }
    // Removes the safety copy (the permit must cover it); false when the store does not do it
    // itself.
    virtual bool DiscardCopy(const std::string& root, const SavePermit& permit) = 0;
    // What opening the store again does after a save that kept it open: its edit copies go.
    virtual void DropEditCopies() = 0;

    // A save that copies the store whole weighs it against the copy first, record by record
    // (CTsxDataStore::WeighAgainstCopy); the store is closed.
    virtual CTsxDataStore::CommitWeighing WeighAgainstCopy(const std::string& root) = 0;
    // The store under root (closed) built anew under the folder into, object by object, what
    // it cannot give taken from lastSave (CTsxDataStore::RebuildStore); false, with failed and
    // cause, where an object could not be copied.
    virtual bool RebuildStore(const std::string& root, const std::filesystem::path& into, LastSaveFallback& lastSave,
                              std::vector<std::string>& failed, std::error_code& cause) = 0;
    // What is known against the store and its copy, marked equal (CTsxDataStore::CopyDamage):
    // what both fail of their checks, and what a close could not put back; none when nothing,
    // or where the store keeps no such knowledge.
    virtual DSDamage CopyDamage(const std::string& root) = 0;
    virtual void SetCopyDamage(const std::string& root, const DSDamage& damage) = 0;
    // Whether the seal an open last took said its copy was the last save the closing run knew.
    virtual bool SealedCopyWasLastSave(const std::string& root) = 0;

    // The objects of the store under root whose records changed since the store and its copy were
    // last the same (the last save): none where that is not known (the store was not followed).
    virtual std::optional<std::vector<std::string>> ObjectsChangedSinceCopy(const std::string& root) = 0;
    // The store under root (closed) put back to its copy record by record, built anew under the
    // folder into (CTsxDataStore::RevertRecordByRecord); false, with failed and cause, where an
    // object could not be written.
    virtual bool RevertRecordByRecord(const std::string& root, const std::filesystem::path& into,
                                      const std::optional<std::vector<std::string>>& changed, RecordRevert& revert,
                                      std::vector<std::string>& failed, std::error_code& cause) = 0;
    // The store under root (closed), beside a copy that fails its checks as it does, built anew
    // under the folder into from whichever holds each object whole (CTsxDataStore::MergeWithCopy).
    // With planOnly, the lists alone.
    virtual bool MergeWithCopy(const std::string& root, const std::filesystem::path& into,
                               std::vector<std::string>& fromCopy, std::vector<std::string>& fromNeither, bool planOnly,
                               std::vector<std::string>& failed, std::error_code& cause) = 0;
    // What the open found its store failing, kept for what the document later says of it (a save
    // that builds the store anew says whether the damage is newer); none when nothing.
    virtual DSDamage FoundAtOpen(const std::string& root) = 0;
    virtual void SetFoundAtOpen(const std::string& root, const DSDamage& damage) = 0;
};

// The document file that goes with a store's state: a commit keeps its bytes with the safety
// copy, so that a revert puts back the document of the same save at path.
struct DocumentFile {
    std::string path;        // the ".vlk" path (drive form or POSIX); empty: none
    std::string_view bytes;  // a commit's document
};

}  // namespace velk
