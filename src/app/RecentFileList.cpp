/*
 * Keeps the recent paths in memory, newest first, and moves them to and from the settings. Add and
 * Remove change only the memory; WriteList must follow for a change to last.
 */
#include "app/RecentFileList.h"

#include <algorithm>

#include <QSettings>

namespace {

constexpr const char* kSection = "Recent File List";

QString EntryKey(int index)
{
    return QString("File%1").arg(index + 1);
}

}  // namespace

void CRecentFileList::ReadList()
{
    QSettings settings("Torsane", "Velk");
    settings.beginGroup(kSection);
    entries_.clear();
    // Empty slots are skipped: File1 and File3 alone become entries 0 and 1.
    for (int i = 0; i < size_; ++i) {
        const QString path = settings.value(EntryKey(i)).toString();
        if (!path.isEmpty())
            entries_.push_back(path.toStdString());
    }
}

void CRecentFileList::WriteList() const
{
    QSettings settings("Torsane", "Velk");
    settings.beginGroup(kSection);
    for (int i = 0; i < size_; ++i) {
        // With two entries of four, File3 and File4 are removed, or their old paths would come
        // back at the next read.
        if (i < static_cast<int>(entries_.size()))
            settings.setValue(EntryKey(i), QString::fromStdString(entries_[i]));
        else
            settings.remove(EntryKey(i));
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // Adding C to A, B, C, D gives C, A, B, D.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (static_cast<int>(entries_.size()) > size_)
        entries_.resize(static_cast<size_t>(size_));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < static_cast<int>(entries_.size()))
        entries_.erase(entries_.begin() + index);
}
