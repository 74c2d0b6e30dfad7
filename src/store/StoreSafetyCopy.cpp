/*
 * Forwards the safety copy's operations to the classes that carry them out, turning the copy
 * folder's path into a plain string on the way. The working state sits in one keeper made with the
 * object: its change log is handed out by reference, so whoever is told of the log must not use it
 * after this object is gone. Operations on the document, on left journals and on a store's folder
 * go to static functions instead. Reading the document is the one of these that also touches the
 * keeper, which must first let go of the copy's files.
 */
#include "store/StoreSafetyCopy.h"

#include "store/DSContainer.h"
#include "store/DSCopyDocument.h"
#include "store/DSCopyKeeper.h"
#include "store/DSFile.h"

CStoreSafetyCopy::CStoreSafetyCopy() : keeper_(std::make_unique<DSCopyKeeper>()) {}

// Defaulted here and not in the header, because destroying the unique_ptr needs DSCopyKeeper as a
// complete type and the header only declares it.
CStoreSafetyCopy::~CStoreSafetyCopy() = default;

DSChangeLog& CStoreSafetyCopy::ChangeLog()
{
    return keeper_->Log();
}

bool CStoreSafetyCopy::MarkEqual(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                                 const std::string& name)
{
    return keeper_->MarkEqual(storeFolder, copyFolder.string(), name);
}

bool CStoreSafetyCopy::IsEqual(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                               const std::string& name) const
{
    return keeper_->IsEqual(storeFolder, copyFolder.string(), name);
}

bool CStoreSafetyCopy::Update(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                              const std::string& name, const std::string* document)
{
    return keeper_->UpdateCopy(storeFolder, copyFolder.string(), name, document);
}

bool CStoreSafetyCopy::Revert(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                              const std::string& name)
{
    return keeper_->RevertContainer(storeFolder, copyFolder.string(), name);
}

void CStoreSafetyCopy::Release()
{
    keeper_->Release();
}

bool CStoreSafetyCopy::Seal(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                            const std::string& name)
{
    return keeper_->Seal(storeFolder, copyFolder.string(), name);
}

CStoreSafetyCopy::CopySeal CStoreSafetyCopy::TakeSeal(const std::string& storeFolder,
                                                      const std::filesystem::path& copyFolder, const std::string& name)
{
    switch (keeper_->TakeSeal(storeFolder, copyFolder.string(), name)) {
    case DSCopyKeeper::SealFound::Matches: return CopySeal::Matches;
    case DSCopyKeeper::SealFound::Stale: return CopySeal::Stale;
    case DSCopyKeeper::SealFound::StoreChanged: return CopySeal::StoreChanged;
    // Leaves the switch for the return below it, so that the function has an answer on every path.
    case DSCopyKeeper::SealFound::None: break;
    }
    return CopySeal::None;
}

bool CStoreSafetyCopy::Discard(const std::filesystem::path& copyFolder)
{
    return keeper_->Discard(copyFolder.string());
}

std::optional<std::string> CStoreSafetyCopy::Document(const std::filesystem::path& copyFolder, const std::string& name)
{
    keeper_->Release();
    return DSCopyDocument::Settle(copyFolder.string(), name);
}

bool CStoreSafetyCopy::SetDocument(const std::filesystem::path& copyFolder, const std::string& name,
                                   std::string_view document, std::error_code& error)
{
    // The failure record is shared by the file layer's callers, so it is cleared first: otherwise
    // an older failure could be given as the reason for this one.
    DSFile::ResetFirstFailure();
    if (DSCopyDocument::Replace(copyFolder.string(), name, document))
        return true;
    // When no failure was recorded, io_error stands in, so that a false return does not come with
    // an error that reads as success.
    error = DSFile::FirstFailure() ? DSFile::FirstFailure() : std::make_error_code(std::errc::io_error);
    return false;
}

bool CStoreSafetyCopy::IsDocumentBound(const std::filesystem::path& copyFolder, const std::string& name)
{
    return DSCopyDocument::DocumentIsBound(copyFolder.string(), name);
}

bool CStoreSafetyCopy::IsDocumentFile(const std::string& fileName, const std::string& name)
{
    return DSCopyDocument::IsOurs(fileName, name);
}

bool CStoreSafetyCopy::CheckStoreFolder(const std::filesystem::path& folder, const std::string& name,
                                        std::string& problem)
{
    return DSContainer::CheckFolder(folder.string(), name, problem);
}

bool CStoreSafetyCopy::FinishLeftJournals(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                                          const std::string& name)
{
    // The store's result is kept and the copy's call stands left of the &&, so the copy's journal
    // is tried even when the store's could not be finished.
    const bool store = DSCopyKeeper::FinishJournal(storeFolder, name);
    return DSCopyKeeper::FinishJournal(copyFolder.string(), name) && store;
}
