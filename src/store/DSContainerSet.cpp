#include "store/DSContainerSet.h"

#include <filesystem>
#include <system_error>

#include "store/DSFormat.h"

namespace ds = velk::dsformat;
namespace fs = std::filesystem;

bool MakeDirectories(const std::string& path)
{
    std::error_code error;
    if (path.empty() || fs::exists(path, error))
        return true;
    fs::create_directories(path, error);
    return fs::is_directory(path, error);
}

bool RemoveDirectory(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error) && fs::remove(path, error);
}

DSContainerSet::~DSContainerSet()
{
    CloseAllContainers();
}

bool DSContainerSet::SetBaseDirectory(const std::string& directory)
{
    base_ = directory;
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
    return !name.empty() && !base_.empty() && fs::exists(Folder(name), error);
}

bool DSContainerSet::IsContainerOpen(std::string_view name) const
{
    return containers_.count(ds::FoldCase(name)) != 0;
}

bool DSContainerSet::CreateContainer(std::string_view name)
{
    if (name.empty() || base_.empty() || ContainerExists(name))
        return false;
    const std::string folder = Folder(name);
    MakeDirectories(folder);
    DSContainer probe{std::string(name), ds::FoldCase(name)};
    const bool created = probe.OpenFiles(folder);
    probe.CloseFiles();
    if (!created)
        DeleteContainer(name);
    return created;
}

bool DSContainerSet::DeleteContainer(std::string_view name)
{
    if (name.empty() || !ContainerExists(name))
        return true;
    if (IsContainerOpen(name))
        return false;
    const std::string folder = Folder(name);
    const std::string files = folder + "/" + std::string(name);
    std::error_code ignored;
    for (const char* extension : {".dir", ".ndx", ".dat"})
        fs::remove(files + extension, ignored);
    RemoveDirectory(folder);
    return true;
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
    const std::string folder = Folder(name);
    MakeDirectories(folder);
    if (!container->OpenFiles(folder))
        return nullptr;
    container->refCount_ = 1;
    DSContainer* opened = container.get();
    containers_.emplace(key, std::move(container));
    return opened;
}

void DSContainerSet::CloseContainer(DSContainer* container)
{
    if (!container)
        return;
    const auto found = containers_.find(container->Key());
    if (found == containers_.end() || found->second.get() != container)
        return;
    if (--container->refCount_ <= 0) {
        container->CloseFiles();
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
