/*
 * Finds the program's folders and translates between drive paths and local ones. A folder comes
 * from its own variable if set, else from an XDG variable or a place beside the executable.
 * MapDrivePath puts drive letters under DriveRoot as lower-case folders, and DisplayPath turns
 * such paths back. The environment is read anew at each call, so a changed variable takes effect
 * at once.
 */
#include "platform/Paths.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace velk {

namespace {

std::filesystem::path EnvPath(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFolder()
{
    auto home = EnvPath("HOME");
    return home.empty() ? std::filesystem::path("/tmp") : home;
}

// $XDG_<kind>_HOME, else ~/<fallback>.
std::filesystem::path XdgFolder(const char* variable, const char* fallback)
{
    auto folder = EnvPath(variable);
    return folder.empty() ? HomeFolder() / fallback : folder;
}

std::filesystem::path ExecutableFolder()
{
    std::error_code error;
    // On Linux this link names the running executable, whatever the current folder is.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : exe.parent_path();
}

bool IsDriveLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::filesystem::path ProgramFolder()
{
    auto folder = EnvPath("VELK_HOME");
    return folder.empty() ? XdgFolder("XDG_CONFIG_HOME", ".config") / "velk" : folder;
}

std::filesystem::path DriveRoot()
{
    auto folder = EnvPath("VELK_DRIVE_ROOT");
    return folder.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") / "velk" / "drives" : folder;
}

std::filesystem::path ShareFolder()
{
    auto folder = EnvPath("VELK_SHARE_DIR");
    // A program in /usr/bin finds its files in /usr/share/velk.
    return folder.empty() ? (ExecutableFolder().parent_path() / "share" / "velk") : folder;
}

std::filesystem::path PluginFolder()
{
    return ShareFolder() / "plugins";
}

std::filesystem::path MapDrivePath(std::string_view path)
{
    // A POSIX path is taken as it stands, backslashes included.
    if (!path.empty() && path.front() == '/')
        return std::filesystem::path(std::string(path));
    std::filesystem::path mapped;
    std::string_view rest = path;
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
        // The letter is lowered, so "C:\Studio" and "c:\Studio" both give c/Studio under the drive
        // root. Without a drive the result stays a relative path.
        mapped = DriveRoot() / std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(path[0]))));
        rest = path.substr(2);
    }
    // Each "\" or "/" separates; empty components (doubled or trailing separators) drop out.
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = rest.find_first_of("\\/", start);
        const std::string_view part = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty())
            mapped /= std::string(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return mapped;
}

std::string DisplayPath(const std::filesystem::path& localPath)
{
    const auto root = DriveRoot().lexically_normal();
    const auto normal = localPath.lexically_normal();
    auto relative = normal.lexically_relative(root);
    // Paths outside the drive root, and the root itself, have no drive form and are returned as
    // given.
    if (relative.empty() || *relative.begin() == ".." || relative == ".")
        return localPath.string();
    auto it = relative.begin();
    const std::string drive = it->string();
    // The first folder under the root must be a single letter to count as a drive.
    if (drive.size() != 1 || !IsDriveLetter(drive[0]))
        return localPath.string();
    std::string text(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0]))));
    text += ":";
    bool any = false;
    for (++it; it != relative.end(); ++it) {
        if (it->empty())
            continue;
        text += "\\" + it->string();
        any = true;
    }
    // A bare drive gets its backslash: the folder c is shown as "C:\", and c/studio as
    // "C:\studio".
    if (!any)
        text += "\\";
    return text;
}

}  // namespace velk
