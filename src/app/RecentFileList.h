#pragma once

#include <string>
#include <vector>

// The recent-file list of the File menu: the last documents opened or saved, most recent first,
// kept in the program's settings under "Recent File List" ("File1" to "File4").
class CRecentFileList {
public:
    static constexpr int kSize = 4;

    explicit CRecentFileList(int size = kSize) : size_(size) {}

    void ReadList();
    void WriteList() const;

    // The path goes to the top; an entry of the same path is dropped, the oldest falls off.
    void Add(const std::string& path);
    // Removes the entry at that index (an entry whose document could not be opened).
    void Remove(int index);
    const std::vector<std::string>& Entries() const { return entries_; }
    int GetSize() const { return size_; }

private:
    int size_;
    std::vector<std::string> entries_;
};
