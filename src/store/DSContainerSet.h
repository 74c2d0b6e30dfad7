#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "store/DSContainer.h"

// The containers under one base folder, each opened once and shared by reference count. A
// container NAME is the folder <base>/NAME holding NAME.dir, NAME.ndx and NAME.dat; the name
// is used as given on disk and without regard to case for the cache. No operation takes a
// lock: the owner (a DSMgr client) keeps callers apart.
class DSContainerSet {
public:
    DSContainerSet() = default;
    ~DSContainerSet();
    DSContainerSet(const DSContainerSet&) = delete;
    DSContainerSet& operator=(const DSContainerSet&) = delete;

    // The folder, with a "/" appended when it lacks one. An empty text leaves no base folder,
    // and then no container can be created or opened.
    bool SetBaseDirectory(const std::string& directory);
    const std::string& BaseDirectory() const { return base_; }

    // Where the changes of its containers are told from now on; not owned.
    void SetChangeLog(DSChangeLog* log);

    bool ContainerExists(std::string_view name) const;
    bool IsContainerOpen(std::string_view name) const;
    // Creates the folder and the three files with their headers, and closes them again. Fails
    // for an empty name or when the folder exists (also empty).
    bool CreateContainer(std::string_view name);
    // Containers created from now on are made without syncing anything: for a base folder that
    // is no store's place until its owner syncs what it wrote and renames it into place.
    void CreateUnsynced() { unsyncedCreation_ = true; }
    // Deletes the three files and the folder; fails while the container is open.
    bool DeleteContainer(std::string_view name);
    // The open container (its reference count raised), or nullptr. A missing file of an
    // existing folder is created empty. Fails when the files are held elsewhere.
    DSContainer* OpenContainer(std::string_view name);
    // One reference less; the last closes the files and destroys the container.
    void CloseContainer(DSContainer* container, DSContainer::Closing closing = DSContainer::Closing::Durable);
    // Closes every container whatever its count and clears the base folder.
    void CloseAllContainers();

private:
    std::string Folder(std::string_view name) const;

    std::string base_;
    DSChangeLog* log_ = nullptr;
    bool unsyncedCreation_ = false;
    std::map<std::string, std::unique_ptr<DSContainer>> containers_;
};
