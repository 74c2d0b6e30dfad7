#include "panels/mkp_common/MkpClassTable.h"

namespace {

constexpr MkpDeviceRowRules kAllRows{0, false};
constexpr MkpDeviceRowRules kKeypadRows{1044, true};
constexpr MkpDeviceRowRules kLongKeypadRows{1520, true};

// MKP-32 reads its primary-output rows by position and the display panel its display rows,
// each with a reader of its own; their rules here are those of the plain row loop.
constexpr MkpClassRow kClasses[] = {
    {"CMkp64Editor", kAllRows, kAllRows, false},
    {"CMkp72Editor", kAllRows, kAllRows, false},
    {"CMkp36Editor", kAllRows, kAllRows, false},
    {"CMkpUmdEditor", kAllRows, kAllRows, true},
    {"CMkp48Editor", {660, true}, kAllRows, true},
    {"CMkpMMAEditor", kLongKeypadRows, kLongKeypadRows, true},
    {"CMkpMMBEditor", kLongKeypadRows, kLongKeypadRows, true},
    {"CMkpDTAEditor", kKeypadRows, kKeypadRows, true},
    {"CMkpDTBEditor", kKeypadRows, kKeypadRows, true},
    {"CMkp32Editor", {52, true}, kAllRows, true},
};

}  // namespace

std::span<const MkpClassRow> MkpClassRows()
{
    return kClasses;
}

const MkpClassRow* FindMkpClass(std::string_view editorClass)
{
    for (const MkpClassRow& row : kClasses)
        if (row.editorClass == editorClass)
            return &row;
    return nullptr;
}
