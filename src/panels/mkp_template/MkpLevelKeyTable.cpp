/*
 * Holds the rows that set the level-key models apart and hands them out through one accessor as a
 * shared read-only table.
 */
#include "panels/mkp_template/MkpLevelKeyTable.h"

namespace {

// Fields a row leaves out keep the struct's defaults, so both MKP-36 rows get source keys and a
// destination pair on key 25. Designators must follow the struct's declaration order.
constexpr MkpLevelKeyModel kLevelKeyModels[] = {
    {.model = "MKP-72", .title = "MKP - 72", .keyCount = 44, .faceRows = 4,
     .sourcePairKeys = true, .pageKey = true, .faceDestinationArea = true, .groupNamesOnKeys = true},
    {.model = "MKP-72-2", .title = "MKP - 72 - 2", .keyCount = 88,
     .faceRows = 4, .sourcePairKeys = true, .pageKey = true, .faceDestinationArea = true, .groupNamesOnKeys = true},
    {.model = "MKP-36", .title = "MKP - 36", .keyCount = 44, .faceRows = 2,
     .excludeLists = true},
    {.model = "MKP-36-2", .title = "MKP - 36 - 2", .keyCount = 88,
     .faceRows = 4, .excludeLists = true},
};
// Built at compile time, so it is ready even for callers running during static initialisation.
constexpr CPanelFamilyTable<MkpLevelKeyModel> kLevelKeyTable{kLevelKeyModels};

}  // namespace

const CPanelFamilyTable<MkpLevelKeyModel>& MkpLevelKeyTable()
{
    return kLevelKeyTable;
}
