#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/document/StoreAccess.h"
#include "store/TsxDataStore.h"

namespace velk {

// The document's data store as the folder's jobs (the safety copy, the backups, the restore, the
// open's questions) reach it: the store's safety copy is the folder "velkdatastore_copy" beside
// the store under each root. The steps that destroy (the commit over the copy, the revert to it,
// its removal) go only under the save guard's permit for the copy or the store.
class DocumentStore : public StoreAccess {
public:
    // The store must outlive this object.
    explicit DocumentStore(CTsxDataStore& store) : store_(store) {}

    std::string GetRootDirectory() override { return store_.GetRootDirectory(); }
    void CloseStore() override;
    void CloseStoreToReplace() override;
    void OpenStore(const std::string& root) override;
    bool StoreFilesInPlace() override { return store_.StoreFilesInPlace(); }
    bool MarkCopyEqual(const std::string& root) override;
    bool IsCopyEqual(const std::string& root) override;
    bool CopyVouched(const std::string& root) override;
    bool StoreFollowed(const std::string& root) override { return store_.StoreFollowed(root); }
    bool CopyReadEqual(const std::string& root) override;
    bool UpdateCopy(const std::string& root, const std::string* document, const SavePermit& permit) override;
    bool RevertToCopy(const std::string& root, const SavePermit& permit) override;
    CTsxDataStore::CopySealed SealCopy(const std::string& root) override;
    CTsxDataStore::CopySeal TakeCopySeal(const std::string& root, bool leaveOnDisk) override;
    std::vector<std::filesystem::path> FinishLeftJournals(const std::string& root) override;
    bool DiscardCopy(const std::string& root, const SavePermit& permit) override;
    DSDamage SurveyStoreFolder(const std::filesystem::path& folder) override
    {
        return store_.SurveyStoreFolderHere(folder);
    }
    std::optional<std::string> CopyDocument(const std::filesystem::path& copyFolder) override
    {
        return store_.CopyDocument(copyFolder);
    }
    void DropEditCopies() override { store_.DeleteEditCopies(); }
    CTsxDataStore::CommitWeighing WeighAgainstCopy(const std::string& root) override
    {
        return store_.WeighAgainstCopy(root, SafetyCopyOf(root));
    }
    bool RebuildStore(const std::string& root, const std::filesystem::path& into, LastSaveFallback& lastSave,
                      std::vector<std::string>& failed, std::error_code& cause) override
    {
        return store_.RebuildStore(root, into.string() + "/", lastSave, &failed, &cause) != 0;
    }
    DSDamage CopyDamage(const std::string& root) override;
    void SetCopyDamage(const std::string& root, const DSDamage& damage) override;
    bool SealedCopyWasLastSave(const std::string&) override { return store_.SealedCopyWasLastSave(); }
    std::optional<std::vector<std::string>> ObjectsChangedSinceCopy(const std::string& root) override
    {
        return store_.ObjectsChangedSinceCopy(root);
    }
    bool RevertRecordByRecord(const std::string& root, const std::filesystem::path& into,
                              const std::optional<std::vector<std::string>>& changed, RecordRevert& revert,
                              std::vector<std::string>& failed, std::error_code& cause) override
    {
        return store_.RevertRecordByRecord(root, SafetyCopyOf(root), into.string() + "/", changed, revert, &failed,
                                           &cause) != 0;
    }
    bool MergeWithCopy(const std::string& root, const std::filesystem::path& into, std::vector<std::string>& fromCopy,
                       std::vector<std::string>& fromNeither, bool planOnly, std::vector<std::string>& failed,
                       std::error_code& cause) override
    {
        return store_.MergeWithCopy(root, SafetyCopyOf(root), into.string() + "/", fromCopy, fromNeither, planOnly,
                                    &failed, &cause) != 0;
    }
    DSDamage FoundAtOpen(const std::string& root) override;
    void SetFoundAtOpen(const std::string& root, const DSDamage& damage) override;

private:
    static std::filesystem::path SafetyCopyOf(const std::string& root);
    // The folder of a root as the damage known is kept by.
    static std::string KeyOf(const std::string& root);

    CTsxDataStore& store_;
    // What each root's store and copy were last known to fail of their checks alike: the store's
    // own knowledge follows one root at a time (the open document's), and a Save As moves it on
    // while the old folder's revert is still to come.
    std::map<std::string, DSDamage> damage_;
    // What each root's open found its store failing.
    std::map<std::string, DSDamage> foundAtOpen_;
};

}  // namespace velk
