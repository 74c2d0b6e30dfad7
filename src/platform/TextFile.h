#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velk {

// The program's text files keep the Windows text-mode form on disk: every line ends with
// CR LF there and with a single LF in memory. These helpers do that conversion for exactly
// the files that are written or read in text mode.

// LF -> CR LF (an LF already preceded by CR is still expanded, as text mode does).
std::string ToDiskText(std::string_view memoryText);
// CR LF -> LF; a lone CR stays as it is.
std::string FromDiskText(std::string_view diskText);
// Whether every LF of the text follows a CR: then the text is what text mode writes of
// FromDiskText(text), byte for byte, and needs no conversion on its way to disk.
bool EndsLinesWithCrLf(std::string_view text);

// Opens a stdio stream in text mode: mode "r" reads with CR LF turned into LF, "w" and "a"
// write with every LF turned into CR LF. Any other mode, or a file that cannot be opened,
// gives nullptr with errno set. Close with fclose.
FILE* OpenTextFile(const std::filesystem::path& path, const char* mode);

// Whole-file helpers. Writes go to a temporary file in the same folder that is synced and then
// renamed over the target, and the folder is synced after: a failed write never leaves half a
// file behind, and one that succeeded is on the disk.
// The forms with an error code give the system's reason for a failure (the first error met).
std::optional<std::string> ReadBinaryFile(const std::filesystem::path& path);
std::optional<std::string> ReadBinaryFile(const std::filesystem::path& path, std::error_code& error);
bool WriteBinaryFile(const std::filesystem::path& path, std::string_view bytes);
bool WriteBinaryFile(const std::filesystem::path& path, std::string_view bytes, std::error_code& error);
// As WriteBinaryFile, unless the file already holds exactly these bytes: a save that changed
// nothing in the file neither writes nor syncs it again.
bool WriteBinaryFileIfChanged(const std::filesystem::path& path, std::string_view bytes, std::error_code& error);
// Copies the file's bytes over to (made, or cut to nothing first), as std::filesystem::copy_file
// does, but a disk that fills up on the way is said to be full, not "Input/output error".
bool CopyFileContents(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);
// Makes the folder's entries (files made, renamed or removed in it) durable. A file system that
// does not sync folders (fsync refused as unsupported, as some network shares do: its server
// keeps the entries as it keeps them) counts as done, noted once in the program log.
bool SyncFolder(const std::filesystem::path& folder, std::error_code& error);
// Whether a folder's fsync failed with this error because the file system does not offer it.
bool IsUnsupportedFolderSync(int error);
// Makes the folder's own name durable in its parent, and so on up to the top of its file
// system: a folder made just before a save (by a file dialog, or by the save) is lost with
// everything in it by a power cut while its parent's entry is not on the disk. The climb ends
// at the first folder made before the program started (where the file system tells when a
// folder was made). Best effort: a parent that cannot be opened or synced ends it too.
void SyncFolderChain(const std::filesystem::path& folder);
// Makes every file below the folder, and the folders themselves, durable: a copy made with
// CopyFileContents is on the disk before anything trusts it.
bool SyncFolderTree(const std::filesystem::path& folder, std::error_code& error);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
bool WriteTextFile(const std::filesystem::path& path, std::string_view memoryText);
bool WriteTextFile(const std::filesystem::path& path, std::string_view memoryText, std::error_code& error);

// The line a failure message ends with: the path and the system's reason, as in
// "/srv/studio1/plant.vlk: No space left on device".
std::string FailureLine(const std::filesystem::path& path, const std::error_code& error);
// Whether the file or folder opens for reading (without blocking on a FIFO); otherwise error
// says why.
bool CanOpenForReading(const std::filesystem::path& path, std::error_code& error);

// Reads a text-mode file line by line; each line comes without its line end.
class TextLineReader {
public:
    explicit TextLineReader(const std::filesystem::path& path);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // false at end of file; a last line without a line end is still delivered.
    bool ReadLine(std::string& line);

private:
    FILE* file_ = nullptr;
};

}  // namespace velk
