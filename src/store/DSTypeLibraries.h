#pragma once

#include <map>
#include <string>

#include "store/DSTypePlugin.h"

// The allocator the store hands to type plug-ins and uses for their representations.
void* DSAllocate(int32_t count);
void DSFree(void* buffer);

// One loaded type plug-in library.
struct DSTypeLibrary {
    void* module = nullptr;
    EDInitializeFunction initialize = nullptr;
    EDUpdateRepresentationFunction update = nullptr;
};

// The type plug-in libraries of one DSMgr, by type name (exact text). A library is loaded by
// absolute path from velk::PluginFolder() only, never through the library search path or the
// current folder; a type name that is empty or contains "/" or ".." is refused. Loaded
// libraries stay until the cache goes away. Not thread-safe: the DSMgr lock covers it.
class DSTypeLibraries {
public:
    DSTypeLibraries() = default;
    ~DSTypeLibraries();
    DSTypeLibraries(const DSTypeLibraries&) = delete;
    DSTypeLibraries& operator=(const DSTypeLibraries&) = delete;

    // The library of the type, loaded and initialised on first use; nullptr when there is no
    // such file, it cannot be loaded or it lacks an export.
    const DSTypeLibrary* Get(const std::string& typeName);

private:
    std::map<std::string, DSTypeLibrary> libraries_;
};
