#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "panels/framework/PanelFileReader.h"
#include "panels/mkp_common/MkpDeviceRows.h"

// The rows of a template or MKP-64 panel file's number sections, read from right after the
// section's header: take gets each row's first N fields as numbers (ParseMkpNumber; none where
// a field is no number). A row whose fields end early is passed over, and so is the rest of a
// row after them (unless a "[" follows at once: that is left for the header search). Line ends
// and "#" lines are skipped; the section ends at the next "[" or the end of input.
template <size_t N, class Take>
void ReadMkpNumberRows(CPanelFileReader& in, Take take)
{
    std::string_view field;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        std::array<std::optional<int>, N> values{};
        bool whole = true;
        for (size_t i = 0; i < N && whole; ++i) {
            const int read = in.ReadField(field);
            if (read == 2)
                return;
            whole = read != 3;
            values[i] = ParseMkpNumber(field);
        }
        if (!whole)
            continue;
        if (in.Peek() != '[')
            in.SkipLine();
        take(values);
    }
}
