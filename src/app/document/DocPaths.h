#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The document keeps folders as texts in either of two forms: the drive form of stored
// documents and settings ("c:\velkdatastore\") or a POSIX path ("/srv/studio1/"). Every file
// system access maps the text with velk::MapDrivePath; these helpers keep a text in its own
// form while folders and names are put together.
namespace velk {

// The root of a new document that was never saved, and the names the store keeps in a root.
inline constexpr const char* kDefaultRoot = "c:\\velkdatastore\\";
inline constexpr const char* kStoreName = "velkdatastore";
inline constexpr const char* kSafetyCopyName = "velkdatastore_copy";
// The document of the save the safety copy holds, in the copy's folder.
inline constexpr const char* kSafetyCopyDocumentName = "velkdatastore.vlk";
// The lock file of the computer that has the root's document open, in the root.
inline constexpr const char* kLockFileName = "velk.lock";

bool IsPosixPath(std::string_view path);
// The separator of the path's form: "/" or "\".
char SeparatorOf(std::string_view path);
// Everything up to and including the last separator ("\" or ":" in the drive form, "/" in a
// POSIX path); empty when there is none.
std::string FolderOfPath(std::string_view path);
// The part after the last separator (the whole path when there is none).
std::string FileNameOfPath(std::string_view path);
// The folder with one trailing separator, added when missing.
std::string WithSlash(std::string_view folder);
// The folder without one trailing separator.
std::string WithoutSlash(std::string_view folder);
// folder + separator (when missing) + name.
std::string JoinPath(std::string_view folder, std::string_view name);
// The local path of a folder or file text.
std::filesystem::path LocalPath(std::string_view path);
// Whether two folder texts name the same local folder (trailing separators and the form of
// the text do not count).
bool SameFolder(std::string_view a, std::string_view b);
// Whether the local folder inner is folder itself or lies inside it.
bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& folder);
// The local path as the file system resolves it: absolute, links followed, without "." or ".."
// and without a trailing separator. Folders are compared and related only in this form.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

}  // namespace velk
