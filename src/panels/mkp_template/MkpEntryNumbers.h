#pragma once

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "panels/framework/ButtonList.h"

// The first entry in use of each button number among a panel's first entries, for the rows of a
// key-function section read into them: one sorted list made once a reading (a full panel has
// hundreds of entries and as many rows).
class CMkpEntryNumbers {
public:
    CMkpEntryNumbers(const CButtonList& entries, int count)
    {
        byNumber_.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int index = 0; index < count; ++index)
            if (entries.IsButtonInUse(index))
                byNumber_.emplace_back(entries.GetButtonNumber(index), index);
        // (number, entry) pairs: the first of a number is its lowest entry. Entries are mostly
        // numbered in order already.
        if (!std::is_sorted(byNumber_.begin(), byNumber_.end()))
            std::sort(byNumber_.begin(), byNumber_.end());
    }

    // The first entry in use with the number, or -1.
    int Find(int number) const
    {
        const auto found = std::lower_bound(byNumber_.begin(), byNumber_.end(), std::make_pair(number, INT_MIN));
        return found == byNumber_.end() || found->first != number ? -1 : found->second;
    }

private:
    std::vector<std::pair<int, int>> byNumber_;
};
