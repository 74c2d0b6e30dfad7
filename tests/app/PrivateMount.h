// Runs a piece of a test where it may mount file systems of its own (a small tmpfs, a
// read-only bind mount) without touching the machine: a child process in a user and mount
// namespace of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velk::test {

struct PrivateMountRun {
    // What the body returned, when it ran to its end.
    std::optional<std::string> output;
    // Why it could not run (namespaces refused by the machine, a mount refused).
    std::string refused;
};

// Forks; the child enters new user and mount namespaces (or a mount namespace alone when it
// is root and user namespaces are refused), then runs body and hands its text back. The body
// runs in the child: it must not use test assertions, and what it changes in memory stays
// there.
PrivateMountRun RunWithPrivateMounts(const std::function<std::string()>& body);

// In the body: a tmpfs of the given size in bytes on folder (created when missing).
bool MountSmallTmpfs(const std::filesystem::path& folder, size_t bytes);
// In the body: folder made read-only by a bind mount onto itself.
bool MountReadOnly(const std::filesystem::path& folder);
// In the body: writes a file into folder until the file system is full.
void FillFileSystem(const std::filesystem::path& folder);

}  // namespace velk::test
