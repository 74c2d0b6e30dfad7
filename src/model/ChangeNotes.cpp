/*
 * Keeps an append-only list of notes about devices and answers what happened to one device since a
 * mark. A mark is an index into that list, so notes must never be removed or reordered, and a mark
 * equal to the list's size yields an empty answer.
 */
#include "model/ChangeNotes.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The unsigned char parameters matter: std::tolower is undefined for negative values.
bool SameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

void CChangeNotes::Note(const std::string& device, const std::string& text, const DeviceIndexMap& moved)
{
    if (!text.empty() || !moved.Empty())
        notes_.push_back({device, text, moved});
}

DeviceIndexMap CChangeNotes::MovedSince(const std::string& device, size_t mark) const
{
    DeviceIndexMap moved;
    // Oldest first, because each map is chained onto the result of those before it.
    for (size_t i = mark; i < notes_.size(); ++i)
        if (SameName(notes_[i].device, device))
            moved.Then(notes_[i].moved);
    return moved;
}

std::string CChangeNotes::Since(const std::string& device, size_t mark) const
{
    std::vector<std::string> texts;
    for (size_t i = mark; i < notes_.size(); ++i)
        if (SameName(notes_[i].device, device) && !notes_[i].text.empty() && std::ranges::find(texts, notes_[i].text) == texts.end())
            texts.push_back(notes_[i].text);
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}
