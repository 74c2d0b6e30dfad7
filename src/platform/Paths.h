#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velk {

// Where the program keeps its own files (settings file, log): $VELK_HOME, else
// $XDG_CONFIG_HOME/velk, else ~/.config/velk. Not created here.
std::filesystem::path ProgramFolder();

// The folder that stands for the Windows drives: $VELK_DRIVE_ROOT, else
// $XDG_DATA_HOME/velk/drives, else ~/.local/share/velk/drives.
std::filesystem::path DriveRoot();

// Shipped data (function-definition file, plug-ins): $VELK_SHARE_DIR, else share/velk beside
// the program's bin folder (an installation or the build tree).
std::filesystem::path ShareFolder();
// Type plug-in libraries are loaded from here only.
std::filesystem::path PluginFolder();

// Documents and settings keep Windows paths as they are ("c:\velkdatastore\"). This maps one
// to a local path: "X:\a\b" becomes <drive root>/x/a/b; an absolute POSIX path is used as it
// stands; a relative path keeps its place with "\" read as a separator.
std::filesystem::path MapDrivePath(std::string_view path);

// The text the program shows and stores for a local path: inside the drive root it is the
// drive form again ("X:\a\b"), elsewhere the POSIX path as it stands.
std::string DisplayPath(const std::filesystem::path& localPath);

}  // namespace velk
