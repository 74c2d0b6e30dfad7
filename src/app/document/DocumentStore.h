#pragma once

#include <filesystem>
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
    bool MarkCopyEqual(const std::string& root) override;
    bool IsCopyEqual(const std::string& root) override;
    bool CopyVouched(const std::string& root) override;
    bool CopyReadEqual(const std::string& root) override;
    bool UpdateCopy(const std::string& root, const std::string* document, const SavePermit& permit) override;
    bool RevertToCopy(const std::string& root, const SavePermit& permit) override;
    CTsxDataStore::CopySealed SealCopy(const std::string& root) override;
    CTsxDataStore::CopySeal TakeCopySeal(const std::string& root, bool leaveOnDisk) override;
    std::vector<std::filesystem::path> FinishLeftJournals(const std::string& root) override;
    bool DiscardCopy(const std::string& root, const SavePermit& permit) override;
    bool CheckStoreFolder(const std::filesystem::path& folder, std::string& problem) override
    {
        return store_.CheckStoreFolderHere(folder, problem);
    }
    std::optional<std::string> CopyDocument(const std::filesystem::path& copyFolder) override
    {
        return store_.CopyDocument(copyFolder);
    }
    void DropEditCopies() override { store_.DeleteEditCopies(); }

private:
    static std::filesystem::path SafetyCopyOf(const std::string& root);

    CTsxDataStore& store_;
};

}  // namespace velk
