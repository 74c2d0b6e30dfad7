/*
 * Records how the three files of one followed container differ from a mark, as merged byte ranges
 * and current lengths. Mark starts the record afresh, Wrote and Resized add to it, and Forget ends
 * it. Digests taken meanwhile describe the files as they stand, so a reported change drops the
 * current ones but leaves those of the mark.
 */
#include "store/DSChangeLog.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

std::string DSChangeLog::FolderKey(const std::string& folder)
{
    std::string key = std::filesystem::path(folder).lexically_normal().string();
    // Normal form keeps a trailing separator, so "/a/b/" and "/a/b" would give two keys. A lone
    // "/" stays.
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

void DSChangeLog::Mark(const std::string& folder, const std::array<uint64_t, 3>& lengths)
{
    folder_ = FolderKey(folder);
    for (Ranges& ranges : changed_)
        ranges.clear();
    lengths_ = lengths;
    marked_.reset();
    now_.reset();
}

void DSChangeLog::Forget()
{
    folder_.clear();
    for (Ranges& ranges : changed_)
        ranges.clear();
    marked_.reset();
    now_.reset();
}

void DSChangeLog::KeepDigests(const std::string& folder, const DSJournalFiles::Digests& digests)
{
    if (folder_.empty() || FolderKey(folder) != folder_)
        return;
    now_ = digests;
    if (Unchanged())
        marked_ = digests;
}

bool DSChangeLog::Follows(const std::string& folder) const
{
    return !folder_.empty() && folder_ == FolderKey(folder);
}

bool DSChangeLog::Unchanged() const
{
    for (const Ranges& ranges : changed_) {
        if (!ranges.empty())
            return false;
    }
    return true;
}

void DSChangeLog::Wrote(const std::string& folder, int file, uint64_t offset, uint64_t length)
{
    // The folder is compared as given, without FolderKey, so a caller must pass it in key form or
    // the report is ignored.
    if (folder_.empty() || file < 0 || file > 2 || length == 0 || folder != folder_)
        return;
    AddRange(changed_[static_cast<size_t>(file)], offset, offset + length);
    // A write inside the file leaves its length alone; one past the end extends it.
    lengths_[file] = std::max(lengths_[file], offset + length);
    now_.reset();
}

void DSChangeLog::Resized(const std::string& folder, int file, uint64_t length)
{
    if (folder_.empty() || file < 0 || file > 2 || folder != folder_)
        return;
    // The bytes cut off are bytes the copy still has; those added are written as well.
    if (length < lengths_[file])
        AddRange(changed_[static_cast<size_t>(file)], length, lengths_[file]);
    if (length != lengths_[file])
        now_.reset();
    lengths_[file] = length;
}

void DSChangeLog::AddRange(Ranges& ranges, uint64_t begin, uint64_t end)
{
    if (begin >= end)
        return;
    // The first range that could touch [begin, end): the last one starting at or before begin.
    auto at = ranges.upper_bound(begin);
    // Held ranges never touch each other, so at most one that starts at or before begin can reach
    // it.
    if (at != ranges.begin() && std::prev(at)->second >= begin)
        --at;
    // With 0-10 and 20-30 held, adding 10-20 starts at the first, absorbs both and leaves 0-30.
    while (at != ranges.end() && at->first <= end) {
        begin = std::min(begin, at->first);
        end = std::max(end, at->second);
        at = ranges.erase(at);
    }
    ranges.emplace_hint(at, begin, end);
}
