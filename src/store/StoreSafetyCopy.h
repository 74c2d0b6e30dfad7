#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

class DSChangeLog;
class DSCopyKeeper;

// The safety copy of the data store: a copy of the store's folder in a folder of its own
// (copyFolder) that the document keeps beside the store, with the document saved together with
// it. A store is named by its folder (storeFolder) and its name, which is also its container's
// name in the copy's folder.
//
// Once the copy is marked equal to the store, the store's manager tells ChangeLog() what each
// commit changed, so that bringing the copy up to date, or the store back to the copy, costs
// what changed and not the store's size (DSCopyKeeper); each such step is one durable step of the
// folder it writes, whole or not at all. What cannot be vouched for (the copy or the store
// replaced or written behind its back, a step that failed) answers false: the caller then
// copies whole and marks the copy afresh.
//
// Not locked: its owner, the data-store front end, calls it only under its own lock, the one
// under which the store's manager tells the change log of its commits. One lock for both keeps
// a commit from landing between a look at the log and the step that goes by it. The change log
// must outlive the manager that is told of it.
class CStoreSafetyCopy {
public:
    enum class CopySeal {
        None,     // no seal: the copy was not left by a close
        Matches,  // taken away, durably, and the two marked equal: nothing to copy
        Stale,    // a file of the copy was written since the seal: the copy is to be made afresh
        StoreChanged,  // the copy is as sealed, the store was written or removed since
    };

    CStoreSafetyCopy();
    // Lets go of the copy's files (Release).
    ~CStoreSafetyCopy();
    CStoreSafetyCopy(const CStoreSafetyCopy&) = delete;
    CStoreSafetyCopy& operator=(const CStoreSafetyCopy&) = delete;

    // The log the store's manager tells its commits to (DSMgr::DSSetChangeLog).
    DSChangeLog& ChangeLog();

    // The store (closed) and the copy hold the same bytes now.
    bool MarkEqual(const std::string& storeFolder, const std::filesystem::path& copyFolder, const std::string& name);
    bool IsEqual(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                 const std::string& name) const;
    // The copy brought to the store's committed bytes, the store open or not; with a document,
    // that becomes the copy's in the same step.
    bool Update(const std::string& storeFolder, const std::filesystem::path& copyFolder, const std::string& name,
                const std::string* document);
    // The store (closed) brought back to the copy.
    bool Revert(const std::string& storeFolder, const std::filesystem::path& copyFolder, const std::string& name);
    // The copy's files let go of, durable.
    void Release();
    // The two (closed, known equal) sealed for the next open.
    bool Seal(const std::string& storeFolder, const std::filesystem::path& copyFolder, const std::string& name);
    CopySeal TakeSeal(const std::string& storeFolder, const std::filesystem::path& copyFolder, const std::string& name);
    // The copy's folder removed, set aside under another name first.
    bool Discard(const std::filesystem::path& copyFolder);

    // The copy's document, once its files are let go of and what a process that died left half
    // done in its folder is finished; none when it has none or it cannot be read.
    std::optional<std::string> Document(const std::filesystem::path& copyFolder, const std::string& name);
    // The document made the copy's, whole or not at all, for a copy whose container does not
    // change with it. error says why it failed: the first change the system refused.
    static bool SetDocument(const std::filesystem::path& copyFolder, const std::string& name, std::string_view document,
                            std::error_code& error);
    static bool IsDocumentFile(const std::string& fileName, const std::string& name);
    // Whether the copy's document is the one its binding names (DSCopyDocument::DocumentIsBound).
    static bool IsDocumentBound(const std::filesystem::path& copyFolder, const std::string& name);
    // Whether the store in the folder is whole (see DSContainer::CheckFolder). Reads only.
    static bool CheckStoreFolder(const std::filesystem::path& folder, const std::string& name, std::string& problem);
    // What the journals of a process that died left in the store's folder and the copy's,
    // finished; true when nothing was left or all of it was finished.
    static bool FinishLeftJournals(const std::string& storeFolder, const std::filesystem::path& copyFolder,
                                   const std::string& name);

private:
    // Behind a pointer, so that the front end's users see none of the store's file headers.
    std::unique_ptr<DSCopyKeeper> keeper_;
};
