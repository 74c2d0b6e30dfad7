#pragma once

#include <filesystem>

namespace velk {

// Whether a file chosen for an import can be what the imports read: every file they take (a
// controller configuration, a Datatek configuration, a KDX list) is plain text, and no text
// holds a NUL byte, while every binary format (a picture, an archive, a program) has one within
// its first bytes. A file that cannot be read counts as text here: the import that reads it
// says that it could not be opened.
bool IsTextFile(const std::filesystem::path& path);

}  // namespace velk
