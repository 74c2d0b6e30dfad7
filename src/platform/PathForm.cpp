/*
 * Writes a local path the way the person wrote its folder: the folder's text is kept as typed and
 * the remaining components are appended to it.
 */
#include "platform/PathForm.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

namespace velk {

std::string PathInFormOf(const std::filesystem::path& localPath, std::string_view folder)
{
    if (folder.empty())
        return DisplayPath(localPath);
    auto base = MapDrivePath(folder).lexically_normal();
    // A trailing slash, as in "/srv/data/", leaves an empty last component that would spoil the
    // comparison. The root itself stays.
    if (!base.has_filename() && base.has_parent_path() && base != base.root_path())
        base = base.parent_path();
    const auto relative = localPath.lexically_normal().lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..")
        return DisplayPath(localPath);
    const char separator = folder.front() == '/' ? '/' : '\\';
    std::string text(folder);
    for (const auto& part : relative) {
        // The folder itself is "." relative to itself, so its text comes back unchanged.
        if (part.empty() || part == ".")
            continue;
        if (text.back() != '\\' && text.back() != '/')
            text += separator;
        text += part.string();
    }
    return text;
}

std::string FailureLineIn(const std::filesystem::path& path, const std::error_code& error, std::string_view folder)
{
    return PathInFormOf(path, folder) + ": " + error.message();
}

}  // namespace velk
