#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/DSCopyKeeper.h"

namespace velk {

class SaveGuard;

// Leave to destroy what may hold a save: to replace or remove a store folder or a safety copy,
// to put other bytes over a document file, or to commit over the copy. Only the save guard
// makes one, for the paths whose saves it weighed (SaveGuard::MayGoOn); each primitive that
// destroys (docfiles::ReplaceFolder, RemoveWhole, RestoreDocumentFile, PutStoreFilesBack, and
// the store's commit over the copy, revert to it and removal of it) takes one and refuses any
// path it does not cover, as a fault of the program. So no step destroys without asking, and a
// new one cannot forget to.
class SavePermit {
public:
    // Covers nothing.
    SavePermit() = default;

    // Whether the guard granted anything.
    explicit operator bool() const { return !covered_.empty(); }
    // What the step is, as the guard was told ("Putting the datastore back to its safety copy").
    const std::string& What() const { return what_; }
    // Whether path is one the guard weighed, or lies inside one.
    bool Covers(const std::filesystem::path& path) const;
    // Covers(path); else the primitive is not done, and, unless the guard refused it (and said
    // why) or it no longer holds (logged), that is reported as a fault of the program.
    bool Allows(const char* primitive, const std::filesystem::path& path) const;
    // Whether every file the guard relied on without reading it is still as it was; where not,
    // that is logged, and the permit covers nothing: a step asks the guard again.
    bool StillHolds() const;

private:
    friend class SaveGuard;
    SavePermit(std::string what, const std::vector<std::filesystem::path>& covered);
    // What the guard gives where it refused the step.
    static SavePermit Refused(std::string what);
    // The permit holds only while the file is the one it is now (its device, inode, length and
    // times).
    void ReliesOn(const std::filesystem::path& file);

    struct Relied {
        std::filesystem::path file;
        std::optional<DSCopyKeeper::FileId> id;
    };

    std::string what_;
    std::vector<std::filesystem::path> covered_;
    std::vector<Relied> relied_;
    bool refused_ = false;
};

}  // namespace velk
