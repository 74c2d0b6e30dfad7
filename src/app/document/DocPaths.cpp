/*
 * Splits and joins path texts by their characters alone, and relates folders by resolving them on
 * the file system. A leading "/" makes a text POSIX; anything else, the empty text included, takes
 * the drive form. Comparisons go through ResolvedPath, texts being mapped by LocalPath first, so
 * their answer can depend on which folders and links exist at the time.
 */
#include "app/document/DocPaths.h"

#include "platform/Paths.h"

#include <algorithm>

namespace velk {

namespace {

bool IsSeparator(std::string_view path, char c)
{
    return IsPosixPath(path) ? c == '/' : (c == '\\' || c == ':' || c == '/');
}

}  // namespace

std::filesystem::path ResolvedPath(const std::filesystem::path& path)
{
    std::error_code error;
    // The path need not exist: its existing leading part is resolved and the rest appended. On an
    // error the path is used as given, so it may stay relative.
    auto absolute = std::filesystem::weakly_canonical(path, error);
    if (error)
        absolute = path;
    auto normal = absolute.lexically_normal();
    // "a/b/" and "a/b" are one folder.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

bool IsPosixPath(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

char SeparatorOf(std::string_view path)
{
    return IsPosixPath(path) ? '/' : '\\';
}

std::string FolderOfPath(std::string_view path)
{
    // i stays one past the character looked at, so the unsigned count never goes below zero and an
    // empty path skips the loop.
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path, path[i - 1]))
            return std::string(path.substr(0, i));
    return {};
}

std::string FileNameOfPath(std::string_view path)
{
    return std::string(path.substr(FolderOfPath(path).size()));
}

std::string WithSlash(std::string_view folder)
{
    std::string text(folder);
    const char separator = SeparatorOf(folder);
    if (text.empty() || text.back() != separator)
        text += separator;
    return text;
}

std::string WithoutSlash(std::string_view folder)
{
    std::string text(folder);
    if (!text.empty() && text.back() == SeparatorOf(folder) && text.size() > 1)
        text.pop_back();
    return text;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // WithSlash would turn an empty folder into "\", and "a.vlk" into "\a.vlk".
    if (folder.empty())
        return std::string(name);
    return WithSlash(folder) + std::string(name);
}

std::filesystem::path LocalPath(std::string_view path)
{
    return MapDrivePath(path);
}

bool SameFolder(std::string_view a, std::string_view b)
{
    return ResolvedPath(LocalPath(a)) == ResolvedPath(LocalPath(b));
}

bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& folder)
{
    if (folder.empty() || inner.empty())
        return false;
    const auto in = ResolvedPath(inner);
    const auto out = ResolvedPath(folder);
    // Compares whole path elements, not characters: "/srv/ab" is not inside "/srv/a", while
    // "/srv/a/b" uses up all of "/srv/a" and is.
    const auto [o, i] = std::mismatch(out.begin(), out.end(), in.begin(), in.end());
    return o == out.end();
}

}  // namespace velk
