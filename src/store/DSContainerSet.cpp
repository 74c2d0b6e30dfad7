/*
 * Maps container names to folders under one base folder and shares each open container through a
 * map keyed by its case-folded name. OpenContainer hands out a raw pointer and counts it; the
 * CloseContainer call that brings the count to zero closes the files and destroys the object.
 * Creation and deletion work on the disk alone and leave the map as it is. The base folder must be
 * set first, since creating and opening both fail without one.
 */
#include "store/DSContainerSet.h"

#include <filesystem>
#include <system_error>

#include "store/DSFile.h"
#include "store/DSFormat.h"
#include "store/WorkingNames.h"

namespace ds = velk::dsformat;
namespace fs = std::filesystem;

DSContainerSet::~DSContainerSet()
{
    CloseAllContainers();
}

bool DSContainerSet::SetBaseDirectory(const std::string& directory)
{
    base_ = directory;
    // Folder joins by plain concatenation, so "/data/db" is kept as "/data/db/". An empty text
    // stays empty, because a slash added to it would name the root of the file system.
    if (!base_.empty() && base_.back() != '/')
        base_ += '/';
    return true;
}

std::string DSContainerSet::Folder(std::string_view name) const
{
    return base_ + std::string(name);
}

bool DSContainerSet::ContainerExists(std::string_view name) const
{
    std::error_code error;
    // An empty name would yield the base folder itself, which may well exist. With the error code
    // given, a failed lookup counts as not existing instead of throwing.
    return !name.empty() && !base_.empty() && fs::exists(Folder(name), error);
}

bool DSContainerSet::IsContainerOpen(std::string_view name) const
{
    return containers_.count(ds::FoldCase(name)) != 0;
}

namespace {

constexpr const char* kFileExtensions[] = {".jnl", ".dir", ".ndx", ".dat"};

// Removes a container's files and its folder, the journal first: left beside files that are
// gone, the next open would replay it into new empty ones.
void RemoveContainerFolder(const std::string& folder, std::string_view name)
{
    std::error_code error;
    if (!fs::exists(folder, error))
        return;
    const std::string files = folder + "/" + std::string(name);
    for (const char* extension : kFileExtensions) {
        if (fs::exists(files + extension, error))
            DSFile::RemoveFile(files + extension);
    }
    DSFile::RemoveFolder(folder);
}

std::string ParentFolder(const std::string& path)
{
    std::string folder = path;
    // The parent of "/a/b/" would come out as "/a/b", so trailing slashes go first and the result
    // is "/a". A lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return fs::path(folder).parent_path().string();
}

}  // namespace

// The container is made whole in a folder of a passing name, durable, and then renamed into
// place: a container folder is either missing or holds its three files with their headers.
bool DSContainerSet::CreateContainer(std::string_view name)
{
    if (name.empty() || base_.empty() || ContainerExists(name))
        return false;
    const std::string folder = Folder(name);
    const std::string making = base_ + "." + std::string(name) + velk::working::kStagedSuffix;
    RemoveContainerFolder(making, name);  // left by an earlier attempt
    std::error_code error;
    // Asked before MakeFolder, which may bring the base folder into being; a new base folder needs
    // its own entry in its parent synced as well.
    const bool baseExisted = fs::is_directory(base_, error);
    const bool synced = !unsyncedCreation_;
    if (!DSFile::MakeFolder(making) || (synced && !baseExisted && !DSFile::SyncFolder(ParentFolder(base_))))
        return false;
    DSContainer probe{std::string(name), ds::FoldCase(name)};
    bool created = probe.OpenFiles(making) && (!synced || (probe.DirFile().File().Sync() &&
                                                           probe.IndexFile().File().Sync() &&
                                                           probe.DataFile().File().Sync()));
    // Closed before the rename, also after a failed open, so that no file is held under the
    // passing name and the journal is gone from the folder that moves.
    probe.CloseFiles();
    created = created && (!synced || DSFile::SyncFolder(making)) && DSFile::RenamePath(making, folder) &&
              (!synced || DSFile::SyncFolder(base_));
    if (!created)
        RemoveContainerFolder(making, name);
    return created;
}

bool DSContainerSet::DeleteContainer(std::string_view name)
{
    // A container that is not there counts as deleted, so deleting twice succeeds.
    if (name.empty() || !ContainerExists(name))
        return true;
    if (IsContainerOpen(name))
        return false;
    RemoveContainerFolder(Folder(name), name);
    DSFile::SyncFolder(base_);
    return true;
}

void DSContainerSet::SetChangeLog(DSChangeLog* log)
{
    log_ = log;
    // Containers opened later get the log from log_ in OpenContainer.
    for (auto& entry : containers_)
        entry.second->SetChangeLog(log);
}

DSContainer* DSContainerSet::OpenContainer(std::string_view name)
{
    if (name.empty())
        return nullptr;
    // An open container is found by its name in any case, as on a file system that ignores it.
    const std::string key = ds::FoldCase(name);
    if (const auto found = containers_.find(key); found != containers_.end()) {
        ++found->second->refCount_;
        return found->second.get();
    }
    if (!ContainerExists(name))
        return nullptr;
    auto container = std::make_unique<DSContainer>(std::string(name), key);
    container->SetChangeLog(log_);
    const std::string folder = Folder(name);
    if (!container->OpenFiles(folder))
        return nullptr;
    container->refCount_ = 1;
    DSContainer* opened = container.get();
    containers_.emplace(key, std::move(container));
    return opened;
}

void DSContainerSet::CloseContainer(DSContainer* container, DSContainer::Closing closing)
{
    if (!container)
        return;
    // The key is read through the pointer, so it must still point to a living container; the
    // comparison after it turns away one that another set holds.
    const auto found = containers_.find(container->Key());
    if (found == containers_.end() || found->second.get() != container)
        return;
    if (--container->refCount_ <= 0) {
        container->CloseFiles(closing);
        // Destroys the container, so every pointer handed out for it is dead from here. An earlier
        // close with references left ignores its closing argument.
        containers_.erase(found);
    }
}

void DSContainerSet::CloseAllContainers()
{
    for (auto& entry : containers_)
        entry.second->CloseFiles();
    containers_.clear();
    base_.clear();
}
