/*
 * Holds the paths a step may destroy and checks each destroying call against them. The constructor
 * stores the paths in one normal form, and ReliesOn adds files whose identity must not change.
 * Allows asks Covers, which first asks StillHolds, so the identities are read again at every check
 * and not just when the permit is made.
 */
#include "app/document/SavePermit.h"

#include <algorithm>
#include <system_error>

#include "platform/Format.h"
#include "platform/ProgramFault.h"
#include "platform/ProgramLog.h"

namespace fs = std::filesystem;

namespace velk {

namespace {

// The path as the permit compares it: absolute, in normal form, without a separator at its end.
fs::path Normal(const fs::path& path)
{
    std::error_code ignored;
    fs::path normal = fs::absolute(path, ignored).lexically_normal();
    // "/a/b/" normalises with an empty last component, which would keep "/a/b" from matching it; a
    // bare root has no relative part and stays whole.
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    return normal;
}

bool IsSameOrBelow(const fs::path& path, const fs::path& folder)
{
    // Compares whole components, not characters: "/a/bc" is not below "/a/b", while "/a/b/c" is.
    const auto [atFolder, atPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return atFolder == folder.end();
}

}  // namespace

SavePermit::SavePermit(std::string what, const std::vector<fs::path>& covered) : what_(std::move(what))
{
    for (const fs::path& path : covered) {
        // An empty folder has no components, so IsSameOrBelow would find every path below it.
        if (!path.empty())
            covered_.push_back(Normal(path));
    }
}

SavePermit SavePermit::Refused(std::string what)
{
    // With nothing covered it tests false; the flag lets Allows tell a refusal from a permit never
    // granted.
    SavePermit refused;
    refused.what_ = std::move(what);
    refused.refused_ = true;
    return refused;
}

void SavePermit::ReliesOn(const fs::path& file)
{
    relied_.push_back({file, DSCopyKeeper::IdentityOf(file.string())});
}

bool SavePermit::StillHolds() const
{
    for (const Relied& relied : relied_) {
        if (DSCopyKeeper::IdentityOf(relied.file.string()) == relied.id)
            continue;
        WriteProgramLog(Format("%s was not done: %s was written since the save guard weighed it.", what_.c_str(),
                               relied.file.string().c_str()));
        return false;
    }
    return true;
}

bool SavePermit::Covers(const fs::path& path) const
{
    if (!StillHolds())
        return false;
    const fs::path normal = Normal(path);
    return std::any_of(covered_.begin(), covered_.end(),
                       [&normal](const fs::path& covered) { return IsSameOrBelow(normal, covered); });
}

bool SavePermit::Allows(const char* primitive, const fs::path& path) const
{
    if (Covers(path))
        return true;
    // Refused by the guard, or no longer holding: nothing is done, and that was said or logged.
    if (refused_ || !StillHolds())
        return false;
    // Reached only when the permit holds but lacks this path, which means the caller passed the
    // wrong permit or an empty one.
    ReportProgramFault(Format("%s of %s was not done: %s", primitive, path.string().c_str(),
                              covered_.empty() ? "the save guard gave no permission for it"
                                               : ("the save guard's permission for \"" + what_ +
                                                  "\" does not cover it")
                                                     .c_str()));
    return false;
}

}  // namespace velk
