/*
 * Loads type plug-ins on demand and keeps them: Get answers from the map, and on a miss it vets
 * the name, opens the library, binds both exports and hands over the allocator pair before storing
 * the entry. A failed load is not remembered, so the next call tries again.
 */
#include "store/DSTypeLibraries.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

#include "platform/Paths.h"

void* DSAllocate(int32_t count)
{
    // Testing before the cast matters: a negative count would turn into a huge size_t.
    return count < 1 ? nullptr : std::malloc(static_cast<size_t>(count));
}

void DSFree(void* buffer)
{
    std::free(buffer);
}

namespace {

// A type name becomes a file name in the plug-in folder and nothing else.
bool IsPlainTypeName(const std::string& typeName)
{
    return !typeName.empty() && typeName.find('/') == std::string::npos &&
           typeName.find("..") == std::string::npos;
}

}  // namespace

DSTypeLibraries::~DSTypeLibraries()
{
    for (auto& entry : libraries_)
        dlclose(entry.second.module);
}

const DSTypeLibrary* DSTypeLibraries::Get(const std::string& typeName)
{
    if (const auto found = libraries_.find(typeName); found != libraries_.end())
        return &found->second;
    if (!IsPlainTypeName(typeName))
        return nullptr;
    const std::filesystem::path folder = velk::PluginFolder();
    if (!folder.is_absolute())
        return nullptr;
    const std::string path = (folder / (typeName + ".so")).string();
    DSTypeLibrary library;
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // same-named exports of different plug-ins apart.
    library.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library.module)
        return nullptr;
    library.initialize = reinterpret_cast<EDInitializeFunction>(dlsym(library.module, "EDInitialize"));
    library.update = reinterpret_cast<EDUpdateRepresentationFunction>(dlsym(library.module, "EDUpdateRepresentation"));
    if (!library.initialize || !library.update) {
        dlclose(library.module);
        return nullptr;
    }
    library.initialize(&DSAllocate, &DSFree);
    // Map nodes never move, so pointers returned earlier stay valid as more types load.
    return &libraries_.emplace(typeName, library).first->second;
}
