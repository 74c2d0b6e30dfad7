#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// A sorted map from a name to a value that counts the names its look-ups and insertions
// compare. The count shows what a look-up costs without a clock: about log2(n) names each,
// where a walk of the names would compare n/2.
template <class Value>
class NameIndex {
public:
    // The value of the name, or nullptr when it is not listed.
    const Value* Find(std::string_view name) const
    {
        const auto at = map_.find(Probe{name, &comparisons_});
        return at == map_.end() ? nullptr : &at->second;
    }
    Value* Find(std::string_view name)
    {
        const auto at = map_.find(Probe{name, &comparisons_});
        return at == map_.end() ? nullptr : &at->second;
    }
    // Lists the name with the value unless it is listed already: the first value stays.
    // True when it was listed now.
    bool Insert(std::string_view name, Value value)
    {
        const auto at = map_.lower_bound(Probe{name, &comparisons_});
        if (at != map_.end() && !(Probe{name, &comparisons_} < at->first))
            return false;
        map_.emplace_hint(at, std::string(name), std::move(value));
        return true;
    }
    void Erase(std::string_view name)
    {
        if (const auto at = map_.find(Probe{name, &comparisons_}); at != map_.end())
            map_.erase(at);
    }
    void Clear() { map_.clear(); }
    size_t Size() const { return map_.size(); }
    bool Empty() const { return map_.empty(); }
    auto begin() const { return map_.begin(); }
    auto end() const { return map_.end(); }
    auto begin() { return map_.begin(); }
    auto end() { return map_.end(); }

    // The names compared by the look-ups and insertions so far.
    uint64_t Comparisons() const { return comparisons_; }

private:
    // The name looked for, which counts each comparison with a listed name.
    struct Probe {
        std::string_view name;
        uint64_t* count;

        friend bool operator<(const Probe& probe, const std::string& listed)
        {
            ++*probe.count;
            return probe.name < listed;
        }
        friend bool operator<(const std::string& listed, const Probe& probe)
        {
            ++*probe.count;
            return std::string_view(listed) < probe.name;
        }
    };

    std::map<std::string, Value, std::less<>> map_;
    mutable uint64_t comparisons_ = 0;
};
