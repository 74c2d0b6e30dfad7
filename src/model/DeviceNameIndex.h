#pragma once

#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

// The device list's slots by the name their headers hold, used and free slots alike, each
// name's slots in slot order. Names compare exactly.
//
// Copies share one table until one of them changes it: the list is copied for every send run
// and for every paint of the system diagram, and those copies mostly only read. A copy may
// live on another thread: the one that changes a shared table makes its own first.
class CDeviceNameIndex {
public:
    // A name's slots: nearly always one, held without a heap block of its own (an
    // 8000-device load lists each name once).
    using Holders = QVarLengthArray<int, 1>;

    void Add(const std::string& name, int slot)
    {
        Holders& holders = Edit()[name];
        holders.insert(std::upper_bound(holders.begin(), holders.end(), slot), slot);
    }

    void Remove(const std::string& name, int slot)
    {
        Table& table = Edit();
        const auto found = table.find(name);
        if (found == table.end()) {
            return;
        }
        Holders& holders = found->second;
        const auto at = std::lower_bound(holders.begin(), holders.end(), slot);
        if (at != holders.end() && *at == slot) {
            holders.erase(at);
        }
        if (holders.empty()) {
            table.erase(found);
        }
    }

    // Lists the slot under a name no slot holds yet; false, and nothing changed, when one does.
    bool AddFirst(const std::string& name, int slot)
    {
        const auto [found, added] = Edit().try_emplace(name);
        if (added) {
            found->second.push_back(slot);
        }
        return added;
    }

    // Room for this many names, so that listing them rehashes nothing.
    void Reserve(size_t names) { Edit().reserve(names); }

    // The slots holding the name, in slot order; nullptr when none does.
    const Holders* Find(const std::string& name) const
    {
        if (!table_) {
            return nullptr;  // moved from
        }
        const auto found = table_->find(name);
        return found == table_->end() ? nullptr : &found->second;
    }

private:
    using Table = std::unordered_map<std::string, Holders>;

    Table& Edit()
    {
        if (!table_) {
            table_ = std::make_shared<Table>();
        } else if (table_.use_count() != 1) {
            table_ = std::make_shared<Table>(*table_);
        } else {
            // The last other holder may just have let go on another thread: what it read
            // happens before what is written here.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *table_;
    }

    std::shared_ptr<Table> table_ = std::make_shared<Table>();
};
