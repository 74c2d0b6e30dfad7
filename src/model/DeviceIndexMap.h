#pragma once

#include <cstdint>
#include <map>

// Where each stored source and destination index went in one change of the catalogues: to
// another index, or to none (kGone) when its device left, a device added at the freed index
// being another device. An index the map does not name kept its device. The rows that name a
// device by its index (salvo takes, custom status, destination tie pools and attributes) follow
// it through the map, so a row made for a device never lands on the one that took its index.
struct DeviceIndexMap {
    static constexpr int32_t kGone = -1;

    std::map<int32_t, int32_t> sources;
    std::map<int32_t, int32_t> destinations;

    bool Empty() const { return sources.empty() && destinations.empty(); }
    // Where an index of the table went (source or destination); unchanged when not named.
    static int32_t Follow(const std::map<int32_t, int32_t>& table, int32_t index)
    {
        const auto found = table.find(index);
        return found == table.end() ? index : found->second;
    }
    int32_t Source(int32_t index) const { return Follow(sources, index); }
    int32_t Destination(int32_t index) const { return Follow(destinations, index); }
    // This map followed by a later change's: where each index of before the first went after
    // the second.
    void Then(const DeviceIndexMap& later)
    {
        Compose(sources, later.sources);
        Compose(destinations, later.destinations);
    }
    bool operator==(const DeviceIndexMap&) const = default;

private:
    static void Compose(std::map<int32_t, int32_t>& first, const std::map<int32_t, int32_t>& later)
    {
        std::map<int32_t, int32_t> composed;
        std::map<int32_t, bool> moved;  // the indexes the first change moved a device to
        for (const auto& [from, to] : first) {
            composed[from] = to == kGone ? kGone : Follow(later, to);
            moved[to] = true;
        }
        // An index the first change left alone is where the later one found its device.
        for (const auto& [from, to] : later)
            if (!first.contains(from) && !moved.contains(from))
                composed.emplace(from, to);
        std::erase_if(composed, [](const auto& entry) { return entry.first == entry.second; });
        first = std::move(composed);
    }
};
